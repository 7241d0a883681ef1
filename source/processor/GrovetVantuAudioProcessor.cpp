/*
 * Builds the plugin's parameters in three groups, then in the constructor caches raw value
 * pointers, adds a listener for each tracked parameter, creates the preset store and starts a
 * message poller whose callback is handleAsyncUpdate. Other code asks for work by setting an
 * atomic flag together with the poller's pending flag. handleAsyncUpdate then clears each flag and
 * does the work on the message thread. The processor's own timer decays the meters at 30 Hz, and
 * only while meterActivity is set. The destructor stops the poller before the meter timer and
 * removes the listeners last.
 */
#include "processor/GrovetVantuAudioProcessor.h"
#include "editor/GrovetVantuAudioProcessorEditor.h"

#include "platform/PlatformServices.h"
#include "processor/ParameterFunctions.h"
#include "processor/PresetStore.h"
#include "editor/EmbeddedFonts.h"
#include "rescale/RescaleEditor.h"

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
using Group = juce::AudioProcessorParameterGroup;
namespace PF = ParameterFunctions;
namespace Ids = ParameterIds;

double nowSeconds()
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

// Every float made here snaps to steps of 0.01 on a linear range (skew 1.0), so Drive from 0 to 10
// can take 1001 values. The parameter ID carries version hint 0.
std::unique_ptr<juce::AudioParameterFloat> makeFloatParameter (const char* id, const char* name, float min, float max,
                                                               float defaultValue)
{
    return std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID{id, 0}, name, juce::NormalisableRange<float> (min, max, 0.01f, 1.0f), defaultValue);
}

// The range and the attributes come from the caller, so the ParameterFunctions ranges and their
// text functions decide both the skew and how the value is shown.
std::unique_ptr<juce::AudioParameterFloat>
makeFrequencyParameter (const char* id, const char* name, juce::NormalisableRange<float> range, float defaultValue,
                        const juce::AudioParameterFloatAttributes& attributes)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{id, 0}, name, range, defaultValue,
                                                        attributes);
}

// The default index picks the starting entry of choices, so passing 0 starts on the first string.
std::unique_ptr<juce::AudioParameterChoice> makeChoice (const char* id, const char* name,
                                                        const juce::StringArray& choices, int defaultIndex)
{
    return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{id, 0}, name, choices, defaultIndex);
}

// This helper and the three below it each fix a parameter ID and a display name, so callers supply
// only the choice list and the default.
std::unique_ptr<juce::AudioParameterChoice> makeModeParameter (const juce::StringArray& choices, int defaultIndex)
{
    return makeChoice (Ids::vantuSwitch, "Mode", choices, defaultIndex);
}

std::unique_ptr<juce::AudioParameterChoice> makeLimiterModeParameter (const juce::StringArray& choices,
                                                                      int defaultIndex)
{
    return makeChoice (Ids::limiterButton, "Limiter Mode", choices, defaultIndex);
}

std::unique_ptr<juce::AudioParameterChoice> makeChannelModeParameter (const juce::StringArray& choices,
                                                                      int defaultIndex)
{
    return makeChoice (Ids::channelMode, "Channel Mode (ignored in mono)", choices, defaultIndex);
}

std::unique_ptr<juce::AudioParameterChoice> makeFilterPlacementParameter (const juce::StringArray& choices,
                                                                          int defaultIndex)
{
    return makeChoice (Ids::filterButton, "Filters Placement", choices, defaultIndex);
}

// Ownership moves into the group, so the caller's pointer is empty after the call.
void addParameterToGroup (Group& group, std::unique_ptr<juce::RangedAudioParameter> parameter)
{
    group.addChild (std::move (parameter));
}

void addGroupToLayout (Layout& layout, std::unique_ptr<Group> group)
{
    layout.add (std::move (group));
}
} // namespace

//==============================================================================
juce::AudioProcessorValueTreeState::ParameterLayout GrovetVantuAudioProcessor::createParameterLayout()
{
    // Each attribute set pairs a value-to-text function with its text-to-value inverse, so a value
    // the host shows can be typed back in. One set serves several parameters.
    const auto decibels = juce::AudioParameterFloatAttributes()
                              .withLabel ("dB")
                              .withStringFromValueFunction (PF::decibelValueToText)
                              .withValueFromStringFunction (PF::decibelTextToValue);
    const auto highPass = juce::AudioParameterFloatAttributes()
                              .withLabel ("Hz")
                              .withStringFromValueFunction (PF::hpfValueToText)
                              .withValueFromStringFunction (PF::hpfTextToValue);
    const auto lowPass = juce::AudioParameterFloatAttributes()
                             .withLabel ("Hz")
                             .withStringFromValueFunction (PF::lpfValueToText)
                             .withValueFromStringFunction (PF::lpfTextToValue);
    const auto percent = juce::AudioParameterFloatAttributes()
                             .withLabel ("%")
                             .withStringFromValueFunction (PF::percentValueToText)
                             .withValueFromStringFunction (PF::percentTextToValue);
    const auto milliseconds = juce::AudioParameterFloatAttributes()
                                  .withLabel ("ms")
                                  .withStringFromValueFunction (PF::millisecondValueToText)
                                  .withValueFromStringFunction (PF::millisecondTextToValue);
    const auto onOff = juce::AudioParameterBoolAttributes()
                           .withStringFromValueFunction (PF::onOffValueToText)
                           .withValueFromStringFunction (PF::onOffTextToValue);

    // Groups are added in the order General, Pedal, Advanced, and parameters keep the order in
    // which they are added to their group.
    Layout layout;

    auto general = std::make_unique<Group> ("general", "General", "/");
    addParameterToGroup (*general, std::make_unique<juce::AudioParameterBool> (juce::ParameterID{Ids::bypassOn, 0},
                                                                               "Bypass", false, onOff));
    // Interval 0 makes the gain continuous from -30 to +30 dB, with unity gain (0 dB) as the
    // default.
    addParameterToGroup (*general, std::make_unique<juce::AudioParameterFloat> (
                                       juce::ParameterID{Ids::inputGain, 0}, "Input",
                                       juce::NormalisableRange<float> (-30.0f, 30.0f, 0.0f, 1.0f), 0.0f, decibels));
    addParameterToGroup (*general, std::make_unique<juce::AudioParameterFloat> (
                                       juce::ParameterID{Ids::outputGain, 0}, "Output",
                                       juce::NormalisableRange<float> (-30.0f, 30.0f, 0.0f, 1.0f), 0.0f, decibels));
    addGroupToLayout (layout, std::move (general));

    auto pedal = std::make_unique<Group> ("vantu", "Pedal", "/");
    // These have no attributes, so hosts show the plain number, for example Drive's default of
    // 5.00.
    addParameterToGroup (*pedal, makeFloatParameter (Ids::vantuDrive, "Drive", 0.0f, 10.0f, 5.0f));
    addParameterToGroup (*pedal, makeModeParameter ({"VANTU", "VANTUNE"}, 0));
    addParameterToGroup (*pedal, makeFloatParameter (Ids::vantuLevel, "Level", -24.0f, 24.0f, 0.0f));
    addGroupToLayout (layout, std::move (pedal));

    auto advanced = std::make_unique<Group> ("advanced", "Advanced", "/");
    // Limiter starts at index 0 ("Off") and channel mode at "Stereo".
    addParameterToGroup (*advanced, makeLimiterModeParameter ({"Off", "Safe", "Aggro"}, 0));
    addParameterToGroup (*advanced, makeChannelModeParameter ({"Stereo", "Dual Mono"}, 0));
    // Both filters start at their ParameterFunctions off value rather than at a cutoff frequency.
    addParameterToGroup (*advanced,
                         makeFrequencyParameter (Ids::hpfHz, "HPF", PF::makeHpfRange(), PF::hpfOffValue, highPass));
    addParameterToGroup (*advanced,
                         makeFrequencyParameter (Ids::lpfHz, "LPF", PF::makeLpfRange(), PF::lpfOffValue, lowPass));
    addParameterToGroup (*advanced, makeFilterPlacementParameter ({"Pre Pedal", "Post Pedal"}, 0));
    addParameterToGroup (*advanced, std::make_unique<juce::AudioParameterBool> (juce::ParameterID{Ids::wetPolarity, 0},
                                                                                "Phase Flip", false, onOff));
    // Delay runs from 0 to 6 ms in steps of 0.01 ms, so it has 601 positions.
    addParameterToGroup (*advanced, std::make_unique<juce::AudioParameterFloat> (
                                        juce::ParameterID{Ids::msDelayForPhase, 0}, "Delay (ms)",
                                        juce::NormalisableRange<float> (0.0f, 6.0f, 0.01f, 1.0f), 0.0f, milliseconds));
    // Mix is continuous and defaults to 100 %.
    addParameterToGroup (*advanced, std::make_unique<juce::AudioParameterFloat> (
                                        juce::ParameterID{Ids::globalMix, 0}, "Global Mix",
                                        juce::NormalisableRange<float> (0.0f, 100.0f, 0.0f, 1.0f), 100.0f, percent));
    addGroupToLayout (layout, std::move (advanced));

    return layout;
}

//==============================================================================
GrovetVantuAudioProcessor::GrovetVantuAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "VANTUParamsV1", createParameterLayout()), messagePoller ([this] { handleAsyncUpdate(); })
{
    // Tags the state tree with version 1 of the filter-off sentinels.
    apvts.state.setProperty (PF::filterOffSentinelsVersion, 1, nullptr);

    // Whether this process can show the editor is settled at the first load, before any editor exists.
    vykPlatform::userInterfaceCanStart();

    // Starts true and is ANDed with each lookup, so a single ID in rawOrder with no parameter
    // leaves it false.
    parametersValid = true;
    for (size_t i = 0; i < rawParameters.size(); ++i)
    {
        rawParameters[i] = apvts.getRawParameterValue (Ids::rawOrder[i]);
        parametersValid = parametersValid && rawParameters[i] != nullptr;
    }

    // IDs are stored before any listener is added, so the destructor can remove listeners by the
    // same IDs. Slots left empty are skipped there.
    for (size_t i = 0; i < trackedParameterIds.size(); ++i)
    {
        trackedParameterIds[i] = Ids::trackedOrder[i];
        trackedParameters[i] = apvts.getParameter (trackedParameterIds[i]);
    }

    for (const auto& id : trackedParameterIds)
        apvts.addParameterListener (id, this);

    // The lambdas capture this. The store is a member, so it is destroyed with the processor and
    // the captured pointer never outlives it.
    presetStore = std::make_unique<PresetStore> (
        &apvts, "VANTU", &stateBusy, [this] (int milliseconds) { holdCallback (milliseconds); },
        [this] (const juce::String& reference) { onPresetLoaded (reference); });

    // Both timestamps start at construction time, so the first time difference measured is small
    // rather than the whole counter value.
    const auto now = nowSeconds();
    lastAudioCallbackSeconds.store (now);
    lastMeterTickSeconds.store (now);

    // Polls roughly every 16 ms, about 60 times a second.
    messagePoller.startTimer (16);

    // With both flags set, the first poll calls updateTimerRate on the message thread and settles
    // the meter timer.
    timerReviewPending.store (true);
    messagePoller.pending.store (true);
}

GrovetVantuAudioProcessor::~GrovetVantuAudioProcessor()
{
    // Stopping the poller and clearing its flag first keeps handleAsyncUpdate from running during
    // teardown. The meter timer and any queued async update go next, and the listeners last.
    messagePoller.stopTimer();
    messagePoller.pending.store (false);
    stopTimer();

    cancelPendingUpdate();

    for (const auto& id : trackedParameterIds)
        if (id.isNotEmpty())
            apvts.removeParameterListener (id, this);
}

//==============================================================================
const juce::String GrovetVantuAudioProcessor::getName() const
{
    return "VANTU";
}

double GrovetVantuAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool GrovetVantuAudioProcessor::acceptsMidi() const
{
    return false;
}

bool GrovetVantuAudioProcessor::producesMidi() const
{
    return false;
}

// The editor is left out, once for the whole process, where JUCE's interface code would crash on the
// environment (see vykPlatform::userInterfaceCanStart); everything else works as usual.
bool GrovetVantuAudioProcessor::hasEditor() const
{
    // The answer is settled once per process, so every call returns the same value.
    return vykPlatform::userInterfaceCanStart();
}

juce::AudioProcessorEditor* GrovetVantuAudioProcessor::createEditor()
{
    // Returns no editor when the interface cannot start, even if a host asks anyway.
    if (!hasEditor())
        return nullptr;

    // Wraps the real editor in the rescaling editor, with an 18-point Montserrat font and the
    // shared environment.
    return new vykRescale::Editor (*this, std::make_unique<GrovetVantuAudioProcessorEditor> (*this), "VANTU",
                                   makeMontserratFont (18.0f), editorEnvironment());
}

vykRescale::Environment& GrovetVantuAudioProcessor::editorEnvironment()
{
    // A function-local static: one environment for every processor in the process, built on the
    // first call. C++ makes that first construction thread-safe.
    static vykRescale::Environment environment;
    return environment;
}

// One program. Hosts that list programs (VST3 publishes a list whenever there is one) need it named.
int GrovetVantuAudioProcessor::getNumPrograms()
{
    return 1;
}

int GrovetVantuAudioProcessor::getCurrentProgram()
{
    // There is only one program, so the current one is always 0.
    return 0;
}

void GrovetVantuAudioProcessor::setCurrentProgram (int) {}

const juce::String GrovetVantuAudioProcessor::getProgramName (int index)
{
    // Only index 0 has a name. Any other index gets an empty string.
    return index == 0 ? "Default" : juce::String();
}

void GrovetVantuAudioProcessor::changeProgramName (int, const juce::String&) {}

bool GrovetVantuAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Takes one or two output channels and requires the input set to equal the output. Mono to
    // mono and stereo to stereo pass, but mono in with stereo out fails.
    const auto output = layouts.getMainOutputChannelSet();
    const auto outputChannels = output.size();

    if (outputChannels < 1 || outputChannels > 2)
        return false;

    return layouts.getMainInputChannelSet() == output;
}

//==============================================================================
void GrovetVantuAudioProcessor::requestTimerReview() noexcept
{
    // Only atomic stores take place here. The work happens later in handleAsyncUpdate.
    timerReviewPending.store (true);
    messagePoller.pending.store (true);
}

void GrovetVantuAudioProcessor::requestChangeMessage() noexcept
{
    changeMessagePending.store (true);
    messagePoller.pending.store (true);
}

void GrovetVantuAudioProcessor::handleAsyncUpdate()
{
    // exchange clears each flag before acting on it, so a request that arrives during the work is
    // kept for the next pass. The dirty mask is updated before the change message goes out, so
    // listeners see the new mask.
    if (parameterChangePending.exchange (false))
    {
        updateSlotDirtyMask (getActiveSlot());
    }

    if (timerReviewPending.exchange (false))
        updateTimerRate();

    if (changeMessagePending.exchange (false))
        sendChangeMessage();

    // Runs on every pass even without a review request, so the timer rate is always checked again.
    updateTimerRate();
}

void GrovetVantuAudioProcessor::updateTimerRate()
{
    // Without a message manager no timer can run, so the timer state is left unchanged.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    // When the meters are idle the timer is stopped and its rate is recorded as 0.
    if (!meterActivity.load())
    {
        if (isTimerRunning())
            stopTimer();
        timerRateHz = 0;
        return;
    }

    // Already running at 30 Hz: nothing is done, because restarting would reset the timer's phase.
    if (isTimerRunning() && timerRateHz == 30)
        return;

    // Integer division gives 33 ms, about 30.3 Hz.
    startTimer (1000 / 30);
    timerRateHz = 30;
}

void GrovetVantuAudioProcessor::timerCallback()
{
    // Decaying first and then checking the rate again lets the timer stop itself once
    // meterActivity is cleared.
    decayMeters();
    updateTimerRate();
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The plugin entry point: each host instance gets a new processor, which the caller then owns.
    return new GrovetVantuAudioProcessor();
}
