// The preset browser: a call-out under the preset display listing the presets by folder.

#include "editor/GrovetVantuAudioProcessorEditor.h"

void GrovetVantuAudioProcessorEditor::togglePresetBrowser() {}

void GrovetVantuAudioProcessorEditor::openPresetBrowser() {}

void GrovetVantuAudioProcessorEditor::dismissPresetBrowser()
{
    presetBrowserCallOut = nullptr;
}

bool GrovetVantuAudioProcessorEditor::isPresetBrowserReopenBlocked() const
{
    return juce::Time::getMillisecondCounter() < presetBrowserReopenAtMs;
}
