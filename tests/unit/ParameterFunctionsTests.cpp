/*
 * Checks ParameterFunctions: knob positions mapped to high-pass and low-pass cut-offs and back,
 * display texts and their parsing for each parameter kind, the filter on/off thresholds and
 * limits, and the migration of older filter values. Off is kept as a value outside the working
 * span: 0 Hz for the high-pass and 20001 Hz for the low-pass, as the cases below show. The text,
 * range and threshold checks agree on the same switch points, 9.5 Hz and 20000.5 Hz, so a value
 * shows, parses and acts alike.
 */
#include "processor/ParameterFunctions.h"

#include <gtest/gtest.h>

namespace PF = ParameterFunctions;

namespace
{
// One landmark: a knob position with the high-pass and low-pass cut-offs it must give before any
// snapping.
struct PositionCase
{
    float position;
    float highPassHz;
    float lowPassHz;
};

// Landmarks of the two filter ranges: knob position to cut-off before snapping.
const PositionCase positionCases[] = {
    {0.0f, 0.0f, 10.0f},         {0.0199f, 0.0f, 90.82f},      {0.02f, 10.0f, 91.22f},
    {0.25f, 99.18f, 1025.31f},   {0.49f, 192.24f, 2000.0f},    {0.51f, 200.0f, 2197.08f},
    {0.75f, 1908.19f, 6786.44f}, {0.98f, 16572.86f, 20000.0f}, {0.981f, 16729.35f, 20001.0f},
    {1.0f, 20000.0f, 20001.0f},
};
} // namespace

// Below 0.02 the high-pass stays at 0 (off) and from 0.02 starts at 10 Hz; the low-pass reaches
// 20000 Hz at 0.98 and above that rises towards the 20001 off value.
TEST (FilterRanges, PositionLandmarks)
{
    for (const auto& c : positionCases)
    {
        SCOPED_TRACE (c.position);
        // The high-pass is mapped over 0 to 20000 and the low-pass over 10 to 20001, each within
        // 0.01 Hz.
        EXPECT_NEAR (PF::hpfFromNormalised (0.0f, 20000.0f, c.position), c.highPassHz, 0.01f);
        EXPECT_NEAR (PF::lpfFromNormalised (10.0f, 20001.0f, c.position), c.lowPassHz, 0.01f);
    }
}

TEST (FilterRanges, NormalisedLandmarksAndOffZones)
{
    // The first two arguments are passed as 0 here, yet the results agree with the landmarks
    // above.
    EXPECT_FLOAT_EQ (PF::hpfToNormalised (0, 0, 0.0f), 0.0f);
    // 9.4 Hz counts as off and maps to 0, while 10 Hz lands exactly on 0.02.
    EXPECT_FLOAT_EQ (PF::hpfToNormalised (0, 0, 9.4f), 0.0f);
    EXPECT_FLOAT_EQ (PF::hpfToNormalised (0, 0, 10.0f), 0.02f);
    EXPECT_NEAR (PF::hpfToNormalised (0, 0, 200.0f), 0.51f, 1e-6f);
    EXPECT_FLOAT_EQ (PF::hpfToNormalised (0, 0, 20000.0f), 1.0f);

    EXPECT_FLOAT_EQ (PF::lpfToNormalised (0, 0, 10.0f), 0.0f);
    EXPECT_NEAR (PF::lpfToNormalised (0, 0, 2000.0f), 0.49f, 1e-6f);
    EXPECT_NEAR (PF::lpfToNormalised (0, 0, 20000.0f), 0.98f, 1e-6f);
    // The low-pass switches to off halfway between 20000 and 20001: 20000.4 still maps to 0.98,
    // 20000.5 already to 1.0.
    EXPECT_NEAR (PF::lpfToNormalised (0, 0, 20000.4f), 0.98f, 1e-6f);
    EXPECT_FLOAT_EQ (PF::lpfToNormalised (0, 0, 20000.5f), 1.0f);
    EXPECT_FLOAT_EQ (PF::lpfToNormalised (0, 0, 20001.0f), 1.0f);

    const auto hpf = PF::makeHpfRange();
    const auto lpf = PF::makeLpfRange();
    // Through the snapped ranges, 0.019 falls into the high-pass off zone and 0.02 gives the first
    // working value.
    EXPECT_EQ (hpf.snapToLegalValue (hpf.convertFrom0to1 (0.019f)), 0.0f);
    EXPECT_EQ (hpf.snapToLegalValue (hpf.convertFrom0to1 (0.02f)), 10.0f);
    EXPECT_EQ (lpf.snapToLegalValue (lpf.convertFrom0to1 (0.98f)), 20000.0f);
    EXPECT_EQ (lpf.snapToLegalValue (lpf.convertFrom0to1 (0.981f)), 20001.0f);
}

TEST (FilterRanges, EveryWholeCutoffSurvivesTheRoundTrip)
{
    // Each whole cut-off from 10 to 20000 Hz goes to a position and back and must snap to itself
    // exactly; ASSERT stops at the first one that does not.
    for (int hz = 10; hz <= 20000; ++hz)
    {
        const auto h = static_cast<float> (hz);
        ASSERT_EQ (PF::hpfSnapToLegal (0, 20000, PF::hpfFromNormalised (0, 20000, PF::hpfToNormalised (0, 20000, h))),
                   h);
        ASSERT_EQ (
            PF::lpfSnapToLegal (10, 20001, PF::lpfFromNormalised (10, 20001, PF::lpfToNormalised (10, 20001, h))), h);
    }
}

TEST (ParameterTexts, ValueToText)
{
    struct Case
    {
        juce::String actual, expected;
    };

    // A tiny negative value rounds to zero and shows without a minus sign; percentages are clamped
    // to 0..100 and rounded (42.4 gives 42); the filters show "Off" past their switch points.
    const Case cases[] = {
        {PF::decibelValueToText (0.0f), "0.00 dB"},
        {PF::decibelValueToText (-3.5f), "-3.50 dB"},
        {PF::decibelValueToText (-0.001f), "0.00 dB"},
        {PF::decibelValueToText (-0.004f), "0.00 dB"},
        {PF::decibelValueToText (30.0f), "30.00 dB"},
        {PF::millisecondValueToText (-0.004f), "0.00 ms"},
        {PF::millisecondValueToText (6.0f), "6.00 ms"},
        {PF::percentValueToText (100.0f), "100%"},
        {PF::percentValueToText (150.0f), "100%"},
        {PF::percentValueToText (-4.0f), "0%"},
        {PF::percentValueToText (42.4f), "42%"},
        {PF::hpfValueToText (0.0f), "Off"},
        {PF::hpfValueToText (9.4f), "Off"},
        {PF::hpfValueToText (9.5f), "10 Hz"},
        {PF::hpfValueToText (120.0f), "120 Hz"},
        {PF::lpfValueToText (20000.4f), "20000 Hz"},
        {PF::lpfValueToText (20000.5f), "Off"},
        {PF::lpfValueToText (20001.0f), "Off"},
        {PF::lpfValueToText (10.0f), "10 Hz"},
        {PF::onOffValueToText (true), "On"},
        {PF::onOffValueToText (false), "Off"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected);
}

TEST (ParameterTexts, Parser)
{
    struct Case
    {
        const char* text;
        float expected;
    };

    // A number takes an optional sign and one decimal point, optionally followed by spaces and a
    // unit from dB, %, ms, s, sec or x in any case; exponents, a second point or sign, a lone sign
    // or point, nan, inf and an unlisted unit such as Hz all give 0.
    const Case cases[] = {
        {"  -3.5 dB  ", -3.5f}, {"12%", 12.0f}, {"12 %", 12.0f}, {"2ms", 2.0f},     {"3 sec", 3.0f},
        {"5s", 5.0f},           {"10x", 10.0f}, {"+.5", 0.5f},   {"1e3", 0.0f},     {"1.2.3", 0.0f},
        {"--5", 0.0f},          {"-", 0.0f},    {"abc", 0.0f},   {"", 0.0f},        {"100 Hz", 0.0f},
        {"7 DB", 7.0f},         {"4MS", 4.0f},  {"5-", 0.0f},    {".", 0.0f},       {"1e999", 0.0f},
        {"nan", 0.0f},          {"inf", 0.0f},  {" 12 ", 12.0f}, {"-0.25", -0.25f},
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (PF::parseParameterText (c.text), c.expected) << "text: \"" << c.text << "\"";
}

TEST (ParameterTexts, TextToValue)
{
    struct Case
    {
        float actual, expected;
        const char* what;
    };

    // Percent is clamped to 0..100; the high-pass reads any other word as off, below 10 as off,
    // caps at 20000 and rounds to whole hertz; the low-pass reads a word as its lowest 10 Hz,
    // anything above 20000 as off, and raises small values to 10.
    const Case cases[] = {
        {PF::decibelTextToValue ("-6 dB"), -6.0f, "decibel"},
        {PF::millisecondTextToValue ("1.25 ms"), 1.25f, "millisecond"},
        {PF::percentTextToValue ("150%"), 100.0f, "percent above range"},
        {PF::percentTextToValue ("-20"), 0.0f, "percent below range"},
        {PF::hpfTextToValue ("off"), 0.0f, "hpf off"},
        {PF::hpfTextToValue ("  OfF "), 0.0f, "hpf off mixed case"},
        {PF::hpfTextToValue ("abc"), 0.0f, "hpf word switches off"},
        {PF::hpfTextToValue ("100"), 100.0f, "hpf plain"},
        {PF::hpfTextToValue ("100 Hz"), 100.0f, "hpf own display text"},
        {PF::hpfTextToValue ("120hz"), 120.0f, "hpf lower-case unit without space"},
        {PF::hpfTextToValue ("9"), 0.0f, "hpf below 10 is off"},
        {PF::hpfTextToValue ("30000"), 20000.0f, "hpf capped"},
        {PF::hpfTextToValue ("99.6"), 100.0f, "hpf rounds"},
        {PF::lpfTextToValue ("OFF"), 20001.0f, "lpf off"},
        {PF::lpfTextToValue ("abc"), 10.0f, "lpf word gives 10 Hz"},
        {PF::lpfTextToValue ("5000 Hz"), 5000.0f, "lpf own display text"},
        {PF::lpfTextToValue ("5000 HZ"), 5000.0f, "lpf upper-case unit"},
        {PF::lpfTextToValue ("20000.6"), 20001.0f, "lpf above 20000 is off"},
        {PF::lpfTextToValue ("3"), 10.0f, "lpf raised to 10"},
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (c.actual, c.expected) << c.what;

    // Only the listed on words count, case-insensitively and ignoring spaces, so "01" and "yes"
    // stay off.
    EXPECT_FALSE (PF::onOffTextToValue ("yes"));
    EXPECT_TRUE (PF::onOffTextToValue ("TRUE"));
    EXPECT_TRUE (PF::onOffTextToValue (" 1 "));
    EXPECT_TRUE (PF::onOffTextToValue ("On"));
    EXPECT_FALSE (PF::onOffTextToValue ("01"));
}

TEST (ParameterTexts, EveryCutoffTextParsesBack)
{
    // Every seventh cut-off goes to its display text and back unchanged; both off values must
    // survive the same trip.
    for (int hz = 10; hz <= 20000; hz += 7)
    {
        const auto h = static_cast<float> (hz);
        ASSERT_EQ (PF::hpfTextToValue (PF::hpfValueToText (h)), h);
        ASSERT_EQ (PF::lpfTextToValue (PF::lpfValueToText (h)), h);
    }
    EXPECT_EQ (PF::hpfTextToValue (PF::hpfValueToText (0.0f)), 0.0f);
    EXPECT_EQ (PF::lpfTextToValue (PF::lpfValueToText (20001.0f)), 20001.0f);
}

TEST (FilterRules, OnOffAndLimits)
{
    // The on/off thresholds sit at 9.5 Hz and 20000.5 Hz, the same points the texts use.
    EXPECT_FALSE (PF::isHpfOn (9.49f));
    EXPECT_TRUE (PF::isHpfOn (9.5f));
    EXPECT_TRUE (PF::isLpfOn (20000.49f));
    EXPECT_FALSE (PF::isLpfOn (20000.5f));
    // An off high-pass still reports a 10 Hz working cut-off, and a working one is rounded to
    // whole hertz (321.4 gives 321).
    EXPECT_EQ (PF::hpfWorkingCutoff (0.0f), 10.0f);
    EXPECT_EQ (PF::hpfWorkingCutoff (321.4f), 321.0f);
    // The low-pass is limited to 20000 Hz, and to 0.49 of the second argument when that is lower:
    // 0.49 * 22050 = 10804.5 is below 15000.
    EXPECT_EQ (PF::lpfCutoffLimit (20001.0f, 48000.0f), 20000.0f);
    EXPECT_EQ (PF::lpfCutoffLimit (15000.0f, 22050.0f), 0.49f * 22050.0f);
    EXPECT_EQ (PF::finiteOr (std::numeric_limits<float>::quiet_NaN(), 3.0f), 3.0f);
    EXPECT_EQ (PF::finiteOr (-std::numeric_limits<float>::infinity(), 3.0f), 3.0f);
    EXPECT_EQ (PF::finiteOr (2.0f, 3.0f), 2.0f);
}

TEST (FilterOffSentinels, Migration)
{
    // Builds a state with the high-pass PARAM inside a WRAP child and the low-pass one directly
    // under the root, so the migration has to reach both depths.
    auto makeTree = [] (double hpf, double lpf)
    {
        juce::ValueTree tree ("VANTUParamsV1");
        juce::ValueTree wrapper ("WRAP");
        wrapper.appendChild (
            juce::ValueTree ("PARAM").setProperty ("id", "hpfHz", nullptr).setProperty ("value", hpf, nullptr),
            nullptr);
        tree.appendChild (wrapper, nullptr);
        tree.appendChild (
            juce::ValueTree ("PARAM").setProperty ("id", "lpfHz", nullptr).setProperty ("value", lpf, nullptr),
            nullptr);
        return tree;
    };
    // Looks in the root and in its first child, the two places makeTree puts parameters; -1 means
    // not found.
    auto valueOf = [] (const juce::ValueTree& tree, const char* id)
    {
        for (auto node : {tree, tree.getChild (0)})
            for (auto child : node)
                if (child.hasType ("PARAM") && child["id"].toString() == id)
                    return static_cast<double> (child["value"]);
        return -1.0;
    };

    // Without the version property, the old end values 10 and 20000 are rewritten to the off
    // sentinels and the version is set to 1.
    auto old = makeTree (10.0, 20000.0);
    PF::ensureFilterOffSentinels (old);
    EXPECT_EQ (valueOf (old, "hpfHz"), 0.0);
    EXPECT_EQ (valueOf (old, "lpfHz"), 20001.0);
    EXPECT_EQ (static_cast<int> (old[PF::filterOffSentinelsVersion]), 1);

    // Only the exact old end value is rewritten; 10.0002 is left as it was.
    auto nearly = makeTree (10.0002, 20000.0);
    PF::ensureFilterOffSentinels (nearly);
    EXPECT_EQ (valueOf (nearly, "hpfHz"), 10.0002);

    auto marked = makeTree (10.0, 20000.0);
    // A tree already carrying the version property, even with value 0, is left untouched.
    marked.setProperty (PF::filterOffSentinelsVersion, 0, nullptr);
    PF::ensureFilterOffSentinels (marked);
    EXPECT_EQ (valueOf (marked, "hpfHz"), 10.0);
    EXPECT_EQ (valueOf (marked, "lpfHz"), 20000.0);
}
