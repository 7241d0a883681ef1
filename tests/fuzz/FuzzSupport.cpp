#include "FuzzSupport.h"

namespace fuzzSupport
{
GrovetVantuAudioProcessor& processor()
{
    // Both live until the process ends: tearing JUCE down at exit while the processor's timers still
    // exist would free its shutdown list twice.
    static auto* juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    static auto* instance = new GrovetVantuAudioProcessor();
    juce::ignoreUnused (juceInitialiser);
    return *instance;
}
} // namespace fuzzSupport
