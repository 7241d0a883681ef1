// The preset browser and the load, save, overwrite and delete flows, driven through a real editor on the
// test display: the browser opened from the preset display, rows clicked, dialogs answered with their
// buttons and keys.

#include "browser/PresetCalloutContent.h"
#include "dialogs/ConfirmContent.h"
#include "dialogs/EmbeddedDialogHost.h"
#include "dialogs/TextInputContent.h"
#include "editor/GrovetVantuAudioProcessorEditor.h"
#include "processor/FactoryPresetInstaller.h"
#include "processor/GrovetVantuAudioProcessor.h"
#include "processor/PresetStore.h"

#include "DialogTestSupport.h"
#include "OutsideWriteTrap.h"
#include "PresetBrowserFixture.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <optional>
#include <thread>

namespace
{
using dialogTest::pumpMessages;
using dialogTest::pumpUntil;

// What a shown dialog says and offers.
struct ShownDialog
{
    // Filled from whichever content the host shows; a confirm dialog leaves text empty, while the
    // name dialog also copies the text field's current contents.
    juce::String title, message, okText, cancelText, text;
    // Read from the cancel button's visibility, so a notice that offers only OK reports false
    // here.
    bool cancelVisible = false;
    // True only for the text-input content; confirm dialogs and unknown content leave it false.
    bool isNameDialog = false;
};

// The message every failed save is expected to show; expectNotSavedNotice compares against it.
const juce::String retryText ("We couldn't save your preset. Please try again.");

// Each test gets its own temporary configuration folder through XDG_CONFIG_HOME, a fresh processor
// whose preset root lies below it, the fixture's user presets and an editor on the desktop.
// Subclasses change where the configuration goes and whether user presets are written by
// overriding configHome and withUserPresets.
class PresetBrowserEditor : public ::testing::Test
{
protected:
    // Order matters: root is copied from the store right after the processor is built, so
    // XDG_CONFIG_HOME must already point at the temporary folder. An unset variable is remembered
    // as an empty string.
    void SetUp() override
    {
        const auto* previous = std::getenv ("XDG_CONFIG_HOME");
        previousConfig = previous != nullptr ? previous : "";
        // A uniquely named sibling of a temp file gives every test its own folder, so no test sees
        // another's presets.
        base = juce::File::createTempFile ("").getSiblingFile ("vantu-browser-" + juce::Uuid().toString());
        ASSERT_TRUE (base.createDirectory().wasOk());
        // configHome is virtual and called here, after construction, so an override in a subclass
        // takes effect.
        setenv ("XDG_CONFIG_HOME", configHome().toRawUTF8(), 1);

        processor = std::make_unique<GrovetVantuAudioProcessor>();
        root = processor->presetStore->presetRoot;
        // User presets are written below the store's root only after the processor exists, because
        // root comes from it.
        if (withUserPresets())
        {
            ASSERT_TRUE (presetFixture::writeUserPresets (root));
        }
        openEditor();
    }

    // Editor before processor: closeEditor tells the processor the editor is going before
    // destroying it. Pumping afterwards lets messages posted by either run before the folder is
    // removed.
    void TearDown() override
    {
        closeEditor();
        processor.reset();
        pumpMessages();
        // Puts the remembered value back; a variable that was unset before comes back as an empty
        // string.
        setenv ("XDG_CONFIG_HOME", previousConfig.toRawUTF8(), 1);
        // Write permission is restored recursively first, so files a test left read-only can still
        // be deleted.
        base.setReadOnly (false, true);
        base.deleteRecursively();
    }

    // PresetBrowserWithoutFolder overrides this to return a regular file instead of a folder.
    virtual juce::String configHome() const { return base.getFullPathName(); }
    virtual bool withUserPresets() const { return true; }

    // Puts the editor on the desktop as a temporary window so it has a peer for
    // clickThroughWindow. Tests call it again after closeEditor to get a fresh editor on the same
    // processor.
    void openEditor()
    {
        editor = std::make_unique<GrovetVantuAudioProcessorEditor> (*processor);
        ASSERT_NE (editor, nullptr);
        editor->setTopLeftPosition (100, 100);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        editor->toFront (true);
        pumpMessages();
    }

    // Returns at once when no editor exists, so TearDown can call it after a test has already
    // closed the editor.
    void closeEditor()
    {
        if (editor == nullptr)
            return;
        // The processor is told before the editor is destroyed, in the order a host uses.
        processor->editorBeingDeleted (editor.get());
        editor.reset();
    }

    // The plain value as the parameter shows it, such as a drive of 6.5, not its normalised 0..1
    // form.
    float plain (const juce::String& id) const { return processor->apvts.getRawParameterValue (id)->load(); }

    // Converts the plain value to 0..1 and sets it with host notification, so the change takes the
    // same path as host automation.
    void setPlain (const juce::String& id, float value)
    {
        auto* p = processor->apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    // The editor's own record of the active slot's preset; processorReference reads the
    // processor's record, so tests can check that both agree.
    juce::String activeReference() const { return editor->slotPresetPaths[editor->activeSlot.load()]; }

    // Slot 0 gives slot A's reference, any other value slot B's.
    juce::String processorReference (int slot) const
    {
        juce::String a, b;
        processor->getSlotPresets (a, b);
        return slot == 0 ? a : b;
    }

    // Makes reference the active slot's preset as a user would: through the editor's load.
    void load (const juce::String& reference)
    {
        // Pumping lets the load's posted work finish; the assertion catches a load that did not
        // take, such as one that leaves the old reference in place.
        editor->loadPreset (reference);
        pumpMessages();
        ASSERT_EQ (activeReference(), reference);
    }

    //==============================================================================
    juce::CallOutBox* browser() const { return dynamic_cast<juce::CallOutBox*> (editor->presetBrowserCallOut.get()); }

    // Searches the call-out's children for the preset content; null while the browser is closed or
    // before its content is added, which is what openBrowser waits on.
    VykDialog::PresetCalloutContent* browserContent() const
    {
        if (auto* box = browser())
            for (auto* child : box->getChildren())
                if (auto* content = dynamic_cast<VykDialog::PresetCalloutContent*> (child))
                    return content;
        return nullptr;
    }

    // A press on the preset display, as the user opens the browser.
    bool openBrowser()
    {
        // Calls mouseDown and mouseUp on the display directly rather than through the window. The
        // browser appears only after posted work runs, so this waits for its content and returns
        // false if it never comes.
        auto& display = editor->presetDisplayButton;
        const auto centre = display.getLocalBounds().getCentre().toFloat();
        display.mouseDown (widgetTest::mouseEvent (display, centre));
        display.mouseUp (widgetTest::mouseEvent (display, centre));
        return pumpUntil ([this] { return browserContent() != nullptr; });
    }

    // A press and release through the editor's window at the centre of one of its components, as the
    // user clicks "<" or ">".
    void clickThroughWindow (juce::Component& target)
    {
        // Unlike openBrowser, the events go through the peer, so the editor's own hit testing
        // finds the component under the point.
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        // The peer takes points relative to the editor, so the target's centre is converted into
        // the editor's coordinates.
        const auto at = editor->getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
        const auto source = juce::MouseInputSource::InputSourceType::mouse;
        // Each click starts a second after the previous one, with its press and release at +1 and
        // +2 ms, so timestamps only grow and successive clicks lie well apart.
        eventTime += 1000;
        peer->handleMouseEvent (source, at, {}, 0.0f, 0.0f, eventTime);
        peer->handleMouseEvent (source, at, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, eventTime + 1);
        peer->handleMouseEvent (source, at, {}, 0.0f, 0.0f, eventTime + 2);
        pumpMessages();
    }

    // Gone means both that no visible CallOutBox remains among the editor's children and that the
    // editor has released its pointer; checking only one could pass while a closing box is still
    // shown.
    bool browserGone()
    {
        return pumpUntil (
            [this]
            {
                for (auto* child : editor->getChildren())
                    if (dynamic_cast<juce::CallOutBox*> (child) != nullptr && child->isVisible())
                        return false;
                return editor->presetBrowserCallOut.get() == nullptr;
            });
    }

    // Returns the index of the first visible row of the given kind whose key matches, or -1. An
    // empty key matches the first row of that kind, which is how the save and delete action rows
    // are found; rows inside a collapsed folder are not visible and give -1.
    int rowIndex (const juce::String& key, int kind = PresetBrowserItemKind::preset) const
    {
        const auto& rows = browserContent()->getVisibleRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].kind == kind && (key.isEmpty() || rows[i].key == key))
                return (int)i;
        return -1;
    }

    // Press and release on a row of the open browser.
    void clickRow (int row)
    {
        // Finds the row by position: with 28-pixel rows, row 3 is hit at y = 3 * 28 + 14 = 98, its
        // vertical middle. Scrolling first puts the row on screen; hitting the container instead
        // of a row component means the row height no longer matches. No messages are pumped here;
        // clickBrowserRow does that.
        auto* content = browserContent();
        ASSERT_NE (content, nullptr);
        ASSERT_GE (row, 0);
        auto& list = content->getList();
        list.scrollToEnsureRowIsOnscreen (row);
        auto* rows = list.getViewport()->getViewedComponent();
        auto* rowComponent = rows->getComponentAt (10, row * 28 + 14);
        ASSERT_TRUE (rowComponent != nullptr && rowComponent != rows);
        // Point inside the row's own coordinates: 14 is the middle of a 28-pixel row.
        const juce::Point<float> at (20.0f, 14.0f);
        rowComponent->mouseDown (widgetTest::mouseEvent (*rowComponent, at));
        rowComponent->mouseUp (widgetTest::mouseEvent (*rowComponent, at));
    }

    void clickBrowserRow (const juce::String& key, int kind = PresetBrowserItemKind::preset)
    {
        clickRow (rowIndex (key, kind));
        pumpMessages();
    }

    //==============================================================================
    VykDialog::EmbeddedDialogHost* dialogHost() const
    {
        // A host in its closing transition counts as gone, so after one dialog is answered the
        // next shownDialog waits for the following dialog instead of reading the old one.
        auto* host = dynamic_cast<VykDialog::EmbeddedDialogHost*> (editor->currentDialog.get());
        return host != nullptr && !host->isClosingTransition() ? host : nullptr;
    }

    // The notice of a save that could not write its file: one OK button, no choice.
    void expectNotSavedNotice()
    {
        const auto shown = shownDialog();
        ASSERT_TRUE (shown.has_value());
        EXPECT_EQ (shown->title, "Preset not saved");
        EXPECT_EQ (shown->message, retryText);
        EXPECT_EQ (shown->okText, "OK");
        EXPECT_FALSE (shown->cancelVisible);
    }

    // The question a save asks before it replaces the user preset of that name.
    void expectOverwriteQuestion (const juce::String& name)
    {
        // The name checked is the cleaned one: typing " Take 2.vyk " must ask about Take 2.
        const auto shown = shownDialog();
        ASSERT_TRUE (shown.has_value()) << name;
        EXPECT_EQ (shown->title, "Overwrite Preset") << name;
        EXPECT_EQ (shown->message, "\"" + name + "\" already exists. Overwrite it?");
        EXPECT_EQ (shown->okText, "OVERWRITE");
        EXPECT_EQ (shown->cancelText, "CANCEL");
    }

    // The open dialog's texts, after waiting for it to appear.
    std::optional<ShownDialog> shownDialog()
    {
        // Waits with the shorter bound 50 passed to pumpUntil and returns nullopt when no dialog
        // appears; tests use that to check that none was shown.
        if (!pumpUntil ([this] { return dialogHost() != nullptr; }, 50))
            return std::nullopt;

        // Content of any other type leaves every text empty and both flags false.
        ShownDialog shown;
        auto* content = dialogHost()->getContent();
        if (auto* confirm = dynamic_cast<VykDialog::ConfirmContent*> (content))
        {
            shown.title = confirm->titleLabel.getText();
            shown.message = confirm->messageLabel.getText();
            shown.okText = confirm->okButton.getButtonText();
            shown.cancelText = confirm->cancelButton.getButtonText();
            shown.cancelVisible = confirm->cancelButton.isVisible();
        }
        else if (auto* name = dynamic_cast<VykDialog::TextInputContent*> (content))
        {
            shown.isNameDialog = true;
            shown.title = name->titleLabel.getText();
            shown.message = name->messageLabel.getText();
            shown.okText = name->confirmButton.getButtonText();
            shown.cancelText = name->cancelButton.getButtonText();
            shown.cancelVisible = name->cancelButton.isVisible();
            shown.text = name->textEditor.getText();
        }
        return shown;
    }

    // The title of the dialog open now (no waiting), or an empty string when none is.
    juce::String openDialogTitle() const
    {
        // Unknown content yields "?", so an unexpected dialog still fails a comparison with the
        // empty string.
        auto* host = dialogHost();
        if (host == nullptr)
            return {};
        if (auto* confirm = dynamic_cast<VykDialog::ConfirmContent*> (host->getContent()))
            return confirm->titleLabel.getText();
        if (auto* name = dynamic_cast<VykDialog::TextInputContent*> (host->getContent()))
            return name->titleLabel.getText();
        return "?";
    }

    // Answers the open dialog with one of its buttons (and, for the name dialog, the typed text).
    void answer (bool confirm, const juce::String& typed = {})
    {
        // Typed text replaces the name field with notification on, so the dialog sees the change;
        // an empty string keeps the proposed name. A SafePointer holds the host because the click
        // may delete it. The wait ends when the host is gone or closing, and one more pump lets
        // any follow-up dialog appear.
        auto* host = dialogHost();
        ASSERT_NE (host, nullptr);
        auto* content = host->getContent();
        juce::Button* button = nullptr;
        if (auto* c = dynamic_cast<VykDialog::ConfirmContent*> (content))
            button = confirm ? &c->okButton : &c->cancelButton;
        else if (auto* n = dynamic_cast<VykDialog::TextInputContent*> (content))
        {
            if (typed.isNotEmpty())
                n->textEditor.setText (typed, true);
            button = confirm ? &n->confirmButton : &n->cancelButton;
        }
        ASSERT_NE (button, nullptr);
        juce::Component::SafePointer<juce::Component> answered (host);
        button->triggerClick();
        ASSERT_TRUE (pumpUntil (
            [&answered]
            {
                auto* h = dynamic_cast<VykDialog::EmbeddedDialogHost*> (answered.getComponent());
                return h == nullptr || h->isClosingTransition();
            }));
        pumpMessages();
    }

    void pressEscape()
    {
        // The key is sent through the editor only once the dialog holds keyboard focus; two pumps
        // let the cancel and what it posts run.
        ASSERT_TRUE (pumpUntil ([this] { return dialogHost() != nullptr && dialogHost()->hasKeyboardFocus (true); }));
        dialogTest::pressKey (*editor, juce::KeyPress (juce::KeyPress::escapeKey));
        pumpMessages();
        pumpMessages();
    }

    // Waits until every dialog has finished closing.
    void settleDialogs()
    {
        // Waits for the editor's list of dialogs to empty, including closing ones. The result is
        // not checked, so a dialog that never closes shows up only in later expectations.
        pumpUntil ([this] { return editor->embeddedDialogs.empty(); }, 100);
    }

    // Paths relative to root, sorted case-sensitively, so two listings compare equal only when
    // exactly the same files exist; used to show that a cancelled or failed save left nothing
    // behind.
    juce::StringArray filesBelowRoot() const
    {
        juce::StringArray names;
        for (const auto& f : root.findChildFiles (juce::File::findFiles, true, "*"))
            names.add (f.getRelativePathFrom (root));
        names.sort (false);
        return names;
    }

    juce::File base, root;
    juce::String previousConfig;
    std::unique_ptr<GrovetVantuAudioProcessor> processor;
    std::unique_ptr<GrovetVantuAudioProcessorEditor> editor;
    // Starts at wall-clock time and only grows, giving each synthetic click later timestamps than
    // the last.
    juce::int64 eventTime = juce::Time::currentTimeMillis();
};
} // namespace

//==============================================================================
TEST_F (PresetBrowserEditor, LoadingAUserPresetFromTheBrowser)
{
    // Slot B first holds its own preset; then slot A is active and bypassed with other values.
    editor->switchToSlot (1);
    // Loaded while slot B is active, so it becomes B's preset; B's full state is kept for
    // comparison at the end.
    load ("User/take 3");
    juce::MemoryBlock slotB;
    ASSERT_TRUE (processor->getSlotState (1, slotB));
    editor->switchToSlot (0);
    pumpMessages();

    // Slot A now differs from every preset, and bypass is on, which the load must keep.
    setPlain ("vantuDrive", 1.5f);
    setPlain ("bypassOn", 1.0f);
    ASSERT_TRUE (openBrowser());

    // Keys are case-sensitive references: "User/Take 2" and "User/take 3" are different presets.
    clickBrowserRow ("User/Take 2");

    // 6.5 and -3.0 are the values held by Take 2.
    EXPECT_FLOAT_EQ (plain ("vantuDrive"), 6.5f);
    EXPECT_FLOAT_EQ (plain ("vantuLevel"), -3.0f);
    EXPECT_FLOAT_EQ (plain ("bypassOn"), 1.0f) << "the load keeps the bypass";
    EXPECT_EQ (activeReference(), "User/Take 2");
    EXPECT_EQ (processorReference (0), "User/Take 2");
    EXPECT_EQ (processorReference (1), "User/take 3");
    // Runs the editor's timer once by hand, so the dirty flag is read after the editor's periodic
    // work has run.
    editor->timerCallback();
    EXPECT_FALSE (processor->slotDirty[0].load()) << "the loaded preset is the slot's clean state";
    EXPECT_EQ (editor->presetDisplayButton.getButtonText().trim(), "Take 2");
    EXPECT_TRUE (browserGone());

    juce::MemoryBlock slotBAfter;
    ASSERT_TRUE (processor->getSlotState (1, slotBAfter));
    EXPECT_EQ (slotB, slotBAfter) << "the other slot is untouched";
}

// Broken has a row but cannot load; Not There has no row, so it is loaded by reference. Both must
// leave the whole state, compared as XML, and the slot's reference unchanged.
TEST_F (PresetBrowserEditor, BrokenOrMissingPresetChangesNothing)
{
    load ("User/take 3");
    setPlain ("vantuDrive", 2.25f);
    const auto before = processor->apvts.copyState().toXmlString();

    // The browser is opened in both cases, so each also shows that a failed load closes it.
    for (const juce::String reference : {"User/Broken", "User/Not There"})
    {
        ASSERT_TRUE (openBrowser());
        if (reference == "User/Broken")
            clickBrowserRow (reference);
        else
            editor->loadPreset (reference);

        const auto shown = shownDialog();
        ASSERT_TRUE (shown.has_value()) << reference;
        EXPECT_EQ (shown->title, "Preset not loaded");
        EXPECT_EQ (shown->message, "We couldn't load this preset. Please try again.");
        EXPECT_EQ (shown->okText, "OK");
        EXPECT_FALSE (shown->cancelVisible);
        EXPECT_TRUE (browserGone());

        EXPECT_EQ (processor->apvts.copyState().toXmlString(), before) << reference;
        EXPECT_EQ (activeReference(), "User/take 3");
        EXPECT_EQ (processorReference (0), "User/take 3");
        // OK closes the notice; settling before the next round keeps the two cases' dialogs apart.
        answer (true);
        settleDialogs();
    }
}

//==============================================================================
TEST_F (PresetBrowserEditor, SaveProposesANameAndCancelWritesNothing)
{
    // The proposed name is "My Preset" for Factory/Default and otherwise the last part of the
    // reference, so User/Sub/Deep proposes Deep and Loose proposes itself.
    const auto filesBefore = filesBelowRoot();

    struct Case
    {
        juce::String active, proposed;
    };
    for (const auto& c : std::vector<Case>{{"Factory/Default", "My Preset"},
                                           {"Factory/Kick Slammer", "Kick Slammer"},
                                           {"User/Sub/Deep", "Deep"},
                                           {"Loose", "Loose"}})
    {
        load (c.active);
        ASSERT_TRUE (openBrowser());
        // An empty key picks the first save-action row.
        clickBrowserRow ({}, PresetBrowserItemKind::saveAction);
        EXPECT_TRUE (browserGone());

        const auto shown = shownDialog();
        ASSERT_TRUE (shown.has_value());
        EXPECT_TRUE (shown->isNameDialog);
        EXPECT_EQ (shown->title, "Save Preset");
        EXPECT_EQ (shown->message, "Enter a name for the new preset");
        EXPECT_EQ (shown->text, c.proposed) << c.active;

        answer (false);
        settleDialogs();
        EXPECT_EQ (filesBelowRoot(), filesBefore);
        EXPECT_EQ (activeReference(), c.active);
    }

    // A factory preset saved under its own name lands in User and becomes the active preset.
    load ("Factory/Kick Slammer");
    // OK with no typed text keeps the proposed name, here Kick Slammer, which then lands in User.
    editor->showSavePresetDialog();
    ASSERT_TRUE (shownDialog().has_value());
    answer (true);
    settleDialogs();
    EXPECT_TRUE (root.getChildFile ("User/Kick Slammer.vyk").existsAsFile());
    EXPECT_EQ (activeReference(), "User/Kick Slammer");
    EXPECT_EQ (processorReference (0), "User/Kick Slammer");
}

TEST_F (PresetBrowserEditor, NamesThatCleanToNothingAreRefused)
{
    const auto filesBefore = filesBelowRoot();
    // Only dots, only spaces and separator characters, and CON and lpt1 with or without the
    // extension, in either case: all of them are refused.
    for (const juce::String typed : {"...", "  /\\:*  ", "CON", "lpt1.vyk"})
    {
        editor->showSavePresetDialog();
        ASSERT_TRUE (shownDialog().has_value());
        // Typing replaces the proposed name; OK then opens a second dialog instead of saving.
        answer (true, typed);

        const auto shown = shownDialog();
        ASSERT_TRUE (shown.has_value()) << typed;
        EXPECT_EQ (shown->title, "Invalid Name");
        EXPECT_EQ (shown->message, "This preset name can't be used. Please choose another name.");
        EXPECT_FALSE (shown->cancelVisible);
        answer (true);
        settleDialogs();
    }
    EXPECT_EQ (filesBelowRoot(), filesBefore);
}

TEST_F (PresetBrowserEditor, AFailedWriteShowsItsDialogAndKeepsTheSlot)
{
    // With User replaced by a file the write cannot create its target; the slot must keep the
    // factory preset and the blocking file must keep its text.
    load ("Factory/Default");
    // The User folder is a regular file: nothing can be written below it.
    ASSERT_TRUE (root.getChildFile ("User").deleteRecursively());
    ASSERT_TRUE (root.getChildFile ("User").replaceWithText ("not a folder"));

    // Called with the name directly, without the name dialog.
    editor->savePreset ("Fresh");
    expectNotSavedNotice();
    EXPECT_EQ (activeReference(), "Factory/Default");
    EXPECT_EQ (root.getChildFile ("User").loadFileAsString(), "not a folder");
}

TEST_F (PresetBrowserEditor, OverwriteAsksAndCancelKeepsTheExactBytes)
{
    // The exact bytes are kept, so a cancel is checked for leaving the file untouched and not
    // merely its parameters equal.
    const auto target = root.getChildFile ("User/Take 2.vyk");
    juce::MemoryBlock original;
    ASSERT_TRUE (target.loadFileAsData (original));

    load ("Factory/Default");
    setPlain ("vantuDrive", 9.25f);

    // Cancel runs first, so the file still holds its original bytes when the confirm round begins.
    for (const bool confirm : {false, true})
    {
        editor->showSavePresetDialog();
        ASSERT_TRUE (shownDialog().has_value());
        // Spaces and the extension are trimmed, so this names the existing Take 2.
        answer (true, " Take 2.vyk ");
        expectOverwriteQuestion ("Take 2");
        answer (confirm);
        settleDialogs();

        juce::MemoryBlock now;
        ASSERT_TRUE (target.loadFileAsData (now));
        if (!confirm)
        {
            EXPECT_EQ (now, original);
            EXPECT_EQ (activeReference(), "Factory/Default");
        }
        else
        {
            EXPECT_NE (now, original);
            // 9.25 is the drive set above, found in the file's parameter XML.
            EXPECT_TRUE (target.loadFileAsString().contains ("<PARAM id=\"vantuDrive\" value=\"9.25\"/>"));
            EXPECT_EQ (activeReference(), "User/Take 2");
            EXPECT_FLOAT_EQ (plain ("vantuDrive"), 9.25f);
        }
    }
}

// Typed names that clean to the name of an existing user preset: the question is asked about that file,
// and the answer keeps or replaces exactly it.
TEST_F (PresetBrowserEditor, NamesThatCleanToAnExistingPresetAskBeforeReplacingIt)
{
    // 60 characters plus ".vyk" make 64, so cutting at 64 drops " and more" and the name cleans to
    // the 60-character preset.
    const auto longName = juce::String::repeatedString ("L", 60);
    struct Case
    {
        juce::String typed, existing;
    };
    // Trailing dots, a space before a trailing dot, a question mark and an upper-case extension
    // all clean away to the existing name.
    const Case cases[] = {
        {"Keep.vyk.", "Keep"},
        {"Keep.VYK.", "Keep"},
        {"Keep.vyk?", "Keep"},
        {"Keep.vyk .", "Keep"},
        {longName + ".vyk and more", longName}, // cut at 64 characters, right after the extension
    };

    for (const auto& c : cases)
        for (const bool confirm : {false, true})
        {
            const auto target = root.getChildFile ("User/" + c.existing + ".vyk");
            // The target is rewritten for every case and answer, because a confirmed round
            // replaces its contents.
            ASSERT_TRUE (presetFixture::write (target, presetFixture::presetXml (2.0, 1.0)));
            juce::MemoryBlock original;
            ASSERT_TRUE (target.loadFileAsData (original));
            load ("Factory/Default");
            setPlain ("vantuDrive", 9.25f);

            editor->showSavePresetDialog();
            ASSERT_TRUE (shownDialog().has_value());
            answer (true, c.typed);
            expectOverwriteQuestion (c.existing);
            answer (confirm);
            settleDialogs();

            juce::MemoryBlock now;
            ASSERT_TRUE (target.loadFileAsData (now));
            if (!confirm)
            {
                EXPECT_EQ (now, original) << c.typed;
                EXPECT_EQ (activeReference(), "Factory/Default") << c.typed;
            }
            else
            {
                EXPECT_TRUE (target.loadFileAsString().contains ("<PARAM id=\"vantuDrive\" value=\"9.25\"/>"))
                    << c.typed;
                EXPECT_EQ (activeReference(), "User/" + c.existing) << c.typed;
                EXPECT_EQ (processorReference (0), "User/" + c.existing) << c.typed;

                // The browser marks the replaced preset as the current one.
                ASSERT_TRUE (openBrowser());
                const auto row = rowIndex ("User/" + c.existing);
                ASSERT_GE (row, 0) << c.typed;
                EXPECT_TRUE (browserContent()->getVisibleRows()[(size_t)row].isCurrent) << c.typed;
                editor->dismissPresetBrowser();
                EXPECT_TRUE (browserGone());
            }

            // No case may leave a doubled extension anywhere below root, such as a kept ".vyk"
            // with another appended.
            EXPECT_TRUE (root.findChildFiles (juce::File::findFilesAndDirectories, true, "*.vyk.vyk").isEmpty())
                << c.typed;
        }
}

// A folder where the new preset's file would go cannot be replaced: the save fails as any other write
// that cannot replace its target, and the folder stays as it is.
TEST_F (PresetBrowserEditor, AFolderInTheWayOfASaveStaysAndTheSaveFails)
{
    // A directory with the preset file's name, holding a preset of its own, stands where Lead
    // would be written.
    const auto folder = root.getChildFile ("User/Lead.vyk");
    ASSERT_TRUE (presetFixture::write (folder.getChildFile ("Inside.vyk"), presetFixture::presetXml (3.0, 0.0)));
    load ("Factory/Default");
    const auto filesBefore = filesBelowRoot();

    editor->showSavePresetDialog();
    ASSERT_TRUE (shownDialog().has_value());
    answer (true, "Lead");
    expectNotSavedNotice();
    answer (true);
    settleDialogs();

    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (folder.getChildFile ("Inside.vyk").loadFileAsString(), presetFixture::presetXml (3.0, 0.0));
    EXPECT_EQ (filesBelowRoot(), filesBefore) << "nothing written, no temporary file left";
    EXPECT_EQ (activeReference(), "Factory/Default");
}

// Two user presets whose names differ only in case (the file system keeps both): ">" and "<" visit every
// preset once on the way round the list.
TEST_F (PresetBrowserEditor, SteppingVisitsPresetsWhoseNamesDifferOnlyInCase)
{
    // The editor is closed while files change and reopened, so the new editor starts out with
    // these files.
    closeEditor();
    ASSERT_TRUE (root.getChildFile ("User/Broken.vyk").deleteFile()); // a preset that cannot load stops a walk
    // Lead and lead differ only in case; drives of 1.5 and 8.5 show which one loaded.
    ASSERT_TRUE (presetFixture::write (root.getChildFile ("User/Lead.vyk"), presetFixture::presetXml (1.5, 0.0)));
    ASSERT_TRUE (presetFixture::write (root.getChildFile ("User/lead.vyk"), presetFixture::presetXml (8.5, 0.0)));
    openEditor();
    load ("User/lead");

    juce::StringArray listed;
    for (const auto& entry : editor->presetList)
        listed.add (entry.path);
    ASSERT_TRUE (listed.contains ("User/Lead") && listed.contains ("User/lead"));
    // Sorted case-sensitively, so the two names stay distinct and in a fixed order for the
    // comparison.
    listed.sort (false);

    for (auto* button : {&editor->nextPresetButton, &editor->previousPresetButton})
    {
        juce::StringArray visited;
        // As many clicks as listed presets: a full round must visit each once and end on User/lead
        // again.
        for (int i = 0; i < listed.size(); ++i)
        {
            clickThroughWindow (*button);
            // Any open dialog here means a load failed.
            ASSERT_EQ (openDialogTitle(), "") << "a preset failed to load";
            visited.add (activeReference());
            if (activeReference() == "User/Lead" || activeReference() == "User/lead")
            {
                EXPECT_FLOAT_EQ (plain ("vantuDrive"), activeReference() == "User/Lead" ? 1.5f : 8.5f);
            }
        }

        EXPECT_EQ (visited[visited.size() - 1], "User/lead") << "back where the walk started";
        visited.sort (false);
        EXPECT_EQ (visited.joinIntoString (", "), listed.joinIntoString (", "))
            << (button == &editor->nextPresetButton ? ">" : "<");
    }
}

// Names that start with "~" are ordinary preset names: saved, loaded, stepped to and deleted inside the
// preset folder, with nothing read or written at the home folder or anywhere else.
TEST_F (PresetBrowserEditor, PresetsWhoseNamesStartWithTilde)
{
    // The trap watches base; untouched is checked only at the end, after save, load, step and
    // delete.
    const presetFixture::OutsideWriteTrap trap (base);
    ASSERT_TRUE (trap.isArmed());
    // The path is joined as text under root, so the expected file is ~Ambient.vyk inside User.
    const juce::File file (root.getFullPathName() + "/User/~Ambient.vyk");

    // Save.
    load ("Factory/Default");
    setPlain ("vantuDrive", 7.5f);
    editor->showSavePresetDialog();
    ASSERT_TRUE (shownDialog().has_value());
    answer (true, "~Ambient");
    settleDialogs();
    EXPECT_EQ (openDialogTitle(), "");
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (activeReference(), "User/~Ambient");
    EXPECT_EQ (processorReference (0), "User/~Ambient");

    // Load from the browser.
    load ("Factory/Default");
    ASSERT_TRUE (openBrowser());
    clickBrowserRow ("User/~Ambient");
    EXPECT_EQ (openDialogTitle(), "");
    EXPECT_EQ (activeReference(), "User/~Ambient");
    EXPECT_FLOAT_EQ (plain ("vantuDrive"), 7.5f);

    // Step to it with ">" from the preset before it.
    const auto& list = editor->presetList;
    // The preset listed just before it, wrapping to the last entry when it comes first, so one ">"
    // reaches it.
    const auto at = std::find_if (list.begin(), list.end(), [] (const auto& e) { return e.path == "User/~Ambient"; });
    ASSERT_NE (at, list.end());
    const auto before = at == list.begin() ? list.back().path : std::prev (at)->path;
    load (before);
    clickThroughWindow (editor->nextPresetButton);
    EXPECT_EQ (openDialogTitle(), "");
    EXPECT_EQ (activeReference(), "User/~Ambient");
    EXPECT_FLOAT_EQ (plain ("vantuDrive"), 7.5f);

    // Delete.
    editor->confirmDeletePreset();
    const auto question = shownDialog();
    ASSERT_TRUE (question.has_value());
    EXPECT_EQ (question->message, "Are you sure you want to permanently delete\n\"~Ambient\"?");
    answer (true);
    settleDialogs();
    EXPECT_EQ (openDialogTitle(), "");
    EXPECT_FALSE (file.exists());
    // Deleting the active preset loads Factory/Default in its place.
    EXPECT_EQ (activeReference(), "Factory/Default");

    EXPECT_TRUE (trap.untouched());
}

//==============================================================================
TEST_F (PresetBrowserEditor, DeleteAsksAndOnlyDeleteRemovesTheFile)
{
    load ("User/take 3");
    const auto file = root.getChildFile ("User/take 3.vyk");

    // CANCEL, then Escape: the file stays.
    for (const bool escape : {false, true})
    {
        ASSERT_TRUE (openBrowser());
        clickBrowserRow ({}, PresetBrowserItemKind::deleteAction);
        const auto shown = shownDialog();
        ASSERT_TRUE (shown.has_value());
        EXPECT_EQ (shown->title, "Delete Preset");
        EXPECT_EQ (shown->message, "Are you sure you want to permanently delete\n\"take 3\"?");
        EXPECT_EQ (shown->okText, "DELETE");
        EXPECT_EQ (shown->cancelText, "CANCEL");
        if (escape)
            pressEscape();
        else
            answer (false);
        settleDialogs();
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_EQ (activeReference(), "User/take 3");
    }

    editor->confirmDeletePreset();
    ASSERT_TRUE (shownDialog().has_value());
    answer (true);
    settleDialogs();
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (activeReference(), "Factory/Default");
    EXPECT_EQ (processorReference (0), "Factory/Default");
    EXPECT_FLOAT_EQ (plain ("vantuDrive"), 5.0f); // the shipped Default
    for (const auto& entry : editor->presetList)
        EXPECT_NE (entry.path, "User/take 3");
}

TEST_F (PresetBrowserEditor, FactoryPresetsCannotBeDeletedAndAMissingFileCountsAsDeleted)
{
    // For a factory preset the delete row is disabled, and calling delete directly shows a notice
    // offering only OK.
    load ("Factory/Bass Madness");
    ASSERT_TRUE (openBrowser());
    EXPECT_FALSE (browserContent()->isDeleteEnabled());
    editor->confirmDeletePreset();
    auto shown = shownDialog();
    ASSERT_TRUE (shown.has_value());
    EXPECT_EQ (shown->title, "Delete Preset");
    EXPECT_EQ (shown->message, "Factory presets cannot be deleted.");
    EXPECT_FALSE (shown->cancelVisible);
    answer (true);
    settleDialogs();
    EXPECT_TRUE (root.getChildFile ("Factory/Bass Madness.vyk").existsAsFile());

    // A user preset removed outside the plug-in while the question is open.
    load ("User/Take 10");
    editor->confirmDeletePreset();
    ASSERT_TRUE (shownDialog().has_value());
    // The file is removed between question and answer; the confirmed delete then shows no notice
    // and falls back as after a normal delete.
    ASSERT_TRUE (root.getChildFile ("User/Take 10.vyk").deleteFile());
    answer (true);
    settleDialogs();
    EXPECT_FALSE (shownDialog().has_value()) << "no failure notice";
    EXPECT_EQ (activeReference(), "Factory/Default");
}

// The delete follows the User folder to where it really is: a User linked to a folder whose name is not
// UTF-8 still lets the user delete their presets, and a folder inside User that is really somewhere else (a
// link out of User, a link to the Factory folder) is not deleted from.
TEST_F (PresetBrowserEditor, DeleteFollowsTheUserFolderToWhereItReallyIs)
{
    // User is moved to a folder in base and a link takes its place; inside it, Elsewhere links out
    // of the preset tree and Shipped links to Factory. scanPresets makes the editor list presets
    // through these links.
    const auto rootPath = root.getFullPathName().toStdString();
    const auto basePath = base.getFullPathName().toStdString();
    const std::string latin1User = basePath + "/Pr\xe9r\xe9glages";
    ASSERT_EQ (::rename ((rootPath + "/User").c_str(), latin1User.c_str()), 0);
    ASSERT_EQ (::symlink (latin1User.c_str(), (rootPath + "/User").c_str()), 0);

    ASSERT_TRUE (presetFixture::write (base.getChildFile ("Elsewhere/Mine.vyk"), presetFixture::presetXml (5.5, 0.0)));
    ASSERT_EQ (::symlink ((basePath + "/Elsewhere").c_str(), (latin1User + "/Elsewhere").c_str()), 0);
    ASSERT_EQ (::symlink ((rootPath + "/Factory").c_str(), (latin1User + "/Shipped").c_str()), 0);
    editor->scanPresets();

    const struct
    {
        const char* reference;
        std::string realFile;
        bool deleted;
    } cases[] = {
        {"User/take 3", latin1User + "/take 3.vyk", true},
        {"User/Sub/Deep", latin1User + "/Sub/Deep.vyk", true},
        {"User/Elsewhere/Mine", basePath + "/Elsewhere/Mine.vyk", false},
        {"User/Shipped/Bass Madness", rootPath + "/Factory/Bass Madness.vyk", false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.reference);
        load (c.reference);
        editor->confirmDeletePreset();
        ASSERT_TRUE (shownDialog().has_value());
        answer (true);
        if (!c.deleted)
        {
            const auto notice = shownDialog();
            ASSERT_TRUE (notice.has_value());
            EXPECT_EQ (notice->message, "We couldn't delete this preset. Please try again.");
            answer (true);
        }
        settleDialogs();

        // stat on the real path: failing to find it means deleted, and for the linked cases the
        // file must still exist.
        struct stat info;
        EXPECT_EQ (::stat (c.realFile.c_str(), &info) != 0, c.deleted);
    }
}

// The editor must remember which preset the question was about, not read the active one when the
// answer arrives.
TEST_F (PresetBrowserEditor, DeleteRemovesOnlyTheConfirmedPresetAfterAHostRestore)
{
    // The project the host will restore: slot A on "User/take 3".
    load ("User/take 3");
    juce::MemoryBlock projectState;
    // Saved with take 3 active, to be restored while the question is open.
    processor->getStateInformation (projectState);

    load ("User/Take 2");
    editor->confirmDeletePreset();
    ASSERT_TRUE (shownDialog().has_value());

    // While the question is open the host restores its project; the editor follows it.
    processor->setStateInformation (projectState.getData(), (int)projectState.getSize());
    // Runs the timer so the editor takes up the restored state.
    editor->timerCallback();
    pumpMessages();
    ASSERT_EQ (activeReference(), "User/take 3");
    const auto driveBefore = plain ("vantuDrive");

    answer (true);
    settleDialogs();

    EXPECT_FALSE (root.getChildFile ("User/Take 2.vyk").exists()) << "the confirmed preset is deleted";
    EXPECT_TRUE (root.getChildFile ("User/take 3.vyk").existsAsFile()) << "the now active one is not";
    EXPECT_EQ (activeReference(), "User/take 3") << "no fallback: the active preset was not deleted";
    EXPECT_FLOAT_EQ (plain ("vantuDrive"), driveBefore);
}

// As above, but the active slot changes instead of the whole state.
TEST_F (PresetBrowserEditor, DeleteRemovesOnlyTheConfirmedPresetAfterASlotSwitch)
{
    editor->switchToSlot (1);
    load ("User/Take 10");
    editor->switchToSlot (0);
    // Slot A holds the preset to delete; slot B becomes active while the question is open.
    load ("User/Bass Madness");

    editor->confirmDeletePreset();
    ASSERT_TRUE (shownDialog().has_value());

    // The other slot becomes active through the processor (a host or another view switching it).
    processor->selectSlotB();
    editor->timerCallback();
    pumpMessages();
    ASSERT_EQ (activeReference(), "User/Take 10");

    answer (true);
    settleDialogs();
    EXPECT_FALSE (root.getChildFile ("User/Bass Madness.vyk").exists());
    EXPECT_TRUE (root.getChildFile ("User/Take 10.vyk").existsAsFile());
    EXPECT_EQ (activeReference(), "User/Take 10");
}

//==============================================================================
TEST_F (PresetBrowserEditor, BrowserSitsUnderTheDisplayAndCollapsesFolders)
{
    ASSERT_TRUE (openBrowser());
    auto* box = browser();
    ASSERT_NE (box, nullptr);
    pumpMessages();

    // The call-out's top-left sits 80 pixels left of "<" and 6 pixels below the display.
    const juce::Point<int> pin (editor->previousPresetButton.getX() - 80, editor->presetDisplayButton.getBottom() + 6);
    EXPECT_EQ (box->getParentComponent(), editor.get());
    EXPECT_EQ (box->getPosition(), pin);
    // 25 rows of 28 plus 8 would be 708, so a height of 400 shows the call-out is capped.
    EXPECT_EQ (box->getWidth(), 406);
    EXPECT_EQ (box->getHeight(), 400);
    EXPECT_EQ (browserContent()->getVisibleRows().size(), 25u);
    // The display keeps its hover look while the browser is open; closing clears it.
    EXPECT_TRUE ((bool)editor->presetDisplayButton.getProperties()["menuHoverLock"]);

    // Collapse everything: 7 rows, the call-out shrinks at the same top-left.
    for (const auto* folder : {"Factory", "Bass", "User"})
        clickRow (rowIndex (folder, PresetBrowserItemKind::folderHeader));
    EXPECT_EQ (browserContent()->getVisibleRows().size(), 7u);
    // The call-out follows its content on a short timer.
    EXPECT_TRUE (pumpUntil ([box] { return box->getHeight() == 7 * 28 + 8; })) << box->getHeight();
    EXPECT_EQ (box->getPosition(), pin);
    EXPECT_NE (browser(), nullptr) << "a folder click keeps the browser open";

    // Closed and reopened: still collapsed.
    editor->togglePresetBrowser();
    EXPECT_TRUE (browserGone());
    EXPECT_FALSE ((bool)editor->presetDisplayButton.getProperties()["menuHoverLock"]);
    // Clears the reopen block the toggle just set, so the browser opens at once.
    editor->presetBrowserReopenAtMs = 0;
    ASSERT_TRUE (openBrowser());
    EXPECT_EQ (browserContent()->getVisibleRows().size(), 7u);
    EXPECT_TRUE (pumpUntil ([this] { return browser()->getHeight() == 7 * 28 + 8; }));

    // A new editor starts expanded.
    closeEditor();
    openEditor();
    ASSERT_TRUE (openBrowser());
    EXPECT_EQ (browserContent()->getVisibleRows().size(), 25u);
}

TEST_F (PresetBrowserEditor, ToggleClosesAndBlocksReopeningBriefly)
{
    // Two toggles before the posted opening arrives open one browser.
    editor->togglePresetBrowser();
    editor->togglePresetBrowser();
    ASSERT_TRUE (pumpUntil ([this] { return browserContent() != nullptr; }));
    pumpMessages();
    int boxes = 0;
    for (auto* child : editor->getChildren())
        boxes += dynamic_cast<juce::CallOutBox*> (child) != nullptr ? 1 : 0;
    EXPECT_EQ (boxes, 1);

    // Closing sets the reopen time 220 ms past the counter, checked against readings taken before
    // and after the toggle.
    const auto before = juce::Time::getMillisecondCounter();
    editor->togglePresetBrowser();
    EXPECT_TRUE (browserGone());
    EXPECT_GE (editor->presetBrowserReopenAtMs, before + 220);
    EXPECT_LE (editor->presetBrowserReopenAtMs, juce::Time::getMillisecondCounter() + 220);

    // Far in the future, so the next toggle must be ignored.
    editor->presetBrowserReopenAtMs = juce::Time::getMillisecondCounter() + 60000; // still inside the block
    EXPECT_TRUE (editor->isPresetBrowserReopenBlocked());

    editor->togglePresetBrowser();
    pumpMessages();
    EXPECT_EQ (editor->presetBrowserCallOut.get(), nullptr) << "blocked";

    // A reopen time of now ends the block.
    editor->presetBrowserReopenAtMs = juce::Time::getMillisecondCounter(); // the 220 ms have passed
    EXPECT_FALSE (editor->isPresetBrowserReopenBlocked());
    editor->togglePresetBrowser();
    EXPECT_TRUE (pumpUntil ([this] { return browserContent() != nullptr; }));
}

TEST_F (PresetBrowserEditor, DismissFromAnotherThreadAndTeardownWithTheBrowserOpen)
{
    ASSERT_TRUE (openBrowser());
    // Called off the message thread: right after join the browser is still present, and it closes
    // once messages run.
    std::thread other ([this] { editor->dismissPresetBrowser(); });
    other.join();
    EXPECT_NE (browser(), nullptr) << "the dismissal runs on the message thread";
    EXPECT_TRUE (browserGone());

    // The host closes the editor while the browser is open, then while a question is open.
    ASSERT_TRUE (openBrowser());
    // The editor is closed with the browser open, then again with the delete question open; the
    // unanswered question must not delete the file.
    closeEditor();
    pumpMessages();
    pumpMessages();

    openEditor();
    load ("User/take 3");
    editor->confirmDeletePreset();
    ASSERT_TRUE (shownDialog().has_value());
    closeEditor();
    pumpMessages();
    EXPECT_TRUE (root.getChildFile ("User/take 3.vyk").existsAsFile());
}

//==============================================================================
// No preset folder can be made: the application-data folder is a regular file.
class PresetBrowserWithoutFolder : public PresetBrowserEditor
{
protected:
    // Creates a regular file where the configuration folder belongs, so no preset folder can be
    // made below it; no user presets are written because there is nowhere to write them.
    juce::String configHome() const override
    {
        const auto blocker = base.getChildFile ("config-is-a-file");
        blocker.replaceWithText ("x");
        return blocker.getFullPathName();
    }
    bool withUserPresets() const override { return false; }
};

TEST_F (PresetBrowserWithoutFolder, BrowserShowsTheCurrentPresetAndTheWarning)
{
    ASSERT_FALSE (root.isDirectory());
    // The factory preset flag must report failure when no folder exists.
    EXPECT_TRUE (factoryPresetUpdateFailed.load());

    ASSERT_TRUE (openBrowser());
    auto* content = browserContent();
    const auto& rows = content->getVisibleRows();
    // Five rows: USER first, the current preset second, and a height of 5 * 28 + 8 = 148.
    ASSERT_EQ (rows.size(), 5u);
    EXPECT_EQ (rows[0].label, "USER");
    EXPECT_EQ (rows[1].key, activeReference());
    EXPECT_TRUE (content->getWarningLabel().isVisible());
    EXPECT_EQ (browser()->getHeight(), 5 * 28 + 8);

    // The current preset has no file to load, and a save fails with the not-saved notice.
    clickBrowserRow (activeReference());
    auto shown = shownDialog();
    ASSERT_TRUE (shown.has_value());
    EXPECT_EQ (shown->title, "Preset not loaded");
    answer (true);
    settleDialogs();

    editor->savePreset ("Anything");
    shown = shownDialog();
    ASSERT_TRUE (shown.has_value());
    EXPECT_EQ (shown->title, "Preset not saved");
}
