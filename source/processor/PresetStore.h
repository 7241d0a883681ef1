#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Placeholder until the preset files land.
class PresetStore
{
public:
    PresetStore() = default;
};
