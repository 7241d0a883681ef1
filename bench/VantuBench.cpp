#include "processor/GrovetVantuAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <map>
#include <string>

// Cost of the signal chain at 48 kHz, stereo, 512-sample blocks, reported as time per channel-sample
// ("per_channel_sample").
namespace
{
namespace Ids = ParameterIds;
using Settings = std::map<std::string, float>;

constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int channels = 2;

void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
}

void apply (GrovetVantuAudioProcessor& processor, const Settings& settings)
{
    for (const auto& [id, value] : settings)
        processor.apvts.getRawParameterValue (id)->store (value);
}

// Runs the chain on fresh noise every block; `perBlock` may change parameters before each block.
template <typename PerBlock> void runChain (benchmark::State& state, const Settings& settings, PerBlock perBlock)
{
    GrovetVantuAudioProcessor processor;
    apply (processor, settings);
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (1);

    // Settle: the fade-in after preparation and any ramp started by the settings.
    for (int i = 0; i < 20; ++i)
    {
        fillNoise (buffer, random);
        processor.processBlock (buffer, midi);
    }

    // A pool of input blocks, so generating noise stays out of the measurement.
    std::vector<juce::AudioBuffer<float>> inputs (16, juce::AudioBuffer<float> (channels, blockSize));
    for (auto& input : inputs)
        fillNoise (input, random);

    size_t block = 0;
    for (auto _ : state)
    {
        perBlock (processor, block);
        buffer.makeCopyOf (inputs[block % inputs.size()], true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        ++block;
    }

    state.counters["per_channel_sample"] =
        benchmark::Counter (static_cast<double> (channels * blockSize),
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// (a) Default settings, steady state.
void DefaultSettings (benchmark::State& state)
{
    runChain (state, {}, [] (GrovetVantuAudioProcessor&, size_t) {});
}

// (b) Every ramp running: drive, voicing, placement, both filters and the mix change every block (10.7 ms,
// less than any ramp), so every fade and glide is always under way.
void EveryRampRunning (benchmark::State& state)
{
    const Settings a{{Ids::vantuDrive, 2.0f},     {Ids::vantuSwitch, 0.0f}, {Ids::filterButton, 0.0f},
                     {Ids::hpfHz, 80.0f},         {Ids::lpfHz, 12000.0f},   {Ids::globalMix, 100.0f},
                     {Ids::msDelayForPhase, 1.0f}};
    const Settings b{{Ids::vantuDrive, 9.0f},     {Ids::vantuSwitch, 1.0f}, {Ids::filterButton, 1.0f},
                     {Ids::hpfHz, 400.0f},        {Ids::lpfHz, 3000.0f},    {Ids::globalMix, 40.0f},
                     {Ids::msDelayForPhase, 3.0f}};

    runChain (state, a,
              [&] (GrovetVantuAudioProcessor& processor, size_t block) { apply (processor, block % 2 == 0 ? b : a); });
}

// (c) Both filters on and the limiter in "Aggro".
void FiltersAndAggroLimiter (benchmark::State& state)
{
    runChain (state, {{Ids::hpfHz, 120.0f}, {Ids::lpfHz, 8000.0f}, {Ids::limiterButton, 2.0f}, {Ids::outputGain, 6.0f}},
              [] (GrovetVantuAudioProcessor&, size_t) {});
}
} // namespace

BENCHMARK (DefaultSettings);
BENCHMARK (EveryRampRunning);
BENCHMARK (FiltersAndAggroLimiter);

// The processor needs JUCE's message manager and writes its preset folders under HOME: give it a throw-away one.
int main (int argc, char** argv)
{
    char folder[] = "/tmp/vantu-bench-XXXXXX";
    if (mkdtemp (folder) == nullptr)
        return 2;
    setenv ("HOME", folder, 1);
    setenv ("XDG_CONFIG_HOME", (std::string (folder) + "/.config").c_str(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize (&argc, argv);
        if (benchmark::ReportUnrecognizedArguments (argc, argv))
            return 1;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }

    juce::File (folder).deleteRecursively();
    return result;
}
