#include "PresetListModel.h"

#include "GrovetVantuAudioProcessorEditor.h"
#include "platform/FileSystem.h"
#include "processor/FactoryPresetInstaller.h"
#include "processor/PresetStore.h"

#include <algorithm>
#include <deque>
#include <string>
#include <unordered_set>

juce::File getPresetScanRoot (const PresetStore& store)
{
    if (store.presetRoot.getFullPathName().isNotEmpty() && store.presetRoot.isDirectory())
        return store.presetRoot;

    return store.resolvePresetFile ("Default").getParentDirectory();
}

namespace
{
// One pass over the preset tree, breadth first, in this order: the preset root's own User folder (read as the
// user's own folder even when it is a link) with every folder below it reached without a further link; the
// root's other folders reached without a link; then the links met on the way, the root's Factory link
// first. A folder seen once (by its identity on the file system) is not read again, so a folder reached
// twice is listed under the first of these; and the pass ends at the first bound it reaches, so a link to a
// large tree (or to "/"), inside User or anywhere else, costs at most the bounds and never keeps the user's
// own folders from being listed.
class PresetTreeScan
{
public:
    PresetTreeScan (std::vector<juce::String>& destinationToUse, const PresetScanLimits& limits)
        : destination (destinationToUse), foldersLeft (limits.maxFolders), entriesLeft (limits.maxEntries)
    {
    }

    void run (const juce::File& root)
    {
        std::deque<Folder> plain, linked;
        if (!visit ({root, {}}, plain, linked, false))
            return; // a bound was reached

        std::deque<Folder> user;
        for (auto* queue : {&plain, &linked})
        {
            const auto found =
                std::find_if (queue->begin(), queue->end(), [] (const Folder& f) { return f.prefix == userPrefix; });
            if (found != queue->end())
            {
                user.push_back (*found);
                queue->erase (found);
            }
        }

        for (auto* queue : {&user, &plain})
            for (; !queue->empty(); queue->pop_front())
                if (!visit (queue->front(), *queue, linked, false))
                    return;

        // A Factory link in the preset root goes before the other links, so the factory presets keep their
        // group when another link reaches the same place.
        std::stable_partition (linked.begin(), linked.end(),
                               [] (const Folder& f) { return f.prefix == factoryPrefix; });

        while (!linked.empty())
        {
            const auto next = std::move (linked.front());
            linked.pop_front();

            if (!visit (next, linked, linked, true))
                return;
        }
    }

private:
    struct Folder
    {
        juce::File folder;
        juce::String prefix; // the references' prefix: "" or ending in "/"
    };

    // Reads a folder not seen before: appends its presets and queues its subfolders, those reached through
    // a link on linked (with followLinks, all of them). False when a bound is reached.
    bool visit (const Folder& current, std::deque<Folder>& plain, std::deque<Folder>& linked, bool followLinks)
    {
        if (foldersLeft == 0 || entriesLeft == 0)
            return false;

        const auto identity = vykPlatform::folderIdentity (current.folder);
        if (identity.empty() || !seen.insert (identity).second)
            return true;

        --foldersLeft;
        size_t itemsRead = 0;
        const auto entries = vykPlatform::listFolder (current.folder, entriesLeft, &itemsRead);
        entriesLeft -= juce::jmin (itemsRead, entriesLeft);

        // What interrupted writes of the shipped presets left in the Factory folder is not a preset.
        const bool isFactoryFolder = current.prefix == factoryPrefix;
        const auto path = juce::File::addTrailingSeparator (current.folder.getFullPathName());

        for (const auto& entry : entries)
        {
            if (entry.kind == vykPlatform::FolderEntry::Kind::folder)
            {
                Folder sub{juce::File (path + entry.name), current.prefix + entry.name + "/"};
                (entry.isLink || followLinks ? linked : plain).push_back (std::move (sub));
            }
            else if (entry.kind == vykPlatform::FolderEntry::Kind::regularFile && entry.name.endsWith (".vyk") &&
                     !(isFactoryFolder && isLeftoverOfShippedPresetWrite (entry.name)))
            {
                destination.push_back (current.prefix + entry.name.dropLastCharacters (4));
            }
        }

        return entriesLeft > 0;
    }

    static inline const juce::String userPrefix{"User/"}, factoryPrefix{"Factory/"};

    std::vector<juce::String>& destination;
    size_t foldersLeft, entriesLeft;
    std::unordered_set<std::string> seen; // identities of the folders read
};
} // namespace

void scanPresetFiles (const juce::File& root, std::vector<juce::String>& destination, const PresetScanLimits& limits)
{
    if (root.getFullPathName().isEmpty() || !root.isDirectory())
        return;

    PresetTreeScan (destination, limits).run (root);
}

std::vector<PresetListEntry> buildPresetList (const PresetStore& store, const PresetScanLimits& limits)
{
    std::vector<juce::String> references;
    scanPresetFiles (getPresetScanRoot (store), references, limits);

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
