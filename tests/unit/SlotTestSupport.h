#pragma once

#include "processor/GrovetVantuAudioProcessor.h"
#include "processor/ParameterTree.h"
#include "processor/XmlInput.h"

#include <vector>

// Helpers shared by the compare-slot, state and stress tests: plain parameter values, snapshots built
// from XML text and hand-made plug-in state blobs.
namespace slotTest
{
inline void setPlain (GrovetVantuAudioProcessor& p, const char* id, float value)
{
    auto* parameter = p.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline float plain (GrovetVantuAudioProcessor& p, const char* id)
{
    return p.apvts.getRawParameterValue (id)->load();
}

inline float normalised (GrovetVantuAudioProcessor& p, const char* id, float plainValue)
{
    return p.apvts.getParameter (id)->convertTo0to1 (plainValue);
}

// JUCE binary XML of the given XML text (parsed without checks: tests feed hostile input on purpose).
inline juce::MemoryBlock binaryOf (const juce::XmlElement& element)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (element, block);
    return block;
}

inline juce::MemoryBlock snapshotOf (const juce::String& xmlText)
{
    auto element = juce::parseXML (xmlText);
    return element != nullptr ? binaryOf (*element) : juce::MemoryBlock();
}

// A parameter tree with the given PARAM children, marked as using the filter off values.
inline juce::String paramsXml (const juce::String& children, bool marked = true)
{
    return juce::String ("<VANTUParamsV1") + (marked ? " filterOffSentinelsVersion=\"1\"" : "") + ">" + children +
           "</VANTUParamsV1>";
}

inline juce::String param (const char* id, const juce::String& value)
{
    return juce::String ("<PARAM id=\"") + id + "\" value=\"" + value + "\"/>";
}

inline juce::MemoryBlock stateOf (GrovetVantuAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

inline std::unique_ptr<juce::XmlElement> stateXmlOf (GrovetVantuAudioProcessor& p)
{
    return XmlInput::parseBinary (stateOf (p));
}

inline void setState (GrovetVantuAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

// A state element with both slots given as snapshot XML (or raw slot text when the text does not start
// with "<"), and the listed attributes.
inline std::unique_ptr<juce::XmlElement> makeStateXml (const juce::String& slotA, const juce::String& slotB,
                                                       const juce::StringPairArray& attributes = {})
{
    auto state = std::make_unique<juce::XmlElement> ("VANTUStateV1");
    for (const auto& key : attributes.getAllKeys())
        state->setAttribute (key, attributes[key]);

    const auto slotText = [] (const juce::String& s)
    { return s.startsWithChar ('<') ? snapshotOf (s).toBase64Encoding() : s; };

    state->createNewChildElement ("STATE_A")->addTextElement (slotText (slotA));
    state->createNewChildElement ("STATE_B")->addTextElement (slotText (slotB));
    return state;
}

inline std::vector<float> baselineOf (const GrovetVantuAudioProcessor& p, int slot)
{
    std::vector<float> values;
    p.getSlotBaseline (slot, values);
    return values;
}
} // namespace slotTest
