#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

// The topology-preserving state-variable filter of the chain (high-pass or low-pass, 12 dB per octave):
// g = tan(pi x cut-off / rate), R2 = 1 / resonance, h = 1 / (1 + R2 g + g^2). Computes exactly what
// juce::dsp::StateVariableTPTFilter computes, sample for sample (tested), but inline, so the per-sample loop
// of the chain costs a fraction; changing the cut-off recomputes g, R2 and h and keeps the state.
class TptFilter
{
public:
    enum class Type
    {
        lowPass,
        highPass
    };

    void prepare (double newSampleRate, int numChannels)
    {
        sampleRate = newSampleRate;
        s1.assign (static_cast<size_t> (juce::jmax (2, numChannels)), 0.0f);
        s2.assign (s1.size(), 0.0f);
        update();
    }

    void reset() noexcept
    {
        std::fill (s1.begin(), s1.end(), 0.0f);
        std::fill (s2.begin(), s2.end(), 0.0f);
    }

    void setType (Type newType) noexcept { type = newType; }

    void setResonance (float newResonance) noexcept
    {
        resonance = newResonance;
        update();
    }

    void setCutoffFrequency (float hz) noexcept
    {
        cutoff = hz;
        update();
    }

    float getCutoffFrequency() const noexcept { return cutoff; }

    float processSample (int channel, float x) noexcept
    {
        auto& state1 = s1[static_cast<size_t> (channel)];
        auto& state2 = s2[static_cast<size_t> (channel)];
        return step (x, state1, state2);
    }

    // One stage of the chain on a channel: y = x + share x (filter(x) - x) for every sample, the filter always
    // running so that a share rising from 0 continues from a live state.
    void processBlended (int channel, float* samples, int numSamples, float share) noexcept
    {
        auto state1 = s1[static_cast<size_t> (channel)];
        auto state2 = s2[static_cast<size_t> (channel)];

        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = samples[i];
            samples[i] = x + share * (step (x, state1, state2) - x);
        }

        s1[static_cast<size_t> (channel)] = state1;
        s2[static_cast<size_t> (channel)] = state2;
    }

    // The chain's filter stage on up to two channels: y = x + a x (highPass(x) - x), then z = y + b x (lowPass(y) - y).
    // The channels and both filters run in one loop with their states in registers, so the recursions overlap.
    static void processStage (TptFilter& highPass, TptFilter& lowPass, float* const* channels, int numChannels,
                              int numSamples, float highPassShare, float lowPassShare) noexcept
    {
        if (numChannels >= 2)
            processStageChannels<2> (highPass, lowPass, channels, numSamples, highPassShare, lowPassShare);
        else if (numChannels == 1)
            processStageChannels<1> (highPass, lowPass, channels, numSamples, highPassShare, lowPassShare);
    }

private:
    template <size_t Channels>
    static void processStageChannels (TptFilter& highPass, TptFilter& lowPass, float* const* channels, int numSamples,
                                      float highPassShare, float lowPassShare) noexcept
    {
        float h1[Channels], h2[Channels], l1[Channels], l2[Channels];
        for (size_t c = 0; c < Channels; ++c)
        {
            h1[c] = highPass.s1[c];
            h2[c] = highPass.s2[c];
            l1[c] = lowPass.s1[c];
            l2[c] = lowPass.s2[c];
        }

        for (int i = 0; i < numSamples; ++i)
            for (size_t c = 0; c < Channels; ++c)
            {
                const auto x = channels[c][i];
                const auto y = x + highPassShare * (highPass.step (x, h1[c], h2[c]) - x);
                channels[c][i] = y + lowPassShare * (lowPass.step (y, l1[c], l2[c]) - y);
            }

        for (size_t c = 0; c < Channels; ++c)
        {
            highPass.s1[c] = h1[c];
            highPass.s2[c] = h2[c];
            lowPass.s1[c] = l1[c];
            lowPass.s2[c] = l2[c];
        }
    }

    float step (float x, float& state1, float& state2) const noexcept
    {
        const auto yHP = h * (x - state1 * (g + R2) - state2);
        const auto yBP = yHP * g + state1;
        state1 = yHP * g + yBP;
        const auto yLP = yBP * g + state2;
        state2 = yBP * g + yLP;
        return type == Type::highPass ? yHP : yLP;
    }

    void update() noexcept
    {
        g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate));
        R2 = static_cast<float> (1.0 / resonance);
        h = static_cast<float> (1.0 / (1.0 + R2 * g + g * g));
    }

    float g = 0.0f, h = 0.0f, R2 = 0.0f;
    std::vector<float> s1 = std::vector<float> (2, 0.0f), s2 = std::vector<float> (2, 0.0f);
    double sampleRate = 44100.0;
    Type type = Type::lowPass;
    float cutoff = 1000.0f;
    float resonance = static_cast<float> (1.0 / std::sqrt (2.0));
};
