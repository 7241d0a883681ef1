#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Free functions on copies of the parameter tree ("VANTUParamsV1" with one PARAM child per parameter):
// the strict number reader, validation of trees that arrive as XML, normalisation before a tree may
// replace the live state, reset, carry-over, removal of per-instance properties and the snapshot encoding.
// None of them touches the live state; they take no locks and never throw on bad data.
namespace ParameterTree
{
inline const juce::Identifier paramType{"PARAM"};
inline const juce::Identifier idProperty{"id"};
inline const juce::Identifier valueProperty{"value"};
inline const juce::Identifier isStateAProperty{"isStateA"};
inline const juce::Identifier presetNameProperty{"presetName"};

// Largest slot snapshot (binary XML) the plug-in stores or accepts.
inline constexpr size_t maxSnapshotBytes = 1048576;

// True when the whole text (white space at both ends allowed) is one finite decimal number: an optional
// sign, digits with an optional decimal point (at least one digit), an optional exponent with digits.
// out receives the value whenever the text has that form, even when it is not finite.
bool parseStrictNumber (const juce::String& text, double& out);

// A tree that arrives as XML: root tag "VANTUParamsV1" (any letter case), only PARAM children (any letter
// case) without children of their own, each naming a parameter with a strict number; a repeated id must
// repeat its value exactly.
bool validatePresetXml (const juce::XmlElement& root, juce::AudioProcessorValueTreeState& apvts);
bool validateParamElements (const juce::XmlElement& element, juce::AudioProcessorValueTreeState& apvts,
                            juce::Array<std::pair<juce::String, double>>& seen);

// Renames the root's children whose tag is "PARAM" in another letter case to "PARAM", so that a tree that
// passed validation is read the same way by every later step (sanitising, the filter migration, the
// parameter tree itself).
void normaliseParamTags (juce::XmlElement& root);

// Replaces the tree by a normalised copy: PARAM values clamped and snapped, unknown, excluded and repeated
// ids dropped (the first one wins), missing parameters added with their defaults. All or nothing.
bool sanitiseParamTree (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& apvts,
                        const juce::StringArray& exclusions);

void setParamValueInTree (juce::ValueTree& tree, const juce::String& id, double value);
void resetParamsToDefaults (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& apvts);
bool carryOverParam (const juce::ValueTree& source, juce::ValueTree& target, const juce::String& id);
void stripSessionProperties (juce::ValueTree& tree);
void removeParam (juce::ValueTree& tree, const juce::String& id);
bool treeToMemoryBlock (const juce::ValueTree& tree, juce::MemoryBlock& block);

// The parameter's default as a plain value, snapped to its range.
double defaultPlainValue (const juce::RangedAudioParameter& parameter);
} // namespace ParameterTree
