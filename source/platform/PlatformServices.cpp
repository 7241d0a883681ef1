#include "platform/PlatformServices.h"

#include <cstdlib>
#include <thread>

#if defined(__SSE__) || defined(_M_X64) || defined(__x86_64__)
#include <xmmintrin.h>
#define VYK_HAS_MXCSR 1
#else
#define VYK_HAS_MXCSR 0
#endif

namespace vykPlatform
{
void yieldThread() noexcept
{
    std::this_thread::yield();
}

static bool isUsableBase (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path);
}

juce::File makerApplicationDataFolderFor (const juce::String& xdgConfigHome, const juce::String& home)
{
#if JUCE_WINDOWS
    juce::ignoreUnused (xdgConfigHome, home);
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Vykasa");
#else
    if (isUsableBase (xdgConfigHome))
        return juce::File (xdgConfigHome).getChildFile ("Vykasa");

    if (isUsableBase (home))
        return juce::File (home).getChildFile (".config").getChildFile ("Vykasa");

    return {};
#endif
}

juce::File makerApplicationDataFolder()
{
    const auto* xdg = std::getenv ("XDG_CONFIG_HOME");
    const auto* home = std::getenv ("HOME");
    return makerApplicationDataFolderFor (xdg != nullptr ? juce::String::fromUTF8 (xdg) : juce::String(),
                                          home != nullptr ? juce::String::fromUTF8 (home) : juce::String());
}

ScopedFlushToZero::ScopedFlushToZero() noexcept
{
#if VYK_HAS_MXCSR
    previousState = _mm_getcsr();
    _mm_setcsr (previousState | 0x8040u); // FTZ (bit 15) and DAZ (bit 6)
#endif
}

ScopedFlushToZero::~ScopedFlushToZero() noexcept
{
#if VYK_HAS_MXCSR
    _mm_setcsr (previousState);
#endif
}
} // namespace vykPlatform
