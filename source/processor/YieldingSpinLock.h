#pragma once

#include <atomic>
#include <cstdint>

// A small lock for very short critical sections that may be entered from any thread except the audio
// thread: one compare-and-swap, then 20 more in a row, then a zero-length sleep before every further try.
// It never blocks in the kernel and is not recursive.
class YieldingSpinLock
{
public:
    YieldingSpinLock() noexcept = default;

    void enter() noexcept;
    bool tryEnter() noexcept;
    void exit() noexcept;

    bool isLocked() const noexcept { return word.load (std::memory_order_relaxed) != 0; }

    // Releases the lock on every way out of the scope.
    class ScopedLock
    {
    public:
        explicit ScopedLock (YieldingSpinLock& l) noexcept : lock (l) { lock.enter(); }
        ~ScopedLock() { lock.exit(); }

        ScopedLock (const ScopedLock&) = delete;
        ScopedLock& operator= (const ScopedLock&) = delete;

    private:
        YieldingSpinLock& lock;
    };

    YieldingSpinLock (const YieldingSpinLock&) = delete;
    YieldingSpinLock& operator= (const YieldingSpinLock&) = delete;

    static constexpr int spinningRetries = 20;

private:
    std::atomic<std::int32_t> word{0};
};
