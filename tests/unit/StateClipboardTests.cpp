/*
 * Tests the state clipboard that the whole process shares. Every thread gets the same instance.
 * The paste check admits only binary-XML snapshots whose root tag matches the live parameter tree
 * type exactly and that stay within the size limit. Writes and reads swap whole Contents records,
 * even while several threads use the clipboard at once. The clipboard outlives each test, so the
 * last test saves what it held and writes it back at the end.
 */
#include "editor/StateClipboard.h"

#include "SlotTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Root tag of the live parameter tree. The first paste test asserts that the processor really uses
// it, so the cases built on it stay meaningful.
const juce::Identifier liveType{"VANTUParamsV1"};

// Wraps text as bytes with no binary-XML header, for cases that must fail the format check.
juce::MemoryBlock rawBytes (const std::string& text)
{
    return juce::MemoryBlock (text.data(), text.size());
}

// Binary XML whose text is given as is (the header is JUCE's: magic, length, UTF-8 text).
juce::MemoryBlock binaryText (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (static_cast<int> (XmlInput::binaryXmlMagic));
    out.writeInt (static_cast<int> (text.size()));
    out.write (text.data(), text.size());
    // A trailing zero byte follows the text and is not counted in the length field.
    out.writeByte (0);
    return out.getMemoryBlock();
}
} // namespace

TEST (StateClipboard, OneInstancePerModule)
{
    EXPECT_EQ (&getStateClipboard(), &getStateClipboard());

    // Set from a second thread and compared after join, so a per-thread instance would show up as
    // a different address.
    auto* fromOtherThread = static_cast<StateClipboard*> (nullptr);
    std::thread ([&fromOtherThread] { fromOtherThread = &getStateClipboard(); }).join();
    EXPECT_EQ (fromOtherThread, &getStateClipboard());
}

TEST (StateClipboard, PasteCheckAcceptsOnlySnapshotsOfTheLiveTreeType)
{
    GrovetVantuAudioProcessor processor;
    juce::MemoryBlock live;
    // A real snapshot of the active slot is the positive case.
    ASSERT_TRUE (processor.getSlotState (processor.getActiveSlot(), live));
    ASSERT_EQ (processor.apvts.state.getType(), liveType);

    // Exactly maxStateBytes of text, so once it is wrapped in a tag and an attribute the snapshot
    // is over the limit.
    const auto bigValue = std::string (StateClipboard::maxStateBytes, 'x');

    struct Case
    {
        const char* name;
        juce::MemoryBlock block;
        bool pasteable;
    };
    const Case cases[] = {
        {"a slot snapshot", live, true},
        {"the live tree type, no parameters", slotTest::snapshotOf ("<VANTUParamsV1/>"), true},
        {"empty", {}, false},
        {"foreign tree type", slotTest::snapshotOf ("<OtherParamsV1><PARAM id=\"a\" value=\"1\"/></OtherParamsV1>"),
         false},
        {"type differs in case", slotTest::snapshotOf ("<vantuparamsv1/>"), false},
        {"plain XML text, not binary", rawBytes ("<VANTUParamsV1/>"), false},
        {"random bytes", rawBytes ("\x01\x02\x03 not xml at all"), false},
        {"binary header with broken XML", binaryText ("<VANTUParamsV1><PARAM"), false},
        {"binary header with a document type", binaryText ("<!DOCTYPE a [<!ENTITY e \"x\">]><VANTUParamsV1/>"), false},
        {"length field past the data",
         []
         {
             auto b = binaryText ("<VANTUParamsV1/>");
             // Cutting six bytes leaves the header's length larger than the bytes that follow it.
             b.setSize (b.getSize() - 6);
             return b;
         }(),
         false},
        {"above one mebibyte", slotTest::snapshotOf ("<VANTUParamsV1 pad=\"" + juce::String (bigValue) + "\"/>"),
         false},
    };

    for (const auto& c : cases)
        EXPECT_EQ (StateClipboard::isPasteable (c.block, liveType), c.pasteable) << c.name;
}

TEST (StateClipboard, ContentsRoundTripAndStayWholeUnderConcurrentUse)
{
    auto& clipboard = getStateClipboard();
    // Saved here and written back at the end, because other tests share this one clipboard.
    const auto saved = clipboard.read();

    // Fields in order: state bytes, preset reference, dirty flag, has-baseline flag and 13
    // baseline values.
    StateClipboard::Contents a{rawBytes ("AAAA"), "Factory/Crunch", true, true, std::vector<float> (13, 0.25f)};
    StateClipboard::Contents b{rawBytes ("BBBBBBBB"), "User/Mine", false, false, std::vector<float> (13, 0.75f)};

    clipboard.write (a);
    const auto back = clipboard.read();
    EXPECT_EQ (back.state, a.state);
    EXPECT_EQ (back.presetReference, "Factory/Crunch");
    EXPECT_TRUE (back.dirty);
    EXPECT_TRUE (back.hasBaseline);
    EXPECT_EQ (back.baseline01, a.baseline01);
    EXPECT_EQ (clipboard.readState(), a.state);

    // Two editors copying while a third pastes: every read sees one copy whole, never a mix.
    std::atomic<bool> mixed{false};
    std::thread writerA (
        [&]
        {
            for (int i = 0; i < 2000; ++i)
                clipboard.write (a);
        });
    std::thread writerB (
        [&]
        {
            for (int i = 0; i < 2000; ++i)
                clipboard.write (b);
        });
    // Reads race the two writers. A record that matches neither a nor b field by field means a
    // read saw parts of two writes.
    for (int i = 0; i < 2000; ++i)
    {
        const auto seen = clipboard.read();
        const bool isA = seen.state == a.state && seen.presetReference == a.presetReference && seen.dirty &&
                         seen.baseline01 == a.baseline01;
        const bool isB = seen.state == b.state && seen.presetReference == b.presetReference && !seen.dirty &&
                         seen.baseline01 == b.baseline01;
        if (!isA && !isB)
            mixed = true;
    }
    writerA.join();
    writerB.join();
    EXPECT_FALSE (mixed.load());

    // Puts back what the clipboard held before the test.
    clipboard.write (saved);
}
