#pragma once

#include <juce_graphics/juce_graphics.h>

// Stack blur in place, radius 2..254 (values outside are clamped). One horizontal pass over the rows,
// then one vertical pass over the columns; pixels beyond an edge repeat the edge pixel; every byte
// channel is blurred on its own (ARGB stays premultiplied). Single-channel, RGB and ARGB images.
void stackBlur (juce::Image& image, int radius);

namespace StackBlurTables
{
// Multiplier and shift for a radius: (sum x multiplier) >> shift divides a stack sum by (radius + 1)^2.
juce::uint32 multiplierFor (int radius) noexcept;
int shiftFor (int radius) noexcept;
} // namespace StackBlurTables
