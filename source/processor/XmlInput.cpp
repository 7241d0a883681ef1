#include "processor/XmlInput.h"

#include <cstring>

namespace XmlInput
{
namespace
{
bool startsWith (const char* p, const char* end, const char* token) noexcept
{
    const auto length = std::strlen (token);
    return static_cast<size_t> (end - p) >= length && std::memcmp (p, token, length) == 0;
}

// Position just after the first occurrence of token at or after p, or nullptr when there is none.
const char* skipPast (const char* p, const char* end, const char* token) noexcept
{
    const auto length = std::strlen (token);

    for (; static_cast<size_t> (end - p) >= length; ++p)
        if (std::memcmp (p, token, length) == 0)
            return p + length;

    return nullptr;
}
} // namespace

bool isSafeToParse (const char* utf8, size_t numBytes, int maxDepth) noexcept
{
    if (utf8 == nullptr)
        return numBytes == 0;

    const char* p = utf8;
    const char* const end = utf8 + numBytes;
    int depth = 0;

    while (p < end)
    {
        if (*p == 0)
            break; // the parser stops at the first zero as well

        if (*p != '<')
        {
            ++p;
            continue;
        }

        if (startsWith (p, end, "<!--"))
        {
            p = skipPast (p + 4, end, "-->");
        }
        else if (startsWith (p, end, "<![CDATA["))
        {
            p = skipPast (p + 9, end, "]]>");
        }
        else if (startsWith (p, end, "<!"))
        {
            return false; // document type declarations and entities are never part of our data
        }
        else if (startsWith (p, end, "<?"))
        {
            // Processing instructions belong before the root element; inside an element JUCE's parser
            // loops forever on one.
            if (depth > 0)
                return false;

            p = skipPast (p + 2, end, "?>");
        }
        else if (startsWith (p, end, "</"))
        {
            p = skipPast (p + 2, end, ">");
            if (depth > 0)
                --depth;
        }
        else
        {
            // An opening tag: find its end outside quoted attribute values.
            ++p;
            char quote = 0;
            char previous = 0;

            for (; p < end; ++p)
            {
                const auto c = *p;

                if (c == 0)
                    return false;

                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '>')
                {
                    break;
                }

                previous = c;
            }

            if (p >= end)
                return false;

            ++p;

            if (previous != '/' && ++depth > maxDepth)
                return false;
        }

        if (p == nullptr)
            return false;
    }

    return true;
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

    if (textLength == 0 || !juce::CharPointer_UTF8::isValidString (text, static_cast<int> (textLength)))
        return {};

    if (!isSafeToParse (text, textLength))
        return {};

    return juce::parseXML (juce::String::fromUTF8 (text, static_cast<int> (textLength)));
}

std::unique_ptr<juce::XmlElement> parseBinary (const juce::MemoryBlock& block)
{
    return parseBinary (block.getData(), block.getSize());
}
} // namespace XmlInput
