// Clicks on the editor's bar buttons and the keyboard shortcuts: both end in the same commands.

#include "GrovetVantuAudioProcessorEditor.h"

#include "editor/EditorListeners.h"
#include "processor/GrovetVantuAudioProcessor.h"
#include "processor/PresetStore.h"

using namespace EditorCommands;

namespace
{
constexpr int panelFadeMs = 200;

// The maker's pages are not published yet; these documentation-only addresses stand in for them.
constexpr const char* manualAddress = "https://example.com/vykasa/vantu/manual";
constexpr const char* websiteAddress = "https://example.com/vykasa/vantu";

void fadePanelOut (juce::ComponentAnimator& animator, juce::Component& panel)
{
    // With the proxy flag set, the animator fades a snapshot copy, so the panel itself can be
    // hidden at once; a panel that is not showing is simply hidden.
    if (panel.isShowing())
        animator.animateComponent (&panel, panel.getBounds(), 0.0f, panelFadeMs, true, 1.0, 1.0);
    panel.setVisible (false);
}

// JUCE's fadeIn skips a component that is visible at full alpha, and a fade-out still pending would then
// hide the panel again: drop the pending fade and start from alpha 0.
void fadePanelIn (juce::ComponentAnimator& animator, juce::Component& panel)
{
    animator.cancelAnimation (&panel, false);
    // Brought to the front before showing, so the fade runs above its siblings.
    panel.toFront (false);
    panel.setAlpha (0.0f);
    panel.setVisible (true);
    animator.animateComponent (&panel, panel.getBounds(), 1.0f, panelFadeMs, false, 1.0, 1.0);
}

void setParameterInGesture (juce::RangedAudioParameter& parameter, float normalisedValue)
{
    // Begin and end around the single set make the host treat the change as one complete user
    // gesture.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}
} // namespace

const char* const GrovetVantuAudioProcessorEditor::manualPageAddress = manualAddress;
const char* const GrovetVantuAudioProcessorEditor::websitePageAddress = websiteAddress;

std::function<void (const juce::URL&)>& GrovetVantuAudioProcessorEditor::urlOpener()
{
    // Held as a static, replaceable function; buttonClicked calls it only when it is non-empty, so
    // it can be swapped or cleared.
    static std::function<void (const juce::URL&)> opener = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };
    return opener;
}

//==============================================================================
int getChoiceIndex (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId)
{
    auto* parameter = tree.getParameter (parameterId);
    // A missing parameter reads as choice 0.
    if (parameter == nullptr)
        return 0;

    int index = 0;
    // Choice parameters give their index directly; any other parameter is denormalised and
    // rounded, then the result is clamped to the three choices 0..2.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
        index = choice->getIndex();
    else
        index = juce::roundToInt (parameter->convertFrom0to1 (parameter->getValue()));

    return juce::jlimit (0, 2, index);
}

void setChoiceParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, int index)
{
    if (auto* parameter = tree.getParameter (parameterId))
        setParameterInGesture (*parameter, parameter->convertTo0to1 (static_cast<float> (juce::jlimit (0, 2, index))));
}

int cycleChoiceParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId)
{
    // Wraps after the third choice: 0 goes to 1, 1 to 2, and 2 back to 0.
    const int next = (getChoiceIndex (tree, parameterId) + 1) % 3;
    setChoiceParameter (tree, parameterId, next);
    return next;
}

//==============================================================================
int InfoKeyListener::commandForKey (const juce::KeyPress& key)
{
    // Letters are compared in upper case, so "a" and "A" both switch slots; letters are matched
    // before any modifier is checked.
    switch (juce::CharacterFunctions::toUpperCase (key.getTextCharacter()))
    {
        case 'I':
            return cmdToggleAdvancedPanel;
        case 'A':
            return cmdSwitchSlot;
        case 'B':
            return cmdToggleBypass;
        case 'C':
            return cmdCopyToOtherSlot;
        case 'M':
            return cmdToggleVantuSwitch;
        case 'P':
            return cmdTogglePresetBrowser;
        default:
            break;
    }

    // Only Shift with the arrows steps through presets; plain arrows stay with other handlers.
    if (key.getModifiers().isShiftDown())
    {
        if (key.getKeyCode() == juce::KeyPress::rightKey)
            return cmdNextPreset;
        if (key.getKeyCode() == juce::KeyPress::leftKey)
            return cmdPreviousPreset;
    }

    return 0;
}

bool InfoKeyListener::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // The editor is reached through a weak reference; a destroyed or closing editor leaves the key
    // unhandled.
    auto* owner = GrovetVantuAudioProcessorEditor::getEditorFromWeakReference (editor);
    if (owner == nullptr || owner->isClosing.load())
        return false;

    // Typing in a text field is never a shortcut.
    for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return false;

    // Behind an open dialog the keys belong to the dialog: a shortcut there would change what the dialog
    // asked about (the settings an overwrite saves, the preset a deletion removes).
    if (owner->openDialogCount.load() > 0)
        return false;

    // Bit 0 of uiShortcutsState enables shortcuts; shortcutsButton toggles the same bit.
    if ((owner->getProcessor().uiShortcutsState.load() & 1) == 0)
        return false;

    const int command = commandForKey (key);
    if (command == 0)
        return false;

    // Returning true consumes the key, so it does not also reach other listeners.
    owner->handleCommandMessage (command);
    return true;
}

//==============================================================================
void GrovetVantuAudioProcessorEditor::handleCommandMessage (int commandId)
{
    auto& owner = getProcessor();

    switch (commandId)
    {
        case cmdToggleAdvancedPanel:
        {
            // The toggle state is set without notification and the panel is shown directly, so the
            // button's own click path does not run a second time.
            const bool on = !advancedToggleButton.getToggleState();
            advancedToggleButton.setToggleState (on, juce::dontSendNotification);
            setAdvancedPanelVisible (on);
            break;
        }

        case cmdSwitchSlot:
            // isStateA true means slot 0 is active, so the request is always the other slot.
            switchToSlot (owner.isStateA.load() ? 1 : 0);
            break;

        case cmdToggleBypass:
            if (auto* parameter = owner.apvts.getParameter (ParameterIds::bypassOn))
                setParameterInGesture (*parameter, parameter->getValue() < 0.5f ? 1.0f : 0.0f);
            break;

        case cmdCopyToOtherSlot:
        {
            const int from = owner.isStateA.load() ? 0 : 1;
            const int to = 1 - from;
            bool copied = false;
            try
            {
                // copySlot may throw; any exception counts as no copy, so nothing is reloaded or
                // flashed.
                copied = owner.copySlot (from, to);
            }
            catch (...)
            {
                copied = false;
            }

            // Only a copy that happened is confirmed with a flash.
            if (copied)
            {
                // The target slot's editor state is reloaded from the processor before the flash
                // confirms it.
                reloadSlotFromProcessor (to);
                flashSlotButton (to);
            }
            break;
        }

        case cmdToggleVantuSwitch:
            if (auto* parameter = owner.apvts.getParameter (ParameterIds::vantuSwitch))
                setParameterInGesture (*parameter, parameter->getValue() > 0.5f ? 0.0f : 1.0f);
            break;

        case cmdTogglePresetBrowser:
            // No browser is opened or closed while the editor is closing.
            if (!isClosing.load())
                togglePresetBrowser();
            break;

        case cmdNextPreset:
            // Routed through buttonClicked, so the shortcut behaves exactly like a click, flash
            // included.
            buttonClicked (&nextPresetButton);
            break;

        case cmdPreviousPreset:
            buttonClicked (&previousPresetButton);
            break;

        default:
            break;
    }
}

void GrovetVantuAudioProcessorEditor::switchToSlot (int requested)
{
    auto& owner = getProcessor();
    if (requested == 0)
        owner.selectSlotA();
    else
        owner.selectSlotB();

    // A switch can fail (an unusable stored snapshot): show the slot that is really active, and only
    // rebaseline and record the reference when the requested slot is active now.
    const int active = owner.isStateA.load() ? 0 : 1;
    slotAButton.setSelected (active == 0);
    slotBButton.setSelected (active == 1);
    activeSlot = active;

    if (active == requested)
    {
        rebaselineSlot (active);
        // Stores this editor's preset reference for the now-active slot in the processor.
        owner.setSlotPreset (active, slotPresetPaths[active]);
    }

    updatePresetDisplay();
}

void GrovetVantuAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;

    auto& owner = getProcessor();

    // Every bar button except the preset display flashes on click.
    if (dynamic_cast<BarButton*> (button) != nullptr && button != &presetDisplayButton)
        flashButton (*button, 0.4f);

    if (button == &slotAButton || button == &slotBButton)
    {
        switchToSlot (button == &slotAButton ? 0 : 1);
        return;
    }

    if (button == &previousPresetButton || button == &nextPresetButton)
    {
        // The preset list is scanned lazily, on the first step.
        if (!presetListScanned)
            scanPresets();

        if (presetStore == nullptr || presetList.empty())
            return;

        const int slot = juce::jlimit (0, 1, activeSlot.load());
        auto current = slotPresetPaths[slot].trim();
        // With no reference yet, the first preset counts as current, so Next from nothing goes to
        // the second preset.
        if (current.isEmpty())
            current = presetList.front().path;

        // The exact reference wins: two presets whose names differ only in case can both exist, and
        // matching the current one ignoring case would find the other one. Without an exact match, a
        // reference spelled in another case still counts as its preset.
        const auto findIndex = [this, &current] (bool ignoreCase)
        {
            for (size_t i = 0; i < presetList.size(); ++i)
                if (ignoreCase ? presetList[i].path.equalsIgnoreCase (current) : presetList[i].path == current)
                    return static_cast<int> (i);
            return -1;
        };

        int index = findIndex (false);
        if (index < 0)
            index = findIndex (true);

        const int n = static_cast<int> (presetList.size());
        const int step = button == &nextPresetButton ? 1 : -1;
        // jmax turns not-found into 0, and adding n keeps the dividend positive for step -1. With
        // n = 5 and index 0, Previous gives (0 + 5 - 1) % 5 = 4, the last preset.
        const int next = (juce::jmax (index, 0) + n + step) % n;
        const auto reference = presetList[static_cast<size_t> (next)].path;
        loadPreset (reference);
        return;
    }

    if (button == &presetDisplayButton)
    {
        togglePresetBrowser();
        return;
    }

    if (button == &manualButton || button == &websiteButton)
    {
        const juce::URL url (button == &manualButton ? manualPageAddress : websitePageAddress);
        if (auto& opener = urlOpener())
            opener (url);
        return;
    }

    if (button == &shortcutsButton)
    {
        // The new setting is the opposite of bit 0: a clear bit means shortcuts are being turned
        // on.
        const bool enabled = (owner.uiShortcutsState.load() & 1) == 0;
        vykUiShortcuts::writeSetting (owner.uiShortcutsState, vykUiShortcuts::getPreferenceFile ("VANTU"), enabled);
        // Outside the Standalone wrapper, the new setting is also handed to
        // vykUiShortcuts::broadcast after the preference file is written.
        if (owner.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
            vykUiShortcuts::broadcast (&owner.uiShortcutsState, "VANTU", owner.wrapperType, enabled);
        updateShortcutsButton();
        return;
    }

    if (button == &limiterModeButton)
    {
        // The limiter mode cycles through its three choices, and the button label follows.
        cycleChoiceParameter (owner.apvts, ParameterIds::limiterButton);
        updateLimiterButton();
        return;
    }
}

//==============================================================================
void GrovetVantuAudioProcessorEditor::flashButton (juce::Component& target, float peak)
{
    // One overlay component serves every flash; each flash recolours and reshapes it.
    clickFlashOverlay.colour = juce::Colours::white;
    clickFlashOverlay.repaint();

    if (auto* bar = dynamic_cast<BarButton*> (&target))
    {
        clickFlashOverlay.cornerRadius = bar->getCornerRadius();
        // The overlay copies the button's radius and per-corner rounding, so the flash matches
        // segmented bar shapes.
        clickFlashOverlay.setCorners (bar->isCornerRounded (0), bar->isCornerRounded (1), bar->isCornerRounded (2),
                                      bar->isCornerRounded (3));
    }
    else
    {
        clickFlashOverlay.cornerRadius = 12.0f;
        clickFlashOverlay.setCorners (true, true, true, true);
    }

    auto* parent =
        target.getParentComponent() != nullptr ? target.getParentComponent() : static_cast<juce::Component*> (this);
    // The overlay is moved into the target's parent, because target.getBounds() is in that
    // parent's coordinates; a target without a parent uses the editor.
    if (clickFlashOverlay.getParentComponent() != parent)
    {
        if (auto* oldParent = clickFlashOverlay.getParentComponent())
            oldParent->removeChildComponent (&clickFlashOverlay);
        parent->addAndMakeVisible (clickFlashOverlay);
    }

    clickFlashOverlay.setVisible (true);
    clickFlashOverlay.setBounds (target.getBounds());
    clickFlashOverlay.toFront (false);
    clickFlashOverlay.pulse (60, 260, peak, 1);
    clickFlashOverlay.toFront (false);
    // updateZOrder runs after the overlay has been raised.
    updateZOrder();
}

void GrovetVantuAudioProcessorEditor::flashSlotButton (int slotIndex)
{
    BarButton* target = nullptr;
    if (slotIndex == 0)
        target = &slotAButton;
    else if (slotIndex == 1)
        target = &slotBButton;
    else
        target = getProcessor().isStateA.load() ? &slotBButton : &slotAButton;

    flashButton (*target, 0.4f);
    clickFlashOverlay.pulse (60, 260, 0.4f, 2);
    clickFlashOverlay.toFront (false);
}

void GrovetVantuAudioProcessorEditor::setAdvancedPanelVisible (bool show)
{
    // The toggle text shows the next action: "-" while the panel is open, "+" while closed.
    advancedToggleButton.setButtonText (show ? "-" : "+");

    if (show)
    {
        // The limiter and filter/phase buttons are refreshed before the fade, so the panel appears
        // with current values.
        updateLimiterButton();
        updateFilterAndPhaseButtons();
        fadePanelIn (componentAnimator, advancedPanel);
        updateZOrder();
    }
    else
    {
        fadePanelOut (componentAnimator, advancedPanel);
    }
}

void GrovetVantuAudioProcessorEditor::toggleInfoPanel()
{
    if (infoPanel.isVisible())
        fadePanelOut (componentAnimator, infoPanel);
    else
        fadePanelIn (componentAnimator, infoPanel);

    updateZOrder();
}
