#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/StateBusyFlag.h"

#include <functional>

// Outcome of a preset-store operation: code 0 is success (with an empty message); the editor picks its
// dialog by the code.
struct PresetResult
{
    int code = 0;
    juce::String message;

    bool wasOk() const noexcept { return code == 0; }
};

PresetResult makePresetResult (int code, const juce::String& message = {});

// Cleans a name typed by the user for a new preset file: control characters and the characters that
// file systems forbid become spaces, white space is collapsed, trailing dots and the ".vyk" extension (in
// any letter case) go until the name ends in neither, the length is limited (64 characters, and few
// enough UTF-8 bytes that the file and its temporary sibling stay within the file system's name limit),
// reserved device names are refused. Returns an empty String when the name cannot be used.
juce::String sanitisePresetName (const juce::String& name);

// The plug-in's presets on disk: the folders "Factory" and "User" under the preset root, preset
// references ("Factory/Default", "User/My Tone") and files, loading a preset into the live parameter
// state and writing the live state into a preset file. Message thread only.
//
// Nothing here reads, writes or deletes outside the preset root: a reference that is absolute, holds "."
// or ".." parts or is not well-formed UTF-8 resolves to no file, and loads and writes refuse files outside
// the root. A leading
// "~" is an ordinary character of a name (never the home folder). A user preset is only ever written
// inside the "User" folder.
class PresetStore
{
public:
    using HoldCallback = std::function<void (int)>;
    using PresetLoadedCallback = std::function<void (const juce::String&)>;

    // Builds the folders, installs or refreshes the factory presets and loads "Factory/Default".
    PresetStore (juce::AudioProcessorValueTreeState* parameterState, const juce::String& productName,
                 StateBusyFlag* stateBusyFlag, HoldCallback holdCallback, PresetLoadedCallback onPresetLoaded);
    ~PresetStore();

    // The file a reference names (it need not exist), or an empty File for a reference that would leave
    // the preset root.
    juce::File resolvePresetFile (const juce::String& reference) const;

    // The reference of a file: its path below the root without ".vyk", or its full path when it lies
    // elsewhere.
    juce::String presetRefForFile (const juce::File& file) const;

    // Replaces the live parameter state with the preset (keeping the current bypass). False, with the
    // live state untouched, for a missing, oversized, malformed or foreign file.
    bool loadPresetFile (const juce::File& file);

    PresetResult preparePresetTarget (const juce::File& target) const;

    // Writes the live state through a temporary file that replaces the target only once complete.
    PresetResult writePresetFile (const juce::File& target) const;

    // Saves the live state as "User/<name>". On success reference receives that reference, otherwise it
    // is left empty.
    PresetResult saveUserPreset (const juce::String& name, juce::String& reference) const;

    // The file that saveUserPreset writes (and replaces, when it exists) for the name, or an empty File
    // when the name cannot be saved there.
    juce::File userPresetFile (const juce::String& name) const;

    // For callers that recover from an exception thrown during a load. The load raises the busy flag
    // through a scope that lowers it on every way out, so there is never anything left to clear.
    void clearBusyFlag() noexcept {}

    juce::AudioProcessorValueTreeState* const parameterState;
    StateBusyFlag* const stateBusyFlag;
    juce::File presetRoot, factoryFolder, userFolder;

    // Presets are small; anything larger is not a preset file.
    static constexpr juce::int64 maxPresetFileBytes = 1024 * 1024;

    // File names are limited to 255 bytes; a saved name leaves room for ".vyk" and for the temporary
    // sibling's leading dot, "_temp" and eight hex digits.
    static constexpr int maxPresetNameBytes = 255 - 4 - 5 - 8 - 1;

private:
    // The file saveUserPreset writes for the name and, through reference, the reference it then has.
    juce::File userPresetTarget (const juce::String& name, juce::String& reference) const;

    HoldCallback holdCallback;
    PresetLoadedCallback onPresetLoaded;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetStore)
};
