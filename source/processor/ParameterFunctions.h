#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Custom filter ranges, the text conversions of the parameters, and the small value rules of the two
// cut-off parameters. Pure functions, safe on any thread; only the text functions allocate.
namespace ParameterFunctions
{
// Off values of the two cut-off parameters.
inline constexpr float hpfOffValue = 0.0f;
inline constexpr float lpfOffValue = 20001.0f;

float hpfFromNormalised (float rangeStart, float rangeEnd, float normalised);
float hpfToNormalised (float rangeStart, float rangeEnd, float hz);
float hpfSnapToLegal (float rangeStart, float rangeEnd, float hz);
float lpfFromNormalised (float rangeStart, float rangeEnd, float normalised);
float lpfToNormalised (float rangeStart, float rangeEnd, float hz);
float lpfSnapToLegal (float rangeStart, float rangeEnd, float hz);

juce::NormalisableRange<float> makeHpfRange();
juce::NormalisableRange<float> makeLpfRange();

juce::String decibelValueToText (float value, int maximumLength = 0);
juce::String millisecondValueToText (float value, int maximumLength = 0);
juce::String percentValueToText (float value, int maximumLength = 0);
juce::String hpfValueToText (float value, int maximumLength = 0);
juce::String lpfValueToText (float value, int maximumLength = 0);
juce::String onOffValueToText (bool value, int maximumLength = 0);

float decibelTextToValue (const juce::String& text);
float millisecondTextToValue (const juce::String& text);
float percentTextToValue (const juce::String& text);
float hpfTextToValue (const juce::String& text);
float lpfTextToValue (const juce::String& text);
bool onOffTextToValue (const juce::String& text);

// The shared number parser: one optional unit suffix, then a plain decimal number; anything else is 0.
float parseParameterText (const juce::String& text);

bool isHpfOn (float hz);
bool isLpfOn (float hz);
float snapHpfHz (float hz);
float snapLpfHz (float hz);
float hpfWorkingCutoff (float hz);
float lpfCutoffLimit (float hz, float sampleRate);
float finiteOr (float value, float fallback);
} // namespace ParameterFunctions

namespace ParameterFunctions
{
// Trees from slots, stored states and the clipboard that predate the filter off values are rewritten:
// hpfHz 10 becomes 0 and lpfHz 20000 becomes 20001, then the root is marked.
void ensureFilterOffSentinels (juce::ValueTree& tree);
void migrateFilterOffSentinels (juce::ValueTree& tree);

inline const juce::Identifier filterOffSentinelsVersion{"filterOffSentinelsVersion"};
} // namespace ParameterFunctions
