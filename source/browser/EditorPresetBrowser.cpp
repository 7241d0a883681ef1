// The preset browser: a call-out under the preset display listing the presets by folder.

#include "editor/GrovetVantuAudioProcessorEditor.h"

#include "browser/PresetBrowserRows.h"
#include "browser/PresetCalloutContent.h"

namespace
{
// A delayed pin of the browser under the preset display: the call-out may be moved by JUCE's own
// placement after it was launched, so it is put back twice more.
struct PresetBrowserPin
{
    // Each target is held weakly, so a pin that fires after the editor, box or content is gone
    // finds null and does nothing.
    juce::WeakReference<juce::Component> editor;
    juce::WeakReference<juce::Component> callOut;
    juce::WeakReference<juce::Component> content;
    juce::Point<int> point; // in editor coordinates
};

// Converts the pin point from editor coordinates to the screen, then into the call-out's parent's
// coordinates, or keeps screen coordinates when the box has no parent, moves the box there and
// tells the content the same position.
void pinPresetBrowser (const PresetBrowserPin& pin)
{
    auto* editor = GrovetVantuAudioProcessorEditor::getEditorFromWeakReference (pin.editor);
    auto* callOut = pin.callOut.get();
    if (editor == nullptr || callOut == nullptr)
        return;

    const auto onScreen = editor->localPointToGlobal (pin.point);
    auto* parent = callOut->getParentComponent();
    const auto position = parent != nullptr ? parent->getLocalPoint (nullptr, onScreen) : onScreen;
    callOut->setTopLeftPosition (position);

    if (auto* content = dynamic_cast<VykDialog::PresetCalloutContent*> (pin.content.get()))
        content->setPinPosition (position);
}

// The pin is copied into the timer's lambda, so it outlives the caller's stack frame.
void schedulePin (const PresetBrowserPin& pin, int delayMs)
{
    juce::Timer::callAfterDelay (delayMs, [pin] { pinPresetBrowser (pin); });
}
} // namespace

// A second press while the browser is open closes it and blocks any reopening for 220 ms, because
// isPresetBrowserReopenBlocked compares the millisecond counter against presetBrowserReopenAtMs.
void GrovetVantuAudioProcessorEditor::togglePresetBrowser()
{
    if (isClosing.load())
        return;

    if (presetBrowserCallOut.get() != nullptr)
    {
        dismissPresetBrowser();
        presetBrowserReopenAtMs = juce::Time::getMillisecondCounter() + 220;
        return;
    }

    if (isPresetBrowserReopenBlocked())
        return;

    juce::WeakReference<juce::Component> weakEditor (this);
    // Opening is posted rather than done here, so the lambda checks everything again: by the time
    // it runs, the editor may be deleted or closing, may already show a browser, or may have
    // entered the reopen block.
    juce::MessageManager::callAsync (
        [weakEditor]
        {
            auto* editor = getEditorFromWeakReference (weakEditor);
            if (editor == nullptr || editor->isClosing.load() || editor->presetBrowserCallOut.get() != nullptr ||
                editor->isPresetBrowserReopenBlocked())
                return;
            editor->openPresetBrowser();
        });
}

// Scans presets only on first use, closes the state menu, and builds rows for the active slot's
// reference. The height is taken from the visible rows only, so presets in collapsed folders add
// nothing.
void GrovetVantuAudioProcessorEditor::openPresetBrowser()
{
    if (isClosing.load())
        return;

    if (!presetListScanned)
        scanPresets();
    dismissStateMenu();

    // jlimit keeps the index at 0 or 1, the two entries of slotPresetPaths.
    const auto activeReference = slotPresetPaths[juce::jlimit (0, 1, activeSlot.load())];
    auto rows = buildPresetBrowserRows (presetList, activeReference);
    const bool deleteEnabled = presetBrowser::isDeleteEnabled (activeReference);
    const int visibleRows = (int)presetBrowser::visiblePresetBrowserRows (rows, expandedPresetFolders).size();

    juce::WeakReference<juce::Component> weakEditor (this);
    // Every callback reaches the editor through a weak reference, so a row clicked after the
    // editor is gone does nothing. The content gets a pointer to expandedPresetFolders, which is
    // why dismissal during closing detaches it.
    auto content = std::make_unique<VykDialog::PresetCalloutContent> (
        std::move (rows),
        [weakEditor] (const juce::String& reference)
        {
            if (auto* editor = getEditorFromWeakReference (weakEditor))
                editor->loadPreset (reference);
        },
        [weakEditor]
        {
            if (auto* editor = getEditorFromWeakReference (weakEditor))
                editor->showSavePresetDialog();
        },
        [weakEditor]
        {
            if (auto* editor = getEditorFromWeakReference (weakEditor))
                editor->confirmDeletePreset();
        },
        deleteEnabled, &expandedPresetFolders,
        [weakEditor]
        {
            if (auto* editor = getEditorFromWeakReference (weakEditor))
                editor->dismissPresetBrowser();
        });

    setMenuHoverLock (true);
    for (auto* button : {&previousPresetButton, &presetDisplayButton, &nextPresetButton})
        button->animateHoverTo (1.0f);

    const int height = presetBrowser::contentHeightForRows (visibleRows);
    content->setSize (presetBrowser::contentWidth, height);

    // Worked numbers: the pin's left edge sits 80 px left of the previous-preset button, and its
    // top sits 6 px below the preset display's bottom. The target area is a strip 1 px high at the
    // display's bottom, as wide as the content.
    const int x0 = previousPresetButton.getX() - 80;
    const int y0 = presetDisplayButton.getBottom();
    const juce::Rectangle<int> targetArea (x0, y0, presetBrowser::contentWidth, 1);
    const juce::Point<int> pinPoint (x0, y0 + 6);

    // The raw pointer is taken before the unique_ptr is moved into the box, which then owns the
    // content.
    auto* contentPointer = content.get();
    auto& callOut = juce::CallOutBox::launchAsynchronously (std::move (content), targetArea, this);

    // The box's look-and-feel is replaced only when calloutLookAndFeel exists and differs from the
    // current one.
    if (&callOut.getLookAndFeel() != calloutLookAndFeel.get() && calloutLookAndFeel != nullptr)
        callOut.setLookAndFeel (calloutLookAndFeel.get());
    callOut.setArrowSize (0.0f);
    // The box gets this listener here and loses it again in dismissPresetBrowser.
    callOut.addComponentListener (this);
    callOut.setSize (presetBrowser::contentWidth, height);

    auto* parent = callOut.getParentComponent();
    // This is the same conversion as pinPresetBrowser, except the point goes straight from editor
    // coordinates into the parent's.
    const auto position = parent != nullptr ? parent->getLocalPoint (this, pinPoint) : localPointToGlobal (pinPoint);
    callOut.setTopLeftPosition (position);
    contentPointer->setPinPosition (position);

    // The position is applied now and then again after 1 ms and after 16 ms, in case JUCE's
    // placement has moved the box in between.
    const PresetBrowserPin pin{weakEditor, &callOut, contentPointer, pinPoint};
    schedulePin (pin, 1);
    schedulePin (pin, 16);

    // The box starts fully transparent and fades in over 250 ms.
    callOut.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&callOut, 250);

    // Toggling and dismissal both treat a non-null presetBrowserCallOut as meaning the browser is
    // open.
    presetBrowserCallOut = &callOut;
    updateZOrder();
}

// Does nothing when no message manager exists. Off the message thread it posts itself to that
// thread, unless the editor is closing. On the message thread it ends the fade, unhooks and
// dismisses the box, releases the hover lock and, unless the editor is closing, clears stale hover
// 1 ms later.
void GrovetVantuAudioProcessorEditor::dismissPresetBrowser()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr)
        return;

    if (!messageManager->isThisTheMessageThread())
    {
        if (!isClosing.load())
        {
            juce::WeakReference<juce::Component> weakEditor (this);
            juce::MessageManager::callAsync (
                [weakEditor]
                {
                    if (auto* editor = getEditorFromWeakReference (weakEditor))
                        editor->dismissPresetBrowser();
                });
        }
        return;
    }

    if (auto* callOut = dynamic_cast<juce::CallOutBox*> (presetBrowserCallOut.get()))
    {
        // Stops any running fade-in so the animator no longer holds the box, and moves the box to
        // its final position.
        juce::Desktop::getInstance().getAnimator().cancelAnimation (callOut, true);
        callOut->removeComponentListener (this);

        if (isClosing.load())
        {
            // The content keeps a pointer to this editor's folder states: it gets its own copy, and the
            // box leaves the editor at once instead of waiting for its posted close.
            for (auto* child : callOut->getChildren())
                if (auto* content = dynamic_cast<VykDialog::PresetCalloutContent*> (child))
                    content->detachFolderStates();
            callOut->setVisible (false);
            if (callOut->getParentComponent() == this)
                removeChildComponent (callOut);
        }

        // The box is reset to the default look-and-feel before dismissal, so it no longer refers
        // to calloutLookAndFeel.
        callOut->setLookAndFeel (nullptr);
        callOut->dismiss();
    }

    // This is cleared even when no box was found, so the next toggle opens a fresh browser.
    presetBrowserCallOut = nullptr;
    setMenuHoverLock (false);

    if (!isClosing.load())
    {
        juce::WeakReference<juce::Component> weakEditor (this);
        juce::Timer::callAfterDelay (1,
                                     [weakEditor]
                                     {
                                         auto* editor = getEditorFromWeakReference (weakEditor);
                                         if (editor != nullptr && !editor->isClosing.load())
                                             editor->clearStaleHover();
                                     });
    }
}

bool GrovetVantuAudioProcessorEditor::isPresetBrowserReopenBlocked() const
{
    return juce::Time::getMillisecondCounter() < presetBrowserReopenAtMs;
}
