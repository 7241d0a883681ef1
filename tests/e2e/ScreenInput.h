#pragma once

#include <juce_graphics/juce_graphics.h>

// Real pointer input on the test display, through the X server's test extension: the events reach whatever
// window lies under the pointer, so they reach a plug-in's own window inside the host's as a user's clicks do.
namespace screenInput
{
// Moves the pointer to the screen position, then presses and releases the button (1 left, 3 right).
// False when the display or its test extension is not there.
bool click (juce::Point<int> screenPosition, int button);
} // namespace screenInput
