#include "OfflineHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <dlfcn.h>

namespace
{
const juce::File editorBundle{VANTU_VST3_BUNDLE};

// JUCE opens the X libraries at run time and closes them at shutdown; kept loaded, the leak checker can
// still name the library an allocation came from when it reports at exit.
const bool xLibrariesStayLoaded = []
{
    for (const char* name :
         {"libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXrandr.so.2", "libXinerama.so.1", "libXrender.so.1"})
        dlopen (name, RTLD_LAZY | RTLD_NODELETE);
    return true;
}();

void pump (int rounds)
{
    for (int i = 0; i < rounds; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}
} // namespace

// The editor as a host opens it: created through the bundle's VST3 view, put in a window of its own,
// then closed; twenty times while another thread keeps processing audio.
TEST (BundleEditor, OpensAtItsSizeAndClosesCleanlyWhileAudioRuns)
{
    OfflineHost host;
    const auto error = host.load (editorBundle, 48000.0, 256);
    ASSERT_TRUE (error.isEmpty()) << error;
    auto* instance = host.getInstance();
    ASSERT_TRUE (instance->hasEditor());

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio (
        [&]
        {
            auto buffer = OfflineHost::makeTestSignal (48000.0, 0.1, 2);
            juce::AudioBuffer<float> block (2, 256);
            juce::MidiBuffer midi;
            while (!stop.load())
            {
                for (int c = 0; c < 2; ++c)
                    block.copyFrom (c, 0, buffer, c, 0, 256);
                instance->processBlock (block, midi);
                blocks.fetch_add (1);
            }
        });

    for (int i = 0; i < 20; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        // The host's window takes the view's size once the view is attached to it.
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        for (int round = 0; round < 100 && editor->getWidth() != 512; ++round)
            pump (1);
        EXPECT_EQ (editor->getWidth(), 512) << "opening " << i;
        EXPECT_EQ (editor->getHeight(), 528) << "opening " << i;

        instance->editorBeingDeleted (editor.get());
        editor.reset();
        pump (1);
    }

    stop = true;
    audio.join();
    EXPECT_GT (blocks.load(), 0);
}
