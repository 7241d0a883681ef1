#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace vykRescale
{
// The outside services the scaling wrapper reads: JUCE's two millisecond clocks and the display query.
// An empty function means JUCE's own. Tests set them to step time and to stand in for displays, and take
// the wrapper's timers over (manualTicks) so every tick happens when they call it.
struct Environment
{
    // juce::Time::getMillisecondCounter
    std::function<juce::uint32()> millisecondCounter;
    // juce::Time::getMillisecondCounterHiRes
    std::function<double()> millisecondCounterHiRes;
    // The user area of the display that holds the given screen rectangle, or nothing when no display does
    // (JUCE: Desktop::getDisplays().getDisplayForRect).
    std::function<std::optional<juce::Rectangle<int>> (juce::Rectangle<int>)> displayUserArea;
    // When true the wrapper's timers are never started: whoever set it calls their callbacks.
    bool manualTicks = false;

    juce::uint32 nowMs() const;
    double nowHiResMs() const;
    std::optional<juce::Rectangle<int>> userAreaFor (juce::Rectangle<int> screenBounds) const;
};

// A juce::Timer whose starts and stops go through the environment: the interval it was last started at is
// kept (0 while stopped) whether or not the ticks are manual.
class EnvironmentTimer : public juce::Timer
{
public:
    explicit EnvironmentTimer (const Environment& environmentToUse) noexcept : environment (environmentToUse) {}

    void startTicks (int intervalMs);
    void stopTicks();
    int getTickIntervalMs() const noexcept { return tickIntervalMs; }

protected:
    const Environment& environment;

private:
    int tickIntervalMs = 0;
};
} // namespace vykRescale
