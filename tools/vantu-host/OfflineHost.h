#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// Loads a VST3 bundle through JUCE's VST3 hosting and drives it offline: parameters by id, rendering of
// audio in fixed-size blocks, and the state blob.
class OfflineHost
{
public:
    OfflineHost();
    ~OfflineHost();

    // Loads the bundle and prepares it with the given rate and block size. Returns an error text, or an empty
    // string on success.
    juce::String load (const juce::File& bundle, double sampleRate, int blockSize, int numChannels = 2);

    juce::AudioPluginInstance* getInstance() const noexcept { return instance.get(); }
    const juce::PluginDescription& getDescription() const noexcept { return description; }

    // The plug-in's parameters, looked up by their identifiers (the host sees them in layout order, followed
    // by the host's own bypass parameter).
    juce::AudioProcessorParameter* findParameter (const juce::String& parameterId) const;
    static const juce::StringArray& parameterIds();

    // Sets a parameter from text, the way a host's text entry does. Returns false when the id is unknown.
    bool setParameterFromText (const juce::String& parameterId, const juce::String& text);
    bool setParameterNormalised (const juce::String& parameterId, float normalised);

    // A table of every parameter: id, name, label, default and current texts.
    juce::String describeParameters() const;

    // Processes the buffer in place, in blocks of the prepared size (the last one may be shorter).
    void process (juce::AudioBuffer<float>& audio);
    void processWithBlockSizes (juce::AudioBuffer<float>& audio, const juce::Array<int>& blockSizes);

    juce::MemoryBlock getState() const;
    void setState (const juce::MemoryBlock& state);

    // A short, guitar-like test signal: plucked notes with a decaying envelope.
    static juce::AudioBuffer<float> makeTestSignal (double sampleRate, double seconds, int numChannels);

    static bool readWav (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate);
    static bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);

private:
    juce::VST3PluginFormat format;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    int preparedBlockSize = 512;
};
