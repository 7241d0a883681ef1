#include "SlotTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace slotTest;
namespace Ids = ParameterIds;

namespace
{
// Each slot carries its own marker value in a parameter that nothing else touches; a slot holding the
// other's marker has been written with the other's settings.
constexpr float markerA = 1.0f;
constexpr float markerB = 5.0f;
const char* const markerId = Ids::msDelayForPhase;

float storedMarker (const juce::MemoryBlock& snapshot)
{
    auto xml = XmlInput::parseBinary (snapshot);
    if (xml == nullptr)
        return -1.0f;

    for (auto* c : xml->getChildIterator())
        if (c->getStringAttribute ("id") == markerId)
            return static_cast<float> (c->getDoubleAttribute ("value"));

    return -1.0f;
}

// Checks a saved state: both slots present, each with its own marker, and the active one's marker
// matching the active slot.
bool blobIsConsistent (const juce::MemoryBlock& blob, juce::String& problem)
{
    auto xml = XmlInput::parseBinary (blob);
    if (xml == nullptr)
    {
        problem = "unreadable state";
        return false;
    }

    const float expected[2] = {markerA, markerB};
    const char* const tags[2] = {"STATE_A", "STATE_B"};

    for (int slot = 0; slot < 2; ++slot)
    {
        juce::MemoryBlock snapshot;
        auto* child = xml->getChildByName (tags[slot]);
        if (child == nullptr || !GrovetVantuAudioProcessor::isValidSlotBase64 (child->getAllSubText(), snapshot))
        {
            problem = juce::String ("missing ") + tags[slot];
            return false;
        }

        const auto marker = storedMarker (snapshot);
        if (std::abs (marker - expected[slot]) > 1.0e-4f)
        {
            problem = juce::String (tags[slot]) + " holds marker " + juce::String (marker);
            return false;
        }
    }

    return true;
}
} // namespace

// The audio thread processes with automation, another thread switches slots, a third saves and restores
// the state. No slot ever ends up with the other's settings, and nothing deadlocks.
TEST (SlotStress, SwitchesSavesAndRestoresUnderAutomation)
{
    GrovetVantuAudioProcessor p;
    p.prepareToPlay (48000.0, 256);

    setPlain (p, markerId, markerA);
    p.selectSlotB();
    setPlain (p, markerId, markerB);
    p.selectSlotA();
    ASSERT_FLOAT_EQ (plain (p, markerId), markerA);

    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    juce::String firstProblem;
    std::atomic<bool> problemRecorded{false};

    const auto fail = [&] (const juce::String& problem)
    {
        if (!problemRecorded.exchange (true))
            firstProblem = problem;
        failures.fetch_add (1);
    };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            juce::Random random (1);
            auto* mix = p.apvts.getParameter (Ids::globalMix);
            auto* gain = p.apvts.getParameter (Ids::inputGain);

            while (!stop.load())
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

                mix->setValueNotifyingHost (random.nextFloat());
                gain->setValueNotifyingHost (random.nextFloat());
                p.processBlock (buffer, midi);
            }
        });

    std::thread switcher (
        [&]
        {
            for (int i = 0; i < 2000; ++i)
            {
                if ((i & 1) == 0)
                    p.selectSlotB();
                else
                    p.selectSlotA();

                if (i % 50 == 0)
                    p.updateSlotDirtyMask (p.getActiveSlot());
            }
        });

    std::thread host (
        [&]
        {
            for (int i = 0; i < 1500; ++i)
            {
                const auto blob = stateOf (p);
                juce::String problem;
                if (!blobIsConsistent (blob, problem))
                    fail (problem);

                if (i % 10 == 0)
                    setState (p, blob);
            }
        });

    switcher.join();
    host.join();
    stop.store (true);
    audio.join();

    EXPECT_EQ (failures.load(), 0) << firstProblem;
    EXPECT_FALSE (p.stateBusy.isBusy());

    // Quiet now: the live marker belongs to the active slot and the stored one to the other.
    const auto active = p.getActiveSlot();
    EXPECT_FLOAT_EQ (plain (p, markerId), active == 0 ? markerA : markerB);

    const auto blob = stateOf (p);
    juce::String problem;
    EXPECT_TRUE (blobIsConsistent (blob, problem)) << problem;
}

// Two state restores on different threads at once: each is applied whole, and the busy flag is down only
// when both have finished.
TEST (SlotStress, OverlappingRestores)
{
    GrovetVantuAudioProcessor p;
    setPlain (p, markerId, markerA);
    p.selectSlotB();
    setPlain (p, markerId, markerB);
    const auto blob = stateOf (p);

    std::atomic<int> failures{0};
    const auto restore = [&]
    {
        for (int i = 0; i < 100; ++i)
        {
            setState (p, blob);
            juce::String problem;
            if (!blobIsConsistent (stateOf (p), problem))
                failures.fetch_add (1);
        }
    };

    std::thread t1 (restore), t2 (restore);
    t1.join();
    t2.join();

    EXPECT_EQ (failures.load(), 0);
    EXPECT_FALSE (p.stateBusy.isBusy());
    EXPECT_FALSE (p.isStateA.load());
    EXPECT_FLOAT_EQ (plain (p, markerId), markerB);
}

//==============================================================================
namespace
{
// Runs a state restore on another thread and stops it inside the restore, at the first parameter
// notification that the new settings send to the host.
class RestoreOnAnotherThread : juce::AudioProcessorListener
{
public:
    RestoreOnAnotherThread (GrovetVantuAudioProcessor& processor, const juce::MemoryBlock& blob,
                            std::function<void()> whileInside)
        : p (processor), inside (std::move (whileInside))
    {
        p.addListener (this);
        thread = std::thread (
            [this, blob]
            {
                threadKnown.wait();
                setState (p, blob);
            });
        threadKnown.signal();
    }

    ~RestoreOnAnotherThread() override
    {
        thread.join();
        p.removeListener (this);
    }

    void waitUntilInside() { entered.wait(); }

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
    {
        if (std::this_thread::get_id() != thread.get_id() || stopped.exchange (true))
            return;

        entered.signal();
        inside();
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    GrovetVantuAudioProcessor& p;
    std::function<void()> inside;
    std::atomic<bool> stopped{false};
    juce::WaitableEvent entered, threadKnown;
    std::thread thread;
};
} // namespace

TEST (SlotStress, ASaveDuringARestoreOnAnotherThreadHoldsTheRestoredSettings)
{
    // A fresh instance has stored no slot yet: a save that only wrote the stored pair would hold nothing.
    GrovetVantuAudioProcessor p;
    const auto slot = paramsXml (param (Ids::vantuDrive, "2"));
    juce::MemoryBlock saved;

    {
        RestoreOnAnotherThread restore (p, binaryOf (*makeStateXml (slot, slot)), [] { juce::Thread::sleep (30); });
        restore.waitUntilInside();
        saved = stateOf (p);
    }

    auto xml = XmlInput::parseBinary (saved);
    ASSERT_NE (xml, nullptr);
    juce::MemoryBlock a, b;
    EXPECT_TRUE (GrovetVantuAudioProcessor::isValidSlotBase64 (xml->getChildByName ("STATE_A")->getAllSubText(), a));
    EXPECT_TRUE (GrovetVantuAudioProcessor::isValidSlotBase64 (xml->getChildByName ("STATE_B")->getAllSubText(), b));

    GrovetVantuAudioProcessor reopened;
    setState (reopened, saved);
    EXPECT_FLOAT_EQ (plain (reopened, Ids::vantuDrive), 2.0f);
}

TEST (SlotStress, TheDirtyRecomputationWaitsForARestoreOnAnotherThread)
{
    GrovetVantuAudioProcessor p;
    p.captureSlotBaseline (0);
    setPlain (p, Ids::vantuDrive, 9.0f);
    p.slotDirtyMask[0].store (0);

    const auto slot = paramsXml (param (Ids::vantuDrive, "9") + param (Ids::globalMix, "50"));
    int maskSeenInside = -1;
    bool retryRequested = false;

    juce::WaitableEvent checked;
    {
        // The restore stays inside until the recomputation has been asked for on this thread.
        RestoreOnAnotherThread restore (p, binaryOf (*makeStateXml (slot, slot)), [&] { checked.wait(); });
        restore.waitUntilInside();
        p.parameterChangePending.store (false);
        p.updateSlotDirtyMask (0);
        maskSeenInside = p.slotDirtyMask[0].load();
        retryRequested = p.parameterChangePending.load();
        checked.signal();
    }

    EXPECT_EQ (maskSeenInside, 0);
    EXPECT_TRUE (retryRequested);
}
