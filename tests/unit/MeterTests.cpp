/*
 * Tests for the processor's level meters and transport flag. The audio thread raises the meters at
 * once on each block and lets them fall by a per-block release factor. When blocks stop arriving,
 * the processor's timer decays them by elapsed time and then goes idle. The tests set and read the
 * processor's atomics directly, drive processBlock with filled buffers, and call timerCallback by
 * hand after backdating the stored timestamps relative to nowSeconds.
 */
#include "processor/GrovetVantuAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
double nowSeconds()
{
    // Timestamps stored into the processor are offsets from this value, so its elapsed-time checks
    // see the intended gaps.
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

void fill (juce::AudioBuffer<float>& buffer, float value)
{
    // Writes the value into every sample of every channel.
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, buffer.getNumSamples());
}

struct FakePlayHead : juce::AudioPlayHead
{
    // Without a position the optional is empty. Otherwise only the playing and recording flags are
    // filled in.
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (!hasPosition)
            return {};
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setIsRecording (recording);
        return info;
    }

    bool hasPosition = true, playing = false, recording = false;
};
} // namespace

TEST (Meters, CurveAndPosition)
{
    // The points fit two straight pieces: 1/48 per dB from -24 dB (0.5) up to 0 dB (1), and 1/112
    // per dB from -80 dB (0) up to -24 dB. So -60 dB gives 0.5 - 36/112 = 0.178571. Levels above 0
    // dB clamp to 1, and levels below -80 dB clamp to 0.
    const std::pair<float, float> curve[] = {{0.0f, 1.0f},   {6.0f, 1.0f},    {-24.0f, 0.5f},      {-60.0f, 0.178571f},
                                             {-80.0f, 0.0f}, {-120.0f, 0.0f}, {-30.0f, 0.446429f}, {-18.0f, 0.625f}};
    for (const auto& [decibels, position] : curve)
        EXPECT_NEAR (GrovetVantuAudioProcessor::meterCurve (decibels), position, 1.0e-5f) << decibels;
    EXPECT_EQ (GrovetVantuAudioProcessor::meterCurve (std::numeric_limits<float>::quiet_NaN()), 0.0f);

    // meterPosition takes linear gain, where 0.001 is -60 dB. Gains above 1 clamp to 1, and zero,
    // negative and NaN inputs all give 0.
    EXPECT_EQ (GrovetVantuAudioProcessor::meterPosition (1.0f), 1.0f);
    EXPECT_EQ (GrovetVantuAudioProcessor::meterPosition (2.0f), 1.0f);
    EXPECT_NEAR (GrovetVantuAudioProcessor::meterPosition (0.001f), 0.178571f, 1.0e-5f);
    EXPECT_EQ (GrovetVantuAudioProcessor::meterPosition (1.0e-4f), 0.0f); // -80 dB
    EXPECT_EQ (GrovetVantuAudioProcessor::meterPosition (0.0f), 0.0f);
    EXPECT_EQ (GrovetVantuAudioProcessor::meterPosition (-1.0f), 0.0f);
    EXPECT_EQ (GrovetVantuAudioProcessor::meterPosition (std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST (Meters, ReleaseFactorPerBlockIsCached)
{
    GrovetVantuAudioProcessor processor;
    // 512 / 44100 = 0.01161 s over a 0.1 s time constant gives exp(-0.1161) = 0.8904. A sample
    // rate of 0.5 or a block size of zero yields 1, meaning no release.
    EXPECT_NEAR (processor.meterReleaseCoefficient (44100.0, 512), 0.8904f, 1.0e-4f);
    EXPECT_EQ (processor.meterReleaseCoefficient (44100.0, 512),
               static_cast<float> (std::exp (-(512.0 / 44100.0) / 0.1)));
    EXPECT_NEAR (processor.meterReleaseCoefficient (48000.0, 64), std::exp (-(64.0 / 48000.0) / 0.1), 1.0e-6);
    EXPECT_EQ (processor.meterReleaseCoefficient (0.5, 512), 1.0f);
    EXPECT_EQ (processor.meterReleaseCoefficient (44100.0, 0), 1.0f);
}

// Instant rise, release by the per-block factor, input measured after the input gain.
TEST (Meters, BlocksMoveTheMetersAndRaiseActivityOnce)
{
    GrovetVantuAudioProcessor processor;
    // The -6 dB input gain lets the input meter show it reads the signal after the gain: a
    // full-scale input reads 0.501.
    processor.apvts.getRawParameterValue (ParameterIds::inputGain)->store (-6.0f);
    processor.apvts.getRawParameterValue (ParameterIds::globalMix)->store (0.0f);
    processor.prepareToPlay (44100.0, 512);
    // Cleared so the test can see whether this block requests a timer review.
    processor.timerReviewPending.store (false);
    juce::MidiBuffer midi;

    juce::AudioBuffer<float> buffer (2, 512);
    fill (buffer, 1.0f);
    buffer.setSample (1, 7, -1.0f);
    // One negative full-scale sample and one NaN sample still leave the output peak at exactly 1.
    buffer.setSample (0, 9, std::numeric_limits<float>::quiet_NaN());
    processor.processBlock (buffer, midi);

    EXPECT_EQ (processor.outputMeterLevel.load(), 1.0f);
    EXPECT_EQ (processor.outputMeterPosition.load(), 1.0f);
    EXPECT_NEAR (processor.inputMeterLevel.load(), juce::Decibels::decibelsToGain (-6.0f), 1.0e-6f);
    EXPECT_TRUE (processor.meterActivity.load());
    // exchange checks the request and clears it in one step.
    EXPECT_TRUE (processor.timerReviewPending.exchange (false));

    fill (buffer, 0.0f);
    processor.processBlock (buffer, midi);
    // A silent block lets the level fall by one release factor, from 1 to k, and the position
    // follows meterPosition(k).
    const auto k = static_cast<float> (std::exp (-(512.0 / 44100.0) / 0.1));
    EXPECT_NEAR (processor.outputMeterLevel.load(), k, 1.0e-6f);
    EXPECT_NEAR (processor.outputMeterPosition.load(), GrovetVantuAudioProcessor::meterPosition (k), 1.0e-6f);
    EXPECT_FALSE (processor.timerReviewPending.load()); // already active: no second request
}

// When blocks stop, the timer lets the meters fall by exp(-dt / 0.15 s) per tick and goes idle below 1e-5.
TEST (Meters, DecayWhenAudioStops)
{
    GrovetVantuAudioProcessor processor;
    processor.outputMeterLevel.store (1.0f);
    processor.inputMeterLevel.store (0.5f);
    processor.meterActivity.store (true);

    // Blocks still arriving (less than 50 ms ago): the meters stay with the audio thread.
    processor.lastAudioCallbackSeconds.store (nowSeconds() - 0.01);
    processor.timerCallback();
    EXPECT_EQ (processor.outputMeterLevel.load(), 1.0f);

    // One tick 0.1 s after the last one.
    processor.lastAudioCallbackSeconds.store (nowSeconds() - 1.0);
    processor.lastMeterTickSeconds.store (nowSeconds() - 0.1);
    // exp(-0.1 / 0.15) = 0.513, and the input level falls by the same factor from 0.5.
    processor.timerCallback();
    EXPECT_NEAR (processor.outputMeterLevel.load(), std::exp (-0.1 / 0.15), 2.0e-3);
    EXPECT_NEAR (processor.inputMeterLevel.load(), 0.5 * std::exp (-0.1 / 0.15), 1.0e-3);

    // A long pause counts as at most 0.15 s.
    processor.outputMeterLevel.store (1.0f);
    // The five-second gap is clamped to 0.15 s, giving exp(-1).
    processor.lastMeterTickSeconds.store (nowSeconds() - 5.0);
    processor.timerCallback();
    EXPECT_NEAR (processor.outputMeterLevel.load(), std::exp (-1.0), 1.0e-6);

    // From full scale at 33 ms ticks: below 1e-5 after about 1.7 s (ln(1e5) x 0.15 s), then idle.
    processor.outputMeterLevel.store (1.0f);
    processor.inputMeterLevel.store (0.0f);
    processor.timerReviewPending.store (false);
    int ticks = 0;
    // The 1000-tick cap keeps the loop finite if activity never clears.
    while (processor.meterActivity.load() && ticks < 1000)
    {
        processor.lastMeterTickSeconds.store (nowSeconds() - 0.033);
        processor.timerCallback();
        ++ticks;
    }
    // ln(1e5) x 0.15 = 1.73 s, about 52 ticks of 33 ms. At idle the level and position snap to
    // exactly 0, a timer review is requested, and the timer rate drops to 0.
    EXPECT_NEAR (ticks * 0.033, std::log (1.0e5) * 0.15, 0.04);
    EXPECT_EQ (processor.outputMeterLevel.load(), 0.0f);
    EXPECT_EQ (processor.outputMeterPosition.load(), 0.0f);
    EXPECT_TRUE (processor.timerReviewPending.load());
    EXPECT_EQ (processor.getTimerRateHz(), 0);
}

TEST (Meters, TransportFlagFollowsThePlayHead)
{
    GrovetVantuAudioProcessor processor;
    FakePlayHead playHead;
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    // No play head: false.
    processor.processBlock (buffer, midi);
    EXPECT_FALSE (processor.transportPlaying.load());

    processor.setPlayHead (&playHead);
    playHead.playing = true;
    // Calling prepareToPlay again makes the very next block poll the play head.
    processor.prepareToPlay (48000.0, 512); // polls on the next block
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (processor.transportPlaying.load());

    // Polled every 50 ms (2400 samples): the stop is seen within five blocks.
    playHead.playing = false;
    playHead.recording = true;
    // Five 512-sample blocks are 2560 samples, more than the 2400 between polls, so at least one
    // poll happens. Recording alone keeps the flag true.
    for (int i = 0; i < 5; ++i)
        processor.processBlock (buffer, midi);
    EXPECT_TRUE (processor.transportPlaying.load());

    playHead.recording = false;
    // A play head without a position counts as stopped.
    playHead.hasPosition = false;
    for (int i = 0; i < 5; ++i)
        processor.processBlock (buffer, midi);
    EXPECT_FALSE (processor.transportPlaying.load());

    // Blocks stopped 0.2 s ago: the timer clears the flag.
    processor.transportPlaying.store (true);
    processor.lastAudioCallbackSeconds.store (nowSeconds() - 0.25);
    processor.timerCallback();
    EXPECT_FALSE (processor.transportPlaying.load());
    // Cleared before returning because playHead, declared after processor, is destroyed first, and
    // the processor would otherwise keep a dangling pointer.
    processor.setPlayHead (nullptr);
}
