#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A rounded (or square) area of one colour whose component alpha is animated: a pulse (rise, fall,
// repeated), a show (fade in and stay) or a hide (fade out and hide). The animation advances its own clock
// by 1/60 s per tick, whatever the real tick interval. Never takes mouse clicks.
class EphemeralOverlay : public juce::Component, private juce::Timer
{
public:
    EphemeralOverlay();
    ~EphemeralOverlay() override;

    // Rounded corners, clockwise from the top left.
    void setCorners (bool topLeft, bool topRight, bool bottomRight, bool bottomLeft);

    void pulse (int inMs, int outMs, float peak, int repeats);
    void show (int fadeInMilliseconds, float alpha);
    void hide();

    // One animation step (the running 16 ms timer calls it).
    void timerCallback() override;

    void paint (juce::Graphics&) override;

    float cornerRadius = 12.0f;
    juce::Colour colour{0x33ffffff};

    enum Mode
    {
        pulseMode = 0,
        showMode = 1,
        hideMode = 2
    };

    int getMode() const noexcept { return mode; }
    bool isAnimating() const noexcept { return isTimerRunning(); }

private:
    void applyAlpha (float alpha);

    int mode = pulseMode;
    int fadeInMs = 50;
    int fadeOutMs = 300;
    float targetAlpha = 0.2f;
    float startAlpha = 0.0f;
    float elapsed = 0.0f;
    int falling = 0;
    int repeatsLeft = 0;
    bool roundTopLeft = true, roundTopRight = true, roundBottomRight = true, roundBottomLeft = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EphemeralOverlay)
};
