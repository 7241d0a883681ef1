/*
 * Sends one real click through the X server's test extension: a display connection opened for the
 * call moves the pointer, then presses and releases the button, running the message loop 60 ms
 * after each event so the plug-in handles them in order.
 */
#include "ScreenInput.h"

#include <juce_events/juce_events.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace screenInput
{
namespace
{
// The host's message loop runs between the events, so the plug-in sees the pointer arrive before it is pressed.
void flushAndPump (Display* display, int milliseconds)
{
    XFlush (display);
    // XSync waits until the server has handled the event, so the loop that follows can see it.
    XSync (display, False);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace

bool click (juce::Point<int> screenPosition, int button)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    const bool available = XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor) != 0;

    if (available)
    {
        // Screen -1 means whichever screen the pointer is on now.
        XTestFakeMotionEvent (display, -1, screenPosition.x, screenPosition.y, CurrentTime);
        flushAndPump (display, 60);
        XTestFakeButtonEvent (display, static_cast<unsigned int> (button), True, CurrentTime);
        flushAndPump (display, 60);
        XTestFakeButtonEvent (display, static_cast<unsigned int> (button), False, CurrentTime);
        flushAndPump (display, 60);
    }

    XCloseDisplay (display);
    return available;
}
} // namespace screenInput
