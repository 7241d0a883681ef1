/*
 * Picks the drag sensitivity on every drag event, so Shift works mid-drag; disabled knobs ignore
 * drags.
 */
#include "InteractiveSlider.h"

InteractiveSlider::InteractiveSlider()
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
}

void InteractiveSlider::mouseDrag (const juce::MouseEvent& e)
{
    setMouseDragSensitivity (e.mods.isShiftDown() ? fineDragExtent : dragExtent);
    if (isEnabled())
        juce::Slider::mouseDrag (e);
}
