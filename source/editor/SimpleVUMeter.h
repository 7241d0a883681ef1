#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The thin vertical level bar behind each gain fader. It owns no timer: the editor calls update() every
// tick; update() pulls a level (0..1) and an activity flag from two callbacks, runs attack/release
// ballistics with a short peak hold and a slew limit, and repaints only when the bar moved visibly.
class SimpleVUMeter : public juce::Component
{
public:
    SimpleVUMeter();
    ~SimpleVUMeter() override;

    void setSources (std::function<float()> level, std::function<bool()> active);
    void update();
    void reset();

    bool hitTest (int, int) override { return false; }
    void paint (juce::Graphics&) override;

    float getLevel() const noexcept { return level; }
    float getTarget() const noexcept { return target; }
    float getPeakHoldSeconds() const noexcept { return peakHoldSeconds; }
    juce::uint32 getLastTickMs() const noexcept { return lastTickMs; }

protected:
    virtual juce::uint32 getNowMs() const { return juce::Time::getMillisecondCounter(); }

private:
    std::function<float()> levelSource;
    std::function<bool()> activeSource;
    juce::uint32 lastTickMs = 0;
    int silentTicks = 3;
    float target = 0.0f;
    float level = 0.0f;
    float peakHoldSeconds = 0.0f;
    float lastPaintedLevel = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleVUMeter)
};
