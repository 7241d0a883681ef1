/*
 * Draws and drives the gain fader: computeGeometry turns the component size and thumb size into
 * one layout that hit testing, the look-and-feel's slider layout and painting all read. One 16 ms
 * timer runs two animations, the thumb's hover growth and the caption state machine (0 idle, 1
 * hold the value 1500 ms after release, 2 fade it out over 250 ms, 3 fade the name in over 250
 * ms). The timer stops only once both are idle.
 */
#include "IOVerticalSlider.h"

#include "EmbeddedFonts.h"
#include "ValueText.h"

#include <cmath>

namespace
{
const juce::Font& getCaptionFont()
{
    static const juce::Font font = makeMontserratFont (18.0f);
    return font;
}

// Elapsed fraction clamped to 0..1; the subtraction is unsigned, so a wrap of the millisecond
// counter between start and now still yields the elapsed time.
float timeFraction (juce::uint32 now, juce::uint32 start, float durationMs)
{
    return juce::jlimit (0.0f, 1.0f, static_cast<float> (now - start) / durationMs);
}
} // namespace

IOVerticalSlider::Geometry IOVerticalSlider::computeGeometry (int w, int h, int size)
{
    // For an 80 x 300 fader with thumb size 16: thumbRadius = 12 + 2 = 14, trackHeight = 240 (the
    // bottom 60 pixels are for the caption), columnX = 10, top = 30, bottomGap = 32, so sliderArea
    // is 10, 30, 60 x 178 and captionBox is 0, 208, 80 x 60. The jmin calls keep the slider area's
    // height non-negative even when h is under 60.
    Geometry geo{};
    geo.thumbRadius = juce::jmax (2, static_cast<int> (std::nearbyint (static_cast<float> (size) * 0.75f)) + 2);
    geo.trackHeight = h - juce::jmin (h, 60);
    geo.columnX = (w - 60) / 2;
    geo.top = juce::jmin (geo.trackHeight, geo.thumbRadius + 16);
    geo.bottomGap = juce::jmin (geo.trackHeight - geo.top, juce::jmax (geo.thumbRadius, size) + 16);
    geo.sliderArea = {geo.columnX, geo.top, 60, geo.trackHeight - geo.top - geo.bottomGap};
    geo.captionBox = {(w - 80) / 2, geo.trackHeight - 16 + (juce::jmin (h, 60) - 60) / 2 - size, 80, 60};
    return geo;
}

int IOVerticalSlider::IoInteractionLnf::getSliderThumbRadius (juce::Slider& slider)
{
    // The cast lets this look-and-feel answer for any slider; a fader's radius comes from the same
    // geometry as its painting.
    if (auto* fader = dynamic_cast<IOVerticalSlider*> (&slider))
        return fader->getGeometry().thumbRadius;
    return juce::LookAndFeel_V4::getSliderThumbRadius (slider);
}

juce::Slider::SliderLayout IOVerticalSlider::IoInteractionLnf::getSliderLayout (juce::Slider& slider)
{
    if (auto* fader = dynamic_cast<IOVerticalSlider*> (&slider))
    {
        juce::Slider::SliderLayout layout;
        layout.sliderBounds = fader->getGeometry().sliderArea;
        return layout;
    }
    return juce::LookAndFeel_V4::getSliderLayout (slider);
}

IOVerticalSlider::IOVerticalSlider (juce::String captionText)
    : juce::Slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox), caption (std::move (captionText))
{
    setLookAndFeel (&lnf);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setWantsKeyboardFocus (false);
    setMouseDragSensitivity (dragExtent);
    setSliderSnapsToMousePosition (false);
    // Both the thumb position and the shown value caption depend on the value, so each change
    // repaints.
    onValueChange = [this] { repaint(); };
}

IOVerticalSlider::~IOVerticalSlider()
{
    stopTimer();
    onValueChange = nullptr;
    setLookAndFeel (nullptr);
}

void IOVerticalSlider::setThumbSize (int newSize)
{
    thumbSize = newSize;
    // Slider::resized asks the look-and-feel for a fresh layout, which picks up the slider area
    // for the new thumb size.
    resized();
    repaint();
}

juce::String IOVerticalSlider::getCaptionText()
{
    return showValue ? fixNegativeZeroText (getTextFromValue (getValue())) : caption;
}

void IOVerticalSlider::advanceHover (juce::uint32 now)
{
    if (!hoverAnimating)
        return;

    const float t = timeFraction (now, hoverStartTime, 250.0f);
    // Smoothstep easing: t = 0.25 gives 0.156 of the way, t = 0.5 halfway, and t = 1 lands exactly
    // on the target.
    hoverValue = hoverStart + (hoverTarget - hoverStart) * t * t * (3.0f - 2.0f * t);
    if (t >= 1.0f)
        hoverAnimating = false;
    repaint();
}

void IOVerticalSlider::setHover (bool on)
{
    // A disabled fader always heads to no hover; an unchanged target returns early so repeated
    // events don't restart the fade.
    const float target = (on && isEnabled()) ? 1.0f : 0.0f;
    if (target == hoverTarget)
        return;

    const auto now = getNowMs();
    // Advancing first makes a reversal mid-fade start from the hover currently drawn.
    advanceHover (now);
    hoverStart = hoverValue;
    hoverTarget = target;
    hoverStartTime = now;
    hoverAnimating = true;
    startTimer (16);
}

void IOVerticalSlider::applyDragExtent (const juce::MouseEvent& e)
{
    // Checked on every press and drag event, so Shift can switch to the fine extent mid-drag.
    setMouseDragSensitivity (e.mods.isShiftDown() ? fineDragExtent : dragExtent);
}

void IOVerticalSlider::showValueNow()
{
    showValue = true;
    captionAlpha = 1.0f;
    // Cancels any pending hold or fade; the shared timer keeps running if the hover still
    // animates.
    captionState = 0;
    if (!hoverAnimating)
        stopTimer();
    repaint();
}

void IOVerticalSlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    setHover (true);
}

void IOVerticalSlider::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    // While held, the thumb stays enlarged even outside; mouseUp settles the hover.
    if (pressed)
        return;
    setHover (false);
}

void IOVerticalSlider::mouseDown (const juce::MouseEvent& e)
{
    pressed = true;
    setHover (true);
    applyDragExtent (e);
    juce::Slider::mouseDown (e);
    showValueNow();
}

void IOVerticalSlider::mouseDrag (const juce::MouseEvent& e)
{
    applyDragExtent (e);
    if (isEnabled())
        juce::Slider::mouseDrag (e);
    showValueNow();
}

void IOVerticalSlider::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);
    pressed = false;
    setHover (isMouseOver (true));
    // State 1 starts the 1500 ms hold; with the two 250 ms fades, the name is fully back about 2 s
    // after release.
    captionState = 1;
    captionStateTime = getNowMs();
    startTimer (16);
}

bool IOVerticalSlider::hitTest (int x, int y)
{
    const auto geo = getGeometry();
    const int sliderHeight = juce::jmax (0, geo.sliderArea.getHeight());
    // Only the 60-pixel column from one thumb radius above the slider area to one below it takes
    // clicks; in the 80 x 300 example that is x 10..69, y 16..221.
    return x >= geo.columnX && x < geo.columnX + 60 && y >= geo.top - geo.thumbRadius &&
           y < geo.top + sliderHeight + geo.thumbRadius;
}

void IOVerticalSlider::enablementChanged()
{
    juce::Slider::enablementChanged();
    repaint();
    if (!isEnabled())
    {
        pressed = false;
        setHover (false);
    }
}

void IOVerticalSlider::timerCallback()
{
    const auto now = getNowMs();
    advanceHover (now);

    if (captionState == 0)
    {
        if (!hoverAnimating)
            stopTimer();
        return;
    }

    if (captionState == 1)
    {
        if (now - captionStateTime >= 1500)
        {
            captionState = 2;
            captionStateTime = now;
        }
    }
    else if (captionState == 2)
    {
        const float t = timeFraction (now, captionStateTime, 250.0f);
        captionAlpha = 1.0f - t;
        if (t >= 1.0f)
        {
            // The text swaps to the name only once the value has fully faded, so state 3 fades the
            // name in from alpha 0.
            showValue = false;
            captionState = 3;
            captionStateTime = now;
        }
        repaint();
    }
    else if (captionState == 3)
    {
        const float t = timeFraction (now, captionStateTime, 250.0f);
        captionAlpha = t;
        repaint();
        if (t >= 1.0f)
        {
            captionState = 0;
            if (!hoverAnimating)
                stopTimer();
        }
    }
}

void IOVerticalSlider::paint (juce::Graphics& g)
{
    const auto geo = getGeometry();
    const auto w = getWidth();
    const auto h = getHeight();
    const auto sliderHeight = static_cast<float> (juce::jmax (0, geo.sliderArea.getHeight()));

    const double range = getMaximum() - getMinimum();
    const float v =
        range > 0.0 ? juce::jlimit (0.0f, 1.0f, static_cast<float> ((getValue() - getMinimum()) / range)) : 0.0f;

    // With thumb size 16 the diameter is 24 pixels idle and 32 fully hovered.
    const float size = static_cast<float> (thumbSize) * 1.5f + hoverValue * 8.0f;
    const float cx = static_cast<float> (geo.columnX) + 30.0f;
    // ty is the thumb's top edge: at v = 1 its centre sits on the top of the slider area, at v = 0
    // on the bottom.
    const float ty = static_cast<float> (geo.top) + sliderHeight - v * sliderHeight - size / 2.0f;

    const float gw = size * 1.35f;
    const float gh = size * 0.45f;
    // The thumb's centre row; the upper glow is clipped above it and the lower one below it, so
    // each shows only on its own side.
    const int split = juce::roundToInt (ty + size / 2.0f);

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (0, 0, w, split);
        const float y1 = ty - gh * 0.8f;
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x0d000000), cx, y1 + gh,
                                                 juce::Colours::transparentBlack, cx, y1, false));
        g.fillEllipse (cx - gw / 2.0f, y1, gw, gh);
    }

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (0, split, w, h - split);
        const float y2 = ty + size - gh * 0.2f;
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x66000000), cx, y2, juce::Colours::transparentBlack, cx,
                                                 y2 + gh, false));
        g.fillEllipse (cx - gw / 2.0f, y2, gw, gh);
    }

    g.setColour (juce::Colours::white);
    g.fillEllipse (cx - size / 2.0f, ty, size, size);

    g.setFont (getCaptionFont());
    g.setColour (juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, captionAlpha)));
    g.drawText (getCaptionText(), geo.captionBox, juce::Justification::centred, false);
}
