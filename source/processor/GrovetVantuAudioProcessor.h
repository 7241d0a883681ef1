#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "processor/DriveStage.h"
#include "processor/PhaseDelayLine.h"
#include "processor/TptFilter.h"

#include "processor/MessageThreadPoller.h"
#include "processor/ParameterIds.h"
#include "processor/StateBusyFlag.h"
#include "processor/YieldingSpinLock.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class PresetStore;

namespace vykRescale
{
struct Environment;
}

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
    // The clocks and display query that the editor's scaling wrapper reads (JUCE's own while left empty).
    // Tests set them to step the wrapper's fades; each editor takes a copy when it is created.
    static vykRescale::Environment& editorEnvironment();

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

    //==============================================================================
    // Compare slots A (0) and B (1): the stored snapshots and preset references (each behind a spin lock),
    // the active slot, switching, copy, paste and reset. The live parameters are the truth for the active
    // slot; its stored snapshot is refreshed on a switch and when the host asks for the state.
    static constexpr int slotA = 0, slotB = 1;

    YieldingSpinLock slotStateLock;
    juce::MemoryBlock slotStates[2];
    std::atomic<bool> isStateA { true };
    bool otherSlotSeeded = false;
    StateBusyFlag stateBusy;
    std::atomic<int> stateCounter { 0 };
    YieldingSpinLock slotPresetLock;
    juce::String slotPresets[2] { "Factory/Default", "Factory/Default" };

    // Slot baselines and dirty tracking: normalised values per slot in the tracked order, read without
    // locks from any thread.
    std::atomic<float> slotBaselines[2][ParameterIds::numTracked] {};
    std::atomic<bool> slotDirty[2] {};
    std::atomic<bool> slotHasBaseline[2] {};
    std::atomic<juce::uint32> dirtyHoldUntilMs { 0 };
    std::atomic<int> slotDirtyMask[2] {};

    int getActiveSlot() const noexcept { return isStateA.load (std::memory_order_relaxed) ? slotA : slotB; }
    bool captureLiveState (juce::MemoryBlock& block);
    bool applySlotState (const juce::MemoryBlock& block);
    bool applySlotStateHeld (const juce::MemoryBlock& block);
    void selectSlotA();
    void selectSlotB();
    bool isCompatibleState (const juce::MemoryBlock& block);
    bool setSlotState (int slot, const juce::MemoryBlock& block);
    bool getSlotState (int slot, juce::MemoryBlock& block);
    void setSlotMeta (int slot, const juce::String& reference, bool dirty, bool hasBaseline,
                      const std::vector<float>& baseline);
    bool copySlot (int fromSlot, int toSlot);
    bool resetSlotToDefaults (int slot);
    void getSlotPresets (juce::String& referenceA, juce::String& referenceB);
    void setSlotPresets (const juce::String& referenceA, const juce::String& referenceB);
    void setSlotPreset (int slot, const juce::String& reference);
    // Fills the inactive slot from the live state when it is still empty; called from prepareToPlay.
    void seedOtherSlotIfEmpty();

    void updateSlotDirtyMask (int slot);
    void captureSlotBaseline (int slot);
    void getSlotBaseline (int slot, std::vector<float>& values) const;
    bool parameterValuesMatch (const juce::String& parameterId, float a, float b) const;
    static double quantiseForCompare (const juce::String& parameterId, double plainValue);
    void holdDirtyTracking (int milliseconds);
    static bool deadlinePending (juce::uint32 deadline) noexcept;
    void setSlotPresetAndRebaseline (int slot, const juce::String& reference);

    // The plug-in state's reading of one slot.
    struct SlotSnapshot
    {
        juce::MemoryBlock state;
        juce::String presetPath;
        float baseline01[ParameterIds::numTracked] {};
        int dirtyMask = 0;
        bool dirty = false;
        bool valid = false;
    };

    SlotSnapshot parseStateSlot (const juce::XmlElement& stateElement, int slot);
    static bool isValidSlotBase64 (const juce::String& text, juce::MemoryBlock& block);
    juce::String formatSlotBaseline (int slot) const;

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

    // Compare slots: switches, restores and slot edits are serialised; the generation is odd while one
    // is in progress, so a concurrent state save never files the live settings under the wrong slot.
    class SlotTransition;
    juce::CriticalSection slotTransitionLock;
    int slotTransitionDepth = 0;
    std::atomic<juce::uint32> slotTransitionGeneration { 0 };

    bool prepareSnapshotTree (const juce::MemoryBlock& block, juce::ValueTree& tree);
    bool applyPreparedTree (juce::ValueTree tree, bool countAsChange);
    bool setSlotStateUnguarded (int slot, const juce::MemoryBlock& block);
    void selectSlot (int slot);
    void endDirtyHold() noexcept;
    int trackedIndexOf (const juce::String& parameterId) const noexcept;
    float normalisedTrackedValue (int index) const noexcept;
    bool trackedValuesMatch (int index, float a, float b) const noexcept;
    void restoreState (const void* data, int sizeInBytes);

    // Signal chain (audio thread; everything is sized in prepareToPlay, so processBlock never allocates).
    using LinearRamp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    using SvfFilter = TptFilter;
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
    PhaseDelayLine phaseDelay;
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
