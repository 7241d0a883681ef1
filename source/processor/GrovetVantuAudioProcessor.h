#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "processor/DriveStage.h"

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
    void seedOtherSlotIfEmpty();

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

    // Level meters and signal chain: display shaping of a meter, the per-block release factor (cached per
    // rate and block length) and the limiter's release factor of a mode.
    static float meterCurve (float decibels) noexcept;
    static float meterPosition (float level) noexcept;
    float meterReleaseCoefficient (double sampleRate, int blockLength) noexcept;
    static float limiterReleaseCoefficient (int mode, float sampleRate) noexcept;
    static double sanitisedSampleRate (double sampleRate) noexcept;

private:
    void decayMeters();

    // Signal chain (audio thread; everything is sized in prepareToPlay, so processBlock never allocates).
    using LinearRamp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    using SvfFilter = juce::dsp::StateVariableTPTFilter<float>;
    static constexpr int maxSubBlock = 128;

    float readRawParameter (int index, float fallback, float minimum, float maximum) const noexcept;
    int readChoiceIndex (int index, int maxIndex) const noexcept;
    void setFilterTargets (float sampleRate, float hpfHz, float lpfHz) noexcept;
    void resetPreFilters() noexcept;
    void resetPostFilters() noexcept;
    static void sanitiseBuffer (juce::AudioBuffer<float>& buffer, int channels, int samples) noexcept;
    void processSubBlock (juce::AudioBuffer<float>& buffer, int start, int numChannels, int numSamples,
                          bool limiterActive) noexcept;
    void applyLimiter (juce::dsp::AudioBlock<float>& block) noexcept;
    void recoverFromNonFiniteWet() noexcept;
    void updateMeter (std::atomic<float>& level, std::atomic<float>& position, float peak, float factor,
                      float offsetDb) noexcept;
    void measureOutputPeaks (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void raiseMeterActivity() noexcept;
    void stampAudioCallback() noexcept;
    void pollPlayHead (int numSamples) noexcept;

    double chainSampleRate = 44100.0;
    DriveStage driveStageA, driveStageB;
    SvfFilter preHighPass, preLowPass, postHighPass, postLowPass;
    LinearRamp hpfCutoffRamp, lpfCutoffRamp, hpfEnableRamp, lpfEnableRamp, placementRamp;
    bool placementIndex = false;
    float lastHpfCutoff = 10.0f, lastLpfCutoff = 20000.0f;
    juce::AudioBuffer<float> dryBuffer;
    juce::dsp::Gain<float> inputGainStage, levelGainStage, outputGainStage;
    float lastInputGainDb = std::numeric_limits<float>::quiet_NaN();
    float lastOutputGainDb = std::numeric_limits<float>::quiet_NaN();
    float lastLevelDb = std::numeric_limits<float>::quiet_NaN();
    float inputGainLinear = 1.0f;
    LinearRamp mixRamp, wetEnableRamp;
    std::array<float, maxSubBlock> placementRampValues {};
    std::array<float, maxSubBlock> mixValues {};
    juce::AudioBuffer<float> preChainBuffer, postChainBuffer;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> phaseDelay { 8192 };
    int maxPhaseDelaySamples = 0;
    LinearRamp phaseDelayRamp;
    juce::dsp::Gain<float> polarityGainStage;
    int channelModeIndex = 0;
    LinearRamp channelModeRamp;
    float limiterGainLeft = 1.0f, limiterGainRight = 1.0f, limiterGainLinked = 1.0f;
    float limiterRelease = 0.0f;
    LinearRamp limiterEnableRamp, limiterReleaseRamp;
    int limiterMode = -1;
    int playHeadPollInterval = 0, playHeadPollCountdown = 0;
    double meterCoefficientSampleRate = 0.0;
    int meterCoefficientBlockSize = -1;
    float meterCoefficient = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrovetVantuAudioProcessor)
};
