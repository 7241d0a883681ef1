#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

// Small helpers shared by the widget tests: painting a component into an image, reading pixels and
// building mouse events by hand (no display needed).
namespace widgetTest
{
inline juce::Image snapshot (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), false, 1.0f);
}

// Largest channel difference between two colours, alpha included.
inline int colourDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getAlpha() - b.getAlpha()), std::abs (a.getRed() - b.getRed()),
                       std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()));
}

inline bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return colourDistance (a, b) <= tolerance;
}

inline juce::MouseEvent
mouseEvent (juce::Component& c, juce::Point<float> position,
            juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
            juce::Point<float> downPosition = {}, bool dragged = false, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, downPosition,
                             now, clicks, dragged);
}

// A settable millisecond clock for widgets whose animations read the time.
struct ManualClock
{
    juce::uint32 now = 100000;
    void advance (juce::uint32 ms) { now += ms; }
};
} // namespace widgetTest
