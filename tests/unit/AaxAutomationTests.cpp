/*
 * Tests the AAX automation gesture: a processor made while formatTest::ScopedWrapperType selects
 * AAX gets an editor whose vykAaxAutomation::Editor base adds a gesture shield, and each control
 * passed to registerParameter carries its parameter's index as a property. findParameterAt turns a
 * point on the shield into a found flag and an index. Key and mouse-button state is faked with
 * ScopedKeyStateOverride, so each case can set the ctrl + Windows chord. The shield's hitTest then
 * decides whether a click reaches the control or the shield, and its mouseDown records the index
 * that getControlParameterIndex hands to the host.
 */
#include "editor/AaxAutomation.h"
#include "platform/KeyState.h"

#include "PluginFormatTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using vykPlatform::Key;
using vykPlatform::ScopedKeyStateOverride;

namespace
{
// A processor with two automatable parameters and one that is not.
class AutomationTestProcessor : public juce::AudioProcessor
{
public:
    // Stereo in and out, and an apvts built from makeLayout with no undo manager; the tests reach
    // the parameters only through apvts.
    AutomationTestProcessor()
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo())
                                    .withOutput ("Output", juce::AudioChannelSet::stereo())),
          apvts (*this, nullptr, "TEST", makeLayout())
    {
    }

    // Drive and mode are automatable by default, while fixed is built with withAutomatable
    // (false), so registerParameter leaves no mark on a control bound to it.
    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{"drive", 1}, "Drive",
                                                                 juce::NormalisableRange<float> (0.0f, 10.0f), 5.0f));
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{"mode", 1}, "Mode", false));
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID{"fixed", 1}, "Fixed", juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f,
            juce::AudioParameterFloatAttributes().withAutomatable (false)));
        return layout;
    }

    const juce::String getName() const override { return "Test"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    // The state methods do nothing, because these tests never save or restore.
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState apvts;
};

// A control that reports its own parameter by position: the left half stands for "drive", the right half
// for an index that does not exist.
struct SplitControl : public juce::Component, public vykAaxAutomation::ParameterHitTest
{
    // Left half gives raw index 0, right half 99. With the 100-pixel width set in resized, editor
    // point (20, 120) is local x 10 and yields 0, while (100, 120) is local x 90 and yields 99,
    // which findParameterAt reports as found with index -1.
    int getParameterIndexAt (juce::Point<int> p) override { return p.x < getWidth() / 2 ? 0 : 99; }
};

class TestEditor : public vykAaxAutomation::Editor
{
public:
    // All children are added before anything is registered; the tests still expect the shield to
    // end up as the last child.
    explicit TestEditor (AutomationTestProcessor& p) : vykAaxAutomation::Editor (p)
    {
        for (auto* c :
             std::initializer_list<juce::Component*>{&drive, &mode, &fixed, &text, &disabledKnob, &split, &panel})
            addAndMakeVisible (c);
        panel.addAndMakeVisible (panelLabel);
        // The label takes clicks but carries no mark itself, so a hit on it must be resolved
        // through its marked parent panel.
        panelLabel.setInterceptsMouseClicks (true, false);

        drive.setRange (0.0, 10.0);
        drive.setValue (5.0);
        drive.setSliderStyle (juce::Slider::LinearHorizontal);
        drive.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        disabledKnob.setEnabled (false);

        vykAaxAutomation::registerParameter (drive, p.apvts, "drive");
        vykAaxAutomation::registerParameter (mode, p.apvts, "mode");
        vykAaxAutomation::registerParameter (fixed, p.apvts, "fixed");
        // Although bound to drive, the text field and the disabled knob must not be found by
        // findParameterAt, as the "text field" and "disabled control" cases expect.
        vykAaxAutomation::registerParameter (text, p.apvts, "drive");
        vykAaxAutomation::registerParameter (disabledKnob, p.apvts, "drive");
        vykAaxAutomation::registerParameter (panel, p.apvts, "mode");

        setSize (400, 200);
        setVisible (true); // as inside a host window
    }

    void resized() override
    {
        // The case points fall inside these rectangles: (30, 30) in drive, (140, 30) in mode,
        // (190, 30) in fixed, (260, 30) in text and (330, 30) in disabledKnob, while (380, 180)
        // lies in no child.
        drive.setBounds (10, 10, 100, 40);
        mode.setBounds (120, 10, 40, 40);
        fixed.setBounds (170, 10, 40, 40);
        text.setBounds (220, 10, 80, 40);
        disabledKnob.setBounds (310, 10, 40, 40);
        split.setBounds (10, 100, 100, 40);
        panel.setBounds (120, 100, 100, 60);
        // These bounds are relative to the panel, so the label covers editor x 130 to 170 and y
        // 110 to 130: (140, 120) hits the label, and (200, 150) hits only the panel.
        panelLabel.setBounds (10, 10, 40, 20);
    }

    juce::Slider drive;
    juce::ToggleButton mode;
    juce::Slider fixed;
    juce::TextEditor text;
    juce::Slider disabledKnob;
    SplitControl split;
    juce::Component panel, panelLabel;
};

// The processor's index of a parameter, which the mark must equal; the pointer is used unchecked,
// so only ids from makeLayout are passed.
int indexOf (AutomationTestProcessor& p, const juce::String& id)
{
    return p.apvts.getParameter (id)->getParameterIndex();
}

// The property id under which registerParameter stores a control's index in its getProperties().
const juce::Identifier& marker()
{
    return vykAaxAutomation::getParameterPropertyId();
}
} // namespace

// For every wrapper type other than AAX there is no shield and no mark, and
// getControlParameterIndex answers -1 even with the full chord held. Clicks go straight to the
// controls.
TEST (AaxAutomation, OtherFormatsGetNoShieldAndNoMarks)
{
    for (const auto type : {juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_Standalone,
                            juce::AudioProcessor::wrapperType_Undefined})
    {
        std::unique_ptr<AutomationTestProcessor> processor;
        {
            // The wrapper type is fixed when the processor is built, so it is built inside the
            // scope and keeps the type after the scope ends, as the ASSERT checks.
            const formatTest::ScopedWrapperType wrapper (type);
            processor = std::make_unique<AutomationTestProcessor>();
        }
        ASSERT_EQ (processor->wrapperType, type);

        TestEditor editor (*processor);
        EXPECT_EQ (editor.getGestureShield(), nullptr);
        EXPECT_FALSE (editor.drive.getProperties().contains (marker()));

        // The full chord with the left button held, which is the state in which an AAX editor
        // would take the gesture.
        const ScopedKeyStateOverride keys{Key::control, Key::leftWindows, Key::leftMouseButton};
        for (auto* c : std::initializer_list<juce::Component*>{&editor, &editor.drive, &editor.mode})
            EXPECT_EQ (editor.getControlParameterIndex (*c), -1);
        EXPECT_EQ (editor.getComponentAt (30, 30), &editor.drive); // clicks reach the control
    }
}

// With AAX the shield covers the editor at every size, takes no keyboard focus and stays the last
// child when other children are added or brought to the front.
TEST (AaxAutomation, ShieldCoversTheEditorAndStaysInFront)
{
    std::unique_ptr<AutomationTestProcessor> processor;
    {
        const formatTest::ScopedWrapperType wrapper (juce::AudioProcessor::wrapperType_AAX);
        processor = std::make_unique<AutomationTestProcessor>();
    }
    ASSERT_EQ (processor->wrapperType, juce::AudioProcessor::wrapperType_AAX);
    EXPECT_EQ (juce::AudioProcessor::wrapperType_Undefined,
               AutomationTestProcessor().wrapperType); // the sticky choice was put back

    TestEditor editor (*processor);
    auto* shield = editor.getGestureShield();
    ASSERT_NE (shield, nullptr);
    // The last child is hit-tested first, so the shield being last lets it see a click before any
    // control does.
    EXPECT_EQ (editor.getChildComponent (editor.getNumChildComponents() - 1), shield);
    EXPECT_EQ (shield->getBounds(), editor.getLocalBounds());
    EXPECT_FALSE (shield->getWantsKeyboardFocus());

    // The shield follows a resize: after setSize (300, 150) its bounds are (0, 0, 300, 150).
    editor.setSize (300, 150);
    EXPECT_EQ (shield->getBounds(), juce::Rectangle<int> (0, 0, 300, 150));

    // Neither a child added after construction nor a control moved to the front may end up above
    // the shield.
    juce::Label late;
    editor.addAndMakeVisible (late);
    EXPECT_EQ (editor.getChildComponent (editor.getNumChildComponents() - 1), shield);
    editor.drive.toFront (false);
    EXPECT_EQ (editor.getChildComponent (editor.getNumChildComponents() - 1), shield);
    editor.removeChildComponent (&late);

    // Marks: automatable parameters only, with their index in the processor's list.
    EXPECT_EQ (static_cast<int> (editor.drive.getProperties()[marker()]), indexOf (*processor, "drive"));
    EXPECT_EQ (static_cast<int> (editor.mode.getProperties()[marker()]), indexOf (*processor, "mode"));
    // Fixed is registered but cannot be automated, so it gets no mark at all.
    EXPECT_FALSE (editor.fixed.getProperties().contains (marker()));

    // Registering again under an unknown id removes the old mark.
    vykAaxAutomation::registerParameter (editor.mode, processor->apvts, "nothing");
    EXPECT_FALSE (editor.mode.getProperties().contains (marker()));
}

// In these cases only ctrl with either Windows key gives mode 1, and adding alt gives 2. Shift, or
// a held right or middle button, gives 0, while the left button makes no difference.
TEST (AaxAutomation, GestureModeFollowsTheChord)
{
    struct Case
    {
        const char* name;
        std::initializer_list<Key> keys;
        int mode;
    };
    const Case cases[] = {
        {"nothing", {}, 0},
        {"ctrl alone", {Key::control}, 0},
        {"windows alone", {Key::leftWindows}, 0},
        {"ctrl + left windows", {Key::control, Key::leftWindows}, 1},
        {"ctrl + right windows", {Key::control, Key::rightWindows}, 1},
        {"with alt", {Key::control, Key::leftWindows, Key::alt}, 2},
        {"with shift", {Key::control, Key::leftWindows, Key::shift}, 0},
        {"right button held", {Key::control, Key::leftWindows, Key::rightMouseButton}, 0},
        {"middle button held", {Key::control, Key::leftWindows, Key::middleMouseButton}, 0},
        {"left button is no obstacle", {Key::control, Key::rightWindows, Key::leftMouseButton}, 1},
    };

    for (const auto& c : cases)
    {
        const ScopedKeyStateOverride keys (c.keys);
        // The case name is streamed into the failure message, so a failing row names itself.
        EXPECT_EQ (vykAaxAutomation::getGestureMode(), c.mode) << c.name;
    }

    // Without the test hook the Windows keys read as up here, so the chord never fires.
    EXPECT_FALSE (vykPlatform::isKeyDown (Key::leftWindows));
    EXPECT_FALSE (vykPlatform::isKeyDown (Key::rightWindows));
    EXPECT_EQ (vykAaxAutomation::getGestureMode(), 0);
}

// Marked controls give their own index. Unmarked, disabled, text and background points are not
// found. A ParameterHitTest control chooses its own index, and an unmarked child uses its marked
// parent's.
TEST (AaxAutomation, FindsTheMarkedControlUnderAPoint)
{
    std::unique_ptr<AutomationTestProcessor> processor;
    {
        const formatTest::ScopedWrapperType wrapper (juce::AudioProcessor::wrapperType_AAX);
        processor = std::make_unique<AutomationTestProcessor>();
    }
    TestEditor editor (*processor);
    auto& shield = *editor.getGestureShield();

    const auto drive = indexOf (*processor, "drive");
    const auto mode = indexOf (*processor, "mode");

    struct Case
    {
        const char* name;
        juce::Point<int> point;
        bool found;
        int index;
    };
    // A found result with index -1 means something under the point claims a parameter, but the
    // claim does not name a valid automatable one.
    const Case cases[] = {
        {"knob", {30, 30}, true, drive},
        {"toggle", {140, 30}, true, mode},
        {"not automatable, so unmarked", {190, 30}, false, -1},
        {"text field", {260, 30}, false, -1},
        {"disabled control", {330, 30}, false, -1},
        {"background", {380, 180}, false, -1},
        {"own hit test, valid", {20, 120}, true, drive},
        {"own hit test, no such parameter", {100, 120}, true, -1},
        {"unmarked child of a marked panel", {140, 120}, true, mode},
        {"marked panel itself", {200, 150}, true, mode},
    };

    for (const auto& c : cases)
    {
        // Points are in the shield's coordinates, which equal the editor's because the shield
        // covers it from (0, 0).
        const auto result = vykAaxAutomation::findParameterAt (shield, c.point);
        EXPECT_EQ (result.found, c.found) << c.name;
        EXPECT_EQ (result.index, c.index) << c.name;
    }

    // A mark holding an index past the end, or of a parameter that cannot be automated, is found but
    // reported as -1.
    editor.mode.getProperties().set (marker(), 42);
    // 42 lies past the three parameters, so the mark is found but the index is reported as -1.
    EXPECT_EQ (vykAaxAutomation::findParameterAt (shield, {140, 30}).index, -1);
    // Fixed's index is in range but not automatable, which also gives -1 while found stays true.
    editor.mode.getProperties().set (marker(), indexOf (*processor, "fixed"));
    EXPECT_EQ (vykAaxAutomation::findParameterAt (shield, {140, 30}).index, -1);
    EXPECT_TRUE (vykAaxAutomation::findParameterAt (shield, {140, 30}).found);
}

// The shield's hitTest is true only when the chord and left button are held over a marked control
// and no modal component is active. mouseDown records the index for the host's query.
TEST (AaxAutomation, ShieldTakesOnlyChordedClicksOnMarkedControls)
{
    std::unique_ptr<AutomationTestProcessor> processor;
    {
        const formatTest::ScopedWrapperType wrapper (juce::AudioProcessor::wrapperType_AAX);
        processor = std::make_unique<AutomationTestProcessor>();
    }
    TestEditor editor (*processor);
    auto& shield = *editor.getGestureShield();
    const auto drive = indexOf (*processor, "drive");

    {
        const ScopedKeyStateOverride keys{Key::leftMouseButton};
        // With the left button alone the shield is transparent, and getComponentAt reaches the
        // knob.
        EXPECT_FALSE (shield.hitTest (30, 30));
        EXPECT_EQ (editor.getComponentAt (30, 30), &editor.drive);
    }
    {
        const ScopedKeyStateOverride keys{Key::control, Key::leftWindows}; // left button not held
        // The chord without the left button is refused too.
        EXPECT_FALSE (shield.hitTest (30, 30));
    }
    {
        const ScopedKeyStateOverride keys{Key::control, Key::leftWindows, Key::leftMouseButton};
        EXPECT_TRUE (shield.hitTest (30, 30));
        EXPECT_EQ (editor.getComponentAt (30, 30), &shield);
        EXPECT_FALSE (shield.hitTest (380, 180)); // background: the click goes below
        EXPECT_FALSE (shield.hitTest (260, 30));  // text field

        // No gesture while a modal component is active.
        juce::Component modal;
        modal.setSize (10, 10);
        // Entered without taking focus; while it is the modal component, even the full chord on a
        // marked control is refused.
        modal.enterModalState (false);
        EXPECT_FALSE (shield.hitTest (30, 30));
        modal.exitModalState (0);
    }

    // The press records the index; the host's query then gets it.
    {
        const ScopedKeyStateOverride keys{Key::control, Key::leftWindows, Key::leftMouseButton};
        // The press records findParameterAt's index at that point. The host's query returns it
        // only when asked about the shield, so drive itself answers -1.
        shield.mouseDown (widgetTest::mouseEvent (shield, {30.0f, 30.0f}));
        EXPECT_EQ (editor.getControlParameterIndex (shield), drive);
        EXPECT_EQ (editor.getControlParameterIndex (editor.drive), -1);

        // With the right button also held in the event: no gesture, and the old answer is cleared.
        shield.mouseDown (widgetTest::mouseEvent (
            shield, {30.0f, 30.0f},
            juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::rightButtonModifier)));
        // The event's own modifiers are checked as well as the faked key state, and a refused
        // press clears the stored index.
        EXPECT_EQ (editor.getControlParameterIndex (shield), -1);
    }
    {
        // Shift makes the gesture mode 0, so this press records nothing.
        const ScopedKeyStateOverride keys{Key::control, Key::leftWindows, Key::shift, Key::leftMouseButton};
        shield.mouseDown (widgetTest::mouseEvent (shield, {30.0f, 30.0f}));
        EXPECT_EQ (editor.getControlParameterIndex (shield), -1);
    }
}

// Real mouse events sent through the desktop peer: with the chord the shield takes the drag and
// the knob stays at 5, and without it the same drag moves the knob.
TEST (AaxAutomation, ChordedClickThroughTheWindowLeavesTheKnobAlone)
{
    std::unique_ptr<AutomationTestProcessor> processor;
    {
        const formatTest::ScopedWrapperType wrapper (juce::AudioProcessor::wrapperType_AAX);
        processor = std::make_unique<AutomationTestProcessor>();
    }
    TestEditor editor (*processor);
    editor.addToDesktop (0);
    editor.setVisible (true);
    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);

    const auto drive = indexOf (*processor, "drive");
    // Moves without buttons, presses, drags 40 pixels right and releases, one millisecond apart so
    // the peer receives them in order.
    auto press = [peer] (juce::Point<float> at, juce::ModifierKeys mods)
    {
        const auto now = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, {}, 0.0f, 0.0f, now);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods, 0.0f, 0.0f, now + 1);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at + juce::Point<float> (40.0f, 0.0f),
                                mods, 0.0f, 0.0f, now + 2);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at + juce::Point<float> (40.0f, 0.0f),
                                {}, 0.0f, 0.0f, now + 3);
    };
    // Left button only, from which the chorded press adds the ctrl flag.
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);

    {
        const ScopedKeyStateOverride keys{Key::control, Key::leftWindows, Key::leftMouseButton};
        // The ctrl flag is set in the event as well, as a real chorded press would carry it.
        press ({30.0f, 30.0f}, left.withFlags (juce::ModifierKeys::ctrlModifier));
    }
    // The shield took the press, so the knob kept its value and the host's query gets drive's
    // index.
    EXPECT_DOUBLE_EQ (editor.drive.getValue(), 5.0);
    EXPECT_EQ (editor.getControlParameterIndex (*editor.getGestureShield()), drive);

    // The same drag without the chord moves the knob.
    {
        const ScopedKeyStateOverride keys{Key::leftMouseButton};
        press ({30.0f, 30.0f}, left);
    }
    // A 40-pixel drag on the 100-pixel horizontal slider from 0 to 10 changes its value.
    EXPECT_NE (editor.drive.getValue(), 5.0);

    // Removes the peer created by addToDesktop before the editor goes out of scope.
    editor.removeFromDesktop();
}
