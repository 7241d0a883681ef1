#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Look-and-feel of the invisible info-panel toggle: a dark rounded shade that follows the button's hover
// value, and never any text.
class VykasaHitboxLNF : public juce::LookAndFeel_V4
{
public:
    VykasaHitboxLNF() = default;
    ~VykasaHitboxLNF() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykasaHitboxLNF)
};
