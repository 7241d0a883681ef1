#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The small knobs of the advanced panel: a light disc with a dark dot, no track or value arc. The swept
// angle is centred on the top, so the dot points straight up at mid-range.
class VykasaWhiteSmallKnobVectorLNF : public juce::LookAndFeel_V4
{
public:
    VykasaWhiteSmallKnobVectorLNF() = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykasaWhiteSmallKnobVectorLNF)
};

// The one instance the small knobs share, made on first use.
VykasaWhiteSmallKnobVectorLNF& getWhiteSmallKnobLookAndFeel();
