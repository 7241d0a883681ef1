/*
 * Checks how SimpleVUMeter follows its level and draws its bar, using a clock that only moves when
 * a test says so. Each test sets the input and active fields of a TestMeter, then calls tick,
 * which moves the clock and asks the meter to update. Because of this, every step sees an exact
 * elapsed time, and rates, hold times and silence counts can be checked as numbers.
 */
#include "WidgetTestSupport.h"
#include "editor/SimpleVUMeter.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Feeds the meter from its own fields through the source callbacks and reports the manual clock as
// the current time. The 8 by 176 bounds are what the pixel rows in the drawing test assume.
struct TestMeter : SimpleVUMeter
{
    widgetTest::ManualClock clock;
    float input = 0.0f;
    bool active = true;

    TestMeter()
    {
        setBounds (0, 0, 8, 176);
        setVisible (true);
        setSources ([this] { return input; }, [this] { return active; });
    }

    // The clock must move before update, since the meter measures its step up to getNowMs; an
    // argument of zero gives a step of no time.
    void tick (juce::uint32 ms = 16)
    {
        clock.advance (ms);
        update();
    }

protected:
    juce::uint32 getNowMs() const override { return clock.now; }
};
} // namespace

TEST (SimpleVUMeter, AttackIsLimitedByTimeConstantAndSlew)
{
    TestMeter meter;
    meter.input = 1.0f;
    meter.tick();
    // A 40 ms time constant over one 16 ms step gives 1 - exp(-0.4), about 0.330. That is below
    // the slew cap of 24 per second times 0.016 s, which is 0.384, so the exponential decides.
    EXPECT_NEAR (meter.getLevel(), 1.0f - std::exp (-0.016f / 0.04f), 1.0e-4f);
    EXPECT_LE (meter.getLevel(), 0.384f + 1.0e-6f);
}

TEST (SimpleVUMeter, PeakHoldsThenReleasesNoFasterThanTheSlewLimit)
{
    TestMeter meter;
    meter.input = 0.8f;
    for (int i = 0; i < 120; ++i)
        meter.tick();
    const float peak = meter.getLevel();
    ASSERT_NEAR (peak, 0.8f, 1.0e-3f);

    meter.input = 0.0f;
    int heldTicks = 0;
    while (meter.getLevel() == peak && heldTicks < 100)
    {
        meter.tick();
        if (meter.getLevel() == peak)
            ++heldTicks;
    }
    // 0.1 s of hold at 16 ms per tick: the bar stays for 7 ticks.
    EXPECT_EQ (heldTicks, 7);

    float previous = meter.getLevel();
    for (int i = 0; i < 30; ++i)
    {
        meter.tick();
        // Release may fall by at most 5 per second, which is 0.08 per 16 ms tick, and it never
        // rises while the input is zero.
        EXPECT_GE (meter.getLevel(), previous - 5.0f * 0.016f - 1.0e-6f);
        EXPECT_LE (meter.getLevel(), previous);
        previous = meter.getLevel();
    }
    EXPECT_LT (previous, 0.3f);
}

TEST (SimpleVUMeter, HoldSurvivesTicksInTheSameMillisecond)
{
    TestMeter meter;
    meter.input = 0.5f;
    for (int i = 0; i < 60; ++i)
        meter.tick();
    meter.input = 0.0f;
    meter.tick();
    const float held = meter.getLevel();
    const float hold = meter.getPeakHoldSeconds();

    // Ticks of zero milliseconds must neither use up the hold nor move the bar.
    meter.tick (0);
    meter.tick (0);
    EXPECT_EQ (meter.getLevel(), held);
    EXPECT_EQ (meter.getPeakHoldSeconds(), hold);
}

TEST (SimpleVUMeter, InactiveTinyLevelsBecomeSilenceOnTheThirdTick)
{
    TestMeter meter;
    meter.input = 3.0e-4f;
    meter.tick(); // active: followed, and the silence count starts again
    meter.active = false;

    meter.tick();
    EXPECT_EQ (meter.getTarget(), 3.0e-4f);
    meter.tick();
    EXPECT_EQ (meter.getTarget(), 3.0e-4f);
    meter.tick();
    EXPECT_LT (meter.getTarget(), 3.0e-4f); // silence from now on; the bar is held for a moment
    for (int i = 0; i < 10; ++i)
        meter.tick();
    EXPECT_EQ (meter.getTarget(), 0.0f);

    meter.active = true;
    meter.tick();
    EXPECT_EQ (meter.getTarget(), 3.0e-4f);
}

TEST (SimpleVUMeter, BadLevelsAreCleanedUp)
{
    TestMeter meter;
    // NaN becomes zero, input above 1 is capped at 1, and negative input never pulls the level
    // below zero.
    meter.input = std::numeric_limits<float>::quiet_NaN();
    meter.tick();
    EXPECT_EQ (meter.getTarget(), 0.0f);
    EXPECT_EQ (meter.getLevel(), 0.0f);

    meter.input = 2.0f;
    meter.tick();
    EXPECT_EQ (meter.getTarget(), 1.0f);

    meter.input = -1.0f;
    meter.tick();
    EXPECT_GE (meter.getLevel(), 0.0f);
}

TEST (SimpleVUMeter, HiddenMeterOnlyTracksTime)
{
    TestMeter meter;
    meter.input = 1.0f;
    meter.setVisible (false);
    meter.tick (500);
    EXPECT_EQ (meter.getLevel(), 0.0f);
    EXPECT_EQ (meter.getLastTickMs(), meter.clock.now);

    // Shown again: the first step uses the time since the stamp, at most 0.25 s.
    meter.setVisible (true);
    meter.tick (2000);
    const float dt = 0.25f;
    // The 2000 ms gap is cut to 0.25 s. That gives 1 - exp(-6.25), about 0.998, against a slew cap
    // of 6, so the exponential value is expected.
    EXPECT_NEAR (meter.getLevel(), std::min (1.0f - std::exp (-dt / 0.04f), 24.0f * dt), 1.0e-4f);

    meter.reset();
    const float before = meter.getLevel();
    meter.tick();
    EXPECT_EQ (meter.getLevel(), before);
}

TEST (SimpleVUMeter, BarHeightAndColours)
{
    const juce::Colour track (0xff2d2d2d);

    TestMeter empty;
    auto image = widgetTest::snapshot (empty);
    EXPECT_TRUE (widgetTest::near (image.getPixelAt (4, 170), track));

    TestMeter full;
    full.input = 1.0f;
    for (int i = 0; i < 60; ++i)
        full.tick();
    ASSERT_NEAR (full.getLevel(), 1.0f, 1.0e-4f);
    image = widgetTest::snapshot (full);
    EXPECT_TRUE (widgetTest::near (image.getPixelAt (4, 4), juce::Colour (0xffc01c2c), 3));
    EXPECT_TRUE (widgetTest::near (image.getPixelAt (4, 100), juce::Colours::white, 3));
    EXPECT_TRUE (widgetTest::near (image.getPixelAt (4, 174), juce::Colours::white, 3));

    TestMeter half;
    half.input = 0.5f;
    for (int i = 0; i < 120; ++i)
        half.tick();
    ASSERT_NEAR (half.getLevel(), 0.5f, 1.0e-3f);
    image = widgetTest::snapshot (half);
    // Bar of 88 pixels from the bottom, white at opacity 0.18 + 0.82 x smoothstep(0.5) over the track.
    const float a = 0.18f + 0.82f * 0.5f;
    const auto expected = track.interpolatedWith (juce::Colours::white, a);
    // Row 136 lies 40 pixels above the bottom, inside the 88-pixel bar. Row 84 lies 92 pixels up,
    // above the bar top at row 88, so it shows only the track.
    EXPECT_TRUE (widgetTest::near (image.getPixelAt (4, 176 - 40), expected, 3))
        << image.getPixelAt (4, 136).toDisplayString (true);
    EXPECT_TRUE (widgetTest::near (image.getPixelAt (4, 176 - 92), track));
}
