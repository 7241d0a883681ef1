#include "platform/JucePathModel.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

#if !defined(_WIN32)
#include <pwd.h>
#endif

namespace vykPlatform
{
namespace
{
size_t juceBytesRequiredFor (char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// The bytes up to the first zero byte, as JUCE sees a C string.
std::string_view asCString (std::string_view bytes)
{
    return bytes.substr (0, std::min (bytes.size(), bytes.find ('\0')));
}

std::u32string textOf (const std::vector<JuceCharacter>& characters, size_t from = 0, size_t to = std::string::npos)
{
    std::u32string text;
    for (size_t i = from; i < std::min (to, characters.size()); ++i)
        text.push_back (characters[i].value);
    return text;
}

void appendUtf8 (std::string& out, char32_t c)
{
    if (c < 0x80)
    {
        out.push_back ((char)c);
    }
    else if (c < 0x800)
    {
        out.push_back ((char)(0xc0 | (c >> 6)));
        out.push_back ((char)(0x80 | (c & 0x3f)));
    }
    else if (c < 0x10000)
    {
        out.push_back ((char)(0xe0 | (c >> 12)));
        out.push_back ((char)(0x80 | ((c >> 6) & 0x3f)));
        out.push_back ((char)(0x80 | (c & 0x3f)));
    }
    else
    {
        out.push_back ((char)(0xf0 | (c >> 18))); // as JUCE writes it, values past U+10FFFF included
        out.push_back ((char)(0x80 | ((c >> 12) & 0x3f)));
        out.push_back ((char)(0x80 | ((c >> 6) & 0x3f)));
        out.push_back ((char)(0x80 | (c & 0x3f)));
    }
}

// Where JUCE's forward step (CharPointer_UTF8::operator++) lands from offset: it skips as many bytes as
// the lead byte announces without looking at them. Past the end when it would step over the terminator.
size_t stepForward (std::string_view bytes, size_t offset)
{
    const auto lead = (std::uint8_t)bytes[offset++];
    if (lead >= 0x80)
        for (std::uint8_t bit = 0x40; (lead & bit) != 0 && bit > 0x8; bit = (std::uint8_t) (bit >> 1))
            ++offset;
    return offset;
}

// String::length: a byte with the top bit set counts as one character together with every continuation byte
// after it, however many there are.
size_t lengthAsCounted (std::string_view bytes)
{
    size_t count = 0;
    for (size_t i = 0; i < bytes.size() && bytes[i] != 0; ++count)
        if (((std::uint8_t)bytes[i++] & 0x80) != 0)
            while (i < bytes.size() && ((std::uint8_t)bytes[i] & 0xc0) == 0x80)
                ++i;
    return count;
}

// True when JUCE's forward step lands where its reading does on every character: a lead byte without all
// the continuation bytes it announces is read as one byte but stepped over as several.
bool stepsAsRead (std::string_view bytes)
{
    for (const auto& c : juceCharacters (bytes))
        if (stepForward (bytes, c.offset) != c.offset + c.length)
            return false;
    return true;
}

// String::endsWithChar: JUCE steps back from the end over up to four continuation bytes and reads the
// character found there. Nothing when it would step back before the text.
std::optional<char32_t> lastCharacterAsRead (std::string_view bytes)
{
    if (bytes.empty())
        return std::nullopt;

    auto at = bytes.size();
    for (int count = 0;;)
    {
        if (at == 0)
            return std::nullopt;
        --at;
        if (((std::uint8_t)bytes[at] & 0xc0) != 0x80 || ++count >= 4)
            break;
    }

    const auto characters = juceCharacters (bytes.substr (at));
    return characters.empty() ? char32_t (0) : characters.front().value;
}

using Reading = JucePathModel::Reading;

Reading failed (std::string why)
{
    return {{}, std::move (why)};
}

Reading readsShort (std::string_view text)
{
    return failed ("JUCE reads the bytes of \"" + printableBytes (text) + "\" short");
}

// String::addTrailingSeparator.
std::optional<std::string> withTrailingSeparator (std::string_view path)
{
    const auto last = path.empty() ? std::optional<char32_t> (0) : lastCharacterAsRead (path);
    if (!last)
        return std::nullopt;
    return *last == '/' ? std::string (path) : std::string (path) + "/";
}

// removeEllipsis in juce_File.cpp: only a text holding "./" is split at "/", and a ".." part is removed
// together with the part before it (the empty part before a leading "/" included).
std::optional<std::string> withoutDotParts (std::string_view path, std::string& failure)
{
    const auto characters = juceCharacters (path);
    if (textOf (characters).find (U"./") == std::u32string::npos)
        return std::string (path);

    if (juceReadsStrayByteAsAnyOf (path, "/"))
    {
        failure = "JUCE splits \"" + printableBytes (path) + "\" at a stray byte it reads as \"/\"";
        return std::nullopt;
    }

    // No stray byte reads as "/": the parts are those between the "/" bytes.
    std::vector<std::string> parts;
    for (size_t start = 0;;)
    {
        const auto end = path.find ('/', start);
        parts.emplace_back (path.substr (start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }

    const auto readsAs = [] (const std::string& part, std::u32string_view text)
    { return textOf (juceCharacters (part)) == text; };

    bool changed = false;
    for (int i = 1; i < (int)parts.size(); ++i)
    {
        if (readsAs (parts[(size_t)i], U"..") && !readsAs (parts[(size_t)i - 1], U".."))
        {
            changed = true;
            parts.erase (parts.begin() + (i - 1), parts.begin() + (i + 1));
            i = std::max (0, i - 2);
        }
        else if (readsAs (parts[(size_t)i], U"."))
        {
            changed = true;
            parts.erase (parts.begin() + i--);
        }
    }

    if (!changed)
        return std::string (path);

    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i)
        joined += (i == 0 ? "" : "/") + parts[i];
    return joined;
}

// normaliseSeparators in juce_File.cpp: doubled separators are joined (a run becomes one "/"), a leading
// "//" that starts a network path kept.
std::optional<std::string> withSingleSeparators (std::string_view path, std::string& failure)
{
    const auto characters = juceCharacters (path);
    const auto text = textOf (characters);

    // The joining finds "//" by reading and cuts by stepping: where the two differ it cuts in the wrong
    // place, and can go on for ever.
    if (text.find (U"//") != std::u32string::npos && !stepsAsRead (path))
    {
        failure = "JUCE steps wrongly over \"" + printableBytes (path) + "\" while it joins doubled separators";
        return std::nullopt;
    }

    size_t first = 0;
    const bool networkPath = text.rfind (U"//", 0) == 0 && text.size() > 2 && text[2] != '/';
    if (networkPath)
        first = 2;

    std::string result = networkPath ? "//" : "";
    for (size_t i = first; i < characters.size();)
    {
        size_t run = i;
        while (run < characters.size() && characters[run].value == '/')
            ++run;

        if (run - i >= 2)
        {
            result += '/';
            i = run;
            continue;
        }

        const auto& c = characters[i];
        result.append (path.substr (c.offset, c.length));
        ++i;
    }
    return result;
}

// A folder from the password database, which JUCE takes as 8-bit text and writes out as UTF-8.
std::string latin1AsUtf8 (const char* text)
{
    std::string result;
    for (const auto* p = text; *p != 0; ++p)
        appendUtf8 (result, (char32_t)(std::uint8_t)*p);
    return result;
}
} // namespace

//==============================================================================
std::vector<JuceCharacter> juceCharacters (std::string_view bytes)
{
    bytes = asCString (bytes);

    std::vector<JuceCharacter> characters;
    for (size_t i = 0; i < bytes.size();)
    {
        const auto start = i;
        const auto lead = (std::uint32_t) (std::uint8_t)bytes[i++];
        auto value = lead;

        if (lead >= 0x80)
        {
            std::uint32_t mask = 0x7f, bit = 0x40;
            int extra = 0;
            while ((lead & bit) != 0 && bit > 0x8)
            {
                mask >>= 1;
                ++extra;
                bit >>= 1;
            }

            value &= mask;
            for (; extra > 0 && i < bytes.size() && ((std::uint8_t)bytes[i] & 0xc0) == 0x80; --extra)
                value = (value << 6) | ((std::uint8_t)bytes[i++] & 0x3f);
        }

        if (value == 0)
            break;

        characters.push_back ({(char32_t)value, start, i - start});
    }
    return characters;
}

bool juceSizesAsWritten (std::string_view bytes)
{
    bytes = asCString (bytes);

    size_t required = 0;
    for (const auto& c : juceCharacters (bytes))
        required += juceBytesRequiredFor (c.value);
    return required == bytes.size();
}

bool juceReadsStrayByteAsAnyOf (std::string_view bytes, std::string_view characters)
{
    for (const auto& c : juceCharacters (bytes))
    {
        const auto byte = (std::uint8_t)bytes[c.offset];
        if (c.length == 1 && byte >= 0x80 && byte <= 0xbf && characters.find ((char)c.value) != std::string_view::npos)
            return true;
    }
    return false;
}

std::string printableBytes (std::string_view bytes)
{
    std::string text;
    for (const auto byte : bytes)
    {
        const auto b = (std::uint8_t)byte;
        if (b >= 0x20 && b < 0x7f)
        {
            text.push_back ((char)b);
        }
        else
        {
            char escaped[8];
            std::snprintf (escaped, sizeof (escaped), "\\x%02x", b);
            text += escaped;
        }
    }
    return text;
}

//==============================================================================
JucePathModel::JucePathModel (Environment environment) : values (std::move (environment)) {}

Reading JucePathModel::file (std::string_view text) const
{
    return parse (text, 0);
}

Reading JucePathModel::reduced (std::string_view text)
{
    text = asCString (text);
    if (!juceSizesAsWritten (text))
        return readsShort (text);

    std::string failure;
    const auto withoutDots = withoutDotParts (text, failure);
    if (!withoutDots)
        return failed (failure);
    const auto joined = withSingleSeparators (*withoutDots, failure);
    if (!joined)
        return failed (failure);
    return {*joined, {}};
}

Reading JucePathModel::child (std::string_view basePath, std::string_view relative) const
{
    return childOf (basePath, relative, 0);
}

Reading JucePathModel::childOfWorkingFolder (std::string_view relative) const
{
    return workingFolderChild (relative, 0);
}

Reading JucePathModel::homeFolder() const
{
    return home (0);
}

// File::parseAbsolutePath on Linux.
Reading JucePathModel::parse (std::string_view text, int homeExpansions) const
{
    if (asCString (text).empty())
        return {};

    const auto reading = reduced (text);
    if (!reading.ok())
        return reading;

    auto path = reading.path;
    const auto characters = juceCharacters (path);

    if (!characters.empty() && characters.front().value == '~')
    {
        if (characters.size() == 1 || characters[1].value == '/')
        {
            // The home folder is read as a File itself: a HOME that reads as "~" again never ends.
            if (homeExpansions > 0)
                return failed ("HOME names the home folder through itself (\"~\")");

            const auto homePath = home (homeExpansions + 1);
            if (!homePath.ok())
                return homePath;
            path = homePath.path + path.substr (1);
        }
        else
        {
            // "~name/...": that user's home folder when the password database knows the name. The name is
            // cut out by stepping.
            if (!stepsAsRead (path))
                return failed ("JUCE steps wrongly over \"" + printableBytes (path) + "\"");

            const auto slash = std::find_if (characters.begin(), characters.end(),
                                             [] (const JuceCharacter& c) { return c.value == '/'; });
            const auto nameEnd = slash == characters.end() ? path.size() : slash->offset;
            const auto userName = path.substr (1, nameEnd - 1);
#if !defined(_WIN32)
            if (const auto* account = getpwnam (userName.c_str()); account != nullptr && account->pw_dir != nullptr)
            {
                auto folder = withTrailingSeparator (latin1AsUtf8 (account->pw_dir));
                if (!folder)
                    return failed ("JUCE reads before the text of a home folder");
                path = *folder + (slash == characters.end() ? std::string() : path.substr (slash->offset + 1));
            }
#endif
        }
    }
    else if (characters.empty() || characters.front().value != '/')
    {
        return workingFolderChild (path, homeExpansions);
    }

    // Trailing separators are dropped one character at a time: the text is cut to one character fewer than
    // String::length counts, and the characters kept are written out again as JUCE read them.
    for (;;)
    {
        const auto last = lastCharacterAsRead (path);
        if (!last)
            return failed ("JUCE reads before the text of \"" + printableBytes (path) + "\"");
        if (*last != '/' || path == "/")
            break;

        const auto read = juceCharacters (path);
        const auto keep = std::min (read.size(), lengthAsCounted (path) - 1);
        std::string shorter;
        for (size_t i = 0; i < keep; ++i)
            appendUtf8 (shorter, read[i].value);
        path = shorter;
    }

    return {path, {}};
}

// File::getChildFile on Linux.
Reading JucePathModel::childOf (std::string_view basePath, std::string_view relative, int homeExpansions) const
{
    relative = asCString (relative);
    if (!juceSizesAsWritten (relative))
        return readsShort (relative);

    const auto characters = juceCharacters (relative);
    const auto at = [&] (size_t i) { return i < characters.size() ? characters[i].value : char32_t (0); };

    if (at (0) == '/' || at (0) == '~')
        return parse (relative, homeExpansions);

    std::string path (basePath);
    size_t i = 0;
    while (at (i) == '.')
    {
        const auto start = i++;
        const auto second = at (i);

        if (second == '.')
        {
            const auto third = at (++i);
            if (third != '/' && third != 0)
            {
                i = start;
                break;
            }

            // "../": the path up to its last "/", found by reading and cut by stepping.
            const auto pathCharacters = juceCharacters (path);
            int lastSlash = -1;
            for (size_t k = 0; k < pathCharacters.size(); ++k)
                if (pathCharacters[k].value == '/')
                    lastSlash = (int)k;

            if (lastSlash >= 0)
            {
                size_t cut = 0;
                for (int k = 0; k < lastSlash; ++k)
                {
                    if (cut >= path.size())
                        break;
                    cut = stepForward (path, cut);
                }
                if (cut > path.size())
                    return failed ("JUCE steps past the end of \"" + printableBytes (path) + "\"");
                path.resize (cut);
            }

            while (at (i) == '/')
                ++i;
        }
        else if (second == '/' || second == 0)
        {
            while (at (i) == '/')
                ++i;
        }
        else
        {
            i = start;
            break;
        }
    }

    const auto folder = withTrailingSeparator (path);
    if (!folder)
        return failed ("JUCE reads before the text of \"" + printableBytes (path) + "\"");

    const auto rest = i < characters.size() ? relative.substr (characters[i].offset) : std::string_view();
    return parse (*folder + std::string (rest), homeExpansions);
}

Reading JucePathModel::workingFolderChild (std::string_view relative, int homeExpansions) const
{
    const auto& folder = values.workingFolder;
    if (folder && !juceSizesAsWritten (*folder))
        return failed ("JUCE reads the bytes of the working folder \"" + printableBytes (*folder) + "\" short");

    // A working folder that is not absolute would be read against itself without end.
    if (folder && !folder->empty() && folder->front() != '/')
        return failed ("the working folder \"" + printableBytes (*folder) + "\" is not an absolute path");

    const auto base = folder ? parse (*folder, homeExpansions) : Reading();
    if (!base.ok())
        return base;

    return childOf (base.path, relative, homeExpansions);
}

Reading JucePathModel::home (int homeExpansions) const
{
    if (values.home)
        return parse (*values.home, homeExpansions);
    if (values.accountHome)
        return parse (*values.accountHome, homeExpansions);
    return {};
}
} // namespace vykPlatform
