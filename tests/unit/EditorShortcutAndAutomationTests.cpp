/*
 * Tests how the editor keeps its shortcut setting and how AAX editors answer the automation chord.
 * The preference file is written by clicks and read at opening, where a well-formed file overrides
 * the project's saved choice. VST3 and AAX editors join a registry, so a click reaches every other
 * open editor of the same format, while a standalone editor only writes the file. In AAX, each
 * control carries a parameter-index mark, and a full-size shield on top turns a chord-held drag
 * into a parameter report instead of a knob move.
 */
#include "platform/KeyState.h"

#include "OpenEditorHarness.h"

#include <gtest/gtest.h>

#include <cstring>

using editorTest::OpenEditor;
using editorTest::pump;
using vykPlatform::Key;
using vykPlatform::ScopedKeyStateOverride;

namespace
{
// The wrapper type passed to OpenEditor sets which plug-in format each editor acts as. Both the
// registry and the shield depend on it.
constexpr auto vst3 = juce::AudioProcessor::wrapperType_VST3;
constexpr auto aax = juce::AudioProcessor::wrapperType_AAX;
constexpr auto standalone = juce::AudioProcessor::wrapperType_Standalone;

// Deletes the preference file before and after each test, so no test starts from, or leaves
// behind, another test's choice.
class EditorShortcutPreference : public testing::Test
{
protected:
    void SetUp() override { preferenceFile().deleteFile(); }
    void TearDown() override { preferenceFile().deleteFile(); }

    static juce::File preferenceFile() { return vykUiShortcuts::getPreferenceFile ("VANTU"); }

    // Writes the given bytes exactly, with no terminator added, so a test can supply malformed
    // content. The parent folder is created first so the write has somewhere to land.
    static void writePreference (const char* bytes)
    {
        ASSERT_TRUE (preferenceFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (preferenceFile().replaceWithData (bytes, strlen (bytes)));
    }

    // Reads the button's toggle, which these tests expect to follow the low bit of
    // uiShortcutsState: 1 and 3 show on, 2 shows off.
    static bool buttonShowsOn (const OpenEditor& e) { return e->shortcutsButton.getToggleState(); }

    // SHORTCUTS sits in the info panel: open it, then click the button.
    static void clickShortcuts (const OpenEditor& e)
    {
        // The hitbox is clicked only when the panel is hidden, so calling this twice does not act
        // on a panel that is already open.
        if (!e->infoPanel.isVisible())
            e.click (e->panelToggleHitbox);
        ASSERT_TRUE (e->infoPanel.isVisible());
        e.click (e->shortcutsButton);
    }
};
} // namespace

// A file holding exactly "0\n" turns shortcuts off at opening: the state reads 2, whose low bit is
// clear, and the button shows off.
TEST_F (EditorShortcutPreference, AValidFileWinsOverTheProjectAtOpening)
{
    writePreference ("0\n");

    OpenEditor e;
    EXPECT_EQ (e.processor->uiShortcutsState.load(), 2);
    EXPECT_FALSE (buttonShowsOn (e));

    // The project saved afterwards stores the file's choice.
    juce::MemoryBlock state;
    e.processor->getStateInformation (state);
    const auto parsed = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int)state.getSize());
    ASSERT_NE (parsed, nullptr);
    // The fallback is true, so this passes only if the attribute is present and written as false.
    EXPECT_FALSE (parsed->getBoolAttribute ("uiShortcutsEnabled", true));
}

TEST_F (EditorShortcutPreference, AnInvalidFileLeavesTheProjectsChoice)
{
    // The same digit with a carriage return before the newline is not accepted, so the project's
    // default state of 1 stays and the button shows on.
    writePreference ("0\r\n");

    OpenEditor e;
    EXPECT_EQ (e.processor->uiShortcutsState.load(), 1);
    EXPECT_TRUE (buttonShowsOn (e));
}

TEST_F (EditorShortcutPreference, AClickWritesTheFileAndReachesTheOtherEditorsOfItsFormat)
{
    // The count is taken relative to whatever is already registered, so the check does not assume
    // an empty registry.
    const auto before = vykUiShortcuts::getRegistry().size();

    OpenEditor first (vst3), second (vst3), otherFormat (aax), alone (standalone);
    EXPECT_EQ (vykUiShortcuts::getRegistry().size(), before + 3); // one record per editor, none standalone

    // Clicking the first VST3 editor turns shortcuts off: the file becomes "0\n" and that editor's
    // state goes from 1 to 2.
    clickShortcuts (first);
    EXPECT_EQ (preferenceFile().loadFileAsString(), "0\n");
    EXPECT_EQ (first.processor->uiShortcutsState.load(), 2);
    EXPECT_FALSE (buttonShowsOn (first));

    // The other VST3 editor follows through the registry, while the AAX and standalone editors
    // below keep state 1 and stay on.
    EXPECT_EQ (second.processor->uiShortcutsState.load(), 2);
    EXPECT_FALSE (buttonShowsOn (second));

    for (const auto* untouched : {&otherFormat, &alone})
    {
        EXPECT_EQ ((*untouched).processor->uiShortcutsState.load(), 1);
        EXPECT_TRUE (buttonShowsOn (*untouched));
    }

    // The shortcut keys now do nothing in the second editor either.
    const auto bypassBefore = second.processor->apvts.getRawParameterValue ("bypassOn")->load();
    // The key goes through the peer after focus settles, as a host would deliver it. With
    // shortcuts off, bypassOn must keep its old value.
    second->grabKeyboardFocus();
    pump (20);
    if (auto* peer = second->getPeer())
        peer->handleKeyPress (juce::KeyPress ('b'));
    pump (20);
    EXPECT_EQ (second.processor->apvts.getRawParameterValue ("bypassOn")->load(), bypassBefore);

    // A click in the standalone editor writes the file but tells nobody.
    clickShortcuts (alone);
    EXPECT_EQ (preferenceFile().loadFileAsString(), "0\n");
    EXPECT_EQ (alone.processor->uiShortcutsState.load(), 2);
    // A second standalone click turns that editor back on and writes "1\n", yet the second VST3
    // editor still reads 2 because no broadcast was made.
    clickShortcuts (alone);
    EXPECT_EQ (preferenceFile().loadFileAsString(), "1\n");
    EXPECT_EQ (second.processor->uiShortcutsState.load(), 2);

    // Closing an editor takes it out of the registry; a later click does not reach it.
    second.close();
    EXPECT_EQ (vykUiShortcuts::getRegistry().size(), before + 2);
    // The first editor was off at 2, so this click turns it on at 3. The closed editor stays at 2.
    clickShortcuts (first);
    EXPECT_EQ (first.processor->uiShortcutsState.load(), 3);
    EXPECT_EQ (second.processor->uiShortcutsState.load(), 2);

    // The next editor opened anywhere starts with the file's choice.
    second.open();
    EXPECT_EQ (second.processor->uiShortcutsState.load(), 3);
    EXPECT_TRUE (buttonShowsOn (second));
}

//==============================================================================
namespace
{
// Pairs a parameter ID with the editor control that should carry its mark, so marks and indices
// can be checked control by control.
struct MarkedControl
{
    const char* parameterId;
    juce::Component* control;
};

// Lists fourteen controls. The AAX test expects each to carry exactly its parameter's index, and
// the VST3 test expects none to carry a mark.
std::vector<MarkedControl> markedControls (GrovetVantuAudioProcessorEditor& e)
{
    return {
        {"vantuDrive", &e.driveKnob},
        {"vantuLevel", &e.levelKnob},
        {"inputGain", &e.inputFader},
        {"outputGain", &e.outputFader},
        {"vantuSwitch", &e.vantuSwitchButton},
        {"bypassOn", &e.bypassButton},
        {"channelMode", &e.channelModeButton},
        {"wetPolarity", &e.phaseButton},
        {"filterButton", &e.filtersButton},
        {"hpfHz", &e.hpfKnob},
        {"globalMix", &e.mixKnob},
        {"lpfHz", &e.lpfKnob},
        {"limiterButton", &e.limiterModeButton},
        {"msDelayForPhase", &e.msDelayControl},
    };
}

// Looks up the parameter's index in the processor's tree. This index is the value that the marks
// and the shield report.
int indexOf (GrovetVantuAudioProcessor& p, const char* id)
{
    return p.apvts.getParameter (id)->getParameterIndex();
}
} // namespace

TEST (EditorAutomationShortcut, VST3EditorHasNoShieldAndNoMarks)
{
    OpenEditor e (vst3);
    EXPECT_EQ (e->getGestureShield(), nullptr);

    // Even with control, left Windows and the left mouse button all held in the overridden key
    // state, a VST3 editor marks nothing and reports -1 for every control.
    const ScopedKeyStateOverride keys{Key::control, Key::leftWindows, Key::leftMouseButton};
    for (const auto& m : markedControls (*e))
    {
        EXPECT_FALSE (m.control->getProperties().contains (vykAaxAutomation::getParameterPropertyId()))
            << m.parameterId;
        EXPECT_EQ (e->getControlParameterIndex (*m.control), -1) << m.parameterId;
    }
}

TEST (EditorAutomationShortcut, AAXEditorMarksEveryControlAndAnswersTheChord)
{
    OpenEditor e (aax);
    auto* shield = e->getGestureShield();
    ASSERT_NE (shield, nullptr);
    // The shield must be the last child, so it sits above every control and gets the mouse first.
    // It must also cover the editor's whole local area.
    EXPECT_EQ (e->getChildComponent (e->getNumChildComponents() - 1), shield);
    EXPECT_EQ (shield->getBounds(), e->getLocalBounds());

    for (const auto& m : markedControls (*e))
        EXPECT_EQ (static_cast<int> (m.control->getProperties()[vykAaxAutomation::getParameterPropertyId()]),
                   indexOf (*e.processor, m.parameterId))
            << m.parameterId;

    auto& p = *e.processor;
    const auto driveBefore = p.apvts.getRawParameterValue ("vantuDrive")->load();
    // Drives a real drag through the peer at the target's centre, converted to editor coordinates.
    // It sends a move, a press with the left button and ctrl, a drag 60 pixels up, then a release,
    // each one millisecond apart.
    const auto chordedDrag = [&e] (juce::Component& target)
    {
        auto* peer = e->getPeer();
        const auto at = e->getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
        const auto source = juce::MouseInputSource::InputSourceType::mouse;
        const juce::ModifierKeys down (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
        const auto now = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (source, at, {}, 0.0f, 0.0f, now);
        peer->handleMouseEvent (source, at, down, 0.0f, 0.0f, now + 1);
        peer->handleMouseEvent (source, at.translated (0.0f, -60.0f), down, 0.0f, 0.0f, now + 2);
        peer->handleMouseEvent (source, at.translated (0.0f, -60.0f), {}, 0.0f, 0.0f, now + 3);
        pump (1);
    };

    {
        // Holds control, left Windows and the left mouse button in the overridden platform key
        // state for the whole block. The last block shows that dropping control and Windows lets
        // the drag through.
        const ScopedKeyStateOverride keys{Key::control, Key::leftWindows, Key::leftMouseButton};

        // The knob does not move; the host is told its parameter.
        chordedDrag (e->driveKnob);
        EXPECT_EQ (p.apvts.getRawParameterValue ("vantuDrive")->load(), driveBefore);
        EXPECT_EQ (e->getControlParameterIndex (*shield), indexOf (p, "vantuDrive"));

        // Background and LED: the shield refuses the click, it goes below.
        EXPECT_FALSE (shield->hitTest (e->bypassLed.getBounds().getCentreX(), e->bypassLed.getBounds().getCentreY()));
        EXPECT_FALSE (shield->hitTest (500, 520));

        // The two controls without an attachment are found through their marks.
        e->setAdvancedPanelVisible (true);
        pump (20);
        for (const auto& [id, control] :
             {std::pair<const char*, juce::Component*>{"limiterButton", &e->limiterModeButton},
              {"msDelayForPhase", &e->msDelayControl}})
        {
            // Each control's centre is mapped into shield coordinates. findParameterAt must then
            // report a hit and that control's parameter index.
            const auto at = shield->getLocalPoint (control, control->getLocalBounds().getCentre());
            const auto found = vykAaxAutomation::findParameterAt (*shield, at);
            EXPECT_TRUE (found.found) << id;
            EXPECT_EQ (found.index, indexOf (p, id)) << id;
        }

        // Nothing while a modal call-out is open.
        e->showStateMenu (0, e->slotAButton);
        const auto knobCentre = e->driveKnob.getBounds().getCentre();
        EXPECT_FALSE (shield->hitTest (knobCentre.x, knobCentre.y));
        e->dismissStateMenu();
        // Waits until no modal component remains, so the menu does not stay open into the next
        // drag.
        editorTest::pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; });
    }

    // Without the chord the same drag turns the knob.
    {
        // Only the left button is held here. The events still carry ctrlModifier, so the knob
        // moving shows the outcome follows the overridden key state rather than the event's
        // modifiers.
        const ScopedKeyStateOverride keys{Key::leftMouseButton};
        chordedDrag (e->driveKnob);
        EXPECT_NE (p.apvts.getRawParameterValue ("vantuDrive")->load(), driveBefore);
    }
}
