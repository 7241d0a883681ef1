#pragma once

#include "platform/FontFolderCheck.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

// The few operating-system services the plug-in needs beyond JUCE, with one implementation per platform.
namespace vykPlatform
{
// Gives up the rest of the calling thread's time slice (a zero-length sleep).
void yieldThread() noexcept;

// The maker's folder "Vykasa" inside the user's application-data folder. On Linux the base is
// $XDG_CONFIG_HOME, otherwise $HOME/.config. A value counts only when it is well-formed UTF-8 and juce::File
// reads it as a non-empty path that begins with "/" (after its "." and ".." parts are taken away, as JUCE
// takes them away); HOME counts only when that folder exists. XDG_CONFIG_HOME counts when something is
// there, or when its parent folder exists, in which case it is created (readable by the user only); an
// XDG_CONFIG_HOME of "~" or "~/..." is expanded here against a HOME that counts. Returns an empty File when
// no usable base can be found, so callers never build a path on an empty, relative or undecodable base, and
// JUCE never expands a "~" from them.
juce::File makerApplicationDataFolder();

// The same rule for explicit values (an empty String for a variable that is unset or not UTF-8).
juce::File makerApplicationDataFolderFor (const juce::String& xdgConfigHome, const juce::String& home);

// What JUCE's interface code reads of the environment on Linux, as the process holds it (nothing for a
// variable that is not set).
struct UserInterfaceEnvironment
{
    std::optional<std::string> home, xdgDataHome, juceFontPath;
    std::optional<std::string> workingFolder; // as getcwd gives it
    std::optional<std::string> accountHome;   // the user's home folder in the password database
    std::vector<std::string> fontConfigFiles; // the fontconfig files JUCE looks at, in its order
    FontWalkLimits limits;

    static UserInterfaceEnvironment ofThisProcess();
};

// Why JUCE's interface code cannot start safely in that environment, or an empty string when it can. The
// first typeface JUCE loads builds a font list: it reads HOME, XDG_DATA_HOME, JUCE_FONT_PATH, the working
// folder and the fontconfig file to find the font folders, then every name in them. It crashes on a value
// or a name whose bytes its UTF-8 reader sizes short, on a value it splits at a stray byte it reads as a
// separator, and on a HOME that names itself through "~"; links that lead back make it endless. The
// values are judged on their bytes by a model of JUCE's reading, and the folders are walked by name only;
// a walk that reaches its bounds counts as safe.
std::string whyUserInterfaceCannotStart (const UserInterfaceEnvironment& environment);

// Why JUCE's reading of the working folder (getcwd's bytes) would crash, or an empty string when it would not.
std::string whyWorkingFolderStopsUserInterface (const std::optional<std::string>& workingFolder);

// Whether JUCE's interface code can start in this process's environment. The environment and the font
// folders are judged once per process, at the first call; the working folder, which a host may change
// between loading the plug-in and opening its editor, at every call. When the answer is no, one line on
// stderr says why (bytes outside printable ASCII written as \xNN).
bool userInterfaceCanStart();

// Sets flush-to-zero and denormals-are-zero for the lifetime of the object and restores the previous
// floating-point control state afterwards.
class ScopedFlushToZero
{
public:
    ScopedFlushToZero() noexcept;
    ~ScopedFlushToZero() noexcept;

    ScopedFlushToZero (const ScopedFlushToZero&) = delete;
    ScopedFlushToZero& operator= (const ScopedFlushToZero&) = delete;

private:
    unsigned int previousState = 0;
};
} // namespace vykPlatform
