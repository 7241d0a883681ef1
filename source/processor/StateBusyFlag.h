#pragma once

#include <atomic>

// Set while a slot or preset state is being applied. Overlapping operations on different threads are
// counted, so the flag stays raised until the last of them has finished.
class StateBusyFlag
{
public:
    bool isBusy() const noexcept { return count.load (std::memory_order_acquire) > 0; }

    void enter() noexcept { count.fetch_add (1, std::memory_order_acq_rel); }
    void leave() noexcept { count.fetch_sub (1, std::memory_order_acq_rel); }

    class Scope
    {
    public:
        explicit Scope (StateBusyFlag& f) noexcept : flag (f) { flag.enter(); }
        ~Scope() { flag.leave(); }

        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;

    private:
        StateBusyFlag& flag;
    };

private:
    std::atomic<int> count{0};
};
