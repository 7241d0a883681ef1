/*
 * Tests two editor widgets by rendering snapshots and sending mouse events directly.
 * ToggleImageButton draws the image for its toggle state and falls back to the other image unless
 * noFallback is set. It can draw only while pressed, and it scales its picture to cover its
 * bounds. MsDelayForPhaseControl is driven through DelayHarness, which swaps in a manual clock and
 * counts parameter writes and gesture begin and end calls. The cases check drag and wheel steps,
 * the timed end of wheel gestures, resets, automation polling and clamping to the 0 to 6 range in
 * steps of 0.01.
 */
#include "WidgetTestSupport.h"
#include "editor/MsDelayForPhaseControl.h"
#include "editor/ToggleImageButton.h"

#include <gtest/gtest.h>

namespace
{
// Opaque image of one colour, so the centre pixel tells which picture was drawn.
juce::Image solidImage (int w, int h, juce::Colour c)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), c);
    return image;
}
} // namespace

TEST (ToggleImageButton, DrawsThePictureOfItsState)
{
    const auto red = solidImage (10, 10, juce::Colours::red);
    const auto blue = solidImage (10, 10, juce::Colours::blue);

    // Samples the centre of a 48 by 48 rendering.
    auto centre = [] (ToggleImageButton& b) { return widgetTest::snapshot (b).getPixelAt (24, 24); };

    ToggleImageButton b ("vantuSwitch");
    b.setBounds (0, 0, 48, 48);
    b.onImage = red;
    b.offImage = blue;
    EXPECT_EQ (centre (b), juce::Colours::blue);
    b.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (centre (b), juce::Colours::red);

    // A missing picture falls back to the other one, unless noFallback is set.
    b.onImage = {};
    EXPECT_EQ (centre (b), juce::Colours::blue);
    b.noFallback = true;
    // With noFallback set, the missing on picture leaves the centre transparent.
    EXPECT_EQ (centre (b).getAlpha(), 0);
    b.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (centre (b), juce::Colours::blue);

    // Only while pressed, then at 0.85 opacity.
    ToggleImageButton foot ("bypassOn");
    foot.setBounds (0, 0, 48, 48);
    foot.onImage = foot.offImage = red;
    foot.drawOnlyWhenDown = true;
    EXPECT_EQ (centre (foot).getAlpha(), 0);
    foot.setState (juce::Button::buttonDown);
    // An alpha of 217 out of 255 is 0.85 opacity, with one unit allowed for rounding.
    EXPECT_NEAR (centre (foot).getAlpha(), 217, 1);
}

TEST (ToggleImageButton, PictureCoversTheBounds)
{
    // A wide picture, red left half and blue right half, fills the square button and overflows sideways.
    juce::Image wide (juce::Image::ARGB, 20, 10, true);
    wide.clear ({0, 0, 10, 10}, juce::Colours::red);
    wide.clear ({10, 0, 10, 10}, juce::Colours::blue);

    ToggleImageButton b ("switch");
    b.setBounds (0, 0, 48, 48);
    b.offImage = wide;
    const auto image = widgetTest::snapshot (b);
    // The 20 by 10 picture is scaled to the full height and cropped at both sides, so red reaches
    // the left edge and blue the right.
    EXPECT_EQ (image.getPixelAt (2, 1), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (45, 46), juce::Colours::blue);

    b.offCaption = "ON";
    const auto captioned = widgetTest::snapshot (b);
    int whitish = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            if (captioned.getPixelAt (x, y).getPerceivedBrightness() > 0.9f)
                ++whitish;
    // The caption adds more than a few near-white pixels over the picture.
    EXPECT_GT (whitish, 5);
}

namespace
{
struct DelayHarness
{
    // Replaces the control's time source with the manual clock, so wheel timing can be stepped.
    struct Control : MsDelayForPhaseControl
    {
        widgetTest::ManualClock clock;

    protected:
        juce::uint32 getNowMs() const override { return clock.now; }
    };

    Control control;
    float parameter = 0.0f;
    int begins = 0, ends = 0, writes = 0;

    DelayHarness()
    {
        control.setBounds (0, 0, 60, 32);
        // Callbacks in order: read the parameter, write it (counted), begin a gesture, end a
        // gesture.
        control.setCallbacks ([this] { return parameter; },
                              [this] (float v)
                              {
                                  parameter = v;
                                  ++writes;
                              },
                              [this] { ++begins; }, [this] { ++ends; });
    }

    // Press at the centre, drag up by dy pixels and release, making one complete gesture.
    void drag (int dy, juce::ModifierKeys::Flags extra = juce::ModifierKeys::noModifiers)
    {
        const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier | extra);
        control.mouseDown (widgetTest::mouseEvent (control, {30, 16}, mods, {30, 16}));
        control.mouseDrag (
            widgetTest::mouseEvent (control, {30.0f, 16.0f - static_cast<float> (dy)}, mods, {30, 16}, true));
        control.mouseUp (
            widgetTest::mouseEvent (control, {30.0f, 16.0f - static_cast<float> (dy)}, mods, {30, 16}, true));
    }

    void wheel (int notches, juce::ModifierKeys::Flags mods = juce::ModifierKeys::noModifiers)
    {
        juce::MouseWheelDetails details{};
        details.deltaY = notches > 0 ? 0.25f : -0.25f;
        for (int i = 0; i < std::abs (notches); ++i)
        {
            // Each notch comes 20 ms after the last, so the burst stays within one gesture.
            control.clock.advance (20);
            control.mouseWheelMove (widgetTest::mouseEvent (control, {30, 16}, juce::ModifierKeys (mods)), details);
        }
    }
};
} // namespace

TEST (MsDelayForPhaseControl, DragSetsValuesWithOneGesture)
{
    struct Case
    {
        int dy;
        juce::ModifierKeys::Flags mods;
        float expected;
    };
    // 75 px gives 0.6, that is 0.008 per pixel. With shift the same drag gives 0.08, and large
    // drags clamp to 6 and 0.
    const Case cases[] = {{75, juce::ModifierKeys::noModifiers, 0.6f},
                          {75, juce::ModifierKeys::shiftModifier, 0.08f},
                          {5000, juce::ModifierKeys::noModifiers, 6.0f},
                          {-5000, juce::ModifierKeys::noModifiers, 0.0f}};
    for (const auto& c : cases)
    {
        DelayHarness h;
        h.drag (c.dy, c.mods);
        EXPECT_NEAR (h.parameter, c.expected, 1.0e-5f) << c.dy;
        EXPECT_NEAR (h.control.getShownValue(), c.expected, 1.0e-5f);
        EXPECT_EQ (h.begins, 1);
        EXPECT_EQ (h.ends, 1);
        EXPECT_FALSE (h.control.isDragging());
    }
}

TEST (MsDelayForPhaseControl, WheelStepsAndGestureEnd)
{
    DelayHarness h;
    h.wheel (5);
    // Five notches of 0.01 each stay one open gesture.
    EXPECT_NEAR (h.parameter, 0.05f, 1.0e-5f);
    EXPECT_EQ (h.begins, 1);
    EXPECT_EQ (h.ends, 0);

    // The gesture ends once 250 ms pass without a notch.
    h.control.clock.advance (250);
    h.control.timerCallback();
    // At exactly 250 ms the gesture is still open. One more millisecond ends it.
    EXPECT_EQ (h.ends, 0);
    h.control.clock.advance (1);
    h.control.timerCallback();
    EXPECT_EQ (h.ends, 1);

    DelayHarness fine;
    fine.wheel (4, juce::ModifierKeys::shiftModifier);
    // Fine steps: four notches still show 0, the fifth shows 0.01, and ten more only reach 0.02.
    EXPECT_EQ (fine.control.getShownValue(), 0.0f);
    fine.wheel (1, juce::ModifierKeys::shiftModifier);
    EXPECT_NEAR (fine.control.getShownValue(), 0.01f, 1.0e-5f);
    fine.wheel (10, juce::ModifierKeys::shiftModifier);
    EXPECT_NEAR (fine.control.getShownValue(), 0.02f, 1.0e-5f);
    EXPECT_EQ (fine.begins, 1);

    // A press during the burst ends the wheel gesture at once and starts a drag gesture.
    fine.control.mouseDown (widgetTest::mouseEvent (fine.control, {30, 16}));
    EXPECT_EQ (fine.ends, 1);
    EXPECT_EQ (fine.begins, 2);
    fine.control.mouseUp (widgetTest::mouseEvent (fine.control, {30, 16}));
    EXPECT_EQ (fine.ends, 2);

    DelayHarness down;
    down.parameter = 0.03f;
    // Polling first pulls 0.03 into the control, so five notches down stop at 0.
    down.control.timerCallback();
    down.wheel (-5);
    EXPECT_EQ (down.parameter, 0.0f);
}

TEST (MsDelayForPhaseControl, DoubleClickAndAltClickReset)
{
    DelayHarness h;
    h.parameter = 2.5f;
    // Polling picks up 2.5 as the shown value.
    h.control.timerCallback();
    ASSERT_NEAR (h.control.getShownValue(), 2.5f, 1.0e-5f);

    // Double-click resets to 0 within one begin and end pair.
    h.control.mouseDoubleClick (widgetTest::mouseEvent (h.control, {30, 16}));
    EXPECT_EQ (h.parameter, 0.0f);
    EXPECT_EQ (h.begins, 1);
    EXPECT_EQ (h.ends, 1);

    h.parameter = 1.0f;
    const juce::ModifierKeys alt (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    h.control.mouseDown (widgetTest::mouseEvent (h.control, {30, 16}, alt));
    h.control.mouseUp (widgetTest::mouseEvent (h.control, {30, 16}, alt));
    EXPECT_EQ (h.parameter, 0.0f);
    EXPECT_EQ (h.begins, 2);
    EXPECT_EQ (h.ends, 2);

    // Already at zero: no gesture at all.
    h.control.mouseDown (widgetTest::mouseEvent (h.control, {30, 16}, alt));
    EXPECT_EQ (h.begins, 2);

    // The zero pill is dark with white text.
    const auto image = widgetTest::snapshot (h.control);
    EXPECT_TRUE (widgetTest::near (image.getPixelAt (30, 2), juce::Colour (0xff2d2d2d)));
    // formatValue writes two decimals followed by ms.
    EXPECT_EQ (MsDelayForPhaseControl::formatValue (0.0f), "0.00ms");
    EXPECT_EQ (MsDelayForPhaseControl::formatValue (0.25f), "0.25ms");
}

TEST (MsDelayForPhaseControl, PollsAutomationButNotWhileDragging)
{
    DelayHarness h;
    h.parameter = 1.23f;
    h.control.timerCallback();
    EXPECT_NEAR (h.control.getShownValue(), 1.23f, 1.0e-5f);
    EXPECT_TRUE (widgetTest::near (widgetTest::snapshot (h.control).getPixelAt (30, 2), juce::Colour (0xffe6e7e8)));

    // While dragging, polling leaves the shown value as it is.
    h.control.mouseDown (widgetTest::mouseEvent (h.control, {30, 16}));
    h.parameter = 4.0f;
    h.control.timerCallback();
    EXPECT_NEAR (h.control.getShownValue(), 1.23f, 1.0e-5f);

    // Detaching closes the open drag gesture.
    h.control.clear();
    EXPECT_EQ (h.begins, 1);
    EXPECT_EQ (h.ends, 1);
}

TEST (MsDelayForPhaseControl, ClampDelayRoundsToTheGrid)
{
    // 0.075 rounds up to 0.08, out-of-range values clamp to 0 and 6, and NaN becomes 0.
    EXPECT_FLOAT_EQ (MsDelayForPhaseControl::clampDelay (0.075f), 0.08f);
    EXPECT_FLOAT_EQ (MsDelayForPhaseControl::clampDelay (-1.0f), 0.0f);
    EXPECT_FLOAT_EQ (MsDelayForPhaseControl::clampDelay (9.0f), 6.0f);
    EXPECT_EQ (MsDelayForPhaseControl::clampDelay (std::numeric_limits<float>::quiet_NaN()), 0.0f);
}
