/*
 * Each Environment query uses its injected function when one is set, else JUCE's clock or desktop
 * displays; EnvironmentTimer records its interval but starts a real timer only without manual
 * ticks.
 */
#include "rescale/RescaleEnvironment.h"

namespace vykRescale
{
juce::uint32 Environment::nowMs() const
{
    return millisecondCounter ? millisecondCounter() : juce::Time::getMillisecondCounter();
}

double Environment::nowHiResMs() const
{
    return millisecondCounterHiRes ? millisecondCounterHiRes() : juce::Time::getMillisecondCounterHiRes();
}

std::optional<juce::Rectangle<int>> Environment::userAreaFor (juce::Rectangle<int> screenBounds) const
{
    if (displayUserArea)
        return displayUserArea (screenBounds);

    // Falls back to the display holding the rectangle; when none is found the result is empty.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (screenBounds))
        return display->userArea;

    return std::nullopt;
}

void EnvironmentTimer::startTicks (int intervalMs)
{
    tickIntervalMs = intervalMs;

    if (!environment.manualTicks)
        startTimer (intervalMs);
}

void EnvironmentTimer::stopTicks()
{
    tickIntervalMs = 0;
    stopTimer();
}
} // namespace vykRescale
