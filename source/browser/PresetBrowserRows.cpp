#include "browser/PresetBrowserRows.h"

namespace presetBrowser
{
// Returns the text after the last slash, but only when there is a slash and the first one is not
// the final character: "Factory/Warm" gives "Warm", while "Warm" and "Factory/" come back
// unchanged.
juce::String leafName (const juce::String& reference)
{
    const int firstSlash = reference.indexOfChar ('/');
    if (firstSlash >= 0 && firstSlash < reference.length() - 1)
        return reference.fromLastOccurrenceOf ("/", false, false);
    return reference;
}

// This key is what the expandedFolders map is looked up by; only headers have one, falling back to
// their label when the key is empty.
juce::String folderKey (const PresetBrowserItem& item)
{
    if (item.kind != PresetBrowserItemKind::folderHeader)
        return {};
    return item.key.isNotEmpty() ? item.key : item.label;
}

// Compares case-insensitively and in natural order, so "folder 2" sorts before "Folder 10".
bool comparePresetFolderNames (const juce::String& a, const juce::String& b)
{
    return a.toLowerCase().compareNatural (b.toLowerCase()) < 0;
}

// After sorting, the first name equal to "Factory" in any case is moved to the front; the rest
// keep their sorted order.
juce::StringArray orderPresetFolderNames (juce::StringArray names)
{
    std::sort (names.begin(), names.end(), comparePresetFolderNames);

    for (int i = 0; i < names.size(); ++i)
    {
        if (names[i].equalsIgnoreCase ("Factory"))
        {
            names.move (i, 0);
            break;
        }
    }
    return names;
}

bool compareLoosePresetReferences (const juce::String& a, const juce::String& b)
{
    return a.toLowerCase().compareNatural (b.toLowerCase()) < 0;
}

// A header decides visibility for the presets after it, up to the next header. A folder missing
// from the map counts as expanded, and presets before any header are shown. Separator and action
// rows are always kept.
std::vector<PresetBrowserItem> visiblePresetBrowserRows (const std::vector<PresetBrowserItem>& rows,
                                                         const std::map<juce::String, bool>& expandedFolders)
{
    std::vector<PresetBrowserItem> visible;
    visible.reserve (rows.size());

    bool expanded = true;
    for (const auto& row : rows)
    {
        if (row.kind == PresetBrowserItemKind::folderHeader)
        {
            const auto entry = expandedFolders.find (folderKey (row));
            expanded = entry == expandedFolders.end() || entry->second;
            visible.push_back (row);
        }
        else if (row.kind == PresetBrowserItemKind::preset)
        {
            if (expanded)
                visible.push_back (row);
        }
        else
        {
            visible.push_back (row);
        }
    }
    return visible;
}

// Negative counts are treated as zero, so an empty list still gets 2 * innerMargin; the result
// never exceeds maxContentHeight.
int contentHeightForRows (int visibleRowCount)
{
    return juce::jmin (rowHeight * juce::jmax (0, visibleRowCount) + 2 * innerMargin, maxContentHeight);
}

bool isDeleteEnabled (const juce::String& activeReference)
{
    return !isReadOnlyPresetPath (activeReference);
}
} // namespace presetBrowser

//==============================================================================
bool comparePresetEntries (bool defaultFirst, const PresetListEntry& a, const PresetListEntry& b)
{
    // When defaultFirst is set, "Factory/Default" in any case sorts ahead of everything else;
    // otherwise, and between two entries with the same default status, names compare
    // case-insensitively in natural order.
    if (defaultFirst)
    {
        const bool aIsDefault = a.path.equalsIgnoreCase ("Factory/Default");
        const bool bIsDefault = b.path.equalsIgnoreCase ("Factory/Default");
        if (aIsDefault != bIsDefault)
            return aIsDefault;
    }
    return a.name.toLowerCase().compareNatural (b.name.toLowerCase()) < 0;
}

std::vector<PresetListEntry>::iterator removeShadowedPresets (std::vector<PresetListEntry>::iterator first,
                                                              std::vector<PresetListEntry>::iterator last,
                                                              const juce::StringArray& names)
{
    // Entries whose leaf name matches any of the given names case-insensitively are moved past the
    // returned iterator; the caller must erase from there to last.
    return std::remove_if (first, last,
                           [&names] (const auto& entry)
                           { return names.contains (presetBrowser::leafName (entry.path), true); });
}

PresetFolderGroups buildPresetFolderMap (const std::vector<PresetListEntry>& presetList,
                                         const juce::String& activeReference)
{
    PresetFolderGroups groups;

    for (const auto& entry : presetList)
    {
        juce::String folder, name;
        // Foldered entries are renamed to the part after their folder; entries splitPresetPath
        // rejects go to loose unchanged.
        if (splitPresetPath (entry.path, folder, name))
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
        // Only a folder named "Factory", in any case, sorts its Default preset first.
        const bool defaultFirst = it->first.equalsIgnoreCase ("Factory");
        std::sort (it->second.begin(), it->second.end(),
                   [defaultFirst] (const PresetListEntry& a, const PresetListEntry& b)
                   { return comparePresetEntries (defaultFirst, a, b); });
        ++it;
    }

    // Loose entries sort here by full path, in natural order but case-sensitively;
    // buildPresetBrowserRows sorts them again case-insensitively.
    std::sort (groups.loose.begin(), groups.loose.end(),
               [] (const PresetListEntry& a, const PresetListEntry& b) { return a.path.compareNatural (b.path) < 0; });

    // When nothing was grouped, a single loose entry is added for the active reference, or for
    // "Factory/Default" when the reference is blank, so the browser never lists no preset.
    if (groups.folders.empty() && groups.loose.empty())
    {
        auto reference = activeReference.trim();
        if (reference.isEmpty())
            reference = "Factory/Default";

        juce::String folder, name;
        PresetListEntry entry{};
        entry.path = reference;
        entry.name = splitPresetPath (reference, folder, name) ? name : reference;
        entry.readOnly = isReadOnlyPresetPath (reference);
        groups.loose.push_back (entry);
    }

    return groups;
}

std::vector<PresetBrowserItem> buildPresetBrowserRows (const std::vector<PresetListEntry>& presetList,
                                                       const juce::String& activeReference)
{
    const auto groups = buildPresetFolderMap (presetList, activeReference);

    juce::StringArray folderNames;
    for (const auto& folder : groups.folders)
        folderNames.add (folder.first);
    folderNames = presetBrowser::orderPresetFolderNames (folderNames);

    juce::StringArray shadowNames;
    // Only the folder named exactly "Factory" supplies shadow names; for example, a loose "Warm"
    // is dropped when "Factory/Warm" exists.
    if (const auto factory = groups.folders.find ("Factory"); factory != groups.folders.end())
        for (const auto& entry : factory->second)
            shadowNames.addIfNotAlreadyThere (presetBrowser::leafName (entry.path), true);

    auto loose = groups.loose;
    loose.erase (removeShadowedPresets (loose.begin(), loose.end(), shadowNames), loose.end());
    std::sort (loose.begin(), loose.end(),
               [] (const PresetListEntry& a, const PresetListEntry& b)
               { return presetBrowser::compareLoosePresetReferences (a.path, b.path); });

    std::vector<PresetBrowserItem> rows;
    rows.reserve (256);

    const auto addPresets = [&rows, &activeReference] (const std::vector<PresetListEntry>& entries)
    {
        // Each preset row is keyed by its path and labelled by its leaf name; it is marked active
        // only when its path equals the active reference exactly.
        for (const auto& entry : entries)
            rows.push_back ({PresetBrowserItemKind::preset, entry.path, presetBrowser::leafName (entry.path),
                             entry.path == activeReference, entry.readOnly});
    };

    for (const auto& folderName : folderNames)
    {
        // A header's key is the folder name as found, while its label is the name upper-cased.
        rows.push_back ({PresetBrowserItemKind::folderHeader, folderName, folderName.toUpperCase(), false, false});
        addPresets (groups.folders.at (folderName));
    }

    if (!loose.empty())
    {
        rows.push_back ({PresetBrowserItemKind::folderHeader, "User", "USER", false, false});
        addPresets (loose);
    }

    // These three rows end every list, even a list with only the fallback entry.
    rows.push_back ({PresetBrowserItemKind::separator, {}, {}, false, false});
    rows.push_back ({PresetBrowserItemKind::saveAction, {}, {}, false, false});
    rows.push_back ({PresetBrowserItemKind::deleteAction, {}, {}, false, false});
    return rows;
}

//==============================================================================
PresetSaveFailureText presetSaveFailureText (int code)
{
    const juce::String retry ("We couldn't save your preset. Please try again.");

    // Code 0 gives empty text, 1 means the name was rejected, 2 to 6 share a retry message, 7 gets
    // a different title with the same message, and any other code gets a title with an empty
    // message.
    switch (code)
    {
        case 0:
            return {};
        case 1:
            return {"Invalid Name", "This preset name can't be used. Please choose another name."};
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
            return {"Preset not saved", retry};
        case 7:
            return {"Save Failed", retry};
        default:
            return {"Save Failed", {}};
    }
}
