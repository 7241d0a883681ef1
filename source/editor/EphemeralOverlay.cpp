/*
 * Animates a one-colour fill by changing its component alpha from a 16 ms timer. pulse, show and
 * hide each reset the shared state (mode, start and target alpha, elapsed time, falling phase) and
 * restart the timer. timerCallback then interpolates linearly and, once a phase completes, decides
 * what follows: a pulse rises, falls and repeats, a show stops at its target, and a hide ends
 * invisible. paint fills either the whole bounds or a rounded path using only the chosen corners.
 */
#include "EphemeralOverlay.h"

#include <cmath>

EphemeralOverlay::EphemeralOverlay()
{
    setInterceptsMouseClicks (false, false);
    setVisible (false);
    setAlpha (0.0f);
}

EphemeralOverlay::~EphemeralOverlay()
{
    stopTimer();
}

void EphemeralOverlay::setCorners (bool topLeft, bool topRight, bool bottomRight, bool bottomLeft)
{
    roundTopLeft = topLeft;
    roundTopRight = topRight;
    roundBottomRight = bottomRight;
    roundBottomLeft = bottomLeft;
    repaint();
}

void EphemeralOverlay::pulse (int inMs, int outMs, float peak, int repeats)
{
    mode = pulseMode;
    fadeInMs = inMs;
    fadeOutMs = outMs;
    targetAlpha = juce::jlimit (0.0f, 1.0f, peak);
    // A count of 0 or less still plays one rise and fall, because the count is only checked after
    // the first fall.
    repeatsLeft = repeats;
    startAlpha = 0.0f;
    elapsed = 0.0f;
    falling = 0;
    setAlpha (0.0f);
    setVisible (true);
    startTimer (16);
}

void EphemeralOverlay::show (int fadeInMilliseconds, float alpha)
{
    mode = showMode;
    // Clamped to at least 1 ms, so a show of 0 ms reaches its target on the first tick.
    fadeInMs = juce::jmax (1, fadeInMilliseconds);
    targetAlpha = juce::jlimit (0.0f, 1.0f, alpha);
    startAlpha = 0.0f;
    elapsed = 0.0f;
    falling = 0;
    setAlpha (0.0f);
    setVisible (true);
    startTimer (16);
}

void EphemeralOverlay::hide()
{
    // Already hidden and transparent: there is nothing to fade, and starting the timer would only
    // make the component visible again.
    if (!isVisible() && getAlpha() <= 0.001f)
        return;

    mode = hideMode;
    // Fades from the present alpha, so a hide called halfway through a rise falls from where it is
    // instead of jumping.
    startAlpha = getAlpha();
    elapsed = 0.0f;
    fadeOutMs = 250;
    falling = 1;
    setVisible (true);
    startTimer (16);
}

void EphemeralOverlay::applyAlpha (float alpha)
{
    // Component alpha is stored as a byte; only a changed byte touches the component.
    const float scaled = alpha * 255.0f;
    // Non-finite input such as NaN maps to 0. For example, alpha 0.5 gives 127.5, which rounds to
    // 128.
    const int byte = std::isfinite (scaled) ? juce::jlimit (0, 255, static_cast<int> (std::nearbyint (scaled))) : 0;
    const int current = juce::jlimit (0, 255, static_cast<int> (std::nearbyint (getAlpha() * 255.0f)));
    if (byte != current)
        setAlpha (static_cast<float> (byte) / 255.0f);
}

void EphemeralOverlay::timerCallback()
{
    // A fixed step, so with a 50 ms rise t grows by about 0.33 per tick however late the timer
    // actually fires.
    elapsed += 1.0f / 60.0f;

    float t = 0.0f;
    if (falling == 0)
    {
        t = juce::jlimit (0.0f, 1.0f, elapsed / (static_cast<float> (juce::jmax (fadeInMs, 1)) / 1000.0f));
        applyAlpha (startAlpha + (targetAlpha - startAlpha) * t);
    }
    else
    {
        t = juce::jlimit (0.0f, 1.0f, elapsed / (static_cast<float> (juce::jmax (fadeOutMs, 1)) / 1000.0f));
        applyAlpha ((1.0f - t) * startAlpha);
    }

    if (t >= 1.0f)
    {
        if (falling == 0 && mode == pulseMode)
        {
            // The fall begins at the peak just reached, and the falling formula scales that value
            // down to zero.
            startAlpha = targetAlpha;
            falling = 1;
            elapsed = 0.0f;
        }
        else if (falling == 0 && mode == showMode)
        {
            stopTimer();
            setAlpha (targetAlpha);
        }
        else if (falling == 1 && mode == pulseMode)
        {
            repeatsLeft -= 1;
            if (repeatsLeft > 0)
            {
                elapsed = 0.0f;
                startAlpha = 0.0f;
                falling = 0;
                setAlpha (0.0f);
                setVisible (true);
            }
            else
            {
                stopTimer();
                setAlpha (0.0f);
                setVisible (false);
            }
        }
        else if (falling == 1 && mode == hideMode)
        {
            stopTimer();
            setAlpha (0.0f);
            setVisible (false);
        }
        else
        {
            stopTimer();
        }
    }

    repaint();
}

void EphemeralOverlay::paint (juce::Graphics& g)
{
    g.setColour (colour);
    const bool anyCorner = roundTopLeft || roundTopRight || roundBottomRight || roundBottomLeft;
    if (!(cornerRadius > 0.0f) || !anyCorner)
    {
        g.fillRect (getLocalBounds());
        return;
    }

    juce::Path shape;
    shape.addRoundedRectangle (0.0f, 0.0f, static_cast<float> (getWidth()), static_cast<float> (getHeight()),
                               cornerRadius, cornerRadius, roundTopLeft, roundTopRight, roundBottomLeft,
                               roundBottomRight);
    g.fillPath (shape);
}
