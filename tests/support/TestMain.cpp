#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>

#include <dlfcn.h>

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
} // namespace

// Every test process gets its own empty home folder, so nothing touches the user's real settings or
// presets, and tests cannot see each other's files.
int main (int argc, char** argv)
{
    keepXLibrariesLoaded();

    char templ[] = "/tmp/vantu-tests-XXXXXX";
    const char* home = mkdtemp (templ);
    if (home == nullptr)
        return 2;

    const std::string homePath (home);
    setenv ("HOME", homePath.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (homePath + "/.config").c_str(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        testing::InitGoogleTest (&argc, argv);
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
