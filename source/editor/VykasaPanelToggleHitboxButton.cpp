/*
 * Animates the hitbox's hover value. Mouse enter and mouse down aim for 1 and mouse exit aims for
 * 0, each starting from the current value. A 16 ms timer steps a smoothstep over 250 ms and
 * repaints on every step.
 */
#include "VykasaPanelToggleHitboxButton.h"

VykasaPanelToggleHitboxButton::VykasaPanelToggleHitboxButton (const juce::String& name) : juce::TextButton (name) {}

VykasaPanelToggleHitboxButton::~VykasaPanelToggleHitboxButton()
{
    // Stopping the timer first means no callback can arrive during destruction.
    stopTimer();
}

void VykasaPanelToggleHitboxButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::TextButton::mouseEnter (e);
    animateHoverTo (1.0f);
}

void VykasaPanelToggleHitboxButton::mouseExit (const juce::MouseEvent& e)
{
    juce::TextButton::mouseExit (e);
    animateHoverTo (0.0f);
}

void VykasaPanelToggleHitboxButton::mouseDown (const juce::MouseEvent& e)
{
    juce::TextButton::mouseDown (e);
    animateHoverTo (1.0f);
}

void VykasaPanelToggleHitboxButton::mouseUp (const juce::MouseEvent& e)
{
    // Releasing the mouse keeps the highlight; only mouse exit fades it.
    juce::TextButton::mouseUp (e);
}

void VykasaPanelToggleHitboxButton::animateHoverTo (float target)
{
    // Starting from the current value means a reversed animation continues without a jump.
    hoverStart = hoverValue;
    hoverTarget = juce::jlimit (0.0f, 1.0f, target);
    hoverStartTime = getNowMs();
    startTimer (16);
}

void VykasaPanelToggleHitboxButton::timerCallback()
{
    // Unsigned subtraction keeps the elapsed time right across counter wrap-around. At 125 ms, t =
    // 0.5 and the smoothstep gives 0.5, which is halfway.
    const float t = juce::jlimit (0.0f, 1.0f, static_cast<float> (getNowMs() - hoverStartTime) / 250.0f);
    hoverValue = hoverStart + (hoverTarget - hoverStart) * t * t * (3.0f - 2.0f * t);
    // The final step still repaints after the timer stops, so the end value is drawn.
    if (t >= 1.0f)
        stopTimer();
    repaint();
}
