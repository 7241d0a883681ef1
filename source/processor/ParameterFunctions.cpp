/*
 * Maps the two cut-off parameters between hertz and normalised position, each with a 2% off zone
 * at one end, a linear lower half and a logarithmic upper half. makeHpfRange and makeLpfRange wire
 * the from, to and snap functions into NormalisableRange objects. The value-to-text and
 * text-to-value functions format and read the parameters, and the readers share
 * parseParameterText. ensureFilterOffSentinels rewrites an unmarked tree's old cut-off values to
 * the off values, then marks the tree so the rewrite runs only once.
 */
#include "processor/ParameterFunctions.h"

#include <cmath>

namespace ParameterFunctions
{
namespace
{
// Knee frequencies are the top of each filter's linear half: the HPF's linear half spans 10 to 200
// Hz, the LPF's 10 to 2000 Hz.
constexpr float hpfKnee = 200.0f;
constexpr float lpfKnee = 2000.0f;
// Share of the normalised travel given to the off zone: the bottom 2% for the HPF, the top 2% for
// the LPF.
constexpr float offFraction = 0.02f;

// The working travel: a linear half from 10 Hz to the knee, then a logarithmic half up to 20000 Hz.
float workingFromPosition (float t, float knee)
{
    // t is the position within the working travel, 0 to 1; with knee 200, t 0.25 gives 10 + 0.5 *
    // 190 = 105 Hz, t 0.75 gives 200 * 100^0.5 = 2000 Hz and t 1 gives 20000 Hz.
    if (t <= 0.5f)
        return 10.0f + 2.0f * t * (knee - 10.0f);

    const auto exponent = static_cast<double> (2.0f * (t - 0.5f));
    return static_cast<float> (std::pow (20000.0 / static_cast<double> (knee), exponent) * static_cast<double> (knee));
}

float logPosition (float hz, float knee)
{
    // Inverse of the logarithmic half: 0 at the knee and 1 at 20000 Hz; callers place it on 0.5 to
    // 1 of the working travel.
    return static_cast<float> (std::log (static_cast<double> (hz) / static_cast<double> (knee)) /
                               std::log (20000.0 / static_cast<double> (knee)));
}

juce::String withTwoDecimals (float value, const char* unit)
{
    auto text = juce::String (value, 2);
    // A small negative value such as -0.004 formats as "-0.00" and is shown as 0.00 instead.
    if (text == "-0.00")
        text = "0.00";
    return text + unit;
}

// Removes a trailing "Hz" in any case, so the cut-off parameters accept their own display text.
juce::String withoutHertzSuffix (const juce::String& text)
{
    auto trimmed = text.trim();
    if (trimmed.endsWithIgnoreCase ("hz"))
        return trimmed.dropLastCharacters (2).trimEnd();
    return trimmed;
}
} // namespace

float hpfFromNormalised (float, float, float normalised)
{
    // The bottom 2% is Off; the rest is rescaled to the working travel, so 0.51 gives t = 0.49 /
    // 0.98 = 0.5, the 200 Hz knee, and 1.0 gives 20000 Hz.
    const auto v = juce::jlimit (0.0f, 1.0f, normalised);
    if (v < offFraction)
        return hpfOffValue;

    return workingFromPosition ((v - offFraction) / (1.0f - offFraction), hpfKnee);
}

float hpfToNormalised (float, float, float hz)
{
    // Rounds to whole hertz first, so 9.4 maps to 0 (Off) while 9.6 rounds to 10 and maps to 0.02,
    // the first working position; 200 maps to 0.5 * 0.98 + 0.02 = 0.51, matching
    // hpfFromNormalised.
    auto a = std::roundf (hz);
    if (a < 10.0f)
        return 0.0f;

    a = juce::jmin (a, 20000.0f);

    if (a <= hpfKnee)
        return (a - 10.0f) / juce::jmax (hpfKnee - 10.0f, 0.0001f) * ((1.0f - offFraction) * 0.5f) + offFraction;

    const auto v = (logPosition (a, hpfKnee) * 0.5f + 0.5f) * (1.0f - offFraction) + offFraction;
    return juce::jlimit (offFraction, 1.0f, v);
}

float hpfSnapToLegal (float, float, float hz)
{
    // Whole hertz only; anything that rounds below 10 becomes Off, and the top is held at 20000.
    const auto r = std::roundf (hz);
    if (r < 10.0f)
        return hpfOffValue;
    return juce::jmin (r, 20000.0f);
}

float lpfFromNormalised (float, float, float normalised)
{
    // Mirror of the HPF: above 0.98 is Off (20001), and 0 to 0.98 spans 10 to 20000 Hz; 0.49 gives
    // t = 0.5, the 2000 Hz knee.
    const auto v = juce::jlimit (0.0f, 1.0f, normalised);
    if (v > 1.0f - offFraction)
        return lpfOffValue;

    return workingFromPosition (v / (1.0f - offFraction), lpfKnee);
}

float lpfToNormalised (float, float, float hz)
{
    // Anything that rounds above 20000, the off value 20001 included, maps to 1; values below 10
    // count as 10; 20000 maps to (1 * 0.5 + 0.5) * 0.98 = 0.98, the edge of the off zone.
    const auto a = std::roundf (hz);
    if (a > 20000.0f)
        return 1.0f;

    const auto b = juce::jmax (a, 10.0f);

    if (b <= lpfKnee)
        return (b - 10.0f) / juce::jmax (lpfKnee - 10.0f, 0.0001f) * ((1.0f - offFraction) * 0.5f);

    const auto v = (logPosition (b, lpfKnee) * 0.5f + 0.5f) * (1.0f - offFraction);
    return juce::jlimit (0.0f, 1.0f - offFraction, v);
}

float lpfSnapToLegal (float, float, float hz)
{
    const auto r = std::roundf (hz);
    if (r > 20000.0f)
        return lpfOffValue;
    return juce::jlimit (10.0f, 20000.0f, r);
}

juce::NormalisableRange<float> makeHpfRange()
{
    // The off value 0 is the range start, and the working travel ends at 20000.
    return {0.0f, 20000.0f, hpfFromNormalised, hpfToNormalised, hpfSnapToLegal};
}

juce::NormalisableRange<float> makeLpfRange()
{
    // The range ends at the off value 20001, one above the highest working cut-off.
    return {10.0f, 20001.0f, lpfFromNormalised, lpfToNormalised, lpfSnapToLegal};
}

juce::String decibelValueToText (float value, int)
{
    return withTwoDecimals (value, " dB");
}

juce::String millisecondValueToText (float value, int)
{
    return withTwoDecimals (value, " ms");
}

juce::String percentValueToText (float value, int)
{
    // Clamps to 0 to 100 before rounding, so 100.4 shows as "100%".
    return juce::String (juce::roundToInt (juce::jlimit (0.0f, 100.0f, value))) + "%";
}

juce::String hpfValueToText (float value, int)
{
    // Rounds the same way as isHpfOn, so the text reads Off exactly when the filter is off.
    if (std::roundf (value) < 10.0f)
        return "Off";
    return juce::String (juce::roundToInt (value)) + " Hz";
}

juce::String lpfValueToText (float value, int)
{
    if (std::roundf (value) > 20000.0f)
        return "Off";
    return juce::String (juce::roundToInt (value)) + " Hz";
}

juce::String onOffValueToText (bool value, int)
{
    return value ? "On" : "Off";
}

float decibelTextToValue (const juce::String& text)
{
    return parseParameterText (text);
}

float millisecondTextToValue (const juce::String& text)
{
    return parseParameterText (text);
}

float percentTextToValue (const juce::String& text)
{
    return juce::jlimit (0.0f, 100.0f, parseParameterText (text));
}

float hpfTextToValue (const juce::String& text)
{
    // Accepts the word Off in any case, as hpfValueToText writes it; any other text loses an
    // optional Hz suffix and then follows hpfSnapToLegal's rules.
    if (text.trim().equalsIgnoreCase ("off"))
        return hpfOffValue;

    const auto r = std::roundf (parseParameterText (withoutHertzSuffix (text)));
    if (r < 10.0f)
        return hpfOffValue;
    return juce::jmin (r, 20000.0f);
}

float lpfTextToValue (const juce::String& text)
{
    if (text.trim().equalsIgnoreCase ("off"))
        return lpfOffValue;

    const auto r = std::roundf (parseParameterText (withoutHertzSuffix (text)));
    if (r > 20000.0f)
        return lpfOffValue;
    return juce::jlimit (10.0f, 20000.0f, r);
}

bool onOffTextToValue (const juce::String& text)
{
    const auto t = text.trim();
    // Only on and true (in any case) and 1 count as true; any other text, empty text included, is
    // false.
    return t.equalsIgnoreCase ("on") || t.equalsIgnoreCase ("true") || t == "1";
}

float parseParameterText (const juce::String& text)
{
    auto t = text.trim();

    // Removes at most one suffix, trying them in this order; "sec" is tested before the lone "s"
    // so it goes whole, and "2.5 sec" gives 2.5.
    if (t.endsWithChar ('%'))
        t = t.dropLastCharacters (1);
    else if (t.endsWithIgnoreCase ("db") || t.endsWithIgnoreCase ("ms"))
        t = t.dropLastCharacters (2);
    else if (t.endsWithIgnoreCase ("sec"))
        t = t.dropLastCharacters (3);
    else if (t.endsWithIgnoreCase ("s") || t.endsWithIgnoreCase ("x"))
        t = t.dropLastCharacters (1);

    t = t.trim();

    if (t.isEmpty())
        return 0.0f;

    bool sawDigit = false;
    bool sawPoint = false;
    int position = 0;

    // Allows digits, a sign only as the first character and at most one point; any other character
    // returns 0, so "1e3" and "1.2.3" both give 0.
    for (auto p = t.getCharPointer(); !p.isEmpty(); ++position)
    {
        const auto c = p.getAndAdvance();

        if (c >= '0' && c <= '9')
            sawDigit = true;
        else if ((c == '+' || c == '-') && position == 0)
            continue;
        else if (c == '.' && !sawPoint)
            sawPoint = true;
        else
            return 0.0f;
    }

    // A lone sign or point has no digit and gives 0; a value finite as a double but too large for
    // float also gives 0 rather than infinity.
    const auto value = t.getDoubleValue();
    if (!sawDigit || !std::isfinite (value))
        return 0.0f;

    const auto asFloat = static_cast<float> (value);
    return std::isfinite (asFloat) ? asFloat : 0.0f;
}

bool isHpfOn (float hz)
{
    // Rounds like the range functions, so 9.5 Hz counts as on.
    return std::roundf (hz) >= 10.0f;
}

bool isLpfOn (float hz)
{
    return std::roundf (hz) <= 20000.0f;
}

float snapHpfHz (float hz)
{
    return hpfSnapToLegal (0.0f, 20000.0f, hz);
}

float snapLpfHz (float hz)
{
    return lpfSnapToLegal (10.0f, 20001.0f, hz);
}

float hpfWorkingCutoff (float hz)
{
    // When the HPF is off, the working cut-off is the lowest one, 10 Hz.
    return isHpfOn (hz) ? snapHpfHz (hz) : 10.0f;
}

float lpfCutoffLimit (float hz, float sampleRate)
{
    // Caps the cut-off at 0.49 of the sample rate: at 32000 Hz the cap is 15680, so a 20000 Hz or
    // Off setting runs at 15680, while at 48000 Hz the cap of 23520 leaves 20000 as it is.
    const auto wanted = isLpfOn (hz) ? snapLpfHz (hz) : 20000.0f;
    return juce::jmin (0.49f * sampleRate, wanted);
}

float finiteOr (float value, float fallback)
{
    return std::isfinite (value) ? value : fallback;
}
} // namespace ParameterFunctions

namespace ParameterFunctions
{
void ensureFilterOffSentinels (juce::ValueTree& tree)
{
    // An invalid or already marked tree is left as it is; the mark makes the rewrite happen once,
    // so a later working 10 Hz HPF or 20000 Hz LPF is not turned into Off.
    if (!tree.isValid() || tree.hasProperty (filterOffSentinelsVersion))
        return;

    migrateFilterOffSentinels (tree);
    tree.setProperty (filterOffSentinelsVersion, 1, nullptr);
}

void migrateFilterOffSentinels (juce::ValueTree& tree)
{
    // Walks the whole tree at every depth; only PARAM nodes with these two ids whose value lies
    // within 0.0001 of 10 or 20000 change.
    if (tree.hasType ("PARAM"))
    {
        const auto id = tree.getProperty ("id").toString();
        const auto value = static_cast<float> (static_cast<double> (tree.getProperty ("value")));

        if (id == "hpfHz" && std::abs (value - 10.0f) <= 0.0001f)
            tree.setProperty ("value", 0.0, nullptr);
        else if (id == "lpfHz" && std::abs (value - 20000.0f) <= 0.0001f)
            tree.setProperty ("value", 20001.0, nullptr);
    }

    for (auto child : tree)
        migrateFilterOffSentinels (child);
}
} // namespace ParameterFunctions
