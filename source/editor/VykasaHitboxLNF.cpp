/*
 * Paints button backgrounds as a dark rounded rectangle. For the panel hitbox the animated
 * hoverValue sets the strength; any other button is drawn at full strength while hovered or
 * pressed.
 */
#include "VykasaHitboxLNF.h"

#include "VykasaPanelToggleHitboxButton.h"

VykasaHitboxLNF::~VykasaHitboxLNF() = default;

void VykasaHitboxLNF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    float v = 0.0f;
    if (auto* hitbox = dynamic_cast<VykasaPanelToggleHitboxButton*> (&button))
    {
        v = hitbox->hoverValue;
        // Written as a negated comparison, so a NaN hover value also draws nothing.
        if (!(v > 0.001f))
            return;
    }
    else
    {
        if (!(shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown))
            return;
        v = 1.0f;
    }

    // Alpha is v x 0.8, so full hover gives 0.8, and jlimit keeps it within 0..1.
    g.setColour (juce::Colour (0xff1c1c1c).withAlpha (juce::jlimit (0.0f, 1.0f, v * 0.8f)));
    g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (button.getWidth()), static_cast<float> (button.getHeight()),
                            12.0f);
}
