/*
 * Unit tests for EphemeralOverlay and the panel toggle hitbox that call their timer callbacks
 * directly, with no real timer, and count ticks or set elapsed time by hand. They check fade
 * lengths, the pulse shape, corner rounding when painted, and hover easing with the shade it
 * draws. The hitbox subclass reads a manual clock, so each timerCallback sees exactly the time the
 * test advanced.
 */
#include "WidgetTestSupport.h"
#include "editor/EphemeralOverlay.h"
#include "editor/VykasaHitboxLNF.h"
#include "editor/VykasaPanelToggleHitboxButton.h"

#include <gtest/gtest.h>

namespace
{
// Ticks until the overlay's animation stops (at most 200).
int runToEnd (EphemeralOverlay& overlay)
{
    int ticks = 0;
    while (overlay.isAnimating() && ticks < 200)
    {
        overlay.timerCallback();
        ++ticks;
    }
    return ticks;
}

// Ticks until the condition holds, capped at 200 like runToEnd so a stuck animation ends the test
// instead of hanging it; returns 0 if the condition already holds.
int ticksUntil (EphemeralOverlay& overlay, std::function<bool()> condition)
{
    int ticks = 0;
    while (!condition() && ticks < 200)
    {
        overlay.timerCallback();
        ++ticks;
    }
    return ticks;
}
} // namespace

TEST (EphemeralOverlay, ShowReachesItsAlphaAndStays)
{
    EphemeralOverlay overlay;
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (overlay.getAlpha(), 0.0f);

    overlay.show (0, 0.72f);
    // A zero duration is expected to land on the target in a single tick.
    EXPECT_EQ (runToEnd (overlay), 1);
    // The tolerance is half of one 8-bit alpha step.
    EXPECT_NEAR (overlay.getAlpha(), 0.72f, 0.5f / 255.0f);
    EXPECT_TRUE (overlay.isVisible());

    // A target above 1 is expected to clamp to 1, and 250 ms takes 15 ticks, about 16.7 ms per
    // tick.
    overlay.show (250, 2.0f);
    EXPECT_EQ (runToEnd (overlay), 15);
    EXPECT_EQ (overlay.getAlpha(), 1.0f);
}

TEST (EphemeralOverlay, HideFadesOutOverFifteenTicks)
{
    EphemeralOverlay hidden;
    // Hiding an overlay that was never shown starts no fade.
    hidden.hide();
    EXPECT_FALSE (hidden.isAnimating());
    EXPECT_FALSE (hidden.isVisible());

    EphemeralOverlay overlay;
    overlay.show (1, 0.72f);
    runToEnd (overlay);
    overlay.hide();
    // One tick is run by hand to see alpha drop, so the fade length is that tick plus the rest.
    overlay.timerCallback();
    EXPECT_LT (overlay.getAlpha(), 0.72f);
    EXPECT_EQ (1 + runToEnd (overlay), 15);
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (overlay.getAlpha(), 0.0f);
}

TEST (EphemeralOverlay, PulseRisesFallsAndRepeats)
{
    EphemeralOverlay overlay;
    overlay.pulse (60, 260, 0.4f, 1);
    EXPECT_TRUE (overlay.isVisible());
    // The 0.003 slack absorbs rounding so the rise to the 0.4 peak counts as 4 ticks.
    const int rise = ticksUntil (overlay, [&] { return overlay.getAlpha() >= 0.4f - 0.003f; });
    EXPECT_EQ (rise, 4);
    EXPECT_EQ (runToEnd (overlay), 16);
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (overlay.getAlpha(), 0.0f);

    overlay.pulse (60, 260, 0.4f, 2);
    // Two repeats take 40 ticks, twice the 4 + 16 of a single cycle.
    EXPECT_EQ (runToEnd (overlay), 40);
    EXPECT_FALSE (overlay.isVisible());

    overlay.pulse (60, 260, 3.0f, 1);
    ticksUntil (overlay, [&] { return overlay.getAlpha() >= 0.999f; });
    EXPECT_EQ (overlay.getAlpha(), 1.0f);
}

TEST (EphemeralOverlay, SquareWhenNoRadiusOrNoCorner)
{
    // Paints into a transparent image and reads the top-left pixel, which a rounded corner leaves
    // empty.
    auto cornerAlpha = [] (float radius, bool flags)
    {
        EphemeralOverlay overlay;
        overlay.setBounds (0, 0, 40, 30);
        overlay.colour = juce::Colours::red;
        overlay.cornerRadius = radius;
        overlay.setCorners (flags, flags, flags, flags);
        juce::Image image (juce::Image::ARGB, 40, 30, true);
        juce::Graphics g (image);
        overlay.paint (g);
        return image.getPixelAt (0, 0).getAlpha();
    };
    EXPECT_EQ (cornerAlpha (12.0f, true), 0);
    EXPECT_EQ (cornerAlpha (0.0f, true), 255);
    EXPECT_EQ (cornerAlpha (12.0f, false), 255);
}

namespace
{
// Replaces the time source with a manual clock so hover progress depends only on clock.advance.
struct TestHitbox : VykasaPanelToggleHitboxButton
{
    widgetTest::ManualClock clock;
    TestHitbox() : VykasaPanelToggleHitboxButton ("VykasaPanelToggleHitbox") {}

protected:
    juce::uint32 getNowMs() const override { return clock.now; }
};
} // namespace

TEST (PanelToggleHitbox, HoverFollowsSmoothstepAndShadeFollowsHover)
{
    TestHitbox button;
    VykasaHitboxLNF lnf;
    button.setLookAndFeel (&lnf);
    button.setBounds (0, 0, 112, 64);
    button.setButtonText ("never drawn");

    // Hover eases over 250 ms with smoothstep: at 125 ms t = 0.5 gives 0.5, and at 175 ms t = 0.7
    // gives 0.49 × 1.6 = 0.784.
    button.animateHoverTo (1.0f);
    button.clock.advance (125);
    button.timerCallback();
    EXPECT_NEAR (button.hoverValue, 0.5f, 1.0e-5f);
    button.clock.advance (50);
    button.timerCallback();
    const float t = 175.0f / 250.0f;
    EXPECT_NEAR (button.hoverValue, t * t * (3.0f - 2.0f * t), 1.0e-5f);
    button.clock.advance (75);
    button.timerCallback();
    EXPECT_EQ (button.hoverValue, 1.0f);

    // Full hover is expected to draw a 0x1c1c1c shade at alpha 204 at the centre pixel.
    auto image = widgetTest::snapshot (button);
    const auto shade = image.getPixelAt (56, 32);
    EXPECT_EQ (shade.getAlpha(), 204);
    EXPECT_TRUE (widgetTest::near (shade, juce::Colour (0xff1c1c1c).withAlpha (static_cast<juce::uint8> (204))));

    // A tiny nonzero hover paints no pixel at all, and the button text is not drawn either.
    button.hoverValue = 0.001f;
    image = widgetTest::snapshot (button);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 112; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);

    // Detaches the look-and-feel before lnf, declared later, is destroyed first.
    button.setLookAndFeel (nullptr);
}
