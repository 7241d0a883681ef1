/*
 * A pill control editing a delay of 0 to 6 ms in 0.01 ms steps, tied to an outside value through
 * the four callbacks given to setCallbacks. Vertical drags, wheel bursts, Alt-click and
 * double-click change the value, each through setValueInternal, which clamps, skips non-changes
 * and calls the setter. Drags bracket a gesture from mouse down to mouse up; a wheel burst opens
 * one on its first event and the 33 ms timer closes it after a quiet spell. The same timer runs
 * the hover fade and, while idle, pulls outside changes from the getter.
 */
#include "MsDelayForPhaseControl.h"

#include "EmbeddedFonts.h"

#include <cmath>

namespace
{
const juce::Font& getPillFont()
{
    static const juce::Font font = makeMontserratFont (15.0f);
    return font;
}

void call (const std::function<void()>& f)
{
    if (f)
        f();
}
} // namespace

MsDelayForPhaseControl::MsDelayForPhaseControl()
{
    setWantsKeyboardFocus (false);
    // The timer runs from construction, so the hover fade and polling need no separate start.
    startTimer (33);
}

MsDelayForPhaseControl::~MsDelayForPhaseControl()
{
    // Ends any open drag or wheel gesture so no begin is left without its end.
    clear();
}

float MsDelayForPhaseControl::clampDelay (float x)
{
    // Example: 3.14159 becomes 3.14 and 7.2 becomes 6.00; a NaN passes jlimit unchanged and falls
    // to 0 through the isfinite check.
    const float v = std::round (juce::jlimit (0.0f, 6.0f, x) * 100.0f) * 0.01f;
    return std::isfinite (v) ? v : 0.0f;
}

juce::String MsDelayForPhaseControl::formatValue (float milliseconds)
{
    return juce::String (std::round (milliseconds * 100.0f) * 0.01f, 2) + "ms";
}

void MsDelayForPhaseControl::setCallbacks (std::function<float()> getValueFunction,
                                           std::function<void (float)> setValueFunction,
                                           std::function<void()> beginGestureFunction,
                                           std::function<void()> endGestureFunction)
{
    // Any gesture open on the old callbacks is ended through them before they are replaced; clear
    // stops the timer, so it is restarted.
    clear();
    startTimer (33);
    getValue = std::move (getValueFunction);
    setValue = std::move (setValueFunction);
    beginGesture = std::move (beginGestureFunction);
    endGesture = std::move (endGestureFunction);
    if (getValue)
        value = clampDelay (getValue());
    repaint();
}

void MsDelayForPhaseControl::clear()
{
    stopTimer();
    if (dragging || wheelGestureOpen)
        call (endGesture);

    getValue = nullptr;
    setValue = nullptr;
    beginGesture = nullptr;
    endGesture = nullptr;
    dragging = wheelGestureOpen = hoverAnimating = false;
}

void MsDelayForPhaseControl::setValueInternal (float x)
{
    const float a = clampDelay (x);
    // Moves too small to reach the next 0.01 step don't call the setter again.
    if (std::abs (a - value) <= 1.0e-6f)
        return;

    value = a;
    if (setValue)
        setValue (a);
    repaint();
}

void MsDelayForPhaseControl::animateHoverTo (float target)
{
    hoverStart = hoverValue;
    hoverTarget = juce::jlimit (0.0f, 1.0f, target);
    hoverStartTime = getNowMs();
    hoverAnimating = true;
}

void MsDelayForPhaseControl::closeWheelGesture()
{
    wheelGestureOpen = false;
    call (endGesture);
}

void MsDelayForPhaseControl::mouseEnter (const juce::MouseEvent&)
{
    mouseOver = true;
    animateHoverTo (1.0f);
}

void MsDelayForPhaseControl::mouseExit (const juce::MouseEvent&)
{
    mouseOver = false;
    animateHoverTo (0.0f);
}

void MsDelayForPhaseControl::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;

    // Closes a running wheel gesture first so the drag's gesture doesn't nest inside it.
    if (wheelGestureOpen)
        closeWheelGesture();

    if (getValue)
        value = clampDelay (getValue());

    if (!e.mods.isAltDown())
    {
        dragStartValue = value;
        dragStartY = e.getPosition().y;
        // Shift is read only at the press; the extent stays fixed for the whole drag.
        dragExtent = e.mods.isShiftDown() ? fineExtent : normalExtent;
        dragging = true;
        call (beginGesture);
        repaint();
        return;
    }

    // Alt-click resets to zero inside its own gesture; already at zero or without a setter, it
    // only repaints.
    if (setValue && std::abs (value) > 1.0e-6f)
    {
        call (beginGesture);
        setValueInternal (0.0f);
        call (endGesture);
    }
    else
    {
        repaint();
    }
}

void MsDelayForPhaseControl::mouseDrag (const juce::MouseEvent& e)
{
    if (!dragging)
        return;

    // Measured from the drag's start, not per event: upward is positive and the full extent in
    // pixels spans the whole 6 ms.
    const float delta = static_cast<float> (dragStartY - e.getPosition().y) * (6.0f / static_cast<float> (dragExtent));
    setValueInternal (clampDelay (delta + dragStartValue));
}

void MsDelayForPhaseControl::mouseUp (const juce::MouseEvent&)
{
    if (!dragging)
        return;

    dragging = false;
    if (setValue)
        setValue (clampDelay (value));
    call (endGesture);
    repaint();
}

void MsDelayForPhaseControl::mouseDoubleClick (const juce::MouseEvent&)
{
    if (!setValue)
        return;

    // During an open gesture the reset happens inside it, and the drag and wheel bases move to
    // zero so further motion continues from there.
    if (dragging || wheelGestureOpen)
    {
        setValueInternal (0.0f);
        dragStartValue = 0.0f;
        wheelValue = 0.0f;
        return;
    }

    call (beginGesture);
    setValueInternal (0.0f);
    dragStartValue = wheelValue = 0.0f;
    call (endGesture);
}

void MsDelayForPhaseControl::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (!setValue || dragging || wheel.deltaY == 0.0f)
        return;

    float direction = wheel.deltaY >= 0.0f ? 1.0f : -1.0f;
    if (wheel.isReversed)
        direction = -direction;

    if (!wheelGestureOpen)
    {
        wheelGestureOpen = true;
        wheelValue = getValue ? clampDelay (getValue()) : value;
        wheelExtent = e.mods.isShiftDown() ? fineExtent : normalExtent;
        call (beginGesture);
    }

    lastWheelTime = getNowMs();
    wheelValue = juce::jlimit (0.0f, 6.0f, wheelValue + direction * 6.0f / static_cast<float> (wheelExtent));
    const float v = clampDelay (wheelValue);
    // In normal mode the accumulator snaps to the 0.01 grid at each event; in fine mode it keeps
    // the unrounded sum, so steps smaller than half of 0.01 still add up over several events
    // instead of rounding back to the same value.
    if (wheelExtent == normalExtent)
        wheelValue = v;
    setValueInternal (v);
}

void MsDelayForPhaseControl::timerCallback()
{
    const auto now = getNowMs();

    if (hoverAnimating)
    {
        const float t = juce::jlimit (0.0f, 1.0f, static_cast<float> (now - hoverStartTime) / 250.0f);
        hoverValue = hoverStart + (hoverTarget - hoverStart) * t * t * (3.0f - 2.0f * t);
        if (t >= 1.0f)
        {
            hoverValue = hoverTarget;
            hoverAnimating = false;
        }
        repaint();
    }

    // Closes the wheel gesture once no wheel event has come for longer than the end delay.
    if (wheelGestureOpen && now - lastWheelTime > static_cast<juce::uint32> (wheelGestureEndDelayMs))
        closeWheelGesture();

    // Polls only when idle, so outside changes never fight a drag or wheel burst; the tolerance is
    // below one 0.01 step.
    if (!dragging && !wheelGestureOpen && getValue)
    {
        const float v = clampDelay (getValue());
        if (std::abs (v - value) > 5.0e-4f)
        {
            value = v;
            repaint();
        }
    }
}

void MsDelayForPhaseControl::paint (juce::Graphics& g)
{
    const float shown = std::round (value * 100.0f) * 0.01f;
    const bool zero = std::abs (shown) <= 1.0e-6f;

    juce::Colour fill;
    if (dragging)
        fill = juce::Colour (0xff4c4c4c);
    else
        fill = (zero ? juce::Colour (0xff2d2d2d) : juce::Colour (0xffe6e7e8))
                   .interpolatedWith (zero ? juce::Colour (0xff4c4c4c) : juce::Colours::white,
                                      juce::jlimit (0.0f, 1.0f, hoverValue));

    g.setColour (fill);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 12.0f);

    g.setColour ((dragging || zero) ? juce::Colours::white : juce::Colours::black);
    g.setFont (getPillFont());
    g.drawText (formatValue (value), getLocalBounds(), juce::Justification::centred, false);
}
