/*
 * Hosts one VST3 plug-in offline through JUCE's VST3 format. load takes the bundle's first plug-in
 * type, creates the instance, fixes a single-bus mono or stereo layout and prepares it. Until that
 * succeeds, the other members do nothing or return empty results. Parameters are found by
 * position: each id in layoutIds maps to the plug-in parameter with the same index. Rendering cuts
 * the caller's buffer into slices no longer than the prepared block size, and static helpers make
 * a test signal and read or write WAV files.
 */
#include "OfflineHost.h"

namespace
{
// Order matters here: an id's position is the index of the plug-in parameter it names.
// describeParameters labels any parameter past these 14 as the host's.
const juce::StringArray layoutIds{"bypassOn",     "inputGain",     "outputGain",      "vantuDrive", "vantuSwitch",
                                  "vantuLevel",   "limiterButton", "channelMode",     "hpfHz",      "lpfHz",
                                  "filterButton", "wetPolarity",   "msDelayForPhase", "globalMix"};
}

OfflineHost::OfflineHost() = default;

OfflineHost::~OfflineHost()
{
    // Pairs the prepareToPlay done in load with releaseResources before the instance is destroyed.
    // This is skipped when no instance was ever created.
    if (instance != nullptr)
        instance->releaseResources();
    instance.reset();
}

const juce::StringArray& OfflineHost::parameterIds()
{
    return layoutIds;
}

juce::String OfflineHost::load (const juce::File& bundle, double sampleRate, int blockSize, int numChannels)
{
    if (!bundle.exists())
        return "No plug-in at " + bundle.getFullPathName();

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());
    if (found.isEmpty())
        return "No VST3 plug-in found in " + bundle.getFullPathName();

    // Only the first type found in the bundle is used, and its description is kept for
    // getDescription.
    description = *found.getFirst();

    juce::String error;
    instance = format.createInstanceFromDescription (description, sampleRate, blockSize, error);
    if (instance == nullptr)
        return error.isNotEmpty() ? error : juce::String ("The plug-in could not be created");

    // Any channel count other than 1 asks for stereo. Input and output each get one bus of the
    // same set.
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    if (!instance->setBusesLayout (layout))
        return "The plug-in refused the " + set.getDescription() + " layout";

    // A block size of 0 or below is raised to 1, so processWithBlockSizes always has a positive
    // upper bound for its slices. The rate and size are stored on the processor before
    // prepareToPlay.
    preparedBlockSize = juce::jmax (1, blockSize);
    instance->setRateAndBufferSizeDetails (sampleRate, preparedBlockSize);
    instance->prepareToPlay (sampleRate, preparedBlockSize);
    return {};
}

juce::AudioProcessorParameter* OfflineHost::findParameter (const juce::String& parameterId) const
{
    if (instance == nullptr)
        return nullptr;

    // An unknown id gives -1. A known id whose index the plug-in does not reach also gives
    // nullptr, so callers see both cases as failure.
    const auto index = layoutIds.indexOf (parameterId);
    const auto& params = instance->getParameters();
    if (index < 0 || index >= params.size())
        return nullptr;

    return params[index];
}

bool OfflineHost::setParameterFromText (const juce::String& parameterId, const juce::String& text)
{
    if (auto* p = findParameter (parameterId))
    {
        // getValueForText parses the text into a normalised value the way the parameter itself
        // reads text. That value is then set as if a host had changed it.
        p->setValueNotifyingHost (p->getValueForText (text));
        return true;
    }
    return false;
}

bool OfflineHost::setParameterNormalised (const juce::String& parameterId, float normalised)
{
    if (auto* p = findParameter (parameterId))
    {
        p->setValueNotifyingHost (normalised);
        return true;
    }
    return false;
}

juce::String OfflineHost::describeParameters() const
{
    juce::String out;
    if (instance == nullptr)
        return out;

    const auto& params = instance->getParameters();
    for (int i = 0; i < params.size(); ++i)
    {
        auto* p = params[i];
        // Rows pad the index to 2 characters, the id to 16 and the name to 32.
        const auto id = i < layoutIds.size() ? layoutIds[i] : juce::String ("(host)");
        out << juce::String (i).paddedLeft (' ', 2) << "  " << id.paddedRight (' ', 16) << "  "
            << p->getName (64).paddedRight (' ', 32) << "  unit '" << p->getLabel() << "'  default '"
            << p->getText (p->getDefaultValue(), 64) << "'  now '" << p->getCurrentValueAsText() << "'\n";
    }
    return out;
}

void OfflineHost::process (juce::AudioBuffer<float>& audio)
{
    // A one-entry list makes every slice the prepared block size, except a shorter final one.
    processWithBlockSizes (audio, {preparedBlockSize});
}

void OfflineHost::processWithBlockSizes (juce::AudioBuffer<float>& audio, const juce::Array<int>& blockSizes)
{
    // Without an instance, or with an empty size list, the buffer is left unchanged.
    if (instance == nullptr || blockSizes.isEmpty())
        return;

    juce::MidiBuffer midi;
    const auto channels = audio.getNumChannels();
    int position = 0;
    int which = 0;

    while (position < audio.getNumSamples())
    {
        // Sizes repeat in order, and each is clamped to 1..preparedBlockSize. With a prepared size
        // of 512, sizes {100, 700} and 1000 samples, the slices are 100, 512, 100 and a final 288,
        // cut to what remains.
        const auto wanted = juce::jlimit (1, preparedBlockSize, blockSizes[which++ % blockSizes.size()]);
        const auto n = juce::jmin (wanted, audio.getNumSamples() - position);
        // The view aliases the caller's channel data from position for n samples, so processBlock
        // writes its result in place. The same empty MIDI buffer is passed on every call.
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), channels, position, n);
        instance->processBlock (view, midi);
        position += n;
    }
}

juce::MemoryBlock OfflineHost::getState() const
{
    juce::MemoryBlock block;
    // Without an instance the returned block stays empty.
    if (instance != nullptr)
        instance->getStateInformation (block);
    return block;
}

void OfflineHost::setState (const juce::MemoryBlock& state)
{
    if (instance != nullptr)
        instance->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
}

juce::AudioBuffer<float> OfflineHost::makeTestSignal (double sampleRate, double seconds, int numChannels)
{
    // There is at least one sample even for zero or negative lengths; 48000 Hz for 2 s gives 96000
    // samples.
    const auto total = juce::jmax (1, static_cast<int> (sampleRate * seconds));
    juce::AudioBuffer<float> audio (numChannels, total);
    audio.clear();

    // A riff of plucked notes: a bright sawtooth-like partial series under a fast attack and exponential decay.
    const double notes[] = {82.41, 110.0, 146.83, 110.0, 98.0, 123.47, 82.41, 164.81};
    // Each note lasts a quarter second (12000 samples at 48000 Hz). With eight notes, the pattern
    // repeats every 2 s.
    const auto noteLength = juce::jmax (1, static_cast<int> (sampleRate * 0.25));

    for (int i = 0; i < total; ++i)
    {
        const auto note = (i / noteLength) % 8;
        // t restarts at zero with each note, so both the partial decays and the envelope retrigger
        // per note.
        const auto t = static_cast<double> (i % noteLength) / sampleRate;
        const auto f = notes[note];
        double s = 0.0;
        for (int h = 1; h <= 12; ++h)
            s += std::sin (juce::MathConstants<double>::twoPi * f * h * t) / h * std::exp (-t * 3.0 * h);
        // A fast rise with time constant 1/800 s, multiplied by a slower exp(-4t) decay.
        const auto envelope = (1.0 - std::exp (-t * 800.0)) * std::exp (-t * 4.0);
        const auto v = static_cast<float> (0.35 * envelope * s);
        for (int c = 0; c < numChannels; ++c)
            audio.setSample (c, i, c == 0 ? v : v * 0.97f);
    }
    return audio;
}

bool OfflineHost::readWav (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    // Rejects unreadable files, empty files and anything above 1 << 28 samples. This keeps the
    // length within int for setSize.
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->lengthInSamples > (1 << 28))
        return false;

    // A file with more than two channels is read into a two-channel buffer; a mono file gives one
    // channel.
    const auto channels = static_cast<int> (juce::jlimit (1u, 2u, reader->numChannels));
    audio.setSize (channels, static_cast<int> (reader->lengthInSamples));
    // The rate is assigned before reading, so it is overwritten even when the read then fails.
    sampleRate = reader->sampleRate;
    return reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
}

bool OfflineHost::writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    // The old file is removed first, because JUCE's file output stream would otherwise append to
    // it.
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream());
    if (stream == nullptr)
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, static_cast<unsigned int> (audio.getNumChannels()), 24, {}, 0));
    // On failure the stream is still owned here and is freed by its unique_ptr.
    if (writer == nullptr)
        return false;

    stream.release(); // the writer owns the stream now
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}
