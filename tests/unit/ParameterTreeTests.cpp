/*
 * Checks ParameterTree's strict number reader, preset validation, sanitising and tree helpers, and
 * XmlInput's guarded readers for XML text and JUCE's binary XML form. The fixture builds a real
 * processor so that its apvts supplies the ids, ranges and defaults that validation and sanitising
 * are checked against. Test trees come from XML text through juce::parseXML and
 * ValueTree::fromXml, so a case reads as the preset file it stands for. Validation works on the
 * XmlElement, sanitising on the ValueTree, and several cases show where the two must agree.
 */
#include "processor/GrovetVantuAudioProcessor.h"
#include "processor/ParameterTree.h"
#include "processor/XmlInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace PT = ParameterTree;

namespace
{
// One input for parseStrictNumber: whether it must be accepted and, if so, the value it must
// yield.
struct NumberCase
{
    const char* text;
    bool accepted;
    double value;
};

// Accepted: optional sign, digits on either side of one point, an exponent with digits,
// surrounding spaces, and values that underflow to zero; refused: empty input, infinity or NaN by
// name or by overflow, hex, commas, inner spaces, repeated signs or points, and non-ASCII digits.
const NumberCase numberCases[] = {
    {"5", true, 5.0},
    {"-0.25", true, -0.25},
    {".5", true, 0.5},
    {"5.", true, 5.0},
    {"+1e-3", true, 0.001},
    {" 12 ", true, 12.0},
    {"7e1", true, 70.0},
    {"1E+2", true, 100.0},
    {"000123.4500", true, 123.45},
    {"1e-999", true, 0.0},
    {"0e99999999999999999999", true, 0.0},
    {"", false, 0.0},
    {".", false, 0.0},
    {"e5", false, 0.0},
    {"1e", false, 0.0},
    {"1e+", false, 0.0},
    {"0x10", false, 0.0},
    {"1,5", false, 0.0},
    {"inf", false, 0.0},
    {"-inf", false, 0.0},
    {"nan", false, 0.0},
    {"1e999", false, 0.0},
    {"1e99999999999999999999", false, 0.0},
    {"--1", false, 0.0},
    {"1 2", false, 0.0},
    {"1.2.3", false, 0.0},
    {"\xd9\xa3", false, 0.0}, // a non-ASCII digit
};

// Gives "1" followed by count - 1 zeros, so manyDigits (300) stands for 1e299.
juce::String manyDigits (int count)
{
    juce::String s ("1");
    return s + juce::String::repeatedString ("0", count - 1);
}

class ParameterTreeTest : public ::testing::Test
{
protected:
    GrovetVantuAudioProcessor processor;
    juce::AudioProcessorValueTreeState& apvts = processor.apvts;

    // Returns nullptr when the text is not well-formed XML.
    std::unique_ptr<juce::XmlElement> xml (const char* text) { return juce::parseXML (juce::String (text)); }

    juce::ValueTree tree (const char* text)
    {
        auto element = xml (text);
        // A parse failure becomes an invalid ValueTree, which the functions under test then
        // receive as input.
        return element != nullptr ? juce::ValueTree::fromXml (*element) : juce::ValueTree();
    }

    static double valueOf (const juce::ValueTree& t, const char* id)
    {
        // Reads the value of the first child whose id matches.
        return static_cast<double> (t.getChildWithProperty (PT::idProperty, id).getProperty (PT::valueProperty));
    }

    static int countParams (const juce::ValueTree& t, const char* id)
    {
        int n = 0;
        // Counts children by id whatever their type, so duplicates and differently cased tags are
        // all seen.
        for (const auto& c : t)
            n += c.getProperty (PT::idProperty).toString() == id ? 1 : 0;
        return n;
    }
};
} // namespace

TEST (StrictNumber, AcceptsOnlyWholeFiniteDecimalNumbers)
{
    for (const auto& c : numberCases)
    {
        SCOPED_TRACE (c.text);
        // out starts at -123 so that an accepted parse must visibly overwrite it; the value is
        // only checked when the text is accepted.
        double out = -123.0;
        EXPECT_EQ (PT::parseStrictNumber (juce::String::fromUTF8 (c.text), out), c.accepted);
        if (c.accepted)
        {
            EXPECT_DOUBLE_EQ (out, c.value);
        }
    }
}

TEST (StrictNumber, LongDigitRunsKeepTheirMagnitude)
{
    double out = 0.0;
    // 1e299 is a 300-digit number and must come out at the right magnitude, not truncated.
    EXPECT_TRUE (PT::parseStrictNumber (manyDigits (300), out));
    EXPECT_DOUBLE_EQ (out, 1e299);

    // A thousand digits is beyond double range: not finite, rejected (JUCE's reader alone gets this wrong).
    EXPECT_FALSE (PT::parseStrictNumber (manyDigits (1000), out));

    // Five thousand zeros before the 1 underflow to 0, which is accepted as a finite value.
    EXPECT_TRUE (PT::parseStrictNumber ("0." + juce::String::repeatedString ("0", 5000) + "1", out));
    EXPECT_DOUBLE_EQ (out, 0.0);

    // More digits than a double can hold are rounded, not refused.
    EXPECT_TRUE (PT::parseStrictNumber ("0.12345678901234567890123", out));
    EXPECT_DOUBLE_EQ (out, 0.12345678901234567890123);
}

TEST_F (ParameterTreeTest, ValidationRules)
{
    struct Case
    {
        const char* xmlText;
        bool valid;
    };

    // Root and PARAM tag names match in any case but ids only exactly; a repeated id passes only
    // with an equal value (5 and 5.0); an empty root is valid; a missing or empty id, a missing or
    // non-finite value, an unknown id, any content inside a PARAM, nesting under another element
    // and text in the root are all refused.
    const Case cases[] = {
        {R"(<VANTUParamsV1><PARAM id="vantuDrive" value="5"/></VANTUParamsV1>)", true},
        {R"(<vantuparamsv1><PARAM id="vantuDrive" value="5"/></vantuparamsv1>)", true},
        {R"(<VANTUParamsV1><param id="vantuDrive" value="5"/></VANTUParamsV1>)", true},
        {R"(<VANTUParamsV1><PARAM id="bypassOn" value="1"/></VANTUParamsV1>)", true},
        {R"(<VANTUParamsV1><PARAM id="vantuDrive" value="5"/><PARAM id="vantuDrive" value="5.0"/></VANTUParamsV1>)",
         true},
        {R"(<VANTUParamsV1>  </VANTUParamsV1>)", true},
        {R"(<Other><PARAM id="vantuDrive" value="5"/></Other>)", false},
        {R"(<VANTUParamsV1><PARAM id="vantuDrive" value="5"/><PARAM id="vantuDrive" value="6"/></VANTUParamsV1>)",
         false},
        {R"(<VANTUParamsV1><PARAM id="vantuDrive"/></VANTUParamsV1>)", false},
        {R"(<VANTUParamsV1><PARAM value="5"/></VANTUParamsV1>)", false},
        {R"(<VANTUParamsV1><PARAM id="" value="5"/></VANTUParamsV1>)", false},
        {R"(<VANTUParamsV1><PARAM id="unknown" value="5"/></VANTUParamsV1>)", false},
        {R"(<VANTUParamsV1><PARAM id="VANTUDRIVE" value="5"/></VANTUParamsV1>)", false},
        {R"(<VANTUParamsV1><PARAM id="vantuDrive" value="nan"/></VANTUParamsV1>)", false},
        {R"(<VANTUParamsV1><PARAM id="vantuDrive" value="5"><X/></PARAM></VANTUParamsV1>)", false},
        {R"(<VANTUParamsV1><PARAM id="vantuDrive" value="5">6</PARAM></VANTUParamsV1>)", false},
        {R"(<VANTUParamsV1><PARAM id="vantuDrive" value="5"><![CDATA[x]]></PARAM></VANTUParamsV1>)", false},
        {R"(<VANTUParamsV1><GROUP><PARAM id="vantuDrive" value="5"/></GROUP></VANTUParamsV1>)", false},
        {R"(<VANTUParamsV1>text<PARAM id="vantuDrive" value="5"/></VANTUParamsV1>)", false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.xmlText);
        auto element = xml (c.xmlText);
        // Every case is well-formed XML, so a null here means the case text itself is broken.
        ASSERT_NE (element, nullptr);
        EXPECT_EQ (PT::validatePresetXml (*element, apvts), c.valid);
    }
}

TEST_F (ParameterTreeTest, SanitiseClampsSnapsCompletesAndDropsWhatDoesNotBelong)
{
    // The first vantuDrive (7e1 = 70) wins over the second and is clamped to 10; -99 gain is
    // clamped to -30; 1.234 snaps to 1.23; the unknown id goes; root attributes stay.
    auto t = tree (R"(<VANTUParamsV1 presetName="x" other="7">
                        <PARAM id="vantuDrive" value="7e1"/>
                        <PARAM id="vantuDrive" value="3"/>
                        <PARAM id="inputGain" value="-99"/>
                        <PARAM id="unknown" value="1"/>
                        <PARAM id="bypassOn" value="1"/>
                        <PARAM id="vantuLevel" value="1.234"/>
                      </VANTUParamsV1>)");

    // The third argument lists ids that are removed and not added back, here bypassOn.
    ASSERT_TRUE (PT::sanitiseParamTree (t, apvts, {"bypassOn"}));

    EXPECT_DOUBLE_EQ (valueOf (t, "vantuDrive"), 10.0);
    EXPECT_EQ (countParams (t, "vantuDrive"), 1);
    EXPECT_DOUBLE_EQ (valueOf (t, "inputGain"), -30.0);
    EXPECT_NEAR (valueOf (t, "vantuLevel"), 1.23, 1e-6);
    EXPECT_EQ (countParams (t, "unknown"), 0);
    EXPECT_EQ (countParams (t, "bypassOn"), 0);
    EXPECT_EQ (t.getProperty ("presetName").toString(), "x");
    EXPECT_EQ (static_cast<int> (t.getProperty ("other")), 7);

    // Missing parameters are appended with their defaults, after the kept ones.
    EXPECT_DOUBLE_EQ (valueOf (t, "globalMix"), 100.0);
    // Thirteen children: all fourteen parameters except the excluded bypassOn, with the kept
    // vantuDrive still first.
    EXPECT_EQ (t.getNumChildren(), 13);
    EXPECT_EQ (t.getChild (0).getProperty (PT::idProperty).toString(), "vantuDrive");

    auto withBypass = tree (R"(<VANTUParamsV1/>)");
    ASSERT_TRUE (PT::sanitiseParamTree (withBypass, apvts, {}));
    // With no exclusions an empty root is filled with all fourteen defaults, the filters at their
    // off values.
    EXPECT_EQ (withBypass.getNumChildren(), 14);
    EXPECT_DOUBLE_EQ (valueOf (withBypass, "hpfHz"), 0.0);
    EXPECT_DOUBLE_EQ (valueOf (withBypass, "lpfHz"), 20001.0);
}

TEST_F (ParameterTreeTest, SanitiseIsAllOrNothing)
{
    const char* text =
        R"(<VANTUParamsV1><PARAM id="vantuDrive" value="3"/><PARAM id="inputGain" value="x"/></VANTUParamsV1>)";
    auto t = tree (text);
    const auto before = t.toXmlString();

    // One unreadable value makes the call fail and leaves the tree exactly as it was.
    EXPECT_FALSE (PT::sanitiseParamTree (t, apvts, {}));
    EXPECT_EQ (t.toXmlString(), before);

    // A lower-case root passes validatePresetXml but sanitiseParamTree refuses it as a ValueTree.
    auto lowerRoot = tree (R"(<vantuparamsv1><PARAM id="vantuDrive" value="3"/></vantuparamsv1>)");
    EXPECT_FALSE (PT::sanitiseParamTree (lowerRoot, apvts, {}));
}

// A PARAM tag in another letter case passes validation, so it must also be read: its value must not be
// replaced by the default behind the user's back.
TEST_F (ParameterTreeTest, ParamTagCaseIsReadTheSameWayEverywhere)
{
    // A mixed-case Param tag must be read with its own value, and the sanitised tree must use the
    // PARAM type for every child.
    auto element =
        xml (R"(<VANTUParamsV1><Param id="vantuDrive" value="2.5"/><PARAM id="hpfHz" value="10"/></VANTUParamsV1>)");
    ASSERT_TRUE (PT::validatePresetXml (*element, apvts));

    auto direct = juce::ValueTree::fromXml (*element);
    ASSERT_TRUE (PT::sanitiseParamTree (direct, apvts, {}));
    EXPECT_DOUBLE_EQ (valueOf (direct, "vantuDrive"), 2.5);
    EXPECT_EQ (countParams (direct, "vantuDrive"), 1);
    for (const auto& child : direct)
        EXPECT_TRUE (child.hasType (PT::paramType));

    // normaliseParamTags does the same renaming on the XmlElement form.
    PT::normaliseParamTags (*element);
    EXPECT_EQ (element->getFirstChildElement()->getTagName(), "PARAM");
}

TEST_F (ParameterTreeTest, CarryOverResetAndStrip)
{
    // carryOverParam collapses the target's two bypassOn copies into one holding the source's
    // value and returns true.
    auto source = tree (R"(<VANTUParamsV1><PARAM id="bypassOn" value="1"/></VANTUParamsV1>)");
    auto target = tree (
        R"(<VANTUParamsV1 isStateA="1" presetName="p"><PARAM id="bypassOn" value="0"/><PARAM id="bypassOn" value="0"/><PARAM id="vantuDrive" value="9"/></VANTUParamsV1>)");

    EXPECT_TRUE (PT::carryOverParam (source, target, "bypassOn"));
    EXPECT_EQ (countParams (target, "bypassOn"), 1);
    EXPECT_DOUBLE_EQ (valueOf (target, "bypassOn"), 1.0);

    // With no such parameter in the source it returns false and leaves the target without any
    // copy.
    EXPECT_FALSE (PT::carryOverParam (tree ("<VANTUParamsV1/>"), target, "bypassOn"));
    EXPECT_EQ (countParams (target, "bypassOn"), 0);

    // Resetting puts vantuDrive back to its default of 5.
    PT::resetParamsToDefaults (target, apvts);
    EXPECT_DOUBLE_EQ (valueOf (target, "vantuDrive"), 5.0);

    // bypassOn is carried back in first so that stripSessionProperties is shown removing it along
    // with the session attributes.
    PT::carryOverParam (source, target, "bypassOn");
    PT::stripSessionProperties (target);
    EXPECT_FALSE (target.hasProperty ("isStateA"));
    EXPECT_FALSE (target.hasProperty ("presetName"));
    EXPECT_EQ (countParams (target, "bypassOn"), 0);
}

TEST_F (ParameterTreeTest, SetParamValueAddsOrReplaces)
{
    // setParamValueInTree replaces an existing value and appends a PARAM for an id not yet
    // present, giving two children.
    auto t = tree (R"(<VANTUParamsV1><PARAM id="vantuDrive" value="1"/></VANTUParamsV1>)");
    PT::setParamValueInTree (t, "vantuDrive", 2.0);
    PT::setParamValueInTree (t, "globalMix", 50.0);
    EXPECT_EQ (t.getNumChildren(), 2);
    EXPECT_DOUBLE_EQ (valueOf (t, "vantuDrive"), 2.0);
    EXPECT_DOUBLE_EQ (valueOf (t, "globalMix"), 50.0);
}

TEST_F (ParameterTreeTest, TreeToMemoryBlock)
{
    // The block starts with stale bytes: an invalid tree must make the call fail and leave the
    // block empty.
    juce::MemoryBlock block ("stale", 5);
    EXPECT_FALSE (PT::treeToMemoryBlock (juce::ValueTree(), block));
    EXPECT_TRUE (block.isEmpty());

    ASSERT_TRUE (
        PT::treeToMemoryBlock (tree (R"(<VANTUParamsV1><PARAM id="vantuDrive" value="1"/></VANTUParamsV1>)"), block));
    // The written block must read back through XmlInput with the original root tag.
    auto back = XmlInput::parseBinary (block);
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (back->getTagName(), "VANTUParamsV1");
}

TEST_F (ParameterTreeTest, RepeatedChildrenCostLinearTime)
{
    // Forty thousand copies of one PARAM: the first one wins, the rest go, without quadratic removal.
    std::string text ("<VANTUParamsV1>");
    // All copies carry the same value, so validation accepts them.
    for (int i = 0; i < 40000; ++i)
        text += "<PARAM id=\"vantuDrive\" value=\"4\"/>";
    text += "</VANTUParamsV1>";

    auto element = juce::parseXML (juce::String (text));
    ASSERT_TRUE (PT::validatePresetXml (*element, apvts));
    auto t = juce::ValueTree::fromXml (*element);
    ASSERT_TRUE (PT::sanitiseParamTree (t, apvts, {}));
    // Fourteen: one vantuDrive plus the thirteen other parameters added as defaults.
    EXPECT_EQ (t.getNumChildren(), 14);
}

TEST (XmlInput, RejectsDeepNestingAndDocumentTypes)
{
    // Builds depth nested <a> elements, placing the attribute text inside every opening tag.
    const auto nested = [] (int depth, const char* attribute)
    {
        std::string open, close;
        for (int i = 0; i < depth; ++i)
        {
            open += std::string ("<a") + attribute + ">";
            close += "</a>";
        }
        return juce::String (open + close);
    };

    // Exactly maxNestingDepth levels pass and one more is refused.
    EXPECT_NE (XmlInput::parseText (nested (XmlInput::maxNestingDepth, "")), nullptr);
    EXPECT_EQ (XmlInput::parseText (nested (XmlInput::maxNestingDepth + 1, "")), nullptr);
    EXPECT_EQ (XmlInput::parseText (nested (100000, "")), nullptr);
    // A "/>" inside a quoted value does not close the element.
    EXPECT_EQ (XmlInput::parseText (nested (100000, " x=\"/>\"")), nullptr);

    // The XML declaration, a comment and CDATA holding tags add no nesting, so this is accepted.
    EXPECT_NE (XmlInput::parseText ("<?xml version=\"1.0\"?><!-- <a><a> --><r><![CDATA[<b><b>]]><c/></r>"), nullptr);
    // A document type declaration is refused outright, so entity definitions never reach JUCE's
    // parser.
    EXPECT_EQ (XmlInput::parseText ("<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>"), nullptr);
    EXPECT_EQ (XmlInput::parseText ("<r><!-- unterminated"), nullptr);
    // JUCE's parser never returns from a processing instruction inside an element.
    EXPECT_EQ (XmlInput::parseText ("<r>text<?pi x?>more</r>"), nullptr);
    EXPECT_EQ (XmlInput::parseText ("<r><<?pi x?>a/></r>"), nullptr);

    // JUCE's parser skips comments inside a tag and lets a broken entity run past a quote, so a scanner
    // that modelled less would count fewer levels than the parser recurses: these are refused.
    EXPECT_EQ (XmlInput::parseText (nested (100000, " <!-- /> -->")), nullptr);
    EXPECT_EQ (XmlInput::parseText ("<r x=\"&#x\"/>"), nullptr);
    EXPECT_EQ (XmlInput::parseText ("<r>&unknown;</r>"), nullptr);
    // An unquoted attribute value is refused like the broken character reference and the unknown
    // entity above it.
    EXPECT_EQ (XmlInput::parseText ("<r x=1/>"), nullptr);

    // Predefined entities, decimal and hex character references and an upper-case AMP are decoded
    // into the attribute.
    const auto accepted =
        XmlInput::parseText ("<?xml version=\"1.0\"?>\r\n<r a='&lt;&#65;&#x42;&AMP;'>x &gt; y<c b=\"1\"/></r>");
    ASSERT_NE (accepted, nullptr);
    EXPECT_EQ (accepted->getStringAttribute ("a"), "<AB&");
    // An attribute quote that never closes is refused.
    EXPECT_EQ (XmlInput::parseText ("<r attr=\"unterminated"), nullptr);
}

TEST (XmlInput, BinaryFormChecks)
{
    juce::MemoryBlock block;
    // JUCE's binary form is a 32-bit magic number, a 32-bit text length, then the text.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("r"), block);
    EXPECT_NE (XmlInput::parseBinary (block), nullptr);

    auto truncatedLength = block;
    // The length field is the second 32-bit word; a huge length is limited to the bytes really
    // there, so parsing still succeeds.
    static_cast<juce::uint32*> (truncatedLength.getData())[1] = 0xffffffffu;
    EXPECT_NE (XmlInput::parseBinary (truncatedLength), nullptr); // the length is capped by the data

    auto badMagic = block;
    // Flipping one bit of the magic number makes the block unreadable.
    static_cast<char*> (badMagic.getData())[0] ^= 1;
    EXPECT_EQ (XmlInput::parseBinary (badMagic), nullptr);

    // Text ending in the lead byte of a multi-byte character, with no terminating zero.
    juce::MemoryBlock badUtf8;
    // A hand-built block with a correct header whose five bytes of text end in a lone lead byte
    // with no terminator, which must be refused.
    juce::MemoryOutputStream out (badUtf8, false);
    out.writeInt (static_cast<int> (XmlInput::binaryXmlMagic));
    out.writeInt (5);
    out.write ("<r/>\xf0", 5);
    out.flush();
    EXPECT_EQ (XmlInput::parseBinary (badUtf8), nullptr);

    // A null pointer, and a block holding only the 8-byte header, give no element.
    EXPECT_EQ (XmlInput::parseBinary (nullptr, 20), nullptr);
    EXPECT_EQ (XmlInput::parseBinary (block.getData(), 8), nullptr);
}
