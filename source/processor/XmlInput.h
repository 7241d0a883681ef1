#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Parsing of XML that comes from outside the process (host state, slot snapshots, preset files, the state
// clipboard). JUCE's parser recurses once per nesting level, expands document-type entities, carries on
// after errors and never returns from a processing instruction inside an element, so the text is checked
// first by a strict reader of the plain XML the plug-in writes: well-formed UTF-8, elements whose end tags
// name them, attributes in quotes, text, comments, CDATA, the predefined entities and numeric references to
// real characters, and a declaration before the root. Anything else, or nesting deeper than the limit, is
// refused before the parser sees it.
namespace XmlInput
{
// Deeper than anything the plug-in writes (at most three levels) by a wide margin.
inline constexpr int maxNestingDepth = 64;

// The magic number at the start of JUCE's binary XML form.
inline constexpr juce::uint32 binaryXmlMagic = 0x21324356;

// True when the UTF-8 text is plain XML as described above, nesting elements at most maxDepth levels deep.
bool isSafeToParse (const char* utf8, size_t numBytes, int maxDepth = maxNestingDepth) noexcept;
bool isSafeToParse (const juce::String& text, int maxDepth = maxNestingDepth) noexcept;

// The document's root element, or nothing when the text is unsafe or not well-formed.
std::unique_ptr<juce::XmlElement> parseText (const juce::String& text);

// The element held in JUCE's binary XML form (magic, 32-bit text length, UTF-8 text), or nothing when the
// data is not in that form or its text is unsafe or not well-formed.
std::unique_ptr<juce::XmlElement> parseBinary (const void* data, size_t numBytes);
std::unique_ptr<juce::XmlElement> parseBinary (const juce::MemoryBlock& block);
} // namespace XmlInput
