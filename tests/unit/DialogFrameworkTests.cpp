/*
 * Drives EmbeddedDialogHost and its contents in a real window. Keys go through the window's peer,
 * and each fade advances only when a test raises TransitionClock::now and then calls timerCallback
 * by hand. ShownDialog wires one host into a DesktopParent, finishes its 250 ms open fade and
 * records each result code the host reports. The transition test stacks two hosts and checks that
 * the dim layer passes from one to the other at full level. The layout and look tests compare
 * child bounds, text and panel colours against fixed values.
 */
#include "DialogTestSupport.h"
#include "WidgetTestSupport.h"
#include "dialogs/ConfirmContent.h"
#include "dialogs/EmbeddedDialogHost.h"
#include "dialogs/PanelStyleForAccent.h"
#include "dialogs/TextInputContent.h"
#include "editor/EmbeddedFonts.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using VykDialog::ConfirmContent;
using VykDialog::EmbeddedDialogHost;
using VykDialog::PresetNameContent;
using VykDialog::TextInputContent;

namespace
{
// One dialog host shown in a real window, opened and faded in, its results recorded.
struct ShownDialog
{
    // Declared first, so it is built before host and destroyed after it. The destructor body
    // removes host from parent while both still exist.
    dialogTest::DesktopParent parent;
    dialogTest::TransitionClock clock;
    std::unique_ptr<EmbeddedDialogHost> host;
    std::vector<int> results;

    explicit ShownDialog (std::unique_ptr<VykDialog::VykModalContent> content)
    {
        // The callback gets the result code; these tests see 0 for cancel and 1 for confirm.
        host = std::make_unique<EmbeddedDialogHost> (std::move (content), [this] (int r) { results.push_back (r); });
        // The fades read time from this clock, so time moves only when a test changes clock.now.
        host->setClock (clock.function());
        // The host draws with the content's own lookAndFeel member.
        host->setLookAndFeel (&host->getContent()->lookAndFeel);
        parent.addAndMakeVisible (*host);
        host->setBounds (parent.getLocalBounds());
        host->beginOpen();
        // 250 ms and one timer tick complete the open fade, so each test starts with a fully shown
        // dialog.
        clock.now += 250.0;
        host->timerCallback();
    }

    ~ShownDialog()
    {
        // Taking the host out of the window before the members go keeps the window from holding a
        // child that is being deleted.
        if (host != nullptr)
            parent.removeChildComponent (host.get());
    }

    bool focus (juce::Component& target)
    {
        target.grabKeyboardFocus();
        // Focus can arrive asynchronously, so this pumps until the target itself (false: not a
        // child) has focus, and gives up after about two seconds.
        return dialogTest::pumpUntil ([&] { return target.hasKeyboardFocus (false); });
    }

    // Sends the key through the window and delivers whatever result it posted.
    bool press (const juce::KeyPress& key)
    {
        const auto consumed = dialogTest::pressKey (parent, key);
        dialogTest::pumpMessages();
        return consumed;
    }
};

const juce::KeyPress escape (juce::KeyPress::escapeKey);
const juce::KeyPress enter (juce::KeyPress::returnKey);
const juce::KeyPress ctrlEnter (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0);

// With the defaults this is a two-button Delete/Cancel dialog.
std::unique_ptr<ConfirmContent> confirm (const juce::String& message = "Really?", const juce::String& cancel = "Cancel")
{
    return std::make_unique<ConfirmContent> ("Delete Preset", message, "Delete", cancel);
}

juce::String lines (int count)
{
    juce::StringArray a;
    for (int i = 0; i < count; ++i)
        a.add ("Line " + juce::String (i + 1));
    return a.joinIntoString ("\n");
}
} // namespace

TEST (DialogHostKeys, EscapeCancelsReturnConfirmsAndCtrlReturnAlwaysConfirms)
{
    struct Case
    {
        const char* name;
        bool keepsReturn;
        juce::KeyPress key;
        bool consumed;
        std::vector<int> expected;
    };
    // consumed is what pressKey must return, and expected is the full list of results after that
    // one key.
    const Case cases[] = {
        {"escape", false, escape, true, {0}},
        {"return", false, enter, true, {1}},
        {"ctrl+return", false, ctrlEnter, true, {1}},
        {"letter passes by", false, juce::KeyPress ('a', {}, 'a'), false, {}},
        {"return kept by content", true, enter, false, {}},
        {"ctrl+return where content keeps return", true, ctrlEnter, true, {1}},
        {"escape where content keeps return", true, escape, true, {0}},
    };

    for (const auto& c : cases)
    {
        // A multi-line text input keeps Return for itself; its field is left out of the focus here so the
        // key reaches the host directly.
        std::unique_ptr<VykDialog::VykModalContent> content;
        if (c.keepsReturn)
        {
            auto input = std::make_unique<TextInputContent> ("Notes", "Type", "", false);
            input->textEditor.setVisible (false);
            content = std::move (input);
        }
        else
        {
            content = confirm();
        }

        // A fresh window and host per case, so no result or focus carries over between cases.
        ShownDialog d (std::move (content));
        // Focus on the host itself, so the key reaches the host's own handling first.
        ASSERT_TRUE (d.focus (*d.host)) << c.name;
        EXPECT_EQ (d.press (c.key), c.consumed) << c.name;
        EXPECT_EQ (d.results, c.expected) << c.name;
    }
}

TEST (DialogHostKeys, ClosingHostSwallowsKeysWithoutResults)
{
    ShownDialog d (confirm());
    ASSERT_TRUE (d.focus (*d.host));

    int closedCalls = 0;
    // Once closing has begun, keys are still consumed but give no result, and the backdrop is
    // disabled.
    d.host->beginClose ([&] { ++closedCalls; });
    EXPECT_TRUE (d.press (escape));
    EXPECT_TRUE (d.press (juce::KeyPress ('a', {}, 'a')));
    EXPECT_TRUE (d.results.empty());
    EXPECT_FALSE (d.host->getBackdrop()->isEnabled());

    // A second close request is dropped; the first completion runs exactly once at the end of the fade.
    d.host->beginClose ([&] { closedCalls += 100; });
    // Half of the 250 ms fade: the completion has not run yet.
    d.clock.now += 125.0;
    d.host->timerCallback();
    EXPECT_EQ (closedCalls, 0);
    d.clock.now += 125.0;
    d.host->timerCallback();
    // An extra tick after the fade has ended checks that the completion does not run a second
    // time.
    d.host->timerCallback();
    EXPECT_EQ (closedCalls, 1);
    EXPECT_FALSE (d.host->isTransitionRunning());
}

TEST (DialogHostKeys, NameFieldTakesReturnAndEscapeButNotCtrlReturn)
{
    auto content = std::make_unique<PresetNameContent> ("Save Preset", "Name your preset", "My Tone");
    // Kept before ownership moves into the dialog; the pointer stays valid while d lives.
    auto* name = content.get();
    int submits = 0;
    name->onSubmit = [&] { ++submits; };

    ShownDialog d (std::move (content));
    ASSERT_TRUE (d.focus (name->textEditor));
    name->textEditor.setHighlightedRegion ({0, name->textEditor.getTotalNumChars()});

    // Escape stays in the field: no result, the dialog stays open.
    EXPECT_TRUE (d.press (escape));
    EXPECT_TRUE (d.results.empty());

    EXPECT_TRUE (d.press (enter));
    // Return in the single-line field calls onSubmit but posts no result, so the dialog stays
    // open.
    EXPECT_EQ (submits, 1);
    EXPECT_TRUE (d.results.empty());

    // Return with Ctrl is not taken by the field and reaches the host.
    EXPECT_TRUE (d.press (ctrlEnter));
    EXPECT_EQ (d.results, std::vector<int> ({1}));
    // The host handles Ctrl+Return while the focus stays in the field.
    EXPECT_TRUE (name->textEditor.hasKeyboardFocus (false));
}

TEST (DialogHostTransitions, FadesDimAndHandsTheDimOver)
{
    dialogTest::DesktopParent parent;
    dialogTest::TransitionClock clock;

    // These hosts have no result callback, and each one fills the whole window.
    auto makeHost = [&]
    {
        auto h = std::make_unique<EmbeddedDialogHost> (confirm(), nullptr);
        h->setClock (clock.function());
        parent.addAndMakeVisible (*h);
        h->setBounds (parent.getLocalBounds());
        return h;
    };

    auto lower = makeHost();
    lower->beginOpen();
    // Opening starts from a fully transparent backdrop.
    EXPECT_EQ (lower->getBackdrop()->getAlpha(), 0.0f);
    clock.now += 125.0;
    lower->timerCallback();
    // Halfway through, the dim is at 0.5: within 0.01 for the drawn alpha and within 0.001 for the
    // dim level.
    EXPECT_NEAR (lower->getBackdrop()->getAlpha(), 0.5f, 0.01f);
    EXPECT_NEAR (lower->getDimLevel(), 0.5f, 1e-3f);
    clock.now += 125.0;
    lower->timerCallback();
    EXPECT_EQ (lower->getDimLevel(), 1.0f);
    EXPECT_FALSE (lower->isTransitionRunning());

    // The dim over the window is black at 55 %: mid grey 0x80 becomes 0x80 x 0.45.
    {
        // Pixel (4, 4) lies outside the centred content, so it shows only the grey window under
        // the dim.
        const auto image = parent.createComponentSnapshot (parent.getLocalBounds());
        EXPECT_TRUE (widgetTest::near (image.getPixelAt (4, 4), juce::Colour (0xff393939), 2))
            << image.getPixelAt (4, 4).toDisplayString (true);
    }

    // A second dialog takes the dim at its full level: the window stays equally dark while it opens.
    auto upper = makeHost();
    // Taking the dim before beginOpen gives the upper host the dim layer at level 1 from its first
    // frame.
    upper->takeDimFrom (*lower);
    upper->beginOpen();
    EXPECT_FALSE (lower->holdsDimLayer());
    EXPECT_TRUE (upper->holdsDimLayer());
    EXPECT_EQ (upper->getDimLevel(), 1.0f);
    {
        const auto image = parent.createComponentSnapshot (parent.getLocalBounds());
        // The same colour as with one dialog: the handover neither doubles the dim nor lightens
        // it.
        EXPECT_TRUE (widgetTest::near (image.getPixelAt (4, 4), juce::Colour (0xff393939), 2));
    }
    clock.now += 250.0;
    // Finishes the upper host's open fade before it is closed.
    upper->timerCallback();

    // The upper one closes above the open lower one: the lower one takes the dim back at full level and
    // the upper fades only its content.
    bool upperClosed = false;
    upper->beginClose ([&] { upperClosed = true; });
    EXPECT_TRUE (lower->holdsDimLayer());
    EXPECT_FALSE (upper->holdsDimLayer());
    EXPECT_EQ (lower->getDimLevel(), 1.0f);
    clock.now += 250.0;
    upper->timerCallback();
    EXPECT_TRUE (upperClosed);
    // The upper backdrop ends transparent because the dim now belongs to the lower host.
    EXPECT_EQ (upper->getBackdrop()->getAlpha(), 0.0f);
    // Removed from the window before it is destroyed, so the window holds no pointer to it.
    parent.removeChildComponent (upper.get());
    upper.reset();

    // The last one fades content and dim out together.
    lower->beginClose (nullptr);
    clock.now += 250.0;
    lower->timerCallback();
    EXPECT_EQ (lower->getDimLevel(), 0.0f);
    EXPECT_EQ (lower->getBackdrop()->getAlpha(), 0.0f);
    parent.removeChildComponent (lower.get());
}

TEST (DialogLayout, ConfirmContentSizesAndButtons)
{
    ConfirmContent twoButtons ("Delete Preset", "Delete this preset?", "Delete", "Cancel");
    // Constructed without a host; calling resized directly lays out the children at the content's
    // own size.
    twoButtons.resized();
    EXPECT_EQ (twoButtons.getWidth(), 480);
    EXPECT_EQ (twoButtons.getHeight(), 180);
    EXPECT_EQ (twoButtons.okButton.getButtonText(), "DELETE");
    EXPECT_EQ (twoButtons.cancelButton.getButtonText(), "CANCEL");
    // Two 128-pixel buttons with a 20-pixel gap, centred in 480: 102 + 128 + 20 + 128 = 378, and
    // 480 − 378 = 102.
    EXPECT_EQ (twoButtons.okButton.getBounds(), juce::Rectangle<int> (102, 126, 128, 32));
    EXPECT_EQ (twoButtons.cancelButton.getBounds(), juce::Rectangle<int> (250, 126, 128, 32));
    // Inset 14 on each side: 14 + 452 + 14 = 480.
    EXPECT_EQ (twoButtons.messageLabel.getBounds(), juce::Rectangle<int> (14, 46, 452, 68));

    // Brand and title share the header; the title begins after the brand text and 10 pixels.
    const auto brandWidth = VykDialog::getTextWidth ("Vykasa  |", makeMontserratBoldFont (16.0f)) + 10;
    EXPECT_EQ (twoButtons.brandLabel.getText(), "Vykasa  |");
    EXPECT_EQ (twoButtons.brandLabel.getBounds(), juce::Rectangle<int> (12, 6, brandWidth, 28));
    // The title fills the rest of the 456-pixel header row: 12 + brandWidth + (456 − brandWidth) =
    // 468, leaving 12 on the right.
    EXPECT_EQ (twoButtons.titleLabel.getBounds(), juce::Rectangle<int> (12 + brandWidth, 6, 456 - brandWidth, 28));
    EXPECT_EQ (twoButtons.titleLabel.getText(), "Delete Preset");

    // One button: centred, the cancel button hidden; empty words fall back to OK and CANCEL.
    ConfirmContent notice ("Preset not loaded", "The file could not be read.", "", "");
    notice.resized();
    EXPECT_FALSE (notice.cancelButton.isVisible());
    EXPECT_EQ (notice.okButton.getButtonText(), "OK");
    // A single button is centred: (480 − 128) / 2 = 176.
    EXPECT_EQ (notice.okButton.getBounds(), juce::Rectangle<int> (176, 126, 128, 32));

    ConfirmContent lowerCase ("t", "m", "overwrite", "keep");
    EXPECT_EQ (lowerCase.okButton.getButtonText(), "OVERWRITE");
    EXPECT_EQ (lowerCase.cancelButton.getButtonText(), "KEEP");

    // Long messages grow the dialog up to 360 and then scroll.
    ConfirmContent tall ("t", lines (20), "OK", "");
    tall.resized();
    // 360 − 248 = 112, the same space outside the message as in the 180-high dialog (180 − 68).
    EXPECT_EQ (tall.getHeight(), 360);
    EXPECT_EQ (tall.messageLabel.getHeight(), 248);
    EXPECT_TRUE (tall.messageLabel.getScrollBar().isVisible());

    ConfirmContent middle ("t", lines (6), "OK", "");
    // The height is the text height at width 452 plus those 112 pixels, clamped to the range 180
    // to 360.
    EXPECT_EQ (middle.getHeight(), juce::jlimit (180, 360, middle.messageLabel.getTextHeight (452) + 112));
    EXPECT_GT (middle.getHeight(), 180) << middle.messageLabel.getTextHeight (452);
}

TEST (DialogLayout, PresetNameContentLayoutAndHostCentring)
{
    PresetNameContent name ("Save Preset", "Name your preset", "My Tone");
    name.resized();
    EXPECT_EQ (name.getBounds().getWidth(), 480);
    EXPECT_EQ (name.getHeight(), 192);
    // Together the brand and title labels span the whole header: 456 wide from x 12, 36 high.
    EXPECT_EQ (name.brandLabel.getBounds().getUnion (name.titleLabel.getBounds()),
               juce::Rectangle<int> (12, 6, 456, 36));
    EXPECT_EQ (name.messageLabel.getBounds(), juce::Rectangle<int> (12, 65, 456, 24));
    EXPECT_EQ (name.textEditor.getBounds(), juce::Rectangle<int> (24, 95, 432, 32));
    EXPECT_EQ (name.confirmButton.getBounds(), juce::Rectangle<int> (102, 138, 128, 32));
    EXPECT_EQ (name.cancelButton.getBounds(), juce::Rectangle<int> (250, 138, 128, 32));
    EXPECT_EQ (name.confirmButton.getButtonText(), "SAVE");
    EXPECT_EQ (name.textEditor.getText(), "My Tone");
    EXPECT_FALSE (name.textEditor.isMultiLine());
    EXPECT_TRUE (name.closesOnReturnKey());
    EXPECT_EQ (name.messageLabel.getFont().getHeight(), 15.0f);

    // The host centres a content at its own size, or at 480 x 384 when it has none.
    struct Unsized : VykDialog::VykModalContent
    {
    };
    EmbeddedDialogHost sized (std::make_unique<PresetNameContent> ("t", "m", "n"), nullptr);
    sized.setBounds (0, 0, 512, 528);
    // Centred in 512 × 528: (512 − 480) / 2 = 16 and (528 − 192) / 2 = 168; the unsized content
    // gets (528 − 384) / 2 = 72.
    EXPECT_EQ (sized.getContent()->getBounds(), juce::Rectangle<int> (16, 168, 480, 192));
    EmbeddedDialogHost unsized (std::make_unique<Unsized>(), nullptr);
    unsized.setBounds (0, 0, 512, 528);
    EXPECT_EQ (unsized.getContent()->getBounds(), juce::Rectangle<int> (16, 72, 480, 384));
    // The backdrop covers the whole host, not just the content.
    EXPECT_EQ (unsized.getBackdrop()->getBounds(), juce::Rectangle<int> (0, 0, 512, 528));
}

TEST (DialogLook, TextFieldOutlineOnlyWithFocus)
{
    auto content = std::make_unique<PresetNameContent> ("Save Preset", "Name your preset", "My Tone");
    auto* name = content.get();
    ShownDialog d (std::move (content));

    auto outlinePixel = [&]
    {
        const auto image = name->textEditor.createComponentSnapshot (name->textEditor.getLocalBounds());
        // The middle of the field's top pixel row, where the outline is drawn.
        return image.getPixelAt (name->textEditor.getWidth() / 2, 0);
    };

    ASSERT_TRUE (d.focus (*d.host));
    EXPECT_FALSE (widgetTest::near (outlinePixel(), juce::Colours::white, 40));
    ASSERT_TRUE (d.focus (name->textEditor));
    EXPECT_TRUE (widgetTest::near (outlinePixel(), juce::Colours::white, 40)) << outlinePixel().toDisplayString (true);

    // Clicking a dialog button leaves the focus in the field.
    EXPECT_FALSE (name->confirmButton.getWantsKeyboardFocus());
    name->confirmButton.mouseDown (widgetTest::mouseEvent (name->confirmButton, {10, 10}));
    EXPECT_TRUE (name->textEditor.hasKeyboardFocus (false));
}

TEST (DialogLook, PanelStyleForAccents)
{
    struct Case
    {
        // The three colours that change with the accent; every other field is checked as the same
        // for all three accents.
        juce::uint32 accent, shadow2, fillTop, fillBottom;
    };
    const Case cases[] = {
        {0xff4c4c4c, 0x246e6e6e, 0xe6646464, 0xd63d3d3d},
        {0xffd368ac, 0x24db85bc, 0xe6d97cb7, 0xd6aa538a},
        {0xff000000, 0x24313131, 0xe6232323, 0xd6000000},
    };

    for (const auto& c : cases)
    {
        const auto style = VykDialog::makePanelStyleForAccent (juce::Colour (c.accent));
        EXPECT_EQ (style.shadow2Colour.getARGB(), c.shadow2) << std::hex << c.accent;
        EXPECT_EQ (style.fillTop.getARGB(), c.fillTop) << std::hex << c.accent;
        EXPECT_EQ (style.fillBottom.getARGB(), c.fillBottom) << std::hex << c.accent;
        EXPECT_EQ (style.shadow1Colour.getARGB(), 0x4c000000u);
        EXPECT_EQ (style.shadow1Radius, 36);
        EXPECT_EQ (style.shadow2Radius, 24);
        EXPECT_EQ (style.outlineColour.getARGB(), 0x2effffffu);
        EXPECT_EQ (style.glossColour.getARGB(), 0x08ffffffu);
        EXPECT_EQ (style.shadeColour.getARGB(), 0x2e000000u);
        EXPECT_EQ (style.cornerRadius, 18.0f);
    }
}
