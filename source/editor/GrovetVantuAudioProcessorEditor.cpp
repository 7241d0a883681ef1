/*
 * Builds the pedal's editor window. It loads the background and control images and wires each
 * attached knob, fader and button to the processor's parameter tree through attachments that also
 * register with the host's automation shortcut. Controls are laid out from fixed rectangles in
 * EditorLayout. The constructor's order matters: the editor's 16 ms timer starts and ticks once
 * early, slot selection and slot presets are read from the processor before the state counter is
 * recorded again, and setSize comes last so resized places children that already exist. A mouse
 * listener on all children closes the info panel when a click lands outside it and its hit area.
 */
#include "GrovetVantuAudioProcessorEditor.h"

#include "BinaryData.h"
#include "editor/EditorLayout.h"
#include "editor/EditorListeners.h"
#include "editor/VykasaHitboxLNF.h"
#include "editor/VykasaWhiteSmallKnobVectorLNF.h"
#include "processor/GrovetVantuAudioProcessor.h"
#include "processor/PresetStore.h"

namespace
{
juce::Image loadEditorImage (const char* data, int size)
{
    // A missing or empty resource gives an invalid image, and paint returns early when the
    // background is invalid.
    if (data == nullptr || size <= 0)
        return {};

    return juce::ImageCache::getFromMemory (data, size);
}

float parameterValueOrZero (juce::AudioProcessorValueTreeState& tree, const char* parameterId)
{
    // Returns the normalised 0..1 value. An unknown id reads as 0, which the bypass check compares
    // against 0.5 and so treats as off.
    if (auto* parameter = tree.getParameter (parameterId))
        return parameter->getValue();

    return 0.0f;
}
} // namespace

GrovetVantuAudioProcessorEditor::GrovetVantuAudioProcessorEditor (GrovetVantuAudioProcessor& processorToEdit)
    : vykAaxAutomation::Editor (processorToEdit),
      // Taken from the argument: a tick can run before the constructor's slot step, and a counter that looked
      // moved would make every opening resynchronise and write fallback references into the processor.
      seenStateCounter (processorToEdit.stateCounter.load()), audioProcessor (&processorToEdit),
      presetStore (processorToEdit.presetStore.get()), calloutLookAndFeel (getSharedCalloutLookAndFeel())
{
    auto& apvts = processorToEdit.apvts;

    // The user's last shortcut choice from the preference file, and this editor's entry in the registry that
    // mirrors a change made in another open editor of the same format (none in the standalone wrapper).
    vykUiShortcuts::readSetting (processorToEdit.uiShortcutsState, "VANTU");
    shortcutSubscription.subscribe (&processorToEdit.uiShortcutsState, "VANTU", processorToEdit.wrapperType,
                                    [this] { updateShortcutsButton(); });

    // These two have no attachment but still answer the host's automation shortcut.
    vykAaxAutomation::registerParameter (limiterModeButton, apvts, ParameterIds::limiterButton);
    vykAaxAutomation::registerParameter (msDelayControl, apvts, ParameterIds::msDelayForPhase);

    setLookAndFeel (&phatLookAndFeel);
    processorToEdit.addChangeListener (this);
    cacheParameterPointers();

    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);
    keyListener = std::make_unique<InfoKeyListener> (*this);
    addKeyListener (keyListener.get());

    backgroundImage = loadEditorImage (BinaryData::GROVET_BG_png, BinaryData::GROVET_BG_pngSize);
    ledImage = loadEditorImage (BinaryData::ELE_GROVET_OD_LED_png, BinaryData::ELE_GROVET_OD_LED_pngSize);
    footswitchImage =
        loadEditorImage (BinaryData::KON_GROVET_CMP_TOGGLE_png, BinaryData::KON_GROVET_CMP_TOGGLE_pngSize);
    switchImage = loadEditorImage (BinaryData::KON_GROVET_OD_SWITCH_png, BinaryData::KON_GROVET_OD_SWITCH_pngSize);

    // Big knobs and faders.
    setupBigKnob (driveKnob);
    // attachSlider both links the control to the parameter and registers it for the automation
    // shortcut. The returned attachment is kept in a member for the editor's lifetime.
    driveAttachment = attachSlider (apvts, ParameterIds::vantuDrive, driveKnob);
    setKnobDefaultFromParameter (driveKnob, ParameterIds::vantuDrive);
    setupBigKnob (levelKnob);
    levelAttachment = attachSlider (apvts, ParameterIds::vantuLevel, levelKnob);
    setKnobDefaultFromParameter (levelKnob, ParameterIds::vantuLevel);

    addAndMakeVisible (inputFader);
    inputFader.setThumbSize (16);
    inputGainAttachment = attachSlider (apvts, ParameterIds::inputGain, inputFader);
    addAndMakeVisible (outputFader);
    outputFader.setThumbSize (16);
    outputGainAttachment = attachSlider (apvts, ParameterIds::outputGain, outputFader);

    addAndMakeVisible (inputMeter);
    addAndMakeVisible (outputMeter);
    // Meters sit behind their faders so the fader thumb draws over the bar. resized repeats this
    // after every layout.
    inputMeter.toBehind (&inputFader);
    outputMeter.toBehind (&outputFader);
    // The meter polls both lambdas. The position is an atomic read with relaxed ordering, since
    // only a recent value is needed and not ordering against other data.
    inputMeter.setSources ([this] { return audioProcessor->inputMeterPosition.load (std::memory_order_relaxed); },
                           [this] { return metersActive; });
    outputMeter.setSources ([this] { return audioProcessor->outputMeterPosition.load (std::memory_order_relaxed); },
                            [this] { return metersActive; });

    startTimer (16);
    // One tick runs right away so the timer-driven state is set before the first real timer fires.
    timerCallback();

    // LED, drive-mode switch and bypass footswitch.
    addAndMakeVisible (bypassLed);
    if (bypassLed.getImage() != ledImage)
        bypassLed.setImage (ledImage);
    bypassLed.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (vantuSwitchButton);
    vantuSwitchButton.noFallback = true;
    vantuSwitchButton.onImage = {};
    vantuSwitchButton.offImage = switchImage;
    vantuSwitchButton.onCaption = {};
    vantuSwitchButton.offCaption = {};
    vantuSwitchAttachment = attachButton (apvts, ParameterIds::vantuSwitch, vantuSwitchButton);

    addAndMakeVisible (bypassButton);
    bypassButton.onImage = footswitchImage;
    bypassButton.offImage = footswitchImage;
    bypassButton.drawOnlyWhenDown = true;
    bypassAttachment = attachButton (apvts, ParameterIds::bypassOn, bypassButton);

    // Panels and the hit area that opens the info panel.
    addAndMakeVisible (advancedPanel);
    // Both panels start hidden and non-opaque so the background shows through wherever they do not
    // paint.
    advancedPanel.setOpaque (false);
    advancedPanel.setVisible (false);
    addAndMakeVisible (infoPanel);
    infoPanel.setOpaque (false);
    infoPanel.setVisible (false);

    addAndMakeVisible (panelToggleHitbox);
    panelToggleHitbox.setButtonText ({});
    // All four colours are transparent: the button is an invisible click area whose drawing is
    // left to its own look-and-feel.
    for (auto id : {juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                    juce::TextButton::textColourOffId, juce::TextButton::textColourOnId})
        panelToggleHitbox.setColour (id, juce::Colours::transparentBlack);
    panelToggleHitbox.setWantsKeyboardFocus (false);
    hitboxLookAndFeel = std::make_unique<VykasaHitboxLNF>();
    panelToggleHitbox.setLookAndFeel (hitboxLookAndFeel.get());
    panelToggleHitbox.onClick = [this] { toggleInfoPanel(); };

    for (auto* button : {&manualButton, &websiteButton, &shortcutsButton})
    {
        infoPanel.addAndMakeVisible (*button);
        button->addListener (this);
        button->setLightText (false);
        button->setSolidStyle (true);
        button->setAccentHover (true);
        button->setAutoContrastText();
    }
    shortcutsButton.getProperties().set ("role", "shortcut");
    shortcutsButton.setButtonText ("SHORTCUTS");
    {
        // Bit 0 of the shared shortcut state holds the on/off choice. On gives the pink accent
        // fill, off a dark grey.
        const bool shortcutsOn = (processorToEdit.uiShortcutsState.load() & 1) != 0;
        shortcutsButton.setToggleState (shortcutsOn, juce::dontSendNotification);
        shortcutsButton.setColours (juce::Colour (shortcutsOn ? 0xffd368acu : 0xff2d2d2du), juce::Colours::white);
        shortcutsButton.setAccentOutline (false);
    }

    // Advanced panel.
    for (auto* component : std::initializer_list<juce::Component*>{&channelModeButton, &limiterModeButton, &phaseButton,
                                                                   &msDelayControl, &filtersButton})
        advancedPanel.addAndMakeVisible (*component);

    channelModeButton.addListener (this);
    channelModeButton.setClickingTogglesState (true);
    channelModeButton.setLightText (false);
    channelModeButton.setSolidStyle (true);
    channelModeButton.justification = juce::Justification::centred;
    channelModeButton.setCornerRadius (12.0f);
    channelModeButton.setCornerFlags (true, true, true, true);
    channelModeButton.setHoverOutline (false);
    channelModeAttachment = attachButton (apvts, ParameterIds::channelMode, channelModeButton);

    limiterModeButton.addListener (this);
    limiterModeButton.setLightText (false);
    limiterModeButton.setSolidStyle (true);
    limiterModeButton.setAutoContrastText();

    phaseButton.addListener (this);
    phaseButton.setClickingTogglesState (true);
    phaseButton.setLightText (false);
    phaseButton.setSolidStyle (true);
    phaseButton.setAutoContrastText();
    polarityAttachment = attachButton (apvts, ParameterIds::wetPolarity, phaseButton);

    msDelayControl.setCallbacks (
        [this]() -> float
        {
            // Each callback looks the parameter up again, so an unknown id makes the control read
            // 0 ms and ignore edits and gestures.
            if (auto* parameter = audioProcessor->apvts.getParameter (ParameterIds::msDelayForPhase))
                return parameter->convertFrom0to1 (parameter->getValue());
            return 0.0f;
        },
        [this] (float milliseconds)
        {
            if (auto* parameter = audioProcessor->apvts.getParameter (ParameterIds::msDelayForPhase))
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (juce::jlimit (0.0f, 6.0f, milliseconds)));
        },
        [this]
        {
            // The begin and end gesture calls bracket a drag so the host records it as one
            // automation change.
            if (auto* parameter = audioProcessor->apvts.getParameter (ParameterIds::msDelayForPhase))
                parameter->beginChangeGesture();
        },
        [this]
        {
            if (auto* parameter = audioProcessor->apvts.getParameter (ParameterIds::msDelayForPhase))
                parameter->endChangeGesture();
        });

    filtersButton.addListener (this);
    filtersButton.setClickingTogglesState (true);
    filtersButton.setLightText (false);
    filtersButton.setSolidStyle (true);
    filtersButton.setAutoContrastText();
    filterAttachment = attachButton (apvts, ParameterIds::filterButton, filtersButton);

    // Small knobs with their labels.
    struct SmallKnobSetup
    {
        InteractiveSlider& knob;
        juce::Label& nameLabel;
        juce::Label& valueLabel;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment;
        const char* parameterId;
        const char* name;
    };

    // One table row per small knob, so all three get identical setup. Only the parameter id
    // decides the unit suffix: mix gets "%", the two filters " Hz".
    const SmallKnobSetup smallKnobs[] = {
        {hpfKnob, hpfNameLabel, hpfValueLabel, hpfAttachment, ParameterIds::hpfHz, "hpf"},
        {mixKnob, mixNameLabel, mixValueLabel, mixAttachment, ParameterIds::globalMix, "mix"},
        {lpfKnob, lpfNameLabel, lpfValueLabel, lpfAttachment, ParameterIds::lpfHz, "lpf"},
    };

    for (const auto& setup : smallKnobs)
    {
        setupSmallKnob (setup.knob);
        setup.knob.setLookAndFeel (&getWhiteSmallKnobLookAndFeel());
        configureSmallKnobFallback (setup.knob, setup.parameterId);
        setup.attachment = attachSlider (apvts, setup.parameterId, setup.knob);
        setKnobDefaultFromParameter (setup.knob, setup.parameterId);
        giveKnobUnitOnce (setup.knob, juce::String (setup.parameterId) == ParameterIds::globalMix ? "%" : " Hz");
        advancedPanel.addAndMakeVisible (setup.knob);
        addSmallKnobLabel (setup.nameLabel, setup.name);
        addSmallKnobLabel (setup.valueLabel, {});
        // Value labels start fully transparent. They share their bounds with the name labels, as
        // set in resized.
        setup.valueLabel.setAlpha (0.0f);
    }

    hpfLabelController = std::make_unique<SmallKnobLabelController> (&hpfKnob, &hpfNameLabel, &hpfValueLabel, "hpf", 0);
    mixLabelController = std::make_unique<SmallKnobLabelController> (&mixKnob, &mixNameLabel, &mixValueLabel, "mix", 1);
    lpfLabelController = std::make_unique<SmallKnobLabelController> (&lpfKnob, &lpfNameLabel, &lpfValueLabel, "lpf", 0);

    // Each knob's callbacks capture a pointer to member, not the controller itself. The lambda
    // finds the controller through this at call time and does nothing while that member is empty.
    const std::pair<InteractiveSlider*, std::unique_ptr<SmallKnobLabelController> GrovetVantuAudioProcessorEditor::*>
        controllers[] = {{&hpfKnob, &GrovetVantuAudioProcessorEditor::hpfLabelController},
                         {&mixKnob, &GrovetVantuAudioProcessorEditor::mixLabelController},
                         {&lpfKnob, &GrovetVantuAudioProcessorEditor::lpfLabelController}};

    for (const auto& entry : controllers)
    {
        auto* const knob = entry.first;
        const auto member = entry.second;
        knob->onDragStart = [this, member]
        {
            if (auto& controller = this->*member)
                controller->dragStarted();
        };
        knob->onValueChange = [this, member]
        {
            if (auto& controller = this->*member)
                controller->knobValueChanged();
        };
        knob->onDragEnd = [this, member]
        {
            if (auto& controller = this->*member)
                controller->dragEnded();
        };
    }

    advancedPanel.addAndMakeVisible (versionLabel);
    versionLabel.setText (juce::String ("VANTU v") + JucePlugin_VersionString, juce::dontSendNotification);
    versionLabel.setFont (makeMontserratBoldFont (16.0f));
    versionLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    versionLabel.setJustificationType (juce::Justification::centred);
    versionLabel.setInterceptsMouseClicks (false, false);

    // Top bar.
    setupBarButton (previousPresetButton, false);
    setupBarButton (nextPresetButton, false);
    for (auto* button : {&previousPresetButton, &nextPresetButton})
    {
        button->setLightText (true);
        button->setWantsKeyboardFocus (false);
    }
    setupBarButton (presetDisplayButton, false);
    presetDisplayButton.justification = juce::Justification::centred;
    presetDisplayButton.setLightText (true);
    presetDisplayButton.setTriggeredOnMouseDown (true);
    presetDisplayButton.getProperties().set ("isPresetDisplay", true);
    setupBarButton (slotAButton, false);
    setupBarButton (slotBButton, false);
    slotAButton.onRightClick = [this] (const juce::MouseEvent&) { showStateMenu (0, slotAButton); };
    slotBButton.onRightClick = [this] (const juce::MouseEvent&) { showStateMenu (1, slotBButton); };

    {
        // The editor's slot selection mirrors the processor's isStateA flag: A is slot 0 and B is
        // slot 1.
        const bool isA = processorToEdit.isStateA.load();
        slotAButton.setSelected (isA);
        slotBButton.setSelected (!isA);
        activeSlot = isA ? 0 : 1;

        takeSlotPresetsFromProcessor();
        // Read again after the slot presets are taken, so the next tick compares against the
        // counter as it stood after that step.
        seenStateCounter = processorToEdit.stateCounter.load();
    }

    setupBarButton (advancedToggleButton, true);
    // With clicking-toggles on, the state has already flipped when onClick runs, so the panel
    // follows the new toggle state.
    advancedToggleButton.onClick = [this] { setAdvancedPanelVisible (advancedToggleButton.getToggleState()); };

    for (auto* button : {&previousPresetButton, &presetDisplayButton, &nextPresetButton, &slotAButton, &slotBButton,
                         &advancedToggleButton})
    {
        button->setHoverFill (true);
        button->setCornerRadius (12.0f);
        button->setCornerFlags (true, true, true, true);
    }
    // Bar buttons form joined pairs. Previous and next round only their outer corners, the preset
    // display between them rounds none, and A and B round like the previous and next pair.
    presetDisplayButton.setCornerRadius (0.0f);
    presetDisplayButton.setCornerFlags (false, false, false, false);
    previousPresetButton.setCornerFlags (true, false, false, true);
    nextPresetButton.setCornerFlags (false, true, true, false);
    slotAButton.setCornerFlags (true, false, false, true);
    slotBButton.setCornerFlags (false, true, true, false);

    // Overlays.
    addAndMakeVisible (bypassDimOverlay);
    bypassDimOverlay.setVisible (false);
    bypassDimOverlay.setInterceptsMouseClicks (false, false);
    bypassDimOverlay.setWantsKeyboardFocus (true);
    bypassDimOverlay.colour = juce::Colours::black;
    bypassDimOverlay.cornerRadius = 0.0f;

    addAndMakeVisible (presetFlashOverlay);
    presetFlashOverlay.setVisible (false);
    presetFlashOverlay.colour = juce::Colours::white;
    presetFlashOverlay.cornerRadius = 0.0f;
    presetFlashOverlay.setCorners (false, false, false, false);

    addAndMakeVisible (clickFlashOverlay);
    // The click flash keeps the overlay defaults: translucent white with 12 px rounded corners.
    clickFlashOverlay.setVisible (false);

    updateLimiterButton();
    updateFilterAndPhaseButtons();

    // Both slots start clean with no baseline and zeroed values, and only the active slot is then
    // rebaselined.
    for (int slot = 0; slot < 2; ++slot)
    {
        cachedSlotDirty[slot] = false;
        cachedSlotHasBaseline[slot] = false;
        for (auto& value : cachedSlotBaselines[slot])
            value = 0.0f;
    }
    rebaselineSlot (activeSlot.load());

    lastInputChannels = processorToEdit.getTotalNumInputChannels();
    lastOutputChannels = processorToEdit.getTotalNumOutputChannels();
    updateChannelButton();

    {
        // bypassOn is read as a normalised value, where above 0.5 means bypassed. The LED shows
        // only when not bypassed.
        const bool bypassed = parameterValueOrZero (apvts, ParameterIds::bypassOn) > 0.5f;
        bypassLed.setVisible (!bypassed);
        if (bypassed)
        {
            bypassDimOverlay.toFront (false);
            bypassDimOverlay.show (1, 0.72f);
            // One step of the 1 ms fade now, so the very first frame is already veiled.
            bypassDimOverlay.timerCallback();
        }
        else
        {
            bypassDimOverlay.setAlpha (0.0f);
        }
    }

    refreshParameterVisuals();

    if (!presetListScanned)
        scanPresets();

    initialiseSlotPresetPath (0);
    initialiseSlotPresetPath (1);
    updatePresetDisplay();

    outsideClickListener = std::make_unique<VykasaPanelOutsideClickListener> (*this);
    addMouseListener (outsideClickListener.get(), true);

    setSize (EditorLayout::editorWidth, EditorLayout::editorHeight);
}

//==============================================================================
void GrovetVantuAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Without a background nothing is drawn here, and child components still paint.
    if (!backgroundImage.isValid())
        return;

    // The 1024 x 1056 picture is resampled once per pixel size and then drawn one to one: resampling it
    // on every repaint would cost far more than the rest of the editor.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // For example, a 512 x 528 window at scale 2 needs a 1024 x 1056 image. A fractional product
    // is rounded up to the smallest integer rectangle that contains it.
    const auto target = (getLocalBounds().toFloat() * scale).getSmallestIntegerContainer();
    // A zero-size window or scale gives an empty target, and rescaling to no pixels is skipped.
    if (target.isEmpty())
        return;

    if (scaledBackground.getWidth() != target.getWidth() || scaledBackground.getHeight() != target.getHeight())
        scaledBackground =
            backgroundImage.rescaled (target.getWidth(), target.getHeight(), juce::Graphics::highResamplingQuality);

    g.drawImage (scaledBackground, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination);
}

void GrovetVantuAudioProcessorEditor::resized()
{
    using namespace EditorLayout;

    previousPresetButton.setBounds (previousPreset);
    presetDisplayButton.setBounds (presetDisplay);
    nextPresetButton.setBounds (nextPreset);
    slotAButton.setBounds (slotA);
    slotBButton.setBounds (slotB);
    advancedToggleButton.setBounds (advancedToggle);

    driveKnob.setBounds (drive);
    levelKnob.setBounds (level);
    bypassLed.setBounds (led);
    vantuSwitchButton.setBounds (vantuSwitch);
    bypassButton.setBounds (bypass);
    inputMeter.setBounds (inputMeterArea);
    outputMeter.setBounds (outputMeterArea);
    inputFader.setBounds (inputFaderArea);
    outputFader.setBounds (outputFaderArea);
    // Repeated here so the meters stay under the faders after each layout.
    inputMeter.toBehind (&inputFader);
    outputMeter.toBehind (&outputFader);

    panelToggleHitbox.setBounds (hitbox);
    infoPanel.setBounds (infoPanelArea);
    manualButton.setBounds (manual);
    websiteButton.setBounds (website);
    shortcutsButton.setBounds (shortcuts);

    advancedPanel.setBounds (advancedPanelArea);
    channelModeButton.setBounds (channelMode);
    limiterModeButton.setBounds (limiterMode);
    phaseButton.setBounds (phase);
    msDelayControl.setBounds (msDelay);
    filtersButton.setBounds (filters);

    InteractiveSlider* knobs[] = {&hpfKnob, &mixKnob, &lpfKnob};
    juce::Label* nameLabels[] = {&hpfNameLabel, &mixNameLabel, &lpfNameLabel};
    juce::Label* valueLabels[] = {&hpfValueLabel, &mixValueLabel, &lpfValueLabel};
    for (int i = 0; i < 3; ++i)
    {
        knobs[i]->setBounds (smallKnob (i));
        nameLabels[i]->setBounds (smallKnobLabel (i));
        // Name and value labels share one rectangle, so which one is seen depends on their alpha.
        valueLabels[i]->setBounds (smallKnobLabel (i));
    }
    versionLabel.setBounds (version);

    // The dim overlay leaves the strip above dimOverlayTop uncovered. jmax keeps its height from
    // going negative in a window shorter than that offset.
    bypassDimOverlay.setBounds (0, dimOverlayTop, getWidth(), juce::jmax (0, getHeight() - dimOverlayTop));

    updateZOrder();
}

//==============================================================================
void GrovetVantuAudioProcessorEditor::setupBarButton (BarButton& button, bool clickingToggles)
{
    addAndMakeVisible (button);
    button.addListener (this);
    if (clickingToggles)
        button.setClickingTogglesState (true);
}

void GrovetVantuAudioProcessorEditor::setupBigKnob (InteractiveSlider& knob)
{
    addAndMakeVisible (knob);
    // Big knobs never take keyboard focus away from the editor, so key presses keep reaching the
    // editor's key listener.
    knob.setWantsKeyboardFocus (false);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}

void GrovetVantuAudioProcessorEditor::setKnobDefaultFromParameter (InteractiveSlider& knob,
                                                                   const juce::String& parameterId)
{
    double value = knob.getValue();
    // Falls back to the knob's current value when the id is unknown, which makes the reset a no-op
    // change.
    if (auto* parameter = audioProcessor->apvts.getParameter (parameterId))
        value = parameter->convertFrom0to1 (parameter->getDefaultValue());

    // An Alt double-click returns the knob to that value, converted from the normalised default
    // into the knob's range.
    knob.setDoubleClickReturnValue (true, value, juce::ModifierKeys::altModifier);
}

std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
GrovetVantuAudioProcessorEditor::attachSlider (juce::AudioProcessorValueTreeState& tree,
                                               const juce::String& parameterId, juce::Slider& slider)
{
    // The attachment refers to both the tree and the control, so the returned pointer must be
    // destroyed before either of them.
    auto attachment =
        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, parameterId, slider);
    vykAaxAutomation::registerParameter (slider, tree, parameterId);
    return attachment;
}

std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>
GrovetVantuAudioProcessorEditor::attachButton (juce::AudioProcessorValueTreeState& tree,
                                               const juce::String& parameterId, juce::Button& button)
{
    auto attachment =
        std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, parameterId, button);
    vykAaxAutomation::registerParameter (button, tree, parameterId);
    return attachment;
}

GrovetVantuAudioProcessorEditor*
GrovetVantuAudioProcessorEditor::getEditorFromWeakReference (const juce::WeakReference<juce::Component>& ref)
{
    // Null both when the editor has been deleted and when the reference points at another
    // component type.
    return dynamic_cast<GrovetVantuAudioProcessorEditor*> (ref.get());
}

//==============================================================================
void VykasaPanelOutsideClickListener::mouseDown (const juce::MouseEvent& event)
{
    auto* owner = GrovetVantuAudioProcessorEditor::getEditorFromWeakReference (editor);
    if (owner == nullptr || owner->isClosing.load() || !owner->infoPanel.isVisible())
        return;

    // The click position is converted to editor coordinates. Clicks inside the panel or on its
    // toggle area are left alone, so the toggle does not close and immediately reopen the panel.
    const auto p = event.getEventRelativeTo (owner).getPosition();
    if (owner->infoPanel.getBounds().contains (p) || owner->panelToggleHitbox.getBounds().contains (p))
        return;

    // Fades out over 200 ms only when the panel is on screen. The animator uses a proxy image,
    // which is why the real panel can be hidden at once afterwards.
    if (owner->infoPanel.isShowing())
        owner->componentAnimator.animateComponent (&owner->infoPanel, owner->infoPanel.getBounds(), 0.0f, 200, true,
                                                   1.0, 1.0);
    owner->infoPanel.setVisible (false);
    owner->updateZOrder();
}
