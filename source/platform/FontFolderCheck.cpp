/*
 * Works out which folders JUCE's font scan would read and walks them for anything that would crash
 * or hang that scan. fontFoldersJuceScans takes folder names from JUCE_FONT_PATH, else from the
 * <dir> elements of the first fontconfig file that parses, else one fixed fallback folder. It then
 * drops duplicates and resolves each name through the JucePathModel, returning a failure text at
 * the first value it cannot resolve. walkFontFolders walks the result depth first on Linux and
 * BSD, with an explicit stack of frames and a map from device and inode to walk state, so loops
 * are found and a folder reached twice is read once.
 */
#include "platform/FontFolderCheck.h"

#include "platform/FileSystem.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cctype>
#include <unordered_map>

#if JUCE_LINUX || JUCE_BSD
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace vykPlatform
{
namespace
{
// Larger than any fontconfig file; a larger one is not read.
constexpr size_t maxFontConfigBytes = 16 * 1024 * 1024;

// String::trim's idea of blank, on the characters as JUCE reads them.
bool readsAsBlank (std::string_view bytes)
{
    // Returns false at the first character that is neither a space nor a code from 9 to 13 (tab to
    // carriage return); an empty string reads as blank.
    for (const auto& c : juceCharacters (bytes))
        if (c.value != ' ' && (c.value < 9 || c.value > 13))
            return false;
    return true;
}

// Splits at every ";" and "," byte and keeps the parts that are not blank, spaces included: "a;;b,
// " gives "a", "", "b", " " and keeps only "a" and "b".
std::vector<std::string> fontPathParts (const std::string& value)
{
    std::vector<std::string> parts;
    for (size_t start = 0;;)
    {
        const auto end = value.find_first_of (";,", start);
        auto part = value.substr (start, end == std::string::npos ? std::string::npos : end - start);
        if (!readsAsBlank (part))
            parts.push_back (std::move (part));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return parts;
}

// The trimmed text of one <dir> element and whether its prefix attribute was "xdg".
struct ConfigFolder
{
    std::string text;
    bool belowDataHome = false;
};

// The <dir> elements at the top of the first file that parses, or nothing when none does.
std::vector<ConfigFolder> fontConfigFolders (const std::vector<std::string>& files)
{
    for (const auto& name : files)
    {
        // A file that is missing, not regular, too large or not XML is skipped so that the next
        // one in the list is tried.
        const auto bytes = readRegularFile (juce::File (juce::String::fromUTF8 (name.c_str())), maxFontConfigBytes);
        if (!bytes)
            continue;

        const auto xml = juce::parseXML (juce::String::createStringFromData (bytes->getData(), (int)bytes->getSize()));
        if (xml == nullptr)
            continue;

        std::vector<ConfigFolder> folders;
        // Only direct children of the root element count; nested <dir> elements and empty ones are
        // left out.
        for (const auto* element : xml->getChildWithTagNameIterator ("dir"))
        {
            const auto text = element->getAllSubText().trim();
            if (text.isNotEmpty())
                folders.push_back ({text.toStdString(), element->getStringAttribute ("prefix") == "xdg"});
        }
        // Returns after the first file that parses even when it holds no <dir>, so later files are
        // then never read.
        return folders;
    }
    return {};
}
} // namespace

const std::vector<std::string>& systemFontConfigFiles()
{
    // The order matters, because the first file that parses decides the folders.
    static const std::vector<std::string> files{"/etc/fonts/fonts.conf", "/usr/share/fonts/fonts.conf",
                                                "/usr/local/etc/fonts/fonts.conf",
                                                "/usr/share/defaults/fonts/fonts.conf"};
    return files;
}

FontFolders fontFoldersJuceScans (const JucePathModel& paths, const std::optional<std::string>& juceFontPath,
                                  const std::optional<std::string>& xdgDataHome,
                                  const std::vector<std::string>& fontConfigFiles)
{
    FontFolders result;
    std::vector<std::string> named;

    if (juceFontPath)
    {
        // Both checks come before splitting; failing either gives no folders and only the failure
        // text.
        if (!juceSizesAsWritten (*juceFontPath))
            return {{}, "JUCE reads the bytes of JUCE_FONT_PATH short"};
        if (juceReadsStrayByteAsAnyOf (*juceFontPath, ";,"))
            return {{}, "JUCE splits JUCE_FONT_PATH at a stray byte it reads as \";\" or \",\""};

        named = fontPathParts (*juceFontPath);
    }

    // Fontconfig is read only when JUCE_FONT_PATH is unset or every part of it is blank.
    if (named.empty())
    {
        for (const auto& folder : fontConfigFolders (fontConfigFiles))
        {
            if (!folder.belowDataHome)
            {
                named.push_back (folder.text);
                continue;
            }

            // XDG_DATA_HOME is checked only once an "xdg" folder needs it; a blank value falls
            // back to "~/.local/share".
            if (xdgDataHome && !juceSizesAsWritten (*xdgDataHome))
                return {{}, "JUCE reads the bytes of XDG_DATA_HOME short"};

            const auto base =
                paths.file (xdgDataHome && !readsAsBlank (*xdgDataHome) ? *xdgDataHome : "~/.local/share");
            if (!base.ok())
                return {{}, base.failure};

            const auto below = paths.child (base.path, folder.text);
            if (!below.ok())
                return {{}, below.failure};
            named.push_back (below.path);
        }
    }

    // Reached only when neither source names a folder.
    if (named.empty())
        named.push_back ("/usr/X11R6/lib/X11/fonts");

    // Removes exact repeats and keeps the first-seen order: "a", "b", "a" gives "a", "b".
    std::vector<std::string> distinct;
    for (const auto& folder : named)
        if (std::find (distinct.begin(), distinct.end(), folder) == distinct.end())
            distinct.push_back (folder);

    for (const auto& folder : distinct)
    {
        // Any folder that cannot be resolved ends the whole result with that failure.
        const auto read = paths.childOfWorkingFolder (folder);
        if (!read.ok())
            return {{}, read.failure};
        result.folders.push_back (read.path);
    }

    return result;
}

//==============================================================================
#if JUCE_LINUX || JUCE_BSD
namespace
{
struct FolderIdentity
{
    dev_t device;
    ino_t inode;

    bool operator== (const FolderIdentity& other) const { return device == other.device && inode == other.inode; }
};

struct FolderIdentityHash
{
    size_t operator() (const FolderIdentity& id) const
    {
        // Mixes inode and device so that folders with equal inodes on different devices usually
        // hash apart.
        return std::hash<unsigned long long>() ((unsigned long long)id.inode * 1000003ull ^
                                                (unsigned long long)id.device);
    }
};

// What the font scan does with a name: it skips names of dots only, and opens names ending in one of these
// extensions (any case) as fonts.
bool readsAsDotsOnly (std::string_view name)
{
    const auto characters = juceCharacters (name);
    return std::all_of (characters.begin(), characters.end(), [] (const JuceCharacter& c) { return c.value == '.'; });
}

// Non-ASCII characters become '?' so they never match; the last four characters are compared, so
// "A.TTF" reads as "a.ttf" and matches.
bool hasFontExtension (std::string_view name)
{
    std::string lower;
    for (const auto& c : juceCharacters (name))
        lower.push_back (c.value < 0x80 ? (char)std::tolower ((int)c.value) : '?');

    for (const char* extension : {".ttf", ".pfb", ".pcf", ".otf"})
        if (lower.size() >= 4 && lower.compare (lower.size() - 4, 4, extension) == 0)
            return true;
    return false;
}

class FontFolderWalk
{
public:
    explicit FontFolderWalk (const FontWalkLimits& limitsToUse) : limits (limitsToUse) {}

    // Roots that cannot be stat'ed or are not folders are skipped; a root already walked through
    // an earlier root is entered as a no-op. Any false ends the walk over all roots.
    FontWalkFinding run (const std::vector<std::string>& roots)
    {
        for (const auto& root : roots)
        {
            struct stat info;
            if (stat (root.c_str(), &info) != 0 || !S_ISDIR (info.st_mode))
                continue;

            if (!enter (root, {info.st_dev, info.st_ino}) || !walkFromTop())
                break;
        }
        return finding;
    }

private:
    struct Subfolder
    {
        std::string path;
        FolderIdentity identity;
    };

    // One folder on the walk's path: its subfolders are gathered when it is read, and next indexes
    // the one to visit.
    struct Frame
    {
        FolderIdentity identity;
        std::vector<Subfolder> subfolders;
        size_t next = 0;
    };

    enum class State
    {
        inProgress,
        done
    };

    // Walks until the stack is empty; false when the walk has to end (a finding or a bound).
    bool walkFromTop()
    {
        while (!stack.empty())
        {
            auto& frame = stack.back();
            // A finished frame becomes done and is popped, so its identity is inProgress only
            // while it lies on the stack.
            if (frame.next == frame.subfolders.size())
            {
                states[frame.identity] = State::done;
                stack.pop_back();
                continue;
            }

            // Copied, because enter may push onto the stack and leave a reference into frame
            // dangling.
            const auto sub = frame.subfolders[frame.next++];
            if (const auto known = states.find (sub.identity); known != states.end())
            {
                // inProgress means the subfolder is one of the folders above it, so a loop; done
                // means it was walked already, as with two links to one folder, and it is skipped.
                if (known->second == State::inProgress)
                {
                    finding.problem =
                        "the font folders lead back into themselves at \"" + printableBytes (sub.path) + "\"";
                    return false;
                }
                continue;
            }

            if (!enter (sub.path, sub.identity))
                return false;
        }
        return true;
    }

    // Reads a folder's names and puts it on the stack; false when the walk has to end.
    bool enter (const std::string& path, FolderIdentity identity)
    {
        // Already seen: nothing is read or pushed, so a root met twice costs nothing.
        if (states.count (identity) != 0)
            return true;

        // The bound is tested before counting, so exactly maxFolders folders can be read and the
        // next one stops the walk; entries are bounded the same way.
        if (finding.foldersRead == limits.maxFolders)
        {
            finding.stoppedAtBound = true;
            return false;
        }
        ++finding.foldersRead;

        states[identity] = State::inProgress;
        Frame frame{identity, {}, 0};

        // A folder that cannot be opened is still counted and pushed, with no subfolders.
        DIR* dir = opendir (path.c_str());
        if (dir != nullptr)
        {
            const int dirFd = dirfd (dir);
            while (const auto* item = readdir (dir))
            {
                const std::string_view name (item->d_name);
                if (name == "." || name == "..")
                    continue;

                if (finding.entriesRead == limits.maxEntries)
                {
                    finding.stoppedAtBound = true;
                    break;
                }
                ++finding.entriesRead;

                // Avoids a double slash when the path already ends in '/'.
                const auto itemPath = (path.back() == '/' ? path : path + "/") + std::string (name);
                // Checked before the dots-only skip, so every name read is checked.
                if (!juceSizesAsWritten (name))
                {
                    finding.problem =
                        "a font folder holds a name JUCE reads short: \"" + printableBytes (itemPath) + "\"";
                    break;
                }

                if (readsAsDotsOnly (name))
                    continue;

                const auto type = item->d_type;
                // Regular files and types other than folder, link, FIFO and unknown are skipped
                // without a stat.
                if (type == DT_REG || (type != DT_DIR && type != DT_LNK && type != DT_UNKNOWN && type != DT_FIFO))
                    continue;

                struct stat info;
                // Follows links relative to the open folder; a dangling link or a denied stat
                // skips the item.
                if (fstatat (dirFd, item->d_name, &info, 0) != 0)
                    continue;

                if (S_ISDIR (info.st_mode))
                {
                    frame.subfolders.push_back ({itemPath, {info.st_dev, info.st_ino}});
                }
                else if (S_ISFIFO (info.st_mode) && hasFontExtension (name))
                {
                    finding.problem =
                        "a font folder holds a FIFO JUCE would open as a font: \"" + printableBytes (itemPath) + "\"";
                    break;
                }
            }
            closedir (dir);
        }

        // On a problem or a bound the frame is not pushed, and false ends the walk.
        if (!finding.problem.empty() || finding.stoppedAtBound)
            return false;

        stack.push_back (std::move (frame));
        return true;
    }

    const FontWalkLimits limits;
    FontWalkFinding finding;
    std::vector<Frame> stack;
    std::unordered_map<FolderIdentity, State, FolderIdentityHash> states;
};
} // namespace

FontWalkFinding walkFontFolders (const std::vector<std::string>& folders, const FontWalkLimits& limits)
{
    return FontFolderWalk (limits).run (folders);
}
#else
// Without a Linux or BSD build the finding has no problem, no bound and zero counts.
FontWalkFinding walkFontFolders (const std::vector<std::string>&, const FontWalkLimits&)
{
    return {};
}
#endif
} // namespace vykPlatform
