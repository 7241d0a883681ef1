#include "FuzzSupport.h"

namespace fuzzSupport
{
GrovetVantuAudioProcessor& processor()
{
    static juce::ScopedJuceInitialiser_GUI juceInitialiser;
    static auto* instance = new GrovetVantuAudioProcessor(); // lives until the process ends
    return *instance;
}
} // namespace fuzzSupport
