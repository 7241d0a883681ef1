/*
 * Implements the shared state clipboard. read and readState copy the fields out under the lock,
 * write swaps new contents in under the lock, and isPasteable checks a snapshot without touching
 * the shared fields.
 */
#include "StateClipboard.h"

#include "processor/XmlInput.h"

#include <juce_data_structures/juce_data_structures.h>

StateClipboard::Contents StateClipboard::read() const
{
    const juce::ScopedLock sl (lock);
    return {state, presetReference, dirty, hasBaseline, baseline01};
}

juce::MemoryBlock StateClipboard::readState() const
{
    const juce::ScopedLock sl (lock);
    return state;
}

void StateClipboard::write (Contents contents)
{
    const juce::ScopedLock sl (lock);
    // The swaps move the by-value buffers in without copying; the previous data leaves with the
    // contents argument.
    state.swapWith (contents.state);
    presetReference = contents.presetReference;
    dirty = contents.dirty;
    hasBaseline = contents.hasBaseline;
    baseline01.swap (contents.baseline01);
}

bool StateClipboard::isPasteable (const juce::MemoryBlock& snapshot, const juce::Identifier& liveTreeType)
{
    // Empty or oversized snapshots are rejected before any parsing.
    if (snapshot.isEmpty() || snapshot.getSize() > maxStateBytes)
        return false;

    const auto xml = XmlInput::parseBinary (snapshot);
    if (xml == nullptr)
        return false;

    const auto tree = juce::ValueTree::fromXml (*xml);
    return tree.isValid() && tree.getType() == liveTreeType;
}

StateClipboard& getStateClipboard()
{
    // A function-local static, built on the first call and then the same object for every caller.
    static StateClipboard clipboard;
    return clipboard;
}
