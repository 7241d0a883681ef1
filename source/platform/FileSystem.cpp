#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <random>
#include <thread>

#if !JUCE_WINDOWS
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vykPlatform
{
bool isWellFormedUtf8 (const char* bytes, size_t numBytes) noexcept
{
    if (bytes == nullptr)
        return numBytes == 0;

    const auto* p = reinterpret_cast<const unsigned char*> (bytes);
    const auto* const end = p + numBytes;

    while (p < end)
    {
        const auto lead = *p++;

        if (lead < 0x80)
            continue;

        int extra = 0;
        unsigned char low = 0x80, high = 0xbf; // allowed range of the first continuation byte

        if (lead >= 0xc2 && lead <= 0xdf)
            extra = 1;
        else if (lead == 0xe0)
            extra = 2, low = 0xa0;
        else if (lead == 0xed)
            extra = 2, high = 0x9f;
        else if (lead >= 0xe1 && lead <= 0xef)
            extra = 2;
        else if (lead == 0xf0)
            extra = 3, low = 0x90;
        else if (lead == 0xf4)
            extra = 3, high = 0x8f;
        else if (lead >= 0xf1 && lead <= 0xf3)
            extra = 3;
        else
            return false; // a continuation byte without a lead, an overlong lead (C0, C1) or F5 to FF

        if (end - p < extra || *p < low || *p > high)
            return false;

        for (int i = 1; i < extra; ++i)
            if ((p[i] & 0xc0) != 0x80)
                return false;

        p += extra;
    }

    return true;
}

bool isWellFormedText (const juce::String& text) noexcept
{
    const auto* bytes = text.toRawUTF8();
    return isWellFormedUtf8 (bytes, std::strlen (bytes));
}

bool isInsideFolder (const juce::File& item, const juce::File& folder)
{
    const auto itemPath = item.getFullPathName();
    const auto folderPath = folder.getFullPathName();

    if (itemPath.isEmpty() || folderPath.isEmpty() || !isWellFormedText (itemPath) || !isWellFormedText (folderPath))
        return false;

    const auto prefix = juce::File::addTrailingSeparator (folderPath);
    if (itemPath.length() <= prefix.length())
        return false;

    return juce::File::areFileNamesCaseSensitive() ? itemPath.startsWith (prefix)
                                                   : itemPath.startsWithIgnoreCase (prefix);
}

#if !JUCE_WINDOWS
namespace
{
std::string identityKey (const struct stat& info)
{
    return std::to_string ((unsigned long long)info.st_dev) + ":" + std::to_string ((unsigned long long)info.st_ino);
}

bool isMissing (int error) noexcept
{
    return error == ENOENT || error == ENOTDIR;
}

// A descriptor that only names a folder (nothing is read through it), for stepping up with "..".
int openFolderHandle (int base, const char* path) noexcept
{
#ifdef O_PATH
    return openat (base, path, O_PATH | O_DIRECTORY | O_CLOEXEC);
#else
    return openat (base, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
}
} // namespace
#endif

std::string folderIdentity (const juce::File& folder)
{
#if JUCE_WINDOWS
    const auto resolved = resolvedLocation (folder);
    return resolved.isDirectory() ? resolved.getFullPathName().toLowerCase().toStdString() : std::string();
#else
    struct stat info;
    if (!isWellFormedText (folder.getFullPathName()) || stat (folder.getFullPathName().toRawUTF8(), &info) != 0 ||
        !S_ISDIR (info.st_mode))
        return {};

    return identityKey (info);
#endif
}

ItemIdentity identityOf (const juce::File& item)
{
    const auto path = item.getFullPathName();
    if (path.isEmpty() || !isWellFormedText (path))
        return {};

#if JUCE_WINDOWS
    if (!item.exists())
        return {item.isSymbolicLink() ? ItemIdentity::State::unknown : ItemIdentity::State::absent, {}};

    const auto resolved = resolvedLocation (item);
    if (resolved == juce::File())
        return {};
    return {ItemIdentity::State::known, resolved.getFullPathName().toLowerCase().toStdString()};
#else
    struct stat info;
    if (stat (path.toRawUTF8(), &info) == 0)
        return {ItemIdentity::State::known, identityKey (info)};

    // Nothing there at all, or an item (a link) whose target cannot be looked at.
    const auto followedError = errno;
    if (lstat (path.toRawUTF8(), &info) != 0 && isMissing (errno) && isMissing (followedError))
        return {ItemIdentity::State::absent, {}};

    return {};
#endif
}

std::optional<std::vector<ItemIdentity>> enclosingFolderIdentities (const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    if (path.isEmpty() || !isWellFormedText (path))
        return std::nullopt;

    std::vector<ItemIdentity> above;

#if JUCE_WINDOWS
    auto current = resolvedLocation (folder);
    if (!current.isDirectory())
        return std::nullopt;

    for (auto parent = current.getParentDirectory(); parent != current; parent = current.getParentDirectory())
    {
        above.push_back ({ItemIdentity::State::known, parent.getFullPathName().toLowerCase().toStdString()});
        current = parent;
    }
#else
    int current = openFolderHandle (AT_FDCWD, path.toRawUTF8());
    struct stat info;
    if (current < 0 || fstat (current, &info) != 0)
    {
        if (current >= 0)
            close (current);
        return std::nullopt;
    }

    // Up through ".." until it leads nowhere new: the file system's root is its own parent. Each step opens
    // the parent from the folder itself, so no path is ever built. A chain longer than any path can be is not
    // a real one.
    constexpr size_t maxDepth = 4096;
    bool failed = false;
    for (auto here = identityKey (info);;)
    {
        if (above.size() == maxDepth)
        {
            failed = true;
            break;
        }

        const int parent = openFolderHandle (current, "..");
        close (current);
        current = parent;

        if (current < 0 || fstat (current, &info) != 0)
        {
            failed = true;
            break;
        }

        auto key = identityKey (info);
        if (key == here)
            break;

        above.push_back ({ItemIdentity::State::known, key});
        here = std::move (key);
    }

    if (current >= 0)
        close (current);
    if (failed)
        return std::nullopt;
#endif

    return above;
}

std::optional<bool> liesInside (const juce::File& folder, const ItemIdentity& outer)
{
    const auto above = enclosingFolderIdentities (folder);
    if (!above)
        return std::nullopt;

    return std::any_of (above->begin(), above->end(),
                        [&outer] (const ItemIdentity& id) { return id.sameItemAs (outer); });
}

#if JUCE_WINDOWS
// Windows gives names as UTF-16, which JUCE turns into well-formed text, and has no FIFOs or devices in the
// folders the plug-in uses: JUCE's own calls serve.
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t maxBytes)
{
    if (!file.existsAsFile() || file.getSize() < 0 || (juce::uint64)file.getSize() > maxBytes)
        return std::nullopt;

    juce::FileInputStream in (file);
    if (!in.openedOk())
        return std::nullopt;

    juce::MemoryBlock contents;
    in.readIntoMemoryBlock (contents);
    if (contents.getSize() > maxBytes || in.getStatus().failed())
        return std::nullopt;

    return contents;
}

juce::File resolvedLocation (const juce::File& file)
{
    return file.exists() ? file.getLinkedTarget() : juce::File();
}

std::vector<FolderEntry> listFolder (const juce::File& folder, size_t maxItems, size_t* itemsRead)
{
    std::vector<FolderEntry> entries;
    size_t read = 0;
    for (const auto& item : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        if (read == maxItems)
            break;
        ++read;

        const auto& f = item.getFile();
        const auto kind = item.isDirectory() ? FolderEntry::Kind::folder
                          : f.existsAsFile() ? FolderEntry::Kind::regularFile
                                             : FolderEntry::Kind::other;
        entries.push_back ({f.getFileName(), kind, f.isSymbolicLink()});
    }

    if (itemsRead != nullptr)
        *itemsRead = read;
    return entries;
}
#else
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t maxBytes)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty() || !isWellFormedText (path))
        return std::nullopt;

    // Looked at before it is opened (opening a device can have effects of its own), and again once open, so
    // what is read is what was checked. O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
    struct stat info;
    if (stat (path.toRawUTF8(), &info) != 0 || !S_ISREG (info.st_mode) || (juce::uint64)info.st_size > maxBytes)
        return std::nullopt;

    const int fd = open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;

    std::optional<juce::MemoryBlock> result;
    if (fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && (juce::uint64)info.st_size <= maxBytes)
    {
        // One byte more than allowed is asked for, so a file that grew in the meantime is noticed.
        juce::MemoryBlock contents (maxBytes + 1);
        size_t total = 0;
        bool failed = false;

        while (total < contents.getSize())
        {
            const auto got = read (fd, static_cast<char*> (contents.getData()) + total, contents.getSize() - total);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                failed = true;
            if (got <= 0)
                break;
            total += (size_t)got;
        }

        if (!failed && total <= maxBytes)
        {
            contents.setSize (total);
            result = std::move (contents);
        }
    }

    close (fd);
    return result;
}

juce::File resolvedLocation (const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty() || !isWellFormedText (path))
        return {};

    char* resolved = realpath (path.toRawUTF8(), nullptr);
    if (resolved == nullptr)
        return {};

    const std::string text (resolved);
    free (resolved);

    if (text.empty() || text[0] != '/' || !isWellFormedUtf8 (text.data(), text.size()))
        return {};

    return juce::File (juce::String::fromUTF8 (text.data(), (int)text.size()));
}

std::vector<FolderEntry> listFolder (const juce::File& folder, size_t maxItems, size_t* itemsRead)
{
    std::vector<FolderEntry> entries;
    size_t read = 0;
    if (itemsRead != nullptr)
        *itemsRead = 0;

    const auto path = folder.getFullPathName();
    if (path.isEmpty() || !isWellFormedText (path))
        return entries;

    DIR* dir = opendir (path.toRawUTF8());
    if (dir == nullptr)
        return entries;

    const int dirFd = dirfd (dir);
    while (read < maxItems)
    {
        const auto* item = readdir (dir);
        if (item == nullptr)
            break;

        const char* name = item->d_name;
        if (std::strcmp (name, ".") == 0 || std::strcmp (name, "..") == 0)
            continue;

        ++read;

        // A name that is not well-formed UTF-8 never becomes a juce::String.
        if (!isWellFormedUtf8 (name, std::strlen (name)))
            continue;

        FolderEntry entry;
        entry.name = juce::String::fromUTF8 (name);

        // The kind the folder listing gives saves a look at most items: a regular file, a folder or a special
        // file is what it says; a link (or an item of unknown kind) is looked at with the link followed.
        const auto type = item->d_type;
        if (type == DT_REG)
        {
            entry.kind = FolderEntry::Kind::regularFile;
        }
        else if (type == DT_DIR)
        {
            entry.kind = FolderEntry::Kind::folder;
        }
        else if (type != DT_LNK && type != DT_UNKNOWN)
        {
            entry.kind = FolderEntry::Kind::other;
        }
        else
        {
            struct stat info;
            entry.isLink =
                type == DT_LNK || (fstatat (dirFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK (info.st_mode));

            if (fstatat (dirFd, name, &info, 0) == 0)
                entry.kind = S_ISREG (info.st_mode) ? FolderEntry::Kind::regularFile
                             : S_ISDIR (info.st_mode) ? FolderEntry::Kind::folder
                                                      : FolderEntry::Kind::other;
        }

        entries.push_back (std::move (entry));
    }

    closedir (dir);
    if (itemsRead != nullptr)
        *itemsRead = read;
    return entries;
}
#endif

namespace
{
const juce::String temporaryMark{"_temp"};
constexpr int temporaryDigits = 8;

// A generator per thread: a host may build plug-in instances on several threads at once, and JUCE's
// system generator is not safe to share between them.
juce::uint32 nextRandomWord()
{
    thread_local std::mt19937 generator = []
    {
        std::seed_seq seed{(unsigned)juce::Time::getHighResolutionTicks(),
                           (unsigned)std::hash<std::thread::id>{}(std::this_thread::get_id()),
                           (unsigned)juce::Time::currentTimeMillis(),
                           []
                           {
                               try
                               {
                                   return std::random_device{}();
                               }
                               catch (...)
                               {
                                   return 0u;
                               }
                           }()};
        return std::mt19937 (seed);
    }();

    return (juce::uint32)generator();
}

// What a temporary sibling's name starts with, before its digits.
juce::String temporaryStemFor (const juce::String& targetName)
{
    return (targetName.startsWithChar ('.') ? targetName : "." + targetName) + temporaryMark;
}
} // namespace

juce::File temporarySiblingOf (const juce::File& target)
{
    const auto stem = temporaryStemFor (target.getFileName());

    // Built without getChildFile, which would read a name starting with "~" as a home folder.
    const auto folder = juce::File::addTrailingSeparator (target.getParentDirectory().getFullPathName());

    for (;;)
    {
        const auto candidate =
            juce::File (folder + stem + juce::String::formatted ("%08x", (unsigned)nextRandomWord()));
        if (!candidate.exists() && !candidate.isSymbolicLink())
            return candidate;
    }
}

bool isTemporarySiblingName (const juce::String& fileName)
{
    const auto length = fileName.length();
    const auto markAt = length - temporaryDigits - temporaryMark.length();

    if (!fileName.startsWithChar ('.') || markAt < 2 ||
        fileName.substring (markAt, markAt + temporaryMark.length()) != temporaryMark)
        return false;

    return fileName.substring (length - temporaryDigits).containsOnly ("0123456789abcdef");
}

bool isTemporarySiblingName (const juce::String& fileName, const juce::String& targetName)
{
    return isTemporarySiblingName (fileName) &&
           fileName.dropLastCharacters (temporaryDigits) == temporaryStemFor (targetName);
}
} // namespace vykPlatform
