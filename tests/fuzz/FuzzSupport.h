#pragma once

#include "processor/GrovetVantuAudioProcessor.h"

// One processor per fuzzing process, built on first use with JUCE initialised; HOME points at a private
// folder (set by the caller), so the preset store writes nowhere that matters.
namespace fuzzSupport
{
GrovetVantuAudioProcessor& processor();
} // namespace fuzzSupport
