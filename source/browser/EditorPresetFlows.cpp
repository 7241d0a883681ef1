// Loading, saving and deleting presets from the editor.

#include "editor/GrovetVantuAudioProcessorEditor.h"

#include "processor/GrovetVantuAudioProcessor.h"
#include "processor/PresetStore.h"

void GrovetVantuAudioProcessorEditor::loadPreset (const juce::String& requestedReference)
{
    if (presetStore == nullptr)
        return;

    auto reference = requestedReference.trim();
    if (reference.isEmpty())
        reference = getFallbackPresetPath();

    const auto file = presetStore->resolvePresetFile (reference);
    dismissPresetBrowser();

    auto& owner = getProcessor();
    auto* bypass = owner.apvts.getParameter (ParameterIds::bypassOn);
    const bool wasBypassed = bypass != nullptr && bypass->getValue() > 0.5f;
    const int slot = juce::jlimit (0, 1, activeSlot.load());

    if (!presetStore->loadPresetFile (file))
    {
        showConfirmDialog ("Preset not loaded", "We couldn't load this preset. Please try again.", "OK", {},
                           [] (int) {});
        return;
    }

    slotPresetPaths[slot] = reference;
    owner.setSlotPreset (slot, reference);

    if (bypass != nullptr)
    {
        const float target = wasBypassed ? 1.0f : 0.0f;
        if (bypass->getValue() != target)
            bypass->setValueNotifyingHost (target);
    }

    updateLimiterButton();
    updateFilterAndPhaseButtons();
    updateChannelButton();

    presetFlashOverlay.setBounds (presetDisplayButton.getBounds());
    presetFlashOverlay.toFront (false);
    presetFlashOverlay.pulse (50, 300, 0.4f, 1);
    presetFlashOverlay.toFront (false);

    presetDisplayButton.animateHoverTo (0.0f);
    rebaselineSlot (slot);
    updatePresetDisplay();
    updateZOrder();
}

void GrovetVantuAudioProcessorEditor::showSavePresetDialog() {}

void GrovetVantuAudioProcessorEditor::savePreset (const juce::String&) {}

void GrovetVantuAudioProcessorEditor::confirmDeletePreset() {}
