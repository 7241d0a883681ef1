/*
 * Takes the lock by swapping the word from 0 to 1 and frees it by storing 0; a waiting thread
 * spins first, then yields.
 */
#include "processor/YieldingSpinLock.h"

#include "platform/PlatformServices.h"

bool YieldingSpinLock::tryEnter() noexcept
{
    std::int32_t expected = 0;
    return word.compare_exchange_strong (expected, 1, std::memory_order_acquire, std::memory_order_relaxed);
}

void YieldingSpinLock::enter() noexcept
{
    if (tryEnter())
        return;

    for (int i = 0; i < spinningRetries; ++i)
        if (tryEnter())
            return;

    // From here every failed try gives up the time slice.
    while (!tryEnter())
        vykPlatform::yieldThread();
}

void YieldingSpinLock::exit() noexcept
{
    word.exchange (0, std::memory_order_release);
}
