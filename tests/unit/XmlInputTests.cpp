// The check in front of JUCE's XML parser must read the same characters as the parser: text that is not
// well-formed UTF-8, end tags that close another element and references to no character (zero, beyond
// U+10FFFF) are refused, while references to surrogates, which JUCE's own writer produces, are read,
// whoever reads the outside data (host state, slot snapshots, preset files, the state clipboard).

#include "SlotTestSupport.h"
#include "editor/StateClipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace slotTest;

namespace
{
// A String holding exactly these bytes, as JUCE keeps text it reads from a file or a block.
juce::String rawString (const std::string& bytes)
{
    return juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));
}

// JUCE's binary XML form around the bytes: magic, length, text, a zero.
juce::MemoryBlock binaryOfBytes (const std::string& bytes)
{
    juce::MemoryOutputStream out;
    out.writeInt (static_cast<int> (XmlInput::binaryXmlMagic));
    out.writeInt (static_cast<int> (bytes.size() + 1));
    out.write (bytes.data(), bytes.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// Found by fuzzing: "C0 BC" is an overlong '<' that JUCE's decoder reads as markup, opening an element and
// then a processing instruction inside it, from which JUCE's parser never returns.
const std::string hangingInput = "<VAx><xx><x>\xc4\x87\xc0\xbcx>></x>\"?>></u>>->></x><?<?>8\"?>\"?>";

// Overlong 2-, 3- and 4-byte forms of an ASCII character.
std::vector<std::string> overlongForms (char c)
{
    const auto u = static_cast<unsigned char> (c);
    const auto high = static_cast<char> (0x80 | (u >> 6)), low = static_cast<char> (0x80 | (u & 0x3f));
    return {{static_cast<char> (0xc0 | (u >> 6)), low},
            {static_cast<char> (0xe0), high, low},
            {static_cast<char> (0xf0), static_cast<char> (0x80), high, low}};
}

struct Hostile
{
    std::string name;
    std::string text;
};

std::vector<Hostile> hostileInputs()
{
    std::vector<Hostile> cases;

    for (const auto c : {'<', '>', '/', '?', '&'})
    {
        int bytes = 2;
        for (const auto& form : overlongForms (c))
            cases.push_back ({std::string ("overlong '") + c + "' in " + std::to_string (bytes++) + " bytes",
                              "<r a=\"1\">x" + form + "y</r>"});
    }

    const Hostile others[] = {
        {"surrogate", "<r>\xed\xa0\x80</r>"},
        {"above U+10FFFF", "<r>\xf4\x90\x80\x80</r>"},
        {"lead byte F8", "<r>\xf8\x88\x80\x80\x80</r>"},
        {"stray continuation byte (decodes as '<')", "<r>\xbc?x?></r>"},
        {"lead byte without its continuation", "<r>\xc3x</r>"},
        {"truncated sequence at the end", "<r/>\xe2\x82"},
        {"overlong in an attribute", "<r a=\"\xc0\xa2\"/>"},
        {"end tag of another element", "<xx><y/></u>"},
        {"end tag of the outer element first", "<a><b></a></b>"},
        {"processing instruction inside an element", "<r><?pi x?></r>"},
        {"reference above U+10FFFF", "<r>&#x110000;</r>"},
        {"reference far above U+10FFFF", "<r>&#x7FFFFFFF;</r>"},
        {"reference to zero", "<r a=\"&#0;\"/>"},
        {"51-byte fuzz finding", hangingInput},
    };
    cases.insert (cases.end(), std::begin (others), std::end (others));
    return cases;
}
} // namespace

TEST (XmlInput, RefusesTextTheParserWouldReadDifferently)
{
    for (const auto& c : hostileInputs())
    {
        SCOPED_TRACE (c.name);
        EXPECT_FALSE (XmlInput::isSafeToParse (c.text.data(), c.text.size()));
        EXPECT_EQ (XmlInput::parseText (rawString (c.text)), nullptr);
        EXPECT_EQ (XmlInput::parseBinary (binaryOfBytes (c.text)), nullptr);
    }
}

TEST (XmlInput, ReadsWellFormedTextExactly)
{
    // Raw UTF-8 of every length, and references to the first and last characters there are.
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                             "<r name=\"Cr\xc3\xa8me Br\xc3\xbbl\xc3\xa9"
                             "e\" cjk=\"\xe6\x97\xa5\xe6\x9c\xac\" emoji=\"\xf0\x9f\x8e\xb8\" "
                             "refs=\"&#1;&#x10FFFF;&#xE9;&#233;\" sur=\"&#xD800;&#57343;\">\xc3\x9c"
                             "berdrive<c/></r>";

    for (const auto& xml : {XmlInput::parseText (rawString (text)), XmlInput::parseBinary (binaryOfBytes (text))})
    {
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("name"), juce::String::fromUTF8 ("Cr\xc3\xa8me Br\xc3\xbbl\xc3\xa9"
                                                                             "e"));
        EXPECT_EQ (xml->getStringAttribute ("cjk"), juce::String::fromUTF8 ("\xe6\x97\xa5\xe6\x9c\xac"));
        EXPECT_EQ (xml->getStringAttribute ("emoji"), juce::String::fromUTF8 ("\xf0\x9f\x8e\xb8"));
        EXPECT_EQ (xml->getStringAttribute ("refs"), juce::String::charToString (1) +
                                                         juce::String::charToString (0x10ffff) +
                                                         juce::String::fromUTF8 ("\xc3\xa9\xc3\xa9"));
        EXPECT_EQ (xml->getStringAttribute ("sur"),
                   juce::String::charToString (0xd800) + juce::String::charToString (0xdfff));
        EXPECT_EQ (xml->getAllSubText(), juce::String::fromUTF8 ("\xc3\x9c"
                                                                 "berdrive"));
    }
}

// The host state and the slot snapshots inside it: a refused blob leaves the state as it was; names in any
// script come back exactly, whether JUCE's writer stored them as references or a blob holds them raw.
TEST (XmlInputThroughState, HostileBlobsChangeNothingAndNamesReadBackExactly)
{
    GrovetVantuAudioProcessor p;
    setPlain (p, ParameterIds::vantuDrive, 7.0f);
    const auto before = stateOf (p);
    const auto counter = p.stateCounter.load();

    const auto slot = paramsXml (param (ParameterIds::vantuDrive, "2"));
    for (const auto& c : hostileInputs())
    {
        SCOPED_TRACE (c.name);
        setState (p, binaryOfBytes (c.text));

        // The same text as a slot snapshot inside an otherwise good state.
        const auto hostileSlot = binaryOfBytes (c.text).toBase64Encoding();
        setState (p, binaryOf (*makeStateXml (hostileSlot, hostileSlot)));

        EXPECT_EQ (stateOf (p), before);
        EXPECT_EQ (p.stateCounter.load(), counter);
    }

    const juce::String names[] = {juce::String::fromUTF8 ("User/Cr\xc3\xa8me Br\xc3\xbbl\xc3\xa9"
                                                          "e"),
                                  juce::String::fromUTF8 ("User/\xc3\x9c"
                                                          "berdrive"),
                                  juce::String::fromUTF8 ("User/\xe6\x97\xa5\xe6\x9c\xac\xe3\x81\xae\xe9\x9f\xb3")};
    for (const auto& name : names)
    {
        SCOPED_TRACE (name);
        GrovetVantuAudioProcessor other;

        // Written by JUCE's writer (non-ASCII characters as references).
        juce::StringPairArray attributes;
        attributes.set ("slotPresetA", name);
        setState (other, binaryOf (*makeStateXml (slot, slot, attributes)));
        juce::String a, b;
        other.getSlotPresets (a, b);
        EXPECT_EQ (a, name);

        // Raw UTF-8 in the blob.
        const auto slots = makeStateXml (slot, slot);
        const auto format = juce::XmlElement::TextFormat().singleLine().withoutHeader();
        const auto raw = "<VANTUStateV1 slotPresetA=\"" + name + "\">" +
                         slots->getChildByName ("STATE_A")->toString (format) +
                         slots->getChildByName ("STATE_B")->toString (format) + "</VANTUStateV1>";
        setState (other, binaryOfBytes (raw.toStdString()));
        other.getSlotPresets (a, b);
        EXPECT_EQ (a, name);
        EXPECT_FLOAT_EQ (plain (other, ParameterIds::vantuDrive), 2.0f);

        // And a save and restore keeps it.
        GrovetVantuAudioProcessor third;
        setState (third, stateOf (other));
        third.getSlotPresets (a, b);
        EXPECT_EQ (a, name);
    }
}

// A preset name holding a lone surrogate (a file name in CESU-8, as some tools write it) is stored by JUCE's
// writer as a reference to the surrogate. The plug-in reads back the state it wrote, both slots included.
TEST (XmlInputThroughState, StateWithASurrogateInAPresetReferenceIsRestored)
{
    const auto name = "User/Lead " + juce::String::charToString (0xd800);
    const auto slotA = paramsXml (param (ParameterIds::vantuDrive, "2"));
    const auto slotB = paramsXml (param (ParameterIds::vantuDrive, "8"));

    GrovetVantuAudioProcessor writer;
    juce::StringPairArray attributes;
    attributes.set ("slotPresetA", name);
    attributes.set ("slotPresetB", name);
    attributes.set ("isStateA", "0");
    setState (writer, binaryOf (*makeStateXml (slotA, slotB, attributes)));
    const auto saved = stateOf (writer);
    const std::string savedBytes (static_cast<const char*> (saved.getData()), saved.getSize());
    ASSERT_NE (savedBytes.find ("&#55296;"), std::string::npos);

    GrovetVantuAudioProcessor fresh;
    setState (fresh, saved);
    juce::String a, b;
    fresh.getSlotPresets (a, b);
    EXPECT_EQ (a, name);
    EXPECT_EQ (b, name);
    EXPECT_FALSE (fresh.isStateA.load());
    EXPECT_FLOAT_EQ (plain (fresh, ParameterIds::vantuDrive), 8.0f);
    fresh.selectSlotA();
    EXPECT_FLOAT_EQ (plain (fresh, ParameterIds::vantuDrive), 2.0f);
}

TEST (XmlInputThroughClipboard, PasteIsRefusedForHostileSnapshots)
{
    const juce::Identifier liveType{"VANTUParamsV1"};

    for (const auto& c : hostileInputs())
    {
        SCOPED_TRACE (c.name);
        EXPECT_FALSE (StateClipboard::isPasteable (binaryOfBytes (c.text), liveType));
    }

    // A snapshot holding raw UTF-8 and references is pasted as before.
    EXPECT_TRUE (StateClipboard::isPasteable (
        binaryOfBytes ("<VANTUParamsV1 note=\"\xc3\x9c"
                       "berdrive &#x65E5;\"><PARAM id=\"vantuDrive\" value=\"3\"/></VANTUParamsV1>"),
        liveType));
}
