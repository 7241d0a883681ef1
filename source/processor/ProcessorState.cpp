#include "processor/GrovetVantuAudioProcessor.h"

void GrovetVantuAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = apvts.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void GrovetVantuAudioProcessor::setStateInformation (const void*, int)
{
}

