#include "browser/PresetBrowserRows.h"

namespace presetBrowser
{
juce::String leafName (const juce::String& reference)
{
    const int firstSlash = reference.indexOfChar ('/');
    if (firstSlash >= 0 && firstSlash < reference.length() - 1)
        return reference.fromLastOccurrenceOf ("/", false, false);
    return reference;
}

juce::String folderKey (const PresetBrowserItem& item)
{
    if (item.kind != PresetBrowserItemKind::folderHeader)
        return {};
    return item.key.isNotEmpty() ? item.key : item.label;
}

bool splitReference (const juce::String& reference, juce::String& folder, juce::String& name)
{
    const int firstSlash = reference.indexOfChar ('/');
    if (firstSlash <= 0 || firstSlash == reference.length() - 1)
        return false;

    folder = reference.substring (0, firstSlash);
    name = reference.fromLastOccurrenceOf ("/", false, false);
    return folder.isNotEmpty() && name.isNotEmpty();
}

bool isReadOnlyReference (const juce::String& reference)
{
    const auto r = reference.trim().replaceCharacter ('\\', '/');
    if (!r.containsChar ('/'))
        return false;
    return !r.startsWithIgnoreCase ("User/");
}

bool comparePresetFolderNames (const juce::String& a, const juce::String& b)
{
    return a.toLowerCase().compareNatural (b.toLowerCase()) < 0;
}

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

int contentHeightForRows (int visibleRowCount)
{
    return juce::jmin (rowHeight * juce::jmax (0, visibleRowCount) + 2 * innerMargin, maxContentHeight);
}

bool isDeleteEnabled (const juce::String& activeReference)
{
    return !isReadOnlyReference (activeReference);
}
} // namespace presetBrowser

PresetSaveFailureText presetSaveFailureText (int code)
{
    const juce::String retry ("We couldn't save your preset. Please try again.");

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
