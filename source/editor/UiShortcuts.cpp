/*
 * Keeps the shortcut preference and spreads changes to open editors. readSettingFrom accepts only
 * a two-byte "0\n" or "1\n" file. writeSetting stores the word first and then writes through a
 * temporary file. Subscriptions register editors in a static listener list, and broadcast sets
 * each matching record's word and runs its callback. Every word stored here is 2 or 3.
 */
#include "UiShortcuts.h"

#include "platform/FileSystem.h"
#include "platform/PlatformServices.h"

namespace vykUiShortcuts
{
namespace
{
constexpr int standaloneWrapperId = 6;
constexpr int fromPreferenceFile = 2;

int wordFor (bool enabled) noexcept
{
    // For example, enabled gives 1 | 2 = 3 and disabled gives 0 | 2 = 2.
    return (enabled ? 1 : 0) | fromPreferenceFile;
}
} // namespace

juce::File getPreferenceFile (const juce::String& productName)
{
    const auto folder = vykPlatform::makerApplicationDataFolder();
    if (folder == juce::File())
        return {};

    return folder.getChildFile ("Rescale-" + productName + "-Shortcuts.pref");
}

bool readSetting (std::atomic<int>& state, const juce::String& productName)
{
    return readSettingFrom (state, getPreferenceFile (productName));
}

bool readSettingFrom (std::atomic<int>& state, const juce::File& file)
{
    if (file == juce::File())
        return false;

    // Exactly two bytes of a regular file; a FIFO or a device in its place is never waited on.
    const auto contents = vykPlatform::readRegularFile (file, 2);
    if (!contents || contents->getSize() != 2)
        return false;

    const auto* bytes = static_cast<const char*> (contents->getData());
    // The size is already known to be 2, so both index reads stay inside the block.
    if (bytes[1] != '\n' || (bytes[0] != '0' && bytes[0] != '1'))
        return false;

    state.store (wordFor (bytes[0] == '1'));
    return true;
}

bool writeSetting (std::atomic<int>& state, const juce::File& file, bool enabled)
{
    // The word is stored before any file check, so it changes even when the write fails.
    state.store (wordFor (enabled));

    // An empty target, a folder at the target path or a parent that cannot be made means nothing
    // is written.
    if (file == juce::File() || file.isDirectory() || !file.getParentDirectory().createDirectory())
        return false;

    juce::TemporaryFile temporary (file);
    bool written = false;
    {
        juce::FileOutputStream out (temporary.getFile(), 16384);
        // Position 0 and truncate clear anything the temporary file already held before the two
        // bytes go in.
        if (out.openedOk() && out.setPosition (0) && out.truncate().wasOk())
        {
            written = out.write (enabled ? "1\n" : "0\n", 2);
            out.flush();
            written = written && out.getStatus().wasOk();
        }
    } // the stream is closed here, before the temporary file replaces the target

    // The target is replaced only after the stream is closed and the write and flush reported
    // success.
    return written && temporary.overwriteTargetFileWithTemporary();
}

//==============================================================================
Registry& getRegistry()
{
    static Registry registry;
    return registry;
}

Subscription::~Subscription()
{
    unsubscribe();
}

void Subscription::subscribe (std::atomic<int>* stateWord, const juce::String& registryKey, int formatId,
                              std::function<void()> onChange)
{
    // When nothing is registered, state stays null, so a later unsubscribe does nothing.
    if (formatId == standaloneWrapperId || stateWord == nullptr)
        return;

    key = registryKey;
    id = formatId;
    callback = std::move (onChange);
    state = stateWord;
    getRegistry().add (this);
}

void Subscription::unsubscribe()
{
    // A non-null state marks a registered record.
    if (state != nullptr)
        getRegistry().remove (this);

    state = nullptr;
    callback = nullptr;
}

void broadcast (std::atomic<int>* senderState, const juce::String& key, int id, bool enabled)
{
    auto& registry = getRegistry();
    // Iterating a copy lets callbacks subscribe or unsubscribe records without disturbing the
    // loop.
    const auto snapshot = registry.getListeners(); // registration order

    for (auto* record : snapshot)
    {
        if (!registry.contains (record))
            continue; // removed by an earlier callback

        // The sender is skipped, and so are records of another key or format id.
        if (record->state == senderState || record->key != key || record->id != id)
            continue;

        record->state->store (wordFor (enabled));

        // The callback is copied before the call, so it stays alive even if the call destroys the
        // record.
        const auto onChange = record->callback; // the callback may close the editor that owns the record
        if (onChange)
            onChange();
    }
}
} // namespace vykUiShortcuts
