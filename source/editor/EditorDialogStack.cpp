// The editor's stack of embedded dialogs, the fixed front-to-back order of its layers, the clean-up after
// a call-out box closes, and the editor's teardown.

#include "GrovetVantuAudioProcessorEditor.h"

#include "dialogs/ConfirmContent.h"
#include "dialogs/EmbeddedDialogHost.h"
#include "dialogs/TextInputContent.h"
#include "editor/EditorListeners.h"
#include "processor/GrovetVantuAudioProcessor.h"

#include <algorithm>

namespace
{
using Editor = GrovetVantuAudioProcessorEditor;

bool isOnMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}

// Runs closeEmbeddedDialog on the message thread for a close requested elsewhere.
class CloseDialogMessage : public juce::CallbackMessage
{
public:
    CloseDialogMessage (juce::WeakReference<juce::Component> editorToUse,
                        juce::WeakReference<juce::Component> dialogToClose)
        : editor (std::move (editorToUse)), dialog (std::move (dialogToClose))
    {
    }

    void messageCallback() override
    {
        auto* owner = Editor::getEditorFromWeakReference (editor);
        if (auto* d = dialog.get(); owner != nullptr && d != nullptr)
            owner->closeEmbeddedDialog (d);
    }

private:
    juce::WeakReference<juce::Component> editor, dialog;
};

// Closes one shown dialog with its result. All copies share the `handled` flag, so only the first result
// of a dialog is delivered, whichever path (button, key, text field, another thread) gives it.
struct DialogCloseHandler
{
    std::shared_ptr<std::atomic<bool>> handled;
    juce::WeakReference<juce::Component> editor;
    juce::WeakReference<juce::Component> host;
    VykDialog::VykModalContent* content = nullptr;
    std::function<void (VykDialog::VykModalContent*, int)> onResult;

    void operator() (int result) const
    {
        // Work on a copy: the result callback may delete whatever holds this handler.
        const DialogCloseHandler self = *this;
        self.close (result);
    }

    void close (int result) const
    {
        if (handled == nullptr || handled->exchange (true))
            return;

        if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
            return;

        if (isOnMessageThread())
        {
            deliver (result);
            return;
        }

        const DialogCloseHandler copy = *this;
        juce::MessageManager::callAsync ([copy, result] { copy.deliver (result); });
    }

    void deliver (int result) const
    {
        if (Editor::getEditorFromWeakReference (editor) == nullptr || host.get() == nullptr)
            return;

        if (onResult && content != nullptr)
        {
            const auto callback = onResult;
            callback (content, result);
        }

        // The callback may have closed the editor or removed the dialog.
        auto* owner = Editor::getEditorFromWeakReference (editor);
        if (auto* h = host.get(); owner != nullptr && h != nullptr)
            owner->closeEmbeddedDialog (h);
    }
};

void installContentLook (VykDialog::VykModalContent& content, juce::Component& host)
{
    if (&host.getLookAndFeel() != &content.lookAndFeel)
        host.setLookAndFeel (&content.lookAndFeel);
}

void setUpConfirmContent (VykDialog::VykModalContent* content, juce::Component* host, std::function<void (int)> close)
{
    auto* confirm = dynamic_cast<VykDialog::ConfirmContent*> (content);
    if (confirm == nullptr || host == nullptr)
        return;

    confirm->okButton.onClick = [close] { close (1); };
    confirm->cancelButton.onClick = [close] { close (0); };
    installContentLook (*confirm, *host);
}

void setUpPresetNameContent (VykDialog::VykModalContent* content, juce::Component* host,
                             std::function<void (int)> close)
{
    auto* name = dynamic_cast<VykDialog::PresetNameContent*> (content);
    if (name == nullptr || host == nullptr)
        return;

    name->confirmButton.onClick = [close] { close (1); };
    name->cancelButton.onClick = [close] { close (0); };
    installContentLook (*name, *host);

    // Typing replaces the proposed name.
    auto& field = name->textEditor;
    field.grabKeyboardFocus();
    field.setCaretPosition (0);
    field.setHighlightedRegion ({0, field.getText().length()});

    name->onSubmit = [close] { close (1); };
}

// Where the keys go while a dialog is open: the part of its content that takes them (the name field),
// or the dialog itself.
juce::Component& keyboardFocusTargetOf (juce::Component& dialog)
{
    if (auto* host = dynamic_cast<VykDialog::EmbeddedDialogHost*> (&dialog))
        if (auto* content = host->getContent())
            if (auto* inside = content->getKeyboardFocusTarget(); inside != nullptr && inside->isShowing())
                return *inside;

    return dialog;
}

// After a call-out box hid or went away: release the hover lock unless the browser is still showing,
// and fade out a hover the mouse has left meanwhile.
void scheduleHoverCleanUp (Editor& editor)
{
    juce::WeakReference<juce::Component> weakEditor (&editor);
    juce::Timer::callAfterDelay (1,
                                 [weakEditor]
                                 {
                                     auto* owner = Editor::getEditorFromWeakReference (weakEditor);
                                     if (owner == nullptr || owner->isClosing.load())
                                         return;

                                     auto* box = owner->presetBrowserCallOut.get();
                                     if (box == nullptr || !box->isShowing())
                                         owner->setMenuHoverLock (false);

                                     owner->clearStaleHover();
                                 });
}
} // namespace

//==============================================================================
GrovetVantuAudioProcessorEditor::~GrovetVantuAudioProcessorEditor()
{
    shortcutSubscription.unsubscribe(); // before anything else, so no other editor calls back into this one
    isClosing = true;

    const bool onMessageThread = isOnMessageThread();

    if (onMessageThread && outsideClickListener != nullptr)
        removeMouseListener (outsideClickListener.get());
    outsideClickListener.reset();

    inputMeter.reset();
    outputMeter.reset();

    const auto deleteAttachments = [this]
    {
        driveAttachment.reset();
        levelAttachment.reset();
        inputGainAttachment.reset();
        outputGainAttachment.reset();
        vantuSwitchAttachment.reset();
        bypassAttachment.reset();
        channelModeAttachment.reset();
        polarityAttachment.reset();
        filterAttachment.reset();
        hpfAttachment.reset();
        mixAttachment.reset();
        lpfAttachment.reset();
    };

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

        // Attachments go before the controls they drive.
        deleteAttachments();

        // With isClosing set both boxes go at once, without a fade.
        dismissStateMenu();
        dismissPresetBrowser();
        removeAllEmbeddedDialogs();

        stopTimer();
        inputMeter.reset();
        outputMeter.reset();
        for (auto* knob : {&hpfKnob, &mixKnob, &lpfKnob})
        {
            knob->onDragStart = nullptr;
            knob->onValueChange = nullptr;
            knob->onDragEnd = nullptr;
            knob->setLookAndFeel (nullptr);
        }
        for (auto* controller : {hpfLabelController.get(), mixLabelController.get(), lpfLabelController.get()})
            if (controller != nullptr)
                controller->cancel();
    }
    else
    {
        presetBrowserCallOut = nullptr;
        stateMenuCallOut = nullptr;
        embeddedDialogs.clear();
        currentDialog = nullptr;
        openDialogCount = 0;
        deleteAttachments();
    }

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
std::function<double()>& GrovetVantuAudioProcessorEditor::dialogClock()
{
    static std::function<double()> clock;
    return clock;
}

juce::Component* GrovetVantuAudioProcessorEditor::pushEmbeddedDialog (std::unique_ptr<juce::Component> dialog)
{
    if (dialog == nullptr)
        return nullptr;

    dismissPresetBrowser();

    auto* raw = dialog.get();

    // Focus can land in a dialog that is no longer the current one, past the editor's own focus
    // callbacks: JUCE tells the editor only when the focus enters or leaves it, not when it moves between
    // its dialogs.
    if (auto* layer = dynamic_cast<Vykasa::ui::ModalTransitionHost*> (raw))
    {
        juce::WeakReference<juce::Component> weakEditor (this);
        layer->onFocusArrived = [weakEditor]
        {
            if (auto* owner = getEditorFromWeakReference (weakEditor))
                owner->keepFocusInCurrentDialog();
        };
    }

    embeddedDialogs.push_back (std::move (dialog));
    raw->setVisible (true);
    addChildComponent (raw);
    raw->setBounds (0, 0, getWidth(), getHeight());

    currentDialog = raw;
    ++openDialogCount;

    updateZOrder();
    raw->grabKeyboardFocus();
    return raw;
}

void GrovetVantuAudioProcessorEditor::closeEmbeddedDialog (juce::Component* dialog)
{
    if (dialog == nullptr || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    if (!isOnMessageThread())
    {
        (new CloseDialogMessage (juce::WeakReference<juce::Component> (this),
                                 juce::WeakReference<juce::Component> (dialog)))
            ->post();
        return;
    }

    if (auto* host = dynamic_cast<Vykasa::ui::ModalTransitionHost*> (dialog))
    {
        juce::WeakReference<juce::Component> weakEditor (this), weakDialog (dialog);
        host->beginClose (
            [weakEditor, weakDialog]
            {
                auto* owner = getEditorFromWeakReference (weakEditor);
                if (auto* d = weakDialog.get(); owner != nullptr && d != nullptr)
                    owner->removeEmbeddedDialog (d);
            });
        return;
    }

    removeEmbeddedDialog (dialog);
}

void GrovetVantuAudioProcessorEditor::removeEmbeddedDialog (juce::Component* dialog)
{
    if (dialog == nullptr)
        return;

    const auto it = std::find_if (embeddedDialogs.begin(), embeddedDialogs.end(),
                                  [dialog] (const auto& d) { return d.get() == dialog; });
    if (it == embeddedDialogs.end())
        return;

    const bool hadFocus = dialog->hasKeyboardFocus (true);

    // JUCE hands a departing child's focus to the editor; updateZOrder below passes it on to the dialog
    // that is current from then on.
    dialog->setLookAndFeel (nullptr);
    removeChildComponent (dialog);

    // Deleted once it is off the stack, so that nothing its deletion sets off finds the stack mid-erase.
    auto removed = std::move (*it);
    embeddedDialogs.erase (it);
    removed.reset();

    if (openDialogCount.fetch_sub (1) <= 1)
        openDialogCount = 0;

    currentDialog = embeddedDialogs.empty() ? nullptr : embeddedDialogs.back().get();

    if (embeddedDialogs.empty() && !isClosing.load())
    {
        // The dialogs hid the bypass veil; it returns when the last one has gone and the pedal is bypassed.
        if (lastBypassed)
            bypassDimOverlay.show (250, 0.72f);

        // Keys go back to the editor's shortcuts.
        if (hadFocus && isShowing())
            grabKeyboardFocus();
    }

    updateZOrder();
}

void GrovetVantuAudioProcessorEditor::removeAllEmbeddedDialogs()
{
    for (auto& dialog : embeddedDialogs)
    {
        // The focus goes with the dialogs instead of passing to the editor that is being taken apart.
        if (dialog->hasKeyboardFocus (true))
            dialog->giveAwayKeyboardFocus();
        dialog->setLookAndFeel (nullptr);
        removeChildComponent (dialog.get());
    }

    // Moved out first: deleting a dialog must not find the stack half-emptied.
    auto dialogs = std::move (embeddedDialogs);
    embeddedDialogs.clear();
    dialogs.clear();

    currentDialog = nullptr;
    openDialogCount = 0;
    updateZOrder();
}

void GrovetVantuAudioProcessorEditor::showPresetNameDialog (const juce::String& title, const juce::String& message,
                                                            const juce::String& initialText,
                                                            std::function<void (int, juce::String)> callback)
{
    if (isClosing.load())
        return;

    dismissStateMenu();
    dismissPresetBrowser();

    juce::WeakReference<juce::Component> weakEditor (this);
    presentPresetNameDialog (title, message, initialText,
                             [weakEditor, callback = std::move (callback)] (int result, juce::String text)
                             {
                                 if (callback)
                                     callback (result, text);
                                 if (auto* owner = getEditorFromWeakReference (weakEditor))
                                     owner->repaint();
                             });
}

void GrovetVantuAudioProcessorEditor::showConfirmDialog (const juce::String& title, const juce::String& message,
                                                         const juce::String& okText, const juce::String& cancelText,
                                                         std::function<void (int)> callback)
{
    if (isClosing.load())
        return;

    dismissStateMenu();
    dismissPresetBrowser();

    juce::WeakReference<juce::Component> weakEditor (this);
    presentConfirmDialog (title, message, okText, cancelText,
                          [weakEditor, callback = std::move (callback)] (int result)
                          {
                              if (callback)
                                  callback (result);
                              if (auto* owner = getEditorFromWeakReference (weakEditor))
                                  owner->repaint();
                          });
}

//==============================================================================
void GrovetVantuAudioProcessorEditor::showEmbeddedDialog (
    std::unique_ptr<VykDialog::VykModalContent> content,
    std::function<void (VykDialog::VykModalContent*, juce::Component*, std::function<void (int)>)> setup,
    std::function<void (VykDialog::VykModalContent*, int)> onResult)
{
    if (content == nullptr || !isOnMessageThread())
        return; // the content goes with the unique pointer; no callback runs

    auto handled = std::make_shared<std::atomic<bool>> (false);
    auto* contentPointer = content.get();
    auto host = std::make_unique<VykDialog::EmbeddedDialogHost> (std::move (content), nullptr);
    auto* hostPointer = host.get();

    if (const auto clock = dialogClock())
    {
        hostPointer->setClock (clock);
        hostPointer->setAnimationClock ([clock] { return (juce::uint32) (juce::int64)clock(); });
    }

    DialogCloseHandler handler;
    handler.handled = handled;
    handler.editor = this;
    handler.host = hostPointer;
    handler.content = contentPointer;
    handler.onResult = std::move (onResult);
    const std::function<void (int)> close = handler;
    hostPointer->onResult = close;

    pushEmbeddedDialog (std::move (host));

    // The dim passes to the new dialog at the level it has reached, so it never flickers.
    for (auto* child : getChildren())
        if (auto* other = dynamic_cast<Vykasa::ui::ModalTransitionHost*> (child);
            other != nullptr && other != hostPointer && other->holdsDimLayer())
            hostPointer->takeDimFrom (*other);

    hostPointer->beginOpen();

    if (setup)
        setup (contentPointer, hostPointer, close);
}

void GrovetVantuAudioProcessorEditor::presentConfirmDialog (const juce::String& title, const juce::String& message,
                                                            const juce::String& okText, const juce::String& cancelText,
                                                            std::function<void (int)> onResult)
{
    showEmbeddedDialog (std::make_unique<VykDialog::ConfirmContent> (title, message, okText, cancelText),
                        setUpConfirmContent,
                        [onResult = std::move (onResult)] (VykDialog::VykModalContent*, int result)
                        {
                            if (onResult)
                                onResult (result);
                        });
}

void GrovetVantuAudioProcessorEditor::presentPresetNameDialog (const juce::String& title, const juce::String& message,
                                                               const juce::String& initialName,
                                                               std::function<void (int, juce::String)> onResult)
{
    showEmbeddedDialog (std::make_unique<VykDialog::PresetNameContent> (title, message, initialName),
                        setUpPresetNameContent,
                        [onResult = std::move (onResult)] (VykDialog::VykModalContent* content, int result)
                        {
                            if (!onResult)
                                return;
                            auto* name = dynamic_cast<VykDialog::PresetNameContent*> (content);
                            onResult (result, name != nullptr ? name->textEditor.getText() : juce::String());
                        });
}

//==============================================================================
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
        dialog->setBounds (0, 0, getWidth(), getHeight());
        // Raised without taking the focus: a refresh must not pull the focus out of a dialog's text field,
        // nor out of a modal box above the dialog (the interface-size menu), which gives the focus back to
        // where it was in the dialog when it closes.
        dialog->toFront (false);
        if (!dialog->hasKeyboardFocus (true) && !dialog->isCurrentlyBlockedByAnotherModalComponent())
            keyboardFocusTargetOf (*dialog).grabKeyboardFocus();
    }
}

//==============================================================================
void GrovetVantuAudioProcessorEditor::focusGained (FocusChangeType)
{
    keepFocusInCurrentDialog();
}

void GrovetVantuAudioProcessorEditor::focusOfChildComponentChanged (FocusChangeType)
{
    keepFocusInCurrentDialog();
}

void GrovetVantuAudioProcessorEditor::keepFocusInCurrentDialog()
{
    // An open dialog owns the keys. The focus can still land elsewhere in the editor: the window system's
    // focus-in can arrive late (as under load, or in a host that focuses its plug-in windows late), and JUCE
    // answers it by handing the focus back to whatever held it at the window's last focus-out, which can be
    // the editor from before the dialog opened; a typed preset name would then be lost to the shortcuts.
    auto* dialog = currentDialog.get();
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (redirectingFocus || isClosing.load() || dialog == nullptr || focused == nullptr || focused == dialog ||
        dialog->isParentOf (focused))
        return;

    // Only focus inside the editor is moved; a modal box above the dialog (the size menu) keeps its own.
    if ((focused != this && !isParentOf (focused)) || !dialog->isShowing() ||
        dialog->isCurrentlyBlockedByAnotherModalComponent())
        return;

    const juce::ScopedValueSetter<bool> once (redirectingFocus, true);
    keyboardFocusTargetOf (*dialog).grabKeyboardFocus();
}

//==============================================================================
void GrovetVantuAudioProcessorEditor::componentBeingDeleted (juce::Component& component)
{
    if (isClosing.load())
        return;

    // This runs inside the box's base destructor, where its own type can no longer be recognised: compare
    // with the stored references. The editor listens to nothing but its call-out boxes.
    if (presetBrowserCallOut.get() == &component)
        presetBrowserCallOut = nullptr;
    if (stateMenuCallOut.get() == &component)
        stateMenuCallOut = nullptr;

    scheduleHoverCleanUp (*this);
}

void GrovetVantuAudioProcessorEditor::componentVisibilityChanged (juce::Component& component)
{
    if (isClosing.load())
        return;

    if (dynamic_cast<juce::CallOutBox*> (&component) != nullptr || &component == presetBrowserCallOut.get() ||
        &component == stateMenuCallOut.get())
        scheduleHoverCleanUp (*this);
}

void GrovetVantuAudioProcessorEditor::setMenuHoverLock (bool locked)
{
    for (auto* button : {&previousPresetButton, &presetDisplayButton, &nextPresetButton})
        button->getProperties().set ("menuHoverLock", locked);
}

void GrovetVantuAudioProcessorEditor::clearStaleHover()
{
    const auto mouse = getLocalPoint (nullptr, juce::Desktop::getMousePosition());

    for (auto* button : {&previousPresetButton, &presetDisplayButton, &nextPresetButton})
        if (!button->getBounds().contains (mouse))
            button->animateHoverTo (0.0f);
}
