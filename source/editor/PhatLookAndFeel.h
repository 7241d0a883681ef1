#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's own look-and-feel: embedded typefaces for every font name, and the big knobs drawn as one
// rotated picture.
class PhatLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PhatLookAndFeel();
    ~PhatLookAndFeel() override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    // Draws the knob picture rotated to the slider position and scaled to fit the bounds, centred. The
    // slider property "knob_image" = "grovet_white" picks the white picture. Without a usable picture the
    // V4 rotary slider is drawn instead.
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    juce::Image knobImage;
    juce::Image whiteKnobImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PhatLookAndFeel)
};
