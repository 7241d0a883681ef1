#include "processor/FactoryPresetInstaller.h"

#include "platform/FileSystem.h"
#include "processor/PresetStore.h"

#include <BinaryResources.h>

#include <functional>

std::atomic<bool> factoryPresetUpdateFailed{false};

namespace
{
std::atomic<bool> factoryPresetsEnsured{false};

// The manifest and the presets are tiny; a larger manifest is not ours.
constexpr size_t maxManifestBytes = 1024 * 1024;

// A leftover of an interrupted write older than this belongs to no write still running.
constexpr juce::int64 leftoverAgeMs = 10 * 60 * 1000;

// An existing folder must be writable; a missing one is created and must then be writable.
bool ensureWritableFolder (const juce::File& folder)
{
    if (!folder.isDirectory() && !folder.createDirectory().wasOk())
        return false;
    return folder.isDirectory() && folder.hasWriteAccess();
}

// The new content goes to a hidden sibling whose name does not end in ".vyk" (the preset list never shows
// it) and replaces the target by a rename in the same folder once complete.
bool writeThroughTemporary (const juce::File& target, const void* data, size_t size, size_t bufferSize)
{
    juce::TemporaryFile temp (target, vykPlatform::temporarySiblingOf (target));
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

// A file another process removed in the meantime counts as removed. A link is removed itself, never
// what it leads to.
bool deleteOrAlreadyGone (const juce::File& file)
{
    if (file.deleteFile())
        return true;
    return !file.exists() && !file.isSymbolicLink();
}

// The entries of the old manifest, or none when it is missing, is not a regular file, is too large or is
// not well-formed UTF-8 text.
juce::StringArray readManifestEntries (const juce::File& manifest)
{
    juce::StringArray entries;
    const auto bytes = vykPlatform::readRegularFile (manifest, maxManifestBytes);
    if (!bytes || !vykPlatform::isWellFormedUtf8 (static_cast<const char*> (bytes->getData()), bytes->getSize()))
        return entries;

    entries.addLines (juce::String::createStringFromData (bytes->getData(), (int)bytes->getSize()));
    return entries;
}

// True when outer is one of the folders above folder, and when that cannot be told.
bool mayLieInside (const juce::File& folder, const vykPlatform::ItemIdentity& outer)
{
    return vykPlatform::liesInside (folder, outer).value_or (true);
}

// An entry of the old manifest names a file that may be removed only when the folder holding it really
// is the Factory folder or lies inside it (by identity, links in its folders followed); the file itself may
// be a link.
bool liesInFactoryFolder (const juce::File& file, const juce::File& factoryFolder)
{
    if (!vykPlatform::isInsideFolder (file, factoryFolder))
        return false;

    const auto parent = file.getParentDirectory();
    const auto folder = vykPlatform::identityOf (parent);
    const auto factory = vykPlatform::identityOf (factoryFolder);
    if (!folder.isKnown() || !factory.isKnown())
        return false;

    return folder.sameItemAs (factory) || vykPlatform::liesInside (parent, factory).value_or (false);
}

// Removes from folder the regular files (never links or folders) that isLeftover names and that are old
// enough that no write of another instance can still be using them.
void removeOldLeftovers (const juce::File& folder, const std::function<bool (const juce::String&)>& isLeftover)
{
    const auto now = juce::Time::getCurrentTime();

    for (const auto& entry : vykPlatform::listFolder (folder))
    {
        if (entry.isLink || entry.kind != vykPlatform::FolderEntry::Kind::regularFile || !isLeftover (entry.name))
            continue;

        const auto file = juce::File (juce::File::addTrailingSeparator (folder.getFullPathName()) + entry.name);
        if (!file.isSymbolicLink() && (now - file.getLastModificationTime()).inMilliseconds() > leftoverAgeMs)
            file.deleteFile();
    }
}

// True for "_temp" followed by one to eight lower-case hex digits and nothing else: what JUCE's own
// temporary files add to a name.
bool isJuceTemporaryMark (const juce::String& text)
{
    const juce::String mark{"_temp"};
    const auto digits = text.length() - mark.length();
    return text.startsWith (mark) && digits >= 1 && digits <= 8 &&
           text.substring (mark.length()).containsOnly ("0123456789abcdef");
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

bool isLeftoverOfShippedPresetWrite (const juce::String& fileName)
{
    static const auto shippedNames = []
    {
        juce::StringArray names;
        for (const auto& preset : shippedFactoryPresets())
            names.add (preset.fileName);
        return names;
    }();

    for (const auto& name : shippedNames)
    {
        if (vykPlatform::isTemporarySiblingName (fileName, name))
            return true;

        // JUCE's own form, written by earlier versions: stem + "_temp" + one to eight digits + ".vyk", hidden
        // or not.
        const auto stem = name.dropLastCharacters (4);
        const auto visible = fileName.startsWithChar ('.') ? fileName.substring (1) : fileName;
        if (visible.startsWith (stem) && visible.endsWith (".vyk") &&
            isJuceTemporaryMark (visible.substring (stem.length(), visible.length() - 4)))
            return true;
    }

    return false;
}

bool isLeftoverOfManifestWrite (const juce::String& fileName)
{
    return vykPlatform::isTemporarySiblingName (fileName, shippedPresetManifestName);
}

bool factoryFolderOverlapsUserFolder (const juce::File& presetRoot, const juce::File& factoryFolder,
                                      const juce::File& userFolder, const juce::Array<juce::File>& foldersTouched)
{
    using State = vykPlatform::ItemIdentity::State;

    const auto factory = vykPlatform::identityOf (factoryFolder);
    const auto user = vykPlatform::identityOf (userFolder);
    const auto root = vykPlatform::identityOf (presetRoot);
    if (factory.state == State::unknown || user.state == State::unknown || root.state == State::unknown)
        return true;

    if (factory.isKnown())
    {
        // One folder, or one inside the other: the Factory folder linked (or mounted) onto the User folder,
        // the preset root or a folder above it, or into the User folder; the User folder linked into Factory.
        if (factory.sameItemAs (user) || factory.sameItemAs (root))
            return true;
        if (user.isKnown() && (mayLieInside (factoryFolder, user) || mayLieInside (userFolder, factory)))
            return true;
        if (root.isKnown() && mayLieInside (presetRoot, factory))
            return true;
    }

    for (const auto& folder : foldersTouched)
    {
        const auto touched = vykPlatform::identityOf (folder);
        if (touched.state == State::unknown || touched.sameItemAs (user) || touched.sameItemAs (root))
            return true;
    }

    return false;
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

    if (!writeThroughTemporary (file, data, size, 32768))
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

    // A Factory folder that is the User folder or the preset root (or holds one, or lies in the User folder)
    // is left alone: every write here would replace or add to the user's presets. The synchronisation
    // reports it.
    if (factoryFolderOverlapsUserFolder (store.presetRoot, folder, store.userFolder))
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

        const bool replaced = writeThroughTemporary (target, data, (size_t)size, 8192);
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
    const auto factoryFolder = presetRoot.getChildFile ("Factory");
    const auto oldEntries = readManifestEntries (manifest);

    // What this run would write and remove is settled before anything is touched.
    struct Write
    {
        juce::File target;
        const char* data = nullptr;
        int size = 0;
    };

    juce::Array<Write> writes;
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

        Write write;
        if (!findShippedResource (preset.fileName, write.data, write.size))
        {
            ++result.missingResources;
            continue;
        }

        write.target = presetRoot.getChildFile (p);
        if (!vykPlatform::isInsideFolder (write.target, presetRoot))
        {
            ++result.writeFailures;
            continue;
        }

        writes.add (write);
    }

    juce::Array<juce::File> retired;
    for (const auto& entry : oldEntries)
    {
        const auto p = normalisePresetRelativePath (entry);
        if (!isRemovableShippedPath (p) || shippedPaths.contains (p))
            continue;

        const auto old = presetRoot.getChildFile (p);
        if (liesInFactoryFolder (old, factoryFolder) && (old.isSymbolicLink() || old.existsAsFile()))
            retired.add (old);
    }

    // Writes, removals and sweeps in a Factory folder that is (or holds, or lies in) the User folder, or in
    // any folder that is the User folder or the preset root, would reach the user's own presets: nothing is
    // touched, and the failure is reported.
    juce::Array<juce::File> foldersTouched;
    for (const auto& write : writes)
        foldersTouched.addIfNotAlreadyThere (write.target.getParentDirectory());
    for (const auto& old : retired)
        foldersTouched.addIfNotAlreadyThere (old.getParentDirectory());

    if (factoryFolderOverlapsUserFolder (presetRoot, factoryFolder, presetRoot.getChildFile ("User"), foldersTouched))
    {
        result = {};
        result.writeFailures = 1;
        return result;
    }

    for (const auto& write : writes)
    {
        const auto size = (size_t)write.size;
        if (fileMatchesData (write.target, write.data, size))
            continue;

        if (!ensureWritableFolder (write.target.getParentDirectory()) ||
            !writeThroughTemporary (write.target, write.data, size, 32768) ||
            !fileMatchesData (write.target, write.data, size))
            ++result.writeFailures;
    }

    if (result.missingResources == 0 && result.writeFailures == 0)
    {
        for (const auto& old : retired)
            if ((old.isSymbolicLink() || old.existsAsFile()) && !deleteOrAlreadyGone (old))
                ++result.deleteFailures;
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

    removeOldLeftovers (factoryFolder, isLeftoverOfShippedPresetWrite);
    removeOldLeftovers (presetRoot, isLeftoverOfManifestWrite);

    return result;
}
