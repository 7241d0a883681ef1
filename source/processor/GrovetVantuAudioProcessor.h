#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/MessageThreadPoller.h"
#include "processor/ParameterIds.h"
#include "processor/StateBusyFlag.h"

#include <array>
#include <atomic>
#include <memory>

class PresetStore;

class GrovetVantuAudioProcessor : public juce::AudioProcessor,
                                  public juce::ChangeBroadcaster,
                                  public juce::Timer,
                                  public juce::AsyncUpdater,
                                  public juce::AudioProcessorValueTreeState::Listener
{
public:
    GrovetVantuAudioProcessor();
    ~GrovetVantuAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    void timerCallback() override;
    void handleAsyncUpdate() override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // Callbacks of the preset store: hold dirty tracking for a while, and a preset was loaded.
    void holdCallback (int milliseconds);
    void onPresetLoaded (const juce::String& presetReference);

    // Hand-off to the message thread: raise a flag, then the poller's request.
    void requestTimerReview() noexcept;
    void requestChangeMessage() noexcept;
    void updateTimerRate();
    int getTimerRateHz() const noexcept { return timerRateHz; }

    //==============================================================================
    juce::AudioProcessorValueTreeState apvts;

    std::array<std::atomic<float>*, ParameterIds::numParameters> rawParameters {};
    bool parametersValid = false;
    int preparedBlockSize = 0;

    // Level meters: written by the audio thread (and by the timer's fall-back once audio has stopped).
    std::atomic<float> inputMeterPosition { 0.0f }, outputMeterPosition { 0.0f };
    std::atomic<float> inputMeterLevel { 0.0f }, outputMeterLevel { 0.0f };
    std::atomic<double> lastAudioCallbackSeconds { 0.0 }, lastMeterTickSeconds { 0.0 };

    // Compare slots.
    StateBusyFlag stateBusy;

    std::atomic<int> uiShortcutsState { 1 };

    std::array<juce::RangedAudioParameter*, ParameterIds::numTracked> trackedParameters {};
    std::array<juce::String, ParameterIds::numTracked> trackedParameterIds;

    std::atomic<bool> changeMessagePending { false }, timerReviewPending { false };
    std::atomic<bool> meterActivity { false };
    int timerRateHz = 0;

    Vykasa::rt::MessageThreadPoller messagePoller;
    std::atomic<bool> parameterChangePending { false };

    std::unique_ptr<PresetStore> presetStore;

    std::atomic<bool> transportPlaying { false };
    bool prepared = false;

private:
    void decayMeters();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrovetVantuAudioProcessor)
};
