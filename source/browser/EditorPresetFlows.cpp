// Loading, saving and deleting presets from the editor.

#include "editor/GrovetVantuAudioProcessorEditor.h"

#include "browser/PresetBrowserRows.h"
#include "platform/FileSystem.h"
#include "processor/GrovetVantuAudioProcessor.h"
#include "processor/PresetStore.h"

namespace
{
// The overwrite confirmation's capture: the editor and the cleaned name to save under.
struct PresetOverwriteRequest
{
    juce::WeakReference<juce::Component> editor;
    juce::String name;
};

// The delete confirmation's capture: what the user was asked about. The answer acts on exactly this
// reference and file, whatever the active preset has become meanwhile (a slot switch, a preset step or a
// host restoring its state while the dialog is open).
struct PresetDeleteRequest
{
    juce::WeakReference<juce::Component> editor;
    juce::String reference;
    juce::File file;
};

juce::String presetNamePart (const juce::String& reference)
{
    juce::String folder, name;
    return splitPresetPath (reference, folder, name) ? name : reference;
}

void repaintEditor (const juce::WeakReference<juce::Component>& weakEditor)
{
    if (auto* editor = weakEditor.get())
        editor->repaint();
}

// True when the file's folder really is the User folder or lies below it, and is not the Factory folder or
// below it. Folders are told apart by their identity on the file system, found by stepping up from where the
// folder really is, so links are followed and a User folder whose real path is not UTF-8 still counts.
bool isDeletableUserPresetFile (const PresetStore& store, const juce::File& file)
{
    if (!vykPlatform::isInsideFolder (file, store.userFolder) ||
        vykPlatform::isInsideFolder (file, store.factoryFolder))
        return false;

    const auto parent = file.getParentDirectory();
    const auto folder = vykPlatform::identityOf (parent);
    const auto user = vykPlatform::identityOf (store.userFolder);
    const auto factory = vykPlatform::identityOf (store.factoryFolder);
    const auto insideUser = vykPlatform::liesInside (parent, user);
    const auto insideFactory = vykPlatform::liesInside (parent, factory);
    if (!folder.isKnown() || !user.isKnown() || !insideUser || !insideFactory)
        return false;

    return (folder.sameItemAs (user) || *insideUser) && !(folder.sameItemAs (factory) || *insideFactory);
}

void onOverwritePresetConfirmed (const PresetOverwriteRequest& request, int result)
{
    auto* editor = GrovetVantuAudioProcessorEditor::getEditorFromWeakReference (request.editor);
    if (editor == nullptr)
        return;

    if (result == 1)
        editor->savePreset (request.name);
    repaintEditor (request.editor);
}

void onSavePresetNameEntered (const juce::WeakReference<juce::Component>& weakEditor, int result,
                              const juce::String& text)
{
    auto* editor = GrovetVantuAudioProcessorEditor::getEditorFromWeakReference (weakEditor);
    if (editor == nullptr)
        return;

    if (result != 1)
    {
        editor->repaint();
        return;
    }

    const auto name = sanitisePresetName (text);
    if (name.isEmpty())
    {
        editor->showConfirmDialog ("Invalid Name", "This preset name can't be used. Please choose another name.", "OK",
                                   {}, [] (int) {});
        editor->repaint();
        return;
    }

    if (editor->presetStore == nullptr)
        return;

    // Asked about exactly the file the save would replace. A folder in its place is not a preset to
    // overwrite: the save reports that it could not replace it.
    if (editor->presetStore->userPresetFile (name).existsAsFile())
    {
        const PresetOverwriteRequest request{weakEditor, name};
        editor->showConfirmDialog ("Overwrite Preset", "\"" + name + "\" already exists. Overwrite it?", "OVERWRITE",
                                   "CANCEL", [request] (int answer) { onOverwritePresetConfirmed (request, answer); });
        return;
    }

    editor->savePreset (name);
    repaintEditor (weakEditor);
}

void onDeletePresetConfirmed (const PresetDeleteRequest& request, int result)
{
    auto* editor = GrovetVantuAudioProcessorEditor::getEditorFromWeakReference (request.editor);
    if (editor == nullptr)
        return;

    if (result != 1)
    {
        editor->repaint();
        return;
    }

    auto* store = editor->presetStore;
    bool deleted = false;

    if (store != nullptr && request.reference.isNotEmpty())
    {
        const auto& file = request.file;
        if (file.getFullPathName().isEmpty() || !file.exists() || file.isDirectory())
            deleted = true; // already gone: nothing left to delete
        else if (isDeletableUserPresetFile (*store, file))
            deleted = file.deleteFile();
    }

    if (!deleted)
    {
        editor->presentConfirmDialog ("Delete Preset", "We couldn't delete this preset. Please try again.", "OK", {},
                                      [] (int) {});
        return;
    }

    editor->scanPresets();

    // Only when the active slot still shows the deleted preset does it move on to the fallback; a slot
    // that changed preset while the question was open keeps what it has now.
    const int slot = juce::jlimit (0, 1, editor->activeSlot.load());
    const auto active = editor->slotPresetPaths[slot];
    const bool activeNamesDeleted =
        active == request.reference || (active.trim().isNotEmpty() && request.file != juce::File() &&
                                        store->resolvePresetFile (active) == request.file);

    if (activeNamesDeleted)
    {
        juce::String next;
        if (editor->presetFileExists ("Factory/Default"))
            next = "Factory/Default";
        else if (editor->presetFileExists ("Default"))
            next = "Default";
        else if (!editor->presetList.empty())
            next = editor->presetList.front().path;
        else
            next = "Default";

        editor->loadPreset (next);
    }
    else
    {
        editor->updatePresetDisplay();
    }

    repaintEditor (request.editor);
}
} // namespace

void GrovetVantuAudioProcessorEditor::loadPreset (const juce::String& requestedReference)
{
    if (presetStore == nullptr)
        return;

    auto reference = requestedReference.trim();
    if (reference.isEmpty())
        reference = getFallbackPresetPath();

    const auto file = presetStore->resolvePresetFile (reference);
    dismissPresetBrowser();

    auto& owner = getProcessor();
    auto* bypass = owner.apvts.getParameter (ParameterIds::bypassOn);
    const bool wasBypassed = bypass != nullptr && bypass->getValue() > 0.5f;
    const int slot = juce::jlimit (0, 1, activeSlot.load());

    if (!presetStore->loadPresetFile (file))
    {
        presentConfirmDialog ("Preset not loaded", "We couldn't load this preset. Please try again.", "OK", {},
                              [] (int) {});
        return;
    }

    slotPresetPaths[slot] = reference;
    owner.setSlotPreset (slot, reference);

    if (bypass != nullptr)
    {
        const float target = wasBypassed ? 1.0f : 0.0f;
        if (bypass->getValue() != target)
            bypass->setValueNotifyingHost (target);
    }

    updateLimiterButton();
    updateFilterAndPhaseButtons();
    updateChannelButton();

    presetFlashOverlay.setBounds (presetDisplayButton.getBounds());
    presetFlashOverlay.toFront (false);
    presetFlashOverlay.pulse (50, 300, 0.4f, 1);
    presetFlashOverlay.toFront (false);

    presetDisplayButton.animateHoverTo (0.0f);
    rebaselineSlot (slot);
    updatePresetDisplay();
    updateZOrder();
}

void GrovetVantuAudioProcessorEditor::showSavePresetDialog()
{
    if (presetStore == nullptr)
        return;

    if (!presetListScanned)
        scanPresets();

    juce::String initialName ("My Preset");
    const auto active = slotPresetPaths[juce::jlimit (0, 1, activeSlot.load())].trim();
    if (active.isNotEmpty() && !active.equalsIgnoreCase ("Factory/Default"))
    {
        initialName = presetNamePart (active);
        if (initialName.isEmpty())
            initialName = "My Preset";
    }

    juce::WeakReference<juce::Component> weakEditor (this);
    showPresetNameDialog ("Save Preset", "Enter a name for the new preset", initialName,
                          [weakEditor] (int result, juce::String text)
                          { onSavePresetNameEntered (weakEditor, result, text); });
}

void GrovetVantuAudioProcessorEditor::savePreset (const juce::String& name)
{
    if (presetStore == nullptr)
        return;

    juce::String reference;
    const auto result = presetStore->saveUserPreset (name, reference);

    if (result.code == 0)
    {
        scanPresets();
        loadPreset (reference);
        return;
    }

    const auto text = presetSaveFailureText (result.code);
    showConfirmDialog (text.title, text.message, "OK", {}, [] (int) {});
}

void GrovetVantuAudioProcessorEditor::confirmDeletePreset()
{
    if (presetStore == nullptr)
        return;

    if (!presetListScanned)
        scanPresets();

    const auto reference = slotPresetPaths[juce::jlimit (0, 1, activeSlot.load())];

    if (reference.isEmpty())
    {
        showConfirmDialog ("Delete Preset", "No preset selected. Select a preset to delete.", "OK", {}, [] (int) {});
        return;
    }

    if (isReadOnlyPresetPath (reference))
    {
        showConfirmDialog ("Delete Preset", "Factory presets cannot be deleted.", "OK", {}, [] (int) {});
        return;
    }

    const PresetDeleteRequest request{this, reference, presetStore->resolvePresetFile (reference)};
    showConfirmDialog ("Delete Preset",
                       "Are you sure you want to permanently delete\n\"" + presetNamePart (reference) + "\"?", "Delete",
                       "Cancel", [request] (int result) { onDeletePresetConfirmed (request, result); });
}
