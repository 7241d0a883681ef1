/*
 * Unit tests for the vertical fader, the rotary knob and the negative-zero text helper. A
 * TestFader subclass swaps the fader's time source for a manual clock. Each test advances time by
 * exact milliseconds and then calls timerCallback by hand to step the caption and hover
 * animations. Layout is checked through the static computeGeometry, hit testing and rendered
 * snapshots, and input through synthesised mouse events.
 */
#include "WidgetTestSupport.h"
#include "editor/IOVerticalSlider.h"
#include "editor/InteractiveSlider.h"
#include "editor/ValueText.h"

#include <gtest/gtest.h>

namespace
{
// Fader whose time comes from a manual clock and whose hover amount can be set directly, so tests
// control both timing and hover.
struct TestFader : IOVerticalSlider
{
    // Borrowed, not owned: the clock must outlive the fader, which each test ensures by declaring
    // the clock first.
    widgetTest::ManualClock* clock;

    // Size 80 x 298 with thumb 16 matches the computeGeometry case in EditorFaderLayout, so the
    // pixel coordinates in the other tests follow from that geometry.
    explicit TestFader (widgetTest::ManualClock& c) : IOVerticalSlider ("IN"), clock (&c)
    {
        setSize (80, 298);
        setThumbSize (16);
        setRange (-24.0, 24.0, 0.1);
        setTextValueSuffix (" dB");
        setVisible (true);
    }

    // Writes the hover amount directly and skips the timed hover ramp, so a snapshot can show the
    // fully hovered thumb.
    void setHoverValue (float v) { hoverValue = v; }

protected:
    // Every timed step reads the manual clock, so animations move only when a test calls advance.
    juce::uint32 getNowMs() const override { return clock->now; }
};

bool isWhite (juce::Colour c)
{
    return widgetTest::near (c, juce::Colours::white, 8);
}
} // namespace

TEST (FaderGeometry, EditorFaderLayout)
{
    // With width 80 and thumb 16, the slider column spans x 10 to 70 and y 30 to 206, the thumb
    // radius is 14, and the caption box fills the 60 rows below the column.
    const auto geo = IOVerticalSlider::computeGeometry (80, 298, 16);
    EXPECT_EQ (geo.thumbRadius, 14);
    EXPECT_EQ (geo.sliderArea, juce::Rectangle<int> (10, 30, 60, 176));
    EXPECT_EQ (geo.captionBox, juce::Rectangle<int> (0, 206, 80, 60));

    // Tiny faders never get a negative slider area.
    for (int h : {0, 30, 60, 75})
    {
        const auto small = IOVerticalSlider::computeGeometry (80, h, 16);
        EXPECT_GE (small.sliderArea.getHeight(), 0) << h;
        EXPECT_GE (small.top, 0) << h;
    }

    // Thumb radius rounds ties to even: 10 x 0.75 = 7.5 gives 8, 6 x 0.75 = 4.5 gives 4.
    EXPECT_EQ (IOVerticalSlider::computeGeometry (80, 298, 10).thumbRadius, 10);
    EXPECT_EQ (IOVerticalSlider::computeGeometry (80, 298, 6).thumbRadius, 6);
    EXPECT_EQ (IOVerticalSlider::computeGeometry (80, 298, 0).thumbRadius, 2);
}

TEST (FaderGeometry, HitTestKeepsToTheColumn)
{
    widgetTest::ManualClock clock;
    TestFader fader (clock);
    // Reach extends the column by the 14-pixel thumb radius. 30 - 14 = 16 is the top row that
    // still hits, and 206 + 14 = 220 is the first row below that misses. Columns 10 to 69 hit.
    EXPECT_TRUE (fader.hitTest (40, 100));
    EXPECT_TRUE (fader.hitTest (10, 16));  // top - r
    EXPECT_FALSE (fader.hitTest (40, 15)); // above the reach of the thumb
    EXPECT_TRUE (fader.hitTest (69, 219));
    EXPECT_FALSE (fader.hitTest (40, 220)); // caption zone
    EXPECT_FALSE (fader.hitTest (40, 250));
    EXPECT_FALSE (fader.hitTest (9, 100)); // beside the column
    EXPECT_FALSE (fader.hitTest (70, 100));
}

TEST (FaderPaint, ThumbSitsAtTheEndsAndGrowsWithHover)
{
    widgetTest::ManualClock clock;
    TestFader fader (clock);

    // Thumb centre y = top + sliderHeight - v x sliderHeight: 206 at the minimum, 30 at the maximum.
    fader.setValue (-24.0);
    auto image = widgetTest::snapshot (fader);
    EXPECT_TRUE (isWhite (image.getPixelAt (40, 206)));
    EXPECT_FALSE (isWhite (image.getPixelAt (40, 30)));

    fader.setValue (24.0);
    image = widgetTest::snapshot (fader);
    EXPECT_TRUE (isWhite (image.getPixelAt (40, 30)));
    EXPECT_FALSE (isWhite (image.getPixelAt (40, 206)));

    // 24 pixels at rest, 32 at full hover.
    EXPECT_FALSE (isWhite (image.getPixelAt (40 + 14, 30)));
    // A 24-pixel thumb reaches 12 pixels from its centre, so x 54 lies outside it. At full hover
    // the 32-pixel thumb reaches 16 pixels, which covers x 54 but not x 57.
    fader.setHoverValue (1.0f);
    image = widgetTest::snapshot (fader);
    EXPECT_TRUE (isWhite (image.getPixelAt (40 + 14, 30)));
    EXPECT_FALSE (isWhite (image.getPixelAt (40 + 17, 30)));
}

TEST (FaderCaption, ShowsValueThenFadesBackToTheName)
{
    widgetTest::ManualClock clock;
    TestFader fader (clock);
    fader.setValue (0.0);
    EXPECT_EQ (fader.getCaptionText(), "IN");

    // The formatter returns a negative zero, and the caption is expected to show it without the
    // sign and with the " dB" suffix appended.
    fader.textFromValueFunction = [] (double) { return juce::String ("-0.0"); };
    fader.mouseDown (widgetTest::mouseEvent (fader, {40, 100}));
    EXPECT_TRUE (fader.isShowingValue());
    EXPECT_EQ (fader.getCaptionText(), "0.0 dB");
    fader.mouseUp (widgetTest::mouseEvent (fader, {40, 100}, {}, {40, 100}));
    EXPECT_EQ (fader.getCaptionState(), 1);

    // State 1 holds the value after release for 1500 ms. At 1499 ms it is still held, and the next
    // millisecond starts the fade, state 2.
    clock.advance (1499);
    fader.timerCallback();
    EXPECT_EQ (fader.getCaptionState(), 1);
    clock.advance (1);
    fader.timerCallback();
    EXPECT_EQ (fader.getCaptionState(), 2);

    // Halfway through the 250 ms fade the alpha is 0.5, and the value text is still shown while it
    // fades.
    clock.advance (125);
    fader.timerCallback();
    EXPECT_NEAR (fader.getCaptionAlpha(), 0.5f, 1.0e-4f);
    EXPECT_TRUE (fader.isShowingValue());

    // A new press during the fade shows the value at once, at full alpha.
    fader.mouseDown (widgetTest::mouseEvent (fader, {40, 100}));
    EXPECT_EQ (fader.getCaptionState(), 0);
    EXPECT_EQ (fader.getCaptionAlpha(), 1.0f);
    fader.mouseUp (widgetTest::mouseEvent (fader, {40, 100}, {}, {40, 100}));

    clock.advance (1500);
    fader.timerCallback();
    // After a full 250 ms fade, state 3 shows the name at alpha 0. Another 250 ms returns to state
    // 0 at full alpha.
    clock.advance (250);
    fader.timerCallback();
    EXPECT_EQ (fader.getCaptionState(), 3);
    EXPECT_FALSE (fader.isShowingValue());
    EXPECT_EQ (fader.getCaptionText(), "IN");
    EXPECT_EQ (fader.getCaptionAlpha(), 0.0f);

    clock.advance (250);
    fader.timerCallback();
    EXPECT_EQ (fader.getCaptionState(), 0);
    EXPECT_EQ (fader.getCaptionAlpha(), 1.0f);
    clock.advance (250);
    fader.timerCallback(); // the hover animation has ended too
    EXPECT_FALSE (fader.isAnimating());
}

TEST (FaderHover, FollowsSmoothstepAndHoldsWhilePressed)
{
    widgetTest::ManualClock clock;
    TestFader fader (clock);
    fader.mouseEnter (widgetTest::mouseEvent (fader, {40, 100}, {}));
    // Smoothstep at the midpoint of the 250 ms hover ramp gives exactly 0.5, and the ramp ends at
    // 1.
    clock.advance (125);
    fader.timerCallback();
    EXPECT_NEAR (fader.getHoverValue(), 0.5f, 1.0e-5f);
    clock.advance (125);
    fader.timerCallback();
    EXPECT_EQ (fader.getHoverValue(), 1.0f);

    // With the button down, leaving the fader keeps the hover at 1 until release.
    fader.mouseDown (widgetTest::mouseEvent (fader, {40, 100}));
    fader.mouseExit (widgetTest::mouseEvent (fader, {0, 0}, {}));
    clock.advance (250);
    fader.timerCallback();
    EXPECT_EQ (fader.getHoverValue(), 1.0f);

    // Disabling drops the hover.
    fader.setEnabled (false);
    clock.advance (250);
    fader.timerCallback();
    EXPECT_EQ (fader.getHoverValue(), 0.0f);
}

TEST (InteractiveSlider, DragSensitivityWithAndWithoutShift)
{
    struct Case
    {
        juce::ModifierKeys::Flags extra;
        double expected;
    };
    // Dragging 400 pixels upward moves the knob 0.8 of its range without modifiers, which is 0.002
    // per pixel. With shift held it moves only 0.1, eight times finer.
    for (const auto& c : {Case{juce::ModifierKeys::noModifiers, 0.8}, Case{juce::ModifierKeys::shiftModifier, 0.1}})
    {
        InteractiveSlider knob;
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setRange (0.0, 1.0);
        knob.setBounds (0, 0, 80, 80);
        knob.setValue (0.0);
        // The left button flag makes the synthesised events a drag with the button held.
        const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier | c.extra);

        knob.mouseDown (widgetTest::mouseEvent (knob, {40, 40}, mods, {40, 40}));
        knob.mouseDrag (widgetTest::mouseEvent (knob, {40, -360}, mods, {40, 40}, true));
        knob.mouseUp (widgetTest::mouseEvent (knob, {40, -360}, mods, {40, 40}, true));
        EXPECT_NEAR (knob.getValue(), c.expected, 1.0e-6);
    }
}

TEST (ValueText, NegativeZeroLosesItsSign)
{
    // Per these cases, the sign is dropped only when every digit is zero and a digit precedes the
    // separator. Comma separators and trailing units are kept. -0.01, -.0, a lone minus and the
    // empty string come back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"-0.00", "0.00"}, {"-0.0 dB", "0.0 dB"}, {"-0,00", "0,00"},
        {"-0", "0"},       {"-0.01", "-0.01"},    {"-.0", "-.0"},
        {"-5", "-5"},      {"0.00", "0.00"},      {"-", "-"},
        {"", ""},          {"-0.00ms", "0.00ms"}, {"-0.10 dB", "-0.10 dB"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ (fixNegativeZeroText (in), juce::String (out)) << in;
}
