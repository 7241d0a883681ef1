/*
 * Drives the built VST3 bundle through OfflineHost and checks its audio and saved state from
 * outside. Each test starts from a fresh load at 48 kHz with 512-sample blocks, sets parameters by
 * the text a user would type, lets ramps settle, then renders a quarter second of the stereo test
 * signal. The audio checks are bit exact: bypass and zero mix against the input, a polarity flip
 * plus delay against a plain render, and one block split against others. Other tests check that
 * non-finite input stays finite and that state reloads.
 */
#include "OfflineHost.h"

#include <gtest/gtest.h>

// Audio and state through the built bundle, as a host drives it.
namespace
{
const juce::File bundle{VANTU_VST3_BUNDLE};
constexpr double rate = 48000.0;

// Works on a copy, so the fixture's input is never overwritten and can feed several renders.
juce::AudioBuffer<float> render (OfflineHost& host, const juce::AudioBuffer<float>& input,
                                 const juce::Array<int>& blockSizes = {512})
{
    auto audio = input;
    host.processWithBlockSizes (audio, blockSizes);
    return audio;
}

// Lets every parameter ramp settle: 100 ms of the signal, thrown away.
void settle (OfflineHost& host)
{
    auto warmUp = OfflineHost::makeTestSignal (rate, 0.1, 2);
    host.process (warmUp);
}

// Every test gets a freshly loaded instance, and each reads from the same 0.25 s stereo signal.
struct BundleAudio : ::testing::Test
{
    void SetUp() override { ASSERT_TRUE (host.load (bundle, rate, 512).isEmpty()); }

    OfflineHost host;
    const juce::AudioBuffer<float> input = OfflineHost::makeTestSignal (rate, 0.25, 2);
};
} // namespace

TEST_F (BundleAudio, BypassAndZeroMixAreBitExact)
{
    // Each case reloads the bundle so the first case's settings do not carry into the second.
    // Drive 9 makes any processing audible, so only a true pass-through can match the input bit
    // for bit.
    for (const auto& [id, text] : {std::pair{"bypassOn", "On"}, std::pair{"globalMix", "0"}})
    {
        SCOPED_TRACE (id);
        ASSERT_TRUE (host.load (bundle, rate, 512).isEmpty());
        host.setParameterFromText ("vantuDrive", "9");
        host.setParameterFromText (id, text);
        settle (host);

        const auto out = render (host, input);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ (out.getSample (c, i), input.getSample (c, i)) << "channel " << c << " sample " << i;
    }
}

// Both renders start from a fresh load and settle the same way, so only the flip and the delay
// differ.
TEST_F (BundleAudio, PolarityFlipAndDelayAreExact)
{
    host.setParameterFromText ("globalMix", "100");
    settle (host);
    const auto plain = render (host, input);

    // Reloading resets globalMix and the DSP history. The second render therefore starts from the
    // same state the plain one did.
    ASSERT_TRUE (host.load (bundle, rate, 512).isEmpty());
    host.setParameterFromText ("wetPolarity", "On");
    // At 48000 Hz, 1 ms is 48 samples, which is why the comparison below starts at sample 48.
    host.setParameterFromText ("msDelayForPhase", "1.00 ms");
    settle (host);
    const auto flipped = render (host, input);

    // Same history for both renders, so the shifted, negated output matches sample for sample.
    for (int c = 0; c < 2; ++c)
        for (int i = 48; i < input.getNumSamples(); ++i)
            ASSERT_EQ (flipped.getSample (c, i), -plain.getSample (c, i - 48)) << "channel " << c << " sample " << i;
}

TEST_F (BundleAudio, HostBlockSizeDoesNotChangeTheSound)
{
    // Each render gets its own host loaded with a 1024-sample maximum, so no processing history
    // carries from one block pattern to the next. The largest size used, 1000, stays within that
    // maximum.
    auto renderWith = [this] (const juce::Array<int>& sizes)
    {
        OfflineHost h;
        EXPECT_TRUE (h.load (bundle, rate, 1024).isEmpty());
        h.setParameterFromText ("vantuDrive", "7");
        h.setParameterFromText ("hpfHz", "120 Hz");
        h.setParameterFromText ("limiterButton", "Safe");
        settle (h);
        return render (h, input, sizes);
    };

    const auto reference = renderWith ({512});

    // These patterns cover small powers of two, a size that is not one, and an uneven mix that
    // includes a single-sample block. The failure message names only the first size of each
    // pattern.
    for (const auto& sizes :
         {juce::Array<int>{32}, juce::Array<int>{64}, juce::Array<int>{1000}, juce::Array<int>{1, 511, 100, 7}})
    {
        const auto out = renderWith (sizes);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ (out.getSample (c, i), reference.getSample (c, i))
                    << "blocks from " << sizes[0] << ", channel " << c << " sample " << i;
    }
}

TEST_F (BundleAudio, NonFiniteInputGivesFiniteOutput)
{
    auto hostile = input;
    // Marks every 37th sample. Channel 0 gets NaN there, and channel 1 alternates between infinity
    // at even indices (0, 74, ...) and the subnormal 1e-40 at odd ones (37, 111, ...).
    for (int i = 0; i < hostile.getNumSamples(); i += 37)
    {
        hostile.setSample (0, i, std::numeric_limits<float>::quiet_NaN());
        hostile.setSample (1, i, i % 2 == 0 ? std::numeric_limits<float>::infinity() : 1.0e-40f);
    }

    // Maximum drive and crossed filter extremes push the values furthest from normal. No settle is
    // done, so the ramps run during the hostile render.
    host.setParameterFromText ("vantuDrive", "10");
    host.setParameterFromText ("hpfHz", "20000");
    host.setParameterFromText ("lpfHz", "10");
    const auto out = render (host, hostile);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (c, i)));
}

TEST_F (BundleAudio, StateSurvivesAReload)
{
    host.setParameterFromText ("vantuDrive", "3.25");
    host.setParameterFromText ("lpfHz", "4000 Hz");
    host.setParameterFromText ("vantuSwitch", "VANTUNE");
    const auto state = host.getState();
    ASSERT_GT (state.getSize(), 0u);

    // A second, separate instance shows that the blob alone carries the values.
    OfflineHost second;
    ASSERT_TRUE (second.load (bundle, rate, 512).isEmpty());
    second.setState (state);
    EXPECT_EQ (second.findParameter ("vantuDrive")->getCurrentValueAsText(), "3.25");
    EXPECT_EQ (second.findParameter ("lpfHz")->getCurrentValueAsText(), "4000 Hz");
    EXPECT_EQ (second.findParameter ("vantuSwitch")->getCurrentValueAsText(), "VANTUNE");

    // A damaged blob changes nothing.
    juce::MemoryBlock damaged (state);
    // Keeps bytes 0 to 7 intact and XORs every fifth byte from offset 8 with 0x5a. Drive must
    // still read 3.25 afterwards.
    for (size_t i = 8; i < damaged.getSize(); i += 5)
        static_cast<char*> (damaged.getData())[i] ^= 0x5a;
    second.setState (damaged);
    EXPECT_EQ (second.findParameter ("vantuDrive")->getCurrentValueAsText(), "3.25");
}
