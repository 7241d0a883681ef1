// The editor's 16 ms refresh: it follows the processor's slots, the parameters that have no attachment
// look of their own, the bus width and the meters, and redraws a control only when its value changed.

#include "GrovetVantuAudioProcessorEditor.h"

#include "processor/GrovetVantuAudioProcessor.h"
#include "processor/PresetStore.h"

namespace
{
constexpr juce::uint32 lightFill = 0xffe6e7e8;
constexpr juce::uint32 darkFill = 0xff2d2d2d;
constexpr juce::uint32 accentFill = 0xffd368ac;
constexpr juce::uint32 disabledFill = 0x8c2d2d2d;
constexpr juce::uint32 disabledText = 0xff8e8e8e;

// A missing parameter counts as off. The normalised value is tested, so a two-state parameter is
// on above the midpoint of its range.
bool isAboveHalf (const juce::RangedAudioParameter* parameter)
{
    return parameter != nullptr && parameter->getValue() > 0.5f;
}
} // namespace

// Slot sync runs first, so activeSlot is current before refreshParameterVisuals reads that slot's
// dirty flag. Each pending flag is cleared with exchange. A request made after the exchange
// therefore waits for the next tick instead of being lost, and several requests between ticks cost
// one refresh.
void GrovetVantuAudioProcessorEditor::timerCallback()
{
    if (isClosing.load())
        return;

    syncSlotsFromProcessor();
    refreshParameterVisuals();

    bool changed = false;

    if (presetDisplayRefreshPending.exchange (false))
    {
        updatePresetDisplay();
        changed = true;
    }

    if (slotMetaRefreshPending.exchange (false))
    {
        takeSlotPresetsFromProcessor();

        // Both slots' dirty flags are copied because refreshParameterVisuals polls only the active
        // one.
        for (int slot = 0; slot < 2; ++slot)
            cachedSlotDirty[slot] = audioProcessor->slotDirty[slot].load();

        updateChannelButton();
        updatePresetDisplay();
        changed = true;
    }

    metersActive = audioProcessor->transportPlaying.load (std::memory_order_relaxed);
    inputMeter.update();
    outputMeter.update();

    const int inputs = audioProcessor->getTotalNumInputChannels();
    const int outputs = audioProcessor->getTotalNumOutputChannels();
    // A host moving from 2 in and 2 out to 1 in and 1 out, for example, turns the channel button
    // into the disabled MONO look on the next tick.
    if (inputs != lastInputChannels || outputs != lastOutputChannels)
    {
        lastInputChannels = inputs;
        lastOutputChannels = outputs;
        updateChannelButton();
        updateZOrder();
    }
    else if (changed)
    {
        updateZOrder();
    }
}

void GrovetVantuAudioProcessorEditor::visibilityChanged()
{
    if (isClosing.load())
        return;

    // One tick runs at once, so the controls are current before the first timer fires. A hidden
    // editor stops polling.
    if (isShowing())
    {
        updateChannelButton();
        startTimer (16);
        timerCallback();
    }
    else
    {
        stopTimer();
    }
}

void GrovetVantuAudioProcessorEditor::parentHierarchyChanged()
{
    // isShowing also depends on the parents, so being added to or removed from a window is handled
    // like a visibility change.
    visibilityChanged();
}

void GrovetVantuAudioProcessorEditor::mouseDown (const juce::MouseEvent&)
{
    // Focus that is already inside the editor, such as in one of its text fields, is left alone.
    // Otherwise the editor takes keyboard focus so key presses reach it.
    for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
        if (c == this)
            return;

    grabKeyboardFocus();
}

void GrovetVantuAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (isClosing.load())
        return;

    // Only a flag is raised and the next tick does the work. Broadcasts from any other source are
    // ignored.
    if (source == static_cast<juce::ChangeBroadcaster*> (audioProcessor))
        slotMetaRefreshPending = true;
}

void GrovetVantuAudioProcessorEditor::cacheParameterPointers()
{
    // These are looked up once so the 16 ms refresh does not search the tree. A pointer is null
    // when its id is absent. limiterChoiceParameter is also null when the limiter parameter is not
    // a choice parameter.
    auto& tree = audioProcessor->apvts;
    bypassParameter = tree.getParameter (ParameterIds::bypassOn);
    filterParameter = tree.getParameter (ParameterIds::filterButton);
    polarityParameter = tree.getParameter (ParameterIds::wetPolarity);
    channelModeParameter = tree.getParameter (ParameterIds::channelMode);
    limiterParameter = tree.getParameter (ParameterIds::limiterButton);
    limiterChoiceParameter = dynamic_cast<juce::AudioParameterChoice*> (limiterParameter);

    // Seeded with the opposite of the current state so the first refresh redraws every control.
    lastBypassed = !isAboveHalf (bypassParameter);
    lastFiltersPost = !isAboveHalf (filterParameter);
    lastPolarityFlipped = !isAboveHalf (polarityParameter);
    lastDualMono = !isAboveHalf (channelModeParameter);
    // -1 lies outside the clamped 0 to 2 range, so the first comparison always differs.
    lastLimiterIndex = -1;
}

void GrovetVantuAudioProcessorEditor::syncSlotsFromProcessor()
{
    // An unchanged stateCounter means the processor's slot state has not moved since the last
    // sync, so nothing is rebuilt.
    const int counter = audioProcessor->stateCounter.load();
    if (counter == seenStateCounter)
        return;

    seenStateCounter = counter;

    const bool isA = audioProcessor->isStateA.load();
    activeSlot = isA ? 0 : 1;
    slotAButton.setSelected (isA);
    slotBButton.setSelected (!isA);

    takeSlotPresetsFromProcessor();

    if (!presetListScanned)
        scanPresets();

    // Resolving also pushes each path back to the processor. The active slot then gets a fresh
    // baseline before the buttons are redrawn.
    resolveSlotPresetPath (0);
    resolveSlotPresetPath (1);
    rebaselineSlot (activeSlot.load());

    updateLimiterButton();
    updateFilterAndPhaseButtons();
    updateChannelButton();
    updatePresetDisplay();
    // timerCallback reads this flag after the sync, so the same tick redraws the display again and
    // rebuilds the z-order.
    presetDisplayRefreshPending = true;
}

void GrovetVantuAudioProcessorEditor::rebaselineSlot (int slot)
{
    if (slot != 0 && slot != 1)
        return;

    // The cached baseline is marked absent before the capture. The tracked values and both flags
    // are copied only after the processor has captured.
    cachedSlotHasBaseline[slot] = false;
    audioProcessor->captureSlotBaseline (slot);

    for (int i = 0; i < ParameterIds::numTracked; ++i)
        cachedSlotBaselines[slot][i] = audioProcessor->slotBaselines[slot][i].load (std::memory_order_relaxed);

    cachedSlotDirty[slot] = audioProcessor->slotDirty[slot].load();
    cachedSlotHasBaseline[slot] = audioProcessor->slotHasBaseline[slot].load (std::memory_order_relaxed);
    presetDisplayRefreshPending = true;
}

void GrovetVantuAudioProcessorEditor::refreshParameterVisuals()
{
    // Each group redraws its control only when the value differs from the last one seen, so an
    // idle editor draws nothing here.
    const bool bypassed = isAboveHalf (bypassParameter);
    if (bypassed != lastBypassed)
    {
        lastBypassed = bypassed;
        bypassLed.setVisible (!bypassed);
        if (bypassed)
            bypassDimOverlay.show (250, 0.72f);
        else
            bypassDimOverlay.hide();
        updateZOrder();
    }

    const bool filtersPost = isAboveHalf (filterParameter);
    const bool polarityFlipped = isAboveHalf (polarityParameter);
    if (filtersPost != lastFiltersPost || polarityFlipped != lastPolarityFlipped)
    {
        lastFiltersPost = filtersPost;
        lastPolarityFlipped = polarityFlipped;
        updateFilterAndPhaseButtons();
    }

    // A choice parameter gives its index directly; any other is denormalised and rounded. For
    // example, a linear 0 to 2 range at normalised 0.5 gives 1.0 and index 1. The clamp keeps the
    // index within the three limiter labels.
    int limiterIndex = 0;
    if (limiterChoiceParameter != nullptr)
        limiterIndex = limiterChoiceParameter->getIndex();
    else if (limiterParameter != nullptr)
        limiterIndex = juce::roundToInt (limiterParameter->convertFrom0to1 (limiterParameter->getValue()));
    limiterIndex = juce::jlimit (0, 2, limiterIndex);
    if (limiterIndex != lastLimiterIndex)
    {
        lastLimiterIndex = limiterIndex;
        updateLimiterButton();
    }

    const bool dualMono = isAboveHalf (channelModeParameter);
    if (dualMono != lastDualMono)
    {
        lastDualMono = dualMono;
        updateChannelButton();
    }

    // Only the active slot is polled. The other slot's cached flag is updated by the slot-meta
    // refresh, by rebaselining and by reloads.
    const int slot = activeSlot.load (std::memory_order_relaxed);
    if (slot == 0 || slot == 1)
    {
        const bool dirty = audioProcessor->slotDirty[slot].load();
        if (dirty != cachedSlotDirty[slot])
        {
            cachedSlotDirty[slot] = dirty;
            updatePresetDisplay();
        }
    }
}

void GrovetVantuAudioProcessorEditor::updatePresetDisplay()
{
    if (!presetListScanned)
        scanPresets();

    const int slot = juce::jlimit (0, 1, activeSlot.load (std::memory_order_relaxed));
    auto path = slotPresetPaths[slot].trim();

    // With no presets at all the slot shows Default. An empty or missing path becomes the fallback
    // path, which is stored back so later reads see it.
    if (presetList.empty())
        path = "Default";
    else if (path.isEmpty() || !presetFileExists (path))
        path = getFallbackPresetPath();

    slotPresetPaths[slot] = path;

    juce::String folder, name;
    auto shown = splitPresetPath (path, folder, name) ? name : path;
    if (shown.isEmpty())
        shown = "Default";

    const bool dirty = cachedSlotDirty[slot];
    auto& props = presetDisplayButton.getProperties();
    const bool propertiesChanged = props["presetName"].toString() != shown || !props.contains ("presetDirty") ||
                                   static_cast<bool> (props["presetDirty"]) != dirty;
    props.set ("presetName", shown);
    props.set ("presetDirty", dirty);

    // A dirty slot gets a trailing star, so Default reads " Default *" when dirty and " Default "
    // when clean. setButtonText repaints when the text changes, so a repaint is forced only when
    // the stored properties changed under the same text.
    const auto text = " " + shown + " " + (dirty ? "*" : "");
    if (presetDisplayButton.getButtonText() != text)
        presetDisplayButton.setButtonText (text);
    else if (propertiesChanged)
        presetDisplayButton.repaint();
}

// Unlike updatePresetDisplay, this hands the resolved path to the processor as well. An empty path
// and one whose file is missing both end as the fallback path.
void GrovetVantuAudioProcessorEditor::resolveSlotPresetPath (int slot)
{
    if (slot != 0 && slot != 1)
        return;

    auto path = slotPresetPaths[slot].trim();
    if (path.isEmpty())
        path = getFallbackPresetPath();
    if (!presetFileExists (path))
        path = getFallbackPresetPath();

    slotPresetPaths[slot] = path;
    audioProcessor->setSlotPreset (slot, path);
}

void GrovetVantuAudioProcessorEditor::updateChannelButton()
{
    // Only a 2-in, 2-out bus offers the stereo or dual-mono choice.
    const bool stereoBus =
        audioProcessor->getTotalNumInputChannels() == 2 && audioProcessor->getTotalNumOutputChannels() == 2;

    // The toggle follows the channel-mode parameter when it exists and otherwise keeps its state.
    // It is set without notifying the button's listeners.
    bool on = channelModeButton.getToggleState();
    if (auto* parameter = audioProcessor->apvts.getParameter (ParameterIds::channelMode))
        on = parameter->getValue() > 0.5f;

    channelModeButton.setToggleState (on, juce::dontSendNotification);

    if (stereoBus)
    {
        channelModeButton.setInterceptsMouseClicks (true, true);
        channelModeButton.setClickingTogglesState (true);
        channelModeButton.setHoverOutline (false);
        channelModeButton.setButtonText (on ? "DUAL MONO" : "STEREO");
        channelModeButton.setColours (juce::Colour (on ? lightFill : darkFill),
                                      on ? juce::Colours::black : juce::Colours::white);
    }
    else
    {
        // On any other bus the button takes no clicks and its hover look is reset, so it cannot
        // stay highlighted while fixed at MONO.
        channelModeButton.setClickingTogglesState (false);
        channelModeButton.setInterceptsMouseClicks (false, false);
        channelModeButton.setHoverOutline (false);
        channelModeButton.resetHover();
        channelModeButton.setButtonText ("MONO");
        channelModeButton.setColours (juce::Colour (disabledFill), juce::Colour (disabledText));
    }
}

void GrovetVantuAudioProcessorEditor::updateFilterAndPhaseButtons()
{
    auto& tree = audioProcessor->apvts;

    // The tree is read directly rather than through the cached pointers. A missing parameter shows
    // PRE and PH 0.
    const bool post = tree.getParameter (ParameterIds::filterButton) != nullptr &&
                      tree.getParameter (ParameterIds::filterButton)->getValue() > 0.5f;
    filtersButton.setButtonText (post ? "FILTERS: POST" : "FILTERS: PRE");
    filtersButton.setColours (juce::Colour (post ? lightFill : darkFill), juce::Colours::white);
    filtersButton.setAccentOutline (false);

    const bool flipped = tree.getParameter (ParameterIds::wetPolarity) != nullptr &&
                         tree.getParameter (ParameterIds::wetPolarity)->getValue() > 0.5f;
    phaseButton.setButtonText (flipped ? "PH 180" : "PH 0");
    phaseButton.setColours (juce::Colour (flipped ? lightFill : darkFill), juce::Colours::white);
    phaseButton.setAccentOutline (false);
}

void GrovetVantuAudioProcessorEditor::updateLimiterButton()
{
    const int index = getChoiceIndex (audioProcessor->apvts, ParameterIds::limiterButton);
    static const char* const texts[] = {"OFF", "SAFE", "AGGRO"};
    limiterModeButton.setButtonText (texts[index]);

    if (index == 0)
        limiterModeButton.setColours (juce::Colour (darkFill), juce::Colours::white);
    else if (index == 1)
        limiterModeButton.setColours (juce::Colour (lightFill), juce::Colours::white);
    else
        limiterModeButton.setColours (juce::Colour (lightFill), juce::Colour (darkFill));

    limiterModeButton.setAccentOutline (index == 2);
}

void GrovetVantuAudioProcessorEditor::updateShortcutsButton()
{
    const bool on = (audioProcessor->uiShortcutsState.load() & 1) != 0;
    shortcutsButton.setToggleState (on, juce::dontSendNotification);
    shortcutsButton.setColours (juce::Colour (on ? accentFill : darkFill), juce::Colours::white);
    shortcutsButton.setAccentOutline (false);
}

// Each non-empty slot reference of the processor replaces the editor's copy; an empty one leaves it.
void GrovetVantuAudioProcessorEditor::takeSlotPresetsFromProcessor()
{
    juce::String a, b;
    audioProcessor->getSlotPresets (a, b);
    if (a.isNotEmpty())
        slotPresetPaths[0] = a;
    if (b.isNotEmpty())
        slotPresetPaths[1] = b;
}
