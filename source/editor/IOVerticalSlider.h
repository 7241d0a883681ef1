#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The input and output gain faders. No track is drawn (the level meter behind shows through); a white
// round thumb that grows while hovered, soft glows above and below it, and a caption under the slider area
// showing the fader's name, or its value while and shortly after it is dragged.
class IOVerticalSlider : public juce::Slider, private juce::Timer
{
public:
    explicit IOVerticalSlider (juce::String captionText);
    ~IOVerticalSlider() override;

    // Layout of a fader of w x h pixels (integer arithmetic).
    struct Geometry
    {
        int thumbRadius;
        int trackHeight;
        int columnX;
        int top;
        int bottomGap;
        juce::Rectangle<int> sliderArea;
        juce::Rectangle<int> captionBox;
    };
    static Geometry computeGeometry (int width, int height, int thumbSize);
    Geometry getGeometry() const { return computeGeometry (getWidth(), getHeight(), thumbSize); }

    void setThumbSize (int newSize);

    // The fader's own look-and-feel: its slider area and thumb radius; V4 results for other sliders.
    class IoInteractionLnf : public juce::LookAndFeel_V4
    {
    public:
        int getSliderThumbRadius (juce::Slider&) override;
        juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    };

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;

    // Hover and caption animation step; the running 16 ms timer calls it.
    void timerCallback() override;

    float getHoverValue() const noexcept { return hoverValue; }
    bool isShowingValue() const noexcept { return showValue; }
    float getCaptionAlpha() const noexcept { return captionAlpha; }
    int getCaptionState() const noexcept { return captionState; }
    bool isAnimating() const noexcept { return isTimerRunning(); }
    juce::String getCaptionText();

protected:
    virtual juce::uint32 getNowMs() const { return juce::Time::getMillisecondCounter(); }

    void setHover (bool on);
    void advanceHover (juce::uint32 now);
    void showValueNow();
    void applyDragExtent (const juce::MouseEvent&);

    float hoverValue = 0.0f, hoverStart = 0.0f, hoverTarget = 0.0f;
    juce::uint32 hoverStartTime = 0;
    bool hoverAnimating = false;
    bool pressed = false;
    IoInteractionLnf lnf;
    juce::String caption;
    int thumbSize = 16;
    int dragExtent = 500;
    int fineDragExtent = 4000;
    bool showValue = false;
    float captionAlpha = 1.0f;
    int captionState = 0;
    juce::uint32 captionStateTime = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IOVerticalSlider)
};
