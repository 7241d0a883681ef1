// The product editor: layout, attachments, slot view, refresh, buttons and preset stepping.

#include "EditorTestSupport.h"
#include "WidgetTestSupport.h"

using namespace editorTest;

namespace
{
using R = juce::Rectangle<int>;

// One row of the layout table: the name printed on failure, accessors that reach the child and its
// expected parent on a given editor, and the child's bounds relative to that parent.
struct ChildRect
{
    const char* name;
    std::function<juce::Component&(Editor&)> component;
    std::function<juce::Component*(Editor&)> parent;
    R bounds;
};

// Parent accessors for the table. getBounds is relative to the parent, so rows under a panel give
// panel-local coordinates and rows under the editor give editor coordinates.
juce::Component* editorParent (Editor& e)
{
    return &e;
}
juce::Component* infoParent (Editor& e)
{
    return &e.infoPanel;
}
juce::Component* advancedParent (Editor& e)
{
    return &e.advancedPanel;
}

// Builds a lambda that returns the named member of the editor by reference, so each table row
// names a member without spelling out the lambda. Macros ignore namespaces, so CHILD stays defined
// for the rest of the file.
#define CHILD(member)                                                                                                  \
    [] (Editor& e) -> juce::Component& { return e.member; }
} // namespace

// Checks each child's parent and bounds at the editor's default 512 by 528 size, then checks that
// a resize moves nothing but the veil.
TEST (EditorLayout, EveryChildSitsInItsRectangle)
{
    Harness h;
    auto& editor = h.open();
    EXPECT_EQ (editor.getWidth(), 512);
    EXPECT_EQ (editor.getHeight(), 528);

    // Each small knob's name and value labels share one rectangle, because they crossfade in the
    // same place (see the small-knob test below).
    const ChildRect table[] = {
        {"<", CHILD (previousPresetButton), editorParent, {134, 15, 34, 34}},
        {"display", CHILD (presetDisplayButton), editorParent, {168, 15, 176, 34}},
        {">", CHILD (nextPresetButton), editorParent, {344, 15, 34, 34}},
        {"A", CHILD (slotAButton), editorParent, {386, 15, 34, 34}},
        {"B", CHILD (slotBButton), editorParent, {420, 15, 34, 34}},
        {"+", CHILD (advancedToggleButton), editorParent, {462, 15, 34, 34}},
        {"drive", CHILD (driveKnob), editorParent, {152, 128, 80, 80}},
        {"level", CHILD (levelKnob), editorParent, {280, 128, 80, 80}},
        {"led", CHILD (bypassLed), editorParent, {216, 288, 80, 80}},
        {"switch", CHILD (vantuSwitchButton), editorParent, {232, 200, 48, 48}},
        {"bypass", CHILD (bypassButton), editorParent, {232, 352, 48, 48}},
        {"inMeter", CHILD (inputMeter), editorParent, {64, 176, 8, 176}},
        {"outMeter", CHILD (outputMeter), editorParent, {440, 176, 8, 176}},
        {"inFader", CHILD (inputFader), editorParent, {28, 146, 80, 298}},
        {"outFader", CHILD (outputFader), editorParent, {404, 146, 80, 298}},
        {"hitbox", CHILD (panelToggleHitbox), editorParent, {16, 0, 112, 64}},
        {"info", CHILD (infoPanel), editorParent, {8, 72, 240, 288}},
        {"manual", CHILD (manualButton), infoParent, {56, 152, 128, 32}},
        {"website", CHILD (websiteButton), infoParent, {56, 192, 128, 32}},
        {"shortcuts", CHILD (shortcutsButton), infoParent, {56, 232, 128, 32}},
        {"advanced", CHILD (advancedPanel), editorParent, {256, 72, 240, 344}},
        {"channel", CHILD (channelModeButton), advancedParent, {56, 24, 128, 32}},
        {"limiter", CHILD (limiterModeButton), advancedParent, {56, 64, 128, 32}},
        {"phase", CHILD (phaseButton), advancedParent, {56, 104, 60, 32}},
        {"msDelay", CHILD (msDelayControl), advancedParent, {124, 104, 60, 32}},
        {"filters", CHILD (filtersButton), advancedParent, {56, 144, 128, 32}},
        {"hpf", CHILD (hpfKnob), advancedParent, {16, 200, 64, 64}},
        {"mix", CHILD (mixKnob), advancedParent, {88, 200, 64, 64}},
        {"lpf", CHILD (lpfKnob), advancedParent, {160, 200, 64, 64}},
        {"hpfName", CHILD (hpfNameLabel), advancedParent, {16, 272, 64, 16}},
        {"hpfValue", CHILD (hpfValueLabel), advancedParent, {16, 272, 64, 16}},
        {"mixName", CHILD (mixNameLabel), advancedParent, {88, 272, 64, 16}},
        {"mixValue", CHILD (mixValueLabel), advancedParent, {88, 272, 64, 16}},
        {"lpfName", CHILD (lpfNameLabel), advancedParent, {160, 272, 64, 16}},
        {"lpfValue", CHILD (lpfValueLabel), advancedParent, {160, 272, 64, 16}},
        {"version", CHILD (versionLabel), advancedParent, {16, 304, 208, 16}},
        {"veil", CHILD (bypassDimOverlay), editorParent, {0, 64, 512, 464}},
    };

    // The parent is compared by pointer, so a child placed in the wrong panel fails even when its
    // local bounds happen to match.
    for (const auto& row : table)
    {
        auto& c = row.component (editor);
        EXPECT_EQ (c.getParentComponent(), row.parent (editor)) << row.name;
        EXPECT_EQ (c.getBounds(), row.bounds) << row.name;
    }

    // Each meter stays behind its fader.
    EXPECT_LT (editor.getIndexOfChildComponent (&editor.inputMeter),
               editor.getIndexOfChildComponent (&editor.inputFader));
    EXPECT_LT (editor.getIndexOfChildComponent (&editor.outputMeter),
               editor.getIndexOfChildComponent (&editor.outputFader));

    // The version text is compared as a literal, so it must change together with the product
    // version.
    EXPECT_EQ (editor.versionLabel.getText(), "VANTU v1.5.4");
    // Both panels start hidden. The layout rows above still hold for them, because bounds are set
    // regardless of visibility.
    EXPECT_FALSE (editor.infoPanel.isVisible());
    EXPECT_FALSE (editor.advancedPanel.isVisible());

    // At another size the positions stay and the veil still covers everything below the top bar.
    editor.setSize (700, 600);
    // Positions are absolute. After resizing to 700 by 600 the drive knob keeps its place, and the
    // veil grows to 700 wide and 600 minus 64, that is 536, high.
    EXPECT_EQ (editor.driveKnob.getBounds(), R (152, 128, 80, 80));
    EXPECT_EQ (editor.bypassDimOverlay.getBounds(), R (0, 64, 700, 536));
}

TEST (EditorAttachments, ControlsAndParametersFollowEachOtherBothWays)
{
    Harness h;
    auto& editor = h.open();
    auto& p = *h.processor;

    // Holds a reference, so each row checks the editor's own slider rather than a copy.
    struct SliderRow
    {
        const char* id;
        juce::Slider& slider;
    };
    const SliderRow sliders[] = {
        {ParameterIds::vantuDrive, editor.driveKnob}, {ParameterIds::vantuLevel, editor.levelKnob},
        {ParameterIds::inputGain, editor.inputFader}, {ParameterIds::outputGain, editor.outputFader},
        {ParameterIds::hpfHz, editor.hpfKnob},        {ParameterIds::globalMix, editor.mixKnob},
        {ParameterIds::lpfHz, editor.lpfKnob},
    };

    for (const auto& row : sliders)
    {
        auto* parameter = p.apvts.getParameter (row.id);
        ASSERT_NE (parameter, nullptr);

        // The parameter is set in normalised units. The slider shows plain units, so the expected
        // value goes through convertFrom0to1.
        parameter->setValueNotifyingHost (0.75f);
        EXPECT_NEAR (row.slider.getValue(), parameter->convertFrom0to1 (parameter->getValue()), 1.0e-3) << row.id;

        // Moves the slider 30 percent along its length, which honours any skew of its range, and
        // checks that the attachment writes the value back. The tolerance is looser here than in
        // the other direction.
        const auto target = row.slider.proportionOfLengthToValue (0.3);
        row.slider.setValue (target, juce::sendNotificationSync);
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getValue()), row.slider.getValue(), 1.0e-2) << row.id;

        // Double-click and Alt-click return to the parameter's default.
        EXPECT_TRUE (row.slider.isDoubleClickReturnEnabled() || dynamic_cast<IOVerticalSlider*> (&row.slider))
            << row.id;
    }

    // The double-click return value is compared in plain units with the parameter's default.
    EXPECT_NEAR (editor.driveKnob.getDoubleClickReturnValue(),
                 p.apvts.getParameter (ParameterIds::vantuDrive)
                     ->convertFrom0to1 (p.apvts.getParameter (ParameterIds::vantuDrive)->getDefaultValue()),
                 1.0e-6);

    struct ButtonRow
    {
        const char* id;
        juce::Button& button;
    };
    const ButtonRow buttons[] = {
        {ParameterIds::vantuSwitch, editor.vantuSwitchButton}, {ParameterIds::bypassOn, editor.bypassButton},
        {ParameterIds::channelMode, editor.channelModeButton}, {ParameterIds::wetPolarity, editor.phaseButton},
        {ParameterIds::filterButton, editor.filtersButton},
    };

    for (const auto& row : buttons)
    {
        auto* parameter = p.apvts.getParameter (row.id);
        ASSERT_NE (parameter, nullptr);
        // A toggle parameter counts as on above 0.5 normalised, so the test flips whatever state
        // the parameter happens to have.
        const bool wasOn = parameter->getValue() > 0.5f;

        // First direction: the parameter moves and the attached button follows.
        parameter->setValueNotifyingHost (wasOn ? 0.0f : 1.0f);
        EXPECT_EQ (row.button.getToggleState(), !wasOn) << row.id;

        // Second direction: sendNotificationSync makes the attachment write the parameter before
        // the next check runs.
        row.button.setToggleState (wasOn, juce::sendNotificationSync);
        EXPECT_EQ (parameter->getValue() > 0.5f, wasOn) << row.id;
    }

    // The phase-delay pill reads and writes milliseconds through its callbacks.
    setPlain (p, ParameterIds::msDelayForPhase, 2.5f);
    // Runs the pill's timer once by hand, so it reads the parameter without waiting for a real
    // timer tick. 2.5 ms must come back within 0.01.
    editor.msDelayControl.timerCallback();
    EXPECT_NEAR (editor.msDelayControl.getShownValue(), 2.5f, 0.01f);
}

TEST (EditorSlots, OpeningWithSlotBActiveShowsBAndLeavesReferencesAlone)
{
    Harness h;
    auto& p = *h.processor;
    // The processor is switched to B and given references before any editor exists, so the
    // constructor must read both.
    p.selectSlotB();
    ASSERT_FALSE (p.isStateA.load());
    p.setSlotPreset (0, "Factory/Bass Madness");
    p.setSlotPreset (1, "Factory/Kick Slammer");

    auto& editor = h.open();
    // A single timerCallback is enough for the editor to show the active slot.
    h.tick();

    EXPECT_TRUE (editor.slotBButton.isSelected());
    EXPECT_FALSE (editor.slotAButton.isSelected());
    EXPECT_EQ (editor.activeSlot.load(), 1);
    // The display pads the leaf name with a space on each side.
    EXPECT_EQ (editor.presetDisplayButton.getButtonText(), " Kick Slammer ");
    EXPECT_FALSE (editor.cachedSlotDirty[1]);

    // Opening the editor must not rewrite either stored reference.
    juce::String a, b;
    p.getSlotPresets (a, b);
    EXPECT_EQ (a, "Factory/Bass Madness");
    EXPECT_EQ (b, "Factory/Kick Slammer");
}

TEST (EditorSlots, ACounterMoveFromOutsideRereadsSlotsAndResolvesMissingPresets)
{
    Harness h;
    auto& p = *h.processor;
    auto& editor = h.open();
    EXPECT_TRUE (editor.slotAButton.isSelected());

    // Slot A gets a reference with no preset behind it. After the counter move the editor replaces
    // it with the factory default and writes that back to the processor.
    p.setSlotPreset (0, "User/Gone Missing");
    p.setSlotPreset (1, "Factory/Grindy Pedal");
    // The switch happens on the processor alone. Only the next tick lets the editor notice the
    // moved counter and reread the slots.
    p.selectSlotB();
    h.tick();

    EXPECT_TRUE (editor.slotBButton.isSelected());
    EXPECT_FALSE (editor.slotAButton.isSelected());
    EXPECT_EQ (editor.presetDisplayButton.getButtonText(), " Grindy Pedal ");
    EXPECT_EQ (editor.slotPresetPaths[0], "Factory/Default");

    juce::String a, b;
    p.getSlotPresets (a, b);
    EXPECT_EQ (a, "Factory/Default") << "the fallback reaches the processor";
    EXPECT_TRUE (p.slotHasBaseline[1].load());
}

TEST (EditorSlots, AFailedSlotSwitchKeepsTheActiveSlotShown)
{
    Harness h;
    auto& p = *h.processor;
    p.setSlotPreset (1, "Factory/Spitty Pedal");
    {
        // Writes B's stored snapshot under the same lock the processor uses for slotStates.
        const YieldingSpinLock::ScopedLock lock (p.slotStateLock);
        // 21 bytes is the length of this text, so B holds bytes that cannot be read as a snapshot.
        p.slotStates[1].replaceAll ("not a snapshot at all", 21);
    }

    auto& editor = h.open();
    const int counter = p.stateCounter.load();
    // Calls the click handler directly, so no mouse or message loop is involved.
    editor.buttonClicked (&editor.slotBButton);

    // A refused switch leaves everything as it was: A is still active, the counter has not moved,
    // and the view still shows A.
    EXPECT_TRUE (p.isStateA.load());
    EXPECT_EQ (p.stateCounter.load(), counter);
    EXPECT_TRUE (editor.slotAButton.isSelected());
    EXPECT_FALSE (editor.slotBButton.isSelected());
    EXPECT_EQ (editor.activeSlot.load(), 0);
    EXPECT_EQ (editor.presetDisplayButton.getButtonText(), " Default ");

    juce::String a, b;
    p.getSlotPresets (a, b);
    EXPECT_EQ (b, "Factory/Spitty Pedal");

    // Clicking the slot already active still rebaselines it.
    setPlain (p, ParameterIds::vantuDrive, 7.0f);
    // Recomputes A's dirty flag after the edit, so the assertion below sees it set.
    p.updateSlotDirtyMask (0);
    ASSERT_TRUE (p.slotDirty[0].load());
    // A click on the slot that is already active does not switch, but it takes the live settings
    // as the new baseline, which clears the dirty flag.
    editor.buttonClicked (&editor.slotAButton);
    EXPECT_FALSE (p.slotDirty[0].load());
}

TEST (EditorRefresh, BypassVeilsThePedalAndHidesTheLed)
{
    Harness h;
    auto& p = *h.processor;
    // Bypass is set before the editor is built, so the constructor itself must show the veil and
    // hide the LED.
    setParameter (p, ParameterIds::bypassOn, 1.0f);

    auto& editor = h.open();
    EXPECT_FALSE (editor.bypassLed.isVisible());
    EXPECT_TRUE (editor.bypassDimOverlay.isVisible());
    EXPECT_EQ (editor.bypassDimOverlay.getMode(), EphemeralOverlay::showMode);
    EXPECT_NEAR (editor.bypassDimOverlay.getAlpha(), 0.72f, 0.01f);

    setParameter (p, ParameterIds::bypassOn, 0.0f);
    // After bypass goes off, one tick puts the veil into hideMode, a fade, rather than hiding it
    // at once.
    h.tick();
    EXPECT_TRUE (editor.bypassLed.isVisible());
    EXPECT_EQ (editor.bypassDimOverlay.getMode(), EphemeralOverlay::hideMode);

    // A second harness without bypass shows the default state of both controls.
    Harness plain;
    auto& fresh = plain.open();
    EXPECT_TRUE (fresh.bypassLed.isVisible());
    EXPECT_FALSE (fresh.bypassDimOverlay.isVisible());
}

TEST (EditorRefresh, ChoiceButtonsShowTheirParameters)
{
    Harness h;
    auto& p = *h.processor;
    auto& editor = h.open();

    // One limiter choice, with the text, ARGB fill, text colour and outline its button must show.
    struct LimiterRow
    {
        int index;
        const char* text;
        juce::uint32 fill;
        juce::uint32 textColour;
        bool outline;
    };
    const LimiterRow limiterRows[] = {
        {0, "OFF", 0xff2d2d2d, 0xffffffff, false},
        {1, "SAFE", 0xffe6e7e8, 0xffffffff, false},
        {2, "AGGRO", 0xffe6e7e8, 0xff2d2d2d, true},
    };
    for (const auto& row : limiterRows)
    {
        // Each choice index is written through the tree, and one tick lets the button catch up.
        setChoiceParameter (p.apvts, ParameterIds::limiterButton, row.index);
        h.tick();
        EXPECT_EQ (editor.limiterModeButton.getButtonText(), row.text);
        EXPECT_EQ (editor.limiterModeButton.getFillColour().getARGB(), row.fill) << row.text;
        EXPECT_EQ (editor.limiterModeButton.getTextColour().getARGB(), row.textColour) << row.text;
        EXPECT_EQ (editor.limiterModeButton.hasAccentOutline(), row.outline) << row.text;
    }

    // A click cycles OFF, SAFE, AGGRO, OFF.
    setChoiceParameter (p.apvts, ParameterIds::limiterButton, 0);
    // Each click advances one step and shows the new text at once, without a tick. The third click
    // wraps from AGGRO back to OFF.
    for (const char* expected : {"SAFE", "AGGRO", "OFF"})
    {
        editor.buttonClicked (&editor.limiterModeButton);
        EXPECT_EQ (editor.limiterModeButton.getButtonText(), expected);
    }

    struct ToggleRow
    {
        const char* id;
        BarButton& button;
        const char* offText;
        const char* onText;
    };
    // Two-state buttons: each row gives the texts for the parameter's off and on values.
    const ToggleRow toggleRows[] = {
        {ParameterIds::filterButton, editor.filtersButton, "FILTERS: PRE", "FILTERS: POST"},
        {ParameterIds::wetPolarity, editor.phaseButton, "PH 0", "PH 180"},
        {ParameterIds::channelMode, editor.channelModeButton, "STEREO", "DUAL MONO"},
    };
    for (const auto& row : toggleRows)
    {
        setParameter (p, row.id, 0.0f);
        h.tick();
        EXPECT_EQ (row.button.getButtonText(), row.offText);
        EXPECT_EQ (row.button.getFillColour().getARGB(), 0xff2d2d2du) << row.offText;
        setParameter (p, row.id, 1.0f);
        h.tick();
        EXPECT_EQ (row.button.getButtonText(), row.onText);
        EXPECT_EQ (row.button.getFillColour().getARGB(), 0xffe6e7e8u) << row.onText;
    }

    // A mono bus turns the channel button into a disabled-looking MONO that ignores clicks.
    h.close();
    // The editor is closed first, so the mono layout is in place when the next editor is built.
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (p.setBusesLayout (mono));
    auto& monoEditor = h.open();
    EXPECT_EQ (monoEditor.channelModeButton.getButtonText(), "MONO");
    // In mono the channel button no longer toggles on click.
    EXPECT_FALSE (monoEditor.channelModeButton.getClickingTogglesState());
    EXPECT_EQ (monoEditor.channelModeButton.getFillColour().getARGB(), 0x8c2d2d2du);

    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    // The layout changes back while the editor stays open. The channel parameter was last set to 1
    // in the loop above, so the tick must show DUAL MONO rather than STEREO.
    ASSERT_TRUE (p.setBusesLayout (stereo));
    h.tick();
    EXPECT_EQ (monoEditor.channelModeButton.getButtonText(), "DUAL MONO");
    EXPECT_TRUE (monoEditor.channelModeButton.getClickingTogglesState());
}

TEST (EditorRefresh, PresetDisplayShowsTheLeafNameAndTheDirtyStar)
{
    Harness h;
    auto& p = *h.processor;
    auto& editor = h.open();
    // A fresh editor shows the default preset, padded and without a star.
    EXPECT_EQ (editor.presetDisplayButton.getButtonText(), " Default ");
    EXPECT_EQ (editor.presetDisplayButton.getProperties()["presetName"].toString(), "Default");

    // Drive moves away from A's baseline, and the dirty mask is recomputed by hand. The star then
    // takes the place of the trailing space.
    setPlain (p, ParameterIds::vantuDrive, 9.0f);
    p.updateSlotDirtyMask (0);
    h.tick();
    EXPECT_EQ (editor.presetDisplayButton.getButtonText(), " Default *");
    EXPECT_TRUE (static_cast<bool> (editor.presetDisplayButton.getProperties()["presetDirty"]));

    // A bare reference shows the same name.
    editor.slotPresetPaths[0] = "Default";
    // Rebuilds the display directly from a reference without a folder part.
    editor.updatePresetDisplay();
    EXPECT_EQ (editor.presetDisplayButton.getProperties()["presetName"].toString(), "Default");

    // A counter move rebaselines the active slot: the star goes.
    p.stateCounter.fetch_add (1);
    h.tick();
    h.tick();
    EXPECT_EQ (editor.presetDisplayButton.getButtonText(), " Default ");
}

TEST (EditorCommands, PresetSteppingWrapsAroundTheFactoryPresets)
{
    Harness h;
    auto& editor = h.open();
    // The stepping below assumes exactly ten factory presets, in list order.
    ASSERT_EQ (editor.presetList.size(), 10u);

    const auto first = editor.presetList.front().path;
    const auto last = editor.presetList.back().path;
    EXPECT_EQ (first, "Factory/808 On Fire");
    EXPECT_EQ (last, "Factory/Spitty Pedal");

    // Starting on the last entry, one step forward wraps to the first and one step back returns to
    // the last.
    editor.loadPreset (last);
    EXPECT_EQ (h.activeReference(), last);
    editor.buttonClicked (&editor.nextPresetButton);
    EXPECT_EQ (h.activeReference(), first);
    EXPECT_EQ (editor.presetDisplayButton.getButtonText(), " 808 On Fire ");
    editor.buttonClicked (&editor.previousPresetButton);
    EXPECT_EQ (h.activeReference(), last);

    // Ten steps forward come back to the start, each one a clean load.
    for (size_t i = 0; i < editor.presetList.size(); ++i)
    {
        // The walk starts at index 9, so after i + 1 steps the active entry is index i, and after
        // ten steps the walk is back on the last entry.
        editor.buttonClicked (&editor.nextPresetButton);
        EXPECT_EQ (h.activeReference(), editor.presetList[(i + 0) % 10].path);
        // Each step is a full preset load, which takes a new baseline, so slot A never shows
        // dirty.
        EXPECT_FALSE (h.processor->slotDirty[0].load());
    }
    EXPECT_EQ (h.activeReference(), last);

    // A reference outside the list counts as the first entry.
    editor.slotPresetPaths[0] = "User/Not There";
    // An unknown reference is treated as index 0, so one step forward lands on index 1.
    editor.buttonClicked (&editor.nextPresetButton);
    EXPECT_EQ (h.activeReference(), editor.presetList[1].path);
}

TEST (EditorCommands, ALoadKeepsTheBypassAndAFailedLoadChangesNothing)
{
    Harness h;
    auto& p = *h.processor;
    auto& editor = h.open();
    // Bypass is on before the load, and a preset load must leave it as it was.
    setParameter (p, ParameterIds::bypassOn, 1.0f);

    editor.loadPreset ("Factory/Bass Madness");
    EXPECT_GT (parameterValue (p, ParameterIds::bypassOn), 0.5f);
    EXPECT_EQ (editor.presetDisplayButton.getButtonText(), " Bass Madness ");
    // A successful load starts the preset flash.
    EXPECT_TRUE (editor.presetFlashOverlay.isVisible());

    // A path with no preset behind it fails, and both the processor's reference and the editor's
    // copy stay on the last good preset.
    editor.loadPreset ("Factory/No Such Preset");
    EXPECT_EQ (h.activeReference(), "Factory/Bass Madness");
    EXPECT_EQ (editor.slotPresetPaths[0], "Factory/Bass Madness");
}

TEST (EditorCommands, ClickedBarButtonsFlashExceptThePresetDisplay)
{
    Harness h;
    auto& editor = h.open();

    // Clicking the display opens nothing here and starts no click flash.
    editor.buttonClicked (&editor.presetDisplayButton);
    EXPECT_FALSE (editor.clickFlashOverlay.isVisible());

    // The flash overlay is moved into the clicked button's parent, here the advanced panel, and
    // given the button's bounds in that parent's coordinates.
    editor.buttonClicked (&editor.phaseButton);
    EXPECT_TRUE (editor.clickFlashOverlay.isVisible());
    EXPECT_EQ (editor.clickFlashOverlay.getParentComponent(), &editor.advancedPanel);
    EXPECT_EQ (editor.clickFlashOverlay.getBounds(), editor.phaseButton.getBounds());

    // The next click moves the same overlay back into the editor.
    editor.buttonClicked (&editor.previousPresetButton);
    EXPECT_EQ (editor.clickFlashOverlay.getParentComponent(), &editor);
    EXPECT_EQ (editor.clickFlashOverlay.getBounds(), editor.previousPresetButton.getBounds());
}

TEST (EditorCommands, ManualAndWebsiteGoThroughTheOpener)
{
    Harness h;
    auto& editor = h.open();

    juce::StringArray opened;
    // The opener is a replaceable static, so the test records addresses instead of launching a
    // browser.
    auto saved = Editor::urlOpener();
    Editor::urlOpener() = [&opened] (const juce::URL& url) { opened.add (url.toString (false)); };

    editor.buttonClicked (&editor.manualButton);
    editor.buttonClicked (&editor.websiteButton);
    // The opener is restored before any ASSERT, so an early return cannot leave the recorder in
    // place for later tests.
    Editor::urlOpener() = saved;

    ASSERT_EQ (opened.size(), 2);
    EXPECT_EQ (opened[0], Editor::manualPageAddress);
    EXPECT_EQ (opened[1], Editor::websitePageAddress);
    for (const auto& address : opened)
        EXPECT_TRUE (address.startsWith ("https://example.com/")) << address;
}

TEST (EditorCommands, CopyToTheOtherSlotFlashesOnlyWhenItHappened)
{
    Harness h;
    auto& p = *h.processor;
    auto& editor = h.open();

    setPlain (p, ParameterIds::vantuDrive, 8.0f);
    // With A active, the command copies to B, and the flash lands on B's button.
    editor.handleCommandMessage (EditorCommands::cmdCopyToOtherSlot);
    EXPECT_TRUE (editor.clickFlashOverlay.isVisible());
    EXPECT_EQ (editor.clickFlashOverlay.getBounds(), editor.slotBButton.getBounds());

    juce::MemoryBlock b;
    // B now holds a snapshot with drive at 8, which differs from the live 3 set next.
    ASSERT_TRUE (p.getSlotState (1, b));

    // A copy asked for in the middle of a slot switch is refused by the processor: no flash.
    setPlain (p, ParameterIds::vantuDrive, 3.0f);
    editor.clickFlashOverlay.setVisible (false);

    // Runs the copy command from inside the parameter change that the slot switch causes. The
    // counter keeps the command to the first call, so it is sent only once.
    struct CopyDuringSwitch : juce::AudioProcessorValueTreeState::Listener
    {
        Editor& e;
        int calls = 0;
        explicit CopyDuringSwitch (Editor& ed) : e (ed) {}
        void parameterChanged (const juce::String&, float) override
        {
            if (calls++ == 0)
                e.handleCommandMessage (EditorCommands::cmdCopyToOtherSlot);
        }
    } listener (editor);

    p.apvts.addParameterListener (ParameterIds::vantuDrive, &listener);
    // Applying B's stored drive of 8 over the live 3 changes the parameter, so the listener fires
    // while the switch is still running.
    p.selectSlotB();
    p.apvts.removeParameterListener (ParameterIds::vantuDrive, &listener);

    ASSERT_EQ (listener.calls, 1);
    // The switch itself still completes. Only the copy sent during it is refused.
    ASSERT_FALSE (p.isStateA.load());
    EXPECT_FALSE (editor.clickFlashOverlay.isVisible());
}

TEST (EditorPanels, OutsideClicksCloseTheInfoPanelAndAQuickReopenStaysOpen)
{
    Harness h;
    auto& editor = h.open();
    editor.setVisible (true);

    editor.toggleInfoPanel();
    ASSERT_TRUE (editor.infoPanel.isVisible());

    // Feeds a made-up mouse-down straight to the editor's outside-click listener, at a point
    // relative to the target.
    auto press = [&editor] (juce::Component& target, juce::Point<float> at)
    {
        auto* listener = editor.outsideClickListener.get();
        listener->mouseDown (widgetTest::mouseEvent (target, at));
    };

    press (editor.manualButton, {4.0f, 4.0f});
    EXPECT_TRUE (editor.infoPanel.isVisible()) << "a press inside the panel";
    press (editor.panelToggleHitbox, {4.0f, 4.0f});
    EXPECT_TRUE (editor.infoPanel.isVisible()) << "a press on the hit area";
    // The advanced panel counts as outside the info panel.
    press (editor.hpfKnob, {4.0f, 4.0f});
    EXPECT_FALSE (editor.infoPanel.isVisible()) << "a press inside the advanced panel";

    // Reopened while its fade-out still runs, the panel stays open once the animations end.
    editor.toggleInfoPanel();
    // Three toggles in a row end in open, while a fade-out is still queued.
    editor.toggleInfoPanel();
    editor.toggleInfoPanel();
    ASSERT_TRUE (editor.infoPanel.isVisible());
    // Jumping every animation to its end must not let the queued fade-out hide the panel.
    editor.componentAnimator.cancelAllAnimations (true);
    EXPECT_TRUE (editor.infoPanel.isVisible());
    EXPECT_FLOAT_EQ (editor.infoPanel.getAlpha(), 1.0f);

    // The same for the advanced panel through "+".
    editor.setAdvancedPanelVisible (true);
    editor.setAdvancedPanelVisible (false);
    editor.setAdvancedPanelVisible (true);
    editor.componentAnimator.cancelAllAnimations (true);
    EXPECT_TRUE (editor.advancedPanel.isVisible());
    EXPECT_FLOAT_EQ (editor.advancedPanel.getAlpha(), 1.0f);
    // While the advanced panel is open, the toggle shows a minus sign.
    EXPECT_EQ (editor.advancedToggleButton.getButtonText(), "-");
}

TEST (EditorSmallKnobs, LabelsCrossfadeOnTheClockAndReturnAfterTheDrag)
{
    // Holds the editor clock still, so the fades move only by the amounts the test advances.
    ScopedEditorClock clock;
    std::vector<std::pair<int, std::function<void()>>> delayed;
    auto savedDelay = Editor::SmallKnobLabelController::delayedCall();
    // Records each delayed return instead of scheduling it, so the test decides when, and whether,
    // a return runs.
    Editor::SmallKnobLabelController::delayedCall() = [&delayed] (int ms, std::function<void()> f)
    { delayed.emplace_back (ms, std::move (f)); };

    {
        // The inner scope destroys the harness before the recorder is replaced, so nothing can
        // reach the recorder afterwards.
        Harness h;
        auto& p = *h.processor;
        auto& editor = h.open();
        auto& controller = *editor.hpfLabelController;

        EXPECT_EQ (editor.hpfNameLabel.getText(), "hpf");
        EXPECT_FLOAT_EQ (editor.hpfNameLabel.getAlpha(), 1.0f);
        EXPECT_FLOAT_EQ (editor.hpfValueLabel.getAlpha(), 0.0f);

        // A high-pass at 0 Hz shows as OFF once a drag starts.
        setPlain (p, ParameterIds::hpfHz, 0.0f);
        editor.hpfKnob.onDragStart();
        EXPECT_EQ (editor.hpfValueLabel.getText(), "OFF");

        // 125 ms brings the value label to about half, so the crossfade is linear over 250 ms. The
        // next 125 ms completes it.
        clock.advance (125);
        controller.timerCallback();
        EXPECT_NEAR (editor.hpfValueLabel.getAlpha(), 0.5f, 0.01f);
        clock.advance (125);
        controller.timerCallback();
        EXPECT_FLOAT_EQ (editor.hpfValueLabel.getAlpha(), 1.0f);
        EXPECT_FLOAT_EQ (editor.hpfNameLabel.getAlpha(), 0.0f);
        EXPECT_FALSE (controller.isFading());

        setPlain (p, ParameterIds::hpfHz, 1000.0f);
        EXPECT_EQ (editor.hpfValueLabel.getText(), "1000 Hz");
        // Ending the drag asks for one return to the name after 650 ms.
        editor.hpfKnob.onDragEnd();
        ASSERT_EQ (delayed.size(), 1u);
        EXPECT_EQ (delayed[0].first, 650);

        // A new drag before the return keeps the value shown; the old return does nothing.
        editor.hpfKnob.onDragStart();
        // The return from the first drag runs after a new drag has started. Even 300 ms later,
        // more than the 250 ms fade, the value is still fully shown.
        delayed[0].second();
        clock.advance (300);
        controller.timerCallback();
        EXPECT_FLOAT_EQ (editor.hpfValueLabel.getAlpha(), 1.0f);

        editor.hpfKnob.onDragEnd();
        ASSERT_EQ (delayed.size(), 2u);
        // The second drag's return runs, and a full 250 ms brings the name back.
        delayed[1].second();
        clock.advance (250);
        controller.timerCallback();
        EXPECT_FLOAT_EQ (editor.hpfNameLabel.getAlpha(), 1.0f);
        EXPECT_FLOAT_EQ (editor.hpfValueLabel.getAlpha(), 0.0f);

        // Value texts of the three knobs, and the knobs' own texts carry their unit once.
        setPlain (p, ParameterIds::globalMix, 37.4f);
        // Calls the value callback directly, so the label follows without a drag. 37.4 shows as
        // 37%.
        editor.mixKnob.onValueChange();
        EXPECT_EQ (editor.mixValueLabel.getText(), "37%");
        setPlain (p, ParameterIds::lpfHz, 1000.0f);
        // Above 20000 Hz the low-pass shows as OFF.
        setPlain (p, ParameterIds::lpfHz, 20001.0f);
        EXPECT_EQ (editor.lpfValueLabel.getText(), "OFF");
        EXPECT_EQ (editor.hpfKnob.getTextFromValue (1000.0), "1000 Hz");
        EXPECT_EQ (editor.lpfKnob.getTextFromValue (2500.0), "2500 Hz");
        EXPECT_EQ (editor.mixKnob.getTextFromValue (50.0), "50%");

        // Closing with a return pending: it finds the controller gone.
        editor.hpfKnob.onDragStart();
        editor.hpfKnob.onDragEnd();
        h.close();
        // This return was scheduled before the editor closed, and running it now must find the
        // controller gone.
        delayed.back().second();
    }

    // Puts the real delayed call back for other tests.
    Editor::SmallKnobLabelController::delayedCall() = savedDelay;
}

//==============================================================================
namespace
{
// A transparent component over the whole editor: whatever part of the editor is repainted, the probe is
// painted over it, so its clip areas are the repainted areas.
struct RepaintProbe : juce::Component
{
    // Lets clicks pass through, so the probe does not change input handling.
    RepaintProbe() { setInterceptsMouseClicks (false, false); }
    // Each paint call records its clip bounds, and then tests the clip region itself against each
    // forbidden rectangle.
    void paint (juce::Graphics& g) override
    {
        areas.add (g.getClipBounds());
        for (const auto& r : forbidden)
            if (g.clipRegionIntersects (r))
                touched.add (r);
    }
    juce::RectangleList<int> areas;
    // Areas that must not be repainted (the clip region itself, not just its bounds, is tested).
    std::vector<juce::Rectangle<int>> forbidden;
    juce::RectangleList<int> touched;
};
} // namespace

TEST (EditorRefresh, AQuietTickRepaintsNothingAndMovingMetersRepaintOnlyThemselves)
{
    ScopedEditorClock clock;
    Harness h;
    auto& p = *h.processor;
    auto& editor = h.open();
    // The editor needs a window of its own, because a peer is required to force pending repaints.
    ASSERT_TRUE (h.showWithFocus());

    RepaintProbe probe;
    editor.addAndMakeVisible (probe);
    probe.setBounds (editor.getLocalBounds());
    // The forbidden areas are the top band down to y 146, the pedal from x 108 to 404, and the
    // bottom from y 444 to 528. That leaves only the two fader columns, x 0 to 108 and 404 to 512,
    // between y 146 and 444.
    probe.forbidden = {{0, 0, 512, 146}, {108, 146, 296, 298}, {0, 444, 512, 84}};

    // Repaints reach the screen through the window's repaint timer; pumping the loop lets it run.
    auto flush = [&] (int rounds)
    {
        for (int i = 0; i < rounds; ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            // Forces the window's queued repaints out now, instead of waiting for its repaint
            // timer.
            editor.getPeer()->performAnyPendingRepaintsNow();
        }
    };

    // Sixty ticks of 16 ms move the clock 960 ms before any measurement.
    for (int i = 0; i < 60; ++i)
    {
        clock.advance (16);
        h.tick();
    }
    // Brought to the front, the probe paints after every other child. A full repaint then proves
    // that it sees repaints at all.
    probe.toFront (false);
    editor.repaint();
    pumpUntil ([&] { return !probe.areas.isEmpty(); });
    ASSERT_FALSE (probe.areas.isEmpty()) << "the probe sees repaints";
    flush (10);
    // Clears what the full repaint recorded, so only later repaints count.
    probe.areas.clear();
    probe.touched.clear();

    // One more tick with nothing changed must repaint no area.
    clock.advance (16);
    h.tick();
    flush (10);
    EXPECT_TRUE (probe.areas.isEmpty()) << "a tick with nothing changed repainted "
                                        << probe.areas.getBounds().toString();

    // Playing transport and new meter positions give the meters something to draw over the next
    // four ticks.
    p.transportPlaying = true;
    p.inputMeterPosition = 0.8f;
    p.outputMeterPosition = 0.6f;
    for (int i = 0; i < 4; ++i)
    {
        clock.advance (16);
        h.tick();
    }
    pumpUntil ([&] { return !probe.areas.isEmpty(); });
    flush (5);
    ASSERT_FALSE (probe.areas.isEmpty());

    // Everything but the two fader columns: the top bar, the pedal between the faders, the bottom.
    EXPECT_TRUE (probe.touched.isEmpty()) << probe.touched.getBounds().toString();
    // Every repainted area must fall within the span of both faders: from x 28 to 484, that is 28
    // plus 456, and from y 146 to 444.
    EXPECT_TRUE (juce::Rectangle<int> (28, 146, 456, 298).contains (probe.areas.getBounds()));

    editor.removeChildComponent (&probe);
}
