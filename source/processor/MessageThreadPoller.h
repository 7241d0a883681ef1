#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace Vykasa::rt
{
// A message-thread timer that runs its callback on a tick that finds its request flag raised. Other
// threads raise the flag with a plain atomic store; nothing is posted to the message queue.
class MessageThreadPoller : public juce::Timer
{
public:
    explicit MessageThreadPoller (std::function<void()> callbackToUse);
    ~MessageThreadPoller() override;

    void timerCallback() override;

    std::function<void()> callback;
    std::atomic<bool> pending{false};

    JUCE_DECLARE_NON_COPYABLE (MessageThreadPoller)
};
} // namespace Vykasa::rt
