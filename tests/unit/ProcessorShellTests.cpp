/*
 * Unit tests that build the plug-in processor directly and check what a host sees from it: name,
 * MIDI and program answers, bus layouts, and the fourteen parameters with their host order,
 * groups, default texts, snapping and text parsing. The remaining tests drive the message thread
 * by hand through `pumpUntil` and `runDispatchLoopUntil`. They check that change requests are
 * coalesced, that the poll timer's rate follows meter activity, and that `releaseResources` drops
 * requests still pending. They also check that only tracked parameters set the pending-change
 * flag.
 */
#include "processor/GrovetVantuAudioProcessor.h"
#include "processor/ParameterIds.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

// Builds a layout with exactly one input and one output bus, matching the processor's single-bus
// shape, so `checkBusesLayoutSupported` judges only the two channel sets passed in.
juce::AudioProcessor::BusesLayout layoutOf (const Set& in, const Set& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

// Runs the message loop until the predicate holds or the time is up.
template <typename Predicate> bool pumpUntil (Predicate&& done, int timeoutMs = 2000)
{
    // The loop dispatches in 5 ms slices. The last `done()` call reports the state after the final
    // slice, so a condition that turns true during that slice still counts as success.
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (!done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return done();
}

// Counts change callbacks, so a test can tell how many change messages actually reached the
// message thread.
struct ChangeCounter : juce::ChangeListener
{
    int count = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
};
} // namespace

TEST (ProcessorShell, Identity)
{
    GrovetVantuAudioProcessor p;
    EXPECT_EQ (p.getName(), "VANTU");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default");
    // With one program, an out-of-range index such as 3 gets an empty name, and `setCurrentProgram
    // (5)` leaves the program at 0.
    EXPECT_EQ (p.getProgramName (3), "");
    p.setCurrentProgram (5);
    EXPECT_EQ (p.getCurrentProgram(), 0);

    ASSERT_EQ (p.getBusCount (true), 1);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    // The default layout is stereo on both buses, so each side reports two channels.
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
    EXPECT_TRUE (p.parametersValid);
}

TEST (ProcessorShell, BusLayouts)
{
    GrovetVantuAudioProcessor p;
    // Only matched mono or stereo pairs pass; mismatched widths, disabled buses and a
    // three-channel LCR set are all refused.
    EXPECT_TRUE (p.checkBusesLayoutSupported (layoutOf (Set::mono(), Set::mono())));
    EXPECT_TRUE (p.checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::stereo())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layoutOf (Set::mono(), Set::stereo())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::mono())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layoutOf (Set::disabled(), Set::disabled())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layoutOf (Set::createLCR(), Set::createLCR())));
}

TEST (ProcessorShell, ParametersInHostOrderWithDefaultsAndTexts)
{
    GrovetVantuAudioProcessor p;

    struct Expected
    {
        const char* id;
        const char* name;
        const char* label;
        float defaultPlain;
        const char* defaultText;
    };

    // Rows follow the host's parameter order. `defaultPlain` is in the parameter's own units, so
    // the LPF default of 20001 Hz and the HPF default of 0 Hz both display as "Off".
    const Expected expected[] = {
        {"bypassOn", "Bypass", "", 0.0f, "Off"},
        {"inputGain", "Input", "dB", 0.0f, "0.00 dB"},
        {"outputGain", "Output", "dB", 0.0f, "0.00 dB"},
        {"vantuDrive", "Drive", "", 5.0f, "5.00"},
        {"vantuSwitch", "Mode", "", 0.0f, "VANTU"},
        {"vantuLevel", "Level", "", 0.0f, "0.00"},
        {"limiterButton", "Limiter Mode", "", 0.0f, "Off"},
        {"channelMode", "Channel Mode (ignored in mono)", "", 0.0f, "Stereo"},
        {"hpfHz", "HPF", "Hz", 0.0f, "Off"},
        {"lpfHz", "LPF", "Hz", 20001.0f, "Off"},
        {"filterButton", "Filters Placement", "", 0.0f, "Pre Pedal"},
        {"wetPolarity", "Phase Flip", "", 0.0f, "Off"},
        {"msDelayForPhase", "Delay (ms)", "ms", 0.0f, "0.00 ms"},
        {"globalMix", "Global Mix", "%", 100.0f, "100%"},
    };

    const auto& params = p.getParameters();
    ASSERT_EQ (params.size(), 14);

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& e = expected[i];
        SCOPED_TRACE (e.id);
        // The cast must succeed, because the range conversions below need a ranged parameter.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), e.id);
        EXPECT_EQ (ranged->getName (100), e.name);
        EXPECT_EQ (ranged->getLabel(), e.label);
        EXPECT_FLOAT_EQ (ranged->convertFrom0to1 (ranged->getDefaultValue()), e.defaultPlain);
        EXPECT_EQ (ranged->getCurrentValueAsText(), e.defaultText);
        // Looks up the id's position in `ParameterIds::rawOrder` and reads that slot of
        // `rawParameters`, since the raw atomic order need not match the host order checked above.
        EXPECT_FLOAT_EQ (
            p.rawParameters[static_cast<size_t> (std::distance (
                                ParameterIds::rawOrder.begin(),
                                std::find_if (ParameterIds::rawOrder.begin(), ParameterIds::rawOrder.end(),
                                              [&] (const char* id) { return juce::String (id) == e.id; })))]
                ->load(),
            e.defaultPlain);
    }

    // Passing `false` returns only the top-level groups, not nested ones.
    auto groups = p.getParameterTree().getSubgroups (false);
    ASSERT_EQ (groups.size(), 3);
    EXPECT_EQ (groups[0]->getName(), "General");
    EXPECT_EQ (groups[1]->getName(), "Pedal");
    EXPECT_EQ (groups[2]->getName(), "Advanced");
    EXPECT_EQ (groups[2]->getID(), "advanced");
}

TEST (ProcessorShell, ParameterSnappingAndTextsThroughTheParameters)
{
    GrovetVantuAudioProcessor p;
    auto* drive = p.apvts.getParameter ("vantuDrive");
    // A drive of 4.567 is snapped to 4.57 before it reaches the raw atomic. Input gain, checked
    // next, keeps 1.234 to within 1e-5.
    drive->setValueNotifyingHost (drive->convertTo0to1 (4.567f));
    EXPECT_FLOAT_EQ (p.rawParameters[ParameterIds::rawVantuDrive]->load(), 4.57f);

    auto* input = p.apvts.getParameter ("inputGain");
    input->setValueNotifyingHost (input->convertTo0to1 (1.234f));
    EXPECT_NEAR (p.rawParameters[ParameterIds::rawInputGain]->load(), 1.234f, 1e-5f);

    auto* hpf = p.apvts.getParameter ("hpfHz");
    // Parsing "120 Hz" must give the same normalised value as converting 120 directly, and setting
    // that value must display the same text again.
    EXPECT_NEAR (hpf->getValueForText ("120 Hz"), hpf->convertTo0to1 (120.0f), 1e-7f);
    hpf->setValueNotifyingHost (hpf->getValueForText ("120 Hz"));
    EXPECT_EQ (hpf->getCurrentValueAsText(), "120 Hz");

    auto* lpf = p.apvts.getParameter ("lpfHz");
    lpf->setValueNotifyingHost (lpf->getValueForText ("5000 Hz"));
    EXPECT_FLOAT_EQ (p.rawParameters[ParameterIds::rawLpfHz]->load(), 5000.0f);

    auto* mix = p.apvts.getParameter ("globalMix");
    // "150%" is beyond the mix range, so it clamps to the normalised maximum of 1.
    EXPECT_FLOAT_EQ (mix->getValueForText ("150%"), 1.0f);
}

TEST (ProcessorShell, FirstPollRunsOnceAndLeavesTheTimerStopped)
{
    GrovetVantuAudioProcessor p;
    ChangeCounter counter;
    p.addChangeListener (&counter);
    // Two back-to-back requests must coalesce into one change message. The extra 50 ms of
    // dispatching confirms that no second message follows and that the timer stops after this
    // first poll.
    p.requestChangeMessage();
    p.requestChangeMessage();

    EXPECT_TRUE (pumpUntil ([&] { return !p.messagePoller.pending.load(); }));
    EXPECT_TRUE (pumpUntil ([&] { return counter.count > 0; }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (counter.count, 1);
    EXPECT_FALSE (p.isTimerRunning());
    EXPECT_EQ (p.getTimerRateHz(), 0);
    p.removeChangeListener (&counter);
}

TEST (ProcessorShell, TimerFollowsMeterActivity)
{
    GrovetVantuAudioProcessor p;
    p.meterActivity.store (true);
    p.updateTimerRate();
    EXPECT_TRUE (p.isTimerRunning());
    // A 30 Hz rate gives a 33 ms interval, since 1000 / 30 is truncated.
    EXPECT_EQ (p.getTimerRateHz(), 30);
    EXPECT_EQ (p.getTimerInterval(), 33);

    p.meterActivity.store (false);
    p.updateTimerRate();
    EXPECT_FALSE (p.isTimerRunning());
    EXPECT_EQ (p.getTimerRateHz(), 0);
}

TEST (ProcessorShell, ReleaseResourcesDropsPendingRequests)
{
    GrovetVantuAudioProcessor p;
    ChangeCounter counter;
    p.addChangeListener (&counter);
    p.prepareToPlay (48000.0, 256);
    p.requestChangeMessage();
    // Released before the message loop runs, the pending request is dropped, so no callback
    // arrives during the following 80 ms.
    p.releaseResources();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (80);
    EXPECT_EQ (counter.count, 0);
    p.removeChangeListener (&counter);
}

TEST (ProcessorShell, BypassHasNoListenerButTrackedParametersDo)
{
    GrovetVantuAudioProcessor p;
    // Dispatching first lets construction-time messages settle; clearing the flag afterwards means
    // only the two sets below are observed.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (40);
    p.parameterChangePending.store (false);

    p.apvts.getParameter ("bypassOn")->setValueNotifyingHost (1.0f);
    EXPECT_FALSE (p.parameterChangePending.load());

    p.apvts.getParameter ("vantuDrive")->setValueNotifyingHost (0.9f);
    EXPECT_TRUE (p.parameterChangePending.load());
}

TEST (ProcessorShell, ManyInstancesComeAndGo)
{
    // Three rounds each build eight processors, dispatch messages while they live, then destroy
    // them all together; the test passes as long as nothing crashes or asserts.
    for (int round = 0; round < 3; ++round)
    {
        std::vector<std::unique_ptr<GrovetVantuAudioProcessor>> instances;
        for (int i = 0; i < 8; ++i)
            instances.push_back (std::make_unique<GrovetVantuAudioProcessor>());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    SUCCEED();
}
