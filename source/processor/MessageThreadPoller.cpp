/*
 * Runs the callback on a timer tick only when another thread has raised the pending flag, which
 * the tick clears first; destruction stops the timer.
 */
#include "processor/MessageThreadPoller.h"

namespace Vykasa::rt
{
MessageThreadPoller::MessageThreadPoller (std::function<void()> callbackToUse) : callback (std::move (callbackToUse)) {}

MessageThreadPoller::~MessageThreadPoller()
{
    stopTimer();
    pending.store (false);
}

void MessageThreadPoller::timerCallback()
{
    if (pending.exchange (false) && callback)
        callback();
}
} // namespace Vykasa::rt
