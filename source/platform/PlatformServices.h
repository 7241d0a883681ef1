#pragma once

#include <juce_core/juce_core.h>

// The few operating-system services the plug-in needs beyond JUCE, with one implementation per platform.
namespace vykPlatform
{
// Gives up the rest of the calling thread's time slice (a zero-length sleep).
void yieldThread() noexcept;

// The maker's folder "Vykasa" inside the user's application-data folder. On Linux the base is
// $XDG_CONFIG_HOME, otherwise $HOME/.config. Either value counts only when it is well-formed UTF-8, begins
// with "/" and has no ".." that climbs above "/"; an XDG_CONFIG_HOME of "~" or "~/..." is expanded here
// against a HOME that counts. Returns an empty File when no usable base can be found, so callers never
// build a path on an empty, relative or undecodable base, and JUCE never expands a "~" from them.
juce::File makerApplicationDataFolder();

// The same rule for an explicit environment, so it can be checked without touching the process.
juce::File makerApplicationDataFolderFor (const juce::String& xdgConfigHome, const juce::String& home);

// Whether JUCE's interface code can start in this process's environment. On Linux the first typeface JUCE
// loads builds a font list from folders named through HOME, XDG_DATA_HOME and JUCE_FONT_PATH, read raw: a
// HOME that JUCE reads as "~" or "~/..." expands through itself without end, and a value whose bytes JUCE
// sizes differently from their count makes its string code copy past a buffer. Decided once per process,
// at the first call; when the answer is no, one line on stderr says why.
bool userInterfaceCanStart();

// The same decision for explicit values (null for a variable that is not set).
bool userInterfaceCanStartWith (const char* home, const char* xdgDataHome, const char* juceFontPath);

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
