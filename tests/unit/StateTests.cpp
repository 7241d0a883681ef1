/*
 * Tests how the processor saves and restores its whole state. The state is a binary XML root
 * holding two slot snapshots as byte-count-prefixed base64 text, plus attributes for the active
 * slot, preset references, dirty flags or masks and 13-value baselines. Helpers build crafted
 * blobs from raw text or XML elements. The StateTest fixture's fingerprint pairs the saved blob
 * with stateCounter, so a refused blob must change neither. The cases cover the exact fresh
 * layout, byte-identical round trips, refusal of damaged input, tolerant number reading, repair of
 * one unusable slot from the other, an older layout, and bypass being applied last.
 */
#include "SlotTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace slotTest;
namespace Ids = ParameterIds;

namespace
{
// JUCE binary XML around raw text, for documents that JUCE's own writer could not produce safely.
juce::MemoryBlock binaryOfText (const juce::String& text)
{
    // Writes the header by hand with the UTF-8 byte count, so deeply nested or otherwise unusual
    // text reaches the reader exactly as given.
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (static_cast<int> (XmlInput::binaryXmlMagic));
    out.writeInt (static_cast<int> (text.getNumBytesAsUTF8()));
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    out.flush();
    return block;
}

// Builds depth opening tags, then depth closing tags. A depth of 100000 gives a well-formed
// document 100000 elements deep.
juce::String nestedText (int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return juce::String (text);
}

// Whole-state blob from two slot texts. Callers pass parameter XML, "0." for an empty slot, or raw
// base64 text, plus any extra root attributes.
juce::MemoryBlock blobOf (const juce::String& slotA, const juce::String& slotB,
                          const juce::StringPairArray& attributes = {})
{
    return binaryOf (*makeStateXml (slotA, slotB, attributes));
}

// Builds an attribute set from a brace list. StringPairArray::set replaces an existing key, so a
// repeated key keeps its last value.
juce::StringPairArray attributes (std::initializer_list<std::pair<const char*, const char*>> list)
{
    juce::StringPairArray result;
    for (const auto& [key, value] : list)
        result.set (key, value);
    return result;
}

// Counts only parameter-change callbacks for bypassIndex. Set the index before adding the
// listener; -1 matches no parameter.
struct BypassNotifications : juce::AudioProcessorListener
{
    int bypassIndex = -1;
    int count = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        count += index == bypassIndex ? 1 : 0;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

class StateTest : public ::testing::Test
{
protected:
    GrovetVantuAudioProcessor p;

    // A processor in a state that differs from every crafted blob below.
    void makeDistinctive()
    {
        setPlain (p, Ids::vantuDrive, 8.0f);
        // Drive 8 becomes slot A's baseline, and level 4 set afterwards leaves slot A dirty
        // against it.
        p.captureSlotBaseline (0);
        setPlain (p, Ids::vantuLevel, 4.0f);
        p.setSlotPreset (0, "User/Mine");
        // Switching to B stores slot A, so both slots hold snapshots. Mix and bypass are then
        // changed while B is active.
        p.selectSlotB();
        setPlain (p, Ids::globalMix, 40.0f);
        setPlain (p, Ids::bypassOn, 1.0f);
    }

    struct Fingerprint
    {
        juce::MemoryBlock blob;
        int counter;

        bool operator== (const Fingerprint& other) const { return blob == other.blob && counter == other.counter; }
    };

    // Equal fingerprints mean the saved bytes and stateCounter are both unchanged, so a refused
    // restore touched nothing that gets saved.
    Fingerprint fingerprint() { return {stateOf (p), p.stateCounter.load()}; }
};
} // namespace

TEST_F (StateTest, FreshInstanceLayout)
{
    auto xml = stateXmlOf (p);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "VANTUStateV1");

    // Attributes are checked by name and in this exact order. A nullptr value skips the value
    // check for entries that depend on construction.
    const char* const expected[][2] = {
        {"isStateA", "1"},
        {"uiShortcutsEnabled", "1"},
        {"globalBypassOn", "0"},
        {"slotPresetA", "Factory/Default"},
        {"slotPresetB", "Factory/Default"},
        {"slotDirtyA", "0"},
        {"slotDirtyB", "0"},
        {"slotHasBaselineA", nullptr}, // set when the default preset was loaded at construction
        {"slotHasBaselineB", "0"},
        {"slotBaselineA01", nullptr},
        {"slotBaselineB01", nullptr},
        {"pluginVersion", "1.5.4"},
    };

    ASSERT_EQ (xml->getNumAttributes(), static_cast<int> (std::size (expected)));
    for (int i = 0; i < xml->getNumAttributes(); ++i)
    {
        EXPECT_EQ (xml->getAttributeName (i), expected[i][0]);
        if (expected[i][1] != nullptr)
        {
            EXPECT_EQ (xml->getAttributeValue (i), expected[i][1]);
        }
    }

    // Slot B never got a baseline, so all 13 entries are written as zero with seven decimals.
    const auto zeros = juce::StringArray::fromTokens (xml->getStringAttribute ("slotBaselineB01"), ",", "");
    ASSERT_EQ (zeros.size(), 13);
    for (const auto& v : zeros)
        EXPECT_EQ (v, "0.0000000");

    ASSERT_EQ (xml->getNumChildElements(), 2);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "STATE_A");
    EXPECT_EQ (xml->getChildElement (1)->getTagName(), "STATE_B");
    // "0." is JUCE's base64 text for zero bytes: the count before the dot is 0.
    EXPECT_EQ (xml->getChildElement (1)->getAllSubText(), "0."); // never filled

    juce::MemoryBlock slotA;
    // Slot A decodes to a tree of 13 PARAM children, and bypassOn is kept out of it.
    ASSERT_TRUE (GrovetVantuAudioProcessor::isValidSlotBase64 (xml->getChildElement (0)->getAllSubText(), slotA));
    auto tree = XmlInput::parseBinary (slotA);
    ASSERT_NE (tree, nullptr);
    EXPECT_EQ (tree->getTagName(), "VANTUParamsV1");
    EXPECT_EQ (tree->getIntAttribute ("filterOffSentinelsVersion"), 1);
    EXPECT_EQ (tree->getNumChildElements(), 13);
    EXPECT_EQ (tree->getChildByAttribute ("id", "bypassOn"), nullptr);
}

TEST_F (StateTest, BaselinesAreWrittenWithSevenDecimals)
{
    // Only four values are given. 0.123456789 rounds to 0.1234568, 1e-9 to 0.0000000, and the
    // fifth entry, not given, is written as zero.
    p.setSlotMeta (1, "x", false, true, {0.5f, 1.0f, 1.0e-9f, 0.123456789f});
    auto xml = stateXmlOf (p);
    EXPECT_TRUE (
        xml->getStringAttribute ("slotBaselineB01").startsWith ("0.5000000,1.0000000,0.0000000,0.1234568,0.0000000,"));
}

TEST_F (StateTest, GetSetGetIsByteIdentical)
{
    // A fresh instance's never-filled slot B is repaired from A on the first restore; from then on the
    // state is a fixed point.
    setState (p, stateOf (p));
    const auto restored = stateOf (p);
    setState (p, restored);
    EXPECT_EQ (stateOf (p), restored);

    makeDistinctive();
    const auto blob = stateOf (p);

    // A second instance fed the blob must save the same bytes and take slot B as active, with B's
    // mix and bypass and slot A still dirty.
    GrovetVantuAudioProcessor other;
    setState (other, blob);
    EXPECT_EQ (stateOf (other), blob);
    EXPECT_FALSE (other.isStateA.load());
    EXPECT_FLOAT_EQ (plain (other, Ids::globalMix), 40.0f);
    EXPECT_FLOAT_EQ (plain (other, Ids::bypassOn), 1.0f);
    EXPECT_TRUE (other.slotDirty[0].load());

    juce::String a, b;
    other.getSlotPresets (a, b);
    EXPECT_EQ (a, "User/Mine");

    // Selecting A loads slot A's stored values, including drive 8 captured before level was
    // changed.
    other.selectSlotA();
    EXPECT_FLOAT_EQ (plain (other, Ids::vantuLevel), 4.0f);
    EXPECT_FLOAT_EQ (plain (other, Ids::vantuDrive), 8.0f);
}

TEST_F (StateTest, CraftedBlobsLeaveThePreviousStateUntouched)
{
    makeDistinctive();
    const auto before = fingerprint();

    // Every malformed case below is derived from this valid blob, so each refusal comes from the
    // one change made to it.
    const auto good = paramsXml (param (Ids::vantuDrive, "3"));
    const auto valid = blobOf (good, good);

    auto overLimit = valid;
    // One byte above 4 MiB (4194304 + 1), padded with zeros, so only the size check can refuse it.
    overLimit.setSize (4194305, true);

    auto wrongMagic = valid;
    // Flips one bit of the first byte, which is part of the magic number.
    static_cast<char*> (wrongMagic.getData())[0] ^= 0x40;

    auto wrongTag = makeStateXml (good, good);
    wrongTag->setTagName ("VANTUStateV2");

    struct Case
    {
        const char* name;
        juce::MemoryBlock blob;
    };

    std::vector<Case> cases = {
        {"over 4 MiB", overLimit},
        {"wrong magic", wrongMagic},
        {"wrong tag", binaryOf (*wrongTag)},
        {"not XML", juce::MemoryBlock ("garbage!garbage!", 16)},
        {"both slots empty", blobOf ("0.", "0.")},
        {"no slots", binaryOf (juce::XmlElement ("VANTUStateV1"))},
        {"100,000 nested elements", binaryOfText ("<VANTUStateV1>" + nestedText (100000) + "</VANTUStateV1>")},
        {"nested slot snapshots", blobOf (binaryOfText (nestedText (100000)).toBase64Encoding(),
                                          binaryOfText (nestedText (100000)).toBase64Encoding())},
    };

    // Slot texts whose byte-count prefix is negative, too large, not plain decimal, empty or
    // inconsistent with the data that follows.
    const char* const badPrefixes[] = {"-1.AAAA", "2000000000.AAAA",        "abc.",   ".AAAA", "5.AA", "1.AA", "+1.AA",
                                       " 1 .AA",  "99999999999999999999.A", "3.AAA/", "",      "   "};
    for (auto* prefix : badPrefixes)
        cases.push_back ({prefix, blobOf (prefix, prefix)});

    // Parameter values the reader must refuse: empty, non-numeric, hex, infinite, NaN, overflowing
    // or with a comma as the decimal mark.
    const char* const badValues[] = {"", ".", "1e", "0x10", "inf", "nan", "1e999", "1,5"};
    for (auto* value : badValues)
    {
        const auto slot = paramsXml (param (Ids::vantuDrive, value));
        cases.push_back ({value, blobOf (slot, slot)});
    }

    // Trees refused for an unknown id, a duplicate id, a PARAM without a value, a PARAM nested
    // under another element, and a root tag in lower case.
    const juce::String badTrees[] = {
        paramsXml (param ("unknownId", "1")),
        paramsXml (param (Ids::vantuDrive, "1") + param (Ids::vantuDrive, "2")),
        paramsXml ("<PARAM id=\"vantuDrive\"/>"),
        paramsXml ("<WRAP>" + param (Ids::vantuDrive, "1") + "</WRAP>"),
        "<vantuparamsv1>" + param (Ids::vantuDrive, "1") + "</vantuparamsv1>",
    };
    for (const auto& tree : badTrees)
        cases.push_back ({"bad tree", blobOf (tree, tree)});

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setState (p, c.blob);
        EXPECT_TRUE (before == fingerprint());
    }

    // Null data and zero or negative sizes are refused without any change.
    p.setStateInformation (nullptr, 100);
    p.setStateInformation (valid.getData(), 0);
    p.setStateInformation (valid.getData(), -5);
    EXPECT_TRUE (before == fingerprint());

    // The control: the same good blob is taken.
    setState (p, valid);
    EXPECT_FLOAT_EQ (plain (p, Ids::vantuDrive), 3.0f);
}

TEST_F (StateTest, TolerantReading)
{
    // Tag in another letter case, numbers in every accepted spelling, values clamped.
    auto xml = makeStateXml (
        paramsXml (param (Ids::vantuDrive, " 12 ") + param (Ids::inputGain, "+1e-3") + param (Ids::vantuLevel, ".5")),
        "0.");
    // The state root tag is matched without regard to case, unlike the slot tree's tag, which the
    // refused cases show must match exactly.
    xml->setTagName ("vantustatev1");
    setState (p, binaryOf (*xml));

    // " 12 " is trimmed and then clamped to the top of the drive range, 10.
    EXPECT_FLOAT_EQ (plain (p, Ids::vantuDrive), 10.0f);
    EXPECT_NEAR (plain (p, Ids::inputGain), 0.001f, 1e-5f);
    EXPECT_FLOAT_EQ (plain (p, Ids::vantuLevel), 0.5f);
    EXPECT_FLOAT_EQ (plain (p, Ids::globalMix), 100.0f); // missing: its default
}

TEST_F (StateTest, AnUnusableSlotBecomesACopyOfTheOtherWhichBecomesActive)
{
    // isStateA says A, but A is empty, so A is repaired from B and B becomes active.
    setState (p, blobOf ("0.", paramsXml (param (Ids::vantuDrive, "2")), attributes ({{"isStateA", "1"}})));

    EXPECT_FALSE (p.isStateA.load());
    EXPECT_FLOAT_EQ (plain (p, Ids::vantuDrive), 2.0f);

    p.selectSlotA();
    EXPECT_FLOAT_EQ (plain (p, Ids::vantuDrive), 2.0f);

    // The slot check refuses B's text, so B is copied from A and A becomes active even though
    // isStateA is 0.
    setState (p, blobOf (paramsXml (param (Ids::vantuDrive, "6")), "5.AA", attributes ({{"isStateA", "0"}})));
    EXPECT_TRUE (p.isStateA.load());
    EXPECT_FLOAT_EQ (plain (p, Ids::vantuDrive), 6.0f);
}

TEST_F (StateTest, ParamTagInAnotherCaseKeepsItsValue)
{
    // A lower-case param tag is still read.
    setState (p, blobOf (paramsXml ("<param id=\"vantuDrive\" value=\"2.5\"/>"), "0."));
    EXPECT_FLOAT_EQ (plain (p, Ids::vantuDrive), 2.5f);
}

TEST_F (StateTest, FilterOffMigrationOfUnmarkedTrees)
{
    const auto filters = param (Ids::hpfHz, "10") + param (Ids::lpfHz, "20000");

    // With false, paramsXml leaves out the filter-off marker, so 10 and 20000 are rewritten to 0
    // and 20001. A marked tree keeps its values as they are.
    setState (p, blobOf (paramsXml (filters, false), "0."));
    EXPECT_FLOAT_EQ (plain (p, Ids::hpfHz), 0.0f);
    EXPECT_FLOAT_EQ (plain (p, Ids::lpfHz), 20001.0f);

    setState (p, blobOf (paramsXml (filters, true), "0."));
    EXPECT_FLOAT_EQ (plain (p, Ids::hpfHz), 10.0f);
    EXPECT_FLOAT_EQ (plain (p, Ids::lpfHz), 20000.0f);
}

TEST_F (StateTest, StoredDirtyFlagsAndBaselines)
{
    const auto a = paramsXml (param (Ids::vantuDrive, "2"));
    const auto b = paramsXml (param (Ids::vantuDrive, "7"));
    // Twelve values, one short of the 13 a baseline needs.
    const juce::String twelve ("0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5");

    // A baseline of 12 values is unusable: slot A is clean, with its own settings as the baseline.
    setState (
        p,
        blobOf (a, b, attributes ({{"isStateA", "0"}, {"slotDirtyA", "1"}, {"slotBaselineA01", twelve.toRawUTF8()}})));
    // Slot A is inactive here. Its unusable baseline clears the stored dirty flag, and baseline
    // index 1 takes drive 2 as 0.2.
    EXPECT_FALSE (p.slotDirty[0].load());
    EXPECT_FLOAT_EQ (baselineOf (p, 0)[1], 0.2f);

    // The mask wins over the flag; the inactive slot keeps what was stored.
    setState (p, blobOf (a, b,
                         attributes ({{"isStateA", "0"},
                                      {"slotDirtyMaskA", "4"},
                                      {"slotDirtyA", "0"},
                                      {"slotBaselineA01", "0.5,0.2,0,0.5,0.5,0,0,0,1,0,0,0,1"}})));
    // Mask 4 marks inactive slot A dirty even though its flag says 0.
    EXPECT_TRUE (p.slotDirty[0].load());

    // For the active slot the stored flag gives way to the comparison with its baseline.
    const juce::String baseline ("0.5,0.7,0,0.5,0.5,0,0,0,1,0,0,0,1");
    // B is active with drive 7, which matches 0.7 at baseline index 1, so B reads clean. The next
    // case stores 0.9 there, so B reads dirty with mask 1 << 1 = 2.
    setState (
        p, blobOf (a, b,
                   attributes ({{"isStateA", "0"}, {"slotDirtyB", "0"}, {"slotBaselineB01", baseline.toRawUTF8()}})));
    EXPECT_FALSE (p.slotDirty[1].load());

    setState (p, blobOf (a, b,
                         attributes ({{"isStateA", "0"},
                                      {"slotDirtyB", "1"},
                                      {"slotBaselineB01", "0.5,0.9,0,0.5,0.5,0,0,0,1,0,0,0,1"}})));
    EXPECT_TRUE (p.slotDirty[1].load());
    EXPECT_EQ (p.slotDirtyMask[1].load(), 1 << 1);
    EXPECT_TRUE (p.slotHasBaseline[0].load());
    EXPECT_TRUE (p.slotHasBaseline[1].load());
}

TEST_F (StateTest, OlderLayout)
{
    auto xml = makeStateXml (paramsXml (param (Ids::vantuDrive, "2")), paramsXml (param (Ids::vantuDrive, "3")),
                             attributes ({{"isStateA", "1"}}));
    // Older layout: a PRESET_META child with per-slot presetPath, dirtyMask and baseline
    // attributes. Mask 3 makes B dirty, and mask 0 leaves A clean.
    auto* meta = xml->createNewChildElement ("PRESET_META");
    auto* slotA = meta->createNewChildElement ("SLOT_A");
    slotA->setAttribute ("presetPath", "User/Old A");
    slotA->setAttribute ("dirtyMask", "0");
    slotA->setAttribute ("baseline", "0.5,0.2,0,0.5,0.5,0,0,0,1,0,0,0,1");
    auto* slotB = meta->createNewChildElement ("SLOT_B");
    slotB->setAttribute ("presetPath", "User/Old B");
    slotB->setAttribute ("dirtyMask", "3");
    slotB->setAttribute ("baseline", "0.5,0.9,0,0.5,0.5,0,0,0,1,0,0,0,1");

    setState (p, binaryOf (*xml));

    juce::String a, b;
    p.getSlotPresets (a, b);
    EXPECT_EQ (a, "User/Old A");
    EXPECT_EQ (b, "User/Old B");
    EXPECT_FALSE (p.slotDirty[0].load());
    EXPECT_TRUE (p.slotDirty[1].load());
    EXPECT_FLOAT_EQ (baselineOf (p, 1)[1], 0.9f);
}

TEST_F (StateTest, PresetReferencesSurviveASaveAndRestoreAsTheyStand)
{
    // Non-ASCII text, XML-special characters, a tab and a newline must all come back unchanged.
    const auto unusual = juce::String::fromUTF8 ("User/Caf\xc3\xa9 & <Amp> \"Q\" 'S'\tx\ny");
    p.selectSlotB(); // both slots stored, so neither is repaired from the other
    p.selectSlotA();
    p.setSlotPreset (0, unusual);
    // A reference of only spaces comes back as the default.
    p.setSlotPreset (1, "  ");

    GrovetVantuAudioProcessor other;
    setState (other, stateOf (p));

    juce::String a, b;
    other.getSlotPresets (a, b);
    EXPECT_EQ (a, unusual);
    EXPECT_EQ (b, "Factory/Default");

    // An empty stored reference becomes the default; an absent one is the default.
    setState (other, blobOf (paramsXml (""), paramsXml (""), attributes ({{"slotPresetA", ""}})));
    other.getSlotPresets (a, b);
    EXPECT_EQ (a, "Factory/Default");
    EXPECT_EQ (b, "Factory/Default");

    // A slot repaired from the other takes the other's reference with its settings.
    setState (other,
              blobOf (paramsXml (""), "0.", attributes ({{"slotPresetA", "User/X"}, {"slotPresetB", "User/Y"}})));
    other.getSlotPresets (a, b);
    EXPECT_EQ (a, "User/X");
    EXPECT_EQ (b, "User/X");
}

TEST_F (StateTest, ShortcutSetting)
{
    const auto blob = blobOf (paramsXml (""), "0.", attributes ({{"uiShortcutsEnabled", "0"}}));

    p.uiShortcutsState.store (3); // the preference file owns the setting
    setState (p, blob);
    EXPECT_EQ (p.uiShortcutsState.load(), 3);

    p.uiShortcutsState.store (1);
    // With the setting at 1, the stored 0 is taken.
    setState (p, blob);
    EXPECT_EQ (p.uiShortcutsState.load(), 0);

    // For this unparsable text the setting comes out as 1, replacing the previous 0.
    setState (p, blobOf (paramsXml (""), "0.", attributes ({{"uiShortcutsEnabled", "  -7xyz"}})));
    EXPECT_EQ (p.uiShortcutsState.load(), 1);
}

TEST_F (StateTest, BypassIsSetLastAndOnlyWhenTheSlotWasApplied)
{
    BypassNotifications notifications;
    // The listener watches only the bypass index and is removed before the test ends.
    notifications.bypassIndex = p.apvts.getParameter (Ids::bypassOn)->getParameterIndex();
    p.addListener (&notifications);

    // NaN in slot A gets the whole blob refused, so the stored global bypass is neither set nor
    // notified.
    setState (p, blobOf (paramsXml (param (Ids::vantuDrive, "nan")), "0.", attributes ({{"globalBypassOn", "1"}})));
    EXPECT_FLOAT_EQ (plain (p, Ids::bypassOn), 0.0f);
    EXPECT_EQ (notifications.count, 0);

    // A bypass inside the slot itself is never applied; only the stored global one is.
    setState (p, blobOf (paramsXml (param (Ids::bypassOn, "1")), "0.", attributes ({{"globalBypassOn", "0"}})));
    EXPECT_FLOAT_EQ (plain (p, Ids::bypassOn), 0.0f);

    // With slot A applied and B empty, a global bypass of 1 is set and reported at least once.
    setState (p, blobOf (paramsXml (""), "0.", attributes ({{"globalBypassOn", "1"}})));
    EXPECT_FLOAT_EQ (plain (p, Ids::bypassOn), 1.0f);
    EXPECT_GE (notifications.count, 1);

    p.removeListener (&notifications);
}

TEST (SlotText, ByteCountIsCheckedBeforeDecoding)
{
    juce::MemoryBlock data ("abcdef", 6);
    // JUCE's base64 text starts with the byte count and a dot, 6 here.
    const auto text = data.toBase64Encoding();

    juce::MemoryBlock out;
    // Spaces and a newline around the text are accepted.
    EXPECT_TRUE (GrovetVantuAudioProcessor::isValidSlotBase64 ("  " + text + "\n", out));
    EXPECT_EQ (out, data);

    // Refused: empty text, a zero count, counts that are negative, huge or above 1048576, a count
    // that disagrees with the data, an extra trailing character, non-base64 data and a leading
    // letter.
    const juce::String refused[] = {"",
                                    "0.",
                                    "-1.x",
                                    "2000000000.x",
                                    "1048577." + text.fromFirstOccurrenceOf (".", false, false),
                                    "7." + text.fromFirstOccurrenceOf (".", false, false),
                                    "6" + text.fromFirstOccurrenceOf ("6", false, false) + "A",
                                    "6.%%%%%%%%",
                                    "x6." + text.fromFirstOccurrenceOf (".", false, false)};
    for (const auto& t : refused)
    {
        SCOPED_TRACE (t);
        // Pre-filled so the test can show that a refused text leaves the output unchanged.
        juce::MemoryBlock block ("keep", 4);
        EXPECT_FALSE (GrovetVantuAudioProcessor::isValidSlotBase64 (t, block));
        EXPECT_EQ (block, juce::MemoryBlock ("keep", 4));
    }
}
