#include "DialogTestSupport.h"
#include "EditorTestSupport.h"
#include "WidgetTestSupport.h"
#include "dialogs/ConfirmContent.h"
#include "dialogs/EmbeddedDialogHost.h"
#include "dialogs/TextInputContent.h"
#include "editor/GrovetVantuAudioProcessorEditor.h"
#include "processor/GrovetVantuAudioProcessor.h"
#include "processor/PresetStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <typeinfo>
#include <vector>

using Editor = GrovetVantuAudioProcessorEditor;
using VykDialog::ConfirmContent;
using VykDialog::EmbeddedDialogHost;
using VykDialog::PresetNameContent;

namespace
{
const juce::KeyPress escape (juce::KeyPress::escapeKey);
const juce::KeyPress enter (juce::KeyPress::returnKey);
const juce::KeyPress tab (juce::KeyPress::tabKey, {}, '\t');
const juce::KeyPress shiftTab (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, '\t');

juce::KeyPress letter (char c)
{
    return juce::KeyPress (c, {}, (juce::juce_wchar)c);
}

// The editor in its own window, as a host shows it, with a clock for the dialog fades: a fade moves only
// when the test moves the clock.
struct EditorWindow
{
    editorTest::ScopedDialogClock clock;
    GrovetVantuAudioProcessor processor;
    std::unique_ptr<Editor> editor;

    EditorWindow()
    {
        editor = std::make_unique<Editor> (processor);
        editor->setTopLeftPosition (100, 100);
        dialogTest::showInWindow (*editor);
    }

    ~EditorWindow() { close(); }

    // As a host closes the editor window.
    void close()
    {
        if (editor == nullptr)
            return;
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    EmbeddedDialogHost* host (size_t index) const
    {
        return index < editor->embeddedDialogs.size()
                   ? dynamic_cast<EmbeddedDialogHost*> (editor->embeddedDialogs[index].get())
                   : nullptr;
    }

    EmbeddedDialogHost* current() const { return dynamic_cast<EmbeddedDialogHost*> (editor->currentDialog.get()); }

    template <typename Content> Content* content (EmbeddedDialogHost* h) const
    {
        return h != nullptr ? dynamic_cast<Content*> (h->getContent()) : nullptr;
    }

    // Every open dialog's fade (opening or closing) runs to its end.
    void finishFades()
    {
        clock.advance (1000.0);
        std::vector<juce::WeakReference<juce::Component>> hosts;
        for (auto& d : editor->embeddedDialogs)
            hosts.emplace_back (d.get());
        for (auto& weak : hosts)
            if (auto* h = dynamic_cast<EmbeddedDialogHost*> (weak.get()); h != nullptr && h->isTransitionRunning())
                h->timerCallback();
    }

    bool focusArrived (juce::Component& c)
    {
        return dialogTest::pumpUntil ([&] { return c.hasKeyboardFocus (false); });
    }

    bool press (const juce::KeyPress& key)
    {
        const auto consumed = dialogTest::pressKey (*editor, key);
        dialogTest::pumpMessages();
        return consumed;
    }

    void type (const juce::String& text)
    {
        for (auto c : text)
            press (juce::KeyPress (c, {}, c));
    }

    // A press and release of the left button at a point of the editor, through the window's peer.
    void click (juce::Point<int> point)
    {
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        dialogTest::clickThroughPeer (*peer, point.toFloat());
    }

    int childIndex (juce::Component* c) const { return editor->getIndexOfChildComponent (c); }

    juce::RangedAudioParameter& bypass() { return *processor.apvts.getParameter ("bypassOn"); }
};
} // namespace

TEST (EditorDialogs, ConfirmKeysThroughTheWindowGiveOneResult)
{
    struct Case
    {
        const char* name;
        std::vector<juce::KeyPress> keys;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"escape", {escape}, {0}},
        {"return", {enter}, {1}},
        {"ctrl+return", {juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0)}, {1}},
        {"return then escape", {enter, escape}, {1}},
        {"escape twice", {escape, escape}, {0}},
    };

    for (const auto& c : cases)
    {
        EditorWindow w;
        std::vector<int> results;
        w.editor->showConfirmDialog ("Delete Preset", "Delete \"Crunch\"?", "Delete", "Cancel",
                                     [&] (int r) { results.push_back (r); });
        ASSERT_EQ (w.editor->openDialogCount.load(), 1) << c.name;
        auto* host = w.current();
        ASSERT_NE (host, nullptr) << c.name;
        ASSERT_TRUE (w.focusArrived (*host)) << c.name;
        w.finishFades();

        for (auto& key : c.keys)
            EXPECT_TRUE (w.press (key)) << c.name;
        EXPECT_EQ (results, c.expected) << c.name;

        // The dialog fades out and leaves the stack.
        EXPECT_TRUE (host->isClosingTransition()) << c.name;
        w.finishFades();
        EXPECT_EQ (w.editor->openDialogCount.load(), 0) << c.name;
        EXPECT_TRUE (w.editor->embeddedDialogs.empty()) << c.name;
        EXPECT_EQ (w.editor->currentDialog.get(), nullptr) << c.name;
    }
}

TEST (EditorDialogs, DoubleClickOnOkGivesOneResult)
{
    EditorWindow w;
    std::vector<int> results;
    w.editor->showConfirmDialog ("Overwrite Preset", "Overwrite?", "Overwrite", "Cancel",
                                 [&] (int r) { results.push_back (r); });
    auto* confirm = w.content<ConfirmContent> (w.current());
    ASSERT_NE (confirm, nullptr);
    EXPECT_EQ (confirm->okButton.getButtonText(), "OVERWRITE");

    // Two clicks before anything is repainted, then a click on CANCEL during the fade.
    confirm->okButton.triggerClick();
    confirm->okButton.triggerClick();
    dialogTest::pumpMessages();
    confirm->cancelButton.triggerClick();
    dialogTest::pumpMessages();
    EXPECT_EQ (results, std::vector<int> ({1}));

    // A result given from another thread after the first is dropped too.
    auto* host = w.current();
    std::thread ([host] { host->onResult (0); }).join();
    dialogTest::pumpMessages();
    EXPECT_EQ (results, std::vector<int> ({1}));
}

TEST (EditorDialogs, ResultFromAnotherThreadArrivesOnTheMessageThread)
{
    EditorWindow w;
    std::vector<int> results;
    bool onMessageThread = false;
    w.editor->showConfirmDialog ("t", "m", "OK", "Cancel",
                                 [&] (int r)
                                 {
                                     results.push_back (r);
                                     onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
                                 });
    auto* host = w.current();
    std::thread ([host] { host->onResult (1); }).join();
    EXPECT_TRUE (results.empty());
    dialogTest::pumpUntil ([&] { return !results.empty(); });
    EXPECT_EQ (results, std::vector<int> ({1}));
    EXPECT_TRUE (onMessageThread);
    EXPECT_TRUE (host->isClosingTransition());

    // Closing from another thread is re-posted as well.
    w.editor->showConfirmDialog ("t", "m", "OK", "Cancel", nullptr);
    auto* second = w.current();
    auto* editor = w.editor.get();
    std::thread ([editor, second] { editor->closeEmbeddedDialog (second); }).join();
    EXPECT_FALSE (second->isClosingTransition());
    dialogTest::pumpUntil ([&] { return second->isClosingTransition(); });
    EXPECT_TRUE (second->isClosingTransition());
}

TEST (EditorDialogs, NameDialogOpensSelectedAndASecondDialogFromItsResultTakesTheDim)
{
    EditorWindow w;
    std::vector<std::pair<int, juce::String>> names;
    std::vector<int> confirms;

    w.editor->showPresetNameDialog ("Save Preset", "Enter a name", "Crunch Rhythm",
                                    [&] (int r, juce::String text)
                                    {
                                        names.emplace_back (r, text);
                                        if (r == 1)
                                            w.editor->showConfirmDialog ("Overwrite Preset", "Overwrite?", "Overwrite",
                                                                         "Cancel",
                                                                         [&] (int c) { confirms.push_back (c); });
                                    });

    auto* nameHost = w.current();
    auto* name = w.content<PresetNameContent> (nameHost);
    ASSERT_NE (name, nullptr);
    ASSERT_TRUE (w.focusArrived (name->textEditor));
    EXPECT_EQ (name->textEditor.getHighlightedRegion(), juce::Range<int> (0, 13));
    w.finishFades();
    EXPECT_EQ (nameHost->getDimLevel(), 1.0f);

    // Escape stays in the text field; typing replaces the selected name.
    EXPECT_TRUE (w.press (escape));
    EXPECT_TRUE (names.empty());
    name->textEditor.setHighlightedRegion ({0, 13});
    w.type ("Tone");
    EXPECT_EQ (name->textEditor.getText(), "Tone");
    if (auto* f = juce::Component::getCurrentlyFocusedComponent(); f != &name->textEditor)
        ADD_FAILURE() << "focus on " << (f ? typeid (*f).name() : "nothing") << " peer focused "
                      << w.editor->getPeer()->isFocused();

    EXPECT_TRUE (w.press (enter));
    ASSERT_EQ (names.size(), 1u);
    EXPECT_EQ (names[0], std::make_pair (1, juce::String ("Tone")));

    // Both dialogs on the stack, the newer one current and on top; the dim stays at full level, now
    // drawn by the newer one while the older fades out without a dim.
    ASSERT_EQ (w.editor->openDialogCount.load(), 2);
    auto* confirmHost = w.current();
    ASSERT_NE (confirmHost, nameHost);
    EXPECT_GT (w.childIndex (confirmHost), w.childIndex (nameHost));
    EXPECT_TRUE (confirmHost->holdsDimLayer());
    EXPECT_FALSE (nameHost->holdsDimLayer());
    EXPECT_EQ (confirmHost->getDimLevel(), 1.0f);
    EXPECT_TRUE (nameHost->isClosingTransition());
    EXPECT_TRUE (w.focusArrived (*confirmHost));

    // The older one finishes its fade: count 1, the newer one stays current.
    juce::WeakReference<juce::Component> weakName (nameHost);
    w.finishFades();
    EXPECT_EQ (weakName.get(), nullptr);
    EXPECT_EQ (w.editor->openDialogCount.load(), 1);
    EXPECT_EQ (w.current(), confirmHost);
    EXPECT_EQ (confirmHost->getDimLevel(), 1.0f);

    EXPECT_TRUE (w.press (escape));
    EXPECT_EQ (confirms, std::vector<int> ({0}));
    w.finishFades();
    EXPECT_EQ (w.editor->openDialogCount.load(), 0);
}

// The window system's focus-in can arrive after a dialog opened (late, as on a busy machine or in a host that
// focuses its plug-in windows late). JUCE then hands the focus to whatever held it at the window's last
// focus-out, here the editor from before the dialog opened. The focus goes back into the dialog: the rest
// of a typed name reaches the text field, its letters run no shortcut, and the dialog's keys still answer.
TEST (EditorDialogs, LateFocusInFromTheWindowSystemStaysInTheDialog)
{
    for (const bool nameDialog : {true, false})
    {
        SCOPED_TRACE (nameDialog ? "name dialog" : "confirmation");
        EditorWindow w;
        ASSERT_TRUE (w.focusArrived (*w.editor));
        auto* peer = w.editor->getPeer();
        ASSERT_NE (peer, nullptr);

        // The window loses the focus while the editor holds it; the window system still has the window
        // focused when the dialog opens, so the dialog takes the focus as usual.
        peer->handleFocusLoss();

        std::vector<std::pair<int, juce::String>> results;
        if (nameDialog)
            w.editor->showPresetNameDialog ("Save Preset", "Enter a name", "Crunch",
                                            [&] (int r, juce::String text) { results.emplace_back (r, text); });
        else
            w.editor->showConfirmDialog ("Delete Preset", "Delete?", "Delete", "Cancel",
                                         [&] (int r) { results.emplace_back (r, juce::String()); });

        auto* host = w.current();
        ASSERT_NE (host, nullptr);
        auto* name = w.content<PresetNameContent> (host);
        juce::Component& keysGoTo = nameDialog ? static_cast<juce::Component&> (name->textEditor) : *host;
        ASSERT_TRUE (w.focusArrived (keysGoTo));
        w.finishFades();
        dialogTest::pumpMessages(); // what opening the dialog posted
        if (nameDialog)
            w.type ("B");

        // The late focus-in.
        peer->handleFocusGain();
        EXPECT_TRUE (keysGoTo.hasKeyboardFocus (false));

        if (nameDialog)
        {
            w.type ("ass");
            EXPECT_EQ (name->textEditor.getText(), "Bass");
            EXPECT_TRUE (w.processor.isStateA.load()); // "a" switched no slot
            EXPECT_TRUE (w.press (enter));
            EXPECT_EQ (results, (std::vector<std::pair<int, juce::String>>{{1, "Bass"}}));
        }
        else
        {
            w.press (letter ('a'));
            w.press (letter ('b'));
            EXPECT_TRUE (w.processor.isStateA.load());
            EXPECT_TRUE (w.press (escape));
            EXPECT_EQ (results, (std::vector<std::pair<int, juce::String>>{{0, {}}}));
        }

        EXPECT_EQ (w.bypass().getValue(), 0.0f);

        // Once the dialog has gone, a late focus-in gives the editor its keys again.
        w.finishFades();
        EXPECT_EQ (w.editor->openDialogCount.load(), 0);
        peer->handleFocusLoss();
        peer->handleFocusGain();
        ASSERT_TRUE (w.focusArrived (*w.editor));
        w.press (letter ('a'));
        EXPECT_FALSE (w.processor.isStateA.load());
    }
}

// A second dialog opens above a first while the window system still owes the window a focus-in; the late
// focus-in hands the focus back to the first dialog, where it was at the window's last focus-out. The keys
// belong to the dialog on top: they answer it at once, even while the first one is still fading out, and
// nothing typed reaches the first one. Once the top one has gone, the keys are the first one's again.
TEST (EditorDialogs, LateFocusInThatLandsInALowerDialogGoesToTheCurrentOne)
{
    enum class Lower
    {
        nameDialogSavingOverAPreset, // the overwrite question opens from its result; it fades out below
        nameDialogStayingOpen,
        confirmationStayingOpen
    };

    // One case; a failed assertion ends only its own case.
    const auto check = [] (Lower lower)
    {
        EditorWindow w;
        auto* store = w.editor->presetStore;
        ASSERT_NE (store, nullptr);
        juce::String existing;
        ASSERT_EQ (store->saveUserPreset ("Bass", existing).code, 0);

        std::vector<std::pair<int, juce::String>> lowerResults;
        std::vector<int> upperResults;
        if (lower == Lower::nameDialogSavingOverAPreset)
            w.editor->showSavePresetDialog();
        else if (lower == Lower::nameDialogStayingOpen)
            w.editor->showPresetNameDialog ("Save Preset", "Enter a name", "",
                                            [&] (int r, juce::String text) { lowerResults.emplace_back (r, text); });
        else
            w.editor->showConfirmDialog ("Delete Preset", "Delete?", "Delete", "Cancel",
                                         [&] (int r) { lowerResults.emplace_back (r, juce::String()); });

        auto* lowerHost = w.current();
        ASSERT_NE (lowerHost, nullptr);
        auto* name = w.content<PresetNameContent> (lowerHost);
        juce::Component& lowerKeys = name != nullptr ? static_cast<juce::Component&> (name->textEditor) : *lowerHost;
        ASSERT_TRUE (w.focusArrived (lowerKeys));
        w.finishFades();
        dialogTest::pumpMessages(); // what opening the dialog posted
        if (name != nullptr)
        {
            name->textEditor.setHighlightedRegion ({0, name->textEditor.getTotalNumChars()});
            w.type ("Bass");
        }

        // The window loses the focus while the first dialog holds it; the second dialog then takes it.
        auto* peer = w.editor->getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleFocusLoss();

        if (lower == Lower::nameDialogSavingOverAPreset)
        {
            // SAVE, where the name dialog puts it: 480 x 192 centred in 512 x 528, SAVE at (102, 138).
            const juce::Rectangle<int> save (16 + 102, 168 + 138, 128, 32);
            ASSERT_EQ (w.editor->getLocalArea (&name->confirmButton, name->confirmButton.getLocalBounds()), save);
            w.click (save.getCentre());
        }
        else
        {
            w.editor->showConfirmDialog ("Preset not loaded", "We couldn't load this preset.", "OK", {},
                                         [&] (int r) { upperResults.push_back (r); });
        }

        ASSERT_EQ (w.editor->openDialogCount.load(), 2);
        auto* upperHost = w.current();
        ASSERT_NE (upperHost, lowerHost);
        ASSERT_TRUE (w.focusArrived (*upperHost));
        EXPECT_EQ (lowerHost->isClosingTransition(), lower == Lower::nameDialogSavingOverAPreset);

        // The late focus-in.
        peer->handleFocusGain();
        EXPECT_TRUE (upperHost->hasKeyboardFocus (true));
        EXPECT_FALSE (lowerHost->hasKeyboardFocus (true));

        // Letters reach neither the first dialog nor the shortcuts; Return answers the dialog on top while
        // both are still there.
        w.type ("x");
        if (name != nullptr)
        {
            EXPECT_EQ (name->textEditor.getText(), "Bass");
        }
        EXPECT_TRUE (w.processor.isStateA.load());
        EXPECT_TRUE (w.press (enter));
        EXPECT_EQ (w.editor->openDialogCount.load(), 2);
        EXPECT_TRUE (upperHost->isClosingTransition());
        EXPECT_TRUE (lowerResults.empty());
        if (lower == Lower::nameDialogSavingOverAPreset)
        {
            EXPECT_EQ (w.editor->slotPresetPaths[0], "User/Bass"); // the overwrite was confirmed
        }
        else
        {
            EXPECT_EQ (upperResults, std::vector<int> ({1}));
        }

        w.finishFades();
        if (lower == Lower::nameDialogSavingOverAPreset)
        {
            EXPECT_EQ (w.editor->openDialogCount.load(), 0);
            return;
        }

        // The top one has gone: the keys are the first one's again.
        ASSERT_EQ (w.editor->openDialogCount.load(), 1);
        ASSERT_EQ (w.current(), lowerHost);
        EXPECT_TRUE (lowerKeys.hasKeyboardFocus (false));
        if (name != nullptr)
            w.type ("ist");
        EXPECT_TRUE (w.press (enter));
        const auto expected = name != nullptr ? juce::String ("Bassist") : juce::String();
        EXPECT_EQ (lowerResults, (std::vector<std::pair<int, juce::String>>{{1, expected}}));
        EXPECT_TRUE (w.processor.isStateA.load());
    };

    for (const auto lower :
         {Lower::nameDialogSavingOverAPreset, Lower::nameDialogStayingOpen, Lower::confirmationStayingOpen})
    {
        SCOPED_TRACE ((int)lower);
        check (lower);
    }
}

// The editor's dialogs fade and tick on the dialog clock it was given, not on JUCE's own.
TEST (EditorDialogs, DialogsFadeAndTickOnTheDialogClock)
{
    struct TickRecorder : VykDialog::VykModalContent
    {
        TickRecorder() { setSize (480, 200); }
        void animationTick (juce::uint32 ms) override { ticks.push_back (ms); }
        std::vector<juce::uint32> ticks;
    };

    EditorWindow w;
    auto content = std::make_unique<TickRecorder>();
    auto* recorder = content.get();
    w.editor->showEmbeddedDialog (std::move (content), nullptr, nullptr);
    auto* host = w.current();
    ASSERT_NE (host, nullptr);
    EXPECT_EQ (host->getBackdrop()->getAlpha(), 0.0f);

    w.clock.advance (125.0);
    host->timerCallback();
    EXPECT_NEAR (host->getBackdrop()->getAlpha(), 0.5f, 0.01f);
    EXPECT_TRUE (host->isTransitionRunning());

    host->timerCallback (EmbeddedDialogHost::animationTimerId);
    ASSERT_FALSE (recorder->ticks.empty());
    EXPECT_EQ (recorder->ticks.back(), (juce::uint32)w.clock.now);

    w.clock.advance (125.0);
    host->timerCallback();
    EXPECT_EQ (host->getBackdrop()->getAlpha(), 1.0f);
    EXPECT_FALSE (host->isTransitionRunning());
}

TEST (EditorDialogs, NameDialogCancelReportsTheText)
{
    EditorWindow w;
    std::vector<std::pair<int, juce::String>> names;
    w.editor->showPresetNameDialog ("Save Preset", "Enter a name", "Lead",
                                    [&] (int r, juce::String text) { names.emplace_back (r, text); });
    auto* name = w.content<PresetNameContent> (w.current());
    ASSERT_NE (name, nullptr);
    name->cancelButton.triggerClick();
    dialogTest::pumpMessages();
    ASSERT_EQ (names.size(), 1u);
    EXPECT_EQ (names[0], std::make_pair (0, juce::String ("Lead")));
}

TEST (EditorDialogs, NoShortcutActsWhileADialogIsOpen)
{
    EditorWindow w;
    ASSERT_TRUE (w.focusArrived (*w.editor));

    // Without a dialog, A switches the slot: the keys do reach the shortcuts.
    ASSERT_TRUE (w.processor.isStateA.load());
    w.press (letter ('a'));
    ASSERT_FALSE (w.processor.isStateA.load());

    const auto bypassBefore = w.bypass().getValue();
    const auto advancedBefore = w.editor->advancedPanel.isVisible();

    // Behind a confirmation (focus on its host) and behind the name dialog (focus in its text field).
    w.editor->showConfirmDialog ("Delete Preset", "Delete?", "Delete", "Cancel", nullptr);
    ASSERT_TRUE (w.focusArrived (*w.current()));
    for (auto key : {letter ('a'), letter ('b'), letter ('c'), letter ('i'), letter ('m'), letter ('p'),
                     juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0),
                     juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0)})
        w.press (key);

    EXPECT_FALSE (w.processor.isStateA.load());
    EXPECT_EQ (w.bypass().getValue(), bypassBefore);
    EXPECT_EQ (w.editor->advancedPanel.isVisible(), advancedBefore);
    EXPECT_EQ (w.editor->openDialogCount.load(), 1);

    // The fading-out dialog still holds the keys until it is gone.
    w.press (escape);
    w.press (letter ('a'));
    EXPECT_FALSE (w.processor.isStateA.load());
    w.finishFades();
    EXPECT_EQ (w.editor->openDialogCount.load(), 0);

    // Afterwards the editor has the keys again.
    ASSERT_TRUE (w.focusArrived (*w.editor));
    w.press (letter ('a'));
    EXPECT_TRUE (w.processor.isStateA.load());
}

TEST (EditorDialogs, RefreshThatMarksAChangeKeepsFocusInTheNameField)
{
    EditorWindow w;
    w.editor->showPresetNameDialog ("Save Preset", "Enter a name", "", nullptr);
    auto* name = w.content<PresetNameContent> (w.current());
    ASSERT_NE (name, nullptr);
    ASSERT_TRUE (w.focusArrived (name->textEditor));
    w.finishFades();

    w.type ("ab");

    // Bypass changes from the host: the refresh tick marks a change and re-orders the layers.
    w.bypass().setValueNotifyingHost (1.0f);
    w.editor->timerCallback();
    w.editor->updateZOrder();
    EXPECT_TRUE (name->textEditor.hasKeyboardFocus (false));

    w.type ("cp");
    EXPECT_EQ (name->textEditor.getText(), "abcp");
    EXPECT_TRUE (w.processor.isStateA.load());
    EXPECT_EQ (w.editor->openDialogCount.load(), 1);
}

// Tab and Shift+Tab in the name dialog: the keys stay in the text field, no character is added, and
// Return still saves the typed name.
TEST (EditorDialogs, TabKeepsTheKeysInTheNameDialog)
{
    EditorWindow w;
    auto* store = w.editor->presetStore;
    ASSERT_NE (store, nullptr);

    w.editor->showSavePresetDialog();
    auto* host = w.current();
    auto* name = w.content<PresetNameContent> (host);
    ASSERT_NE (name, nullptr);
    ASSERT_TRUE (w.focusArrived (name->textEditor));
    w.finishFades();
    dialogTest::pumpMessages(); // what the dialog posted while opening arrives before the first key

    w.type ("Ab");
    EXPECT_TRUE (w.press (tab));
    EXPECT_TRUE (name->textEditor.hasKeyboardFocus (false));
    w.type ("Cd");
    EXPECT_TRUE (w.press (shiftTab));
    EXPECT_TRUE (name->textEditor.hasKeyboardFocus (false));
    w.type ("Ef");
    EXPECT_EQ (name->textEditor.getText(), "AbCdEf");

    EXPECT_TRUE (w.press (enter));
    w.finishFades();
    EXPECT_TRUE (store->userFolder.getChildFile ("AbCdEf.vyk").existsAsFile());
    EXPECT_EQ (w.editor->slotPresetPaths[0], "User/AbCdEf");
    EXPECT_EQ (w.editor->openDialogCount.load(), 0);
}

// Tab and Shift+Tab in a confirmation: its keys still answer it afterwards.
TEST (EditorDialogs, TabKeepsTheKeysInAConfirmation)
{
    struct Case
    {
        const char* name;
        std::vector<juce::KeyPress> tabs;
        juce::KeyPress answer;
        int expected;
    };
    const Case cases[] = {
        {"tab, return", {tab}, enter, 1},
        {"tab, escape", {tab}, escape, 0},
        {"shift+tab, return", {shiftTab}, enter, 1},
        {"tab three times, shift+tab, escape", {tab, tab, tab, shiftTab}, escape, 0},
    };

    for (const auto& c : cases)
    {
        EditorWindow w;
        std::vector<int> results;
        w.editor->showConfirmDialog ("Delete Preset", "Delete \"Crunch\"?", "Delete", "Cancel",
                                     [&] (int r) { results.push_back (r); });
        auto* host = w.current();
        ASSERT_NE (host, nullptr) << c.name;
        ASSERT_TRUE (w.focusArrived (*host)) << c.name;
        w.finishFades();

        for (const auto& key : c.tabs)
        {
            EXPECT_TRUE (w.press (key)) << c.name;
            EXPECT_TRUE (host->hasKeyboardFocus (true)) << c.name;
        }

        EXPECT_TRUE (w.press (c.answer)) << c.name;
        EXPECT_EQ (results, std::vector<int> ({c.expected})) << c.name;
        EXPECT_TRUE (host->isClosingTransition()) << c.name;
    }
}

TEST (EditorDialogs, BypassVeilHidesUnderDialogsAndReturnsAfterTheLast)
{
    EditorWindow w;
    w.bypass().setValueNotifyingHost (1.0f);
    w.editor->timerCallback();
    ASSERT_TRUE (w.editor->bypassDimOverlay.isVisible());

    w.editor->showConfirmDialog ("t", "m", "OK", "", nullptr);
    EXPECT_FALSE (w.editor->bypassDimOverlay.isVisible());
    w.editor->showConfirmDialog ("t2", "m2", "OK", "", nullptr);
    w.finishFades();

    w.editor->closeEmbeddedDialog (w.host (1));
    w.finishFades();
    EXPECT_EQ (w.editor->openDialogCount.load(), 1);
    EXPECT_FALSE (w.editor->bypassDimOverlay.isVisible());

    w.editor->closeEmbeddedDialog (w.host (0));
    w.finishFades();
    EXPECT_EQ (w.editor->openDialogCount.load(), 0);
    EXPECT_TRUE (w.editor->bypassDimOverlay.isVisible());
    EXPECT_EQ (w.editor->bypassDimOverlay.getMode(), EphemeralOverlay::showMode);

    // Not bypassed: nothing comes back.
    w.bypass().setValueNotifyingHost (0.0f);
    w.editor->timerCallback();
    w.editor->showConfirmDialog ("t", "m", "OK", "", nullptr);
    w.editor->closeEmbeddedDialog (w.current());
    w.finishFades();
    EXPECT_NE (w.editor->bypassDimOverlay.getMode(), EphemeralOverlay::showMode);
}

TEST (EditorDialogs, CallOutDeletedWhileVisibleReleasesTheHoverLock)
{
    EditorWindow w;
    juce::Component menuContent;
    menuContent.setSize (100, 60);

    for (const bool browser : {true, false})
    {
        auto box =
            std::make_unique<juce::CallOutBox> (menuContent, w.editor->presetDisplayButton.getBounds(), w.editor.get());
        box->setVisible (true);
        box->addComponentListener (w.editor.get());
        (browser ? w.editor->presetBrowserCallOut : w.editor->stateMenuCallOut) = box.get();
        w.editor->setMenuHoverLock (true);
        dialogTest::pumpMessages();
        // While the browser box is showing the lock stays.
        if (browser)
        {
            EXPECT_TRUE ((bool)w.editor->presetDisplayButton.getProperties()["menuHoverLock"]);
        }

        box.reset();
        EXPECT_EQ (w.editor->presetBrowserCallOut.get(), nullptr);
        EXPECT_EQ (w.editor->stateMenuCallOut.get(), nullptr);
        EXPECT_TRUE (dialogTest::pumpUntil (
            [&]
            {
                return !(bool)w.editor->previousPresetButton.getProperties()["menuHoverLock"] &&
                       !(bool)w.editor->presetDisplayButton.getProperties()["menuHoverLock"] &&
                       !(bool)w.editor->nextPresetButton.getProperties()["menuHoverLock"];
            }))
            << (browser ? "browser" : "state menu");
    }
}

// After the browser closes, the hover look stays on the button under the mouse and fades out elsewhere.
TEST (EditorDialogs, HoverCleanUpAfterTheBrowserCloses)
{
    EditorWindow w;
    auto& e = *w.editor;
    juce::Component menuContent;
    menuContent.setSize (100, 60);

    BarButton* const buttons[] = {&e.previousPresetButton, &e.presetDisplayButton, &e.nextPresetButton};
    const auto overNext = e.localPointToGlobal (e.nextPresetButton.getBounds().getCentre());
    juce::Desktop::setMousePosition (overNext);

    auto box = std::make_unique<juce::CallOutBox> (menuContent, e.presetDisplayButton.getBounds(), &e);
    box->addComponentListener (&e);
    e.presetBrowserCallOut = box.get();
    e.setMenuHoverLock (true);
    for (auto* b : buttons)
        b->animateHoverTo (1.0f);
    ASSERT_TRUE (dialogTest::pumpUntil (
        [&]
        {
            for (auto* b : buttons)
                if (b->getHoverValue() < 1.0f)
                    return false;
            return true;
        }));

    box.reset();
    ASSERT_TRUE (dialogTest::pumpUntil (
        [&]
        { return e.previousPresetButton.getHoverValue() == 0.0f && e.presetDisplayButton.getHoverValue() == 0.0f; }));
    EXPECT_EQ (e.nextPresetButton.getHoverValue(), 1.0f);
    EXPECT_FALSE ((bool)e.nextPresetButton.getProperties()["menuHoverLock"]);
    juce::Desktop::setMousePosition ({1270, 1015});
}

TEST (EditorDialogs, UpdateZOrderKeepsTheDialogAboveMenusAndPanels)
{
    EditorWindow w;
    w.editor->showConfirmDialog ("t", "m", "OK", "Cancel", nullptr);
    auto* host = w.current();
    w.editor->infoPanel.setVisible (true);
    w.editor->clickFlashOverlay.setVisible (true);
    w.editor->updateZOrder();
    EXPECT_EQ (w.childIndex (host), w.editor->getNumChildComponents() - 1);
    EXPECT_GT (w.childIndex (&w.editor->clickFlashOverlay), w.childIndex (&w.editor->panelToggleHitbox));
    EXPECT_GT (w.childIndex (&w.editor->panelToggleHitbox), w.childIndex (&w.editor->advancedToggleButton));
    EXPECT_GT (w.childIndex (&w.editor->previousPresetButton), w.childIndex (&w.editor->infoPanel));
    EXPECT_EQ (host->getBounds(), w.editor->getLocalBounds());
}

// Closing the editor window at any moment of a dialog's life: nothing of the dialog runs afterwards.
TEST (EditorDialogTeardown, ClosingTheWindowAtAnyMomentOfADialog)
{
    enum Moment
    {
        opening,
        open,
        closing,
        resultPosted,
        resultPostedFromThread,
        twoDialogs,
        contextMenuOpen
    };

    for (const auto moment :
         {opening, open, closing, resultPosted, resultPostedFromThread, twoDialogs, contextMenuOpen})
    {
        auto w = std::make_unique<EditorWindow>();
        int callbacks = 0;

        if (moment == contextMenuOpen)
        {
            w->editor->showPresetNameDialog ("Save Preset", "Enter a name", "Crunch",
                                             [&] (int, juce::String) { ++callbacks; });
            auto* name = w->content<PresetNameContent> (w->current());
            ASSERT_NE (name, nullptr);
            ASSERT_TRUE (w->focusArrived (name->textEditor));
            const auto rightClick = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
            const auto windowsBefore = juce::Desktop::getInstance().getNumComponents();
            name->textEditor.mouseDown (widgetTest::mouseEvent (name->textEditor, {20.0f, 10.0f}, rightClick));
            EXPECT_TRUE (
                dialogTest::pumpUntil ([&] { return juce::Desktop::getInstance().getNumComponents() > windowsBefore; }))
                << "the text field's menu did not open";
        }
        else
        {
            w->editor->showConfirmDialog ("t", "m", "OK", "Cancel", [&] (int) { ++callbacks; });
            auto* host = w->current();
            ASSERT_TRUE (w->focusArrived (*host));

            if (moment != opening)
                w->finishFades();

            if (moment == closing)
            {
                w->press (escape);
                ASSERT_EQ (callbacks, 1);
                callbacks = 0;
            }
            if (moment == resultPosted)
                dialogTest::pressKey (*w->editor, escape); // posted, not delivered
            if (moment == resultPostedFromThread)
                std::thread ([host] { host->onResult (1); }).join();
            if (moment == twoDialogs)
                w->editor->showPresetNameDialog ("n", "m", "x", [&] (int, juce::String) { ++callbacks; });
        }

        w->close();
        dialogTest::pumpMessages();
        juce::PopupMenu::dismissAllActiveMenus();
        dialogTest::pumpMessages();
        EXPECT_EQ (callbacks, 0) << moment;
        w.reset();
    }
}

TEST (EditorDialogTeardown, DialogRequestsDuringTeardownAreDropped)
{
    EditorWindow w;
    bool called = false;
    w.editor->isClosing = true;
    w.editor->showConfirmDialog ("t", "m", "OK", "", [&] (int) { called = true; });
    w.editor->showPresetNameDialog ("t", "m", "x", [&] (int, juce::String) { called = true; });
    EXPECT_TRUE (w.editor->embeddedDialogs.empty());
    w.editor->isClosing = false;

    // Off the message thread nothing is shown and the content is simply deleted.
    auto* editor = w.editor.get();
    std::thread ([editor, &called]
                 { editor->presentConfirmDialog ("t", "m", "OK", "", [&called] (int) { called = true; }); })
        .join();
    dialogTest::pumpMessages();
    EXPECT_TRUE (w.editor->embeddedDialogs.empty());
    EXPECT_FALSE (called);

    // Removing something that is not on the stack, or nothing, does nothing.
    juce::Component stranger;
    w.editor->removeEmbeddedDialog (&stranger);
    w.editor->removeEmbeddedDialog (nullptr);
    w.editor->closeEmbeddedDialog (nullptr);
    EXPECT_EQ (w.editor->openDialogCount.load(), 0);
}
