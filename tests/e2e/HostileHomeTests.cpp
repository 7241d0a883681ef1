#include "HostSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

namespace
{
const juce::File hostileHomeBundle{VANTU_VST3_BUNDLE};

// Sets an environment variable for the test's lifetime and puts the old value back afterwards.
struct ScopedVariable
{
    ScopedVariable (const char* variableName, const std::string& value) : name (variableName)
    {
        if (const auto* old = std::getenv (name))
            previous = std::string (old);
        setenv (name, value.c_str(), 1);
    }

    ~ScopedVariable()
    {
        if (previous)
            setenv (name, previous->c_str(), 1);
        else
            unsetenv (name);
    }

    const char* name;
    std::optional<std::string> previous;
};
} // namespace

// A user whose home folder (and configuration folder) has a name that is not UTF-8: the bundle, loaded as a
// host loads it, processes audio, saves and restores its state and opens its editor, and creates none of
// its folders below folders it cannot name.
TEST (HostileHome, BundleWorksWithAHomeFolderThatIsNotUtf8)
{
    char templ[] = "/tmp/vantu-e2e-home-XXXXXX";
    ASSERT_NE (mkdtemp (templ), nullptr);
    const std::string scratch (templ);
    const auto home = scratch + "/h\xe9";
    const auto config = scratch + "/c\xc3";
    std::filesystem::create_directories (home);
    std::filesystem::create_directories (config);

    {
        const ScopedVariable homeVariable ("HOME", home), configVariable ("XDG_CONFIG_HOME", config);

        OfflineHost host;
        const auto error = host.load (hostileHomeBundle, 48000.0, 256);
        ASSERT_TRUE (error.isEmpty()) << error;
        ASSERT_TRUE (host.setParameterFromText ("vantuDrive", "7.5"));

        auto audio = OfflineHost::makeTestSignal (48000.0, 0.5, 2);
        host.process (audio);
        EXPECT_GT (audio.getMagnitude (0, audio.getNumSamples()), 0.01f);
        for (int c = 0; c < audio.getNumChannels(); ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (audio.getSample (c, i)));

        const auto state = host.getState();
        ASSERT_GT (state.getSize(), 0u);

        OfflineHost restored;
        ASSERT_TRUE (restored.load (hostileHomeBundle, 48000.0, 256).isEmpty());
        restored.setState (state);
        EXPECT_EQ (restored.findParameter ("vantuDrive")->getCurrentValueAsText(),
                   host.findParameter ("vantuDrive")->getCurrentValueAsText());
        EXPECT_FLOAT_EQ (restored.findParameter ("vantuDrive")->getValue(),
                         host.findParameter ("vantuDrive")->getValue());

        // The editor opens at its size while audio runs.
        auto& instance = *restored.getInstance();
        hostSupport::AudioThread audioThread (instance);
        std::unique_ptr<juce::AudioProcessorEditor> view (instance.createEditorIfNeeded());
        ASSERT_NE (view, nullptr);
        {
            hostSupport::HostWindow window (*view);
            EXPECT_TRUE (hostSupport::pumpUntil ([&view] { return view->getWidth() == 512; }));
            EXPECT_EQ (view->getHeight(), 528);
            hostSupport::pumpFor (200);
            instance.editorBeingDeleted (view.get());
        }
        view.reset();
        EXPECT_GT (audioThread.blocksProcessed(), 0);
    }

    // Nothing of the plug-in's own (JUCE's windowing may leave the desktop's settings cache there).
    for (const auto& ours : {home + "/.config/Vykasa", home + "/Vykasa", config + "/Vykasa"})
        EXPECT_FALSE (std::filesystem::exists (ours)) << ours;
    std::filesystem::remove_all (scratch);
}
