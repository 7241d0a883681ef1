#pragma once

#include "processor/GrovetVantuAudioProcessor.h"

// One switch, restore or slot edit at a time. The holder that waits (a host restore) blocks; the
// message-thread operations try once and give up when another one is running. A nested attempt on the
// thread that already runs one (a host calling back into the plug-in from a parameter notification) is
// refused, so one operation never runs inside another.
class GrovetVantuAudioProcessor::SlotTransition
{
public:
    SlotTransition (GrovetVantuAudioProcessor& p, bool waitForOthers) : owner (p)
    {
        if (waitForOthers)
            owner.slotTransitionLock.enter();
        else if (!owner.slotTransitionLock.tryEnter())
            return;

        if (owner.slotTransitionDepth > 0)
        {
            owner.slotTransitionLock.exit();
            return;
        }

        ++owner.slotTransitionDepth;
        owner.slotTransitionGeneration.fetch_add (1);
        active = true;
    }

    ~SlotTransition()
    {
        if (!active)
            return;

        owner.slotTransitionGeneration.fetch_add (1);
        --owner.slotTransitionDepth;
        owner.slotTransitionLock.exit();
    }

    bool isActive() const noexcept { return active; }

    SlotTransition (const SlotTransition&) = delete;
    SlotTransition& operator= (const SlotTransition&) = delete;

private:
    GrovetVantuAudioProcessor& owner;
    bool active = false;
};
