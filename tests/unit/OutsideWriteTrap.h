#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

#include <unistd.h>

// While it lives, the home folder and the working directory point at places where nothing can be created:
// HOME names a folder that does not exist, and the working directory is a folder that has been removed.
// A path that JUCE expands from "~" (the home folder, a user's home folder, or a name left relative) can
// then be neither read nor written, so a write that goes anywhere but its real target fails, and the
// test sees it. Both are restored afterwards.
namespace presetFixture
{
class OutsideWriteTrap
{
public:
    explicit OutsideWriteTrap (const juce::File& scratch)
        : missingHome (scratch.getChildFile ("no-home")), goneWorkingDirectory (scratch.getChildFile ("gone-cwd"))
    {
        const auto* home = std::getenv ("HOME");
        savedHome = home != nullptr ? home : "";
        savedWorkingDirectory = juce::File::getCurrentWorkingDirectory();

        setenv ("HOME", missingHome.getFullPathName().toRawUTF8(), 1);
        if (goneWorkingDirectory.createDirectory().wasOk() && goneWorkingDirectory.setAsCurrentWorkingDirectory())
            armed = goneWorkingDirectory.deleteRecursively();
    }

    ~OutsideWriteTrap()
    {
        savedWorkingDirectory.setAsCurrentWorkingDirectory();
        setenv ("HOME", savedHome.toRawUTF8(), 1);
    }

    // The working directory is really gone (the trap can catch relative paths).
    bool isArmed() const noexcept { return armed; }

    // Nothing came into being at the home folder or the removed working directory.
    bool untouched() const { return !missingHome.exists() && !goneWorkingDirectory.exists(); }

private:
    const juce::File missingHome, goneWorkingDirectory;
    juce::String savedHome;
    juce::File savedWorkingDirectory;
    bool armed = false;

    JUCE_DECLARE_NON_COPYABLE (OutsideWriteTrap)
};
} // namespace presetFixture
