/*
 * Exercises the A/B compare slots of GrovetVantuAudioProcessor on a single thread. The tests cover
 * switching, copying, storing snapshots, resetting, seeding, preset references and the dirty
 * tracking against each slot's baseline. Most tests set plain parameter values through the host
 * path, so the processor's listeners run as they would under automation. The tests then read back
 * the processor's atomics, its stored snapshots and its baselines. Dirty masks use one bit per
 * tracked parameter, in trackedOrder, which is also the order of the baseline vector. A last test
 * checks the spin lock that guards the stored slots.
 */
#include "SlotTestSupport.h"

#include "processor/YieldingSpinLock.h"

#include <gtest/gtest.h>

#include <thread>

using namespace slotTest;
namespace Ids = ParameterIds;

namespace
{
// Gives each test a fresh processor, plus a reader for the value a stored slot snapshot holds for
// one parameter.
class SlotTest : public ::testing::Test
{
protected:
    GrovetVantuAudioProcessor p;

    juce::String storedSnapshotValue (int slot, const char* id)
    {
        juce::MemoryBlock block;
        {
            // The slot block is copied while the lock is held and parsed after it is released, so
            // the lock covers only the copy.
            const YieldingSpinLock::ScopedLock lock (p.slotStateLock);
            block = p.slotStates[slot];
        }
        auto xml = XmlInput::parseBinary (block);
        // An unreadable block and a missing parameter both give an empty string, which
        // storedSnapshotHas treats as absent.
        if (xml == nullptr)
            return {};
        for (auto* c : xml->getChildIterator())
            if (c->getStringAttribute ("id") == id)
                return c->getStringAttribute ("value");
        return {};
    }

    bool storedSnapshotHas (int slot, const char* id) { return storedSnapshotValue (slot, id).isNotEmpty(); }
};
} // namespace

TEST_F (SlotTest, FirstSwitchToANeverFilledSlotCopiesTheCurrentSettings)
{
    setPlain (p, Ids::vantuDrive, 7.0f);
    const auto counter = p.stateCounter.load();

    // Switching to a slot that was never filled keeps the live settings, stores the old slot's
    // snapshot without the bypass, and gives B its own clean baseline.
    p.selectSlotB();

    EXPECT_FALSE (p.isStateA.load());
    EXPECT_EQ (p.stateCounter.load(), counter + 1);
    EXPECT_FLOAT_EQ (plain (p, Ids::vantuDrive), 7.0f);
    EXPECT_TRUE (p.slotHasBaseline[1].load());
    EXPECT_FALSE (p.slotDirty[1].load());
    EXPECT_EQ (storedSnapshotValue (0, Ids::vantuDrive).getFloatValue(), 7.0f);
    EXPECT_FALSE (storedSnapshotHas (0, Ids::bypassOn));
    EXPECT_FALSE (p.stateBusy.isBusy());
    EXPECT_EQ (p.dirtyHoldUntilMs.load(), 0u);
}

TEST_F (SlotTest, SwitchingBackRestoresEachSlotAndKeepsTheBypassInForce)
{
    setPlain (p, Ids::vantuDrive, 2.0f);
    p.selectSlotB();
    setPlain (p, Ids::vantuDrive, 8.0f);
    setPlain (p, Ids::bypassOn, 1.0f);

    // The bypass is not stored in slots, so whatever value is live survives each switch in both
    // directions.
    p.selectSlotA();
    EXPECT_FLOAT_EQ (plain (p, Ids::vantuDrive), 2.0f);
    EXPECT_FLOAT_EQ (plain (p, Ids::bypassOn), 1.0f);

    setPlain (p, Ids::bypassOn, 0.0f);
    p.selectSlotB();
    EXPECT_FLOAT_EQ (plain (p, Ids::vantuDrive), 8.0f);
    EXPECT_FLOAT_EQ (plain (p, Ids::bypassOn), 0.0f);
}

TEST_F (SlotTest, SelectingTheActiveSlotDoesNothing)
{
    const auto counter = p.stateCounter.load();
    p.changeMessagePending.store (false);

    // Selecting the slot that is already active must not bump the counter or queue a change
    // message.
    p.selectSlotA();

    EXPECT_EQ (p.stateCounter.load(), counter);
    EXPECT_FALSE (p.changeMessagePending.load());
    EXPECT_TRUE (p.isStateA.load());
}

TEST_F (SlotTest, ASwitchNeverDirtiesEitherSlotThroughTheValuesItApplies)
{
    p.captureSlotBaseline (0);
    setPlain (p, Ids::vantuDrive, 9.0f);
    ASSERT_TRUE (p.slotDirty[0].load());

    // Values applied by a switch are compared against the incoming slot's own baseline, so the
    // switch itself never sets a dirty bit.
    p.selectSlotB(); // B starts as a copy of the dirty settings, with its own baseline: clean
    EXPECT_TRUE (p.slotDirty[0].load());
    EXPECT_FALSE (p.slotDirty[1].load());

    setPlain (p, Ids::vantuDrive, 1.0f);
    EXPECT_TRUE (p.slotDirty[1].load());

    p.selectSlotA(); // A comes back with its settings and is still dirty against its baseline
    EXPECT_TRUE (p.slotDirty[0].load());
    EXPECT_TRUE (p.slotDirty[1].load());
    // Bit 1 is the drive knob's place in trackedOrder, the only parameter A differs in.
    EXPECT_EQ (p.slotDirtyMask[0].load(), 1 << 1);
}

TEST_F (SlotTest, CopyBetweenSlots)
{
    // Copying a slot onto itself is accepted.
    EXPECT_TRUE (p.copySlot (0, 0));

    setPlain (p, Ids::vantuLevel, 6.0f);
    p.setSlotPreset (0, "User/Crunch");
    p.captureSlotBaseline (0);
    setPlain (p, Ids::vantuLevel, 3.0f);

    // From the active slot: the live settings, reference, flags and baseline.
    ASSERT_TRUE (p.copySlot (0, 1));
    // Copying from the active slot takes the live value 3, not the 6 captured in the baseline,
    // together with the preset reference, the dirty flag and the baseline.
    EXPECT_EQ (storedSnapshotValue (1, Ids::vantuLevel).getFloatValue(), 3.0f);
    juce::String a, b;
    p.getSlotPresets (a, b);
    EXPECT_EQ (b, "User/Crunch");
    EXPECT_TRUE (p.slotDirty[1].load());
    EXPECT_EQ (baselineOf (p, 1), baselineOf (p, 0));

    // Onto the active slot: the copy becomes live, keeping the bypass.
    setPlain (p, Ids::bypassOn, 1.0f);
    setPlain (p, Ids::vantuLevel, -5.0f);
    ASSERT_TRUE (p.setSlotState (1, snapshotOf (paramsXml (param (Ids::vantuLevel, "-12")))));
    // Copying onto the active slot applies the stored -12 live, while the bypass set just before
    // stays on.
    ASSERT_TRUE (p.copySlot (1, 0));
    EXPECT_FLOAT_EQ (plain (p, Ids::vantuLevel), -12.0f);
    EXPECT_FLOAT_EQ (plain (p, Ids::bypassOn), 1.0f);
}

TEST_F (SlotTest, SetSlotStateRefusesWhatDoesNotFit)
{
    juce::MemoryBlock tooLarge;
    {
        juce::XmlElement big ("VANTUParamsV1");
        big.setAttribute ("pad", juce::String::repeatedString ("x", 1048576));
        tooLarge = binaryOf (big);
    }
    ASSERT_GT (tooLarge.getSize(), 1048576u);

    // The refused inputs are an empty block, one over 1048576 bytes, a wrong root element, a NaN
    // value and bytes that are not XML.
    const juce::MemoryBlock refused[] = {
        juce::MemoryBlock(),
        tooLarge,
        snapshotOf ("<OtherTree>" + param (Ids::vantuDrive, "1") + "</OtherTree>"),
        snapshotOf (paramsXml (param (Ids::vantuDrive, "nan"))),
        juce::MemoryBlock ("not xml at all", 14),
    };

    setPlain (p, Ids::vantuDrive, 3.0f);
    for (const auto& block : refused)
    {
        EXPECT_FALSE (p.setSlotState (1, block));
        EXPECT_FALSE (p.setSlotState (0, block));
        EXPECT_FALSE (p.isCompatibleState (block));
    }

    // A refusal leaves both the live drive value and slot B's stored snapshot untouched.
    EXPECT_FLOAT_EQ (plain (p, Ids::vantuDrive), 3.0f);
    EXPECT_FALSE (storedSnapshotHas (1, Ids::vantuDrive));
}

TEST_F (SlotTest, SetSlotStateOnTheInactiveSlotStoresANormalisedSnapshot)
{
    p.changeMessagePending.store (false);
    ASSERT_TRUE (
        p.setSlotState (1, snapshotOf (paramsXml (param (Ids::vantuDrive, "70") + param (Ids::bypassOn, "1")))));

    // The stored snapshot is normalised: drive 70 is kept as 10, the bypass is dropped, and the
    // missing mix entry is filled in. The live drive remains at 5.
    EXPECT_EQ (storedSnapshotValue (1, Ids::vantuDrive).getFloatValue(), 10.0f);
    EXPECT_FALSE (storedSnapshotHas (1, Ids::bypassOn));
    EXPECT_TRUE (storedSnapshotHas (1, Ids::globalMix));
    EXPECT_FLOAT_EQ (plain (p, Ids::vantuDrive), 5.0f);
    EXPECT_TRUE (p.changeMessagePending.load());

    juce::MemoryBlock out;
    EXPECT_TRUE (p.getSlotState (1, out));
    EXPECT_TRUE (p.getSlotState (0, out));
}

TEST_F (SlotTest, ResetOfTheInactiveSlotLeavesTheLiveSettingsAlone)
{
    setPlain (p, Ids::vantuDrive, 9.0f);
    p.setSlotPreset (1, "User/Fuzz");

    // Resetting the inactive slot rewrites only its snapshot, its reference and its clean
    // baseline; index 1 of the baseline holds the drive default.
    ASSERT_TRUE (p.resetSlotToDefaults (1));

    EXPECT_FLOAT_EQ (plain (p, Ids::vantuDrive), 9.0f);
    EXPECT_EQ (storedSnapshotValue (1, Ids::vantuDrive).getFloatValue(), 5.0f);
    juce::String a, b;
    p.getSlotPresets (a, b);
    EXPECT_EQ (b, "Factory/Default");
    EXPECT_TRUE (p.slotHasBaseline[1].load());
    EXPECT_FALSE (p.slotDirty[1].load());
    EXPECT_FLOAT_EQ (baselineOf (p, 1)[1], p.apvts.getParameter (Ids::vantuDrive)->getDefaultValue());
}

TEST_F (SlotTest, PresetReferences)
{
    // References are trimmed, and a blank one becomes "Factory/Default".
    p.setSlotPreset (0, "   ");
    p.setSlotPreset (1, "  User/Lead ");
    juce::String a, b;
    p.getSlotPresets (a, b);
    EXPECT_EQ (a, "Factory/Default");
    EXPECT_EQ (b, "User/Lead");

    p.setSlotPresets ("", "Factory/Warm");
    p.getSlotPresets (a, b);
    EXPECT_EQ (a, "Factory/Default");
    EXPECT_EQ (b, "Factory/Warm");
}

TEST_F (SlotTest, SeedingFillsTheInactiveSlotOnceWithTheSettingsOfThatMoment)
{
    setPlain (p, Ids::vantuDrive, 4.0f);
    p.seedOtherSlotIfEmpty();
    EXPECT_TRUE (p.otherSlotSeeded);

    setPlain (p, Ids::vantuDrive, 6.0f);
    // Seeding happens only once, so B keeps the 4 it held when first seeded and ignores the later
    // 6.
    p.seedOtherSlotIfEmpty();
    p.selectSlotB();
    EXPECT_FLOAT_EQ (plain (p, Ids::vantuDrive), 4.0f);
}

//==============================================================================
TEST_F (SlotTest, ComparisonQuantisation)
{
    struct Case
    {
        const char* id;
        float value;
        float baseline;
        bool match;
    };

    // Values are rounded before comparing. Drive 5.004 and 5.0 meet at 5.00, but 5.006 rounds to
    // 5.01. Mix 99.6 becomes 100, but 99.4 becomes 99. The phase delay differs even by 0.01.
    const Case cases[] = {
        {Ids::vantuDrive, 5.004f, 5.0f, true},
        {Ids::vantuDrive, 5.006f, 5.0f, false},
        {Ids::globalMix, 99.6f, 100.0f, true},
        {Ids::globalMix, 99.4f, 100.0f, false},
        {Ids::hpfHz, 0.0f, 0.0f, true},
        {Ids::hpfHz, 10.0f, 0.0f, false},
        {Ids::lpfHz, 20001.0f, 20001.0f, true},
        {Ids::lpfHz, 20000.0f, 20001.0f, false},
        {Ids::inputGain, -0.004f, 0.0f, true},
        {Ids::inputGain, 0.006f, 0.0f, false},
        {Ids::msDelayForPhase, 1.0f, 1.01f, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.value));
        EXPECT_EQ (p.parameterValuesMatch (c.id, normalised (p, c.id, c.value), normalised (p, c.id, c.baseline)),
                   c.match);
    }

    // For the high-pass filter, 9.4 maps to -1 while 9.5 rounds to 10. An upper filter of 20000.5
    // also maps to -1, while 20000 stays a real value and so differs from 20001.
    EXPECT_EQ (GrovetVantuAudioProcessor::quantiseForCompare (Ids::hpfHz, 9.4), -1.0);
    EXPECT_EQ (GrovetVantuAudioProcessor::quantiseForCompare (Ids::hpfHz, 9.5), 10.0);
    EXPECT_EQ (GrovetVantuAudioProcessor::quantiseForCompare (Ids::lpfHz, 20000.5), -1.0);
    // Drive rounds to two decimals with ties to even, so 5.125 gives 5.12.
    EXPECT_EQ (GrovetVantuAudioProcessor::quantiseForCompare (Ids::globalMix, 2.5), 2.0); // ties to even
    EXPECT_EQ (GrovetVantuAudioProcessor::quantiseForCompare (Ids::vantuDrive, 5.125), 5.12);
}

TEST_F (SlotTest, DirtyBitsFollowTheKnobAwayAndBack)
{
    p.captureSlotBaseline (0);
    p.changeMessagePending.store (false);

    setPlain (p, Ids::vantuDrive, 6.0f);
    EXPECT_TRUE (p.slotDirty[0].load());
    EXPECT_EQ (p.slotDirtyMask[0].load(), 1 << 1);
    EXPECT_TRUE (p.changeMessagePending.exchange (false));

    setPlain (p, Ids::globalMix, 50.0f);
    // Bit 12 is the mix parameter's place in trackedOrder. Each bit clears again once its knob
    // returns to the baseline value.
    EXPECT_EQ (p.slotDirtyMask[0].load(), (1 << 1) | (1 << 12));

    setPlain (p, Ids::vantuDrive, 5.0f);
    setPlain (p, Ids::globalMix, 100.0f);
    EXPECT_FALSE (p.slotDirty[0].load());
    EXPECT_EQ (p.slotDirtyMask[0].load(), 0);
    EXPECT_TRUE (p.changeMessagePending.load());
}

TEST_F (SlotTest, BypassNeverDirtiesAndNoBaselineNeverDirties)
{
    p.setSlotMeta (0, "", false, false, {});
    setPlain (p, Ids::vantuDrive, 8.0f);
    // Without a baseline, even a recomputation leaves the slot clean.
    p.updateSlotDirtyMask (0);
    EXPECT_FALSE (p.slotDirty[0].load()); // no baseline

    p.captureSlotBaseline (0);
    p.parameterChangePending.store (false);
    setPlain (p, Ids::bypassOn, 1.0f);
    EXPECT_FALSE (p.slotDirty[0].load());
    EXPECT_FALSE (p.parameterChangePending.load()); // bypass has no listener at all
}

TEST_F (SlotTest, HoldsKeepChangesFromDirtyingAndTheRecomputationSettlesThem)
{
    p.captureSlotBaseline (0);
    // While the hold runs, a change only marks the parameter pending instead of updating the dirty
    // bits; handleAsyncUpdate later recomputes the full mask.
    p.holdCallback (60);
    p.parameterChangePending.store (false);

    setPlain (p, Ids::vantuDrive, 8.0f);
    EXPECT_FALSE (p.slotDirty[0].load());
    EXPECT_TRUE (p.parameterChangePending.load());

    // The message thread's next poll recomputes the whole mask of the active slot.
    p.handleAsyncUpdate();
    EXPECT_TRUE (p.slotDirty[0].load());
    EXPECT_EQ (p.slotDirtyMask[0].load(), 1 << 1);
}

TEST_F (SlotTest, HoldDeadlines)
{
    // Zero means no deadline.
    EXPECT_FALSE (GrovetVantuAudioProcessor::deadlinePending (0));

    const auto now = juce::Time::getMillisecondCounter();
    EXPECT_TRUE (GrovetVantuAudioProcessor::deadlinePending (now + 10000));
    EXPECT_FALSE (GrovetVantuAudioProcessor::deadlinePending (now - 1));
    // Wrap-safe: a deadline just past the 32-bit wrap still lies in the future.
    EXPECT_TRUE (GrovetVantuAudioProcessor::deadlinePending (now + 0x7fff0000u));

    p.holdDirtyTracking (80);
    const auto longer = p.dirtyHoldUntilMs.load();
    // A hold only ever extends the deadline; shorter or negative holds leave it as it is.
    p.holdDirtyTracking (60);
    EXPECT_EQ (p.dirtyHoldUntilMs.load(), longer); // never shortened
    p.holdDirtyTracking (-5);
    EXPECT_EQ (p.dirtyHoldUntilMs.load(), longer);
}

TEST_F (SlotTest, BaselinesAreStoredInTheTrackedOrder)
{
    // There are thirteen tracked parameters. The baseline stores their normalised values from
    // getValue, not the plain values set here.
    const float values[] = {3.0f, 7.0f, 1.0f, -6.0f, 12.0f, 2.0f, 1.0f, 300.0f, 5000.0f, 1.0f, 1.0f, 2.5f, 40.0f};
    for (size_t i = 0; i < Ids::trackedOrder.size(); ++i)
        setPlain (p, Ids::trackedOrder[i], values[i]);

    p.captureSlotBaseline (1);
    const auto baseline = baselineOf (p, 1);
    ASSERT_EQ (baseline.size(), 13u);

    for (size_t i = 0; i < Ids::trackedOrder.size(); ++i)
    {
        SCOPED_TRACE (Ids::trackedOrder[i]);
        EXPECT_FLOAT_EQ (baseline[i], p.apvts.getParameter (Ids::trackedOrder[i])->getValue());
    }

    EXPECT_TRUE (p.slotHasBaseline[1].load());
    EXPECT_EQ (p.dirtyHoldUntilMs.load(), 0u);
}

TEST_F (SlotTest, SlotMetaClampsTheBaseline)
{
    // Baseline entries are clamped to 0..1, NaN becomes 0, and missing entries up to index 12 are
    // filled with 0.
    p.setSlotMeta (1, "", true, true, {-1.0f, 2.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f});
    const auto baseline = baselineOf (p, 1);
    EXPECT_EQ (baseline[0], 0.0f);
    EXPECT_EQ (baseline[1], 1.0f);
    EXPECT_EQ (baseline[2], 0.0f);
    EXPECT_EQ (baseline[3], 0.5f);
    EXPECT_EQ (baseline[12], 0.0f);
    EXPECT_TRUE (p.slotDirty[1].load());

    p.setSlotMeta (1, "x", true, false, {});
    EXPECT_FALSE (p.slotDirty[1].load()); // no baseline, never dirty
}

TEST_F (SlotTest, PresetLoadLeavesTheActiveSlotCleanWithItsReference)
{
    p.captureSlotBaseline (0);
    setPlain (p, Ids::vantuDrive, 9.0f);
    ASSERT_TRUE (p.slotDirty[0].load());
    const auto counter = p.stateCounter.load();

    p.holdCallback (60);
    setPlain (p, Ids::vantuDrive, 2.0f); // what the store's load would do
    // A preset load adopts the reference, takes the live values as the new baseline, clears the
    // hold and bumps the counter. Moving drive back to 9 therefore dirties the slot against the
    // new baseline of 2.
    p.onPresetLoaded ("User/Clean");

    juce::String a, b;
    p.getSlotPresets (a, b);
    EXPECT_EQ (a, "User/Clean");
    EXPECT_FALSE (p.slotDirty[0].load());
    EXPECT_EQ (p.stateCounter.load(), counter + 1);
    EXPECT_EQ (p.dirtyHoldUntilMs.load(), 0u);
    EXPECT_TRUE (p.timerReviewPending.load());

    setPlain (p, Ids::vantuDrive, 9.0f);
    EXPECT_TRUE (p.slotDirty[0].load());
}

TEST (YieldingSpinLock, ExcludesOtherThreads)
{
    YieldingSpinLock lock;
    int counter = 0;

    const auto work = [&]
    {
        for (int i = 0; i < 20000; ++i)
        {
            const YieldingSpinLock::ScopedLock held (lock);
            ++counter;
        }
    };

    std::thread t1 (work), t2 (work), t3 (work);
    t1.join();
    t2.join();
    t3.join();

    // Three threads each adding 20000 under the lock must lose no increment.
    EXPECT_EQ (counter, 60000);
    EXPECT_FALSE (lock.isLocked());
    EXPECT_TRUE (lock.tryEnter());
    // tryEnter succeeds on a free lock and fails while the lock is held, even on the same thread;
    // exit releases it.
    EXPECT_FALSE (lock.tryEnter());
    lock.exit();
}
