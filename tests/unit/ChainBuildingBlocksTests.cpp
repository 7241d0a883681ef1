/*
 * Both tests feed the same seeded random samples block by block to a chain component and to its
 * JUCE counterpart, change the cut-off or the delay between blocks, and require the outputs to be
 * equal float for float through vector comparison. The filter test runs three sample rates and
 * both filter types through TptFilter::processStage, with a second filter of the opposite type
 * that gets a share of 0. The delay test steps through seven delays, fifty blocks each, on two
 * channels that share one line.
 */
#include "processor/PhaseDelayLine.h"
#include "processor/TptFilter.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <vector>

// The chain's inline filter and delay line compute exactly what JUCE's StateVariableTPTFilter and DelayLine
// (linear interpolation) compute, sample for sample, also while the cut-off or the delay moves.

TEST (ChainBuildingBlocks, TptFilterMatchesJuceStateVariableFilter)
{
    // The rates span 8 kHz to 192 kHz, so the same cut-offs sit at very different fractions of the
    // rate.
    for (const auto rate : {8000.0, 44100.0, 192000.0})
        for (const auto highPass : {false, true})
        {
            SCOPED_TRACE (testing::Message() << rate << (highPass ? " high-pass" : " low-pass"));
            juce::dsp::StateVariableTPTFilter<float> reference;
            reference.prepare ({rate, 64, 2});
            reference.setType (highPass ? juce::dsp::StateVariableTPTFilterType::highpass
                                        : juce::dsp::StateVariableTPTFilterType::lowpass);
            reference.setResonance (0.707f);

            // processStage takes two filters. In both branches the tested filter gets share 1 and
            // other gets share 0, and the argument order puts the high-pass one first. other has
            // its own type and cut-off, so any leak of its output would break equality.
            TptFilter filter, other;
            filter.prepare (rate, 2);
            filter.setType (highPass ? TptFilter::Type::highPass : TptFilter::Type::lowPass);
            filter.setResonance (0.707f);
            other.prepare (rate, 2);
            other.setType (highPass ? TptFilter::Type::lowPass : TptFilter::Type::highPass);
            other.setResonance (0.707f);
            other.setCutoffFrequency (1234.0f);

            // A fixed seed gives the same input on every run, so a failure can be reproduced.
            juce::Random random (2);
            const float cutoffs[] = {10.0f, 90.5f, 1000.0f, 3919.0f};
            for (int block = 0; block < 40; ++block)
            {
                // The cut-off cycles over four values, grows by 1 % per block and is capped at
                // 0.49 × rate. For example, block 39 gives 3919 × 1.39 = 5447.41, which at 8000 Hz
                // is capped to 3920.
                const auto cutoff = std::min (cutoffs[block % 4] * (1.0f + 0.01f * static_cast<float> (block)),
                                              0.49f * static_cast<float> (rate));
                reference.setCutoffFrequency (cutoff);
                filter.setCutoffFrequency (cutoff);

                std::vector<float> left (64), right (64);
                for (size_t i = 0; i < 64; ++i)
                {
                    left[i] = random.nextFloat() * 2.0f - 1.0f;
                    right[i] = random.nextFloat() * 2.0f - 1.0f;
                }

                // Reference: the same stage (full share of this filter, none of the other) through JUCE.
                std::vector<float> expectedLeft (64), expectedRight (64);
                for (size_t i = 0; i < 64; ++i)
                {
                    // Written as dry + share × (filtered − dry) with share 1 rather than as the
                    // filtered sample. In float, x + (y − x) need not equal y, and the vectors are
                    // compared for exact equality, so the form matters.
                    expectedLeft[i] = left[i] + 1.0f * (reference.processSample (0, left[i]) - left[i]);
                    expectedRight[i] = right[i] + 1.0f * (reference.processSample (1, right[i]) - right[i]);
                }

                float* channels[] = {left.data(), right.data()};
                if (highPass)
                    TptFilter::processStage (filter, other, channels, 2, 64, 1.0f, 0.0f);
                else
                    TptFilter::processStage (other, filter, channels, 2, 64, 0.0f, 1.0f);

                // ASSERT stops at the first block that differs, and the block number goes into the
                // message.
                ASSERT_EQ (left, expectedLeft) << block;
                ASSERT_EQ (right, expectedRight) << block;
            }
        }
}

TEST (ChainBuildingBlocks, PhaseDelayLineMatchesJuceDelayLine)
{
    // Both lines hold 8192 samples, and 8192 itself is one of the delays, so the largest delay is
    // tested.
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> reference (8192);
    reference.prepare ({48000.0, 32, 2});
    PhaseDelayLine line;
    line.prepare (2, 8192);

    juce::Random random (4);
    // Zero, whole-sample, fractional (121.44, 0.37) and full-capacity delays. The fractional ones
    // need interpolation between two stored samples.
    const float delays[] = {0.0f, 48.0f, 288.0f, 121.44f, 0.37f, 8192.0f, 5000.5f};
    for (int block = 0; block < 700; ++block)
    {
        // Each delay holds for 50 blocks of 32 samples; 700 blocks run through all seven delays
        // twice.
        const auto delay = delays[(block / 50) % 7];
        reference.setDelay (delay);
        line.setDelay (delay);

        for (int c = 0; c < 2; ++c)
        {
            std::vector<float> samples (32), expected (32);
            for (size_t i = 0; i < 32; ++i)
            {
                samples[i] = random.nextFloat() * 2.0f - 1.0f;
                // The reference pushes and then pops one sample at a time, so with a delay of 0 it
                // returns the sample just pushed.
                reference.pushSample (c, samples[i]);
                expected[i] = reference.popSample (c);
            }
            // The line overwrites the block in place, so samples then holds its output and is
            // compared to expected.
            line.process (c, samples.data(), 32);
            ASSERT_EQ (samples, expected) << "block " << block << ", channel " << c;
        }
    }
}
