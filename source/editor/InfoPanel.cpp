/*
 * Paints the component in the default panel style with 12-pixel corners.
 */
#include "InfoPanel.h"

#include "PanelPainter.h"

void InfoPanel::paint (juce::Graphics& g)
{
    auto style = getDefaultPanelStyle();
    style.cornerRadius = 12.0f;
    drawPanel (g, getLocalBounds().toFloat(), style);
}
