// The A/B state menu under the slot buttons and the state clipboard shared by the module's editors.

#include "GrovetVantuAudioProcessorEditor.h"

#include "editor/StateClipboard.h"
#include "processor/GrovetVantuAudioProcessor.h"

namespace
{
// The height holds exactly four rows of 32 px (4 × 32 = 128), one per menu item.
constexpr int menuWidth = 160;
constexpr int menuHeight = 128;
constexpr int menuRowHeight = 32;
constexpr int menuFadeMs = 250;
// The target area is raised by this many pixels, so the box sits 12 px higher than the button's
// own bounds would place it.
constexpr int menuLift = 12;

const char* const defaultReference = "Factory/Default";

juce::String referenceOrDefault (const juce::String& reference)
{
    // Empty or whitespace-only references become "Factory/Default"; all others are returned
    // trimmed.
    const auto trimmed = reference.trim();
    return trimmed.isNotEmpty() ? trimmed : juce::String (defaultReference);
}

// The four actions on one slot, shown in a call-out box under its button.
class VykStateMenu : public juce::Component
{
public:
    VykStateMenu (const juce::String& title, bool pasteEnabled, std::function<void()> copyToOther,
                  std::function<void()> copyState, std::function<void()> paste, std::function<void()> reset,
                  std::function<void()> onDismiss)
        : dismissCallback (std::move (onDismiss)), copyToOtherButton (title, makeMontserratFont (18.0f)),
          copyStateButton ("Copy state", makeMontserratFont (18.0f)),
          pasteStateButton ("Paste state", makeMontserratFont (18.0f)),
          resetButton ("Reset to default", makeMontserratFont (18.0f))
    {
        setOpaque (false);

        // Only the first row rounds its top corners and only the last row its bottom ones, so the
        // four rows form one rounded block.
        setupItem (copyToOtherButton, std::move (copyToOther), true, true, false, false);
        setupItem (copyStateButton, std::move (copyState), false, false, false, false);
        setupItem (pasteStateButton, std::move (paste), false, false, false, false);
        setupItem (resetButton, std::move (reset), false, false, true, true);

        // Paste is enabled from the clipboard as read when the menu opens; a later clipboard
        // change does not update it.
        pasteStateButton.setEnabled (pasteEnabled);
    }

    // The menu itself draws nothing. With setOpaque (false), whatever lies behind shows between
    // the buttons.
    void paint (juce::Graphics&) override {}

    void resized() override
    {
        auto area = getLocalBounds();
        for (auto* button : {&copyToOtherButton, &copyStateButton, &pasteStateButton, &resetButton})
            button->setBounds (area.removeFromTop (juce::jmin (area.getHeight(), menuRowHeight)));
    }

    std::function<void()> dismissCallback;
    BarButton copyToOtherButton;
    BarButton copyStateButton;
    BarButton pasteStateButton;
    BarButton resetButton;

private:
    void setupItem (BarButton& button, std::function<void()> action, bool topLeft, bool topRight, bool bottomRight,
                    bool bottomLeft)
    {
        addAndMakeVisible (button);
        button.setLightText (true);
        button.justification = juce::Justification::centredLeft;
        button.textInset = 16;
        button.setHoverFill (true);
        button.setCornerRadius (12.0f);
        button.setCornerFlags (topLeft, topRight, bottomRight, bottomLeft);

        juce::WeakReference<juce::Component> weakMenu (this);
        button.onClick = [weakMenu, action = std::move (action)]
        {
            // Copies first: the action may take the menu, and with it this callback, away.
            const auto menuRef = weakMenu;
            const auto run = action;
            if (run)
                run();

            // The dismiss callback runs after the action only when the menu still exists. The cast
            // confirms the weak reference still points at one.
            if (auto* menu = dynamic_cast<VykStateMenu*> (menuRef.get()))
                if (const auto dismiss = menu->dismissCallback)
                    dismiss();
        };
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykStateMenu)
};

// Runs fn on the editor when it still exists and is not closing.
std::function<void()> onEditor (const juce::WeakReference<juce::Component>& weakEditor,
                                std::function<void (GrovetVantuAudioProcessorEditor&)> fn)
{
    // The weak reference lets the menu's actions outlive the editor. Once the editor is deleted,
    // or while it is closing, each action does nothing.
    return [weakEditor, fn = std::move (fn)]
    {
        auto* editor = GrovetVantuAudioProcessorEditor::getEditorFromWeakReference (weakEditor);
        if (editor != nullptr && !editor->isClosing.load())
            fn (*editor);
    };
}

BarButton& slotButtonOf (GrovetVantuAudioProcessorEditor& editor, int slot)
{
    // Any slot other than 0 maps to the B button.
    return slot == 0 ? editor.slotAButton : editor.slotBButton;
}

void takeOffAndDismiss (juce::CallOutBox& box)
{
    // The look-and-feel is taken off before dismissing, so the box no longer refers to the
    // editor's object while it goes.
    box.setLookAndFeel (nullptr);
    box.dismiss();
}
} // namespace

void GrovetVantuAudioProcessorEditor::showStateMenu (int slot, BarButton& targetButton)
{
    if (isClosing.load())
        return;

    // The slot is clamped so that 1 - slot always names the other of the two slots.
    slot = juce::jlimit (0, 1, slot);

    // An open menu and the preset browser are both closed before the new menu opens.
    if (auto* open = dynamic_cast<juce::CallOutBox*> (stateMenuCallOut.get()); open != nullptr && open->isShowing())
        dismissStateMenu();
    dismissPresetBrowser();

    const auto pasteEnabled =
        StateClipboard::isPasteable (getStateClipboard().readState(), audioProcessor->apvts.state.getType());

    const juce::WeakReference<juce::Component> weakEditor (this);
    const int other = 1 - slot;

    auto copyToOther = onEditor (weakEditor,
                                 [slot, other] (GrovetVantuAudioProcessorEditor& editor)
                                 {
                                     bool copied = false;
                                     // An exception from copySlot counts as a failed copy, so
                                     // nothing escapes into the button's click handling. The
                                     // target slot is reloaded and flashed only on success.
                                     try
                                     {
                                         copied = editor.getProcessor().copySlot (slot, other);
                                     }
                                     catch (...)
                                     {
                                         copied = false;
                                     }

                                     if (copied)
                                     {
                                         editor.reloadSlotFromProcessor (other);
                                         editor.flashSlotButton (other);
                                     }
                                 });

    auto copyState = onEditor (weakEditor,
                               [slot] (GrovetVantuAudioProcessorEditor& editor)
                               {
                                   if (editor.copyStateToClipboard (slot))
                                       editor.flashSlotButton (slot);
                               });

    auto paste = onEditor (weakEditor,
                           [slot] (GrovetVantuAudioProcessorEditor& editor)
                           {
                               if (editor.pasteStateFromClipboard (slot))
                                   editor.flashButton (slotButtonOf (editor, slot), 0.35f);
                           });

    auto reset = onEditor (weakEditor,
                           [slot] (GrovetVantuAudioProcessorEditor& editor)
                           {
                               // The slot's cached preset path, baseline and flags are reloaded
                               // only when the processor reports that the reset succeeded.
                               if (editor.getProcessor().resetSlotToDefaults (slot))
                               {
                                   editor.reloadSlotFromProcessor (slot);
                                   editor.flashButton (slotButtonOf (editor, slot), 0.3f);
                               }
                           });

    // This is passed as the menu's dismiss callback, so the menu closes after any of its four
    // actions.
    auto dismiss = [weakEditor]
    {
        if (auto* editor = getEditorFromWeakReference (weakEditor))
            editor->dismissStateMenu();
    };

    auto menu = std::make_unique<VykStateMenu> (slot == 0 ? "Copy A to B" : "Copy B to A", pasteEnabled,
                                                std::move (copyToOther), std::move (copyState), std::move (paste),
                                                std::move (reset), std::move (dismiss));
    menu->setBounds (0, 0, menuWidth, menuHeight);

    // The button's bounds are converted into the editor's coordinates before the lift.
    const auto targetArea = getLocalArea (&targetButton, targetButton.getLocalBounds()).translated (0, -menuLift);

    // The box takes ownership of the menu and deletes itself once dismissed.
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (menu), targetArea, this);
    if (calloutLookAndFeel != nullptr && &box.getLookAndFeel() != calloutLookAndFeel.get())
        box.setLookAndFeel (calloutLookAndFeel.get());
    box.setArrowSize (0.0f);
    // A click outside closes the box without reaching what lies under the pointer.
    box.setDismissalMouseClicksAreAlwaysConsumed (true);
    // The box was placed with the border of the look-and-feel it started with; place it again without one.
    box.updatePosition (targetArea, getLocalBounds());
    // The editor is registered as a component listener of the box. dismissStateMenu removes it
    // again before the box goes.
    box.addComponentListener (this);

    // The box starts transparent and fades in over 250 ms.
    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, menuFadeMs);

    stateMenuCallOut = &box;
    updateZOrder();

    // An open dialog is brought back in front of the new box so the menu does not cover it.
    if (openDialogCount.load() > 0)
        if (auto* dialog = currentDialog.get())
            dialog->toFront (true);
}

void GrovetVantuAudioProcessorEditor::dismissStateMenu()
{
    // Without a message manager nothing is dismissed. Off the message thread, the call is reposted
    // to that thread unless the editor is closing.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr)
        return;

    if (!messageManager->isThisTheMessageThread())
    {
        if (isClosing.load())
            return;

        const juce::WeakReference<juce::Component> weakEditor (this);
        juce::MessageManager::callAsync (
            [weakEditor]
            {
                if (auto* editor = getEditorFromWeakReference (weakEditor))
                    editor->dismissStateMenu();
            });
        return;
    }

    if (auto* box = dynamic_cast<juce::CallOutBox*> (stateMenuCallOut.get()))
    {
        auto& animator = juce::Desktop::getInstance().getAnimator();
        // Any running animation is cancelled, and the box stops reporting to the editor and taking
        // clicks, so it cannot act while it goes.
        animator.cancelAnimation (box, false);
        box->removeComponentListener (this);
        box->setInterceptsMouseClicks (false, false);

        if (isClosing.load())
        {
            // When closing, the box is dismissed at once. Otherwise a proxy fades out over 250 ms
            // while the real box is hidden, and the box is dismissed after the fade if it still
            // exists.
            takeOffAndDismiss (*box);
        }
        else
        {
            if (box->isShowing())
                animator.animateComponent (box, box->getBounds(), 0.0f, menuFadeMs, true, 1.0, 1.0);
            box->setVisible (false);

            const juce::WeakReference<juce::Component> weakBox (box);
            juce::Timer::callAfterDelay (menuFadeMs,
                                         [weakBox]
                                         {
                                             if (auto* closing = dynamic_cast<juce::CallOutBox*> (weakBox.get()))
                                                 takeOffAndDismiss (*closing);
                                         });
        }
    }

    // This is cleared on every message-thread path, including when no box was open.
    stateMenuCallOut = nullptr;
}

bool GrovetVantuAudioProcessorEditor::copyStateToClipboard (int slot)
{
    slot = juce::jlimit (0, 1, slot);

    // The state is fetched first; on failure the clipboard keeps its earlier contents.
    juce::MemoryBlock snapshot;
    if (!getProcessor().getSlotState (slot, snapshot))
        return false;

    // The flags and baseline are those this editor shows for the slot.
    StateClipboard::Contents contents;
    // swapWith moves the bytes into the clipboard contents without copying the block.
    contents.state.swapWith (snapshot);
    contents.presetReference = referenceOrDefault (slotPresetPaths[slot]);
    contents.dirty = cachedSlotDirty[slot];
    contents.hasBaseline = cachedSlotHasBaseline[slot];
    contents.baseline01.assign (std::begin (cachedSlotBaselines[slot]), std::end (cachedSlotBaselines[slot]));

    getStateClipboard().write (std::move (contents));
    return true;
}

bool GrovetVantuAudioProcessorEditor::pasteStateFromClipboard (int slot)
{
    slot = juce::jlimit (0, 1, slot);

    const auto contents = getStateClipboard().read(); // the lock is released again here

    // The state must match the processor's state type, so a state of another type is refused
    // before any slot is touched.
    if (!StateClipboard::isPasteable (contents.state, audioProcessor->apvts.state.getType()))
        return false;

    auto& owner = getProcessor();
    // The slot metadata is written only once the processor has accepted the state. The editor's
    // caches are then reloaded from the processor.
    if (!owner.setSlotState (slot, contents.state))
        return false;

    owner.setSlotMeta (slot, referenceOrDefault (contents.presetReference), contents.dirty, contents.hasBaseline,
                       contents.baseline01);
    reloadSlotFromProcessor (slot);
    return true;
}

void GrovetVantuAudioProcessorEditor::reloadSlotFromProcessor (int slot)
{
    if (slot != 0 && slot != 1)
        return;

    auto& owner = getProcessor();
    juce::String a, b;
    owner.getSlotPresets (a, b);
    // Unlike takeSlotPresetsFromProcessor, an empty reference here becomes "Factory/Default"
    // instead of keeping the editor's earlier path.
    slotPresetPaths[slot] = referenceOrDefault (slot == 0 ? a : b);

    for (int i = 0; i < ParameterIds::numTracked; ++i)
        cachedSlotBaselines[slot][i] = owner.slotBaselines[slot][i].load (std::memory_order_relaxed);
    cachedSlotDirty[slot] = owner.slotDirty[slot].load();
    cachedSlotHasBaseline[slot] = owner.slotHasBaseline[slot].load (std::memory_order_relaxed);

    updatePresetDisplay();
    repaint();
}
