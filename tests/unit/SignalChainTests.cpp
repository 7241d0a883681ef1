/*
 * Tests of the processor's signal chain. Each test builds one or more `Chain`s, which write
 * parameter values, prepare the processor and cut a generated signal into host-sized blocks. It
 * then renders noise or sine signals and checks the results. Checks are bit-for-bit equality with
 * the input or with another chain, exact arithmetic relations between two chains, or levels
 * measured by correlation. Settings are written before `prepareToPlay`; a later `set` between two
 * `render` calls acts as automation arriving mid-stream, because the processor's state carries
 * over from one render to the next.
 */
#include "processor/GrovetVantuAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace Ids = ParameterIds;
using Channels = std::vector<std::vector<float>>;

// Used both to build test sines and to build the correlation phase in `amplitudeAt`, so the two
// match exactly.
constexpr double pi = 3.14159265358979323846;
// Gain just below 1.0: 20 x -0.0005 gives a threshold of -0.01 dB, and the ceiling below works out
// to -0.003 dB. Because the threshold is the lower of the two, the threshold check in the limiter
// test is the tighter one.
const float limiterThreshold = static_cast<float> (std::pow (10.0, -0.0005));
const float limiterCeiling = static_cast<float> (std::pow (10.0, -0.00015));

// Samples after which the 30 ms fade-in of the gain stages (and any 30 ms ramp started at 0) is over at 48 kHz.
constexpr size_t settled48k = 1536;

using Settings = std::map<std::string, float>;

// A processor driven the way a host drives it: parameter values written where the chain reads them, then
// blocks of a fixed size.
class Chain
{
public:
    // Parameter values are stored before `prepareToPlay`, so the processor prepares with them
    // already in place instead of ramping to them. The buffer is allocated once at the host block
    // size and then reused for every block.
    explicit Chain (const Settings& settings = {}, double rate = 48000.0, int hostBlockSize = 512, int channels = 2)
        : blockSize (hostBlockSize), buffer (channels, hostBlockSize)
    {
        set (settings);
        processor->setRateAndBufferSizeDetails (rate, blockSize);
        processor->prepareToPlay (rate, blockSize);
    }

    // Writes straight into the raw parameter atomics in their plain units (dB, Hz, percent),
    // skipping normalisation and range limits. This is how NaN and out-of-range values reach the
    // processor in the wild-automation test.
    void set (const Settings& settings)
    {
        for (const auto& [id, value] : settings)
            processor->apvts.getRawParameterValue (id)->store (value);
    }

    // Expects a non-empty channel list whose channels all have the length of `input[0]`. The last
    // block may be short: 12000 samples in blocks of 512 gives 23 full blocks and one block of
    // 224.
    Channels render (const Channels& input)
    {
        Channels output (input.size(), std::vector<float> (input[0].size()));
        const auto total = static_cast<int> (input[0].size());

        for (int start = 0; start < total; start += blockSize)
        {
            const auto length = std::min (blockSize, total - start);
            // Resizing to the current block length with `avoidReallocating` set keeps the short
            // final block from reallocating. Old content need not be kept, because every channel
            // is overwritten just below.
            buffer.setSize (static_cast<int> (input.size()), length, false, false, true);
            for (size_t c = 0; c < input.size(); ++c)
                std::copy_n (input[c].data() + start, length, buffer.getWritePointer (static_cast<int> (c)));

            // Processes in place; filter, ramp and delay state carries on into the next block and
            // into the next `render` call.
            processor->processBlock (buffer, midi);

            for (size_t c = 0; c < input.size(); ++c)
                std::copy_n (buffer.getReadPointer (static_cast<int> (c)), length, output[c].data() + start);
        }

        return output;
    }

    // Public so tests can reach `apvts`, the meters and the state-busy flag.
    std::unique_ptr<GrovetVantuAudioProcessor> processor = std::make_unique<GrovetVantuAudioProcessor>();

private:
    int blockSize;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

// Seeded, so the same seed always gives the same signal. Values are uniform in [-amplitude,
// amplitude), and channels are drawn one after another from one generator, so they differ.
Channels noise (size_t length, float amplitude, int seed, size_t channels = 2)
{
    juce::Random random (seed);
    Channels out (channels, std::vector<float> (length));
    for (auto& channel : out)
        for (auto& x : channel)
            x = amplitude * (random.nextFloat() * 2.0f - 1.0f);
    return out;
}

// Every channel gets the identical sine, starting at phase 0.
Channels sine (size_t length, double hz, double rate, float amplitude, size_t channels = 2)
{
    Channels out (channels, std::vector<float> (length));
    for (auto& channel : out)
        for (size_t i = 0; i < length; ++i)
            channel[i] = amplitude * static_cast<float> (std::sin (2.0 * pi * hz * static_cast<double> (i) / rate));
    return out;
}

// Amplitude of the component at hz from sample `from` on, by correlation.
double amplitudeAt (const std::vector<float>& samples, size_t from, double hz, double rate)
{
    // Correlates with a sine and a cosine at `hz` and takes 2 x sqrt(s² + c²) / N. For a sine of
    // amplitude A over whole periods, s is about A x N / 2 and c is about 0, which gives A. `from`
    // skips the start-up transient and must be below the length.
    double s = 0.0, c = 0.0;
    for (size_t i = from; i < samples.size(); ++i)
    {
        const auto phase = 2.0 * pi * hz * static_cast<double> (i) / rate;
        s += samples[i] * std::sin (phase);
        c += samples[i] * std::cos (phase);
    }
    return 2.0 * std::sqrt (s * s + c * c) / static_cast<double> (samples.size() - from);
}

// Non-default settings that keep every stage busy.
const Settings busyChain{{Ids::vantuDrive, 7.5f},      {Ids::vantuSwitch, 1.0f}, {Ids::inputGain, 4.0f},
                         {Ids::hpfHz, 180.0f},         {Ids::lpfHz, 9000.0f},    {Ids::limiterButton, 2.0f},
                         {Ids::msDelayForPhase, 2.53f}};
} // namespace

//==============================================================================
TEST (SignalChain, SilentUntilPreparedAndEmptyBlocksAreHarmless)
{
    GrovetVantuAudioProcessor processor;
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.5f, 64);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);

    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> empty (2, 0), noChannels (0, 64);
    processor.processBlock (empty, midi);
    processor.processBlock (noChannels, midi);

    // Without its parameter pointers the processor stays unprepared and silent.
    processor.parametersValid = false;
    processor.prepareToPlay (48000.0, 64);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.5f, 64);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
    processor.parametersValid = true;

    processor.prepareToPlay (48000.0, 64);
    processor.releaseResources();
    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
}

struct PassThroughCase
{
    const char* name;
    Settings atStart;
    Settings later; // applied after 4096 samples; empty: none
};

// Bypass, or a mix of 0, gives the input back bit for bit once the 30 ms ramp has run, without latency; the
// chain keeps running behind it.
TEST (SignalChain, BypassAndZeroMixGiveTheInputBitForBit)
{
    // Two cases set the pass-through from the start; two set it after 4096 samples while the busy
    // chain is already running.
    const PassThroughCase cases[] = {
        {"bypass from the start", {{Ids::bypassOn, 1.0f}}, {}},
        {"mix 0 from the start", {{Ids::globalMix, 0.0f}}, {}},
        {"bypass switched on", {}, {{Ids::bypassOn, 1.0f}}},
        {"mix moved to 0", {}, {{Ids::globalMix, 0.0f}}},
    };

    const auto input = noise (16384, 0.9f, 11);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto settings = busyChain;
        for (const auto& [id, value] : c.atStart)
            settings[id] = value;

        // The first 4096 samples use the start settings; then `later` is applied, and the
        // remaining 12288 continue the same stream.
        Chain chain (settings);
        const auto first =
            chain.render ({{input[0].begin(), input[0].begin() + 4096}, {input[1].begin(), input[1].begin() + 4096}});
        chain.set (c.later);
        const auto second =
            chain.render ({{input[0].begin() + 4096, input[0].end()}, {input[1].begin() + 4096, input[1].end()}});

        // A mid-stream change ramps over 30 ms (1440 samples), so comparison starts at 1536, which
        // is 48 sub-blocks of 32. A change present from the start has no ramp to wait for, so
        // comparison starts at 0.
        const size_t from = c.later.empty() ? 0 : settled48k;
        for (size_t ch = 0; ch < 2; ++ch)
        {
            if (c.later.empty())
            {
                // Set from the start, the whole first render must equal the input, which shows
                // there is neither latency nor a fade.
                EXPECT_TRUE (std::equal (first[ch].begin(), first[ch].end(), input[ch].begin()));
            }
            // The second part is matched against the input at the same absolute position, offset
            // by 4096.
            EXPECT_TRUE (std::equal (second[ch].begin() + static_cast<long> (from), second[ch].end(),
                                     input[ch].begin() + 4096 + static_cast<long> (from)));
        }
    }
}

// Two chains that differ only in wet polarity; after the polarity stage's fade-in every sample
// must be the exact negation.
TEST (SignalChain, PolarityGivesTheExactNegative)
{
    const auto input = noise (8192, 0.7f, 5);
    Chain plain (busyChain);
    auto flippedSettings = busyChain;
    flippedSettings[Ids::wetPolarity] = 1.0f;
    Chain flipped (flippedSettings);

    const auto a = plain.render (input);
    const auto b = flipped.render (input);

    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t i = settled48k; i < input[ch].size(); ++i)
            ASSERT_EQ (b[ch][i], -a[ch][i]) << i;
}

// A whole number of milliseconds at 48 kHz is an exact whole-sample delay; at very high rates the delay is
// limited to the delay line's 8192 samples.
struct PhaseDelayCase
{
    double rate;
    float ms;
    size_t samples;
};

TEST (SignalChain, PhaseDelayIsWholeSamples)
{
    // 1 ms at 48 kHz is 48 samples and 6 ms is 288. 6 ms at 2 MHz would be 12000 samples, so it is
    // held at the 8192-sample limit.
    const PhaseDelayCase cases[] = {{48000.0, 1.0f, 48}, {48000.0, 6.0f, 288}, {2000000.0, 6.0f, 8192}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.ms << " ms at " << c.rate << " Hz");
        // 32 ms of samples: 1536 at 48 kHz, 64000 at 2 MHz.
        const auto settled = static_cast<size_t> (std::ceil (0.032 * c.rate)); // after the polarity stage's fade-in
        // Long enough to cover the settling time and the delay, and still leave 4096 samples to
        // compare.
        const auto input = noise (settled + c.samples + 4096, 0.5f, 9);

        Chain undelayed ({}, c.rate);
        const auto reference = undelayed.render (input);
        Chain delayed ({{Ids::msDelayForPhase, c.ms}}, c.rate);
        const auto out = delayed.render (input);

        for (size_t ch = 0; ch < 2; ++ch)
        {
            // The delay line starts empty, so the first `samples` outputs are exact zeros.
            for (size_t i = 0; i < c.samples; ++i)
                ASSERT_EQ (out[ch][i], 0.0f);
            // Starting here keeps the reference index i - samples past the settling time too.
            for (size_t i = settled + c.samples; i < input[ch].size(); ++i)
                ASSERT_EQ (out[ch][i], reference[ch][i - c.samples]) << i;
        }
    }
}

// `globalMix` is a percentage: 50 gives dry + 0.5 x (wet - dry). The relation is checked on every
// sample, fade-in included, within four float ULPs.
TEST (SignalChain, HalfMixIsDryPlusHalfTheDifference)
{
    const auto input = noise (8192, 0.8f, 21);
    Chain wetChain (busyChain);
    auto halfSettings = busyChain;
    halfSettings[Ids::globalMix] = 50.0f;
    Chain halfChain (halfSettings);

    const auto wet = wetChain.render (input);
    const auto half = halfChain.render (input);

    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < input[ch].size(); ++i)
            ASSERT_FLOAT_EQ (half[ch][i], input[ch][i] + 0.5f * (wet[ch][i] - input[ch][i])) << i;
}

// After the drive stage the chain is linear: output gain and level scale the output by their dB.
TEST (SignalChain, OutputAndLevelGainsScaleLinearly)
{
    // Gains in dB; the reference chain differs from each test chain by this one parameter only.
    const std::pair<const char*, float> cases[] = {
        {Ids::outputGain, 6.0f},  {Ids::outputGain, -12.5f}, {Ids::outputGain, -30.0f},
        {Ids::vantuLevel, 10.0f}, {Ids::vantuLevel, -24.0f},
    };
    const auto input = noise (4096, 0.5f, 3);

    // With the drive stage's default settings, both chains see the same signal up to the linear
    // stages.
    Chain reference ({{Ids::vantuSwitch, 1.0f}});
    const auto base = reference.render (input);

    for (const auto& [id, decibels] : cases)
    {
        SCOPED_TRACE (testing::Message() << id << " " << decibels);
        Chain scaled ({{Ids::vantuSwitch, 1.0f}, {id, decibels}});
        const auto out = scaled.render (input);
        // For example 6 dB gives about 1.995 and -30 dB about 0.0316.
        const auto gain = juce::Decibels::decibelsToGain (decibels);

        // Relative tolerance of 1e-6, plus a tiny absolute term for samples that are zero.
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = settled48k; i < input[ch].size(); ++i)
                ASSERT_NEAR (out[ch][i], base[ch][i] * gain, 1.0e-6f * std::abs (base[ch][i] * gain) + 1.0e-12f) << i;
    }
}

TEST (SignalChain, LimiterNeverExceedsTheCeiling)
{
    // 9600 samples are 0.2 s at 48 kHz, 44 whole periods of 220 Hz; an amplitude of 2 is twice
    // full scale.
    const auto input = sine (9600, 220.0, 48000.0, 2.0f); // +6 dBFS

    // Both limiter modes, each with linked and dual-mono channel handling.
    for (const auto mode : {1.0f, 2.0f})
        for (const auto channelMode : {0.0f, 1.0f})
        {
            SCOPED_TRACE (testing::Message() << "mode " << mode << ", channel mode " << channelMode);
            // Drive, level and output gain at their highest, so the limiter input is far over full
            // scale.
            Chain chain ({{Ids::limiterButton, mode},
                          {Ids::channelMode, channelMode},
                          {Ids::vantuDrive, 10.0f},
                          {Ids::vantuLevel, 24.0f},
                          {Ids::outputGain, 30.0f}});
            const auto out = chain.render (input);

            for (size_t ch = 0; ch < 2; ++ch)
                for (const auto x : out[ch])
                {
                    // Every output sample, from the very first, must stay under the ceiling and
                    // under the threshold, the latter with 1e-6 relative slack.
                    ASSERT_LE (std::abs (x), limiterCeiling);
                    ASSERT_LE (std::abs (x), limiterThreshold * (1.0f + 1.0e-6f));
                }
        }

    // Switched on mid-stream: the 23 ms switch-on ramp, then at the threshold.
    Chain chain ({{Ids::outputGain, 12.0f}});
    // A first render with the limiter off, so it is switched on while the chain is already running
    // at +12 dB.
    chain.render (input);
    chain.set ({{Ids::limiterButton, 1.0f}});
    const auto out = chain.render (input);
    // Checked from sample 1200 on, past the 23 ms ramp (1104 samples at 48 kHz).
    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t i = 1200; i < out[ch].size(); ++i)
            ASSERT_LE (std::abs (out[ch][i]), limiterThreshold * (1.0f + 1.0e-6f)) << i;
}

TEST (SignalChain, DualMonoLeavesAQuietChannelUntouched)
{
    // The right channel is 60 dB quieter than the left, so only the left drives the limiter.
    auto input = sine (9600, 220.0, 48000.0, 1.0f);
    for (auto& x : input[1])
        x *= 0.001f;
    const Settings loud{{Ids::outputGain, 24.0f}, {Ids::vantuDrive, 2.0f}};

    auto unlimitedSettings = loud;
    // Reference: the same loud chain without the limiter.
    Chain unlimited (unlimitedSettings);
    auto dualSettings = loud;
    dualSettings[Ids::limiterButton] = 1.0f;
    dualSettings[Ids::channelMode] = 1.0f;
    Chain dual (dualSettings);
    auto linkedSettings = dualSettings;
    linkedSettings[Ids::channelMode] = 0.0f;
    // Identical to the dual-mono chain except for linked channel handling.
    Chain linked (linkedSettings);

    const auto reference = unlimited.render (input);
    const auto dualOut = dual.render (input);
    const auto linkedOut = linked.render (input);

    // In dual mono the quiet channel is bit for bit the unlimited one. Linked, the left channel's
    // gain reduction pulls the right channel's 220 Hz level, measured after 0.1 s, below half.
    EXPECT_EQ (dualOut[1], reference[1]);
    EXPECT_LT (amplitudeAt (linkedOut[1], 4800, 220.0, 48000.0),
               0.5 * amplitudeAt (reference[1], 4800, 220.0, 48000.0));
    // Only the positive peak of the limited left channel is checked here.
    EXPECT_LE (*std::max_element (dualOut[0].begin(), dualOut[0].end()), limiterCeiling);
}

// The channel mode does nothing to a mono bus.
TEST (SignalChain, ChannelModeHasNoEffectInMono)
{
    // One channel, so linked and dual-mono handling must give identical output vectors.
    const auto input = sine (4800, 220.0, 48000.0, 1.0f, 1);
    Chain linked ({{Ids::limiterButton, 1.0f}, {Ids::outputGain, 24.0f}}, 48000.0, 512, 1);
    Chain dual ({{Ids::limiterButton, 1.0f}, {Ids::outputGain, 24.0f}, {Ids::channelMode, 1.0f}}, 48000.0, 512, 1);
    EXPECT_EQ (linked.render (input), dual.render (input));
}

struct FilterCase
{
    const char* id;
    float setting;
    double rate;
    double measuredHz;
};

// The high-pass and low-pass give -3.01 dB at their cut-off in either placement; at 32 kHz the low-pass is
// capped at 0.49 x rate (15680 Hz). Measured against the same chain with the filter off, with a signal small
// enough for the drive stage to be linear.
TEST (SignalChain, FiltersAreMinus3dBAtTheirCutoffInBothPlacements)
{
    // The last case asks for a 20000 Hz low-pass at 32 kHz and measures at 0.49 x 32000 = 15680
    // Hz.
    const FilterCase cases[] = {
        {Ids::hpfHz, 100.0f, 48000.0, 100.0},     {Ids::hpfHz, 1000.0f, 48000.0, 1000.0},
        {Ids::lpfHz, 1000.0f, 48000.0, 1000.0},   {Ids::lpfHz, 5000.0f, 44100.0, 5000.0},
        {Ids::lpfHz, 20000.0f, 32000.0, 15680.0}, {Ids::hpfHz, 6000.0f, 96000.0, 6000.0},
    };

    for (const auto& c : cases)
        for (const auto placement : {0.0f, 1.0f})
        {
            SCOPED_TRACE (testing::Message()
                          << c.id << " " << c.setting << " at " << c.rate << ", placement " << placement);
            // One second of signal; only the second half is measured, so the filter and the
            // fade-ins have settled.
            const auto length = static_cast<size_t> (c.rate); // one second
            // An amplitude of 1e-4 with drive 0 keeps the drive stage linear, so the ratio of the
            // two chains is the filter's response alone.
            const auto input = sine (length, c.measuredHz, c.rate, 1.0e-4f, 1);
            const Settings common{{Ids::vantuDrive, 0.0f}, {Ids::filterButton, placement}};

            Chain off (common, c.rate, 512, 1);
            auto onSettings = common;
            onSettings[c.id] = c.setting;
            Chain on (onSettings, c.rate, 512, 1);

            const auto from = length / 2;
            const auto ratio = amplitudeAt (on.render (input)[0], from, c.measuredHz, c.rate) /
                               amplitudeAt (off.render (input)[0], from, c.measuredHz, c.rate);
            // Within 0.01 dB of 20 x log10(1/sqrt 2).
            EXPECT_NEAR (20.0 * std::log10 (ratio), -3.0103, 0.01);
        }
}

// Static parameters: the output does not depend on how the host cuts the audio into blocks.
TEST (SignalChain, HostBlockSizeDoesNotChangeTheOutput)
{
    // Extra non-default settings so the mix, the filter placement and dual mono are all covered.
    auto settings = busyChain;
    settings[Ids::globalMix] = 80.0f;
    settings[Ids::filterButton] = 1.0f;
    settings[Ids::channelMode] = 1.0f;
    const auto input = noise (12000, 0.9f, 17);

    Chain reference (settings, 48000.0, 512);
    const auto expected = reference.render (input);

    // 1000 is not a multiple of 32, so the chain must not depend on block boundaries lining up
    // with anything.
    for (const auto blockSize : {32, 64, 1000})
    {
        SCOPED_TRACE (blockSize);
        Chain chain (settings, 48000.0, blockSize);
        EXPECT_EQ (chain.render (input), expected);
    }
}

// While a stepped ramp runs (here the high-pass cut-off) the chain works in sub-blocks of 32 samples whatever
// the host's block size, so a sweep starting on a block boundary comes out the same for host blocks of 32, 64
// and 512.
TEST (SignalChain, SweepsAreSteppedEvery32SamplesWhateverTheHostBlockSize)
{
    auto settings = busyChain;
    settings[Ids::filterButton] = 1.0f;
    const auto input = noise (12288, 0.9f, 23);
    // 4096 is a multiple of 32, 64 and 512, so the tail starts on a block boundary for each host
    // size tested.
    const Channels head{{input[0].begin(), input[0].begin() + 4096}, {input[1].begin(), input[1].begin() + 4096}};
    const Channels tail{{input[0].begin() + 4096, input[0].end()}, {input[1].begin() + 4096, input[1].end()}};

    const auto sweep = [&] (int hostBlockSize)
    {
        Chain chain (settings, 48000.0, hostBlockSize);
        chain.render (head);
        // New filter targets at the start of the tail start ramps that run through the tail.
        chain.set ({{Ids::hpfHz, 2500.0f}, {Ids::lpfHz, 3000.0f}});
        return chain.render (tail);
    };

    // The 512-sample host block is the reference the smaller sizes must match exactly.
    const auto expected = sweep (512);
    for (const auto blockSize : {32, 64})
    {
        SCOPED_TRACE (blockSize);
        EXPECT_EQ (sweep (blockSize), expected);
    }
}

// NaN and infinite input samples are processed as silence.
TEST (SignalChain, NonFiniteInputIsProcessedAsSilence)
{
    auto clean = noise (4096, 0.5f, 31);
    auto dirty = clean;
    // Every 397th sample from 100 on, alternating channel by parity and choosing NaN, +inf or -inf
    // by i mod 3.
    for (size_t i = 100; i < clean[0].size(); i += 397)
    {
        // The clean signal has a zero exactly where the dirty one has a non-finite value.
        clean[i % 2][i] = 0.0f;
        dirty[i % 2][i] = (i % 3 == 0) ? std::numeric_limits<float>::quiet_NaN()
                                       : (i % 3 == 1 ? std::numeric_limits<float>::infinity()
                                                     : -std::numeric_limits<float>::infinity());
    }

    Chain a (busyChain), b (busyChain);
    // The whole output must match, and the meters must also stay finite on the dirty input.
    EXPECT_EQ (a.render (dirty), b.render (clean));
    EXPECT_TRUE (std::isfinite (a.processor->inputMeterLevel.load()));
    EXPECT_TRUE (std::isfinite (a.processor->outputMeterLevel.load()));
}

// While a state is being applied the audio passes unchanged (non-finite samples become 0).
TEST (SignalChain, PassesAudioThroughWhileAStateIsApplied)
{
    Chain chain (busyChain);
    // Warms the busy chain up first, so the pass-through happens mid-stream.
    chain.render (noise (2048, 0.5f, 1));

    auto input = noise (1024, 0.5f, 2);
    input[0][10] = std::numeric_limits<float>::quiet_NaN();
    {
        // The scope keeps `stateBusy` set for its lifetime, covering only the render below.
        const StateBusyFlag::Scope busy (chain.processor->stateBusy);
        const auto out = chain.render (input);
        // Patched after rendering, so the expected output has 0 where the NaN was.
        input[0][10] = 0.0f;
        EXPECT_EQ (out, input);
    }
}

//==============================================================================
namespace
{
// Returns false at the first NaN, infinity or subnormal in any channel.
bool allFiniteAndNormal (const Channels& channels)
{
    for (const auto& channel : channels)
        for (const auto x : channel)
            if (!std::isfinite (x) || std::fpclassify (x) == FP_SUBNORMAL)
                return false;
    return true;
}

// Full-scale noise with special values (NaN, infinities, denormals, near-max magnitudes, tiny
// normals) dropped in at random gaps of 1 to 40 samples. The generator is seeded, so the result is
// repeatable.
Channels hostileInput (size_t length, int seed)
{
    auto input = noise (length, 1.0f, seed);
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::denorm_min(),
                              -1.0e-41f,
                              std::numeric_limits<float>::max(),
                              -3.0e38f,
                              1.0e-30f};
    juce::Random random (seed);
    for (auto& channel : input)
        for (size_t i = 0; i < length; i += 1 + static_cast<size_t> (random.nextInt (40)))
            channel[i] = specials[random.nextInt (8)];

    // A stretch of denormals alone, so the filters ring out on them.
    for (auto& channel : input)
        for (size_t i = length / 2; i < length / 2 + 2000 && i < length; ++i)
            channel[i] = 1.0e-40f;
    return input;
}
} // namespace

TEST (SignalChain, AnyInputAtAnyRateStaysFiniteWithoutDenormals)
{
    // Four sets of extreme settings: filters crossed at the ends of their range, everything at
    // maximum gain, everything at minimum, and a mid drive with the limiter.
    const Settings extremes[] = {
        {{Ids::inputGain, 30.0f},
         {Ids::vantuDrive, 10.0f},
         {Ids::vantuSwitch, 1.0f},
         {Ids::vantuLevel, 24.0f},
         {Ids::outputGain, 30.0f},
         {Ids::hpfHz, 20000.0f},
         {Ids::lpfHz, 10.0f},
         {Ids::filterButton, 1.0f}},
        {{Ids::inputGain, 30.0f},
         {Ids::vantuDrive, 10.0f},
         {Ids::hpfHz, 20000.0f},
         {Ids::lpfHz, 20000.0f},
         {Ids::outputGain, 30.0f},
         {Ids::limiterButton, 2.0f},
         {Ids::channelMode, 1.0f},
         {Ids::msDelayForPhase, 6.0f},
         {Ids::wetPolarity, 1.0f},
         {Ids::globalMix, 50.0f}},
        {{Ids::inputGain, -30.0f},
         {Ids::vantuDrive, 0.0f},
         {Ids::vantuSwitch, 1.0f},
         {Ids::vantuLevel, -24.0f},
         {Ids::outputGain, -30.0f},
         {Ids::hpfHz, 10.0f},
         {Ids::lpfHz, 20000.0f},
         {Ids::globalMix, 37.0f}},
        {{Ids::vantuDrive, 5.0f},
         {Ids::hpfHz, 12000.0f},
         {Ids::lpfHz, 10.0f},
         {Ids::filterButton, 1.0f},
         {Ids::limiterButton, 1.0f}},
    };

    // Each rate and settings pair renders a quarter second in blocks of 256, using the settings
    // index as the seed.
    for (const auto rate : {8000.0, 22050.0, 44100.0, 96000.0, 192000.0})
        for (size_t e = 0; e < std::size (extremes); ++e)
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, settings " << e);
            Chain chain (extremes[e], rate, 256);
            // At 8 kHz this gives 2000 samples, so the denormal stretch runs from 1000 to the end.
            const auto out = chain.render (hostileInput (static_cast<size_t> (rate / 4), static_cast<int> (e)));
            EXPECT_TRUE (allFiniteAndNormal (out));
        }
}

// Parameter values jumping anywhere, including out of range and NaN, every block: the output stays finite.
TEST (SignalChain, WildAutomationStaysFinite)
{
    // Values outside every parameter's range, the range edges, NaN and infinity.
    const float wild[] = {-1.0e9f,
                          -30.0f,
                          0.0f,
                          0.4f,
                          0.6f,
                          1.0f,
                          2.0f,
                          6.0f,
                          10.0f,
                          100.0f,
                          20000.0f,
                          20001.0f,
                          1.0e9f,
                          std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity()};

    for (const auto rate : {8000.0, 48000.0})
    {
        SCOPED_TRACE (rate);
        // The same 64-sample input goes in each block, so every `render` is exactly one host
        // block.
        Chain chain ({}, rate, 64);
        juce::Random random (99);
        const auto input = hostileInput (64, 4);

        // For 400 blocks, each parameter in `Ids::rawOrder` gets a new wild value with a chance of
        // one in three.
        for (int block = 0; block < 400; ++block)
        {
            Settings settings;
            for (const auto* id : Ids::rawOrder)
                if (random.nextInt (3) == 0)
                    settings[id] = wild[random.nextInt (static_cast<int> (std::size (wild)))];
            chain.set (settings);

            const auto out = chain.render (input);
            for (const auto& channel : out)
                for (const auto x : channel)
                    ASSERT_TRUE (std::isfinite (x) && std::fpclassify (x) != FP_SUBNORMAL) << block << ": " << x;
        }
    }
}
