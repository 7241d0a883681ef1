#include "processor/DriveStage.h"
#include "processor/FastTanh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

struct Rendered
{
    std::vector<float> left, right;
};

// Runs a DriveStage over a generated signal in blocks of 128, both channels fed the same signal.
template <typename Signal> Rendered renderStage (DriveStage& stage, int numSamples, Signal signal, int firstIndex = 0)
{
    Rendered out;
    out.left.resize (static_cast<size_t> (numSamples));
    out.right.resize (static_cast<size_t> (numSamples));

    for (int i = 0; i < numSamples; ++i)
        out.left[static_cast<size_t> (i)] = out.right[static_cast<size_t> (i)] = signal (firstIndex + i);

    for (int start = 0; start < numSamples; start += 128)
    {
        const auto length = std::min (128, numSamples - start);
        float* channels[] = {out.left.data() + start, out.right.data() + start};
        stage.process (juce::dsp::AudioBlock<float> (channels, 2, static_cast<size_t> (length)));
    }

    return out;
}

DriveStage makeStage (double rate, float drive, int voicing)
{
    DriveStage stage;
    stage.setDrive (drive);
    stage.requestedVoicing = voicing;
    stage.prepare ({rate, 512, 2});
    stage.reset();
    return stage;
}

float peakOf (const std::vector<float>& samples, size_t from, bool positive)
{
    auto peak = 0.0f;
    for (auto i = from; i < samples.size(); ++i)
        peak = positive ? std::max (peak, samples[i]) : std::min (peak, samples[i]);
    return peak;
}

float magnitudeAt (const juce::dsp::IIR::Coefficients<float>& c, double hz, double rate)
{
    return static_cast<float> (c.getMagnitudeForFrequency (hz, rate));
}

// Amplitude of the component at hz, by correlation over whole periods from sample `from` on.
float amplitudeAt (const std::vector<float>& samples, size_t from, double hz, double rate)
{
    double s = 0.0, c = 0.0;
    const auto n = samples.size() - from;
    for (size_t i = from; i < samples.size(); ++i)
    {
        const auto phase = 2.0 * pi * hz * static_cast<double> (i) / rate;
        s += samples[i] * std::sin (phase);
        c += samples[i] * std::cos (phase);
    }
    return static_cast<float> (2.0 * std::sqrt (s * s + c * c) / static_cast<double> (n));
}
} // namespace

//==============================================================================
struct DriveLawCase
{
    float drive, blend, extraGain, plainGain, filteredGain, slewStep, wetScale;
};

TEST (DriveStage, DriveLawTable)
{
    const DriveLawCase cases[] = {
        {0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.5f, 1.0f},
        {2.25f, 0.25f, 1.0f, 4.0f, 2.75f, 0.08333f, 0.9091f},
        {3.0f, 0.5f, 1.0f, 7.0f, 4.5f, 0.04545f, 0.8333f},
        {4.5f, 1.0f, 1.0f, 13.0f, 8.0f, 0.02381f, 0.7143f},
        {5.0f, 1.0f, 1.0407f, 13.5296f, 8.3259f, 0.02292f, 0.7061f},
        {10.0f, 1.0f, 2.4863f, 32.3224f, 19.8907f, 0.00986f, 0.5014f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.drive);
        float a = -1.0f, d = -1.0f;
        driveCurve (c.drive, a, d);
        EXPECT_NEAR (a, c.blend, 1.0e-4f);
        EXPECT_NEAR (d, c.extraGain, 1.0e-4f);
        EXPECT_NEAR ((12.0f * a + 1.0f) * d, c.plainGain, 1.0e-3f);
        EXPECT_NEAR ((7.0f * a + 1.0f) * d, c.filteredGain, 1.0e-3f);
        EXPECT_NEAR (0.5f / (20.0f * a * d + 1.0f), c.slewStep, 1.0e-5f);
        EXPECT_NEAR (1.0f / (0.4f * a * d + 1.0f), c.wetScale, 1.0e-4f);
    }

    float a = -1.0f, d = -1.0f;
    driveCurve (std::numeric_limits<float>::quiet_NaN(), a, d);
    EXPECT_EQ (a, 0.0f);
    EXPECT_EQ (d, 1.0f);
}

TEST (DriveStage, SetDriveClampsAndRejectsNonFinite)
{
    DriveStage stage;
    const std::pair<float, float> cases[] = {{std::numeric_limits<float>::quiet_NaN(), 0.0f},
                                             {std::numeric_limits<float>::infinity(), 0.0f},
                                             {-3.0f, 0.0f},
                                             {12.0f, 10.0f},
                                             {6.5f, 6.5f}};
    for (const auto& [in, expected] : cases)
    {
        stage.setDrive (in);
        EXPECT_EQ (stage.getDriveTarget(), expected) << in;
    }
}

TEST (DriveStage, UnpreparedStageAndEmptyBlocksLeaveAudioAlone)
{
    DriveStage stage;
    std::vector<float> samples{0.5f, -0.25f, 2.0f};
    float* channels[] = {samples.data()};
    stage.process (juce::dsp::AudioBlock<float> (channels, 1, samples.size()));
    EXPECT_EQ (samples, (std::vector<float>{0.5f, -0.25f, 2.0f}));

    DriveStage zeroChannels;
    zeroChannels.prepare ({48000.0, 64, 0}); // prepares one channel
    zeroChannels.process (juce::dsp::AudioBlock<float> (channels, 1, samples.size()));
    EXPECT_NE (samples[0], 0.5f);
}

// With a clamped input of amplitude 1 at the waveshaper, the plain voicing's peaks are
// tanh(1 + 0.2 - 0.6 + 0.4) x 0.56234 and tanh(-1 + 0.2 + 0.6 - 0.4) x 0.56234.
TEST (DriveStage, PlainVoicingWaveshaperPeaks)
{
    const auto rate = 48000.0;
    auto stage = makeStage (rate, 0.0f, 0);
    const auto out = renderStage (
        stage, 9600, [rate] (int i) { return 2.0f * static_cast<float> (std::sin (2.0 * pi * 1000.0 * i / rate)); });

    EXPECT_NEAR (peakOf (out.left, 4800, true), 0.4283f, 1.0e-4f);
    EXPECT_NEAR (peakOf (out.left, 4800, false), -0.3020f, 1.0e-4f);
    EXPECT_EQ (out.left, out.right);
}

// Small-signal gains. Plain voicing at 1 kHz: P x 0.56234 x the two fixed filters. Filtered voicing on a small
// DC level (the peaks pass DC at 0 dB, the low shelf at 6 b dB): the positive side A K U + (1 - A), the negative
// side 0.7 A K U + (1 - A), times the shelf and 1.05925.
struct SmallSignalCase
{
    float drive;
    float plainGain;     // P of the drive law table
    float blend;         // A
    float saturatedGain; // K x U
};

TEST (DriveStage, SmallSignalGains)
{
    const SmallSignalCase cases[] = {
        {0.0f, 1.0f, 0.0f, 1.0f},
        {2.25f, 4.0f, 0.25f, 0.9091f * 2.75f},
        {4.5f, 13.0f, 1.0f, 0.7143f * 8.0f},
        {5.0f, 13.5296f, 1.0f, 0.7061f * 8.3259f},
        {10.0f, 32.3224f, 1.0f, 0.5014f * 19.8907f},
    };

    const auto rate = 48000.0;
    const auto amplitude = 1.0e-5f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.drive);

        auto plain = makeStage (rate, c.drive, 0);
        const auto out = renderStage (
            plain, 24000,
            [&] (int i) { return amplitude * static_cast<float> (std::sin (2.0 * pi * 1000.0 * i / rate)); });
        const auto hp = juce::dsp::IIR::Coefficients<float>::makeHighPass (rate, 15.0f, 1.0f);
        const auto peak =
            juce::dsp::IIR::Coefficients<float>::makePeakFilter (rate, 45.0f, 0.1f, std::pow (10.0f, 0.25f));
        const auto expectedPlain =
            c.plainGain * 0.56234f * magnitudeAt (*hp, 1000.0, rate) * magnitudeAt (*peak, 1000.0, rate);
        EXPECT_NEAR (amplitudeAt (out.left, 12000, 1000.0, rate) / amplitude, expectedPlain, expectedPlain * 1.0e-3f);

        // The equaliser's DC gain as its float coefficients give it (near DC the rounding of the low shelf's
        // coefficients moves it by up to 0.2 %): the low shelf's 6 b dB, the peaks' 0 dB.
        using Array = juce::dsp::IIR::ArrayCoefficients<float>;
        using Coefficients = juce::dsp::IIR::Coefficients<float>;
        const auto b = c.drive / 10.0f;
        const Coefficients equaliser[] = {
            Coefficients (Array::makeLowShelf (rate, 90.0f, 0.3f, std::pow (10.0f, 6.0f * b / 20.0f))),
            Coefficients (Array::makePeakFilter (rate, 1500.0f, 0.707f, std::pow (10.0f, 0.1f))),
            Coefficients (Array::makePeakFilter (rate, 5000.0f, 0.707f, std::pow (10.0f, (3.0f * b + 2.0f) / 20.0f))),
            Coefficients (Array::makePeakFilter (rate, 5000.0f, 0.3f, std::pow (10.0f, 3.0f * b / 20.0f))),
        };
        auto shelf = 1.0f;
        for (const auto& coefficients : equaliser)
            shelf *= magnitudeAt (coefficients, 0.0, rate);
        EXPECT_NEAR (shelf, std::pow (10.0f, 6.0f * b / 20.0f), 0.01f);
        for (const auto sign : {1.0f, -1.0f})
        {
            auto filtered = makeStage (rate, c.drive, 1);
            const auto dc = renderStage (filtered, 48000, [&] (int) { return sign * amplitude; });
            const auto sideGain = (sign > 0.0f ? 1.0f : 0.7f) * c.blend * c.saturatedGain + (1.0f - c.blend);
            const auto expected = sideGain * shelf * 1.05925f;
            EXPECT_NEAR (dc.left.back() / (sign * amplitude), expected, expected * 1.0e-3f) << "sign " << sign;
        }
    }
}

// At drive 0 the filtered voicing is the equaliser alone: presence(emphasis(mid(shelf(x)))) x 10^(0.5 / 20),
// sample for sample what JUCE's IIR filters give.
TEST (DriveStage, FilteredVoicingAtDriveZeroIsTheEqualiser)
{
    const auto rate = 44100.0;
    auto stage = makeStage (rate, 0.0f, 1);

    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    using Array = juce::dsp::IIR::ArrayCoefficients<float>;
    juce::dsp::IIR::Filter<float> shelf (new Coefficients (Array::makeLowShelf (rate, 90.0f, 0.3f, 1.0f)));
    juce::dsp::IIR::Filter<float> mid (
        new Coefficients (Array::makePeakFilter (rate, 1500.0f, 0.707f, std::pow (10.0f, 0.1f))));
    juce::dsp::IIR::Filter<float> emphasis (
        new Coefficients (Array::makePeakFilter (rate, 5000.0f, 0.707f, std::pow (10.0f, 0.1f))));
    juce::dsp::IIR::Filter<float> presence (new Coefficients (Array::makePeakFilter (rate, 5000.0f, 0.3f, 1.0f)));

    juce::Random random (7);
    std::vector<float> input (4096);
    for (auto& x : input)
        x = random.nextFloat() * 1.6f - 0.8f;

    const auto out =
        renderStage (stage, static_cast<int> (input.size()), [&] (int i) { return input[static_cast<size_t> (i)]; });

    for (size_t i = 0; i < input.size(); ++i)
    {
        const auto expected =
            presence.processSample (emphasis.processSample (mid.processSample (shelf.processSample (input[i])))) *
            std::pow (10.0f, 0.025f);
        ASSERT_EQ (out.left[i], expected) << i; // the inline biquads compute exactly what JUCE's filters do
    }
}

TEST (DriveStage, VoicingSwitchCrossfadesAndTurnsAround)
{
    const auto rate = 44100.0;
    auto stage = makeStage (rate, 3.0f, 0);
    const auto signal = [rate] (int i) { return 0.3f * static_cast<float> (std::sin (2.0 * pi * 110.0 * i / rate)); };

    // The largest sample-to-sample step of either voicing alone.
    auto largestStep = 0.0f;
    for (const auto voicing : {0, 1})
    {
        auto steady = makeStage (rate, 3.0f, voicing);
        const auto reference = renderStage (steady, 4410, signal);
        for (size_t i = 1; i < reference.left.size(); ++i)
            largestStep = std::max (largestStep, std::abs (reference.left[i] - reference.left[i - 1]));
    }

    renderStage (stage, 1280, signal);
    stage.requestedVoicing = 1;
    auto out = renderStage (stage, 384, signal, 1280); // 8.7 ms into the fade
    EXPECT_TRUE (stage.isVoicingCrossfading());

    stage.requestedVoicing = 0;
    const auto back = renderStage (stage, 1408, signal, 1664); // turned around; ends inside these 32 ms
    EXPECT_FALSE (stage.isVoicingCrossfading());
    EXPECT_EQ (stage.getActiveVoicing(), 0);

    out.left.insert (out.left.end(), back.left.begin(), back.left.end());
    for (size_t i = 1; i < out.left.size(); ++i)
        ASSERT_LT (std::abs (out.left[i] - out.left[i - 1]), 1.1f * largestStep) << i;

    // A full switch: a 30 ms fade (1322 steps at 44.1 kHz), then the new voicing alone.
    stage.requestedVoicing = 1;
    renderStage (stage, 1280, signal);
    EXPECT_TRUE (stage.isVoicingCrossfading());
    renderStage (stage, 128, signal);
    EXPECT_FALSE (stage.isVoicingCrossfading());
    EXPECT_EQ (stage.getActiveVoicing(), 1);
}

TEST (DriveStage, DriveRampFollowsTheEqualiserInSteps)
{
    auto stage = makeStage (48000.0, 0.0f, 1);
    stage.setDrive (10.0f);
    std::vector<float> samples (32, 0.1f);
    float* channels[] = {samples.data()};

    auto previous = stage.getLastFilterDrive();
    for (int block = 0; block < 60; ++block)
    {
        std::fill (samples.begin(), samples.end(), 0.1f);
        stage.process (juce::dsp::AudioBlock<float> (channels, 1, samples.size()));
        EXPECT_GE (stage.getLastFilterDrive(), previous);
        previous = stage.getLastFilterDrive();
    }

    // 45 blocks of 32 samples cover the 30 ms ramp; the equaliser has caught up with the drive.
    EXPECT_NEAR (stage.getLastFilterDrive(), 10.0f, 0.01f);
}

// The plain voicing's waveshaper runs four samples at a time with a scalar tail: how the blocks fall does not
// change a bit of the output, in either voicing.
TEST (DriveStage, OutputDoesNotDependOnBlockLength)
{
    for (const auto voicing : {0, 1})
    {
        juce::Random random (voicing);
        std::vector<float> input (3000);
        for (auto& x : input)
            x = random.nextFloat() * 3.0f - 1.5f;

        std::vector<float> reference;
        for (const size_t blockLength : {128u, 7u, 1u})
        {
            auto stage = makeStage (48000.0, 6.0f, voicing);
            auto samples = input;
            for (size_t start = 0; start < samples.size(); start += blockLength)
            {
                float* channels[] = {samples.data() + start};
                stage.process (
                    juce::dsp::AudioBlock<float> (channels, 1, std::min (blockLength, samples.size() - start)));
            }
            if (reference.empty())
                reference = samples;
            EXPECT_EQ (samples, reference) << "voicing " << voicing << ", blocks of " << blockLength;
        }
    }
}

TEST (DriveStage, OnlyTheFirstTwoChannelsAreProcessed)
{
    DriveStage stage;
    stage.prepare ({48000.0, 64, 3});
    std::vector<float> a (64, 0.5f), b (64, 0.5f), c (64, 0.5f);
    float* channels[] = {a.data(), b.data(), c.data()};
    stage.process (juce::dsp::AudioBlock<float> (channels, 3, 64));

    EXPECT_NE (a[10], 0.5f);
    EXPECT_EQ (a, b);
    EXPECT_EQ (c, std::vector<float> (64, 0.5f));
}

// At 8 to 10 kHz the 1.5 kHz and 5 kHz peaks would sit at or above Nyquist; they are moved below it, so every
// voicing and drive stays stable.
TEST (DriveStage, LowSampleRatesStayStable)
{
    for (const auto rate : {8000.0, 9000.0, 10000.0, 10204.0, 11025.0})
        for (const auto voicing : {0, 1})
            for (const auto drive : {0.0f, 4.5f, 10.0f})
            {
                SCOPED_TRACE (testing::Message() << rate << " Hz, voicing " << voicing << ", drive " << drive);
                auto stage = makeStage (rate, drive, voicing);
                juce::Random random (3);
                const auto out = renderStage (stage, 16000, [&] (int) { return random.nextFloat() * 2.0f - 1.0f; });
                for (const auto x : out.left)
                    ASSERT_LT (std::abs (x), 4.0f);
            }
}

//==============================================================================
// The saturators' tanh stays within 1e-6 of the exact function everywhere: a dense sweep of float bit patterns
// up to |x| = 20, the neighbourhoods of the branch points, and the special values.
TEST (FastTanh, WithinOneMillionthOfTheExactFunction)
{
    const auto check = [] (float x)
    {
        const auto error = std::abs (static_cast<double> (vantuTanh (x)) - std::tanh (static_cast<double> (x)));
        return error <= 1.0e-6;
    };

    const auto fromBits = [] (std::uint32_t bits)
    {
        float x;
        std::memcpy (&x, &bits, sizeof (x));
        return x;
    };

    std::uint32_t failures = 0;
    for (std::uint32_t bits = 0; bits < 0x41a00000u; bits += 97u) // 0 .. 20
    {
        const auto x = fromBits (bits);
        failures += check (x) ? 0u : 1u;
        failures += check (-x) ? 0u : 1u;
    }

    for (const auto edge : {0.125f, 9.0f})
    {
        std::uint32_t bits;
        std::memcpy (&bits, &edge, sizeof (bits));
        for (auto b = bits - 4096u; b < bits + 4096u; ++b)
            failures += check (fromBits (b)) ? 0u : 1u;
    }

    EXPECT_EQ (failures, 0u);

#if VANTU_TANH_SSE2
    // The four-wide version gives the same bits.
    std::uint32_t mismatches = 0;
    for (std::uint32_t bits = 0; bits < 0xfff00000u; bits += 4u * 4093u)
    {
        float x[4], wide[4];
        for (std::uint32_t k = 0; k < 4; ++k)
            x[k] = fromBits (bits + k * 257u);
        _mm_storeu_ps (wide, vantuTanh4 (_mm_loadu_ps (x)));
        for (int k = 0; k < 4; ++k)
        {
            const auto narrow = vantuTanh (x[k]);
            mismatches += std::memcmp (&narrow, &wide[k], sizeof (float)) == 0 ? 0u : 1u;
        }
    }
    EXPECT_EQ (mismatches, 0u);
#endif

    EXPECT_EQ (vantuTanh (0.0f), 0.0f);
    EXPECT_EQ (vantuTanh (std::numeric_limits<float>::max()), 1.0f);
    EXPECT_EQ (vantuTanh (-std::numeric_limits<float>::infinity()), -1.0f);
    EXPECT_TRUE (std::isnan (vantuTanh (std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ (vantuTanh (std::numeric_limits<float>::denorm_min()), std::numeric_limits<float>::denorm_min());
}
