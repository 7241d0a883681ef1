/*
 * Drives and draws a vertical level meter. Each update() reads the level and optional activity
 * callbacks, clamps the level, gates silence, holds peaks briefly, and eases the shown level with
 * fast attack and slow release, repainting only on a visible change. paint() draws a grey track
 * and a rounded bar whose opacity rises with level.
 */
#include "SimpleVUMeter.h"

#include <cmath>

namespace
{
constexpr float silenceFloor = 5.0e-4f;

// Elsewhere the repaint is left to the next update(), which repaints because lastPaintedLevel is
// -1.
void repaintIfOnMessageThread (juce::Component& c)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        c.repaint();
}
} // namespace

SimpleVUMeter::SimpleVUMeter()
{
    lastTickMs = juce::Time::getMillisecondCounter();
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
}

SimpleVUMeter::~SimpleVUMeter()
{
    levelSource = nullptr;
    activeSource = nullptr;
}

void SimpleVUMeter::setSources (std::function<float()> newLevel, std::function<bool()> newActive)
{
    levelSource = std::move (newLevel);
    activeSource = std::move (newActive);
    lastTickMs = getNowMs();
    silentTicks = 3;
    target = level = peakHoldSeconds = 0.0f;
    lastPaintedLevel = -1.0f;
    repaintIfOnMessageThread (*this);
}

void SimpleVUMeter::reset()
{
    levelSource = nullptr;
    activeSource = nullptr;
    target = peakHoldSeconds = 0.0f;
    lastPaintedLevel = -1.0f;
    lastTickMs = 0;
    silentTicks = 3;
    repaintIfOnMessageThread (*this);
}

void SimpleVUMeter::update()
{
    if (!levelSource)
        return;

    const auto now = getNowMs();
    if (!isVisible())
    {
        // Keeping the clock current while hidden stops the first visible tick from seeing a long
        // gap.
        lastTickMs = now;
        return;
    }

    // Without a previous tick a 60 Hz step is assumed; any gap is capped at 0.25 s.
    float dt = lastTickMs != 0 ? static_cast<float> (now - lastTickMs) * 0.001f : 1.0f / 60.0f;
    lastTickMs = now;
    dt = juce::jlimit (0.0f, 0.25f, dt);

    float x = levelSource();
    if (!std::isfinite (x) || x < 0.0f)
        x = 0.0f;
    if (x > 1.0f)
        x = 1.0f;

    float h = x;
    if (activeSource)
    {
        if (activeSource() || x > silenceFloor)
        {
            silentTicks = 0;
        }
        else
        {
            // The third silent tick in a row with the flag false zeroes the target; the count
            // stays at 3 until sound or activity returns.
            const int counted = silentTicks + 1;
            silentTicks = juce::jmin (counted, 3);
            if (counted > 2)
                h = 0.0f;
        }
    }
    else
    {
        silentTicks = 0;
    }
    target = h;

    if (!std::isfinite (dt))
        dt = 1.0f / 60.0f;

    // Peak hold: a new peak starts 0.1 s of hold; while it runs the bar stays where it is, and each tick
    // takes its own time off the hold.
    if (h >= level)
    {
        peakHoldSeconds = 0.1f;
    }
    else if (peakHoldSeconds > 0.0f)
    {
        target = h = level;
        peakHoldSeconds = juce::jmax (0.0f, peakHoldSeconds - dt);
    }

    // At dt = 1/60 s the attack moves about 34% of the way per tick and the release about 4%.
    const float tau = h > level ? 0.04f : 0.42f;
    float c = 1.0f - std::exp (-dt / tau);
    c = std::isfinite (c) ? juce::jlimit (0.0f, 1.0f, c) : 1.0f;
    const float r = level + (h - level) * c;

    // Caps the rate at 24 per second up and 5 down; at 1/60 s that is 0.4 and about 0.083 per
    // tick.
    const float step = juce::jlimit (-5.0f * dt, 24.0f * dt, r - level);
    float next = level + step;
    next = std::isnan (next) ? 0.0f : juce::jlimit (0.0f, 1.0f, next);
    level = next;

    // Crossing the floor always repaints so the bar appears or vanishes; other moves under 0.002
    // are skipped.
    const bool crossedFloor = (level > silenceFloor) != (lastPaintedLevel > silenceFloor);
    if (crossedFloor || std::abs (level - lastPaintedLevel) >= 0.002f)
    {
        lastPaintedLevel = level;
        repaint();
    }
}

void SimpleVUMeter::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    g.setColour (juce::Colour (0xff2d2d2d));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 3.0f);

    const float l = juce::jmin (level, 1.0f);
    if (level < 0.0f || l <= silenceFloor)
        return;

    const float bh = h * l;
    if (bh <= 0.5f)
        return;

    const juce::Rectangle<float> bar (0.0f, h - bh, w, bh);
    juce::Path barPath;
    barPath.addRoundedRectangle (bar, 3.0f);

    // Smoothstep of the level: at l = 0.5, s = 0.5 and alpha is 0.59.
    const float s = l * l * (3.0f - 2.0f * l);
    const float a = juce::jlimit (0.0f, 1.0f, 0.18f + 0.82f * s);

    const auto red = juce::Colour (0xffc01c2c).withAlpha (a);
    const auto white = juce::Colours::white.withAlpha (a);
    juce::ColourGradient gradient (red, 0.0f, 0.0f, white, 0.0f, h, false);
    const float scale = juce::jmax (h, 1.0f);
    // Stops sit 8 and 24 pixels from the top of the component, not of the bar: red until 8, white
    // from 24; with h = 200 they fall at 0.04 and 0.12.
    gradient.addColour (juce::jlimit (0.0, 1.0, 8.0 / scale), red);
    gradient.addColour (juce::jlimit (0.0, 1.0, 24.0 / scale), white);

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (bar.getSmallestIntegerContainer());
    g.setGradientFill (gradient);
    g.fillPath (barPath);
}
