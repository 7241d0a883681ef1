#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What JUCE 7's text and path code on Linux makes of bytes it is handed as UTF-8, worked out on the bytes
// themselves, so that a value JUCE would mishandle is recognised before JUCE ever sees it.
//
// JUCE does not check what it reads. String (CharPointer_UTF8) sizes its copy by the characters it reads
// and then copies the raw bytes, so bytes that it reads as fewer bytes than they are overrun the copy. And
// its reader takes a continuation byte without a lead on its own, as the ASCII character of its low seven
// bits ("\xaf" as "/", "\xae" as ".", "\xbb" as ";", "\xac" as ","), while stepping back over the same byte
// as part of the character before it: a split of the text at such a character cuts it in the wrong place,
// which ends in a copy of a negative length.
namespace vykPlatform
{
// One character as JUCE's reader takes it from a C string: its value and the bytes it was read from.
struct JuceCharacter
{
    char32_t value = 0;
    size_t offset = 0, length = 0;
};

// JUCE's reading of bytes, character by character, up to the first character it reads as 0.
std::vector<JuceCharacter> juceCharacters (std::string_view bytes);

// True when juce::String (CharPointer_UTF8) sizes its copy of these bytes (as a C string) by their count.
bool juceSizesAsWritten (std::string_view bytes);

// True when a continuation byte without a lead reads as one of the given ASCII characters.
bool juceReadsStrayByteAsAnyOf (std::string_view bytes, std::string_view characters);

// The bytes with everything outside printable ASCII written as \xNN, for messages.
std::string printableBytes (std::string_view bytes);

// How juce::File reads a path on Linux: "." and ".." parts removed (only when the text holds "./"; a ".."
// takes the part before it, the leading "/" included), doubled "/" joined, a leading "~" expanded through
// HOME (or the account's home folder when HOME is unset), a relative path read against the working
// folder, and trailing "/" dropped.
class JucePathModel
{
public:
    struct Environment
    {
        std::optional<std::string> home;          // HOME, as the environment holds it
        std::optional<std::string> workingFolder; // as getcwd gives it
        std::optional<std::string> accountHome;   // the password database's home folder of the user
    };

    // The path a reading gives, or why JUCE cannot read it (a crash or an expansion without end).
    struct Reading
    {
        std::string path;
        std::string failure;

        bool ok() const { return failure.empty(); }
    };

    explicit JucePathModel (Environment environment);

    // juce::File (text).
    Reading file (std::string_view text) const;

    // The text with its "." and ".." parts removed and doubled separators joined, as juce::File does before
    // it looks at the first character ("~", "/" or another).
    static Reading reduced (std::string_view text);

    // The path of juce::File (basePath).getChildFile (relative), basePath being a full path as read.
    Reading child (std::string_view basePath, std::string_view relative) const;

    // File::getCurrentWorkingDirectory().getChildFile (relative).
    Reading childOfWorkingFolder (std::string_view relative) const;

    // File::getSpecialLocation (File::userHomeDirectory).
    Reading homeFolder() const;

private:
    Reading parse (std::string_view text, int homeExpansions) const;
    Reading childOf (std::string_view basePath, std::string_view relative, int homeExpansions) const;
    Reading workingFolderChild (std::string_view relative, int homeExpansions) const;
    Reading home (int homeExpansions) const;

    Environment values;
};
} // namespace vykPlatform
