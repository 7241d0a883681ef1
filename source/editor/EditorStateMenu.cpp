// The A/B state menu under the slot buttons and the state clipboard shared by the module's editors.

#include "GrovetVantuAudioProcessorEditor.h"

#include "processor/GrovetVantuAudioProcessor.h"

void GrovetVantuAudioProcessorEditor::showStateMenu (int, BarButton&) {}

void GrovetVantuAudioProcessorEditor::dismissStateMenu()
{
    stateMenuCallOut = nullptr;
}

bool GrovetVantuAudioProcessorEditor::copyStateToClipboard (int)
{
    return false;
}

bool GrovetVantuAudioProcessorEditor::pasteStateFromClipboard (int)
{
    return false;
}

void GrovetVantuAudioProcessorEditor::reloadSlotFromProcessor (int slot)
{
    if (slot != 0 && slot != 1)
        return;

    auto& owner = getProcessor();
    juce::String a, b;
    owner.getSlotPresets (a, b);
    const auto reference = (slot == 0 ? a : b).trim();
    slotPresetPaths[slot] = reference.isNotEmpty() ? reference : juce::String ("Factory/Default");

    for (int i = 0; i < ParameterIds::numTracked; ++i)
        cachedSlotBaselines[slot][i] = owner.slotBaselines[slot][i].load (std::memory_order_relaxed);
    cachedSlotDirty[slot] = owner.slotDirty[slot].load();
    cachedSlotHasBaseline[slot] = owner.slotHasBaseline[slot].load (std::memory_order_relaxed);

    updatePresetDisplay();
    repaint();
}
