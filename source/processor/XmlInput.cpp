#include "processor/XmlInput.h"

#include "platform/FileSystem.h"

#include <cstring>

namespace XmlInput
{
namespace
{
// A strict reader of the subset of XML the plug-in reads and writes. Whatever it accepts, JUCE's parser
// reads with the same structure, so the nesting depth it counts is the depth JUCE will recurse to.
// JUCE's parser is lenient (it skips comments and processing instructions between attributes, carries on
// after errors and lets an unknown entity swallow text up to the next semicolon); each of those leniencies
// is refused here instead of being modelled.
class StrictScanner
{
public:
    StrictScanner (const char* start, const char* endOfText, int maxDepthAllowed) noexcept
        : p (start), end (endOfText), maxDepth (juce::jlimit (0, maxNestingDepth, maxDepthAllowed))
    {
    }

    bool scanDocument() noexcept
    {
        // Before the root: white space, processing instructions (the declaration) and comments.
        for (;;)
        {
            skipWhiteSpace();

            if (startsWith ("<?"))
            {
                if (!skipPast (2, "?>"))
                    return false;
            }
            else if (startsWith ("<!--"))
            {
                if (!skipPast (4, "-->"))
                    return false;
            }
            else
            {
                break;
            }
        }

        if (p >= end)
            return true; // no element at all: the parser returns nothing

        if (*p != '<')
            return false;

        return scanRootElement();
    }

private:
    struct Name
    {
        const char* start;
        size_t length;
    };

    const char* p;
    const char* const end;
    const int maxDepth;
    int depth = 0;
    Name openNames[maxNestingDepth]{}; // the names of the open elements, outermost first

    static bool isNameChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == ':' || c == '.';
    }

    static bool isWhiteSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    static bool isHexDigit (char c) noexcept
    {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    bool startsWith (const char* token) const noexcept
    {
        const auto length = std::strlen (token);
        return static_cast<size_t> (end - p) >= length && std::memcmp (p, token, length) == 0;
    }

    // Moves past the token after skipping `offset` characters; false when the token never comes.
    bool skipPast (size_t offset, const char* token) noexcept
    {
        const auto length = std::strlen (token);
        p += offset;

        for (; p < end && static_cast<size_t> (end - p) >= length; ++p)
        {
            if (std::memcmp (p, token, length) == 0)
            {
                p += length;
                return true;
            }
        }

        return false;
    }

    void skipWhiteSpace() noexcept
    {
        while (p < end && isWhiteSpace (*p))
            ++p;
    }

    bool scanName() noexcept
    {
        const auto* start = p;
        while (p < end && isNameChar (*p))
            ++p;
        return p > start;
    }

    bool startsWithIgnoringCase (const char* token) const noexcept
    {
        const auto length = std::strlen (token);
        if (static_cast<size_t> (end - p) < length)
            return false;

        for (size_t i = 0; i < length; ++i)
        {
            auto c = p[i];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char> (c - 'A' + 'a');
            if (c != token[i])
                return false;
        }

        return true;
    }

    // p is at '&': only the five named entities and numeric character references, each with its semicolon.
    bool scanEntity() noexcept
    {
        ++p;

        for (auto* name : {"amp;", "quot;", "apos;", "lt;", "gt;"})
        {
            if (startsWithIgnoringCase (name))
            {
                p += std::strlen (name);
                return true;
            }
        }

        if (p >= end || *p != '#')
            return false;

        ++p;
        int digits = 0;
        juce::int64 code = 0;

        if (p < end && (*p == 'x' || *p == 'X'))
        {
            ++p;
            while (p < end && isHexDigit (*p) && digits <= 8)
            {
                code = code * 16 + juce::CharacterFunctions::getHexDigitValue (static_cast<juce::juce_wchar> (*p));
                ++p;
                ++digits;
            }

            if (digits < 1 || digits > 8)
                return false;
        }
        else
        {
            while (p < end && *p >= '0' && *p <= '9' && digits <= 12)
            {
                code = code * 10 + (*p - '0');
                ++p;
                ++digits;
            }

            if (digits < 1 || digits > 12)
                return false;
        }

        if (p >= end || *p != ';')
            return false;

        ++p;

        // The reference must name a character: not zero, not beyond U+10FFFF. A surrogate is allowed: JUCE's
        // writer turns such a character of a name into this reference, and its reader turns the reference
        // back into that one character.
        return code > 0 && code <= 0x10ffff;
    }

    // p is at '<' of a start tag. Reads the tag and its attributes; opens a level unless it is empty.
    bool scanStartTag() noexcept
    {
        ++p;
        const auto* nameStart = p;
        if (!scanName())
            return false;

        const Name name{nameStart, static_cast<size_t> (p - nameStart)};

        for (;;)
        {
            skipWhiteSpace();

            if (p >= end)
                return false;

            if (startsWith ("/>"))
            {
                p += 2;
                return true;
            }

            if (*p == '>')
            {
                ++p;
                if (depth >= maxDepth)
                    return false;

                openNames[depth++] = name;
                return true;
            }

            if (!scanName())
                return false;

            skipWhiteSpace();
            if (p >= end || *p != '=')
                return false;

            ++p;
            skipWhiteSpace();
            if (p >= end || (*p != '"' && *p != '\''))
                return false;

            const auto quote = *p++;

            for (;;)
            {
                if (p >= end)
                    return false;

                if (*p == quote)
                {
                    ++p;
                    break;
                }

                if (*p == '&')
                {
                    if (!scanEntity())
                        return false;
                    continue;
                }

                ++p;
            }
        }
    }

    bool scanRootElement() noexcept
    {
        if (!scanStartTag())
            return false;

        while (depth > 0)
        {
            if (p >= end)
                return false;

            if (*p == '&')
            {
                if (!scanEntity())
                    return false;
                continue;
            }

            if (*p != '<')
            {
                ++p;
                continue;
            }

            if (startsWith ("<!--"))
            {
                if (!skipPast (4, "-->"))
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                if (!skipPast (9, "]]>"))
                    return false;
            }
            else if (startsWith ("</"))
            {
                p += 2;
                const auto* nameStart = p;
                if (!scanName())
                    return false;

                // An end tag closes the innermost open element and names it exactly.
                const auto& open = openNames[depth - 1];
                if (static_cast<size_t> (p - nameStart) != open.length ||
                    std::memcmp (nameStart, open.start, open.length) != 0)
                    return false;

                skipWhiteSpace();
                if (p >= end || *p != '>')
                    return false;
                ++p;
                --depth;
            }
            else if (startsWith ("<!") || startsWith ("<?"))
            {
                // Document types and entities are never part of our data, and JUCE's parser never
                // returns from a processing instruction inside an element.
                return false;
            }
            else if (!scanStartTag())
            {
                return false;
            }
        }

        return true; // anything after the root element is not read
    }
};
} // namespace

bool isSafeToParse (const char* utf8, size_t numBytes, int maxDepth) noexcept
{
    if (utf8 == nullptr)
        return numBytes == 0;

    // The parser stops at the first zero as well.
    const auto* zero = static_cast<const char*> (std::memchr (utf8, 0, numBytes));
    const auto* end = zero != nullptr ? zero : utf8 + numBytes;

    // JUCE's decoder reads an overlong form or a stray continuation byte as an ASCII character ("C0 BC" and
    // "BC" both read as '<'), so the scanner, which looks at bytes, only sees the characters the parser
    // will see when every sequence is well-formed.
    if (!vykPlatform::isWellFormedUtf8 (utf8, static_cast<size_t> (end - utf8)))
        return false;

    return StrictScanner (utf8, end, maxDepth).scanDocument();
}

bool isSafeToParse (const juce::String& text, int maxDepth) noexcept
{
    return isSafeToParse (text.toRawUTF8(), text.getNumBytesAsUTF8(), maxDepth);
}

std::unique_ptr<juce::XmlElement> parseText (const juce::String& text)
{
    if (!isSafeToParse (text))
        return {};

    return juce::parseXML (text);
}

std::unique_ptr<juce::XmlElement> parseBinary (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != binaryXmlMagic)
        return {};

    const auto declaredLength = static_cast<size_t> (juce::ByteOrder::littleEndianInt (bytes + 4));
    const auto length = juce::jmin (numBytes - 8, declaredLength);

    if (length == 0 || length > static_cast<size_t> (std::numeric_limits<int>::max() - 8))
        return {};

    const auto* text = bytes + 8;

    // The text ends at its first zero, as JUCE's reader sees it.
    const auto* zero = static_cast<const char*> (std::memchr (text, 0, length));
    const auto textLength = zero != nullptr ? static_cast<size_t> (zero - text) : length;

    if (textLength == 0 || !isSafeToParse (text, textLength))
        return {};

    return juce::parseXML (juce::String::fromUTF8 (text, static_cast<int> (textLength)));
}

std::unique_ptr<juce::XmlElement> parseBinary (const juce::MemoryBlock& block)
{
    return parseBinary (block.getData(), block.getSize());
}
} // namespace XmlInput
