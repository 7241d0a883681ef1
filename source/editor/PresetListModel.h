#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class PresetStore;

// One preset of the editor's list: its reference ("Factory/Default", "User/My Tone"), a display name
// (the scan stores the reference; the browser replaces it by the leaf name) and whether it is read-only.
struct PresetListEntry
{
    juce::String path;
    juce::String name;
    bool readOnly = false;
};

// The folder the preset list is built from: the store's preset root when it is an existing folder,
// otherwise the folder that "Default" resolves into.
juce::File getPresetScanRoot (const PresetStore& store);

// How much of the disk one scan of the preset tree may read.
struct PresetScanLimits
{
    size_t maxFolders = 10000;
    size_t maxEntries = 100000; // items of all folders read, files and folders alike
};

// Appends the references of every regular ".vyk" file below root (subfolders included, a folder reached
// again through a link not scanned twice). The root's User folder (even when it is a link) and the folders
// below it reached without a further link are read first, then the root's other folders reached without a
// link, breadth first, then those reached through links (the root's Factory link first); a folder reached
// twice is listed under the first; the scan stops at the first bound of limits. The extension is matched
// as written: "X.VYK" is not a preset file on a case-sensitive file system. Names that are not well-formed
// UTF-8 are left out, and so is what an interrupted write of a shipped preset left in the Factory folder.
void scanPresetFiles (const juce::File& root, std::vector<juce::String>& destination,
                      const PresetScanLimits& limits = {});

// Builds the sorted list of every preset below the store's scan root (natural order, case ignored).
std::vector<PresetListEntry> buildPresetList (const PresetStore& store, const PresetScanLimits& limits = {});

// True for a reference inside any folder other than "User" (a bare name is writable).
bool isReadOnlyPresetPath (const juce::String& reference);

// Splits "folder/.../name" into the first folder and the leaf name; false for a bare name, a leading or a
// trailing "/".
bool splitPresetPath (const juce::String& reference, juce::String& folder, juce::String& name);

// True when the reference names an existing preset file (not a folder) inside the preset root.
bool presetReferenceExists (const PresetStore* store, const juce::String& reference);
