#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

// The keyboard-shortcut preference: a two-byte file in the maker's application-data folder that every
// instance reads when its editor opens, and a registry of the open editors of this module through which a
// change in one editor reaches the others of the same plug-in format at once.
//
// The processor's shortcut word: bit 0 = shortcuts on; bit 1 = the value came from the preference file (or
// from this registry), so a restored plug-in state leaves it alone. Message thread only, except the word.
namespace vykUiShortcuts
{
// "Rescale-<product>-Shortcuts.pref" in the maker's application-data folder; an empty File when there is
// no such folder.
juce::File getPreferenceFile (const juce::String& productName);

// True when the file holds exactly "0\n" or "1\n"; then state becomes 2 or 3. Otherwise state is left alone.
bool readSetting (std::atomic<int>& state, const juce::String& productName);
bool readSettingFrom (std::atomic<int>& state, const juce::File& file);

// Sets state to 3 or 2 whatever happens, then writes "1\n" or "0\n" through a temporary file that replaces
// the target once complete. True when the file now holds the value; an empty File writes nothing.
bool writeSetting (std::atomic<int>& state, const juce::File& file, bool enabled);

// One open editor's entry in the registry.
struct Subscription
{
    Subscription() = default;
    ~Subscription();

    // Does nothing for the standalone wrapper (id 6); otherwise registers this record once.
    void subscribe (std::atomic<int>* stateWord, const juce::String& registryKey, int formatId,
                    std::function<void()> onChange);
    void unsubscribe();

    std::atomic<int>* state = nullptr;
    juce::String key;
    int id = 0;
    std::function<void()> callback;

    Subscription (const Subscription&) = delete;
    Subscription& operator= (const Subscription&) = delete;
};

using Registry = juce::ListenerList<Subscription, juce::Array<Subscription*, juce::DummyCriticalSection>>;

// The module's registry, made on first use.
Registry& getRegistry();

// Sets the word of every other registered record with the same key and id (3 or 2) and calls its callback,
// in registration order. Records removed during the broadcast are skipped.
void broadcast (std::atomic<int>* senderState, const juce::String& key, int id, bool enabled);
} // namespace vykUiShortcuts
