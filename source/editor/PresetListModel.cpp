#include "PresetListModel.h"

#include "GrovetVantuAudioProcessorEditor.h"
#include "platform/FileSystem.h"
#include "processor/FactoryPresetInstaller.h"
#include "processor/PresetStore.h"

#include <algorithm>

juce::File getPresetScanRoot (const PresetStore& store)
{
    if (store.presetRoot.getFullPathName().isNotEmpty() && store.presetRoot.isDirectory())
        return store.presetRoot;

    return store.resolvePresetFile ("Default").getParentDirectory();
}

namespace
{
// Appends the presets of folder (whose reference prefix is prefix, "" or ending in "/") and of its
// subfolders. visited holds the folders already scanned, so a link back up the tree is not followed again.
void scanFolder (const juce::File& folder, const juce::String& prefix, juce::StringArray& visited,
                 std::vector<juce::String>& destination)
{
    const auto identity = vykPlatform::folderIdentity (folder);
    if (identity.isEmpty() || visited.contains (identity))
        return;
    visited.add (identity);

    // What interrupted writes left in the Factory folder is not a preset, whatever its extension.
    const bool isFactoryFolder = prefix == "Factory/";
    const auto path = juce::File::addTrailingSeparator (folder.getFullPathName());

    for (const auto& entry : vykPlatform::listFolder (folder))
    {
        if (entry.kind == vykPlatform::FolderEntry::Kind::folder)
            scanFolder (juce::File (path + entry.name), prefix + entry.name + "/", visited, destination);
        else if (entry.kind == vykPlatform::FolderEntry::Kind::regularFile && entry.name.endsWith (".vyk") &&
                 !(isFactoryFolder && isInterruptedPresetWriteName (entry.name)))
            destination.push_back (prefix + entry.name.dropLastCharacters (4));
    }
}
} // namespace

void scanPresetFiles (const juce::File& root, std::vector<juce::String>& destination)
{
    if (root.getFullPathName().isEmpty() || !root.isDirectory())
        return;

    juce::StringArray visited;
    scanFolder (root, {}, visited, destination);
}

std::vector<PresetListEntry> buildPresetList (const PresetStore& store)
{
    std::vector<juce::String> references;
    scanPresetFiles (getPresetScanRoot (store), references);

    std::vector<PresetListEntry> list;
    list.reserve (references.size());
    for (const auto& reference : references)
        list.push_back ({reference, reference, isReadOnlyPresetPath (reference)});

    std::sort (list.begin(), list.end(),
               [] (const PresetListEntry& a, const PresetListEntry& b) { return a.path.compareNatural (b.path) < 0; });
    return list;
}

bool isReadOnlyPresetPath (const juce::String& reference)
{
    const auto r = reference.trim().replaceCharacter ('\\', '/');
    if (!r.containsChar ('/'))
        return false;

    return !r.startsWithIgnoreCase ("User/");
}

bool splitPresetPath (const juce::String& reference, juce::String& folder, juce::String& name)
{
    const int first = reference.indexOfChar ('/');
    if (first <= 0 || first == reference.length() - 1)
        return false;

    folder = reference.substring (0, first);
    name = reference.substring (reference.lastIndexOfChar ('/') + 1);
    return folder.isNotEmpty() && name.isNotEmpty();
}

bool presetReferenceExists (const PresetStore* store, const juce::String& reference)
{
    if (store == nullptr || reference.trim().isEmpty())
        return false;

    const auto file = store->resolvePresetFile (reference);
    return file.getFullPathName().isNotEmpty() && file.existsAsFile();
}

//==============================================================================
void GrovetVantuAudioProcessorEditor::scanPresets()
{
    if (presetStore == nullptr)
        return;

    presetList = buildPresetList (*presetStore);
    presetListScanned = true;
}

bool GrovetVantuAudioProcessorEditor::presetFileExists (const juce::String& reference) const
{
    return presetReferenceExists (presetStore, reference);
}

juce::String GrovetVantuAudioProcessorEditor::getFallbackPresetPath()
{
    if (!presetListScanned)
        scanPresets();

    for (const char* candidate : {"Factory/Default", "Default"})
        if (presetFileExists (candidate))
            return candidate;

    for (const auto& entry : presetList)
        if (presetFileExists (entry.path))
            return entry.path;

    return "Default";
}

juce::String GrovetVantuAudioProcessorEditor::defaultSlotPresetPath() const
{
    if (presetList.empty())
        return "Default";

    for (const char* wanted : {"Factory/Default", "Default"})
        for (const auto& entry : presetList)
            if (entry.path.equalsIgnoreCase (wanted))
                return entry.path;

    for (const auto& entry : presetList)
        if (entry.path.startsWithIgnoreCase ("Factory/"))
            return entry.path;

    return presetList.front().path;
}

void GrovetVantuAudioProcessorEditor::initialiseSlotPresetPath (int slot)
{
    if (slot != 0 && slot != 1)
        return;

    auto p = slotPresetPaths[slot].trim();
    if (p.isEmpty() || p.equalsIgnoreCase ("Default"))
        p = defaultSlotPresetPath();

    if (presetStore != nullptr && !presetFileExists (p))
    {
        if (presetFileExists ("Factory/Default"))
            p = "Factory/Default";
        else if (presetFileExists ("Default"))
            p = "Default";
        else if (!presetList.empty())
            p = presetList.front().path;
        else
            p = "Default";
    }

    if (p.trim().isEmpty())
        p = "Default";

    slotPresetPaths[slot] = p;
}
