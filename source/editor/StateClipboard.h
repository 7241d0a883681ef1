#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The state clipboard of "Copy state" and "Paste state": one per loaded module, shared by every editor of
// it, so a slot copied in one instance can be pasted into another instance in the same host process. Every
// field is guarded by lock; callers copy what they need under the lock and work on the copy afterwards.
struct StateClipboard
{
    // What a copy puts on the clipboard, and what a paste takes from it.
    struct Contents
    {
        juce::MemoryBlock state;
        juce::String presetReference;
        bool dirty = false;
        bool hasBaseline = false;
        std::vector<float> baseline01;
    };

    juce::CriticalSection lock;
    juce::MemoryBlock state;       // a slot snapshot; empty until the first copy
    juce::String presetReference;  // the copied slot's preset reference
    bool dirty = false;            // the copied slot was dirty
    bool hasBaseline = false;      // the copied slot had a baseline
    std::vector<float> baseline01; // its normalised baseline values, tracked order

    Contents read() const;
    juce::MemoryBlock readState() const;
    void write (Contents contents);

    // The largest snapshot a paste accepts.
    static constexpr size_t maxStateBytes = 1048576;

    // True when the snapshot is 1 byte to 1 MiB of binary XML whose value tree has the live tree's type.
    static bool isPasteable (const juce::MemoryBlock& snapshot, const juce::Identifier& liveTreeType);
};

// The module's clipboard, made on first use (thread-safe).
StateClipboard& getStateClipboard();
