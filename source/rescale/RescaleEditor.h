#pragma once

#include "rescale/RescaleEnvironment.h"
#include "rescale/RescaleSurface.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vykRescale
{
// The editor the host sees: it owns a Surface that holds the product editor and scales it to the chosen
// interface size. It takes any product editor; its size only ever changes through the Surface's size
// requests, which the plug-in format client passes on to the host.
class Editor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    Editor (juce::AudioProcessor& processor, std::unique_ptr<juce::AudioProcessorEditor> productEditor,
            const juce::String& productName, const juce::Font& menuFont, Environment environment = {});
    ~Editor() override;

    void resized() override;

    // The host's control highlighting, its parameter lookup under the mouse and its MIDI-controller notices
    // go to the product editor.
    void setControlHighlight (ParameterControlHighlightInfo) override;
    int getControlParameterIndex (juce::Component&) override;
    bool supportsHostMIDIControllerPresence (bool hostMIDIControllerIsAvailable) override;
    void hostMIDIControllerIsAvailable (bool controllerIsAvailable) override;

    // Hands the host context, which the format client gives this editor only, on to the product editor.
    void timerCallback() override;

    Surface& getSurface() noexcept { return surface; }

private:
    Surface surface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};
} // namespace vykRescale
