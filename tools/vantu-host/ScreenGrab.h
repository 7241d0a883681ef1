#pragma once

#include <cstdint>
#include <vector>

// Reads an area of the X display's root window as 0xAARRGGBB pixels (alpha opaque), row by row. False when
// there is no display or the area cannot be read.
bool grabScreenArea (int x, int y, int width, int height, std::vector<std::uint32_t>& pixels);

// True when an X display can be opened (DISPLAY names a server that answers).
bool displayIsAvailable();
