#include "processor/PresetStore.h"

#include "platform/FileSystem.h"
#include "platform/PlatformServices.h"
#include "processor/FactoryPresetInstaller.h"
#include "processor/ParameterFunctions.h"
#include "processor/ParameterTree.h"
#include "processor/XmlInput.h"

namespace
{
const juce::String presetExtension{".vyk"};

// The reference with "\" as "/", trimmed, without a trailing ".vyk" (any letter case).
juce::String normaliseReference (const juce::String& reference)
{
    auto ref = reference.trim().replaceCharacter ('\\', '/');

    if (ref.endsWithIgnoreCase (presetExtension))
        ref = ref.substring (0, ref.toLowerCase().lastIndexOf (presetExtension)).trim();

    return ref;
}

// Part of a reference that may name a folder or file below the root: not empty, not "." or "..".
bool isUsableSegment (const juce::String& segment)
{
    return segment.isNotEmpty() && segment != "." && segment != "..";
}

// The item called name inside folder. juce::File::getChildFile would read a name that starts with "~" as
// the home folder (or another user's); here it is an ordinary name. The name holds no separator.
juce::File childNamed (const juce::File& folder, const juce::String& name)
{
    return juce::File (juce::File::addTrailingSeparator (folder.getFullPathName()) + name);
}

juce::String truncateToUtf8Bytes (const juce::String& text, int maxBytes)
{
    if ((int)text.getNumBytesAsUTF8() <= maxBytes)
        return text;

    juce::String result;
    int bytes = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const auto size = (int)juce::CharPointer_UTF8::getBytesRequiredFor (c);
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        result += juce::String::charToString (c);
    }

    return result;
}

bool isForbiddenNameCharacter (juce::juce_wchar c) noexcept
{
    return c < 32 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
           c == '|';
}

bool isReservedDeviceName (const juce::String& name)
{
    const auto stem = name.upToFirstOccurrenceOf (".", false, false).toUpperCase();

    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
        return true;

    if (stem.length() == 4 && (stem.startsWith ("COM") || stem.startsWith ("LPT")))
    {
        const auto last = stem[3];
        return last >= '1' && last <= '9';
    }

    return false;
}

// Drops trailing dots and spaces, and the extension in any letter case, until none is left at the end;
// the name may become empty.
juce::String withoutTrailingDotsOrExtension (juce::String name)
{
    for (;;)
    {
        if (name.endsWithChar ('.') || name.endsWithChar (' '))
            name = name.dropLastCharacters (1).trim();
        else if (name.endsWithIgnoreCase (presetExtension))
            name = name.dropLastCharacters (presetExtension.length()).trim();
        else
            return name;
    }
}

class ParamIdOrder
{
public:
    static int compareElements (const juce::ValueTree& a, const juce::ValueTree& b)
    {
        return a.getProperty (ParameterTree::idProperty)
            .toString()
            .compare (b.getProperty (ParameterTree::idProperty).toString());
    }
};
} // namespace

//==============================================================================
PresetResult makePresetResult (int code, const juce::String& message)
{
    return {code, code == 0 ? juce::String() : message};
}

juce::String sanitisePresetName (const juce::String& name)
{
    auto trimmed = name.trim();
    if (trimmed.endsWithIgnoreCase (presetExtension))
        trimmed = trimmed.dropLastCharacters (presetExtension.length()).trim();

    juce::String cleaned;
    bool lastWasSpace = false;
    for (auto p = trimmed.getCharPointer(); !p.isEmpty();)
    {
        auto c = p.getAndAdvance();
        if (isForbiddenNameCharacter (c) || juce::CharacterFunctions::isWhitespace (c))
            c = ' ';

        if (c == ' ')
        {
            if (lastWasSpace)
                continue;
            lastWasSpace = true;
        }
        else
        {
            lastWasSpace = false;
        }

        cleaned += juce::String::charToString (c);
    }

    // What the character replacement or a cut leaves at the end can be the extension again ("Keep.vyk?",
    // "Keep.vyk."): it goes as well, so the name never ends in it and names the file the save writes.
    cleaned = withoutTrailingDotsOrExtension (cleaned.trim());
    if (cleaned.isEmpty())
        return {};

    if (cleaned.length() > 64)
        cleaned = withoutTrailingDotsOrExtension (cleaned.substring (0, 64).trimEnd());

    // Keep the file name and its temporary sibling within the file system's 255-byte limit.
    if ((int)cleaned.getNumBytesAsUTF8() > PresetStore::maxPresetNameBytes)
        cleaned =
            withoutTrailingDotsOrExtension (truncateToUtf8Bytes (cleaned, PresetStore::maxPresetNameBytes).trimEnd());

    if (cleaned.isEmpty() || cleaned == "." || cleaned == ".." || isReservedDeviceName (cleaned))
        return {};

    return cleaned;
}

//==============================================================================
PresetStore::PresetStore (juce::AudioProcessorValueTreeState* state, const juce::String& productName,
                          StateBusyFlag* busyFlag, HoldCallback hold, PresetLoadedCallback loaded)
    : parameterState (state), stateBusyFlag (busyFlag), holdCallback (std::move (hold)),
      onPresetLoaded (std::move (loaded))
{
    // Without an absolute application-data folder (or with an unusable product name) the store has no
    // folders at all rather than folders built on a relative or root path.
    const auto maker = vykPlatform::makerApplicationDataFolder();
    if (maker != juce::File() && isUsableSegment (productName) && !productName.containsAnyOf ("/\\"))
    {
        presetRoot = maker.getChildFile (productName).getChildFile ("Presets");
        factoryFolder = presetRoot.getChildFile ("Factory");
        userFolder = presetRoot.getChildFile ("User");

        presetRoot.createDirectory();
        factoryFolder.createDirectory();
        userFolder.createDirectory();
    }

    // Without folders the installer writes nothing and the synchronisation reports a failure, so the
    // browser warns that the factory presets are missing.
    ensureFactoryPresets (*this);
    syncShippedPresets (presetRoot, shippedFactoryPresets());

    const auto defaultFile = resolvePresetFile ("Factory/Default");
    if (defaultFile.existsAsFile())
        loadPresetFile (defaultFile);
}

PresetStore::~PresetStore()
{
    holdCallback = nullptr;
    onPresetLoaded = nullptr;
}

juce::File PresetStore::resolvePresetFile (const juce::String& reference) const
{
    // A reference that is not well-formed UTF-8 names nothing: JUCE's path functions cannot handle it.
    if (presetRoot == juce::File() || !vykPlatform::isWellFormedText (reference))
        return {};

    const auto ref = normaliseReference (reference);
    if (ref.isEmpty() || ref.startsWithChar ('/'))
        return {};

    const auto segments = juce::StringArray::fromTokens (ref, "/", {});
    for (const auto& segment : segments)
        if (!isUsableSegment (segment))
            return {};

    juce::File file;
    if (segments.size() == 1)
    {
        const auto inUser = childNamed (userFolder, ref + presetExtension);
        file = inUser.existsAsFile() ? inUser : childNamed (presetRoot, ref + presetExtension);
    }
    else
    {
        file = presetRoot;
        for (int i = 0; i < segments.size(); ++i)
            file = childNamed (file, i == segments.size() - 1 ? segments[i] + presetExtension : segments[i]);
    }

    return vykPlatform::isInsideFolder (file, presetRoot) ? file : juce::File();
}

juce::String PresetStore::presetRefForFile (const juce::File& file) const
{
    if (!vykPlatform::isWellFormedText (file.getFullPathName()))
        return {};

    if (presetRoot == juce::File())
        return file.getFullPathName();

    auto relative = file.getRelativePathFrom (presetRoot).replaceCharacter ('\\', '/');

    if (relative.startsWithChar ('.') || relative.contains (".."))
        return file.getFullPathName();

    const auto cut = relative.toLowerCase().lastIndexOf (presetExtension);
    if (cut >= 0)
        relative = relative.substring (0, cut);

    return relative;
}

bool PresetStore::loadPresetFile (const juce::File& file)
{
    if (parameterState == nullptr || presetRoot == juce::File() || !vykPlatform::isInsideFolder (file, presetRoot) ||
        !file.existsAsFile())
        return false;

    const auto size = file.getSize();
    if (size <= 0 || size > maxPresetFileBytes)
        return false;

    auto xml = XmlInput::parseText (file.loadFileAsString());
    if (xml == nullptr)
        return false;

    auto& apvts = *parameterState;
    if (!ParameterTree::validatePresetXml (*xml, apvts))
        return false;

    ParameterTree::normaliseParamTags (*xml);

    auto tree = juce::ValueTree::fromXml (*xml);
    if (!tree.isValid() || tree.getType() != apvts.state.getType())
        return false;

    if (!ParameterTree::sanitiseParamTree (tree, apvts, {}))
        return false;

    if (holdCallback)
        holdCallback (60);

    {
        std::unique_ptr<StateBusyFlag::Scope> busy;
        if (stateBusyFlag != nullptr)
            busy = std::make_unique<StateBusyFlag::Scope> (*stateBusyFlag);

        tree.removeProperty (ParameterTree::isStateAProperty, nullptr);
        tree.removeProperty (ParameterTree::presetNameProperty, nullptr);

        if (auto* bypass = apvts.getRawParameterValue ("bypassOn"))
            ParameterTree::setParamValueInTree (tree, "bypassOn", (double)bypass->load());

        apvts.replaceState (tree);
    }

    if (onPresetLoaded)
        onPresetLoaded (presetRefForFile (file));

    return true;
}

PresetResult PresetStore::preparePresetTarget (const juce::File& target) const
{
    const auto parent = target.getParentDirectory();
    if (!parent.isDirectory() && !parent.createDirectory().wasOk())
        return makePresetResult (2, "Failed to create preset parent directory.");

    const auto& checked = target.existsAsFile() ? target : parent;
    if (!checked.hasWriteAccess())
        return makePresetResult (3, "Write access denied for preset target.");

    return makePresetResult (0);
}

PresetResult PresetStore::writePresetFile (const juce::File& target) const
{
    if (parameterState == nullptr || presetRoot == juce::File() || !vykPlatform::isInsideFolder (target, presetRoot))
        return makePresetResult (1, "Invalid user preset path.");

    auto prepared = preparePresetTarget (target);
    if (!prepared.wasOk())
        return prepared;

    // A folder where the file would go is never replaced (nor removed): the write fails as any write
    // that cannot replace its target, before a temporary file is made for nothing.
    if (target.isDirectory())
        return makePresetResult (6, "Failed to replace preset target with temporary file.");

    auto copy = parameterState->copyState();
    copy.removeProperty (ParameterTree::isStateAProperty, nullptr);
    copy.removeProperty (ParameterTree::presetNameProperty, nullptr);

    // Every file this store writes uses the filter off values, whatever the live tree says about them.
    copy.setProperty (ParameterFunctions::filterOffSentinelsVersion, 1, nullptr);
    ParamIdOrder order;
    copy.sort (order, nullptr, true);

    const auto xml = copy.createXml();
    if (xml == nullptr)
        return makePresetResult (7, "Could not serialise preset state.");

    // The new content goes to a hidden sibling whose name does not end in ".vyk", so a write that is cut
    // short (the host killed) never leaves a file that the preset list shows.
    juce::TemporaryFile temp (target, vykPlatform::temporarySiblingOf (target));
    {
        juce::FileOutputStream out (temp.getFile(), 32768);
        if (!out.openedOk())
            return makePresetResult (4, "Failed to open temporary preset file.");

        xml->writeTo (out, {});
        out.flush();
        if (out.getStatus().failed())
            return makePresetResult (5, "Failed while writing temporary preset file.");
    }

    if (!temp.overwriteTargetFileWithTemporary())
        return makePresetResult (6, "Failed to replace preset target with temporary file.");

    return makePresetResult (0);
}

juce::File PresetStore::userPresetTarget (const juce::String& name, juce::String& reference) const
{
    reference.clear();

    // Checked before anything reads the name: JUCE's string functions read bytes that are not well-formed
    // UTF-8 as other characters (a lone E9 at the end trims away as a tab), which would name another file.
    if (!vykPlatform::isWellFormedText (name))
        return {};

    auto trimmed = name.trim();
    if (trimmed.isEmpty() || userFolder == juce::File())
        return {};

    // A leaf too long for the file system (with room for the temporary sibling) is shortened.
    auto leaf = normaliseReference (trimmed).fromLastOccurrenceOf ("/", false, false);
    if ((int)leaf.getNumBytesAsUTF8() > maxPresetNameBytes)
    {
        const auto path = normaliseReference (trimmed);
        const auto folders = path.containsChar ('/') ? path.upToLastOccurrenceOf ("/", true, false) : juce::String();
        leaf = truncateToUtf8Bytes (leaf, maxPresetNameBytes).trimEnd();
        trimmed = folders + leaf;
    }

    const auto candidate = "User/" + trimmed;
    const auto file = resolvePresetFile (candidate);
    if (!vykPlatform::isInsideFolder (file, userFolder))
        return {};

    reference = candidate;
    return file;
}

juce::File PresetStore::userPresetFile (const juce::String& name) const
{
    juce::String reference;
    return userPresetTarget (name, reference);
}

PresetResult PresetStore::saveUserPreset (const juce::String& name, juce::String& reference) const
{
    reference.clear();

    if (!vykPlatform::isWellFormedText (name))
        return makePresetResult (1, "Invalid user preset path.");

    auto trimmed = name.trim();
    if (trimmed.isEmpty())
        return makePresetResult (1, "Preset name cannot be empty.");

    if (trimmed.startsWithIgnoreCase ("Factory/"))
        return makePresetResult (1, "Cannot save into Factory.");

    juce::String candidate;
    const auto file = userPresetTarget (trimmed, candidate);
    if (file == juce::File())
        return makePresetResult (1, "Invalid user preset path.");

    auto written = writePresetFile (file);
    if (!written.wasOk())
        return written;

    if (file.existsAsFile() && file.getSize() > 0)
    {
        reference = candidate;
        return makePresetResult (0);
    }

    return makePresetResult (6, "We couldn't save your preset. Please try again.");
}
