#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>

// Every test process gets its own empty home folder, so nothing touches the user's real settings or
// presets, and tests cannot see each other's files.
int main (int argc, char** argv)
{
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
    }

    juce::File (homePath).deleteRecursively();
    return result;
}
