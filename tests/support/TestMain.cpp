#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>
#include <utility>

#include <dlfcn.h>
#include <sys/stat.h>

namespace
{
// JUCE opens the X libraries at run time and closes them at shutdown. Kept loaded, the leak checker can still
// name the library an allocation came from when it reports at exit.
void keepXLibrariesLoaded()
{
    for (const char* name :
         {"libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXrandr.so.2", "libXinerama.so.1", "libXrender.so.1"})
        dlopen (name, RTLD_LAZY | RTLD_NODELETE);
}

void useHome (const std::string& home)
{
    setenv ("HOME", home.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
}

// Gives every test a fresh, empty home folder inside the process's own, so a test never sees presets,
// settings or shortcut files that an earlier test of the same process left behind: the binary run whole
// behaves as each test run on its own.
class HomePerTest : public testing::EmptyTestEventListener
{
public:
    explicit HomePerTest (std::string processHomeToUse) : processHome (std::move (processHomeToUse)) {}

    void OnTestStart (const testing::TestInfo&) override
    {
        const auto home = processHome + "/test-" + std::to_string (++count);
        mkdir (home.c_str(), 0700);
        useHome (home);
    }

    void OnTestEnd (const testing::TestInfo&) override { useHome (processHome); }

private:
    std::string processHome;
    int count = 0;
};
} // namespace

// Every test process gets its own empty home folder, and every test a fresh one inside it, so nothing
// touches the user's real settings or presets, and tests cannot see each other's files.
int main (int argc, char** argv)
{
    keepXLibrariesLoaded();

    char templ[] = "/tmp/vantu-tests-XXXXXX";
    const char* home = mkdtemp (templ);
    if (home == nullptr)
        return 2;

    const std::string homePath (home);
    useHome (homePath);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        testing::InitGoogleTest (&argc, argv);
        testing::UnitTest::GetInstance()->listeners().Append (new HomePerTest (homePath));
        result = RUN_ALL_TESTS();

        // Fades and delayed closes (call-out boxes, dialogs) finish on timers of a few hundred milliseconds;
        // a host's message loop keeps running after an editor closes, so let them run out here too before
        // JUCE shuts down, or they would be reported as leaks.
        if (auto* mm = juce::MessageManager::getInstanceWithoutCreating())
            mm->runDispatchLoopUntil (400);
    }

    juce::File (homePath).deleteRecursively();
    return result;
}
