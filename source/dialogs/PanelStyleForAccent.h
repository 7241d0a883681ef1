#pragma once

#include "editor/PanelPainter.h"

namespace VykDialog
{
// A panel style tinted by one accent colour: a lighter accent for the upper shadow and the top of the
// fill, a darker one for the bottom of the fill.
PanelStyle makePanelStyleForAccent (juce::Colour accent);
} // namespace VykDialog
