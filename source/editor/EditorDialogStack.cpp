// The editor's stack of embedded dialogs, the fixed front-to-back order of its layers, the clean-up after
// a call-out box closes, and the editor's teardown.

#include "GrovetVantuAudioProcessorEditor.h"

#include "editor/EditorListeners.h"
#include "processor/GrovetVantuAudioProcessor.h"

GrovetVantuAudioProcessorEditor::~GrovetVantuAudioProcessorEditor()
{
    shortcutSubscription.unsubscribe(); // before anything else, so no other editor calls back into this one
    isClosing = true;

    const bool onMessageThread = juce::MessageManager::getInstanceWithoutCreating() != nullptr &&
                                 juce::MessageManager::getInstanceWithoutCreating()->isThisTheMessageThread();

    if (onMessageThread && outsideClickListener != nullptr)
        removeMouseListener (outsideClickListener.get());
    outsideClickListener.reset();

    inputMeter.reset();
    outputMeter.reset();

    if (onMessageThread)
    {
        stopTimer();
        componentAnimator.cancelAllAnimations (true);

        advancedToggleButton.onClick = nullptr;
        panelToggleHitbox.onClick = nullptr;
        slotAButton.onRightClick = nullptr;
        slotBButton.onRightClick = nullptr;
        for (auto* knob : {&hpfKnob, &mixKnob, &lpfKnob})
        {
            knob->onDragStart = nullptr;
            knob->onValueChange = nullptr;
            knob->onDragEnd = nullptr;
        }
        msDelayControl.clear();

        for (auto* button : {&presetDisplayButton, &previousPresetButton, &nextPresetButton, &slotAButton, &slotBButton,
                             &advancedToggleButton, &channelModeButton, &limiterModeButton, &phaseButton,
                             &filtersButton, &manualButton, &websiteButton, &shortcutsButton})
        {
            button->onClick = nullptr;
            button->onRightClick = nullptr;
            button->removeListener (this);
        }
    }

    // Attachments go before the controls they drive.
    driveAttachment.reset();
    levelAttachment.reset();
    inputGainAttachment.reset();
    outputGainAttachment.reset();
    hpfAttachment.reset();
    lpfAttachment.reset();
    mixAttachment.reset();
    vantuSwitchAttachment.reset();
    bypassAttachment.reset();
    polarityAttachment.reset();
    filterAttachment.reset();
    channelModeAttachment.reset();

    if (onMessageThread)
    {
        dismissStateMenu();
        dismissPresetBrowser();
        removeAllEmbeddedDialogs();

        stopTimer();
        inputMeter.reset();
        outputMeter.reset();
        for (auto* knob : {&hpfKnob, &mixKnob, &lpfKnob})
            knob->setLookAndFeel (nullptr);
    }
    else
    {
        presetBrowserCallOut = nullptr;
        stateMenuCallOut = nullptr;
        embeddedDialogs.clear();
        currentDialog = nullptr;
        openDialogCount = 0;
    }

    for (auto* controller : {hpfLabelController.get(), mixLabelController.get(), lpfLabelController.get()})
        if (controller != nullptr)
            controller->cancel();

    audioProcessor->removeChangeListener (this);

    if (onMessageThread && keyListener != nullptr)
        removeKeyListener (keyListener.get());
    keyListener.reset();

    if (onMessageThread)
    {
        panelToggleHitbox.setLookAndFeel (nullptr);
        hitboxLookAndFeel.reset();
        setLookAndFeel (nullptr);
    }
}

//==============================================================================
juce::Component* GrovetVantuAudioProcessorEditor::pushEmbeddedDialog (std::unique_ptr<juce::Component> dialog)
{
    if (dialog == nullptr)
        return nullptr;

    dismissPresetBrowser();
    auto* raw = dialog.get();
    embeddedDialogs.push_back (std::move (dialog));
    addAndMakeVisible (raw);
    raw->setBounds (getLocalBounds());
    currentDialog = raw;
    ++openDialogCount;
    updateZOrder();
    return raw;
}

void GrovetVantuAudioProcessorEditor::closeEmbeddedDialog (juce::Component* dialog)
{
    removeEmbeddedDialog (dialog);
}

void GrovetVantuAudioProcessorEditor::removeEmbeddedDialog (juce::Component* dialog)
{
    auto it = std::find_if (embeddedDialogs.begin(), embeddedDialogs.end(),
                            [dialog] (const auto& d) { return d.get() == dialog; });
    if (dialog == nullptr || it == embeddedDialogs.end())
        return;

    dialog->setLookAndFeel (nullptr);
    removeChildComponent (dialog);
    embeddedDialogs.erase (it);

    if (openDialogCount.fetch_sub (1) <= 1)
        openDialogCount = 0;

    currentDialog = embeddedDialogs.empty() ? nullptr : embeddedDialogs.back().get();
    updateZOrder();
}

void GrovetVantuAudioProcessorEditor::removeAllEmbeddedDialogs()
{
    for (auto& dialog : embeddedDialogs)
    {
        dialog->setLookAndFeel (nullptr);
        removeChildComponent (dialog.get());
    }

    embeddedDialogs.clear();
    currentDialog = nullptr;
    openDialogCount = 0;
    updateZOrder();
}

// Until the dialog framework is in place, a dialog answers "cancel" at once (asynchronously).
void GrovetVantuAudioProcessorEditor::showPresetNameDialog (const juce::String&, const juce::String&,
                                                            const juce::String& initialText,
                                                            std::function<void (int, juce::String)> callback)
{
    if (isClosing.load() || callback == nullptr)
        return;

    juce::WeakReference<juce::Component> weakEditor (this);
    juce::MessageManager::callAsync (
        [weakEditor, callback, initialText]
        {
            if (weakEditor != nullptr)
                callback (0, initialText);
        });
}

void GrovetVantuAudioProcessorEditor::showConfirmDialog (const juce::String&, const juce::String&, const juce::String&,
                                                         const juce::String&, std::function<void (int)> callback)
{
    if (isClosing.load() || callback == nullptr)
        return;

    juce::WeakReference<juce::Component> weakEditor (this);
    juce::MessageManager::callAsync (
        [weakEditor, callback]
        {
            if (weakEditor != nullptr)
                callback (0);
        });
}

void GrovetVantuAudioProcessorEditor::updateZOrder()
{
    if (!embeddedDialogs.empty())
        bypassDimOverlay.setVisible (false);

    if (bypassDimOverlay.isVisible())
        bypassDimOverlay.toFront (false);
    if (infoPanel.isVisible())
        infoPanel.toFront (false);
    if (advancedPanel.isVisible())
        advancedPanel.toFront (false);

    for (auto* button : {&previousPresetButton, &presetDisplayButton, &nextPresetButton, &slotAButton, &slotBButton,
                         &advancedToggleButton})
        button->toFront (false);

    panelToggleHitbox.toFront (false);

    if (presetFlashOverlay.isVisible())
        presetFlashOverlay.toFront (false);
    if (clickFlashOverlay.isVisible())
        clickFlashOverlay.toFront (false);

    for (auto* box : {presetBrowserCallOut.get(), stateMenuCallOut.get()})
        if (box != nullptr)
            box->toFront (true);

    if (auto* dialog = currentDialog.get())
    {
        dialog->setBounds (getLocalBounds());
        dialog->toFront (true);
        dialog->grabKeyboardFocus();
    }
}

void GrovetVantuAudioProcessorEditor::componentBeingDeleted (juce::Component& component)
{
    if (isClosing.load())
        return;

    if (presetBrowserCallOut.get() == &component)
        presetBrowserCallOut = nullptr;
    if (stateMenuCallOut.get() == &component)
        stateMenuCallOut = nullptr;
}

void GrovetVantuAudioProcessorEditor::componentVisibilityChanged (juce::Component&) {}

void GrovetVantuAudioProcessorEditor::setMenuHoverLock (bool locked)
{
    for (auto* button : {&previousPresetButton, &presetDisplayButton, &nextPresetButton})
        button->getProperties().set ("menuHoverLock", locked);
}

void GrovetVantuAudioProcessorEditor::clearStaleHover() {}
