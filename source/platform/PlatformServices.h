#pragma once

#include <juce_core/juce_core.h>

// The few operating-system services the plug-in needs beyond JUCE, with one implementation per platform.
namespace vykPlatform
{
// Gives up the rest of the calling thread's time slice (a zero-length sleep).
void yieldThread() noexcept;

// The maker's folder "Vykasa" inside the user's application-data folder. On Linux the base is
// $XDG_CONFIG_HOME when it is set and absolute, otherwise ~/.config. A value that is not well-formed
// UTF-8 counts as unset. Returns an empty File when no usable base can be found, so callers never build a
// path on an empty, relative or undecodable base.
juce::File makerApplicationDataFolder();

// The same rule for an explicit environment, so it can be checked without touching the process.
juce::File makerApplicationDataFolderFor (const juce::String& xdgConfigHome, const juce::String& home);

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
