#pragma once

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <fnmatch.h>

// A stall of the message thread on demand, for proving that GUI tests do not depend on the machine's speed.
// With VANTU_TEST_PUMP_STALL_MS set to a number of milliseconds, every pump of the message loop by the test
// helpers first posts a message that blocks the message thread that long, as a loaded machine or a busy host
// does: timers then fire late and messages pile up behind it. VANTU_TEST_PUMP_STALL_TESTS optionally limits
// it to the tests whose full names ("Suite.Name") match one of its ':'-separated shell patterns. Off unless
// set.
namespace testSupport
{
inline int pumpStallMs()
{
    static const int ms = []
    {
        const char* value = std::getenv ("VANTU_TEST_PUMP_STALL_MS");
        return value != nullptr ? std::max (0, std::atoi (value)) : 0;
    }();
    return ms;
}

inline bool pumpStallAppliesToCurrentTest()
{
    const char* patterns = std::getenv ("VANTU_TEST_PUMP_STALL_TESTS");
    if (patterns == nullptr || *patterns == '\0')
        return true;

    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr)
        return false;

    const std::string name = std::string (test->test_suite_name()) + "." + test->name();
    const std::string list (patterns);
    for (std::string::size_type start = 0; start <= list.size();)
    {
        auto end = list.find (':', start);
        if (end == std::string::npos)
            end = list.size();
        const auto pattern = list.substr (start, end - start);
        if (!pattern.empty() && fnmatch (pattern.c_str(), name.c_str(), 0) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Called by the test helpers at the start of each pump of the message loop. Returns how long the posted
// stall lasts (0 for none): the pump adds it to its own slice, so that what came due during the stall (the
// timers) still runs within that pump, as it would on a machine that was late.
inline int stallMessageThreadIfAsked()
{
    const auto ms = pumpStallMs();
    if (ms <= 0 || !pumpStallAppliesToCurrentTest())
        return 0;

    juce::MessageManager::callAsync ([ms] { std::this_thread::sleep_for (std::chrono::milliseconds (ms)); });
    return ms;
}
} // namespace testSupport
