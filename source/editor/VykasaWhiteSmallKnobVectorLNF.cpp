/*
 * Draws the small knob as a light disc the size of the shorter side, with a dark dot that marks
 * the position. All such knobs share one instance.
 */
#include "VykasaWhiteSmallKnobVectorLNF.h"

#include <cmath>

void VykasaWhiteSmallKnobVectorLNF::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                      float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                                      juce::Slider&)
{
    const auto d = static_cast<float> (juce::jmin (width, height));
    const float cx = static_cast<float> (x) + static_cast<float> (width) * 0.5f;
    const float cy = static_cast<float> (y) + static_cast<float> (height) * 0.5f;
    const float r = d * 0.5f;

    g.setColour (juce::Colour (0xffe6e7e8));
    g.fillEllipse (cx - r, cy - r, d, d);

    // The angle is shifted by the range's midpoint and by a quarter turn; at sliderPos 0.5, a =
    // -π/2, so cos is 0 and sin is -1, which puts the dot straight above the centre.
    const float a = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle) -
                    (rotaryStartAngle + rotaryEndAngle) * 0.5f - 1.5707964f;
    // The dot's radius is r/8, and its centre sits 5/8 of r from the knob's centre.
    const float q = r * 0.125f;
    const float m = r * 0.625f;

    g.setColour (juce::Colour (0xff2d2d2d));
    g.fillEllipse (cx + std::cos (a) * m - q, cy + std::sin (a) * m - q, 2.0f * q, 2.0f * q);
}

VykasaWhiteSmallKnobVectorLNF& getWhiteSmallKnobLookAndFeel()
{
    // A function-local static, built on first use and shared by every caller.
    static VykasaWhiteSmallKnobVectorLNF instance;
    return instance;
}
