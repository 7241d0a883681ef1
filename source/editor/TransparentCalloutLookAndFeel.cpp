/*
 * Hands out the one shared call-out look-and-feel. A static holder keeps a weak pointer behind a
 * spin lock on an atomic integer. Each call returns the live instance, or makes a new one once
 * every shared owner has let go.
 */
#include "TransparentCalloutLookAndFeel.h"

#include "platform/PlatformServices.h"

#include <atomic>

namespace
{
struct SharedCalloutLookAndFeel
{
    std::atomic<juce::int32> lock{0};
    std::weak_ptr<TransparentCalloutLookAndFeel> instance;
};

SharedCalloutLookAndFeel& getHolder()
{
    static SharedCalloutLookAndFeel holder;
    return holder;
}

bool tryTake (std::atomic<juce::int32>& lock) noexcept
{
    juce::int32 expected = 0;
    // 0 means free and 1 means held; the acquire ordering makes the holder's pointer visible to
    // the new owner.
    return lock.compare_exchange_strong (expected, 1, std::memory_order_acquire);
}

void takeSpinLock (std::atomic<juce::int32>& lock) noexcept
{
    if (tryTake (lock))
        return;

    // Twenty tight retries are tried before the thread starts yielding between attempts.
    for (int retry = 0; retry < 20; ++retry)
        if (tryTake (lock))
            return;

    for (;;)
    {
        vykPlatform::yieldThread();
        if (tryTake (lock))
            return;
    }
}
} // namespace

std::shared_ptr<TransparentCalloutLookAndFeel> getSharedCalloutLookAndFeel()
{
    auto& holder = getHolder();
    takeSpinLock (holder.lock);

    // lock() gives null once every shared_ptr owner has been destroyed.
    auto existing = holder.instance.lock();
    if (existing == nullptr)
    {
        existing = std::make_shared<TransparentCalloutLookAndFeel>();
        holder.instance = existing;
    }

    // The release store publishes the pointer update before the next thread can take the lock.
    holder.lock.exchange (0, std::memory_order_release);
    return existing;
}
