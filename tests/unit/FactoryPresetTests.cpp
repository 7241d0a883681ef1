// The ten shipped factory presets: well-formed files with legal values, and levels that make sense when
// a typical source for each preset is played through it. Set VANTU_PRINT_PRESET_LEVELS=1 to print the
// measured levels of every preset.

#include "processor/FactoryPresetInstaller.h"
#include "processor/GrovetVantuAudioProcessor.h"
#include "processor/ParameterTree.h"
#include "processor/PresetStore.h"
#include "processor/XmlInput.h"

#include <BinaryResources.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>

namespace
{
// Shared by source generation and rendering, so two seconds of source is 96000 samples, exactly
// 375 blocks.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// Returns an empty string when the resource is not found, which the tests then assert against.
juce::String resourceText (const juce::String& fileName)
{
    const char* data = nullptr;
    int size = 0;
    if (!findShippedResource (fileName, data, size))
        return {};
    return juce::String::fromUTF8 (data, size);
}

// Test sources, the same on both channels, two seconds, peaks well below full scale.
enum class Source
{
    guitar,
    bass,
    kick,
    drums,
    sub808
};

// Builds channel 0 by adding events into it, then copies it to channel 1; the fixed random seed
// keeps the noise the same on every run.
juce::AudioBuffer<float> makeSource (Source source)
{
    const int length = (int)(sampleRate * 2.0);
    juce::AudioBuffer<float> buffer (2, length);
    buffer.clear();
    auto* out = buffer.getWritePointer (0);
    juce::Random random (1234);
    const auto twoPi = juce::MathConstants<double>::twoPi;

    // Each harmonic h has amplitude 1/h and decays as exp(-0.6 h t), so upper harmonics die first;
    // the envelope ramps linearly to 1 over 2.5 ms (t × 400) and then decays. The pluck runs to
    // the end of the buffer and adds onto earlier notes.
    auto pluck = [&] (double start, double freq, double amp, double decay, int harmonics)
    {
        const int s0 = (int)(start * sampleRate);
        for (int i = s0; i < length; ++i)
        {
            const double t = (i - s0) / sampleRate;
            const double env = std::exp (-t / decay) * std::min (1.0, t * 400.0);
            double v = 0.0;
            for (int h = 1; h <= harmonics; ++h)
                v += std::sin (twoPi * freq * h * t) / (double)h * std::exp (-t * h * 0.6);
            out[i] += (float)(amp * env * v);
        }
    };

    // Pitch falls from 158 Hz towards 48 Hz with a 30 ms time constant; accumulating phase rather
    // than using freq × t keeps the sweep continuous. The kick lasts 0.45 s, cut at the buffer
    // end.
    auto kick = [&] (double start, double amp)
    {
        const int s0 = (int)(start * sampleRate);
        double phase = 0.0;
        for (int i = s0; i < std::min (length, s0 + (int)(0.45 * sampleRate)); ++i)
        {
            const double t = (i - s0) / sampleRate;
            const double freq = 48.0 + 110.0 * std::exp (-t / 0.03);
            phase += twoPi * freq / sampleRate;
            out[i] += (float)(amp * std::exp (-t / 0.12) * std::sin (phase));
        }
    };

    // A burst lasts six decay constants, for example 0.05 s gives 0.3 s of noise.
    auto noiseBurst = [&] (double start, double amp, double decay)
    {
        const int s0 = (int)(start * sampleRate);
        for (int i = s0; i < std::min (length, s0 + (int)(decay * 6.0 * sampleRate)); ++i)
        {
            const double t = (i - s0) / sampleRate;
            out[i] += (float)(amp * std::exp (-t / decay) * (random.nextDouble() * 2.0 - 1.0));
        }
    };

    switch (source)
    {
        case Source::guitar:
            // Four bars of a four-note chord; notes start f/4000 s late (82.41 Hz starts about
            // 20.6 ms in), and odd bars are raised by a factor of 1.122.
            for (int bar = 0; bar < 4; ++bar)
                for (double f : {82.41, 123.47, 164.81, 207.65})
                    pluck (bar * 1.0 + f / 4000.0, f * (bar % 2 == 0 ? 1.0 : 1.122), 0.09, 0.7, 12);
            break;
        case Source::bass:
            // One note every half second, alternating between the two pitches.
            for (int n = 0; n < 8; ++n)
                pluck (n * 0.5, n % 2 == 0 ? 41.2 : 55.0, 0.22, 0.5, 8);
            break;
        case Source::kick:
            for (int n = 0; n < 8; ++n)
                kick (n * 0.5, 0.5);
            break;
        case Source::drums:
            for (int n = 0; n < 8; ++n)
            {
                // Kick on each half second, a larger noise burst halfway between kicks, and short
                // ticks at the quarter points.
                kick (n * 0.5, 0.35);
                noiseBurst (n * 0.5 + 0.25, 0.25, 0.05);
                noiseBurst (n * 0.5 + 0.125, 0.06, 0.01);
                noiseBurst (n * 0.5 + 0.375, 0.06, 0.01);
            }
            break;
        case Source::sub808:
            // One 0.9 s sine per second, sweeping down from 73.65 Hz to 43.65 Hz.
            for (int n = 0; n < 4; ++n)
            {
                const int s0 = (int)(n * 1.0 * sampleRate);
                double phase = 0.0;
                for (int i = s0; i < std::min (length, s0 + (int)(0.9 * sampleRate)); ++i)
                {
                    const double t = (i - s0) / sampleRate;
                    phase += twoPi * (43.65 + 30.0 * std::exp (-t / 0.02)) / sampleRate;
                    out[i] += (float)(0.4 * std::exp (-t / 0.6) * std::sin (phase));
                }
            }
            break;
    }

    buffer.copyFrom (1, 0, buffer, 0, 0, length);
    return buffer;
}

// Levels in dB after the settling skip; finite covers every output sample on both channels.
struct Levels
{
    float inputRmsDb, outputRmsDb, outputPeakDb;
    bool finite;
};

float toDb (float x)
{
    // The -120 dB floor keeps silence at a finite value.
    return juce::Decibels::gainToDecibels (x, -120.0f);
}

Levels render (GrovetVantuAudioProcessor& processor, const juce::AudioBuffer<float>& source)
{
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    // The source is copied and then processed in place; each block refers to the copy's channels
    // at the given offset, so nothing is copied back.
    juce::AudioBuffer<float> output (source);
    juce::MidiBuffer midi;
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        // Handles a shorter last block, although 96000 samples split evenly into blocks of 256.
        const int n = std::min (blockSize, output.getNumSamples() - start);
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, n);
        processor.processBlock (block, midi);
    }
    processor.releaseResources();

    bool finite = true;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < output.getNumSamples(); ++i)
            finite = finite && std::isfinite (output.getSample (c, i));

    // Skip the first 50 ms (parameter ramps settle there).
    const int skip = (int)(0.05 * sampleRate);
    // 96000 − 2400 = 93600 samples are measured; RMS comes from channel 0 only, while the peak is
    // the larger of both channels.
    const int len = output.getNumSamples() - skip;
    return {toDb (source.getRMSLevel (0, skip, len)), toDb (output.getRMSLevel (0, skip, len)),
            toDb (std::max (output.getMagnitude (0, skip, len), output.getMagnitude (1, skip, len))), finite};
}

// Keyed by file name without extension; at() throws if a shipped preset has no entry here.
const std::map<juce::String, Source>& presetSources()
{
    static const std::map<juce::String, Source> sources{
        {"808 On Fire", Source::sub808},
        {"Bass Madness", Source::bass},
        {"Classic Pedal Saturation", Source::guitar},
        {"Crunchy Drum Rooms", Source::drums},
        {"Default", Source::guitar},
        {"Grindy Pedal", Source::guitar},
        {"Kick Slammer", Source::kick},
        {"Natural Crunch", Source::guitar},
        {"Slight Push", Source::guitar},
        {"Spitty Pedal", Source::guitar},
    };
    return sources;
}
} // namespace

TEST (FactoryPresets, ShippedFilesAreWellFormedPresetsWithLegalValues)
{
    GrovetVantuAudioProcessor processor;
    auto& apvts = processor.apvts;

    for (const auto& preset : shippedFactoryPresets())
    {
        SCOPED_TRACE (preset.fileName);
        const auto text = resourceText (preset.fileName);
        ASSERT_TRUE (text.isNotEmpty());

        // Two files use bare line feeds and the rest CRLF; each has a blank line after the XML
        // declaration and a line ending after the closing tag.
        const bool lineFeedOnly = preset.fileName == "Default.vyk" || preset.fileName == "Kick Slammer.vyk";
        EXPECT_EQ (text.contains ("\r\n"), !lineFeedOnly);
        EXPECT_TRUE (text.startsWith (juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") +
                                      (lineFeedOnly ? "\n\n" : "\r\n\r\n")));
        EXPECT_TRUE (text.endsWith (lineFeedOnly ? "</VANTUParamsV1>\n" : "</VANTUParamsV1>\r\n"));

        auto xml = XmlInput::parseText (text);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "VANTUParamsV1");
        EXPECT_EQ (xml->getStringAttribute ("filterOffSentinelsVersion"), "1");
        EXPECT_TRUE (ParameterTree::validatePresetXml (*xml, apvts));
        // Every preset holds the same 14 parameter children.
        EXPECT_EQ (xml->getNumChildElements(), 14);

        // Children sorted by id, every value already legal (sanitising changes nothing).
        juce::StringArray ids;
        for (auto* child : xml->getChildIterator())
            ids.add (child->getStringAttribute ("id"));
        auto sorted = ids;
        // Sorting a copy and comparing it with the original checks that the file order is already
        // sorted.
        sorted.sort (false);
        EXPECT_EQ (ids, sorted);

        auto tree = juce::ValueTree::fromXml (*xml);
        const auto before = tree.createCopy();
        // Sanitising must succeed and leave every value unchanged, which shows the shipped values
        // are already in range.
        ASSERT_TRUE (ParameterTree::sanitiseParamTree (tree, apvts, {}));
        for (const auto& id : ids)
            EXPECT_EQ ((double)before.getChildWithProperty ("id", id).getProperty ("value"),
                       (double)tree.getChildWithProperty ("id", id).getProperty ("value"))
                << id;

        // No shipped preset loads with bypass on.
        EXPECT_EQ ((double)tree.getChildWithProperty ("id", "bypassOn").getProperty ("value"), 0.0);
    }

    // The default preset holds exactly the parameter defaults.
    auto xml = XmlInput::parseText (resourceText ("Default.vyk"));
    ASSERT_NE (xml, nullptr);
    // Pins the exact byte size of the default file, so any edit to it fails here.
    EXPECT_EQ (resourceText ("Default.vyk").getNumBytesAsUTF8(), 654u);
    for (auto* child : xml->getChildIterator())
    {
        auto* parameter = apvts.getParameter (child->getStringAttribute ("id"));
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (child->getDoubleAttribute ("value"), ParameterTree::defaultPlainValue (*parameter))
            << child->getStringAttribute ("id");
    }
}

TEST (FactoryPresets, EveryPresetPlaysAtASaneLevel)
{
    // Only the variable's presence is checked, so any value, even 0, turns printing on.
    const bool print = std::getenv ("VANTU_PRINT_PRESET_LEVELS") != nullptr;

    for (const auto& preset : shippedFactoryPresets())
    {
        // Drops the ".vyk" extension to get the preset name.
        const auto name = preset.fileName.dropLastCharacters (4);
        SCOPED_TRACE (name);

        // A fresh processor for each preset keeps state from one render out of the next.
        GrovetVantuAudioProcessor processor;
        ASSERT_NE (processor.presetStore, nullptr);
        // The preset is loaded the way a user would load it, through the store's "Factory/" path,
        // rather than from the resource text.
        ASSERT_TRUE (
            processor.presetStore->loadPresetFile (processor.presetStore->resolvePresetFile ("Factory/" + name)));

        const auto source = makeSource (presetSources().at (name));
        const auto levels = render (processor, source);

        if (print)
            std::cout << name << ": in " << levels.inputRmsDb << " dB RMS, out " << levels.outputRmsDb
                      << " dB RMS, peak " << levels.outputPeakDb << " dBFS\n";

        EXPECT_TRUE (levels.finite);
        // Never past full scale; a drive pedal may add loudness, but within reason and not to the ceiling.
        EXPECT_LT (levels.outputPeakDb, 0.0f);
        EXPECT_LT (levels.outputRmsDb, -6.0f);
        EXPECT_GT (levels.outputRmsDb, levels.inputRmsDb - 6.0f);
        EXPECT_LT (levels.outputRmsDb, levels.inputRmsDb + 16.0f);
    }
}
