/*
 * Reads screen pixels through Xlib, opening and closing its own display connection on each call.
 * grabScreenArea copies a root-window rectangle into opaque 32-bit ARGB values in row-major order.
 * displayIsAvailable only tests whether a connection can be opened.
 */
#include "ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

bool grabScreenArea (int x, int y, int width, int height, std::vector<std::uint32_t>& pixels)
{
    // Empty or negative sizes fail before any connection is made.
    if (width <= 0 || height <= 0)
        return false;

    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    // XSync lets requests already queued on the display finish before the image is taken.
    XSync (display, False);
    XImage* image = XGetImage (display, DefaultRootWindow (display), x, y, static_cast<unsigned> (width),
                               static_cast<unsigned> (height), AllPlanes, ZPixmap);
    bool ok = false;
    if (image != nullptr)
    {
        // The size is computed in size_t, and any earlier contents are overwritten pixel by pixel.
        pixels.resize (static_cast<size_t> (width) * static_cast<size_t> (height));
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col)
            {
                const auto p = XGetPixel (image, col, row);
                // Each channel is isolated by its mask and shifted down by the mask's trailing
                // zero count; for example, a mask of 0xff0000 shifts by 16. The & 0xff below keeps
                // eight bits.
                const auto r = (p & image->red_mask) >> __builtin_ctzl (image->red_mask);
                const auto g = (p & image->green_mask) >> __builtin_ctzl (image->green_mask);
                const auto b = (p & image->blue_mask) >> __builtin_ctzl (image->blue_mask);
                pixels[static_cast<size_t> (row * width + col)] =
                    0xff000000u | static_cast<std::uint32_t> ((r & 0xff) << 16 | (g & 0xff) << 8 | (b & 0xff));
            }
        XDestroyImage (image);
        ok = true;
    }

    // The connection is closed whether or not the image could be read.
    XCloseDisplay (display);
    return ok;
}

bool displayIsAvailable()
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    XCloseDisplay (display);
    return true;
}
