#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

class PresetStore;

// Installs the factory presets that ship inside the module into the preset root's "Factory" folder, keeps
// them equal to the shipped bytes, and removes factory presets an earlier version shipped and this one
// no longer does. Message thread only. Every write goes through a temporary file that replaces its target
// only when complete; nothing is ever written or deleted inside "User" or outside the preset root.

// One shipped preset: the resource's source file name and its path below the preset root.
struct ShippedPreset
{
    juce::String fileName;
    juce::String relativePath;
};

struct ShippedPresetSyncResult
{
    int missingResources = 0;
    int writeFailures = 0;
    int deleteFailures = 0;
    bool manifestWritten = false;
};

// True after the last synchronisation when anything went wrong; the preset browser shows a warning.
extern std::atomic<bool> factoryPresetUpdateFailed;

// The manifest of the presets this version last installed completely, directly in the preset root.
inline const juce::String shippedPresetManifestName{".Vykasa-shipped-presets-v1.txt"};

// Once per loaded module: writes "Default.vyk" always and every other shipped preset that is missing.
void ensureFactoryPresets (PresetStore& store);

// The work of ensureFactoryPresets without the once-per-module gate.
void installFactoryPresetFiles (PresetStore& store);

// The ten shipped presets, in resource order.
juce::Array<ShippedPreset> shippedFactoryPresets();

// Writes every shipped preset that differs from its resource, deletes presets of the old manifest that
// are no longer shipped (only after a run without missing resources or write failures, and only files
// whose folder really lies inside the Factory folder; a link is removed, never followed), then rewrites
// the manifest (only after a fully clean run), and removes old leftovers of interrupted writes of the
// shipped presets and of the manifest. Touches nothing, and counts one write failure, when the Factory
// folder or a folder the run would write or delete in overlaps the User folder or the preset root
// (factoryFolderOverlapsUserFolder). Sets factoryPresetUpdateFailed.
ShippedPresetSyncResult syncShippedPresets (const juce::File& presetRoot, const juce::Array<ShippedPreset>& presets);

void recordShippedPresetStatus (const ShippedPresetSyncResult& result);

// Trimmed, "\" as "/", no leading "/", no "//".
juce::String normalisePresetRelativePath (const juce::String& path);

// A normalised path the installer may write: not empty, with a folder, no trailing "/", no ".." or ":",
// not under "User/" (any case).
bool isAcceptableShippedPath (const juce::String& normalisedPath);

// A normalised path the installer may delete: acceptable and inside "Factory/".
bool isRemovableShippedPath (const juce::String& normalisedPath);

// A file name that a write of a shipped preset cut short leaves behind in the Factory folder: today's
// hidden sibling ("." + name + "_temp" + eight hex digits) or JUCE's form that earlier versions wrote
// (stem + "_temp" + one to eight hex digits + ".vyk", hidden or not), for the ten shipped names only. The
// synchronisation removes such files once they are ten minutes old; the preset list never shows them.
bool isLeftoverOfShippedPresetWrite (const juce::String& fileName);

// The hidden sibling that a cut-short write of the manifest leaves in the preset root.
bool isLeftoverOfManifestWrite (const juce::String& fileName);

// True when writing or deleting in the installer's folders could reach the user's presets or the preset
// root's own files. Folders are compared by their identity on the file system (device and inode, links
// followed), so two that are one folder without sharing a path (a bind mount, a link whose real path is not
// UTF-8) count as one. They overlap when the Factory folder is the User folder or the preset root, lies in the
// User folder, or holds the User folder or the preset root; when one of foldersTouched (the folders of the
// files a run writes or deletes, the manifest's aside) is the User folder or the preset root; and when any of
// these folders is there but cannot be looked at (a dangling link, a loop of links, no access). A folder that
// is not there yet overlaps nothing.
bool factoryFolderOverlapsUserFolder (const juce::File& presetRoot, const juce::File& factoryFolder,
                                      const juce::File& userFolder, const juce::Array<juce::File>& foldersTouched = {});

bool fileMatchesData (const juce::File& file, const void* data, size_t size);
bool writeFileVerified (const juce::File& file, const void* data, size_t size);

// A resource's bytes by resource name, or else by source file name (ignoring case).
bool findShippedResource (const juce::String& fileName, const char*& data, int& size);
