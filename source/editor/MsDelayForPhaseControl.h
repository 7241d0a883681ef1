#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The small pill that shows and edits the phase-alignment delay (0 to 6 ms on a 0.01 ms grid). It holds
// no parameter: four callbacks read and write the value and open and close host gestures. Vertical drags
// (750 pixels for the full range, 6000 with Shift), wheel steps, double-click and Alt-click (reset to 0)
// edit it; a 33 ms timer animates the hover, ends quiet wheel gestures and polls the value.
class MsDelayForPhaseControl : public juce::Component, private juce::Timer
{
public:
    MsDelayForPhaseControl();
    ~MsDelayForPhaseControl() override;

    void setCallbacks (std::function<float()> getValueFunction, std::function<void (float)> setValueFunction,
                       std::function<void()> beginGestureFunction, std::function<void()> endGestureFunction);
    void clear();

    // Clamps to 0..6 and rounds to the 0.01 ms grid; 0 for values that are not finite.
    static float clampDelay (float x);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int, int) override { return true; }
    void paint (juce::Graphics&) override;

    // Hover, wheel-gesture end and value poll; the running 33 ms timer calls it.
    void timerCallback() override;

    float getShownValue() const noexcept { return value; }
    bool isDragging() const noexcept { return dragging; }
    bool isWheelGestureOpen() const noexcept { return wheelGestureOpen; }
    float getHoverValue() const noexcept { return hoverValue; }

    // The pill's text for a value, for example "0.25ms".
    static juce::String formatValue (float milliseconds);

protected:
    virtual juce::uint32 getNowMs() const { return juce::Time::getMillisecondCounter(); }

private:
    void setValueInternal (float x);
    void animateHoverTo (float target);
    void closeWheelGesture();

    std::function<float()> getValue;
    std::function<void (float)> setValue;
    std::function<void()> beginGesture, endGesture;
    float value = 0.0f;
    bool mouseOver = false;
    bool dragging = false;
    float hoverValue = 0.0f, hoverStart = 0.0f, hoverTarget = 0.0f;
    juce::uint32 hoverStartTime = 0;
    bool hoverAnimating = false;
    float dragStartValue = 0.0f;
    int dragStartY = 0;
    int dragExtent = 750;
    bool wheelGestureOpen = false;
    juce::uint32 lastWheelTime = 0;
    float wheelValue = 0.0f;
    int wheelExtent = 750;
    int wheelGestureEndDelayMs = 250;
    int normalExtent = 750;
    int fineExtent = 6000;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MsDelayForPhaseControl)
};
