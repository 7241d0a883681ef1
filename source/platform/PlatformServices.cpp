#include "platform/PlatformServices.h"

#include "platform/FileSystem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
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

namespace
{
// True for an absolute path that JUCE reads as written: it begins with "/" and no ".." climbs above "/".
// JUCE removes each ".." together with the part before it, so one that climbs above "/" takes the leading
// "/" with it, and what remains is read as relative to the working folder, or as the home folder when it
// begins with "~" (which JUCE expands through HOME, again and again when HOME is such a value).
bool isPlainAbsolutePath (const std::string& path)
{
    if (path.empty() || path.front() != '/')
        return false;

    int depth = 0;
    for (size_t start = 1; start <= path.size();)
    {
        auto end = path.find ('/', start);
        if (end == std::string::npos)
            end = path.size();

        const auto part = path.substr (start, end - start);
        if (part == "..")
        {
            if (--depth < 0)
                return false;
        }
        else if (!part.empty() && part != ".")
        {
            ++depth;
        }

        start = end + 1;
    }

    return true;
}

// A base folder taken from the environment: well-formed UTF-8 (other bytes would reach JUCE's path
// functions, which do not handle them) and a plain absolute path.
bool isUsableBase (const juce::String& path)
{
    return path.isNotEmpty() && isWellFormedText (path) && isPlainAbsolutePath (path.toStdString());
}

// An environment variable's value, or an empty String when it is unset or its bytes are not well-formed
// UTF-8 (such a value counts as unset; it never becomes a juce::String).
juce::String environmentValue (const char* name)
{
    const auto* value = std::getenv (name);
    if (value == nullptr || !isWellFormedUtf8 (value, std::strlen (value)))
        return {};

    return juce::String::fromUTF8 (value);
}

// The configuration base that XDG_CONFIG_HOME names, or an empty String when it counts as unset. A value
// of "~" or "~/..." is the home folder's (as JUCE read it for earlier versions, which kept their files
// there); "~name/..." and every other value that is not a plain absolute path count as unset.
juce::String configBaseFrom (const juce::String& xdgConfigHome, const juce::String& home)
{
    if (xdgConfigHome == "~" || xdgConfigHome.startsWith ("~/"))
    {
        if (!isUsableBase (home))
            return {};

        auto homePath = juce::File (home).getFullPathName();
        if (homePath.endsWithChar ('/'))
            homePath = homePath.dropLastCharacters (1);

        const auto expanded = homePath + xdgConfigHome.substring (1);
        return isUsableBase (expanded) ? expanded : juce::String();
    }

    return isUsableBase (xdgConfigHome) ? xdgConfigHome : juce::String();
}
} // namespace

juce::File makerApplicationDataFolderFor (const juce::String& xdgConfigHome, const juce::String& home)
{
#if JUCE_WINDOWS
    juce::ignoreUnused (xdgConfigHome, home);
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Vykasa");
#else
    if (const auto base = configBaseFrom (xdgConfigHome, home); base.isNotEmpty())
        return juce::File (base).getChildFile ("Vykasa");

    if (isUsableBase (home))
        return juce::File (home).getChildFile (".config").getChildFile ("Vykasa");

    return {};
#endif
}

juce::File makerApplicationDataFolder()
{
    return makerApplicationDataFolderFor (environmentValue ("XDG_CONFIG_HOME"), environmentValue ("HOME"));
}

namespace
{
#if JUCE_LINUX || JUCE_BSD
// True when JUCE's UTF-8 reading gives the value as many bytes as it has: JUCE sizes a copy by what it
// reads and copies the raw bytes, so any difference overruns the copy.
bool juceReadsAsManyBytes (const char* value)
{
    return value == nullptr ||
           juce::CharPointer_UTF8::getBytesRequiredFor (juce::CharPointer_UTF8 (value)) == std::strlen (value);
}

// The path as juce::File reads it before expanding a "~": every "." part dropped and every ".." taken away
// with the part before it, the leading "/" included when it climbs that far.
juce::String pathAsJuceReadsIt (const juce::String& path)
{
    if (!path.contains ("./"))
        return path;

    juce::StringArray parts;
    parts.addTokens (path, "/", {});

    for (int i = 1; i < parts.size(); ++i)
    {
        if (parts[i] == ".." && parts[i - 1] != "..")
        {
            parts.removeRange (i - 1, 2);
            i = juce::jmax (0, i - 2);
        }
        else if (parts[i] == ".")
        {
            parts.remove (i--);
        }
    }

    return parts.joinIntoString ("/");
}
#endif

// Why the interface cannot start with these values, or an empty String when it can.
juce::String reasonTheInterfaceCannotStart (const char* home, const char* xdgDataHome, const char* juceFontPath)
{
#if JUCE_LINUX || JUCE_BSD
    const std::pair<const char*, const char*> values[] = {
        {"HOME", home}, {"XDG_DATA_HOME", xdgDataHome}, {"JUCE_FONT_PATH", juceFontPath}};

    for (const auto& [name, value] : values)
        if (!juceReadsAsManyBytes (value))
            return juce::String (name) + " holds bytes that are not UTF-8";

    // Safe to read now: JUCE's reading of these bytes has the same length.
    if (home != nullptr)
    {
        const auto asRead = pathAsJuceReadsIt (juce::String (juce::CharPointer_UTF8 (home)));
        if (asRead == "~" || asRead.startsWith ("~/"))
            return "HOME names the home folder through itself (\"~\")";
    }
#else
    juce::ignoreUnused (home, xdgDataHome, juceFontPath);
#endif
    return {};
}
} // namespace

bool userInterfaceCanStartWith (const char* home, const char* xdgDataHome, const char* juceFontPath)
{
    return reasonTheInterfaceCannotStart (home, xdgDataHome, juceFontPath).isEmpty();
}

bool userInterfaceCanStart()
{
    static const bool canStart = []
    {
        const auto reason = reasonTheInterfaceCannotStart (std::getenv ("HOME"), std::getenv ("XDG_DATA_HOME"),
                                                           std::getenv ("JUCE_FONT_PATH"));
        if (reason.isEmpty())
            return true;

        std::fprintf (stderr, "VANTU: the editor is not available in this environment: %s.\n", reason.toRawUTF8());
        return false;
    }();

    return canStart;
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
