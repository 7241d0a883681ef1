#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

// The drive law: from a drive of 0..10 the blend A (0..1, reaches 1 at drive 4.5) between the clean and the
// saturated path, and the extra gain D (1 up to drive 4.5, 2.4863 at drive 10).
void driveCurve (float drive, float& blend, float& extraGain) noexcept;

// The overdrive: a drive control from 0 to 10 and two voicings, 0 ("VANTU", plain) and 1 ("VANTUNE", filtered
// and asymmetric). The drive is smoothed over 30 ms; a voicing change crossfades over 30 ms and can turn
// around mid-fade. Works in place on up to two channels, sample by sample, without latency.
class DriveStage
{
public:
    DriveStage() = default;

    // Sizes the filter banks and builds the coefficient sets (allocates; call outside the audio callback).
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Clears all filter state and ramps and takes the requested voicing and the drive at once.
    void reset();

    // Drive 0..10; NaN or infinite gives 0.
    void setDrive (float drive) noexcept;

    // Processes in place; does nothing before prepare. Never allocates.
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    // Remakes the three drive-dependent coefficient sets, writing into the existing objects.
    void updateDriveFilters (float drive) noexcept;

    void resetPlainVoicing() noexcept;
    void resetFilteredVoicing() noexcept;

    // The voicing wanted (0 or 1); the processor writes it before every block.
    int requestedVoicing = 0;

    float getSampleRate() const noexcept { return sampleRate; }
    float getDriveTarget() const noexcept { return driveTarget; }
    int getActiveVoicing() const noexcept { return activeVoicing; }
    bool isVoicingCrossfading() const noexcept { return isCrossfading; }
    float getLastFilterDrive() const noexcept { return lastFilterDrive; }

    // Highest centre or corner frequency the equaliser uses, as a share of the sample rate: at low rates the
    // 1.5 kHz and 5 kHz peaks move down so that every filter stays below Nyquist.
    static constexpr float maximumFilterFrequencyRatio = 0.49f;

private:
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    // State of one biquad. It runs the transposed direct form II with the normalised coefficients of its
    // bank's JUCE coefficient object, exactly as juce::dsp::IIR::Filter does, but inline.
    struct Filter
    {
        float s1 = 0.0f, s2 = 0.0f;

        float process (const float* c, float x) noexcept
        {
            const auto out = c[0] * x + s1;
            s1 = c[1] * x - c[3] * out + s2;
            s2 = c[2] * x - c[4] * out;
            return out;
        }
    };
    using LinearRamp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    struct Gains
    {
        float blend = 0.0f, plainGain = 1.0f, filteredGain = 1.0f, slewStep = 0.5f, wetScale = 1.0f;
    };

    Gains gainsFor (float drive, bool filteredInUse) const noexcept;
    float filterFrequency (float hz) const noexcept;
    float plainSample (size_t channel, float x, const Gains& g) noexcept;
    float filteredSample (size_t channel, float x, const Gains& g) noexcept;
    float voicingSample (int voicing, size_t channel, float x, const Gains& g) noexcept;
    float shapePlain (float filtered, const Gains& g) const noexcept;
    void shapePlainBlock (float* samples, size_t numSamples, const Gains& g) const noexcept;
    template <size_t Channels> void processSteady (float* const* channels, size_t numSamples, const Gains& g) noexcept;
    bool filteredVoicingInUse() const noexcept;

    float sampleRate = 44100.0f;
    int numChannels = 1;
    bool isPrepared = false;
    float driveTarget = 0.0f;
    int activeVoicing = 0;
    LinearRamp driveRamp;
    int fadeFromVoicing = 0, fadeToVoicing = 0;
    bool isCrossfading = false;
    LinearRamp voicingFade;
    std::vector<float> slewState;
    Coefficients::Ptr hp15Coefficients, peak45Coefficients;
    std::vector<Filter> hp15Filters, peak45Filters;
    std::vector<Filter> presenceFilters, lowShelfFilters, midPeakFilters, emphasisFilters;
    Coefficients::Ptr presenceCoefficients, lowShelfCoefficients, midPeakCoefficients, emphasisCoefficients;
    float lastFilterDrive = -1000.0f;
    float filteredOutputGain = 1.0f;
    float plainOutputGain = 1.0f;
};
