/*
 * Keeps two stored parameter snapshots, slots A and B, and tracks for each slot whether the live
 * parameters differ from that slot's baseline. Snapshots are encoded trees held in slotStates
 * under slotStateLock. A switch first stores the live settings into the slot being left and fills
 * an empty target from the live settings. It then applies the target with dirty tracking held,
 * flips isStateA and recomputes the target's dirty mask. The guarded operations open a
 * SlotTransition and return early when it is not active. Dirty state is one bit per tracked index
 * in slotDirtyMask plus a summary flag in slotDirty, updated with atomics in parameterChanged and
 * recomputed whole in updateSlotDirtyMask.
 */
#include "processor/GrovetVantuAudioProcessor.h"

#include "processor/ParameterFunctions.h"
#include "processor/ParameterTree.h"
#include "processor/SlotTransition.h"
#include "processor/XmlInput.h"

#include <cmath>

namespace
{
namespace PT = ParameterTree;
namespace PF = ParameterFunctions;

// Stored whenever a slot's reference is blank, and given to a slot that is reset to defaults.
const char* const defaultPresetReference = "Factory/Default";
// Hold taken for a switch; selectSlot ends it itself with endDirtyHold once the new slot is
// active, so the timeout only matters when the apply fails.
constexpr int switchHoldMs = 80;
// Hold taken while a baseline is written; captureSlotBaseline ends it as soon as every entry is
// stored.
constexpr int baselineHoldMs = 200;

// Any index maps to 0 or 1: zero and negatives give slot 0 and anything above gives slot 1, e.g.
// -3 gives 0 and 7 gives 1.
int clampSlot (int slot) noexcept
{
    return slot <= 0 ? 0 : 1;
}

// A blank or whitespace-only reference becomes the default one, so references stored through the
// setters below are not blank.
juce::String referenceOrDefault (const juce::String& reference)
{
    const auto trimmed = reference.trim();
    return trimmed.isEmpty() ? juce::String (defaultPresetReference) : trimmed;
}

// Reads one baseline entry for setSlotMeta. An index past the end, NaN, infinity or a negative
// value gives 0, and values above 1 are capped, e.g. 1.7 gives 1 and -0.2 gives 0.
float clampedBaselineValue (const std::vector<float>& values, size_t index)
{
    if (index >= values.size() || !std::isfinite (values[index]) || values[index] < 0.0f)
        return 0.0f;

    return juce::jmin (1.0f, values[index]);
}
} // namespace

//==============================================================================
bool GrovetVantuAudioProcessor::captureLiveState (juce::MemoryBlock& block)
{
    // Copies the parameter tree, marks it with the sentinel version and strips session properties,
    // so the snapshot carries only storable settings.
    auto tree = apvts.copyState();
    tree.setProperty (PF::filterOffSentinelsVersion, 1, nullptr);
    PT::stripSessionProperties (tree);

    juce::MemoryBlock encoded;
    // On an encoding failure or a result over maxSnapshotBytes, block is emptied and false
    // returned, so a caller never keeps a partial snapshot.
    if (!PT::treeToMemoryBlock (tree, encoded) || encoded.getSize() > PT::maxSnapshotBytes)
    {
        block.reset();
        return false;
    }

    block.swapWith (encoded);
    return true;
}

// Decodes, validates and normalises a snapshot into a tree ready to become the live state (without the
// bypass, which the live state keeps). Nothing is changed when it fails.
bool GrovetVantuAudioProcessor::prepareSnapshotTree (const juce::MemoryBlock& block, juce::ValueTree& tree)
{
    // Empty or oversized input is refused before any parsing.
    if (block.isEmpty() || block.getSize() > PT::maxSnapshotBytes)
        return false;

    auto xml = XmlInput::parseBinary (block);
    if (xml == nullptr || !PT::validatePresetXml (*xml, apvts))
        return false;

    PT::normaliseParamTags (*xml);

    auto candidate = juce::ValueTree::fromXml (*xml);
    // The root type must equal the live state's type, or the tree could not replace it.
    if (!candidate.isValid() || candidate.getType() != apvts.state.getType())
        return false;

    PF::ensureFilterOffSentinels (candidate);

    // bypassOn is passed to the sanitiser as the one id treated apart; applyPreparedTree later
    // copies the live bypass into the tree.
    if (!PT::sanitiseParamTree (candidate, apvts, {"bypassOn"}))
        return false;

    PT::stripSessionProperties (candidate);
    // The out parameter is assigned only here, after every check passed.
    tree = candidate;
    return true;
}

bool GrovetVantuAudioProcessor::applyPreparedTree (juce::ValueTree tree, bool countAsChange)
{
    {
        // stateBusy is set for this scope, so parameterChanged ignores the changes replaceState
        // fires.
        const StateBusyFlag::Scope busy (stateBusy);

        const auto live = apvts.copyState();
        PT::carryOverParam (live, tree, "bypassOn");
        tree.setProperty (PF::filterOffSentinelsVersion, 1, nullptr);

        // If the replacement throws, the copied live state is put back. A second failure is
        // swallowed, so the call still returns false.
        try
        {
            apvts.replaceState (tree);
        }
        catch (...)
        {
            try
            {
                apvts.replaceState (live);
            }
            catch (...)
            {
            }
            return false;
        }
    }

    // Only counted applies end the hold and bump stateCounter; a held switch does both itself
    // after it flips the active slot.
    if (countAsChange)
    {
        endDirtyHold();
        stateCounter.fetch_add (1);
        requestChangeMessage();
    }

    return true;
}

bool GrovetVantuAudioProcessor::applySlotState (const juce::MemoryBlock& block)
{
    juce::ValueTree tree;
    if (!prepareSnapshotTree (block, tree))
        return false;

    // One counted change; nothing changes if the snapshot is refused.
    return applyPreparedTree (tree, true);
}

// The apply of a switch: holds dirty tracking and leaves the counter, the flags and the end of the hold
// to the switch, which ends the hold only once the new slot is the active one.
bool GrovetVantuAudioProcessor::applySlotStateHeld (const juce::MemoryBlock& block)
{
    // The hold is taken before preparing, so it stays set when preparation fails and then lapses
    // after switchHoldMs.
    holdDirtyTracking (switchHoldMs);

    juce::ValueTree tree;
    if (!prepareSnapshotTree (block, tree))
        return false;

    return applyPreparedTree (tree, false);
}

void GrovetVantuAudioProcessor::selectSlotA()
{
    selectSlot (slotA);
}

void GrovetVantuAudioProcessor::selectSlotB()
{
    selectSlot (slotB);
}

void GrovetVantuAudioProcessor::selectSlot (int slot)
{
    const auto target = clampSlot (slot);
    // The other slot: target 0 gives previous 1, and target 1 gives previous 0.
    const auto previous = 1 - target;

    // Cheap exit before a transition is opened.
    if (getActiveSlot() == target)
        return;

    const SlotTransition transition (*this, false);
    // Checked again inside the transition, because another thread may have switched between the
    // first check and this point.
    if (!transition.isActive() || getActiveSlot() == target)
        return;

    // The slot being left keeps the settings it has now; a failed capture keeps its older snapshot.
    {
        juce::MemoryBlock live;
        if (captureLiveState (live))
        {
            const YieldingSpinLock::ScopedLock lock (slotStateLock);
            slotStates[previous].swapWith (live);
        }
    }

    bool targetEmpty = false;
    {
        const YieldingSpinLock::ScopedLock lock (slotStateLock);
        targetEmpty = slotStates[target].isEmpty();
    }

    // A slot that was never filled starts as a copy of the current settings.
    if (targetEmpty)
    {
        juce::MemoryBlock live;
        if (captureLiveState (live))
        {
            const YieldingSpinLock::ScopedLock lock (slotStateLock);
            // Re-checked under the lock, since the slot may have been filled after the first
            // check.
            if (slotStates[target].isEmpty())
                slotStates[target].swapWith (live);
        }
    }

    juce::MemoryBlock snapshot;
    {
        const YieldingSpinLock::ScopedLock lock (slotStateLock);
        // Copied out, so the spin lock is not held across the apply.
        snapshot = slotStates[target];
    }

    // On failure the active slot stays as it was, the left slot keeps the snapshot captured above,
    // and the hold lapses by time.
    if (!applySlotStateHeld (snapshot))
        return;

    // The new slot becomes active before the hold ends, so no parameter change is ever compared with the
    // baseline of the slot that was left.
    {
        const YieldingSpinLock::ScopedLock lock (slotStateLock);
        isStateA.store (target == slotA);
    }

    // A slot visited for the first time takes its baseline from the settings just applied.
    if (!slotHasBaseline[target].load (std::memory_order_relaxed))
        captureSlotBaseline (target);

    updateSlotDirtyMask (target);
    endDirtyHold();
    stateCounter.fetch_add (1);
    requestChangeMessage();
    requestTimerReview();
}

bool GrovetVantuAudioProcessor::isCompatibleState (const juce::MemoryBlock& block)
{
    juce::ValueTree tree;
    // Runs the full preparation and discards the tree; only pass or fail matters.
    return prepareSnapshotTree (block, tree);
}

bool GrovetVantuAudioProcessor::setSlotState (int slot, const juce::MemoryBlock& block)
{
    const SlotTransition transition (*this, false);
    if (!transition.isActive())
        return false;

    return setSlotStateUnguarded (slot, block);
}

bool GrovetVantuAudioProcessor::setSlotStateUnguarded (int slot, const juce::MemoryBlock& block)
{
    // Callers such as copySlot and resetSlotToDefaults already hold a transition and call this
    // directly.
    slot = clampSlot (slot);

    juce::ValueTree tree;
    if (!prepareSnapshotTree (block, tree))
        return false;

    juce::MemoryBlock fresh;
    // The slot stores bytes re-encoded from the normalised tree, not the caller's bytes.
    if (!PT::treeToMemoryBlock (tree, fresh) || fresh.getSize() > PT::maxSnapshotBytes)
        return false;

    {
        const YieldingSpinLock::ScopedLock lock (slotStateLock);
        slotStates[slot] = fresh;
    }

    // An inactive slot is only stored and announced; the live settings change only when the slot
    // is the active one.
    if (slot != getActiveSlot())
    {
        requestChangeMessage();
        return true;
    }

    return applyPreparedTree (tree, true);
}

bool GrovetVantuAudioProcessor::getSlotState (int slot, juce::MemoryBlock& block)
{
    slot = clampSlot (slot);

    if (slot != getActiveSlot())
    {
        {
            const YieldingSpinLock::ScopedLock lock (slotStateLock);
            block = slotStates[slot];
        }
        // block is filled even when the check fails; an empty stored slot always gives false,
        // because preparation refuses empty input.
        return isCompatibleState (block);
    }

    // The live settings are the truth for the active slot.
    captureLiveState (block);
    return isCompatibleState (block);
}

void GrovetVantuAudioProcessor::setSlotMeta (int slot, const juce::String& reference, bool dirty, bool hasBaseline,
                                             const std::vector<float>& baseline)
{
    slot = clampSlot (slot);
    const auto stored = referenceOrDefault (reference);

    {
        const YieldingSpinLock::ScopedLock lock (slotPresetLock);
        slotPresets[slot] = stored;
    }

    // Every tracked entry is written; a short baseline vector leaves the missing entries at 0.
    for (size_t i = 0; i < static_cast<size_t> (ParameterIds::numTracked); ++i)
        slotBaselines[slot][i].store (clampedBaselineValue (baseline, i), std::memory_order_relaxed);

    slotHasBaseline[slot].store (hasBaseline, std::memory_order_relaxed);
    // A slot without a baseline is never stored as dirty, e.g. hasBaseline false with dirty true
    // stores false. slotDirtyMask is left as it was.
    slotDirty[slot].store (hasBaseline && dirty);
    requestChangeMessage();
}

bool GrovetVantuAudioProcessor::copySlot (int fromSlot, int toSlot)
{
    fromSlot = clampSlot (fromSlot);
    toSlot = clampSlot (toSlot);

    // Copying a slot onto itself changes nothing and reports success.
    if (fromSlot == toSlot)
        return true;

    const SlotTransition transition (*this, false);
    if (!transition.isActive())
        return false;

    juce::MemoryBlock block;
    // When the source is the active slot, getSlotState captures the live settings rather than the
    // stored snapshot.
    if (!getSlotState (fromSlot, block))
        return false;

    std::vector<float> baseline;
    getSlotBaseline (fromSlot, baseline);

    juce::String referenceA, referenceB;
    getSlotPresets (referenceA, referenceB);
    const auto reference = (fromSlot == slotA ? referenceA : referenceB).trim();
    const auto dirty = slotDirty[fromSlot].load();
    const auto hasBaseline = slotHasBaseline[fromSlot].load (std::memory_order_relaxed);

    // The target gets its state first; metadata is written only after the state was accepted.
    if (!setSlotStateUnguarded (toSlot, block))
        return false;

    setSlotMeta (toSlot, reference, dirty, hasBaseline, baseline);
    return true;
}

bool GrovetVantuAudioProcessor::resetSlotToDefaults (int slot)
{
    slot = clampSlot (slot);

    const SlotTransition transition (*this, false);
    if (!transition.isActive())
        return false;

    // Starts from a copy of the live tree, resets its parameters and strips session properties,
    // following the same steps as captureLiveState.
    auto tree = apvts.copyState();
    tree.setProperty (PF::filterOffSentinelsVersion, 1, nullptr);
    PT::resetParamsToDefaults (tree, apvts);
    PT::stripSessionProperties (tree);

    juce::MemoryBlock block;
    if (!PT::treeToMemoryBlock (tree, block))
        return false;

    // The new baseline is each tracked parameter's default normalised value clamped to 0..1; a
    // missing parameter or a non-finite default gives 0.
    std::vector<float> baseline (static_cast<size_t> (ParameterIds::numTracked), 0.0f);
    for (size_t i = 0; i < baseline.size(); ++i)
    {
        const auto* parameter = trackedParameters[i];
        const auto value = parameter != nullptr ? parameter->getDefaultValue() : 0.0f;
        baseline[i] = std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f;
    }

    if (!setSlotStateUnguarded (slot, block))
        return false;

    // The slot is stored as clean, with a baseline and the default reference.
    setSlotMeta (slot, defaultPresetReference, false, true, baseline);
    return true;
}

void GrovetVantuAudioProcessor::getSlotPresets (juce::String& referenceA, juce::String& referenceB)
{
    // Both references are read under one lock, so the pair is consistent.
    const YieldingSpinLock::ScopedLock lock (slotPresetLock);
    referenceA = slotPresets[slotA];
    referenceB = slotPresets[slotB];
}

void GrovetVantuAudioProcessor::setSlotPresets (const juce::String& referenceA, const juce::String& referenceB)
{
    // References are built before the lock is taken, so the string work happens outside it.
    const auto storedA = referenceOrDefault (referenceA);
    const auto storedB = referenceOrDefault (referenceB);

    const YieldingSpinLock::ScopedLock lock (slotPresetLock);
    slotPresets[slotA] = storedA;
    slotPresets[slotB] = storedB;
}

void GrovetVantuAudioProcessor::setSlotPreset (int slot, const juce::String& reference)
{
    const auto stored = referenceOrDefault (reference);

    const YieldingSpinLock::ScopedLock lock (slotPresetLock);
    slotPresets[clampSlot (slot)] = stored;
}

void GrovetVantuAudioProcessor::seedOtherSlotIfEmpty()
{
    // Runs at most once after a successful pass, and only once the parameters are valid.
    if (otherSlotSeeded || !parametersValid)
        return;

    const SlotTransition transition (*this, false);
    if (!transition.isActive())
        return; // a switch or restore is running; the next prepare tries again

    const auto inactive = 1 - getActiveSlot();

    bool empty = false;
    {
        const YieldingSpinLock::ScopedLock lock (slotStateLock);
        empty = slotStates[inactive].isEmpty();
    }

    if (empty)
    {
        juce::MemoryBlock live;
        if (captureLiveState (live))
        {
            const YieldingSpinLock::ScopedLock lock (slotStateLock);
            // Re-checked under the lock, since another operation may have filled the slot
            // meanwhile.
            if (slotStates[inactive].isEmpty())
                slotStates[inactive].swapWith (live);
        }
    }

    // Set even when the capture failed, so a failing capture is not retried.
    otherSlotSeeded = true;
}

//==============================================================================
// Dirty tracking.

int GrovetVantuAudioProcessor::trackedIndexOf (const juce::String& parameterId) const noexcept
{
    // Linear search over the tracked ids; -1 for an untracked id.
    for (int i = 0; i < ParameterIds::numTracked; ++i)
        if (trackedParameterIds[static_cast<size_t> (i)] == parameterId)
            return i;

    return -1;
}

float GrovetVantuAudioProcessor::normalisedTrackedValue (int index) const noexcept
{
    const auto* parameter = trackedParameters[static_cast<size_t> (index)];
    if (parameter == nullptr)
        return 0.0f;

    // Clamped to 0..1; a missing parameter, NaN or a negative value gives 0.
    const auto value = parameter->getValue();
    if (!std::isfinite (value) || value < 0.0f)
        return 0.0f;

    return juce::jmin (1.0f, value);
}

bool GrovetVantuAudioProcessor::trackedValuesMatch (int index, float a, float b) const noexcept
{
    const auto* parameter = trackedParameters[static_cast<size_t> (index)];
    // A missing parameter always counts as matching, so it can never mark a slot dirty.
    if (parameter == nullptr)
        return true;

    const auto& range = parameter->getNormalisableRange();
    const auto& id = trackedParameterIds[static_cast<size_t> (index)];
    // Both values are clamped, converted to plain units through the range, then quantised before
    // comparing.
    const auto pa = static_cast<double> (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, a)));
    const auto pb = static_cast<double> (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, b)));
    return quantiseForCompare (id, pa) == quantiseForCompare (id, pb);
}

bool GrovetVantuAudioProcessor::parameterValuesMatch (const juce::String& parameterId, float a, float b) const
{
    const auto index = trackedIndexOf (parameterId);
    if (index >= 0)
        return trackedValuesMatch (index, a, b);

    // Untracked parameters use the same plain-unit comparison; an unknown id falls back to exact
    // float equality.
    if (auto* parameter = apvts.getParameter (parameterId))
    {
        const auto& range = parameter->getNormalisableRange();
        const auto pa = static_cast<double> (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, a)));
        const auto pb = static_cast<double> (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, b)));
        return quantiseForCompare (parameterId, pa) == quantiseForCompare (parameterId, pb);
    }

    return a == b;
}

double GrovetVantuAudioProcessor::quantiseForCompare (const juce::String& parameterId, double x)
{
    // High-pass values that round below 10 all collapse to -1, so 3.2 and 9.4 match; from 10 up
    // they compare at whole units.
    if (parameterId == ParameterIds::hpfHz)
        return std::round (x) < 10.0 ? -1.0 : std::nearbyint (x);

    // Low-pass values that round above 20000 collapse to -1, so 20400 and 22000 match.
    if (parameterId == ParameterIds::lpfHz)
        return std::round (x) > 20000.0 ? -1.0 : std::nearbyint (x);

    if (parameterId == ParameterIds::globalMix || parameterId == ParameterIds::limiterButton ||
        parameterId == ParameterIds::filterButton || parameterId == ParameterIds::wetPolarity ||
        parameterId == ParameterIds::channelMode || parameterId == ParameterIds::vantuSwitch)
        return std::nearbyint (x);

    // Other parameters compare at two decimals, e.g. 0.504 and 0.496 both give 0.5.
    return std::nearbyint (x * 100.0) / 100.0;
}

bool GrovetVantuAudioProcessor::deadlinePending (juce::uint32 deadline) noexcept
{
    // A deadline of 0 means no hold.
    if (deadline == 0)
        return false;

    const auto now = juce::Time::getMillisecondCounter();
    // The wrapped difference is read as signed, so the test survives the counter wrapping:
    // deadline 5 with now 0xFFFFFFF0 gives 21, still pending.
    return static_cast<juce::int32> (deadline - now) > 0;
}

void GrovetVantuAudioProcessor::holdDirtyTracking (int milliseconds)
{
    // A negative duration is clamped to 0, which gives a deadline of now.
    auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (juce::jmax (0, milliseconds));
    if (deadline == 0)
        deadline = 1; // 0 means no hold

    auto current = dirtyHoldUntilMs.load (std::memory_order_relaxed);

    for (;;)
    {
        // A hold is never shortened.
        if (deadlinePending (current) && static_cast<juce::int32> (deadline - current) <= 0)
            return;

        // On failure, current is reloaded and the test above runs again; a lapsed hold is always
        // replaced.
        if (dirtyHoldUntilMs.compare_exchange_weak (current, deadline, std::memory_order_relaxed))
            return;
    }
}

void GrovetVantuAudioProcessor::endDirtyHold() noexcept
{
    // Clears any hold at once, including one another caller took.
    dirtyHoldUntilMs.store (0, std::memory_order_relaxed);
}

// Runs on whichever thread set the parameter (the audio thread for automation), under the parameter
// tree's listener lock: atomics only, no locks, no allocation.
void GrovetVantuAudioProcessor::parameterChanged (const juce::String& parameterID, float)
{
    const auto generation = slotTransitionGeneration.load();

    // An odd generation marks a transition in progress; no bits change then, nor while stateBusy
    // is set or a hold is pending.
    if (!stateBusy.isBusy() && (generation & 1u) == 0 &&
        !deadlinePending (dirtyHoldUntilMs.load (std::memory_order_relaxed)))
    {
        const auto index = trackedIndexOf (parameterID);
        const auto slot = getActiveSlot();

        if (index >= 0 && slotHasBaseline[slot].load (std::memory_order_relaxed))
        {
            const auto value = normalisedTrackedValue (index);
            const auto match =
                trackedValuesMatch (index, value, slotBaselines[slot][index].load (std::memory_order_relaxed));

            // A switch or restore that started meanwhile makes this comparison stale; the recomputation
            // requested below settles the active slot.
            if (slotTransitionGeneration.load() == generation)
            {
                // Bit i of the mask stands for tracked index i.
                const auto bit = 1 << index;
                auto mask = slotDirtyMask[slot].load();
                auto updated = match ? (mask & ~bit) : (mask | bit);

                // Recomputed from the freshly loaded mask on each retry, so concurrent updates to
                // other bits are not lost.
                while (!slotDirtyMask[slot].compare_exchange_weak (mask, updated))
                    updated = match ? (mask & ~bit) : (mask | bit);

                const auto dirty = updated != 0;
                // A message is requested only when the summary flag flips.
                if (slotDirty[slot].exchange (dirty) != dirty)
                    requestChangeMessage();
            }
        }
    }

    // Set even when the update was skipped, so the message-thread poll learns a parameter moved.
    parameterChangePending.store (true);
    messagePoller.pending.store (true);
}

void GrovetVantuAudioProcessor::updateSlotDirtyMask (int slot)
{
    slot = clampSlot (slot);

    // A restore or switch running on another thread replaces the live settings, the baselines and the
    // active slot meanwhile; a mask computed now could land on the slot that just became inactive. Ask
    // again at the next poll instead. The operations themselves (on this thread) pass straight through.
    const juce::ScopedTryLock noTransitionElsewhere (slotTransitionLock);
    if (!noTransitionElsewhere.isLocked())
    {
        parameterChangePending.store (true);
        messagePoller.pending.store (true);
        return;
    }

    // Without a baseline the mask and flag are left untouched.
    if (!slotHasBaseline[slot].load (std::memory_order_relaxed))
        return;

    // The whole mask is rebuilt from every tracked parameter, overwriting any bits set by
    // parameterChanged.
    int mask = 0;
    for (int i = 0; i < ParameterIds::numTracked; ++i)
        if (!trackedValuesMatch (i, normalisedTrackedValue (i),
                                 slotBaselines[slot][i].load (std::memory_order_relaxed)))
            mask |= 1 << i;

    slotDirtyMask[slot].store (mask);

    const auto dirty = mask != 0;
    if (slotDirty[slot].exchange (dirty) != dirty)
        requestChangeMessage();
}

void GrovetVantuAudioProcessor::captureSlotBaseline (int slot)
{
    slot = clampSlot (slot);
    // The hold keeps parameterChanged from marking bits against a half-written baseline.
    holdDirtyTracking (baselineHoldMs);

    for (int i = 0; i < ParameterIds::numTracked; ++i)
        slotBaselines[slot][i].store (normalisedTrackedValue (i), std::memory_order_relaxed);

    slotHasBaseline[slot].store (true, std::memory_order_relaxed);
    slotDirtyMask[slot].store (0);
    slotDirty[slot].store (false);

    endDirtyHold();
    requestChangeMessage();
}

void GrovetVantuAudioProcessor::getSlotBaseline (int slot, std::vector<float>& values) const
{
    slot = clampSlot (slot);
    // Always resized to numTracked entries, whatever size the vector had.
    values.resize (static_cast<size_t> (ParameterIds::numTracked));

    for (int i = 0; i < ParameterIds::numTracked; ++i)
        values[static_cast<size_t> (i)] = slotBaselines[slot][i].load (std::memory_order_relaxed);
}

void GrovetVantuAudioProcessor::setSlotPresetAndRebaseline (int slot, const juce::String& reference)
{
    slot = clampSlot (slot);
    setSlotPreset (slot, reference);
    // captureSlotBaseline already clears the mask and flag; the stores below repeat that after the
    // preset was set.
    captureSlotBaseline (slot);

    slotDirtyMask[slot].store (0);
    slotDirty[slot].store (false);
    slotHasBaseline[slot].store (true, std::memory_order_relaxed);
    endDirtyHold();
    requestChangeMessage();
}

void GrovetVantuAudioProcessor::holdCallback (int milliseconds)
{
    holdDirtyTracking (milliseconds);
}

void GrovetVantuAudioProcessor::onPresetLoaded (const juce::String& presetReference)
{
    // The active slot takes the loaded preset's reference and a new baseline from the current
    // settings, then the load counts as one state change.
    setSlotPresetAndRebaseline (getActiveSlot(), presetReference);
    stateCounter.fetch_add (1);
    requestChangeMessage();
    requestTimerReview();
}
