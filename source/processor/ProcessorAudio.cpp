#include "processor/GrovetVantuAudioProcessor.h"

void GrovetVantuAudioProcessor::prepareToPlay (double, int maximumExpectedSamplesPerBlock)
{
    preparedBlockSize = maximumExpectedSamplesPerBlock < 1 ? 64 : maximumExpectedSamplesPerBlock;
    prepared = parametersValid;
}

void GrovetVantuAudioProcessor::releaseResources()
{
    changeMessagePending.store (false);
    timerReviewPending.store (false);
    messagePoller.pending.store (false);
    prepared = false;
}

void GrovetVantuAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (! prepared)
        buffer.clear();
}

void GrovetVantuAudioProcessor::decayMeters()
{
}

