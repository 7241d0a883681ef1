#include "processor/GrovetVantuAudioProcessor.h"

void GrovetVantuAudioProcessor::parameterChanged (const juce::String&, float)
{
    parameterChangePending.store (true);
    messagePoller.pending.store (true);
}

void GrovetVantuAudioProcessor::holdCallback (int)
{
}

void GrovetVantuAudioProcessor::onPresetLoaded (const juce::String&)
{
    requestChangeMessage();
    requestTimerReview();
}
