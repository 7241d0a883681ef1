/*
 * Runs the plug-in's audio path. prepareToPlay reads the raw parameter values and sets up the
 * drive stages, TPT filters, gain stages, limiter, phase delay and linear ramps, and it sets
 * prepared only at the end. Until it has, processBlock outputs silence. Each block, processBlock
 * turns the parameters into ramp targets and cuts the buffer into sub-blocks for processSubBlock.
 * processSubBlock runs input gain, then the filters and a drive stage in pre or post order (both
 * orders, crossfaded, while the placement ramp moves), then level and output gain, the limiter,
 * the phase delay and polarity, and finally the dry/wet mix. The audio thread writes the meter
 * levels, positions, timestamps and transport flag as relaxed atomics. decayMeters reads them from
 * outside the callback and lets the meters fall once blocks stop arriving.
 */
#include "processor/GrovetVantuAudioProcessor.h"

#include "platform/PlatformServices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
namespace Ids = ParameterIds;

// Ramp times. The 30 ms and 23 ms ones are single-precision constants (so 30 ms is 1322 steps at 44.1 kHz).
constexpr double ramp30Seconds = static_cast<double> (0.03f);
constexpr double ramp23Seconds = static_cast<double> (0.023f);
// The high-pass share fades in or out over 40 ms and the low-pass share over 20 ms when a filter
// crosses its on/off threshold.
constexpr double hpfEnableSeconds = 0.04;
constexpr double lpfEnableSeconds = 0.02;
// The play head is read once per this much audio, counted in samples by pollPlayHead.
// prepareToPlay never lets the interval fall below 64 samples.
constexpr double playHeadPollSeconds = 0.05;

// Filter cut-offs stay below Nyquist: at most this share of the sample rate.
constexpr float maximumCutoffRatio = 0.49f;
constexpr float resonance = 0.707f;
// Caps the phase delay line. At 6 ms the cap only binds above about 1.365 MHz, since 0.006 ×
// 1365333 ≈ 8192.
constexpr int maxDelayLineSamples = 8192;

// Any sample whose magnitude exceeds this gets the gain threshold / |x|. For |x| = 2.0 that gain
// is about 0.4994.
const float limiterThreshold = static_cast<float> (std::pow (10.0, -0.0005)); // -0.01 dBFS
// Hard clamp applied after the limiter gain. It sits a little above the threshold.
const float limiterCeiling = static_cast<float> (std::pow (10.0, -0.00015));  // -0.003 dBFS

// Clearing the sign bit gives the bits of |x|. In IEEE 754, 0x7f800000 is +infinity, so any |x|
// pattern at or above it is an infinity or a NaN.
constexpr std::uint32_t magnitudeMask = 0x7fffffffu;
constexpr std::uint32_t infinityBits = 0x7f800000u;

// Monotonic time in seconds. It stamps audio callbacks and meter ticks, and decayMeters compares
// against those stamps.
double nowSeconds()
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

float decibelsToLinear (float decibels) noexcept
{
    return juce::Decibels::decibelsToGain (decibels);
}

// memcpy reinterprets the float's bits without breaking aliasing rules. bitsToFloat below does the
// reverse.
std::uint32_t floatBits (float value) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

float bitsToFloat (std::uint32_t bits) noexcept
{
    float value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

// The largest magnitude as the bit pattern of |x|: for non-negative floats the integer order is the numeric
// order, and any NaN or infinity gives a value of at least infinityBits, so one pass finds both the peak and
// whether the channel holds a non-finite sample.
std::uint32_t peakMagnitudeBits (const float* samples, int numSamples) noexcept
{
    std::uint32_t peak = 0;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto bits = floatBits (samples[i]) & magnitudeMask;
        peak = bits > peak ? bits : peak;
    }

    return peak;
}

// Skips infinities and NaNs. It returns 0 for an empty channel or one with nothing finite, so a
// meter fed from it never sees a non-finite peak.
float largestFiniteMagnitude (const float* samples, int numSamples) noexcept
{
    std::uint32_t peak = 0;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto bits = floatBits (samples[i]) & magnitudeMask;
        if (bits < infinityBits && bits > peak)
            peak = bits;
    }

    return bitsToFloat (peak);
}

// Clears only NaN and infinity. Denormals are left in place.
void zeroNonFinite (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        if ((floatBits (samples[i]) & magnitudeMask) >= infinityBits)
            samples[i] = 0.0f;
}

// Whether the channel holds a denormal: |x| bits minus one, taken unsigned, is below 0x7fffff only for them.
bool holdsDenormal (const float* samples, int numSamples) noexcept
{
    // Starts at the largest unsigned value, so an empty channel reports none. Zero wraps to
    // 0xffffffff and normal floats give at least 0x7fffff, so a channel of zeros also reports
    // none.
    std::uint32_t smallest = 0xffffffffu;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto bits = (floatBits (samples[i]) & magnitudeMask) - 1u;
        smallest = bits < smallest ? bits : smallest;
    }

    return smallest < 0x007fffffu;
}

// Input clean-up: NaN, infinite and denormal samples become 0.
void zeroNonFiniteAndDenormal (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto bits = floatBits (samples[i]) & magnitudeMask;
        // A nonzero magnitude below 0x00800000 has a zero exponent field, which makes it a
        // denormal. Signed zeros keep their value.
        if (bits >= infinityBits || (bits != 0 && bits < 0x00800000u))
            samples[i] = 0.0f;
    }
}

// reset fixes the number of steps from the rate and the time. setCurrentAndTargetValue then jumps
// straight to the value, so a freshly prepared ramp starts still instead of gliding.
void prepareRamp (juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& ramp, double sampleRate,
                  double seconds, float value)
{
    ramp.reset (sampleRate, seconds);
    ramp.setCurrentAndTargetValue (value);
}

// One filter stage: each filter's share blends between its input and its output. Both filters always run,
// so switching one on continues from a live state.
void runFilterStage (TptFilter& highPass, TptFilter& lowPass, const juce::dsp::AudioBlock<float>& block,
                     float highPassShare, float lowPassShare) noexcept
{
    // At most two channels are handed over. For mono the second pointer is null and processStage
    // is told there is one channel.
    float* channels[] = {block.getChannelPointer (0),
                         block.getNumChannels() > 1 ? block.getChannelPointer (1) : nullptr};
    TptFilter::processStage (highPass, lowPass, channels,
                             static_cast<int> (std::min<size_t> (2, block.getNumChannels())),
                             static_cast<int> (block.getNumSamples()), highPassShare, lowPassShare);
}

float positionFromDecibels (float decibels) noexcept
{
    // NaN and anything at or below -80 dB map to 0. Positions below 0.0005 also snap to 0, so a
    // faint tail does not leave the meter a hair above its floor.
    if (!(decibels > -80.0f))
        return 0.0f;

    const auto position = GrovetVantuAudioProcessor::meterCurve (decibels);
    return position < 0.0005f ? 0.0f : position;
}

float levelToDecibels (float level) noexcept
{
    // The 1e-7 floor keeps log10 away from zero. Silence reads as -140 dB instead of minus
    // infinity.
    return 20.0f * std::log10 (std::max (level, 1.0e-7f));
}
} // namespace

//==============================================================================
double GrovetVantuAudioProcessor::sanitisedSampleRate (double sampleRate) noexcept
{
    // NaN, infinity and rates below 8 kHz fall back to 44.1 kHz, so ramp lengths, coefficients and
    // cut-off limits are always computed from a usable rate.
    return std::isfinite (sampleRate) && sampleRate >= 8000.0 ? sampleRate : 44100.0;
}

float GrovetVantuAudioProcessor::readRawParameter (int index, float fallback, float minimum,
                                                   float maximum) const noexcept
{
    // A null entry in rawParameters and a non-finite value both give the fallback, and the result
    // is then clamped. A NaN drive, for example, reads as 5.
    const auto* pointer = rawParameters[static_cast<size_t> (index)];
    auto value = pointer != nullptr ? pointer->load (std::memory_order_relaxed) : fallback;

    if (!std::isfinite (value))
        value = fallback;

    return juce::jlimit (minimum, maximum, value);
}

int GrovetVantuAudioProcessor::readChoiceIndex (int index, int maxIndex) const noexcept
{
    const auto* pointer = rawParameters[static_cast<size_t> (index)];
    const auto value = pointer != nullptr ? pointer->load (std::memory_order_relaxed) : 0.0f;

    if (!std::isfinite (value))
        return 0;

    // Clamping to [-1, maxIndex + 1] before lround keeps a huge float out of the integer
    // conversion. For maxIndex 1, a value of 1.4 gives 1, and 7.0 becomes 2.0, rounds to 2 and is
    // clamped back to 1.
    const auto bounded = juce::jlimit (-1.0f, static_cast<float> (maxIndex) + 1.0f, value);
    return juce::jlimit (0, maxIndex, static_cast<int> (std::lround (bounded)));
}

float GrovetVantuAudioProcessor::limiterReleaseCoefficient (int mode, float sampleRate) noexcept
{
    // Mode 2 releases over 10 ms and any other mode over 150 ms, as a per-sample coefficient
    // exp(-1 / (rate × seconds)). At 44.1 kHz and 150 ms that is exp(-1/6615) ≈ 0.99985. max(1,
    // rate) keeps the division finite.
    const auto seconds = mode == 2 ? 0.01f : 0.15f;
    return std::exp (-1.0f / (std::max (1.0f, sampleRate) * seconds));
}

//==============================================================================
void GrovetVantuAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Cleared first, so every early return below leaves processBlock producing silence until a
    // preparation completes.
    prepared = false;

    const auto rate = sanitisedSampleRate (sampleRate);
    const auto block = maximumExpectedSamplesPerBlock < 1 ? 64 : maximumExpectedSamplesPerBlock;

    // Without valid parameters, preparation stops here. prepared stays false and processBlock
    // clears every buffer.
    if (!parametersValid)
        return;

    // The first preparation fills the inactive compare slot with the live state when it is empty.
    seedOtherSlotIfEmpty();

    chainSampleRate = rate;
    const auto rateF = static_cast<float> (rate);
    // Upper bound for any cut-off at this rate. At 44.1 kHz it is 21609 Hz, so 20 kHz passes. At 8
    // kHz it is 3920 Hz, so a 20 kHz cut-off is pulled down to 3920.
    const auto cutoffLimit = maximumCutoffRatio * rateF;

    // Meters and play head.
    inputMeterLevel.store (0.0f, std::memory_order_relaxed);
    outputMeterLevel.store (0.0f, std::memory_order_relaxed);
    inputMeterPosition.store (0.0f, std::memory_order_relaxed);
    outputMeterPosition.store (0.0f, std::memory_order_relaxed);
    const auto now = nowSeconds();
    lastAudioCallbackSeconds.store (now, std::memory_order_relaxed);
    lastMeterTickSeconds.store (now, std::memory_order_relaxed);

    // A zero countdown makes the first processed block poll the play head immediately.
    playHeadPollCountdown = 0;
    const auto pollSamples = playHeadPollSeconds * rate;
    // 50 ms is 2400 samples at 48 kHz. The floor of 64 also covers a product that rounds to almost
    // nothing.
    playHeadPollInterval = pollSamples < 1.0 ? 64 : std::max (64, static_cast<int> (std::lround (pollSamples)));

    // Always specifies two channels, so mono and stereo hosts share the same prepared stages.
    const juce::dsp::ProcessSpec spec{rate, static_cast<juce::uint32> (block), 2};

    // Drive stages.
    const auto drive = readRawParameter (Ids::rawVantuDrive, 5.0f, 0.0f, 10.0f);
    const auto voicing = readChoiceIndex (Ids::rawVantuSwitch, 1);
    // Both stages get identical settings because either can run: A in the pre order, B in the post
    // order, and both during a placement crossfade.
    for (auto* stage : {&driveStageA, &driveStageB})
    {
        stage->prepare (spec);
        stage->setDrive (drive);
        stage->requestedVoicing = voicing;
        stage->reset();
    }
    preparedBlockSize = block;

    // Used only while the placement crossfades. processSubBlock never receives more than
    // maxSubBlock samples, because processBlock caps its sub-block size there.
    preChainBuffer.setSize (2, maxSubBlock);
    postChainBuffer.setSize (2, maxSubBlock);

    // Filters.
    const auto hpfRounded = std::round (readRawParameter (Ids::rawHpfHz, 0.0f, 0.0f, 20000.0f));
    // The high-pass range is 0..20000 and counts as on from 10 Hz (after rounding). The low-pass
    // range is 10..20001, with 20001 meaning off.
    const auto lpfRounded = std::round (readRawParameter (Ids::rawLpfHz, 20001.0f, 10.0f, 20001.0f));
    const auto hpfOn = hpfRounded >= 10.0f;
    const auto lpfOn = lpfRounded <= 20000.0f;
    const auto highPassStart = std::min (hpfOn ? std::min (hpfRounded, 20000.0f) : 10.0f, cutoffLimit);
    // A filter that is off parks at 10 Hz (high-pass) or 20 kHz (low-pass), still below the
    // Nyquist limit. Example: a low-pass at 20001 is off and starts at min(20000, 21609) = 20000
    // at 44.1 kHz.
    const auto lowPassStart = std::min (lpfOn ? std::max (lpfRounded, 10.0f) : 20000.0f, cutoffLimit);

    // All four filters are prepared and reset to their start cut-off, so whichever order is active
    // starts from silence.
    for (auto* filter : {&preHighPass, &postHighPass, &preLowPass, &postLowPass})
    {
        const auto isHighPass = filter == &preHighPass || filter == &postHighPass;
        filter->prepare (rate, 2);
        filter->setType (isHighPass ? TptFilter::Type::highPass : TptFilter::Type::lowPass);
        filter->setResonance (resonance);
        filter->setCutoffFrequency (isHighPass ? highPassStart : lowPassStart);
        filter->reset();
    }

    const auto placement = readChoiceIndex (Ids::rawFilterButton, 1);
    prepareRamp (hpfCutoffRamp, rate, ramp30Seconds, highPassStart);
    prepareRamp (lpfCutoffRamp, rate, ramp30Seconds, lowPassStart);
    prepareRamp (hpfEnableRamp, rate, hpfEnableSeconds, hpfOn ? 1.0f : 0.0f);
    prepareRamp (lpfEnableRamp, rate, lpfEnableSeconds, lpfOn ? 1.0f : 0.0f);
    prepareRamp (placementRamp, rate, ramp30Seconds, static_cast<float> (placement));
    // true means the post order (drive first, then filters), matching choice index 1.
    placementIndex = placement == 1;
    lastHpfCutoff = highPassStart;
    lastLpfCutoff = lowPassStart;

    dryBuffer.setSize (2, maxSubBlock);

    // Gain stages. A freshly built stage starts at gain 0, so the first preparation fades the wet signal in;
    // later ones keep the last gain.
    lastInputGainDb = readRawParameter (Ids::rawInputGain, 0.0f, -30.0f, 30.0f);
    lastLevelDb = readRawParameter (Ids::rawVantuLevel, 0.0f, -24.0f, 24.0f);
    lastOutputGainDb = readRawParameter (Ids::rawOutputGain, 0.0f, -30.0f, 30.0f);
    // Cached so the input meter can scale the raw input peak without converting decibels every
    // block.
    inputGainLinear = decibelsToLinear (lastInputGainDb);

    const std::pair<juce::dsp::Gain<float>*, float> gainStages[] = {
        {&inputGainStage, lastInputGainDb}, {&levelGainStage, lastLevelDb}, {&outputGainStage, lastOutputGainDb}};
    // Each stage ramps gain changes over 30 ms.
    for (const auto& [stage, decibels] : gainStages)
    {
        stage->prepare (spec);
        stage->setRampDurationSeconds (ramp30Seconds);
        stage->setGainDecibels (decibels);
    }

    const auto bypassed = rawParameters[Ids::rawBypassOn]->load (std::memory_order_relaxed) > 0.5f;
    // The mix parameter is a percentage, stored here as 0..1. The wet-enable ramp starts at 0 when
    // bypassed, so a bypassed plug-in starts fully dry.
    prepareRamp (mixRamp, rate, ramp30Seconds, readRawParameter (Ids::rawGlobalMix, 100.0f, 0.0f, 100.0f) / 100.0f);
    prepareRamp (wetEnableRamp, rate, ramp30Seconds, bypassed ? 0.0f : 1.0f);

    polarityGainStage.prepare (spec);
    polarityGainStage.setRampDurationSeconds (ramp30Seconds);
    // Choice 1 inverts the wet signal with a gain of -1. The gain stage's ramp smooths a change of
    // choice.
    polarityGainStage.setGainLinear (readChoiceIndex (Ids::rawWetPolarity, 1) == 1 ? -1.0f : 1.0f);

    // Limiter; its gains keep their values.
    const auto mode = readChoiceIndex (Ids::rawLimiterButton, 2);
    // Mode 0 turns the limiter off. The release coefficient and its ramp start at the value for
    // the chosen mode.
    limiterRelease = limiterReleaseCoefficient (mode, rateF);
    prepareRamp (limiterEnableRamp, rate, ramp23Seconds, mode != 0 ? 1.0f : 0.0f);
    prepareRamp (limiterReleaseRamp, rate, ramp23Seconds, limiterRelease);
    limiterMode = mode;

    // Index 1 is dual (each channel limited on its own) and 0 is linked. The ramp starts at that
    // index so the first blocks do not crossfade.
    channelModeIndex = readChoiceIndex (Ids::rawChannelMode, 1);
    prepareRamp (channelModeRamp, rate, ramp23Seconds, static_cast<float> (channelModeIndex));

    // Phase delay.
    maxPhaseDelaySamples = juce::jlimit (0, maxDelayLineSamples, static_cast<int> (std::ceil (0.006 * rate)));
    phaseDelay.prepare (2, maxPhaseDelaySamples);
    // The delay in milliseconds becomes samples, clamped to the line's maximum. 3 ms at 48 kHz is
    // 144 samples.
    const auto delayMs = static_cast<double> (readRawParameter (Ids::rawMsDelayForPhase, 0.0f, 0.0f, 6.0f));
    prepareRamp (
        phaseDelayRamp, rate, ramp30Seconds,
        static_cast<float> (juce::jlimit (0.0, static_cast<double> (maxPhaseDelaySamples), delayMs * 0.001 * rate)));

    // Set only after every stage, buffer and ramp is ready.
    prepared = true;
}

void GrovetVantuAudioProcessor::releaseResources()
{
    // Clears the pending message-side update flags and cancels a queued async update, so nothing
    // raised during playback is delivered after release.
    messagePoller.pending.store (false);
    cancelPendingUpdate();
    changeMessagePending.store (false);
    timerReviewPending.store (false);
    prepared = false;
}

//==============================================================================
void GrovetVantuAudioProcessor::setFilterTargets (float sampleRate, float hpfHz, float lpfHz) noexcept
{
    // The caller's rate goes through sanitisedSampleRate again, so the cut-off limit is never
    // built from an unusable rate.
    const auto rate = static_cast<float> (sanitisedSampleRate (sampleRate));
    const auto cutoffLimit = maximumCutoffRatio * rate;

    // A non-finite high-pass value counts as 0, which is off. The cut-off target only changes
    // while the filter is on.
    const auto h = std::min (std::isfinite (hpfHz) ? std::round (hpfHz) : 0.0f, 20000.0f);
    const auto highPassOn = h >= 10.0f;
    if (highPassOn)
        hpfCutoffRamp.setTargetValue (std::min (h, cutoffLimit)); // below 10 it fades out at its last cut-off

    // A non-finite low-pass value counts as 20001, which is off. An active cut-off is kept between
    // 10 Hz and the Nyquist limit.
    const auto l = std::isfinite (lpfHz) ? std::round (lpfHz) : 20001.0f;
    const auto lowPassOn = l <= 20000.0f;
    if (lowPassOn)
        lpfCutoffRamp.setTargetValue (std::min (std::max (l, 10.0f), cutoffLimit));

    hpfEnableRamp.setTargetValue (highPassOn ? 1.0f : 0.0f);
    lpfEnableRamp.setTargetValue (lowPassOn ? 1.0f : 0.0f);
}

void GrovetVantuAudioProcessor::resetPreFilters() noexcept
{
    preHighPass.reset();
    preLowPass.reset();
}

void GrovetVantuAudioProcessor::resetPostFilters() noexcept
{
    postHighPass.reset();
    postLowPass.reset();
}

void GrovetVantuAudioProcessor::sanitiseBuffer (juce::AudioBuffer<float>& buffer, int channels, int samples) noexcept
{
    for (int c = 0; c < channels; ++c)
        zeroNonFiniteAndDenormal (buffer.getWritePointer (c), samples);
}

// Clears every stage that carries memory from sample to sample and sets all three limiter gains
// back to unity, so a NaN cannot survive into the next sub-block.
void GrovetVantuAudioProcessor::recoverFromNonFiniteWet() noexcept
{
    resetPreFilters();
    resetPostFilters();
    driveStageA.reset();
    driveStageB.reset();
    phaseDelay.reset();
    limiterGainLeft = limiterGainRight = limiterGainLinked = 1.0f;
}

//==============================================================================
void GrovetVantuAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto numSamples = buffer.getNumSamples();

    // Before preparation, or for an empty buffer, the host gets silence.
    if (!prepared || numSamples <= 0 || buffer.getNumChannels() <= 0)
    {
        buffer.clear();
        return;
    }

    const vykPlatform::ScopedFlushToZero flushToZero;

    // Only the first two channels are processed. Any further channels pass through untouched,
    // except on the busy path, where they are not cleaned either.
    const auto numChannels = std::min (2, buffer.getNumChannels());
    const auto rate = chainSampleRate;
    const auto rateF = static_cast<float> (rate);
    // Computed from this block's length and cached until the rate or the length changes.
    const auto meterFactor = meterReleaseCoefficient (rate, numSamples);

    pollPlayHead (numSamples);

    // Here the meter peak is the largest finite magnitude, taken before the clean-up, so an
    // infinity in the input cannot pin the meter.
    if (stateBusy.isBusy())
    {
        // A state is being applied: pass the audio through untouched, only cleaned of non-finite (and denormal)
        // samples.
        auto peak = 0.0f;
        for (int c = 0; c < numChannels; ++c)
            peak = std::max (peak, largestFiniteMagnitude (buffer.getReadPointer (c), numSamples));

        sanitiseBuffer (buffer, numChannels, numSamples);
        const auto gain = decibelsToLinear (readRawParameter (Ids::rawInputGain, 0.0f, -30.0f, 30.0f));
        updateMeter (inputMeterLevel, inputMeterPosition, peak * gain, meterFactor, 0.0f);
        measureOutputPeaks (buffer, numSamples);
        raiseMeterActivity();
        stampAudioCallback();
        return;
    }

    // Input peak, and the clean-up of non-finite samples when there are any. Denormal samples become 0 as well:
    // the chain computes with them as zero anyway, and so none reaches the output through the dry path.
    std::uint32_t peakBits = 0;
    auto denormal = false;
    for (int c = 0; c < numChannels; ++c)
    {
        peakBits = std::max (peakBits, peakMagnitudeBits (buffer.getReadPointer (c), numSamples));
        denormal = denormal || holdsDenormal (buffer.getReadPointer (c), numSamples);
    }

    // The buffer is cleaned only when needed. The peak is then measured again, so the meter sees
    // the cleaned, finite signal.
    if (peakBits >= infinityBits || denormal)
    {
        sanitiseBuffer (buffer, numChannels, numSamples);
        peakBits = 0;
        for (int c = 0; c < numChannels; ++c)
            peakBits = std::max (peakBits, peakMagnitudeBits (buffer.getReadPointer (c), numSamples));
    }

    const auto inputPeak = bitsToFloat (peakBits);

    // Parameters into targets.
    const auto inputDb = readRawParameter (Ids::rawInputGain, 0.0f, -30.0f, 30.0f);
    // Conversion and the new stage target happen only when the value changes, so an unchanged gain
    // costs no decibel conversion.
    if (!(inputDb == lastInputGainDb))
    {
        inputGainLinear = decibelsToLinear (inputDb);
        inputGainStage.setGainDecibels (inputDb);
        lastInputGainDb = inputDb;
    }
    // The input meter shows the level after input gain, even though the signal itself is scaled
    // later, inside processSubBlock.
    const auto inputMeterPeak = inputPeak * inputGainLinear;

    mixRamp.setTargetValue (readRawParameter (Ids::rawGlobalMix, 100.0f, 0.0f, 100.0f) / 100.0f);
    const auto* bypassPointer = rawParameters[Ids::rawBypassOn];
    // A missing bypass parameter reads as not bypassed. A value above 0.5 counts as on.
    const auto bypassed = bypassPointer != nullptr && bypassPointer->load (std::memory_order_relaxed) > 0.5f;
    wetEnableRamp.setTargetValue (bypassed ? 0.0f : 1.0f);

    const auto mode = readChoiceIndex (Ids::rawLimiterButton, 2);
    limiterEnableRamp.setTargetValue (mode != 0 ? 1.0f : 0.0f);
    // The release coefficient is recomputed only when the mode changes, and its ramp glides to the
    // new value over 23 ms.
    if (mode != limiterMode)
    {
        limiterMode = mode;
        limiterRelease = limiterReleaseCoefficient (mode, rateF);
        limiterReleaseRamp.setTargetValue (limiterRelease);
    }

    const auto twoChannels = numChannels == 2;
    // Dual mode needs two channels. A mono block always runs linked, and channelModeIndex is left
    // as it was.
    const auto dual = twoChannels && readChoiceIndex (Ids::rawChannelMode, 1) == 1;
    // On a mode change the gains are reconciled so the limiter does not jump. Going to dual, both
    // channels take the linked gain. Going to linked, it takes the smaller of the two, keeping the
    // deeper reduction. Non-finite gains count as unity first.
    if (twoChannels && (dual ? 1 : 0) != channelModeIndex)
    {
        for (auto* gain : {&limiterGainLeft, &limiterGainRight, &limiterGainLinked})
            if (!std::isfinite (*gain))
                *gain = 1.0f;

        if (dual)
            limiterGainLeft = limiterGainRight = limiterGainLinked;
        else
            limiterGainLinked = std::min (limiterGainLeft, limiterGainRight);

        channelModeIndex = dual ? 1 : 0;
    }
    channelModeRamp.setTargetValue (dual ? 1.0f : 0.0f);

    const auto placement = readChoiceIndex (Ids::rawFilterButton, 1) == 1;
    // The chain being switched to is cleared: post filters and stage B when moving to post, pre
    // filters and stage A when moving to pre. The crossfade then blends in a freshly started
    // chain.
    if (placement != placementIndex)
    {
        // The order being switched to starts clean.
        if (placement)
        {
            resetPostFilters();
            driveStageB.reset();
        }
        else
        {
            resetPreFilters();
            driveStageA.reset();
        }
        placementIndex = placement;
    }
    placementRamp.setTargetValue (placement ? 1.0f : 0.0f);

    setFilterTargets (rateF, readRawParameter (Ids::rawHpfHz, 0.0f, 0.0f, 20000.0f),
                      readRawParameter (Ids::rawLpfHz, 20001.0f, 10.0f, 20001.0f));

    polarityGainStage.setGainLinear (readChoiceIndex (Ids::rawWetPolarity, 1) == 1 ? -1.0f : 1.0f);

    const auto delayMs = static_cast<double> (readRawParameter (Ids::rawMsDelayForPhase, 0.0f, 0.0f, 6.0f));
    const auto delaySamples =
        static_cast<float> (juce::jlimit (0.0, static_cast<double> (maxPhaseDelaySamples), delayMs * 0.001 * rate));
    // Only the target changes here. processSubBlock reads one delay value per sub-block from this
    // ramp.
    phaseDelayRamp.setTargetValue (delaySamples);

    const auto drive = readRawParameter (Ids::rawVantuDrive, 5.0f, 0.0f, 10.0f);
    const auto voicing = readChoiceIndex (Ids::rawVantuSwitch, 1);
    for (auto* stage : {&driveStageA, &driveStageB})
    {
        stage->setDrive (drive);
        stage->requestedVoicing = voicing;
    }

    const auto outputDb = readRawParameter (Ids::rawOutputGain, 0.0f, -30.0f, 30.0f);
    if (!(outputDb == lastOutputGainDb))
    {
        outputGainStage.setGainDecibels (outputDb);
        lastOutputGainDb = outputDb;
    }

    const auto levelDb = readRawParameter (Ids::rawVantuLevel, 0.0f, -24.0f, 24.0f);
    if (!(levelDb == lastLevelDb))
    {
        levelGainStage.setGainDecibels (levelDb);
        lastLevelDb = levelDb;
    }

    // Stays true while the enable ramp is fading out, so the limiter keeps blending down to fully
    // off before its gains are released.
    const auto limiterActive =
        limiterEnableRamp.getCurrentValue() > 1.0e-6f || limiterEnableRamp.getTargetValue() > 1.0e-6f;

    // Sub-blocks: short while a stepped ramp runs, so its steps stay small.
    const auto rampRunning = mixRamp.isSmoothing() || wetEnableRamp.isSmoothing() || placementRamp.isSmoothing() ||
                             hpfCutoffRamp.isSmoothing() || lpfCutoffRamp.isSmoothing() ||
                             hpfEnableRamp.isSmoothing() || lpfEnableRamp.isSmoothing() ||
                             phaseDelayRamp.isSmoothing() || limiterEnableRamp.isSmoothing() ||
                             limiterReleaseRamp.isSmoothing() || channelModeRamp.isSmoothing();
    // 32 samples while any ramp moves, because filters, placement and delay take one value per
    // sub-block. Otherwise maxSubBlock. Both are capped by the prepared block size, never below 1:
    // with a prepared size of 16 the sub-blocks are 16 long.
    const auto subBlockSize = std::min (rampRunning ? 32 : maxSubBlock, std::max (1, preparedBlockSize));

    // The last sub-block takes whatever remains. With 100 samples and a size of 32, that is 32,
    // 32, 32 and 4.
    for (int start = 0; start < numSamples; start += subBlockSize)
        processSubBlock (buffer, start, numChannels, std::min (subBlockSize, numSamples - start), limiterActive);

    // The meters and the activity flag are updated once per block, after the whole buffer has been
    // processed.
    updateMeter (inputMeterLevel, inputMeterPosition, inputMeterPeak, meterFactor, 0.0f);
    measureOutputPeaks (buffer, numSamples);
    raiseMeterActivity();
    stampAudioCallback();
}

void GrovetVantuAudioProcessor::processSubBlock (juce::AudioBuffer<float>& buffer, int start, int numChannels,
                                                 int numSamples, bool limiterActive) noexcept
{
    const auto channels = static_cast<size_t> (numChannels);
    const auto samples = static_cast<size_t> (numSamples);

    // The dry copy is taken before input gain, so the dry path excludes input gain, and the mix
    // blends against this copy.
    for (int c = 0; c < numChannels; ++c)
        juce::FloatVectorOperations::copy (dryBuffer.getWritePointer (c), buffer.getReadPointer (c, start), numSamples);

    // A view of this sub-block's samples in the first numChannels channels. Every stage below
    // works on the host buffer in place.
    auto block = juce::dsp::AudioBlock<float> (buffer)
                     .getSubsetChannelBlock (0, channels)
                     .getSubBlock (static_cast<size_t> (start), samples);
    const juce::dsp::ProcessContextReplacing<float> context (block);

    // Placement.
    const auto placementMoving = placementRamp.isSmoothing();
    auto postDominates = placementRamp.getCurrentValue() > 0.5f;
    if (placementMoving)
    {
        for (size_t i = 0; i < samples; ++i)
            placementRampValues[i] = placementRamp.getNextValue();
        postDominates = placementRampValues[0] > 0.5f;
    }

    // Filter cut-offs and shares, one value each for the sub-block.
    const auto highPassCutoff = hpfCutoffRamp.getNextValue();
    const auto lowPassCutoff = lpfCutoffRamp.getNextValue();
    const auto highPassShare = hpfEnableRamp.getNextValue();
    const auto lowPassShare = lpfEnableRamp.getNextValue();
    for (auto* ramp : {&hpfCutoffRamp, &lpfCutoffRamp, &hpfEnableRamp, &lpfEnableRamp})
        ramp->skip (numSamples - 1);

    // While the placement moves, both orders run, so pre and post filters both follow the cut-off.
    if (placementMoving)
    {
        for (auto* filter : {&preHighPass, &postHighPass})
            if (filter->getCutoffFrequency() != highPassCutoff)
                filter->setCutoffFrequency (highPassCutoff);
        for (auto* filter : {&preLowPass, &postLowPass})
            if (filter->getCutoffFrequency() != lowPassCutoff)
                filter->setCutoffFrequency (lowPassCutoff);
        lastHpfCutoff = highPassCutoff;
        lastLpfCutoff = lowPassCutoff;
    }
    else
    {
        // Otherwise only the active order's filters are retuned, and only when the cut-off has
        // moved by more than 0.05 Hz, which spares tiny coefficient updates.
        if (std::abs (highPassCutoff - lastHpfCutoff) > 0.05f)
        {
            (postDominates ? postHighPass : preHighPass).setCutoffFrequency (highPassCutoff);
            lastHpfCutoff = highPassCutoff;
        }
        if (std::abs (lowPassCutoff - lastLpfCutoff) > 0.05f)
        {
            (postDominates ? postLowPass : preLowPass).setCutoffFrequency (lowPassCutoff);
            lastLpfCutoff = lowPassCutoff;
        }
    }

    inputGainStage.process (context);

    // Filters and drive stage in the chosen order, or both orders crossfaded while the placement moves.
    if (placementMoving)
    {
        // Both orders start from the same signal after input gain, each in its own scratch buffer.
        for (int c = 0; c < numChannels; ++c)
        {
            const auto* source = buffer.getReadPointer (c, start);
            juce::FloatVectorOperations::copy (preChainBuffer.getWritePointer (c), source, numSamples);
            juce::FloatVectorOperations::copy (postChainBuffer.getWritePointer (c), source, numSamples);
        }

        const auto preBlock =
            juce::dsp::AudioBlock<float> (preChainBuffer).getSubsetChannelBlock (0, channels).getSubBlock (0, samples);
        const auto postBlock =
            juce::dsp::AudioBlock<float> (postChainBuffer).getSubsetChannelBlock (0, channels).getSubBlock (0, samples);

        // The pre order filters first and then drives (stage A). The post order drives first
        // (stage B) and then filters.
        runFilterStage (preHighPass, preLowPass, preBlock, highPassShare, lowPassShare);
        driveStageA.process (preBlock);
        driveStageB.process (postBlock);
        runFilterStage (postHighPass, postLowPass, postBlock, highPassShare, lowPassShare);

        for (size_t c = 0; c < channels; ++c)
        {
            auto* out = block.getChannelPointer (c);
            const auto* pre = preBlock.getChannelPointer (c);
            const auto* post = postBlock.getChannelPointer (c);
            // A per-sample crossfade: a placement value of 0 gives the pre order and 1 gives the
            // post order.
            for (size_t i = 0; i < samples; ++i)
                out[i] = pre[i] + (post[i] - pre[i]) * placementRampValues[i];
        }
    }
    else if (postDominates)
    {
        driveStageB.process (block);
        runFilterStage (postHighPass, postLowPass, block, highPassShare, lowPassShare);
    }
    else
    {
        runFilterStage (preHighPass, preLowPass, block, highPassShare, lowPassShare);
        driveStageA.process (block);
    }

    // Level and output gain come after the drive and filters, so the limiter works on the final
    // level.
    levelGainStage.process (context);
    outputGainStage.process (context);

    if (limiterActive)
    {
        applyLimiter (block);
    }
    else
    {
        // With the limiter off, its ramps are skipped so they stay in step with time. Its gains
        // return to unity, so turning it on starts without reduction.
        limiterEnableRamp.skip (numSamples);
        limiterReleaseRamp.skip (numSamples);
        channelModeRamp.skip (numSamples);
        limiterGainLeft = limiterGainRight = limiterGainLinked = 1.0f;
    }

    // Phase delay, one delay time for the sub-block.
    const auto delayValue = phaseDelayRamp.getNextValue();
    phaseDelayRamp.skip (numSamples - 1);
    // The delay is clamped again to the prepared line length. A whole number of samples is an
    // exact delay.
    phaseDelay.setDelay (
        juce::jlimit (0.0f, static_cast<float> (std::min (maxPhaseDelaySamples, maxDelayLineSamples)), delayValue));
    for (int c = 0; c < numChannels; ++c)
        phaseDelay.process (c, block.getChannelPointer (static_cast<size_t> (c)), numSamples);

    // Polarity comes last in the wet chain, after the delay.
    polarityGainStage.process (context);

    // Nothing inside may leave a NaN or infinity behind: should the wet signal ever hold one, it is cleared and
    // the stages with memory start again from silence.
    auto wetPeakBits = std::uint32_t{0};
    for (size_t c = 0; c < channels; ++c)
        wetPeakBits = std::max (wetPeakBits, peakMagnitudeBits (block.getChannelPointer (c), numSamples));
    if (wetPeakBits >= infinityBits)
    {
        for (size_t c = 0; c < channels; ++c)
            zeroNonFinite (block.getChannelPointer (c), numSamples);
        recoverFromNonFiniteWet();
    }

    // Dry/wet mix. At the ends of the range the output is exactly the wet or the dry signal.
    auto blended = false;
    // While either ramp moves, the blend is worked out per sample from mix × wet-enable. A bypass
    // fade therefore reaches exact dry when wet-enable reaches 0.
    if (mixRamp.isSmoothing() || wetEnableRamp.isSmoothing())
    {
        for (size_t i = 0; i < samples; ++i)
        {
            const auto mix = juce::jlimit (0.0f, 1.0f, mixRamp.getNextValue());
            const auto wet = juce::jlimit (0.0f, 1.0f, wetEnableRamp.getNextValue());
            mixValues[i] = juce::jlimit (0.0f, 1.0f, mix * wet);
        }

        for (size_t c = 0; c < channels; ++c)
        {
            auto* out = block.getChannelPointer (c);
            const auto* dry = dryBuffer.getReadPointer (static_cast<int> (c));
            for (size_t i = 0; i < samples; ++i)
                out[i] = dry[i] + mixValues[i] * (out[i] - dry[i]);
        }
        blended = true;
    }
    else
    {
        mixRamp.skip (numSamples);
        wetEnableRamp.skip (numSamples);
        // A steady amount of 0 copies the dry signal exactly. Exactly 1 leaves the wet signal
        // untouched. Anything between blends with one factor for the sub-block.
        const auto amount = juce::jlimit (0.0f, 1.0f, mixRamp.getCurrentValue() * wetEnableRamp.getCurrentValue());

        if (amount <= 0.0f)
        {
            for (size_t c = 0; c < channels; ++c)
                juce::FloatVectorOperations::copy (block.getChannelPointer (c),
                                                   dryBuffer.getReadPointer (static_cast<int> (c)), numSamples);
        }
        else if (amount < 1.0f)
        {
            for (size_t c = 0; c < channels; ++c)
            {
                auto* out = block.getChannelPointer (c);
                const auto* dry = dryBuffer.getReadPointer (static_cast<int> (c));
                for (size_t i = 0; i < samples; ++i)
                    out[i] = dry[i] + amount * (out[i] - dry[i]);
            }
            blended = true;
        }
    }

    // Huge dry and wet values of opposite sign could overflow in the blend.
    if (blended)
        for (size_t c = 0; c < channels; ++c)
            if (peakMagnitudeBits (block.getChannelPointer (c), numSamples) >= infinityBits)
                zeroNonFinite (block.getChannelPointer (c), numSamples);
}

void GrovetVantuAudioProcessor::applyLimiter (juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numSamples = block.getNumSamples();

    // The gain that brings a magnitude down to the threshold. Anything at or below the threshold
    // needs unity.
    const auto neededGain = [] (float magnitude) noexcept
    { return magnitude > limiterThreshold ? limiterThreshold / magnitude : 1.0f; };

    // Instant drop, exponential recovery.
    const auto follow = [] (float& gain, float needed, float release) noexcept
    { gain = needed < gain ? needed : needed * (1.0f - release) + gain * release; };

    // Clamps each limited sample to ±ceiling after the gain is applied.
    const auto limit = [] (float x) noexcept { return juce::jlimit (-limiterCeiling, limiterCeiling, x); };

    // All three gains follow every sample whatever the mode, so the dual/linked crossfade always
    // blends two live results.
    if (block.getNumChannels() >= 2)
    {
        auto* left = block.getChannelPointer (0);
        auto* right = block.getChannelPointer (1);

        for (size_t i = 0; i < numSamples; ++i)
        {
            const auto enable = limiterEnableRamp.getNextValue();
            const auto release = limiterReleaseRamp.getNextValue();
            const auto dualShare = juce::jlimit (0.0f, 1.0f, channelModeRamp.getNextValue());

            const auto l = left[i], r = right[i];
            const auto magnitudeLeft = std::abs (l), magnitudeRight = std::abs (r);
            const auto neededLeft = neededGain (magnitudeLeft);
            const auto neededRight = neededGain (magnitudeRight);

            follow (limiterGainLeft, neededLeft, release);
            follow (limiterGainRight, neededRight, release);
            // The linked gain follows the louder channel's need, so both channels get the same
            // reduction.
            follow (limiterGainLinked, magnitudeLeft > magnitudeRight ? neededLeft : neededRight, release);

            // dualShare 1 gives the per-channel results and 0 gives the linked results. Between
            // them, the two are blended.
            const auto limitedLeft =
                dualShare * limit (l * limiterGainLeft) + (1.0f - dualShare) * limit (l * limiterGainLinked);
            const auto limitedRight =
                dualShare * limit (r * limiterGainRight) + (1.0f - dualShare) * limit (r * limiterGainLinked);

            // Once enable reaches 1 the output is exactly the limited sample. During a fade it
            // blends from the unlimited sample.
            left[i] = enable >= 1.0f ? limitedLeft : l + enable * (limitedLeft - l);
            right[i] = enable >= 1.0f ? limitedRight : r + enable * (limitedRight - r);
        }
    }
    else
    {
        // A single channel uses only the left gain. The channel-mode ramp is skipped below to keep
        // it in step with time.
        auto* samples = block.getChannelPointer (0);

        for (size_t i = 0; i < numSamples; ++i)
        {
            const auto enable = limiterEnableRamp.getNextValue();
            const auto release = limiterReleaseRamp.getNextValue();
            const auto x = samples[i];

            follow (limiterGainLeft, neededGain (std::abs (x)), release);
            const auto limited = limit (x * limiterGainLeft);
            samples[i] = enable >= 1.0f ? limited : x + enable * (limited - x);
        }

        channelModeRamp.skip (static_cast<int> (numSamples));
    }
}

//==============================================================================
float GrovetVantuAudioProcessor::meterCurve (float decibels) noexcept
{
    // Maps -80..0 dB onto 0..1 with two straight lines (-80→0 up to -24→0.5, then -24→0.5 up to
    // 0→1), joined by a smoothstep between -30 and -18 dB. At -24 dB both lines give 0.5. At 0 dB
    // the result is 1. At -80 dB it is 0.
    const auto a = juce::jlimit (-80.0f, 0.0f, decibels);
    const auto low = (a + 80.0f) / 56.0f * 0.5f;
    const auto high = (a + 24.0f) / 24.0f * 0.5f + 0.5f;
    const auto w = juce::jlimit (0.0f, 1.0f, (a + 30.0f) / 12.0f);
    const auto result = low + w * w * (3.0f - 2.0f * w) * (high - low);

    // Catches a NaN result. The result is also capped at 1.
    if (!(result >= 0.0f))
        return 0.0f;

    return std::min (result, 1.0f);
}

// Negative and NaN levels read as the meter's floor.
float GrovetVantuAudioProcessor::meterPosition (float level) noexcept
{
    if (!(level >= 0.0f))
        return 0.0f;

    return positionFromDecibels (levelToDecibels (level));
}

float GrovetVantuAudioProcessor::meterReleaseCoefficient (double sampleRate, int blockLength) noexcept
{
    // Cached by rate and block length. Each new pair is recomputed once.
    if (sampleRate == meterCoefficientSampleRate && blockLength == meterCoefficientBlockSize)
        return meterCoefficient;

    const auto seconds = sampleRate > 1.0 && blockLength > 0 ? blockLength / sampleRate : 0.0;
    // The level falls with a 0.1 s time constant per block. For 512 samples at 48 kHz:
    // exp(-0.010667 / 0.1) ≈ 0.899. With an unusable rate or length the factor is 1, and the meter
    // holds its level.
    meterCoefficient = seconds > 0.0 ? static_cast<float> (std::exp (-seconds / 0.1)) : 1.0f;
    meterCoefficientSampleRate = sampleRate;
    meterCoefficientBlockSize = blockLength;
    return meterCoefficient;
}

void GrovetVantuAudioProcessor::updateMeter (std::atomic<float>& level, std::atomic<float>& position, float peak,
                                             float factor, float offsetDb) noexcept
{
    if (!std::isfinite (peak) || peak < 0.0f)
        peak = 0.0f;

    auto value = level.load (std::memory_order_relaxed);
    // A higher peak is taken at once. A lower one pulls the level down by the release factor.
    // offsetDb shifts only the displayed position.
    value = peak < value ? (1.0f - factor) * peak + factor * value : peak;

    level.store (value, std::memory_order_relaxed);
    position.store (positionFromDecibels (levelToDecibels (value) + offsetDb), std::memory_order_relaxed);
}

void GrovetVantuAudioProcessor::measureOutputPeaks (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    auto peak = 0.0f;

    // A buffer marked as cleared reads as silence without being scanned.
    if (!buffer.hasBeenCleared())
    {
        for (int c = 0; c < std::min (2, buffer.getNumChannels()); ++c)
        {
            const auto* samples = buffer.getReadPointer (c);
            const auto bits = peakMagnitudeBits (samples, numSamples);
            // A channel holding an infinity or NaN reports its largest finite sample instead.
            peak = std::max (peak,
                             bits < infinityBits ? bitsToFloat (bits) : largestFiniteMagnitude (samples, numSamples));
        }
    }

    updateMeter (outputMeterLevel, outputMeterPosition, peak, meterReleaseCoefficient (chainSampleRate, numSamples),
                 0.0f);
}

void GrovetVantuAudioProcessor::raiseMeterActivity() noexcept
{
    // Quiet meters raise nothing. The compare-exchange asks for a timer review only on the change
    // from inactive to active, not on every block.
    if (inputMeterLevel.load (std::memory_order_relaxed) <= 1.0e-5f &&
        outputMeterLevel.load (std::memory_order_relaxed) <= 1.0e-5f)
        return;

    auto expected = false;
    if (meterActivity.compare_exchange_strong (expected, true))
        requestTimerReview();
}

void GrovetVantuAudioProcessor::stampAudioCallback() noexcept
{
    lastAudioCallbackSeconds.store (nowSeconds(), std::memory_order_relaxed);
}

void GrovetVantuAudioProcessor::pollPlayHead (int numSamples) noexcept
{
    if (playHeadPollInterval < 1)
        return;

    // The countdown drops by the block length, and the play head is read when it reaches 0 or
    // below. With a 2400-sample interval and 512-sample blocks, the first block polls (0 → -512 →
    // 1888) and the next poll comes on the fifth block after it.
    playHeadPollCountdown -= std::max (0, numSamples);
    if (playHeadPollCountdown > 0)
        return;

    playHeadPollCountdown += playHeadPollInterval;
    // A block longer than the interval would leave the countdown negative. It restarts from a full
    // interval instead of polling again right away.
    if (playHeadPollCountdown < 0)
        playHeadPollCountdown = playHeadPollInterval;

    // No play head, or no position from it, counts as stopped. Recording counts as playing.
    auto playing = false;
    if (auto* host = getPlayHead())
        if (const auto position = host->getPosition())
            playing = position->getIsPlaying() || position->getIsRecording();

    transportPlaying.store (playing, std::memory_order_relaxed);
}

//==============================================================================
void GrovetVantuAudioProcessor::decayMeters()
{
    const auto now = nowSeconds();
    const auto age = now - lastAudioCallbackSeconds.load (std::memory_order_relaxed);

    // 0.2 s without an audio callback means the transport is reported as stopped, whatever the
    // last poll said.
    if (age >= 0.2)
        transportPlaying.store (false, std::memory_order_relaxed);

    // While blocks keep arriving, the audio thread drives the meters, so only the tick time is
    // refreshed.
    if (age < 0.05)
    {
        // Blocks are arriving: the audio thread drives the meters.
        lastMeterTickSeconds.store (now, std::memory_order_relaxed);
        return;
    }

    const auto lastTick = lastMeterTickSeconds.load (std::memory_order_relaxed);
    // The first tick assumes one 60 Hz frame.
    const auto dt = lastTick > 0.0 ? now - lastTick : 1.0 / 60.0;
    lastMeterTickSeconds.store (now, std::memory_order_relaxed);

    // The decay uses a 0.15 s time constant, with the interval capped at 0.15 s so one late tick
    // cannot collapse the meters. A 1/60 s tick scales the levels by exp(-0.111) ≈ 0.895.
    const auto g = static_cast<float> (std::exp (-juce::jlimit (0.0, 0.15, dt) / 0.15));
    const auto inputLevel = inputMeterLevel.load (std::memory_order_relaxed) * g;
    const auto outputLevel = outputMeterLevel.load (std::memory_order_relaxed) * g;

    // Once both meters fall below 1e-5 they are zeroed and the activity flag is cleared. A timer
    // review is then requested, so the next audio above the threshold raises the flag again.
    if (inputLevel < 1.0e-5f && outputLevel < 1.0e-5f)
    {
        inputMeterLevel.store (0.0f, std::memory_order_relaxed);
        outputMeterLevel.store (0.0f, std::memory_order_relaxed);
        inputMeterPosition.store (0.0f, std::memory_order_relaxed);
        outputMeterPosition.store (0.0f, std::memory_order_relaxed);
        meterActivity.store (false);
        requestTimerReview();
        return;
    }

    inputMeterLevel.store (inputLevel, std::memory_order_relaxed);
    outputMeterLevel.store (outputLevel, std::memory_order_relaxed);
    inputMeterPosition.store (meterPosition (inputLevel), std::memory_order_relaxed);
    outputMeterPosition.store (meterPosition (outputLevel), std::memory_order_relaxed);
}
