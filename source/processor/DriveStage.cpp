/*
 * Runs the overdrive in place: a clamped drive sets, through driveCurve, the blend and gains that
 * both voicings use. prepare sizes one biquad state per channel for each filter bank and builds
 * the coefficient objects; updateDriveFilters later rewrites three of them in place when the
 * smoothed drive has moved. process takes one of two paths. processSteady runs when neither the
 * drive ramp nor the voicing fade is moving. Otherwise a per-sample loop recomputes the gains and,
 * during a crossfade, runs both voicings and mixes them. Before prepare, process and reset do
 * nothing.
 */
#include "processor/DriveStage.h"

#include "processor/FastTanh.h"

#include <algorithm>
#include <cmath>

namespace
{
using ArrayCoefficients = juce::dsp::IIR::ArrayCoefficients<float>;

// Both the drive ramp and the voicing fade use this length, so a drive change and a voicing change
// each settle in the same time.
constexpr float rampSeconds = 0.03f;

// A NaN or infinite drive becomes 0, and any other value is held to 0..10, so 12 gives 10 and -3
// gives 0.
float clampedDrive (float drive) noexcept
{
    return std::isfinite (drive) ? juce::jlimit (0.0f, 10.0f, drive) : 0.0f;
}

float decibelsToFactor (float decibels) noexcept
{
    // Converts decibels to a linear factor, so 6 dB gives about 1.995 and 0 dB gives 1.
    return std::pow (10.0f, decibels / 20.0f);
}
} // namespace

void driveCurve (float drive, float& blend, float& extraGain) noexcept
{
    // x reaches 1 at drive 4.5. Above that, a stays at 1 and e grows; at drive 10, x = 2.2222 and
    // e = 1.2222, so extraGain = 1.1 · 1.2222 · 1.1055 + 1 = 2.4863.
    const auto x = clampedDrive (drive) / 10.0f / 0.45f;
    const auto a = juce::jlimit (0.0f, 1.0f, x);
    const auto e = std::max (x - 1.0f, 0.0f);

    extraGain = 1.1f * e * std::sqrt (e) + 1.0f;
    // The two pieces meet at a = 0.5 with blend 0.25, so the blend rises at half rate below drive
    // 2.25 and at 1.5 times the rate above it. At a = 1 the blend is exactly 1.
    blend = a < 0.5f ? a / 2.0f : (a - 0.5f) * 1.5f + 0.25f;
}

//==============================================================================
void DriveStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    // A non-finite or non-positive rate falls back to 44100 so the filter design always gets a
    // usable rate.
    sampleRate =
        std::isfinite (spec.sampleRate) && spec.sampleRate > 0.0 ? static_cast<float> (spec.sampleRate) : 44100.0f;
    numChannels = std::max (1, static_cast<int> (spec.numChannels));

    const auto channels = static_cast<size_t> (numChannels);
    // The slew limiter keeps one previous value per channel, starting from zero.
    slewState.assign (channels, 0.0f);

    // The drive-dependent coefficients start from the drive already set, so a setDrive before
    // prepare takes effect without a ramp.
    const auto drive = clampedDrive (driveTarget);
    const auto b = drive / 10.0f;
    const double rate = sampleRate;

    hp15Coefficients = Coefficients::makeHighPass (rate, filterFrequency (15.0f), 1.0f);
    // These are heap objects of their own rather than shared pointers from a factory, because
    // updateDriveFilters assigns new values into the same objects and the banks read them through
    // these pointers.
    peak45Coefficients = new Coefficients (
        ArrayCoefficients::makePeakFilter (rate, filterFrequency (45.0f), 0.1f, std::pow (10.0f, 0.25f)));
    lowShelfCoefficients = new Coefficients (
        ArrayCoefficients::makeLowShelf (rate, filterFrequency (90.0f), 0.3f, decibelsToFactor (6.0f * b)));
    midPeakCoefficients = new Coefficients (
        ArrayCoefficients::makePeakFilter (rate, filterFrequency (1500.0f), 0.707f, std::pow (10.0f, 0.1f)));
    emphasisCoefficients = new Coefficients (ArrayCoefficients::makePeakFilter (rate, filterFrequency (5000.0f), 0.707f,
                                                                                decibelsToFactor (3.0f * b + 2.0f)));
    presenceCoefficients = new Coefficients (
        ArrayCoefficients::makePeakFilter (rate, filterFrequency (5000.0f), 0.3f, decibelsToFactor (3.0f * b)));

    // Each bank gets one zeroed state per prepared channel; the coefficient pointer is not stored
    // per filter.
    const auto makeBank = [channels] (std::vector<Filter>& bank, const Coefficients::Ptr&)
    { bank.assign (channels, Filter{}); };

    makeBank (hp15Filters, hp15Coefficients);
    makeBank (peak45Filters, peak45Coefficients);
    makeBank (presenceFilters, presenceCoefficients);
    makeBank (lowShelfFilters, lowShelfCoefficients);
    makeBank (midPeakFilters, midPeakCoefficients);
    makeBank (emphasisFilters, emphasisCoefficients);

    filteredOutputGain = std::pow (10.0f, 0.025f);
    plainOutputGain = std::pow (10.0f, -0.25f);

    // Both ramps start at their targets, so the first block after prepare is steady, with no drive
    // ramp and no crossfade.
    driveRamp.reset (rate, rampSeconds);
    driveRamp.setCurrentAndTargetValue (drive);
    voicingFade.reset (rate, rampSeconds);
    voicingFade.setCurrentAndTargetValue (1.0f);

    // The requested voicing is taken at once, without a fade.
    activeVoicing = fadeFromVoicing = fadeToVoicing = requestedVoicing;
    // This records that the coefficients match this drive, so process does not rebuild them on its
    // first block.
    lastFilterDrive = drive;
    isCrossfading = false;
    isPrepared = true;
    resetPlainVoicing();
    resetFilteredVoicing();
}

void DriveStage::reset()
{
    // Before prepare the banks are empty and the coefficient pointers null, so there is nothing to
    // clear.
    if (!isPrepared)
        return;

    activeVoicing = fadeFromVoicing = fadeToVoicing = requestedVoicing;
    isCrossfading = false;
    voicingFade.setCurrentAndTargetValue (1.0f);
    resetPlainVoicing();
    resetFilteredVoicing();

    const auto drive = clampedDrive (driveTarget);
    driveRamp.setCurrentAndTargetValue (drive);
    // The drive jumps straight to its target here, so the filters must follow immediately rather
    // than wait for process.
    updateDriveFilters (drive);
}

void DriveStage::setDrive (float drive) noexcept
{
    driveTarget = clampedDrive (drive);
}

void DriveStage::updateDriveFilters (float drive) noexcept
{
    // This guard covers a call before prepare, when the coefficient objects do not exist yet.
    if (!(sampleRate > 0.0f) || presenceCoefficients == nullptr || lowShelfCoefficients == nullptr ||
        emphasisCoefficients == nullptr)
        return;

    const auto b = clampedDrive (drive) / 10.0f;
    const double rate = sampleRate;

    // Assigning into the existing objects reuses their storage, so this never allocates.
    *presenceCoefficients =
        ArrayCoefficients::makePeakFilter (rate, filterFrequency (5000.0f), 0.3f, decibelsToFactor (3.0f * b));
    *emphasisCoefficients =
        ArrayCoefficients::makePeakFilter (rate, filterFrequency (5000.0f), 0.707f, decibelsToFactor (3.0f * b + 2.0f));
    *lowShelfCoefficients =
        ArrayCoefficients::makeLowShelf (rate, filterFrequency (90.0f), 0.3f, decibelsToFactor (6.0f * b));

    // process compares the ramped drive against this value to decide when to rebuild the
    // coefficients.
    lastFilterDrive = drive;
}

void DriveStage::resetPlainVoicing() noexcept
{
    // Only the plain voicing's two banks are cleared here; resetFilteredVoicing also clears the
    // slew memory.
    for (auto* bank : {&hp15Filters, &peak45Filters})
        std::fill (bank->begin(), bank->end(), Filter{});
}

void DriveStage::resetFilteredVoicing() noexcept
{
    for (auto* bank : {&presenceFilters, &lowShelfFilters, &midPeakFilters, &emphasisFilters})
        std::fill (bank->begin(), bank->end(), Filter{});

    std::fill (slewState.begin(), slewState.end(), 0.0f);
}

//==============================================================================
float DriveStage::filterFrequency (float hz) const noexcept
{
    // At an 8000 Hz rate the cap is 3920 Hz, so the 5 kHz peaks move to 3920 Hz while 1.5 kHz
    // stays where it is.
    return std::min (hz, maximumFilterFrequencyRatio * sampleRate);
}

bool DriveStage::filteredVoicingInUse() const noexcept
{
    // This is true while the filtered voicing is requested or is either end of a running
    // crossfade. process uses it to skip the filtered gains and the coefficient rebuilds when only
    // the plain voicing sounds.
    return requestedVoicing == 1 || (isCrossfading && (fadeFromVoicing == 1 || fadeToVoicing == 1));
}

DriveStage::Gains DriveStage::gainsFor (float drive, bool filteredInUse) const noexcept
{
    float a = 0.0f, d = 1.0f;
    driveCurve (drive, a, d);

    Gains g;
    g.blend = a;
    g.plainGain = (12.0f * a + 1.0f) * d;

    // When the filtered voicing is idle, its fields keep the Gains defaults.
    if (filteredInUse)
    {
        g.filteredGain = (7.0f * a + 1.0f) * d;
        // The slew step shrinks as the drive rises: at a = 1 and d = 1 it is 0.5 / 21 ≈ 0.024 per
        // sample, and at drive 0 it is 0.5.
        g.slewStep = 0.5f / (20.0f * a * d + 1.0f);
        g.wetScale = 1.0f / (0.4f * a * d + 1.0f);
    }

    return g;
}

float DriveStage::shapePlain (float filtered, const Gains& g) const noexcept
{
    // The clamp to -1..1 written as min and max in the order shapePlainBlock's vector code uses.
    const auto s = std::max (std::min (filtered, 1.0f), -1.0f) * g.plainGain;
    // The odd-and-even polynomial before the tanh adds asymmetry; the input is clamped first, so
    // the polynomial only sees ±plainGain.
    const auto s2 = s * s;
    const auto shaped = s + 0.2f * s2 - 0.6f * s2 * s + 0.4f * s2 * s2 * s;
    return vantuTanh (shaped) * plainOutputGain;
}

// The plain voicing's waveshaper over a run of filtered samples, four at a time where the CPU allows; gives
// exactly what shapePlain gives sample by sample.
void DriveStage::shapePlainBlock (float* samples, size_t numSamples, const Gains& g) const noexcept
{
    // i is shared with the scalar loop below it, so with 10 samples the vector loop handles 0..7
    // and shapePlain handles 8 and 9.
    size_t i = 0;

#if VANTU_TANH_SSE2
    const auto one = _mm_set1_ps (1.0f), minusOne = _mm_set1_ps (-1.0f);
    const auto gain = _mm_set1_ps (g.plainGain), outputGain = _mm_set1_ps (plainOutputGain);
    const auto k2 = _mm_set1_ps (0.2f), k3 = _mm_set1_ps (0.6f), k5 = _mm_set1_ps (0.4f);

    for (; i + 4 <= numSamples; i += 4)
    {
        const auto h = _mm_loadu_ps (samples + i);
        const auto s = _mm_mul_ps (_mm_max_ps (minusOne, _mm_min_ps (one, h)), gain);
        const auto s2 = _mm_mul_ps (s, s);
        const auto shaped =
            _mm_add_ps (_mm_sub_ps (_mm_add_ps (s, _mm_mul_ps (k2, s2)), _mm_mul_ps (_mm_mul_ps (k3, s2), s)),
                        _mm_mul_ps (_mm_mul_ps (_mm_mul_ps (k5, s2), s2), s));
        _mm_storeu_ps (samples + i, _mm_mul_ps (vantuTanh4 (shaped), outputGain));
    }
#endif

    for (; i < numSamples; ++i)
        samples[i] = shapePlain (samples[i], g);
}

float DriveStage::plainSample (size_t channel, float x, const Gains& g) noexcept
{
    // The plain voicing filters through the 15 Hz high-pass and then the 45 Hz peak before
    // shaping.
    const auto h =
        peak45Filters[channel].process (peak45Coefficients->getRawCoefficients(),
                                        hp15Filters[channel].process (hp15Coefficients->getRawCoefficients(), x));
    return shapePlain (h, g);
}

float DriveStage::filteredSample (size_t channel, float x, const Gains& g) noexcept
{
    const auto e = emphasisFilters[channel].process (
        emphasisCoefficients->getRawCoefficients(),
        midPeakFilters[channel].process (
            midPeakCoefficients->getRawCoefficients(),
            lowShelfFilters[channel].process (lowShelfCoefficients->getRawCoefficients(), x)));

    auto& slew = slewState[channel];
    // The output moves at most slewStep per sample away from its previous value; this limit is
    // what the slew state remembers.
    const auto t = juce::jlimit (slew - g.slewStep, slew + g.slewStep, e);
    slew = t;

    // Negative values are driven at 0.7 of the gain, so the two half-waves saturate differently.
    const auto q = t > 0.0f ? vantuTanh (g.filteredGain * t) : vantuTanh (0.7f * g.filteredGain * t);
    // The saturated signal, scaled by wetScale, is mixed with the unsaturated emphasis output by
    // blend; the presence filter comes after the mix.
    return presenceFilters[channel].process (presenceCoefficients->getRawCoefficients(),
                                             g.blend * g.wetScale * q + (1.0f - g.blend) * e) *
           filteredOutputGain;
}

// Steady state (one voicing, fixed gains): the channels run side by side in one loop with the filter states
// in registers, so the channels' recursions overlap.
template <size_t Channels>
void DriveStage::processSteady (float* const* channels, size_t numSamples, const Gains& g) noexcept
{
    // The states are copied to locals and written back after the loop; without the write-back, the
    // next block would restart from stale states.
    if (activeVoicing == 1)
    {
        const auto* shelf = lowShelfCoefficients->getRawCoefficients();
        const auto* mid = midPeakCoefficients->getRawCoefficients();
        const auto* emphasis = emphasisCoefficients->getRawCoefficients();
        const auto* presence = presenceCoefficients->getRawCoefficients();
        Filter shelfState[Channels], midState[Channels], emphasisState[Channels], presenceState[Channels];
        float slew[Channels];
        for (size_t c = 0; c < Channels; ++c)
        {
            shelfState[c] = lowShelfFilters[c];
            midState[c] = midPeakFilters[c];
            emphasisState[c] = emphasisFilters[c];
            presenceState[c] = presenceFilters[c];
            slew[c] = slewState[c];
        }

        const auto saturatedShare = g.blend * g.wetScale;
        const auto cleanShare = 1.0f - g.blend;

        for (size_t i = 0; i < numSamples; ++i)
            for (size_t c = 0; c < Channels; ++c)
            {
                const auto e = emphasisState[c].process (
                    emphasis, midState[c].process (mid, shelfState[c].process (shelf, channels[c][i])));
                const auto t = juce::jlimit (slew[c] - g.slewStep, slew[c] + g.slewStep, e);
                slew[c] = t;
                // This is the same asymmetric drive as in filteredSample, written as one call.
                const auto q = vantuTanh ((t > 0.0f ? 1.0f : 0.7f) * g.filteredGain * t);
                channels[c][i] =
                    presenceState[c].process (presence, saturatedShare * q + cleanShare * e) * filteredOutputGain;
            }

        for (size_t c = 0; c < Channels; ++c)
        {
            lowShelfFilters[c] = shelfState[c];
            midPeakFilters[c] = midState[c];
            emphasisFilters[c] = emphasisState[c];
            presenceFilters[c] = presenceState[c];
            slewState[c] = slew[c];
        }
    }
    else
    {
        const auto* highPass = hp15Coefficients->getRawCoefficients();
        const auto* peak = peak45Coefficients->getRawCoefficients();
        Filter highPassState[Channels], peakState[Channels];
        for (size_t c = 0; c < Channels; ++c)
        {
            highPassState[c] = hp15Filters[c];
            peakState[c] = peak45Filters[c];
        }

        // The filters first (their recursions side by side), then the waveshaper, which has no memory.
        for (size_t i = 0; i < numSamples; ++i)
            for (size_t c = 0; c < Channels; ++c)
                channels[c][i] = peakState[c].process (peak, highPassState[c].process (highPass, channels[c][i]));

        // Shaping after all the filtering gives the same result as shaping sample by sample,
        // because the waveshaper keeps no state.
        for (size_t c = 0; c < Channels; ++c)
            shapePlainBlock (channels[c], numSamples, g);

        for (size_t c = 0; c < Channels; ++c)
        {
            hp15Filters[c] = highPassState[c];
            peak45Filters[c] = peakState[c];
        }
    }
}

float DriveStage::voicingSample (int voicing, size_t channel, float x, const Gains& g) noexcept
{
    return voicing == 1 ? filteredSample (channel, x, g) : plainSample (channel, x, g);
}

void DriveStage::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    if (!isPrepared || block.getNumChannels() == 0 || block.getNumSamples() == 0)
        return;

    // At most two channels, and no more than were prepared, are processed, because the banks hold
    // only that many states; any further channels pass through unchanged.
    const auto channels = std::min ({static_cast<size_t> (numChannels), block.getNumChannels(), size_t{2}});
    const auto numSamples = block.getNumSamples();

    if (isCrossfading)
    {
        // A switch back mid-fade turns the fade around.
        voicingFade.setTargetValue (fadeToVoicing == requestedVoicing ? 1.0f : 0.0f);
    }
    else if (requestedVoicing != activeVoicing)
    {
        fadeFromVoicing = activeVoicing;
        fadeToVoicing = requestedVoicing;
        // The fade restarts from 0, and the incoming voicing's states are cleared so it starts
        // from silence rather than from old history.
        voicingFade.setCurrentAndTargetValue (0.0f);
        voicingFade.setTargetValue (1.0f);
        isCrossfading = true;

        if (fadeToVoicing == 1)
            resetFilteredVoicing();
        else
            resetPlainVoicing();
    }

    driveRamp.setTargetValue (driveTarget);

    const auto filteredInUse = filteredVoicingInUse();

    // The check uses the drive at the start of the block, so the coefficients are rebuilt at most
    // once per block, and only after the drive has moved by more than 0.01.
    if (filteredInUse && std::abs (driveRamp.getCurrentValue() - lastFilterDrive) > 0.01f)
        updateDriveFilters (driveRamp.getCurrentValue());

    const auto driveMoving = driveRamp.isSmoothing();
    auto gains = gainsFor (driveRamp.getCurrentValue(), filteredInUse);

    if (!driveMoving && !isCrossfading)
    {
        // In mono the second pointer is null; processSteady<1> only reads index 0.
        float* pointers[] = {block.getChannelPointer (0), channels > 1 ? block.getChannelPointer (1) : nullptr};
        if (channels > 1)
            processSteady<2> (pointers, numSamples, gains);
        else
            processSteady<1> (pointers, numSamples, gains);

        return;
    }

    for (size_t i = 0; i < numSamples; ++i)
    {
        if (driveMoving)
            gains = gainsFor (driveRamp.getNextValue(), filteredInUse);

        if (isCrossfading)
        {
            const auto f = voicingFade.getNextValue();

            for (size_t c = 0; c < channels; ++c)
            {
                auto& sample = block.getChannelPointer (c)[i];
                // Both voicings run on every sample of the fade, so each keeps its filter state
                // current.
                const auto from = voicingSample (fadeFromVoicing, c, sample, gains);
                const auto to = voicingSample (fadeToVoicing, c, sample, gains);
                // This is a linear mix: at f = 0.25 with from = 1 and to = 0 the result is 0.75.
                sample = from + (to - from) * f;
            }
        }
        else
        {
            for (size_t c = 0; c < channels; ++c)
            {
                auto& sample = block.getChannelPointer (c)[i];
                sample = voicingSample (activeVoicing, c, sample, gains);
            }
        }
    }

    if (isCrossfading && !voicingFade.isSmoothing())
    {
        // A fade that ended at 1 settles on the new voicing; one turned around to 0 keeps the old
        // voicing. Setting the fade back to 1 makes the next switch start cleanly.
        activeVoicing = voicingFade.getTargetValue() >= 0.5f ? fadeToVoicing : fadeFromVoicing;
        isCrossfading = false;
        voicingFade.setCurrentAndTargetValue (1.0f);
    }
}
