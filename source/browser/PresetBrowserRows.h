#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <map>
#include <vector>

// The rows of the preset browser and the order of folders and presets in it. Pure functions of the
// preset list, the active preset reference and the folders' expanded state, so they can be tested
// without an editor or a window.
//
// The functions that take preset list entries are templates over the entry type: any record with the
// fields `path` (the reference), `name` (display name) and `readOnly` fits, which is how the editor's
// preset list is built.

enum PresetBrowserItemKind
{
    folderHeader = 0,
    preset = 1,
    separator = 2,
    saveAction = 3,
    deleteAction = 4
};

// One row of the browser.
struct PresetBrowserItem
{
    int kind = PresetBrowserItemKind::separator;
    juce::String key;   // folder name for a header, preset reference for a preset, else empty
    juce::String label; // folder name upper-cased for a header, leaf name for a preset, else empty
    bool isCurrent = false;
    bool readOnly = false;

    bool operator== (const PresetBrowserItem& other) const
    {
        return kind == other.kind && key == other.key && label == other.label && isCurrent == other.isCurrent &&
               readOnly == other.readOnly;
    }
};

namespace presetBrowser
{
inline constexpr int rowHeight = 28;
inline constexpr int innerMargin = 4;
inline constexpr int maxRowsBeforeScrolling = 14;
inline constexpr int contentWidth = 406;
inline constexpr int maxContentHeight = 400;

// The text after the last "/" when the reference holds a "/" before its last character, else the whole
// reference.
juce::String leafName (const juce::String& reference);

// The key under which a folder header's expanded state is kept: its key, or its label when the key is
// empty. Empty for rows that are not folder headers.
juce::String folderKey (const PresetBrowserItem& item);

// Folder a reference splits into (text before the first "/") and its name (text after the last "/");
// false for a bare name, a reference starting or ending with "/", or an empty part.
bool splitReference (const juce::String& reference, juce::String& folder, juce::String& name);

// True for a reference with a folder other than "User" (any case); a bare name is writable.
bool isReadOnlyReference (const juce::String& reference);

// Folder names in browser order: natural, case-insensitive; "Factory" is moved in front afterwards.
bool comparePresetFolderNames (const juce::String& a, const juce::String& b);

// The folder order of the browser for these names.
juce::StringArray orderPresetFolderNames (juce::StringArray names);

// Presets without a folder: natural, case-insensitive order of their references.
bool compareLoosePresetReferences (const juce::String& a, const juce::String& b);

// Rows visible with these folders' expanded states (a folder missing from the map is expanded).
std::vector<PresetBrowserItem> visiblePresetBrowserRows (const std::vector<PresetBrowserItem>& rows,
                                                         const std::map<juce::String, bool>& expandedFolders);

// Height of the browser's content for n visible rows: one row per visible row up to the scroll limit,
// plus the margins.
int contentHeightForRows (int visibleRowCount);

// The browser's delete row is enabled unless the active reference is read-only.
bool isDeleteEnabled (const juce::String& activeReference);
} // namespace presetBrowser

// True when a goes before b inside one folder. With defaultFirst (the factory folder only) the reference
// "Factory/Default" (any case) comes first; otherwise the lower-cased names compare in natural order.
template <typename Entry> bool comparePresetEntries (bool defaultFirst, const Entry& a, const Entry& b)
{
    if (defaultFirst)
    {
        const bool aIsDefault = a.path.equalsIgnoreCase ("Factory/Default");
        const bool bIsDefault = b.path.equalsIgnoreCase ("Factory/Default");
        if (aIsDefault != bIsDefault)
            return aIsDefault;
    }
    return a.name.toLowerCase().compareNatural (b.name.toLowerCase()) < 0;
}

// Moves to the front, keeping their order, the entries whose leaf name is not in names (ignoring case),
// and returns the new end; the caller erases the rest.
template <typename Iterator>
Iterator removeShadowedPresets (Iterator first, Iterator last, const juce::StringArray& names)
{
    return std::remove_if (first, last,
                           [&names] (const auto& entry)
                           { return names.contains (presetBrowser::leafName (entry.path), true); });
}

template <typename Entry> struct PresetFolderGroups
{
    std::map<juce::String, std::vector<Entry>> folders; // by folder name; entries carry their leaf name
    std::vector<Entry> loose;                           // references without a folder
};

// Groups the preset list by folder (each folder sorted for the browser) and collects the presets without
// a folder. An empty list gives the active preset as the one loose entry, so the browser still shows it.
template <typename Entry>
PresetFolderGroups<Entry> buildPresetFolderMap (const std::vector<Entry>& presetList,
                                                const juce::String& activeReference)
{
    PresetFolderGroups<Entry> groups;

    for (const auto& entry : presetList)
    {
        juce::String folder, name;
        if (presetBrowser::splitReference (entry.path, folder, name))
        {
            auto named = entry;
            named.name = name;
            groups.folders[folder].push_back (named);
        }
        else
        {
            groups.loose.push_back (entry);
        }
    }

    for (auto it = groups.folders.begin(); it != groups.folders.end();)
    {
        if (it->second.empty())
        {
            it = groups.folders.erase (it);
            continue;
        }
        const bool defaultFirst = it->first.equalsIgnoreCase ("Factory");
        std::sort (it->second.begin(), it->second.end(),
                   [defaultFirst] (const Entry& a, const Entry& b)
                   { return comparePresetEntries (defaultFirst, a, b); });
        ++it;
    }

    std::sort (groups.loose.begin(), groups.loose.end(),
               [] (const Entry& a, const Entry& b) { return a.path.compareNatural (b.path) < 0; });

    if (groups.folders.empty() && groups.loose.empty())
    {
        auto reference = activeReference.trim();
        if (reference.isEmpty())
            reference = "Factory/Default";

        juce::String folder, name;
        Entry entry{};
        entry.path = reference;
        entry.name = presetBrowser::splitReference (reference, folder, name) ? name : reference;
        entry.readOnly = presetBrowser::isReadOnlyReference (reference);
        groups.loose.push_back (entry);
    }

    return groups;
}

// Every row of the browser, in order: each folder's header and presets ("Factory" first), the presets
// without a folder under a "USER" header (minus those that a factory preset of the same name shadows),
// then the separator, "Save Preset" and "Delete Current Preset". The row whose reference equals the
// active reference exactly is the current one.
template <typename Entry>
std::vector<PresetBrowserItem> buildPresetBrowserRows (const std::vector<Entry>& presetList,
                                                       const juce::String& activeReference)
{
    const auto groups = buildPresetFolderMap (presetList, activeReference);

    juce::StringArray folderNames;
    for (const auto& folder : groups.folders)
        folderNames.add (folder.first);
    folderNames = presetBrowser::orderPresetFolderNames (folderNames);

    juce::StringArray shadowNames;
    if (const auto factory = groups.folders.find ("Factory"); factory != groups.folders.end())
        for (const auto& entry : factory->second)
            shadowNames.addIfNotAlreadyThere (presetBrowser::leafName (entry.path), true);

    auto loose = groups.loose;
    loose.erase (removeShadowedPresets (loose.begin(), loose.end(), shadowNames), loose.end());
    std::sort (loose.begin(), loose.end(),
               [] (const Entry& a, const Entry& b)
               { return presetBrowser::compareLoosePresetReferences (a.path, b.path); });

    std::vector<PresetBrowserItem> rows;
    rows.reserve (256);

    const auto addPresets = [&rows, &activeReference] (const std::vector<Entry>& entries)
    {
        for (const auto& entry : entries)
            rows.push_back ({PresetBrowserItemKind::preset, entry.path, presetBrowser::leafName (entry.path),
                             entry.path == activeReference, entry.readOnly});
    };

    for (const auto& folderName : folderNames)
    {
        rows.push_back ({PresetBrowserItemKind::folderHeader, folderName, folderName.toUpperCase(), false, false});
        addPresets (groups.folders.at (folderName));
    }

    if (!loose.empty())
    {
        rows.push_back ({PresetBrowserItemKind::folderHeader, "User", "USER", false, false});
        addPresets (loose);
    }

    rows.push_back ({PresetBrowserItemKind::separator, {}, {}, false, false});
    rows.push_back ({PresetBrowserItemKind::saveAction, {}, {}, false, false});
    rows.push_back ({PresetBrowserItemKind::deleteAction, {}, {}, false, false});
    return rows;
}

// The dialog a failed save shows: its title and message by the store's result code.
struct PresetSaveFailureText
{
    juce::String title;
    juce::String message;
};

PresetSaveFailureText presetSaveFailureText (int code);
