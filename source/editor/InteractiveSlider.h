#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The rotary knobs: a slider with a fixed drag sensitivity, 500 pixels of mouse travel for the whole
// range and 4000 while Shift is held.
class InteractiveSlider : public juce::Slider
{
public:
    InteractiveSlider();

    void mouseDrag (const juce::MouseEvent&) override;

    int dragExtent = 500;
    int fineDragExtent = 4000;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InteractiveSlider)
};
