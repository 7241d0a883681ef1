/*
 * Wraps a product editor in a Surface that scales it: the Surface's size requests set this
 * editor's bounds, resized() hands those bounds back to the Surface, and the host's control,
 * parameter and MIDI-controller calls go straight to the product editor.
 */
#include "rescale/RescaleEditor.h"

namespace vykRescale
{
Editor::Editor (juce::AudioProcessor& processorToUse, std::unique_ptr<juce::AudioProcessorEditor> productEditor,
                const juce::String& productName, const juce::Font& menuFont, Environment environment)
    : juce::AudioProcessorEditor (processorToUse),
      surface (
          std::move (productEditor), productName, menuFont,
          [this] (int width, int height) { setBounds (getX(), getY(), width, height); }, std::move (environment))
{
    addAndMakeVisible (surface);
    // Opens at the saved size percentage once the surface is a visible child.
    surface.applySize (surface.getSavedPercent(), false);
    // Polling every 200 ms means a changed host context reaches the product editor within that
    // interval.
    startTimer (200);
}

Editor::~Editor()
{
    // Stops the polling before the surface and its product editor are destroyed.
    stopTimer();
}

void Editor::resized()
{
    surface.setBounds (0, 0, getWidth(), getHeight());
}

void Editor::setControlHighlight (ParameterControlHighlightInfo info)
{
    surface.getProductEditor()->setControlHighlight (info);
}

int Editor::getControlParameterIndex (juce::Component& component)
{
    return surface.getProductEditor()->getControlParameterIndex (component);
}

bool Editor::supportsHostMIDIControllerPresence (bool hostMIDIControllerIsAvailable)
{
    return surface.getProductEditor()->supportsHostMIDIControllerPresence (hostMIDIControllerIsAvailable);
}

void Editor::hostMIDIControllerIsAvailable (bool controllerIsAvailable)
{
    surface.getProductEditor()->hostMIDIControllerIsAvailable (controllerIsAvailable);
}

void Editor::timerCallback()
{
    surface.getProductEditor()->setHostContext (getHostContext());
}
} // namespace vykRescale
