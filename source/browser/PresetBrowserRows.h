#pragma once

#include "editor/PresetListModel.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <map>
#include <vector>

// The rows of the preset browser and the order of folders and presets in it. Pure functions of the
// preset list, the active preset reference and the folders' expanded state, so they can be tested
// without an editor or a window.
//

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
bool comparePresetEntries (bool defaultFirst, const PresetListEntry& a, const PresetListEntry& b);

// Moves to the front, keeping their order, the entries whose leaf name is not in names (ignoring case),
// and returns the new end; the caller erases the rest.
std::vector<PresetListEntry>::iterator removeShadowedPresets (std::vector<PresetListEntry>::iterator first,
                                                              std::vector<PresetListEntry>::iterator last,
                                                              const juce::StringArray& names);

struct PresetFolderGroups
{
    std::map<juce::String, std::vector<PresetListEntry>> folders; // by folder name; entries carry their leaf name
    std::vector<PresetListEntry> loose;                           // references without a folder
};

// Groups the preset list by folder (each folder sorted for the browser) and collects the presets without
// a folder. An empty list gives the active preset as the one loose entry, so the browser still shows it.
PresetFolderGroups buildPresetFolderMap (const std::vector<PresetListEntry>& presetList,
                                         const juce::String& activeReference);

// Every row of the browser, in order: each folder's header and presets ("Factory" first), the presets
// without a folder under a "USER" header (minus those that a factory preset of the same name shadows),
// then the separator, "Save Preset" and "Delete Current Preset". The row whose reference equals the
// active reference exactly is the current one.
std::vector<PresetBrowserItem> buildPresetBrowserRows (const std::vector<PresetListEntry>& presetList,
                                                       const juce::String& activeReference);

// The dialog a failed save shows: its title and message by the store's result code.
struct PresetSaveFailureText
{
    juce::String title;
    juce::String message;
};

PresetSaveFailureText presetSaveFailureText (int code);
