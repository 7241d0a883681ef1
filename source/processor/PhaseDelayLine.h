#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

// The phase delay: a fractional delay of up to maxDelay samples per channel with linear interpolation between
// the two neighbouring stored samples. Gives exactly what juce::dsp::DelayLine with linear interpolation gives
// for a push followed by a pop (tested), with a power-of-two ring instead of a division per sample. A whole
// number of samples is an exact delay.
class PhaseDelayLine
{
public:
    // Allocates; call outside the audio callback.
    void prepare (int numChannels, int maxDelaySamples)
    {
        maxDelay = juce::jmax (0, maxDelaySamples);
        size = 4;
        while (size < maxDelay + 2)
            size *= 2;
        mask = size - 1;

        buffers.assign (static_cast<size_t> (juce::jmax (1, numChannels)),
                        std::vector<float> (static_cast<size_t> (size)));
        writePositions.assign (buffers.size(), 0);
        setDelay (0.0f);
    }

    void reset() noexcept
    {
        for (auto& buffer : buffers)
            std::fill (buffer.begin(), buffer.end(), 0.0f);
        std::fill (writePositions.begin(), writePositions.end(), 0);
    }

    int getMaximumDelayInSamples() const noexcept { return maxDelay; }

    void setDelay (float samples) noexcept
    {
        delay = juce::jlimit (0.0f, static_cast<float> (maxDelay), samples);
        delayInt = static_cast<int> (std::floor (delay));
        delayFrac = delay - static_cast<float> (delayInt);
    }

    float getDelay() const noexcept { return delay; }

    // Delays a channel's samples in place.
    void process (int channel, float* samples, int numSamples) noexcept
    {
        auto* data = buffers[static_cast<size_t> (channel)].data();
        auto position = writePositions[static_cast<size_t> (channel)];

        for (int i = 0; i < numSamples; ++i)
        {
            data[position] = samples[i];
            const auto value1 = data[(position + delayInt) & mask];
            const auto value2 = data[(position + delayInt + 1) & mask];
            samples[i] = value1 + delayFrac * (value2 - value1);
            position = (position - 1) & mask;
        }

        writePositions[static_cast<size_t> (channel)] = position;
    }

private:
    std::vector<std::vector<float>> buffers;
    std::vector<int> writePositions;
    int maxDelay = 0, size = 4, mask = 3;
    float delay = 0.0f, delayFrac = 0.0f;
    int delayInt = 0;
};
