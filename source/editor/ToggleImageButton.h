#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A toggle button drawn as one of two pictures (on / off) scaled to cover its bounds, with an optional
// white caption.
class ToggleImageButton : public juce::Button
{
public:
    explicit ToggleImageButton (juce::String name);
    ~ToggleImageButton() override;

    juce::Image onImage, offImage;
    juce::String onCaption, offCaption;
    // Draw nothing unless the button is pressed.
    bool drawOnlyWhenDown = false;
    // When the picture for the current state is missing, draw nothing instead of the other picture.
    bool noFallback = false;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleImageButton)
};
