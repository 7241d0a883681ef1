#include "editor/StateClipboard.h"
#include "processor/PresetStore.h"

#include "OpenEditorHarness.h"
#include "SlotTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using editorTest::OpenEditor;
using editorTest::pump;
using editorTest::pumpUntil;

namespace
{
juce::CallOutBox* menuBox (const OpenEditor& e)
{
    return dynamic_cast<juce::CallOutBox*> (e->stateMenuCallOut.get());
}

BarButton* findItem (juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
    {
        if (auto* button = dynamic_cast<BarButton*> (child); button != nullptr && button->getButtonText() == text)
            return button;
        if (auto* found = findItem (*child, text))
            return found;
    }
    return nullptr;
}

// Opens the menu with a right click on the slot's button, as a user does.
juce::CallOutBox* openMenu (const OpenEditor& e, int slot)
{
    e.click (slot == 0 ? e->slotAButton : e->slotBButton, true);
    return menuBox (e);
}

// Right-clicks the slot's button and clicks one item of the menu; the menu closes afterwards.
void chooseItem (const OpenEditor& e, int slot, const juce::String& item)
{
    auto* box = openMenu (e, slot);
    ASSERT_NE (box, nullptr);
    auto* button = findItem (*box, item);
    ASSERT_NE (button, nullptr) << item;
    e.click (*button);
}

bool pasteEnabledIn (const OpenEditor& e, int slot)
{
    auto* box = openMenu (e, slot);
    auto* paste = box != nullptr ? findItem (*box, "Paste state") : nullptr;
    const bool enabled = paste != nullptr && paste->isEnabled();
    e->dismissStateMenu();
    return enabled;
}

void clearClipboard()
{
    getStateClipboard().write ({});
}

float storedPlain (GrovetVantuAudioProcessor& p, int slot, const char* id)
{
    juce::MemoryBlock block;
    if (!p.getSlotState (slot, block))
        return std::numeric_limits<float>::quiet_NaN();

    const auto xml = XmlInput::parseBinary (block);
    if (xml == nullptr)
        return std::numeric_limits<float>::quiet_NaN();

    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        if (param->getStringAttribute ("id") == id)
            return static_cast<float> (param->getDoubleAttribute ("value"));

    return std::numeric_limits<float>::quiet_NaN();
}

juce::String referenceOf (GrovetVantuAudioProcessor& p, int slot)
{
    juce::String a, b;
    p.getSlotPresets (a, b);
    return slot == 0 ? a : b;
}

// Makes the live settings differ from the active slot's baseline and waits until the editor shows it.
void makeActiveSlotDirty (const OpenEditor& e, const char* id, float value)
{
    // The editor first takes over any counter move (a preset load), which recaptures the baseline.
    ASSERT_TRUE (pumpUntil ([&e] { return e->seenStateCounter == e.processor->stateCounter.load(); }));
    pump (20);

    slotTest::setPlain (*e.processor, id, value);
    const int slot = e->activeSlot.load();
    ASSERT_TRUE (pumpUntil ([&e, slot] { return e->cachedSlotDirty[slot]; }));
}

// The flash overlay stands over the component and is running.
bool flashedOver (const OpenEditor& e, juce::Component& target)
{
    return e->clickFlashOverlay.isVisible() && e->clickFlashOverlay.isAnimating() &&
           e->clickFlashOverlay.getBounds() == target.getBounds();
}

// Steps the flash overlay to its end and counts how often it rose to a peak.
int countFlashPeaks (EphemeralOverlay& overlay)
{
    int peaks = 0;
    float previous = overlay.getAlpha();
    bool rising = true;
    for (int tick = 0; tick < 400 && overlay.isAnimating(); ++tick)
    {
        overlay.timerCallback();
        const float now = overlay.getAlpha();
        if (rising && now < previous)
        {
            ++peaks;
            rising = false;
        }
        else if (!rising && now > previous)
        {
            rising = true;
        }
        previous = now;
    }
    return peaks;
}

// A slot's reference, flags and baseline as the processor holds them.
struct SlotMeta
{
    juce::String reference;
    bool dirty = false;
    bool hasBaseline = false;
    std::vector<float> baseline;

    static SlotMeta of (GrovetVantuAudioProcessor& p, int slot)
    {
        return {referenceOf (p, slot), p.slotDirty[slot].load(), p.slotHasBaseline[slot].load(),
                slotTest::baselineOf (p, slot)};
    }
};
} // namespace

//==============================================================================
TEST (StateMenu, ShowsFourActionsUnderTheSlotButtonAndFades)
{
    OpenEditor e;

    auto* box = openMenu (e, 0);
    ASSERT_NE (box, nullptr);
    EXPECT_TRUE (box->isShowing());
    EXPECT_EQ (box->getParentComponent(), e.editor.get());
    EXPECT_LT (box->getAlpha(), 0.5f); // fading in

    auto* menu = box->getChildComponent (0);
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (menu->getBounds().getWidth(), 160);
    EXPECT_EQ (menu->getBounds().getHeight(), 128);

    // Centred under "A", its top 12 pixels above the button's bottom edge.
    const auto menuInEditor = e->getLocalArea (menu, menu->getLocalBounds());
    EXPECT_EQ (menuInEditor.getCentreX(), e->slotAButton.getBounds().getCentreX());
    EXPECT_EQ (menuInEditor.getY(), e->slotAButton.getBottom() - 12);

    const char* titles[] = {"Copy A to B", "Copy state", "Paste state", "Reset to default"};
    for (int row = 0; row < 4; ++row)
    {
        auto* item = findItem (*menu, titles[row]);
        ASSERT_NE (item, nullptr) << titles[row];
        EXPECT_EQ (item->getBounds(), juce::Rectangle<int> (0, 32 * row, 160, 32)) << titles[row];
        EXPECT_EQ (item->justification.getFlags(), juce::Justification::centredLeft);
        EXPECT_EQ (item->textInset, 16);
    }
    EXPECT_TRUE (findItem (*menu, "Copy A to B")->isCornerRounded (0));
    EXPECT_FALSE (findItem (*menu, "Copy state")->isCornerRounded (0));
    EXPECT_TRUE (findItem (*menu, "Reset to default")->isCornerRounded (2));

    // The fade-in runs on the desktop's animator; its end leaves the box opaque.
    auto& animator = juce::Desktop::getInstance().getAnimator();
    EXPECT_TRUE (animator.isAnimating (box));
    animator.cancelAnimation (box, true);
    EXPECT_FLOAT_EQ (box->getAlpha(), 1.0f);

    // Closing: invisible at once, gone once the fade has run.
    const juce::WeakReference<juce::Component> weakBox (box);
    e->dismissStateMenu();
    EXPECT_EQ (e->stateMenuCallOut.get(), nullptr);
    EXPECT_FALSE (box->isVisible());
    ASSERT_TRUE (pumpUntil ([&weakBox] { return weakBox.get() == nullptr; }));

    // Under "B" the first row copies the other way.
    auto* boxB = openMenu (e, 1);
    ASSERT_NE (boxB, nullptr);
    EXPECT_NE (findItem (*boxB, "Copy B to A"), nullptr);
    const auto menuB = e->getLocalArea (boxB->getChildComponent (0), boxB->getChildComponent (0)->getLocalBounds());
    EXPECT_TRUE (menuB.intersects (e->slotBButton.getBounds()));
    EXPECT_LE (menuB.getRight(), e->getWidth()); // kept inside the editor

    // Opening again (as a command would, the modal box takes clicks) replaces the open box.
    const juce::WeakReference<juce::Component> weakB (boxB);
    e->showStateMenu (0, e->slotAButton);
    EXPECT_NE (menuBox (e), nullptr);
    EXPECT_NE (menuBox (e), boxB);
    EXPECT_TRUE (weakB.get() == nullptr || !boxB->isVisible());
    e->dismissStateMenu();
}

TEST (StateMenu, ClickOutsideClosesItWithoutReachingTheControl)
{
    OpenEditor e;

    // JUCE ignores outside clicks in a call-out's first 200 ms, and closes a call-out by itself when another
    // program takes the focus (other test processes share the display): the attempt is repeated when the
    // menu was taken away before the click.
    bool clickedWhileOpen = false;
    for (int attempt = 0; attempt < 5 && !clickedWhileOpen; ++attempt)
    {
        const juce::WeakReference<juce::Component> box (openMenu (e, 0));
        ASSERT_NE (box.get(), nullptr);

        const auto openedAt = juce::Time::getMillisecondCounter();
        pumpUntil (
            [&]
            {
                if (auto* open = box.get())
                    open->grabKeyboardFocus();
                return box.get() == nullptr || juce::Time::getMillisecondCounter() - openedAt > 260;
            });

        if (auto* open = box.get(); open == nullptr || !open->isVisible())
        {
            pumpUntil ([&box] { return box.get() == nullptr; });
            continue;
        }

        clickedWhileOpen = true;
        e.click (e->advancedToggleButton);
    }
    ASSERT_TRUE (clickedWhileOpen);

    EXPECT_FALSE (e->advancedPanel.isVisible());
    EXPECT_FALSE (e->advancedToggleButton.getToggleState());
    ASSERT_TRUE (pumpUntil ([&e] { return e->stateMenuCallOut.get() == nullptr; }));
}

TEST (StateMenu, DismissFromAnotherThreadRunsOnTheMessageThread)
{
    OpenEditor e;
    auto* box = openMenu (e, 1);
    ASSERT_NE (box, nullptr);

    std::thread ([&e] { e->dismissStateMenu(); }).join();
    EXPECT_NE (e->stateMenuCallOut.get(), nullptr); // nothing happened on the other thread
    ASSERT_TRUE (pumpUntil ([&e] { return e->stateMenuCallOut.get() == nullptr; }));
}

TEST (StateMenu, ClosingTheEditorWithTheMenuOpenIsClean)
{
    OpenEditor e;
    auto* box = openMenu (e, 0);
    ASSERT_NE (box, nullptr);
    const juce::WeakReference<juce::Component> weakBox (box);

    e.close();
    pump (50);
    ASSERT_TRUE (pumpUntil ([&weakBox] { return weakBox.get() == nullptr; }));

    // A menu whose editor went away before its item was clicked does nothing.
    e.open();
    auto* second = openMenu (e, 0);
    ASSERT_NE (second, nullptr);
    auto* copy = findItem (*second, "Copy state");
    ASSERT_NE (copy, nullptr);
    clearClipboard();
    const juce::WeakReference<juce::Component> weakCopy (copy);
    e.close();
    if (auto* stillThere = dynamic_cast<juce::Button*> (weakCopy.get()))
        stillThere->onClick();
    EXPECT_TRUE (getStateClipboard().readState().isEmpty());
    pump (50);

    // Closing while the menu fades out after an item was chosen.
    e.open();
    auto* third = openMenu (e, 1);
    ASSERT_NE (third, nullptr);
    const juce::WeakReference<juce::Component> weakThird (third);
    e.click (*findItem (*third, "Copy state"));
    EXPECT_EQ (e->stateMenuCallOut.get(), nullptr);
    if (auto* fading = weakThird.get())
    {
        EXPECT_FALSE (fading->isVisible()); // hidden at once; a proxy image fades out
    }
    e.close();
    ASSERT_TRUE (pumpUntil ([&weakThird] { return weakThird.get() == nullptr; }));
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    clearClipboard();
}

TEST (StateMenu, AnOpenDialogStaysAboveTheMenu)
{
    OpenEditor e;
    auto* dialog = e->pushEmbeddedDialog (std::make_unique<juce::Component>());
    ASSERT_NE (dialog, nullptr);

    // The dialog covers the slot buttons, so the menu can only come from a command here.
    e->showStateMenu (0, e->slotAButton);
    ASSERT_NE (menuBox (e), nullptr);
    EXPECT_EQ (e->getChildComponent (e->getNumChildComponents() - 1), dialog);

    e->removeEmbeddedDialog (dialog);
    e->dismissStateMenu();
}

//==============================================================================
TEST (StateClipboardFlow, PasteIsDisabledUntilACopyInAnyEditorOfTheModule)
{
    clearClipboard();
    OpenEditor first, second;

    EXPECT_FALSE (pasteEnabledIn (first, 0));
    EXPECT_FALSE (pasteEnabledIn (second, 1));
    EXPECT_FALSE (second->pasteStateFromClipboard (0));

    chooseItem (first, 1, "Copy state");
    EXPECT_TRUE (flashedOver (first, first->slotBButton));
    EXPECT_EQ (first->stateMenuCallOut.get(), nullptr); // every click closes the menu

    EXPECT_TRUE (pasteEnabledIn (second, 0));
    EXPECT_TRUE (pasteEnabledIn (first, 0));
}

TEST (StateClipboardFlow, PasteIntoAnotherInstancesInactiveSlot)
{
    clearClipboard();
    OpenEditor source, target;

    // The source's slot A: another preset, then edited, so it shows dirty.
    source->loadPreset ("Factory/Grindy Pedal");
    makeActiveSlotDirty (source, "vantuDrive", 8.25f);
    const auto copiedBaseline =
        std::vector<float> (std::begin (source->cachedSlotBaselines[0]), std::end (source->cachedSlotBaselines[0]));
    chooseItem (source, 0, "Copy state");

    const auto liveDriveBefore = slotTest::plain (*target.processor, "vantuDrive");
    const auto counterBefore = target.processor->stateCounter.load();
    chooseItem (target, 1, "Paste state");

    auto& p = *target.processor;
    EXPECT_FLOAT_EQ (storedPlain (p, 1, "vantuDrive"), 8.25f);
    const auto meta = SlotMeta::of (p, 1);
    EXPECT_EQ (meta.reference, "Factory/Grindy Pedal");
    EXPECT_TRUE (meta.dirty);
    EXPECT_TRUE (meta.hasBaseline);
    ASSERT_EQ (meta.baseline.size(), copiedBaseline.size());
    for (size_t i = 0; i < copiedBaseline.size(); ++i)
        EXPECT_FLOAT_EQ (meta.baseline[i], copiedBaseline[i]) << i;

    // The live sound is untouched, and the editor's view of B took the pasted slot.
    EXPECT_EQ (slotTest::plain (p, "vantuDrive"), liveDriveBefore);
    EXPECT_EQ (p.stateCounter.load(), counterBefore);
    EXPECT_TRUE (p.isStateA.load());
    EXPECT_EQ (target->slotPresetPaths[1], "Factory/Grindy Pedal");
    EXPECT_TRUE (target->cachedSlotDirty[1]);

    // B's button flashes once.
    EXPECT_TRUE (flashedOver (target, target->slotBButton));
    EXPECT_EQ (countFlashPeaks (target->clickFlashOverlay), 1);

    // Switching to B brings the pasted sound.
    target.click (target->slotBButton);
    ASSERT_TRUE (pumpUntil ([&p] { return !p.isStateA.load(); }));
    EXPECT_FLOAT_EQ (slotTest::plain (p, "vantuDrive"), 8.25f);
    pump (40);
    EXPECT_EQ (target->presetDisplayButton.getProperties()["presetName"].toString(), "Grindy Pedal");
}

TEST (StateClipboardFlow, PasteOntoTheActiveSlotKeepsBypassAndFallsBackWithoutAReference)
{
    OpenEditor source, target;
    slotTest::setPlain (*source.processor, "vantuDrive", 2.25f);
    slotTest::setPlain (*source.processor, "outputGain", -6.0f);

    juce::MemoryBlock snapshot;
    ASSERT_TRUE (source.processor->getSlotState (0, snapshot));
    getStateClipboard().write ({snapshot, {}, true, true, std::vector<float> (ParameterIds::numTracked, 0.5f)});

    auto& p = *target.processor;
    slotTest::setPlain (p, "bypassOn", 1.0f);
    chooseItem (target, 0, "Paste state");

    EXPECT_FLOAT_EQ (slotTest::plain (p, "vantuDrive"), 2.25f);
    EXPECT_FLOAT_EQ (slotTest::plain (p, "outputGain"), -6.0f);
    EXPECT_FLOAT_EQ (slotTest::plain (p, "bypassOn"), 1.0f);
    EXPECT_EQ (referenceOf (p, 0), "Factory/Default");
    EXPECT_TRUE (flashedOver (target, target->slotAButton));

    // The refresh then takes the moved counter and shows the active slot clean.
    ASSERT_TRUE (pumpUntil ([&target] { return target->seenStateCounter == target.processor->stateCounter.load(); }));
    pump (40);
    EXPECT_FALSE (target->cachedSlotDirty[0]);
    EXPECT_FALSE (p.slotDirty[0].load());
}

TEST (StateClipboardFlow, ContentsThatFailTheChecksChangeNothing)
{
    OpenEditor e;
    auto& p = *e.processor;

    juce::MemoryBlock valid;
    ASSERT_TRUE (p.getSlotState (0, valid));
    const auto oversized = slotTest::snapshotOf (
        "<VANTUParamsV1 pad=\"" + juce::String::repeatedString ("x", (int)StateClipboard::maxStateBytes) + "\"/>");

    struct Case
    {
        const char* name;
        juce::MemoryBlock state;
        bool pasteEnabled;
    };
    const Case cases[] = {
        {"empty", {}, false},
        {"above one mebibyte", oversized, false},
        {"not binary XML", juce::MemoryBlock ("garbage!", 8), false},
        {"foreign tree", slotTest::snapshotOf ("<OtherPlugin><PARAM id=\"x\" value=\"1\"/></OtherPlugin>"), false},
        // Passes the menu's checks, but the processor refuses what it carries.
        {"unusable parameter value",
         slotTest::snapshotOf (slotTest::paramsXml (slotTest::param ("vantuDrive", "loud"))), true},
    };

    for (const auto& c : cases)
    {
        for (int slot = 0; slot < 2; ++slot)
        {
            getStateClipboard().write ({c.state, "User/Sneaky", true, true, {}});

            const auto before = slotTest::stateOf (p);
            const auto metaBefore = SlotMeta::of (p, slot);
            const auto counterBefore = p.stateCounter.load();
            e->clickFlashOverlay.setVisible (false);

            EXPECT_EQ (pasteEnabledIn (e, slot), c.pasteEnabled) << c.name;
            EXPECT_FALSE (e->pasteStateFromClipboard (slot)) << c.name;
            if (c.pasteEnabled)
                chooseItem (e, slot, "Paste state");

            EXPECT_EQ (p.stateCounter.load(), counterBefore) << c.name;
            EXPECT_EQ (slotTest::stateOf (p), before) << c.name;
            EXPECT_EQ (SlotMeta::of (p, slot).reference, metaBefore.reference) << c.name;
            EXPECT_FALSE (e->clickFlashOverlay.isVisible()) << c.name; // no flash for a failed paste
        }
    }
    clearClipboard();
}

TEST (StateClipboardFlow, APastedReferenceLeadingOutsideThePresetsFolderTouchesNoFile)
{
    OpenEditor e;
    auto& p = *e.processor;
    ASSERT_NE (p.presetStore, nullptr);

    // A file that looks like a preset just outside the presets folder, and one further up.
    const auto presets = p.presetStore->presetRoot;
    const auto outside = presets.getParentDirectory();
    const auto victim = outside.getChildFile ("Victim.vyk");
    const auto farVictim = outside.getParentDirectory().getChildFile ("Victim.vyk");
    const juce::String content ("<VANTUParamsV1><PARAM id=\"vantuDrive\" value=\"7.77\"/></VANTUParamsV1>");
    ASSERT_TRUE (victim.replaceWithText (content));
    ASSERT_TRUE (farVictim.replaceWithText (content));
    const auto victimTime = victim.getLastModificationTime();

    juce::Array<juce::File> before;
    outside.findChildFiles (before, juce::File::findFilesAndDirectories, false);

    juce::MemoryBlock snapshot;
    ASSERT_TRUE (p.getSlotState (0, snapshot));

    for (const auto* reference : {"../Victim", "../../Victim", "User/../../Victim", "/tmp/Victim"})
    {
        for (int slot = 0; slot < 2; ++slot)
        {
            getStateClipboard().write ({snapshot, reference, false, false, {}});
            EXPECT_TRUE (e->pasteStateFromClipboard (slot)) << reference;
            pump (40);

            // Stepping through presets and switching slots go through the store, which keeps to its folder.
            e.click (e->nextPresetButton);
            e.click (e->previousPresetButton);
            e.click (slot == 0 ? e->slotBButton : e->slotAButton);
            pump (40);

            EXPECT_NE (slotTest::plain (p, "vantuDrive"), 7.77f) << reference;
            EXPECT_NE (e->presetDisplayButton.getProperties()["presetName"].toString(), "Victim") << reference;
        }
    }

    EXPECT_EQ (victim.loadFileAsString(), content);
    EXPECT_EQ (farVictim.loadFileAsString(), content);
    EXPECT_EQ (victim.getLastModificationTime(), victimTime);

    juce::Array<juce::File> after;
    outside.findChildFiles (after, juce::File::findFilesAndDirectories, false);
    EXPECT_EQ (after.size(), before.size());

    victim.deleteFile();
    farVictim.deleteFile();
    clearClipboard();
}

//==============================================================================
TEST (StateMenuSlotActions, CopyAToBCarriesSettingsReferenceAndDirtyState)
{
    OpenEditor e;
    auto& p = *e.processor;
    e->loadPreset ("Factory/Natural Crunch");
    makeActiveSlotDirty (e, "vantuDrive", 3.0f);
    const auto liveBefore = slotTest::plain (p, "vantuDrive");

    chooseItem (e, 0, "Copy A to B");

    EXPECT_FLOAT_EQ (storedPlain (p, 1, "vantuDrive"), 3.0f);
    EXPECT_EQ (referenceOf (p, 1), "Factory/Natural Crunch");
    EXPECT_TRUE (p.slotDirty[1].load());
    EXPECT_EQ (slotTest::baselineOf (p, 1), slotTest::baselineOf (p, 0));
    EXPECT_EQ (e->slotPresetPaths[1], "Factory/Natural Crunch");
    EXPECT_EQ (slotTest::plain (p, "vantuDrive"), liveBefore);

    // B flashes twice.
    EXPECT_TRUE (flashedOver (e, e->slotBButton));
    EXPECT_EQ (countFlashPeaks (e->clickFlashOverlay), 2);

    // After switching, the display shows B's preset with the dirty star.
    e.click (e->slotBButton);
    ASSERT_TRUE (pumpUntil ([&p] { return !p.isStateA.load(); }));
    pump (40);
    EXPECT_FLOAT_EQ (slotTest::plain (p, "vantuDrive"), 3.0f);
    EXPECT_EQ (e->presetDisplayButton.getProperties()["presetName"].toString(), "Natural Crunch");
}

TEST (StateMenuSlotActions, AFailedCopyFlashesNothing)
{
    OpenEditor e;
    auto& p = *e.processor;

    // Slot B's stored snapshot is unusable, so copying it to A fails.
    {
        const YieldingSpinLock::ScopedLock lock (p.slotStateLock);
        p.slotStates[1] = juce::MemoryBlock ("not a snapshot", 14);
    }
    slotTest::setPlain (p, "vantuDrive", 4.0f);
    e->clickFlashOverlay.setVisible (false);

    chooseItem (e, 1, "Copy B to A");
    EXPECT_FLOAT_EQ (slotTest::plain (p, "vantuDrive"), 4.0f);
    EXPECT_FALSE (e->clickFlashOverlay.isVisible());
    EXPECT_EQ (e->stateMenuCallOut.get(), nullptr);
}

TEST (StateMenuSlotActions, ResetOnTheInactiveAndTheActiveSlot)
{
    OpenEditor e;
    auto& p = *e.processor;
    const auto defaultDrive =
        p.apvts.getParameter ("vantuDrive")->convertFrom0to1 (p.apvts.getParameter ("vantuDrive")->getDefaultValue());

    // B holds other settings under another preset; A is live and edited.
    e->loadPreset ("Factory/Slight Push");
    slotTest::setPlain (p, "vantuDrive", 9.0f);
    chooseItem (e, 0, "Copy A to B");
    ASSERT_FLOAT_EQ (storedPlain (p, 1, "vantuDrive"), 9.0f);
    pump (40);

    // Inactive slot: stored settings reset, live sound untouched, clean under the default preset.
    chooseItem (e, 1, "Reset to default");
    EXPECT_FLOAT_EQ (storedPlain (p, 1, "vantuDrive"), defaultDrive);
    EXPECT_FLOAT_EQ (slotTest::plain (p, "vantuDrive"), 9.0f);
    EXPECT_EQ (referenceOf (p, 1), "Factory/Default");
    EXPECT_FALSE (p.slotDirty[1].load());
    EXPECT_FALSE (e->cachedSlotDirty[1]);
    EXPECT_EQ (e->slotPresetPaths[1], "Factory/Default");
    EXPECT_TRUE (flashedOver (e, e->slotBButton));

    // Active slot: the live parameters change.
    chooseItem (e, 0, "Reset to default");
    EXPECT_FLOAT_EQ (slotTest::plain (p, "vantuDrive"), defaultDrive);
    EXPECT_EQ (referenceOf (p, 0), "Factory/Default");
    EXPECT_TRUE (flashedOver (e, e->slotAButton));
    pump (60);
    EXPECT_FALSE (e->cachedSlotDirty[0]);
    EXPECT_EQ (e->presetDisplayButton.getProperties()["presetName"].toString(), "Default");
}

//==============================================================================
TEST (StateMenuAndBrowser, OpeningTheMenuClosesTheBrowser)
{
    OpenEditor e;

    // Whatever the browser shows, the menu replaces it.
    auto& browserBox = juce::CallOutBox::launchAsynchronously (
        []
        {
            auto content = std::make_unique<juce::Component>();
            content->setSize (100, 100);
            return content;
        }(),
        e->presetDisplayButton.getBounds(), e.editor.get());
    e->presetBrowserCallOut = &browserBox;
    const juce::WeakReference<juce::Component> weakBrowser (&browserBox);

    // (A click would first close the modal browser; the menu opened by command must close it too.)
    e->showStateMenu (0, e->slotAButton);
    EXPECT_EQ (e->presetBrowserCallOut.get(), nullptr);
    EXPECT_NE (e->stateMenuCallOut.get(), nullptr);

    if (auto* stillOpen = dynamic_cast<juce::CallOutBox*> (weakBrowser.get()))
        stillOpen->dismiss();
    e->dismissStateMenu();
    pump (20);
}

TEST (StateMenuAndBrowser, OpeningTheBrowserClosesTheMenu)
{
    OpenEditor e;
    ASSERT_NE (openMenu (e, 1), nullptr);

    e->openPresetBrowser();
    pump (20);
    if (e->presetBrowserCallOut.get() == nullptr)
    {
        e->dismissStateMenu();
        GTEST_SKIP() << "the preset browser is not part of this build yet";
    }

    EXPECT_EQ (e->stateMenuCallOut.get(), nullptr);
    e->dismissPresetBrowser();
    pump (20);
}
