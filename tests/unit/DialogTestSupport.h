#pragma once

#include "support/MessagePumpStall.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include <dlfcn.h>

// Helpers for the dialog tests: a real window on the test display, pumping the message loop until a
// condition holds, and keys sent through the window's peer as the operating system would send them.
namespace dialogTest
{
// JUCE opens the X libraries at run time and closes them at shutdown; kept loaded, the leak checker can
// still name the library an allocation came from when it reports at exit.
inline const bool xLibrariesStayLoaded = []
{
    for (const char* name :
         {"libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXrandr.so.2", "libXinerama.so.1", "libXrender.so.1"})
        dlopen (name, RTLD_LAZY | RTLD_NODELETE);
    return true;
}();

// Runs the message loop in short slices until done() holds or about two seconds have passed.
inline bool pumpUntil (const std::function<bool()>& done, int maxSlices = 200)
{
    for (int i = 0; i < maxSlices; ++i)
    {
        if (done())
            return true;
        const auto stalled = i == 0 ? testSupport::stallMessageThreadIfAsked() : 0;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10 + stalled);
    }
    return done();
}

// Delivers the messages already posted.
inline void pumpMessages()
{
    const auto stalled = testSupport::stallMessageThreadIfAsked();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20 + stalled);
}

// A press and release of the left button at a point of the window (in the peer's own coordinates), through
// the window's peer as the window system delivers it, then the messages that follow.
inline void clickThroughPeer (juce::ComponentPeer& peer, juce::Point<float> at)
{
    const auto source = juce::MouseInputSource::InputSourceType::mouse;
    const auto now = juce::Time::currentTimeMillis();
    peer.handleMouseEvent (source, at, {}, 0.0f, 0.0f, now);
    peer.handleMouseEvent (source, at, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, now + 1);
    peer.handleMouseEvent (source, at, {}, 0.0f, 0.0f, now + 2);
    pumpMessages();
}

// Sends a key to whatever has the keyboard focus in c's window.
inline bool pressKey (juce::Component& c, const juce::KeyPress& key)
{
    auto* peer = c.getPeer();
    return peer != nullptr && peer->handleKeyPress (key);
}

// Puts c in its own window and waits until the window's focus has settled on c. Under the bare test
// display the window's focus-in can arrive late, and JUCE answers it by handing the focus to the window's
// component, which would pull it out of whatever a test focused meanwhile: so the focus must stay on c
// for a while (longer on a busy machine, where the display server answers late) before the test goes on.
inline void showInWindow (juce::Component& c)
{
    c.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    c.setVisible (true);
    c.toFront (true);
    pumpUntil ([&c] { return c.getPeer() != nullptr && c.getPeer()->isFocused(); });

    // A window component that does not want the focus leaves it where it is inside the window.
    if (!c.getWantsKeyboardFocus())
    {
        pumpMessages();
        return;
    }

    int stableRounds = 0;
    for (int i = 0; i < 800 && stableRounds < 80; ++i)
    {
        if (c.hasKeyboardFocus (true))
        {
            ++stableRounds;
        }
        else
        {
            stableRounds = 0;
            c.grabKeyboardFocus();
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
}

// A plain window of the editor's size, standing in for the editor.
struct DesktopParent : juce::Component
{
    DesktopParent()
    {
        setOpaque (true);
        setBounds (100, 100, 512, 528);
        showInWindow (*this);
    }

    ~DesktopParent() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff808080)); }
};

// A settable clock for the dialog transitions.
struct TransitionClock
{
    double now = 1000.0;
    std::function<double()> function()
    {
        return [this] { return now; };
    }
};
} // namespace dialogTest
