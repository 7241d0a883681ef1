#include "processor/FactoryPresetInstaller.h"

#include "processor/PresetStore.h"

#include <BinaryResources.h>

std::atomic<bool> factoryPresetUpdateFailed{false};

namespace
{
std::atomic<bool> factoryPresetsEnsured{false};

// The manifest and the presets are tiny; a larger manifest is not ours.
constexpr juce::int64 maxManifestBytes = 1024 * 1024;

// An existing folder must be writable; a missing one is created and must then be writable.
bool ensureWritableFolder (const juce::File& folder)
{
    if (!folder.isDirectory() && !folder.createDirectory().wasOk())
        return false;
    return folder.isDirectory() && folder.hasWriteAccess();
}

bool writeThroughTemporary (const juce::File& target, const void* data, size_t size, int tempOptions, size_t bufferSize)
{
    juce::TemporaryFile temp (target, tempOptions);
    {
        juce::FileOutputStream out (temp.getFile(), bufferSize);
        if (!out.openedOk())
            return false;
        if (!out.write (data, size))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    return temp.overwriteTargetFileWithTemporary();
}

bool resourceNameIsPreset (const juce::String& fileName)
{
    return fileName.endsWithIgnoreCase (".vyk");
}

// A file another process removed in the meantime counts as removed.
bool deleteOrAlreadyGone (const juce::File& file)
{
    if (file.deleteFile())
        return true;
    return !file.exists() && !file.isSymbolicLink();
}

struct StatusRecorder
{
    explicit StatusRecorder (ShippedPresetSyncResult& r) : result (r) {}
    ~StatusRecorder() { recordShippedPresetStatus (result); }

    ShippedPresetSyncResult& result;
};
} // namespace

//==============================================================================
juce::String normalisePresetRelativePath (const juce::String& path)
{
    auto p = path.trim().replaceCharacter ('\\', '/');

    while (p.startsWithChar ('/'))
        p = p.substring (1);

    while (p.contains ("//"))
        p = p.replace ("//", "/");

    return p;
}

bool isAcceptableShippedPath (const juce::String& p)
{
    return p.isNotEmpty() && p.containsChar ('/') && !p.endsWithChar ('/') && !p.contains ("..") &&
           !p.containsChar (':') && !p.startsWithIgnoreCase ("User/");
}

bool isRemovableShippedPath (const juce::String& p)
{
    return isAcceptableShippedPath (p) && p.startsWith ("Factory/");
}

bool fileMatchesData (const juce::File& file, const void* data, size_t size)
{
    if (!file.existsAsFile() || data == nullptr || size == 0 || (juce::int64)size != file.getSize())
        return false;

    juce::MemoryBlock contents;
    if (!file.loadFileAsData (contents) || contents.getSize() != size)
        return false;

    return std::memcmp (contents.getData(), data, size) == 0;
}

bool writeFileVerified (const juce::File& file, const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return false;

    if (!ensureWritableFolder (file.getParentDirectory()))
        return false;

    if (!writeThroughTemporary (file, data, size, 0, 32768))
        return false;

    return file.existsAsFile() && file.getSize() == (juce::int64)size;
}

bool findShippedResource (const juce::String& fileName, const char*& data, int& size)
{
    data = nullptr;
    size = 0;

    const auto resourceName = fileName.toStdString();
    if (auto* named = BinaryData::getNamedResource (resourceName.c_str(), size); named != nullptr && size > 0)
    {
        data = named;
        return true;
    }

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String source (BinaryData::resourceFileNames[i]);
        if (source.isNotEmpty() && source.equalsIgnoreCase (fileName))
        {
            size = 0;
            if (auto* found = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
                found != nullptr && size > 0)
            {
                data = found;
                return true;
            }
        }
    }

    size = 0;
    return false;
}

juce::Array<ShippedPreset> shippedFactoryPresets()
{
    juce::Array<ShippedPreset> list;
    for (const char* name : {"808 On Fire.vyk", "Bass Madness.vyk", "Classic Pedal Saturation.vyk",
                             "Crunchy Drum Rooms.vyk", "Default.vyk", "Grindy Pedal.vyk", "Kick Slammer.vyk",
                             "Natural Crunch.vyk", "Slight Push.vyk", "Spitty Pedal.vyk"})
        list.add ({name, juce::String ("Factory/") + name});
    return list;
}

void recordShippedPresetStatus (const ShippedPresetSyncResult& result)
{
    factoryPresetUpdateFailed.store (result.missingResources != 0 || result.writeFailures != 0 ||
                                     result.deleteFailures != 0 || !result.manifestWritten);
}

//==============================================================================
void ensureFactoryPresets (PresetStore& store)
{
    bool expected = false;
    if (!factoryPresetsEnsured.compare_exchange_strong (expected, true))
        return;

    installFactoryPresetFiles (store);
}

void installFactoryPresetFiles (PresetStore& store)
{
    const auto& folder = store.factoryFolder;
    if (folder == juce::File() || (!folder.isDirectory() && !folder.createDirectory().wasOk()))
        return;

    bool defaultInstalled = false;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String source (BinaryData::resourceFileNames[i]);
        if (source.isEmpty())
            continue;

        const auto fileName = source.fromLastOccurrenceOf ("\\", false, false);
        if (!resourceNameIsPreset (fileName) || fileName.containsAnyOf ("/:") || fileName.startsWithChar ('.'))
            continue;

        const auto target = folder.getChildFile (fileName);
        const bool isDefault = fileName.equalsIgnoreCase ("Default.vyk");
        if (!isDefault && target.existsAsFile())
            continue;

        int size = 0;
        const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
        if (data == nullptr || size <= 0)
            continue;

        const auto& checked = target.existsAsFile() ? target : folder;
        if (!checked.hasWriteAccess())
            continue;

        const bool replaced =
            writeThroughTemporary (target, data, (size_t)size, juce::TemporaryFile::useHiddenFile, 8192);
        if (replaced && isDefault && target.existsAsFile() && target.getSize() > 0)
            defaultInstalled = true;
    }

    const auto defaultFile = folder.getChildFile ("Default.vyk");
    if (defaultInstalled && defaultFile.existsAsFile() && defaultFile.getSize() > 0)
        return;

    // No shipped default: the live state still holds the parameter defaults at this point.
    store.writePresetFile (defaultFile);
}

ShippedPresetSyncResult syncShippedPresets (const juce::File& presetRoot, const juce::Array<ShippedPreset>& presets)
{
    ShippedPresetSyncResult result;
    StatusRecorder recorder (result);

    if (presetRoot == juce::File() || !ensureWritableFolder (presetRoot))
    {
        result.writeFailures = 1;
        return result;
    }

    const auto manifest = presetRoot.getChildFile (shippedPresetManifestName);
    juce::StringArray oldEntries;
    if (manifest.existsAsFile() && manifest.getSize() <= maxManifestBytes)
        oldEntries.addLines (manifest.loadFileAsString());

    juce::StringArray shippedPaths;
    for (const auto& preset : presets)
    {
        const auto p = normalisePresetRelativePath (preset.relativePath);
        if (!isAcceptableShippedPath (p))
        {
            ++result.writeFailures;
            continue;
        }

        if (!shippedPaths.contains (p))
            shippedPaths.add (p);

        const char* data = nullptr;
        int size = 0;
        if (!findShippedResource (preset.fileName, data, size))
        {
            ++result.missingResources;
            continue;
        }

        const auto target = presetRoot.getChildFile (p);
        if (!target.isAChildOf (presetRoot))
        {
            ++result.writeFailures;
            continue;
        }

        if (fileMatchesData (target, data, (size_t)size))
            continue;

        if (!ensureWritableFolder (target.getParentDirectory()) ||
            !writeThroughTemporary (target, data, (size_t)size, 0, 32768) ||
            !fileMatchesData (target, data, (size_t)size))
            ++result.writeFailures;
    }

    if (result.missingResources == 0 && result.writeFailures == 0)
    {
        for (const auto& entry : oldEntries)
        {
            const auto p = normalisePresetRelativePath (entry);
            if (!isRemovableShippedPath (p) || shippedPaths.contains (p))
                continue;

            const auto old = presetRoot.getChildFile (p);
            if (old.isAChildOf (presetRoot.getChildFile ("Factory")) && old.existsAsFile() &&
                !deleteOrAlreadyGone (old))
                ++result.deleteFailures;
        }
    }

    if (result.missingResources == 0 && result.writeFailures == 0 && result.deleteFailures == 0)
    {
        auto sorted = shippedPaths;
        sorted.sortNatural();
        const auto text = sorted.joinIntoString ("\n") + "\n";
        const auto bytes = text.toStdString();
        result.manifestWritten = writeFileVerified (manifest, bytes.data(), bytes.size());
        if (!result.manifestWritten)
            ++result.writeFailures;
    }

    return result;
}
