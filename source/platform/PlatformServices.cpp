#include "platform/PlatformServices.h"

#include "platform/FileSystem.h"
#include "platform/JucePathModel.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <thread>

#if !JUCE_WINDOWS
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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
// The path juce::File makes of a well-formed value, or an empty String when that is not a non-empty path
// beginning with "/" (JUCE would read it against the working folder, or expand a "~" through HOME).
juce::String plainAbsolutePath (const juce::String& value)
{
    if (value.isEmpty() || !isWellFormedText (value))
        return {};

    const auto reduced = JucePathModel::reduced (value.toStdString());
    if (!reduced.ok() || reduced.path.empty() || reduced.path.front() != '/')
        return {};

    return juce::File (value).getFullPathName();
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

// The home folder when HOME counts: a plain absolute path to an existing folder.
juce::File homeFolderFrom (const juce::String& home)
{
    const auto path = plainAbsolutePath (home);
    return path.isNotEmpty() && juce::File (path).isDirectory() ? juce::File (path) : juce::File();
}

// The configuration base that XDG_CONFIG_HOME names, or an empty File when it counts as unset. A value of
// "~" or "~/..." is the home folder's (as JUCE read it for earlier versions, which kept their files there);
// "~name/..." and every other value that is not a plain absolute path count as unset, and so does a
// missing folder whose parent is missing too; a missing folder is created when its parent exists.
juce::File configBaseFrom (const juce::String& xdgConfigHome, const juce::File& homeFolder)
{
    auto value = xdgConfigHome;
    if (value == "~" || value.startsWith ("~/"))
    {
        if (homeFolder == juce::File())
            return {};

        const auto homePath = homeFolder.getFullPathName();
        value = (homePath == "/" ? juce::String() : homePath) + value.substring (1);
        if (value.isEmpty())
            value = "/";
    }

    const auto path = plainAbsolutePath (value);
    if (path.isEmpty())
        return {};

    // Whatever is there counts as the user's choice (a file in the way leaves the plug-in without a folder,
    // as before); only a missing folder is created, and only below an existing one.
    const juce::File base (path);
    if (base.exists() || base.isSymbolicLink())
        return base;

    if (!base.getParentDirectory().isDirectory())
        return {};

#if JUCE_WINDOWS
    return base.createDirectory().wasOk() ? base : juce::File();
#else
    return (mkdir (path.toRawUTF8(), 0700) == 0 || errno == EEXIST) && base.isDirectory() ? base : juce::File();
#endif
}
} // namespace

juce::File makerApplicationDataFolderFor (const juce::String& xdgConfigHome, const juce::String& home)
{
#if JUCE_WINDOWS
    juce::ignoreUnused (xdgConfigHome, home);
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Vykasa");
#else
    const auto homeFolder = homeFolderFrom (home);

    if (const auto base = configBaseFrom (xdgConfigHome, homeFolder); base != juce::File())
        return base.getChildFile ("Vykasa");

    if (homeFolder != juce::File())
        return homeFolder.getChildFile (".config").getChildFile ("Vykasa");

    return {};
#endif
}

juce::File makerApplicationDataFolder()
{
    return makerApplicationDataFolderFor (environmentValue ("XDG_CONFIG_HOME"), environmentValue ("HOME"));
}

//==============================================================================
namespace
{
std::optional<std::string> variable (const char* name)
{
    const auto* value = std::getenv (name);
    return value != nullptr ? std::optional<std::string> (value) : std::nullopt;
}

std::optional<std::string> workingFolderOfThisProcess()
{
#if JUCE_WINDOWS
    return std::nullopt;
#else
    std::vector<char> buffer (1024);
    for (;;)
    {
        if (getcwd (buffer.data(), buffer.size()) != nullptr)
            return std::string (buffer.data());
        if (errno != ERANGE || buffer.size() > (1u << 20))
            return std::nullopt;
        buffer.resize (buffer.size() * 2);
    }
#endif
}

std::optional<std::string> accountHomeOfThisProcess()
{
#if JUCE_WINDOWS
    return std::nullopt;
#else
    const auto* account = getpwuid (getuid());
    return account != nullptr && account->pw_dir != nullptr ? std::optional<std::string> (account->pw_dir)
                                                            : std::nullopt;
#endif
}
} // namespace

UserInterfaceEnvironment UserInterfaceEnvironment::ofThisProcess()
{
    UserInterfaceEnvironment environment;
    environment.home = variable ("HOME");
    environment.xdgDataHome = variable ("XDG_DATA_HOME");
    environment.juceFontPath = variable ("JUCE_FONT_PATH");
    environment.workingFolder = workingFolderOfThisProcess();
    environment.accountHome = accountHomeOfThisProcess();
    environment.fontConfigFiles = systemFontConfigFiles();
    return environment;
}

std::string whyUserInterfaceCannotStart (const UserInterfaceEnvironment& environment)
{
#if JUCE_LINUX || JUCE_BSD
    const std::pair<const char*, const std::optional<std::string>*> values[] = {
        {"HOME", &environment.home},
        {"XDG_DATA_HOME", &environment.xdgDataHome},
        {"JUCE_FONT_PATH", &environment.juceFontPath}};

    for (const auto& [name, value] : values)
        if (*value && !juceSizesAsWritten (**value))
            return std::string (name) + " holds bytes that JUCE reads short (\"" + printableBytes (**value) + "\")";

    if (auto why = whyWorkingFolderStopsUserInterface (environment.workingFolder); !why.empty())
        return why;

    const JucePathModel paths ({environment.home, environment.workingFolder, environment.accountHome});

    // The home folder and the data folder as juce::File reads them.
    if (const auto home = paths.homeFolder(); !home.ok())
        return home.failure;
    if (environment.xdgDataHome)
        if (const auto data = paths.file (*environment.xdgDataHome); !data.ok())
            return "XDG_DATA_HOME: " + data.failure;

    const auto fonts =
        fontFoldersJuceScans (paths, environment.juceFontPath, environment.xdgDataHome, environment.fontConfigFiles);
    if (!fonts.failure.empty())
        return fonts.failure;

    return walkFontFolders (fonts.folders, environment.limits).problem;
#else
    juce::ignoreUnused (environment);
    return {};
#endif
}

std::string whyWorkingFolderStopsUserInterface (const std::optional<std::string>& workingFolder)
{
#if JUCE_LINUX || JUCE_BSD
    if (!workingFolder)
        return {};
    if (!juceSizesAsWritten (*workingFolder))
        return "the working folder's name holds bytes that JUCE reads short (\"" + printableBytes (*workingFolder) +
               "\")";
    if (const auto folder = JucePathModel ({}).file (*workingFolder); !folder.ok())
        return "the working folder: " + folder.failure;
#else
    juce::ignoreUnused (workingFolder);
#endif
    return {};
}

namespace
{
void tellWhyThereIsNoEditor (const std::string& reason)
{
    std::fprintf (stderr, "VANTU: the editor is not available in this environment: %s.\n", reason.c_str());
}
} // namespace

bool userInterfaceCanStart()
{
    static const bool environmentAllows = []
    {
        const auto reason = whyUserInterfaceCannotStart (UserInterfaceEnvironment::ofThisProcess());
        if (!reason.empty())
            tellWhyThereIsNoEditor (reason);
        return reason.empty();
    }();

    if (!environmentAllows)
        return false;

    // A host may work in another folder than the one it loaded the plug-in in (JUCE's own hosting steps into
    // the bundle's folder while it creates a plug-in), and JUCE's font scan reads the working folder when the
    // editor first opens: it is looked at again each time.
    const auto reason = whyWorkingFolderStopsUserInterface (workingFolderOfThisProcess());
    if (reason.empty())
        return true;

    static std::atomic<bool> told{false};
    if (!told.exchange (true))
        tellWhyThereIsNoEditor (reason);
    return false;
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
