#include "platform/PlatformServices.h"

#include "platform/FileSystem.h"

#include <cstdlib>
#include <cstring>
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

// A base folder from the environment: absolute, and well-formed UTF-8 (any other bytes would reach JUCE's
// path functions, which do not handle them).
static bool isUsableBase (const juce::String& path)
{
    return path.isNotEmpty() && isWellFormedText (path) && juce::File::isAbsolutePath (path);
}

// An environment variable's value, or an empty String when it is unset or its bytes are not well-formed
// UTF-8 (such a value counts as unset; it never becomes a juce::String).
static juce::String environmentValue (const char* name)
{
    const auto* value = std::getenv (name);
    if (value == nullptr || !isWellFormedUtf8 (value, std::strlen (value)))
        return {};

    return juce::String::fromUTF8 (value);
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
    return makerApplicationDataFolderFor (environmentValue ("XDG_CONFIG_HOME"), environmentValue ("HOME"));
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
