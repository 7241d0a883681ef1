// The three small knobs of the advanced panel (high-pass, mix, low-pass) and the controller that
// crossfades each knob's name label into its value label while it is dragged.

#include "GrovetVantuAudioProcessorEditor.h"

#include "processor/GrovetVantuAudioProcessor.h"

namespace
{
// After a drag ends, the value stays for 650 ms before the 250 ms fade back starts, so the name is
// fully back about 900 ms after release.
constexpr int fadeMs = 250;
constexpr int returnDelayMs = 650;

juce::String hpfFallbackText (double value)
{
    // Values that round below 10 read OFF: 9.4 gives OFF and 9.6 gives "10".
    const auto rounded = juce::roundToInt (value);
    return rounded < 10 ? juce::String ("OFF") : juce::String (rounded);
}

juce::String lpfFallbackText (double value)
{
    const auto rounded = juce::roundToInt (value);
    // Values that round above 20000 read OFF, so the low-pass fallback at its top of 20001 reads
    // OFF.
    return rounded > 20000 ? juce::String ("OFF") : juce::String (rounded);
}
} // namespace

void GrovetVantuAudioProcessorEditor::setupSmallKnob (InteractiveSlider& knob)
{
    // The knob takes no keyboard focus. Its value is shown by the separate value label instead of
    // a text box.
    knob.setWantsKeyboardFocus (false);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}

void GrovetVantuAudioProcessorEditor::addSmallKnobLabel (juce::Label& label, const juce::String& text)
{
    advancedPanel.addAndMakeVisible (label);
    label.setText (text, juce::dontSendNotification);

    const auto& font = getSmallLabelFont();
    // Font and justification are set only when they differ, sparing a relayout and repaint. The
    // label ignores clicks so presses pass through to what lies beneath.
    if (label.getFont() != font)
        label.setFont (font);

    label.setColour (juce::Label::textColourId, juce::Colours::white);
    if (label.getJustificationType() != juce::Justification (juce::Justification::centred))
        label.setJustificationType (juce::Justification::centred);

    label.setInterceptsMouseClicks (false, false);
}

// Range, value and text for a knob whose parameter is missing; the attachment replaces all of them when the
// parameter exists. The value is set without notification: a host can build the editor off JUCE's message
// thread, where the attachment's first value arrives later than the knob's own notification would, and the
// attachment would then send the fallback value to the parameter as an edit.
void GrovetVantuAudioProcessorEditor::configureSmallKnobFallback (InteractiveSlider& knob,
                                                                  const juce::String& parameterId)
{
    if (parameterId == ParameterIds::globalMix)
    {
        knob.setRange (0.0, 100.0, 0.01);
        knob.setValue (100.0, juce::dontSendNotification);
        return;
    }

    const bool isHighPass = parameterId == ParameterIds::hpfHz;
    // Both fallbacks start at the end that reads OFF: 0 for high-pass and 20001 for low-pass. The
    // mid-point skew puts 1000 at the middle of the knob's travel.
    knob.setRange (isHighPass ? 0.0 : 10.0, isHighPass ? 20000.0 : 20001.0, 1.0);
    knob.setSkewFactorFromMidPoint (1000.0);
    knob.setValue (isHighPass ? 0.0 : 20001.0, juce::dontSendNotification);
    knob.textFromValueFunction = isHighPass ? hpfFallbackText : lpfFallbackText;
}

void GrovetVantuAudioProcessorEditor::giveKnobUnitOnce (juce::Slider& knob, const juce::String& unit)
{
    // The parameter's own text already ends in its unit; a plain suffix would double it ("1000 HzHz").
    auto base = knob.textFromValueFunction;
    // The suffix is cleared so it is not added on top of the wrapped text.
    knob.setTextValueSuffix ({});
    knob.textFromValueFunction = [base, unit] (double value)
    {
        // Without an earlier function, the rounded value is used. With a unit of " Hz", "1000"
        // becomes "1000 Hz", while "1000 Hz" and "OFF" stay as they are, because the ending is
        // compared against the trimmed unit.
        auto text = (base != nullptr ? base (value) : juce::String (juce::roundToInt (value))).trim();
        if (text.equalsIgnoreCase ("off") || text.endsWithIgnoreCase (unit.trim()))
            return text;
        return text + unit;
    };
}

//==============================================================================
std::function<juce::uint32()>& GrovetVantuAudioProcessorEditor::editorClock()
{
    // This is returned by reference, so assigning to it changes the time source for every user,
    // the label controllers included.
    static std::function<juce::uint32()> now = [] { return juce::Time::getMillisecondCounter(); };
    return now;
}

std::function<juce::uint32()>& GrovetVantuAudioProcessorEditor::SmallKnobLabelController::clock()
{
    return editorClock();
}

std::function<void (int, std::function<void()>)>&
GrovetVantuAudioProcessorEditor::SmallKnobLabelController::delayedCall()
{
    // This is likewise replaceable; by default it schedules through juce::Timer::callAfterDelay.
    static std::function<void (int, std::function<void()>)> call = [] (int ms, std::function<void()> f)
    { juce::Timer::callAfterDelay (ms, std::move (f)); };
    return call;
}

GrovetVantuAudioProcessorEditor::SmallKnobLabelController::SmallKnobLabelController (InteractiveSlider* knob,
                                                                                     juce::Label* nameLabelToUse,
                                                                                     juce::Label* valueLabelToUse,
                                                                                     const juce::String& nameTextToUse,
                                                                                     int modeToUse)
    : slider (knob), nameLabel (nameLabelToUse), valueLabel (valueLabelToUse), nameText (nameTextToUse),
      mode (modeToUse)
{
    // The name starts fully shown and the value invisible. Both stay visible, so the crossfade
    // only changes alpha.
    nameLabel->setText (nameText, juce::dontSendNotification);
    nameLabel->setAlpha (1.0f);
    valueLabel->setAlpha (0.0f);
    nameLabel->setVisible (true);
    valueLabel->setVisible (true);
}

GrovetVantuAudioProcessorEditor::SmallKnobLabelController::~SmallKnobLabelController()
{
    // Clearing the master reference makes every pending delayed return see a null controller.
    stopTimer();
    masterReference.clear();
}

void GrovetVantuAudioProcessorEditor::SmallKnobLabelController::cancel()
{
    // While disabled, every drag call is a no-op, and a running fade stops with the alphas where
    // they are.
    enabled = false;
    stopTimer();
    // Any pending return to the name finds the counter moved and does nothing.
    ++dragCounter;
}

void GrovetVantuAudioProcessorEditor::SmallKnobLabelController::dragStarted()
{
    if (!enabled)
        return;

    // Bumping the counter voids any return still pending from an earlier release, so grabbing the
    // knob again within 650 ms keeps the value shown.
    ++dragCounter;
    valueLabel->setText (makeValueText(), juce::dontSendNotification);
    startCrossfade (true);
}

void GrovetVantuAudioProcessorEditor::SmallKnobLabelController::knobValueChanged()
{
    if (enabled)
        valueLabel->setText (makeValueText(), juce::dontSendNotification);
}

void GrovetVantuAudioProcessorEditor::SmallKnobLabelController::dragEnded()
{
    if (!enabled)
        return;

    valueLabel->setText (makeValueText(), juce::dontSendNotification);
    // The counter is captured at release. If it reads 3 and a new drag moves it to 4, the call 650
    // ms later sees 4 and returns without fading.
    const int n = dragCounter.load();
    juce::WeakReference<SmallKnobLabelController> weakThis (this);
    delayedCall() (returnDelayMs,
                   [weakThis, n]
                   {
                       if (auto* controller = weakThis.get())
                           controller->returnToName (n);
                   });
}

void GrovetVantuAudioProcessorEditor::SmallKnobLabelController::returnToName (int dragCountAtRelease)
{
    if (!enabled || dragCounter.load() != dragCountAtRelease)
        return;

    startCrossfade (false);
}

void GrovetVantuAudioProcessorEditor::SmallKnobLabelController::startCrossfade (bool showValue)
{
    // The fade starts from the current alphas, so reversing mid-fade carries on from where it is
    // without a jump.
    nameAlphaFrom = nameLabel->getAlpha();
    valueAlphaFrom = valueLabel->getAlpha();
    nameAlphaTo = showValue ? 0.0f : 1.0f;
    valueAlphaTo = showValue ? 1.0f : 0.0f;
    fadeStartMs = clock()();
    startTimer (16);
}

void GrovetVantuAudioProcessorEditor::SmallKnobLabelController::timerCallback()
{
    // The unsigned difference stays correct across a wrap of the millisecond counter. s is the
    // smoothstep 3t² - 2t³: at 62.5 ms t is 0.25 and s is 0.15625, and at 125 ms both are 0.5.
    const auto elapsed = static_cast<juce::uint32> (clock()() - fadeStartMs);
    const float t = juce::jlimit (0.0f, 1.0f, static_cast<float> (elapsed) / static_cast<float> (fadeMs));
    const float s = t * t * (3.0f - 2.0f * t);

    const auto apply = [] (juce::Label& label, float alpha)
    {
        // Alpha is rounded to 1/255 steps and set only when it differs from the label's current
        // alpha.
        const auto byte = juce::jlimit (0, 255, juce::roundToInt (alpha * 255.0f));
        const auto value = static_cast<float> (byte) / 255.0f;
        if (label.getAlpha() != value)
            label.setAlpha (value);
    };

    apply (*nameLabel, nameAlphaFrom + (nameAlphaTo - nameAlphaFrom) * s);
    apply (*valueLabel, valueAlphaFrom + (valueAlphaTo - valueAlphaFrom) * s);

    if (t >= 1.0f)
        stopTimer();
}

juce::String GrovetVantuAudioProcessorEditor::SmallKnobLabelController::makeValueText() const
{
    const double x = slider->getValue();

    // Mode 1 shows a rounded percent, so 42.6 gives "43%". Other modes show Hz, with OFF in upper
    // case and "Hz" appended only when the text lacks it, so "1000" becomes "1000Hz".
    if (mode == 1)
        return juce::String (juce::roundToInt (x)) + "%";

    if (slider->textFromValueFunction != nullptr)
    {
        const auto s = slider->textFromValueFunction (x).trim();
        if (s.equalsIgnoreCase ("off"))
            return "OFF";
        if (s.endsWithIgnoreCase ("hz"))
            return s;
        return s + "Hz";
    }

    return juce::String (juce::roundToInt (x)) + "Hz";
}
