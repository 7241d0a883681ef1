#include "DialogTestSupport.h"
#include "EditorTestSupport.h"
#include "RescaleTestSupport.h"

#include "dialogs/EmbeddedDialogHost.h"
#include "dialogs/TextInputContent.h"
#include "editor/GrovetVantuAudioProcessorEditor.h"
#include "processor/GrovetVantuAudioProcessor.h"
#include "processor/ParameterIds.h"

// The product editor inside the scaling wrapper, in a host window as the format client shows it: the
// pieces built around each other have to meet here (keyboard focus and shortcuts, the size menu beside
// the editor's own call-outs and dialogs, and the host's teardown).
namespace
{
using Editor = GrovetVantuAudioProcessorEditor;

// The wrapper of every editor opened meanwhile reads the given clock (JUCE's own again afterwards).
struct ScopedWrapperClock
{
    explicit ScopedWrapperClock (editorTest::ScopedDialogClock& clock)
    {
        auto& environment = GrovetVantuAudioProcessor::editorEnvironment();
        saved = environment;
        environment.millisecondCounter = [&clock] { return (juce::uint32) (juce::int64)clock.now; };
        environment.millisecondCounterHiRes = [&clock] { return clock.now; };
    }
    ~ScopedWrapperClock() { GrovetVantuAudioProcessor::editorEnvironment() = saved; }

    vykRescale::Environment saved;
};

struct WrappedProductEditor : ::testing::Test
{
    // One clock for the size menu's fades and the dialogs' fades: they move only when a test moves it, so
    // a state such as the menu's opening lasts however late the message loop runs.
    editorTest::ScopedDialogClock clock;
    ScopedWrapperClock wrapperClock{clock};
    std::unique_ptr<GrovetVantuAudioProcessor> processor;
    vykRescale::Editor* wrapper = nullptr;
    std::unique_ptr<rescaleTest::FakeHost> host;

    void SetUp() override
    {
        rescaleTest::removeSettings();
        processor = std::make_unique<GrovetVantuAudioProcessor>();
        processor->prepareToPlay (48000.0, 256);

        wrapper = dynamic_cast<vykRescale::Editor*> (processor->createEditorIfNeeded());
        ASSERT_NE (wrapper, nullptr);
        processor->uiShortcutsState = 1; // the editor has read the preference file; shortcuts on
        host = std::make_unique<rescaleTest::FakeHost> (*wrapper);

        // The host window is active and the wrapper has confirmed its first size.
        ASSERT_TRUE (dialogTest::pumpUntil (
            [this] {
                return host->getPeer() != nullptr && host->getPeer()->isFocused() && surface().getPendingPercent() == 0;
            },
            400));
    }

    void TearDown() override
    {
        close();
        processor.reset();
        rescaleTest::removeSettings();
        dialogTest::pumpMessages();
    }

    void close()
    {
        if (wrapper == nullptr)
            return;
        processor->editorBeingDeleted (wrapper);
        delete wrapper;
        wrapper = nullptr;
        host.reset();
    }

    vykRescale::Surface& surface() { return wrapper->getSurface(); }
    Editor& product() { return *dynamic_cast<Editor*> (surface().getProductEditor()); }

    float bypass() const { return processor->apvts.getParameter (ParameterIds::bypassOn)->getValue(); }

    bool press (const juce::KeyPress& key) { return dialogTest::pressKey (*host, key); }

    void type (const juce::String& text)
    {
        for (auto c : text)
            press (juce::KeyPress (c, {}, c));
    }

    // A press and release through the host window at a point of the product editor's own coordinates.
    void clickInProductEditor (juce::Point<int> point)
    {
        auto* peer = host->getPeer();
        ASSERT_NE (peer, nullptr);
        dialogTest::clickThroughPeer (*peer, host->getLocalPoint (&product(), point).toFloat());
    }

    juce::Point<int> resizeButtonCentre() { return surface().getResizeButton().getBounds().getCentre(); }

    // The fades under way (the size menu's, the dialogs') run to their end; then the message loop runs until
    // done() holds.
    bool afterFades (const std::function<bool()>& done)
    {
        clock.advance (1000.0);
        return dialogTest::pumpUntil (done);
    }
};
} // namespace

// The host window holds the wrapper, not the product editor: when the window becomes active the keyboard
// focus still settles in the product editor, so its shortcuts work without a click first, and a click
// on the resize button leaves the focus there.
TEST_F (WrappedProductEditor, ShortcutsReachTheProductEditor)
{
    EXPECT_EQ (product().getWidth(), 512);
    EXPECT_EQ (product().getHeight(), 528);
    EXPECT_EQ (wrapper->getBounds().getWidth(), 512);
    EXPECT_EQ (wrapper->getBounds().getHeight(), 528);

    ASSERT_TRUE (dialogTest::pumpUntil ([this] { return product().hasKeyboardFocus (true); }));

    const auto before = bypass();
    EXPECT_TRUE (press (juce::KeyPress ('b', {}, 'b')));
    EXPECT_NE (bypass(), before);

    clickInProductEditor (resizeButtonCentre());
    ASSERT_EQ (surface().getMenuState(), vykRescale::SizeMenuState::opening);
    EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (afterFades ([this] { return surface().getMenuBox() == nullptr; }));

    // Once the menu has gone, the keys are the editor's again.
    ASSERT_TRUE (dialogTest::pumpUntil ([this] { return product().hasKeyboardFocus (true); }));
    const auto afterMenu = bypass();
    EXPECT_TRUE (press (juce::KeyPress ('b', {}, 'b')));
    EXPECT_NE (bypass(), afterMenu);
}

// The preset browser and the state menu are modal call-outs: the size menu does not open over them. An
// embedded dialog is not modal: the resize button lies above it and the menu opens above the dimmed editor.
TEST_F (WrappedProductEditor, SizeMenuBesideTheEditorsCalloutsAndDialogs)
{
    ASSERT_TRUE (dialogTest::pumpUntil ([this] { return product().hasKeyboardFocus (true); }));

    ASSERT_TRUE (press (juce::KeyPress ('p', {}, 'p')));
    ASSERT_TRUE (dialogTest::pumpUntil ([this] { return product().presetBrowserCallOut.get() != nullptr; }));
    surface().toggleSizeMenu();
    EXPECT_EQ (surface().getMenuState(), vykRescale::SizeMenuState::closed);
    EXPECT_EQ (surface().getMenuBox(), nullptr);
    product().dismissPresetBrowser();
    dialogTest::pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; });

    int answer = -1;
    product().showConfirmDialog ("Delete Preset", "Sure?", "Delete", "Cancel", [&answer] (int r) { answer = r; });
    ASSERT_EQ (product().openDialogCount.load(), 1);

    // The dialog covers the whole product editor, the resize button still takes the click.
    const auto buttonInWrapper = wrapper->getLocalPoint (&product(), resizeButtonCentre());
    EXPECT_EQ (wrapper->getComponentAt (buttonInWrapper), &surface().getResizeButton());
    clickInProductEditor (resizeButtonCentre());
    EXPECT_EQ (surface().getMenuState(), vykRescale::SizeMenuState::opening);
    EXPECT_EQ (answer, -1);

    // Closing the menu gives the keys back to the dialog, which had them before: Escape cancels it.
    EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (afterFades ([this] { return surface().getMenuBox() == nullptr; }));
    dialogTest::pumpMessages();
    EXPECT_EQ (answer, -1);
    EXPECT_TRUE (product().currentDialog.get()->hasKeyboardFocus (true));
    EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::escapeKey)));
    dialogTest::pumpUntil ([&answer] { return answer != -1; });
    EXPECT_EQ (answer, 0);

    // The host closes the window with the menu open and a dialog fading: nothing runs afterwards.
    clickInProductEditor (resizeButtonCentre());
    ASSERT_EQ (surface().getMenuState(), vykRescale::SizeMenuState::opening);
    answer = -1;
    close();
    dialogTest::pumpMessages();
    EXPECT_EQ (answer, -1);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

// The size menu opened over the name dialog takes the keys while it is open. A host-side parameter change
// meanwhile makes the editor re-order its layers; once the menu closes, typing still goes to the name
// field, however the menu was closed.
TEST_F (WrappedProductEditor, TypingReachesTheNameFieldAgainAfterTheSizeMenuCloses)
{
    for (const bool closeWithEscape : {true, false})
    {
        std::vector<std::pair<int, juce::String>> names;
        product().showPresetNameDialog ("Save Preset", "Enter a name", "",
                                        [&names] (int r, juce::String text) { names.emplace_back (r, text); });
        auto* dialog = dynamic_cast<VykDialog::EmbeddedDialogHost*> (product().currentDialog.get());
        ASSERT_NE (dialog, nullptr);
        auto* name = dynamic_cast<VykDialog::PresetNameContent*> (dialog->getContent());
        ASSERT_NE (name, nullptr);
        auto& field = name->textEditor;
        ASSERT_TRUE (dialogTest::pumpUntil ([&field] { return field.hasKeyboardFocus (false); }));
        dialogTest::pumpMessages();
        type ("ab");

        clickInProductEditor (resizeButtonCentre());
        ASSERT_NE (surface().getMenuBox(), nullptr);
        ASSERT_TRUE (dialogTest::pumpUntil ([this] { return surface().getMenuBox()->hasKeyboardFocus (true); }));

        // The host toggles the bypass; the editor's refresh follows it.
        auto* bypassParameter = processor->apvts.getParameter (ParameterIds::bypassOn);
        bypassParameter->setValueNotifyingHost (bypass() > 0.5f ? 0.0f : 1.0f);
        product().timerCallback();

        if (closeWithEscape)
            EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::escapeKey)));
        else
            clickInProductEditor ({40, 40}); // a click outside the menu, on the dimmed editor
        ASSERT_TRUE (afterFades ([this] { return surface().getMenuBox() == nullptr; }));
        dialogTest::pumpMessages();

        EXPECT_TRUE (field.hasKeyboardFocus (false)) << (closeWithEscape ? "escape" : "click");
        type ("cd");
        EXPECT_EQ (field.getText(), "abcd") << (closeWithEscape ? "escape" : "click");
        EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_EQ (names, (std::vector<std::pair<int, juce::String>>{{1, "abcd"}}));

        ASSERT_TRUE (afterFades ([this] { return product().embeddedDialogs.empty(); }));
    }
}
