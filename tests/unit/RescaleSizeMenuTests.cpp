#include "RescaleTestSupport.h"
#include "WidgetTestSupport.h"

using rescaleTest::RescaleFixture;
using vykRescale::SizeMenuState;

using RescaleSizeMenu = RescaleFixture;

// The button's rectangle at every size: (W - 36, H - 34, 28, 28) of the product editor, scaled with it; a
// click through the window on its centre opens the menu.
TEST_F (RescaleSizeMenu, ButtonRectangleAtEverySize)
{
    userArea = {0, 0, 3000, 3000};

    for (const auto percent : vykRescale::sizeTable)
    {
        SCOPED_TRACE (percent);
        rescaleTest::writeSettings (rescaleTest::settingsText (juce::String (percent)));
        openConfirmed();
        EXPECT_EQ (surface().getCurrentPercent(), percent);

        auto& button = surface().getResizeButton();
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (476, 494, 28, 28));
        const auto scale = (float)percent / 100.0f;
        const auto inEditor = editor->getLocalArea (&button, button.getLocalBounds().toFloat());
        EXPECT_NEAR (inEditor.getX(), 476.0f * scale, 0.01f);
        EXPECT_NEAR (inEditor.getY(), 494.0f * scale, 0.01f);
        EXPECT_NEAR (inEditor.getWidth(), 28.0f * scale, 0.01f);
        EXPECT_NEAR (inEditor.getHeight(), 28.0f * scale, 0.01f);
        EXPECT_EQ (standIn().getTransform(), juce::AffineTransform::scale ((float)percent / 100.0f));

        clickAt (buttonCentre());
        EXPECT_EQ (surface().getMenuState(), SizeMenuState::opening);
        closeEditor();
    }
}

// Rows and the box's place for two and three rows, in the product editor's coordinates at any size.
TEST_F (RescaleSizeMenu, RowsAndBoxPosition)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<int> display;
        int startPercent;
        juce::StringArray texts;
        juce::Rectangle<int> box;
    };

    const Case cases[] = {
        {"two rows", {0, 0, 1000, 700}, 100, {"75%", "100%"}, {392, 448, 80, 72}},
        {"three rows", {0, 0, 1280, 1024}, 150, {"75%", "100%", "150%"}, {392, 416, 80, 104}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        userArea = c.display;
        rescaleTest::writeSettings (rescaleTest::settingsText (juce::String (c.startPercent)));
        openConfirmed();
        surface().openSizeMenu();

        auto* menu = surface().getMenu();
        auto* box = surface().getMenuBox();
        ASSERT_NE (menu, nullptr);
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getParentComponent(), surface().getProductEditor());
        EXPECT_EQ (box->getBounds(), c.box);
        EXPECT_EQ (menu->getBounds(), juce::Rectangle<int> (0, 0, 80, c.box.getHeight()));

        ASSERT_EQ ((int)menu->rows.size(), c.texts.size());
        for (int i = 0; i < c.texts.size(); ++i)
        {
            auto& row = *menu->rows[(size_t)i];
            EXPECT_EQ (row.getButtonText(), c.texts[i]);
            EXPECT_EQ (row.getBounds(), juce::Rectangle<int> (0, 4 + 32 * i, 80, 32));
            EXPECT_EQ (row.isCurrentSize(), row.getPercent() == c.startPercent);
            EXPECT_TRUE (row.isEnabled());
        }
        closeEditor();
    }
}

// Pressing the button, dragging off and releasing elsewhere does not click it; nor does a press elsewhere
// released over it.
TEST_F (RescaleSizeMenu, PressDragOffRelease)
{
    openConfirmed();
    const auto centre = buttonCentre();
    const juce::Point<float> away (100.0f, 100.0f);

    mouseAt (centre, false);
    mouseAt (centre, true);
    mouseAt (away, true);
    mouseAt (away, false);
    EXPECT_EQ (surface().getMenuState(), SizeMenuState::closed);

    mouseAt (away, true);
    mouseAt (centre, true);
    mouseAt (centre, false);
    EXPECT_EQ (surface().getMenuState(), SizeMenuState::closed);

    clickAt (centre);
    EXPECT_EQ (surface().getMenuState(), SizeMenuState::opening);
}

// While the menu is open it is modal: a click on the button closes it and its release does not reopen it;
// a click anywhere outside closes it; a click on a row chooses that size.
TEST_F (RescaleSizeMenu, ClicksWhileTheMenuIsOpen)
{
    openConfirmed();
    auto& s = surface();

    clickAt (buttonCentre());
    finishFade();
    ASSERT_EQ (s.getMenuState(), SizeMenuState::open);

    mouseAt (buttonCentre(), true);
    EXPECT_EQ (s.getMenuState(), SizeMenuState::closing);
    rescaleTest::pumpMessages(); // the modal state ends on the next turn of the loop
    EXPECT_FALSE (juce::ModalComponentManager::getInstance()->isModal (s.getMenuBox()));
    mouseAt (buttonCentre(), true);
    mouseAt (buttonCentre(), false);
    EXPECT_EQ (s.getMenuState(), SizeMenuState::closing);
    finishFade();
    EXPECT_EQ (s.getMenuState(), SizeMenuState::closed);
    EXPECT_EQ (s.getMenuBox(), nullptr);

    // Outside the box.
    clickAt (buttonCentre());
    finishFade();
    clickAt ({60.0f, 60.0f});
    EXPECT_EQ (s.getMenuState(), SizeMenuState::closing);
    finishFade();
    rescaleTest::pumpMessages();

    // On a row.
    clickAt (buttonCentre());
    finishFade();
    ASSERT_EQ (s.getMenu()->rows.size(), 3u);
    clickAt (rowCentre (2));
    EXPECT_EQ (s.getMenuState(), SizeMenuState::closing);
    EXPECT_EQ (s.getPendingPercent(), 150);
    EXPECT_TRUE (s.isPendingSave());
    EXPECT_EQ (editorSize(), sizeFor (150));
}

// The menu does not open while a request waits for the host, nor while another component is modal.
TEST_F (RescaleSizeMenu, RefusedWhilePendingOrAnotherComponentIsModal)
{
    openEditor();
    surface().openSizeMenu();
    EXPECT_EQ (surface().getMenuState(), SizeMenuState::closed);
    tick (2);

    juce::Component callout;
    callout.setBounds (0, 0, 20, 20);
    host->addAndMakeVisible (callout);
    callout.enterModalState (false);
    surface().openSizeMenu();
    EXPECT_EQ (surface().getMenuState(), SizeMenuState::closed);
    callout.exitModalState (0);

    surface().openSizeMenu();
    EXPECT_EQ (surface().getMenuState(), SizeMenuState::opening);

    // A row chosen while the menu is already closing does nothing.
    surface().closeSizeMenu();
    surface().chooseSize (150);
    EXPECT_EQ (surface().getPendingPercent(), 0);
    rescaleTest::pumpMessages();
}

// Escape closes the open menu; Return chooses nothing; other keys pass by the box.
TEST_F (RescaleSizeMenu, KeysInTheOpenMenu)
{
    openConfirmed();
    clickAt (buttonCentre());
    finishFade();
    auto* box = surface().getMenuBox();
    ASSERT_NE (box, nullptr);
    ASSERT_TRUE (rescaleTest::pumpUntil ([&] { return box->hasKeyboardFocus (false); }));

    pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    pressKey (juce::KeyPress (' '));
    EXPECT_EQ (surface().getMenuState(), SizeMenuState::open);
    EXPECT_EQ (surface().getPendingPercent(), 0);
    EXPECT_FALSE (box->keyPressed (juce::KeyPress ('a')));

    EXPECT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (surface().getMenuState(), SizeMenuState::closing);
    rescaleTest::pumpMessages();
}

// The fades, stepped by the clock: 250 ms in, a closing menu reopened from its present alpha, 250 ms out;
// the Surface ticks every 16 ms while a fade runs and every 200 ms otherwise.
TEST_F (RescaleSizeMenu, FadesFollowTheClock)
{
    openConfirmed();
    auto& s = surface();

    s.toggleSizeMenu();
    auto* box = s.getMenuBox();
    ASSERT_NE (box, nullptr);
    EXPECT_FLOAT_EQ (box->getAlpha(), 0.0f);
    EXPECT_EQ (s.getTickIntervalMs(), 16);

    advance (125.0);
    tick();
    EXPECT_NEAR (box->getAlpha(), 0.5f, 0.01f);
    EXPECT_EQ (s.getMenuState(), SizeMenuState::opening);

    advance (125.0);
    tick();
    EXPECT_FLOAT_EQ (box->getAlpha(), 1.0f);
    EXPECT_EQ (s.getMenuState(), SizeMenuState::open);
    EXPECT_EQ (s.getTickIntervalMs(), 200);

    s.toggleSizeMenu();
    EXPECT_EQ (s.getMenuState(), SizeMenuState::closing);
    advance (100.0);
    tick();
    EXPECT_NEAR (box->getAlpha(), 0.6f, 0.01f);

    // Reopened within the fade-out: the same box, fading in from where it was.
    rescaleTest::pumpMessages();
    s.toggleSizeMenu();
    EXPECT_EQ (s.getMenuBox(), box);
    EXPECT_EQ (s.getMenuState(), SizeMenuState::opening);
    EXPECT_TRUE (juce::ModalComponentManager::getInstance()->isModal (box));
    advance (125.0);
    tick();
    EXPECT_NEAR (box->getAlpha(), 0.8f, 0.01f);
    finishFade();

    s.toggleSizeMenu();
    finishFade();
    EXPECT_EQ (s.getMenuState(), SizeMenuState::closed);
    EXPECT_EQ (s.getMenuBox(), nullptr);
    EXPECT_EQ (s.getTickIntervalMs(), 200);
    rescaleTest::pumpMessages();
}

// A box that lost its modal state closes; a hidden Surface drops its menu at once.
TEST_F (RescaleSizeMenu, LostModalStateAndHiddenSurface)
{
    openConfirmed();
    surface().openSizeMenu();
    finishFade();
    surface().getMenuBox()->exitModalState (0);
    tick();
    EXPECT_EQ (surface().getMenuState(), SizeMenuState::closing);
    finishFade();
    rescaleTest::pumpMessages();

    surface().openSizeMenu();
    host->setVisible (false);
    tick();
    EXPECT_EQ (surface().getMenuBox(), nullptr);
    EXPECT_EQ (surface().getMenuState(), SizeMenuState::closed);
}

// Row hover and the button's glow fade over 250 ms on the clock; the rows paint their hover fill, the
// current-size marker and their text colours.
TEST_F (RescaleSizeMenu, HoverAndGlow)
{
    openConfirmed();
    auto& s = surface();
    auto& button = s.getResizeButton();

    s.openSizeMenu();
    EXPECT_TRUE (button.isMenuOpen());
    advance (125.0);
    button.timerCallback();
    EXPECT_NEAR (button.getGlow(), 0.5f, 0.01f);
    advance (125.0);
    button.timerCallback();
    EXPECT_FLOAT_EQ (button.getGlow(), 1.0f);
    EXPECT_EQ (button.getTickIntervalMs(), 0);

    auto& row = *s.getMenu()->rows[0];
    auto& current = *s.getMenu()->rows[1];
    EXPECT_TRUE (current.isCurrentSize());
    row.mouseEnter (widgetTest::mouseEvent (row, {40.0f, 16.0f}));
    advance (125.0);
    row.timerCallback();
    EXPECT_NEAR (row.getHover(), 0.5f, 0.01f);
    advance (125.0);
    row.timerCallback();
    EXPECT_FLOAT_EQ (row.getHover(), 1.0f);
    EXPECT_EQ (row.getTickIntervalMs(), 0);

    const auto hovered = widgetTest::snapshot (row);
    EXPECT_TRUE (widgetTest::near (hovered.getPixelAt (40, 30), juce::Colour (0xff4c4c4c)));
    EXPECT_TRUE (widgetTest::near (hovered.getPixelAt (1, 31), juce::Colour (0xff4c4c4c))); // square bottom
    EXPECT_EQ (hovered.getPixelAt (1, 1).getAlpha(), 0);                                    // curved top

    const auto marked = widgetTest::snapshot (current);
    EXPECT_TRUE (widgetTest::near (marked.getPixelAt (10, 16), juce::Colour (0xffd366ac), 8));
    EXPECT_EQ (marked.getPixelAt (40, 2).getAlpha(), 0);

    row.mouseExit (widgetTest::mouseEvent (row, {200.0f, 16.0f}));
    advance (250.0);
    row.timerCallback();
    EXPECT_FLOAT_EQ (row.getHover(), 0.0f);

    s.destroySizeMenu();
    EXPECT_FALSE (button.isMenuOpen());
    advance (250.0);
    button.timerCallback();
    EXPECT_FLOAT_EQ (button.getGlow(), 0.0f);
}

// The host deletes the editor (after telling the processor) while the menu is open, fading in, or fading
// out with its close message still posted: nothing of it runs afterwards.
TEST_F (RescaleSizeMenu, TeardownWithTheMenuOpenOrFading)
{
    enum class Moment
    {
        opening,
        open,
        closingPosted,
        closingAfterPost
    };

    for (const auto moment : {Moment::opening, Moment::open, Moment::closingPosted, Moment::closingAfterPost})
    {
        SCOPED_TRACE ((int)moment);
        openConfirmed();
        clickAt (buttonCentre());
        ASSERT_NE (surface().getMenuBox(), nullptr);
        surface().getMenu()->rows[0]->mouseEnter (widgetTest::mouseEvent (*surface().getMenu()->rows[0], {4.0f, 4.0f}));

        if (moment != Moment::opening)
            finishFade();
        if (moment == Moment::closingPosted || moment == Moment::closingAfterPost)
            surface().closeSizeMenu();
        if (moment == Moment::closingAfterPost)
            rescaleTest::pumpMessages();

        closeEditor();
        rescaleTest::pumpMessages();
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
        EXPECT_EQ (processor.getActiveEditor(), nullptr);
    }
}
