#pragma once

#include <juce_core/juce_core.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

// The file-system services the plug-in uses for its own folders, safe on what a user's machine really
// holds: names that are not UTF-8, special files (FIFOs, devices) where a file is expected, and links.
//
// JUCE keeps the bytes of a name as it finds them, and its string functions step through bytes that are
// not well-formed UTF-8 inconsistently: a path holding them can make File::isAChildOf recurse without end
// or make string code read past the text. Such names are therefore never handed to JUCE's path functions:
// the listing here leaves them out, and paths are checked before they are used.
namespace vykPlatform
{
// True when the bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no
// stray or missing continuation bytes.
bool isWellFormedUtf8 (const char* bytes, size_t numBytes) noexcept;

// True when the string's own bytes are well-formed UTF-8 (JUCE does not check the bytes it is given).
bool isWellFormedText (const juce::String& text) noexcept;

// True when item lies below folder, by comparing the two paths; false when either path is not well-formed.
bool isInsideFolder (const juce::File& item, const juce::File& folder);

// The contents of a small file, read only when it is a regular file (links followed): it is opened
// without blocking, what was opened is checked, and at most maxBytes are accepted. Nothing for a missing,
// unreadable or larger file and for anything that is not a regular file (a FIFO, a device, a folder).
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t maxBytes);

// The location with every link resolved, or an empty File when it cannot be resolved or the resolved path
// is not well-formed.
juce::File resolvedLocation (const juce::File& file);

// One item of a folder, as listFolder reports it.
struct FolderEntry
{
    enum class Kind
    {
        regularFile,
        folder,
        other // a special file, a dangling link, or anything that cannot be looked at
    };

    juce::String name;
    Kind kind = Kind::other; // what the name leads to, links followed
    bool isLink = false;     // the item itself is a symbolic link
};

// The items of a folder whose names are well-formed UTF-8 (others are left out), without "." and "..",
// in no particular order. Empty when the folder cannot be read. Stops after maxItems items of the folder
// (left-out names included); itemsRead, when given, receives how many were read.
std::vector<FolderEntry> listFolder (const juce::File& folder, size_t maxItems = std::numeric_limits<size_t>::max(),
                                     size_t* itemsRead = nullptr);

// A text naming the folder's identity on its file system (links followed), the same for every path that
// reaches it; empty when it cannot be looked at.
std::string folderIdentity (const juce::File& folder);

// What a path leads to, links followed, told apart by its identity on the file system (device and inode)
// rather than by its path: two paths that share no resolved path (a bind mount, a link whose real path is not
// UTF-8) still have one identity when they reach one item.
struct ItemIdentity
{
    enum class State
    {
        absent,  // the path names nothing
        known,   // key names the item
        unknown, // something is there that cannot be looked at: a dangling link, a loop of links, no access
    };

    State state = State::unknown;
    std::string key;

    bool isKnown() const noexcept { return state == State::known; }

    // Both known and the same item.
    bool sameItemAs (const ItemIdentity& other) const noexcept
    {
        return isKnown() && other.isKnown() && key == other.key;
    }
};

ItemIdentity identityOf (const juce::File& item);

// The identities of the folders above a folder (links followed): its parent, the parent's parent and so on to
// the file system's root, as ".." leads from the folder itself (so a folder reached through a link is seen
// where it really is, and a bind-mounted folder inside the folder it is mounted on). Nothing when the folder
// or one of those above it cannot be looked at.
std::optional<std::vector<ItemIdentity>> enclosingFolderIdentities (const juce::File& folder);

// Whether outer is one of the folders above folder, as enclosingFolderIdentities finds them; nothing when that
// cannot be told.
std::optional<bool> liesInside (const juce::File& folder, const ItemIdentity& outer);

// A file beside target that does not exist yet, for writing target's new content before it replaces
// target: hidden, named after target with "_temp" and eight hex digits at the end, so it never ends in
// target's extension. Safe to call on any thread.
juce::File temporarySiblingOf (const juce::File& target);

// True for a name temporarySiblingOf makes.
bool isTemporarySiblingName (const juce::String& fileName);

// True for a name temporarySiblingOf makes for a target called targetName.
bool isTemporarySiblingName (const juce::String& fileName, const juce::String& targetName);
} // namespace vykPlatform
