// The preset browser's content on its own: folders collapsing, heights, the current row, hover pills,
// clicks reaching their callbacks and the factory-preset warning.

#include "browser/PresetCalloutContent.h"
#include "processor/FactoryPresetInstaller.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
std::vector<PresetListEntry> entries (const juce::StringArray& references)
{
    std::vector<PresetListEntry> list;
    for (const auto& r : references)
        list.push_back ({r, r, isReadOnlyPresetPath (r)});
    return list;
}

std::vector<PresetListEntry> fixtureList()
{
    return entries ({"Factory/808 On Fire", "Factory/Bass Madness", "Factory/Classic Pedal Saturation",
                     "Factory/Crunchy Drum Rooms", "Factory/Default", "Factory/Grindy Pedal", "Factory/Kick Slammer",
                     "Factory/Natural Crunch", "Factory/Slight Push", "Factory/Spitty Pedal", "Bass/Thump",
                     "User/Take 10", "User/take 3", "User/Take 2", "User/Bass Madness", "User/Sub/Deep", "User/Broken",
                     "Loose"});
}

struct Calls
{
    juce::StringArray loaded;
    int saves = 0, deletes = 0, dismissals = 0;
};

std::unique_ptr<VykDialog::PresetCalloutContent> makeContent (Calls& calls, const juce::String& active,
                                                              std::map<juce::String, bool>* expanded,
                                                              std::vector<PresetListEntry> list = fixtureList())
{
    auto content = std::make_unique<VykDialog::PresetCalloutContent> (
        buildPresetBrowserRows (list, active), [&calls] (const juce::String& r) { calls.loaded.add (r); },
        [&calls] { ++calls.saves; }, [&calls] { ++calls.deletes; }, presetBrowser::isDeleteEnabled (active), expanded,
        [&calls] { ++calls.dismissals; });
    const int rows = (int)content->getVisibleRows().size();
    content->setSize (presetBrowser::contentWidth, presetBrowser::contentHeightForRows (rows));
    return content;
}

int indexOfKey (const VykDialog::PresetCalloutContent& content, const juce::String& key)
{
    const auto& rows = content.getVisibleRows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].key == key)
            return (int)i;
    return -1;
}

int indexOfKind (const VykDialog::PresetCalloutContent& content, int kind)
{
    const auto& rows = content.getVisibleRows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].kind == kind)
            return (int)i;
    return -1;
}

// The component the list box shows row i with (scrolled on screen first).
juce::Component* rowComponentFor (VykDialog::HoverListBox& list, int row)
{
    list.scrollToEnsureRowIsOnscreen (row);
    auto* rows = list.getViewport()->getViewedComponent();
    auto* c = rows->getComponentAt (10, row * 28 + 14);
    return c != rows ? c : nullptr;
}

// A click on a visible row as the user makes it: press and release on the row's component.
void clickRow (VykDialog::PresetCalloutContent& content, int row)
{
    auto& list = content.getList();
    auto* rowComponent = rowComponentFor (list, row);
    ASSERT_NE (rowComponent, nullptr) << row;
    const auto centre = rowComponent->getLocalBounds().getCentre().toFloat();
    const auto e = widgetTest::mouseEvent (*rowComponent, centre,
                                           juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), centre);
    rowComponent->mouseDown (e);
    rowComponent->mouseUp (e.withNewPosition (centre));
}

struct WarningScope
{
    explicit WarningScope (bool on) : previous (factoryPresetUpdateFailed.exchange (on)) {}
    ~WarningScope() { factoryPresetUpdateFailed.store (previous); }
    bool previous;
};
} // namespace

TEST (PresetCalloutContent, CollapsingKeepsTheHeaderOnTopAndTheStateAcrossOpenings)
{
    WarningScope noWarning (false);
    Calls calls;
    std::map<juce::String, bool> expanded;

    {
        auto content = makeContent (calls, "Factory/Default", &expanded);
        EXPECT_EQ (expanded.size(), 3u); // Factory, Bass, User
        EXPECT_EQ (content->getHeight(), 14 * 28 + 8);

        const int factory = indexOfKey (*content, "Factory");
        ASSERT_EQ (factory, 0);
        clickRow (*content, factory);

        EXPECT_FALSE (expanded["Factory"]);
        EXPECT_EQ (content->getVisibleRows().size(), 25u - 10u);
        EXPECT_EQ (content->getHeight(), 14 * 28 + 8);
        EXPECT_EQ (content->getList().getViewport()->getViewPositionY(), 0);
        EXPECT_EQ (content->getList().getNumSelectedRows(), 0); // the current preset is hidden
        EXPECT_EQ (calls.dismissals, 0);

        // Collapse the rest: 7 rows remain and the height follows.
        clickRow (*content, indexOfKey (*content, "Bass"));
        clickRow (*content, indexOfKey (*content, "User"));
        EXPECT_EQ (content->getVisibleRows().size(), 7u);
        EXPECT_EQ (content->getHeight(), 7 * 28 + 8);
    }

    // Reopened: the same folders stay collapsed.
    auto reopened = makeContent (calls, "Factory/Default", &expanded);
    EXPECT_EQ (reopened->getVisibleRows().size(), 7u);
    clickRow (*reopened, 0);
    EXPECT_TRUE (expanded["Factory"]);
    EXPECT_EQ (reopened->getVisibleRows().size(), 17u);
    EXPECT_EQ (reopened->getList().getViewport()->getViewPositionY(), 0);
    EXPECT_EQ (reopened->getList().getNumSelectedRows(), 0); // a header click leaves no row selected

    // Without a map the content keeps its own state.
    auto own = makeContent (calls, "Factory/Default", nullptr);
    EXPECT_EQ (own->getVisibleRows().size(), 25u);
}

TEST (PresetCalloutContent, CurrentPresetDeepInTheListIsSecondFromTheTop)
{
    WarningScope noWarning (false);
    Calls calls;
    std::map<juce::String, bool> expanded;
    auto content = makeContent (calls, "User/Take 10", &expanded);
    content->resized();

    const int current = indexOfKey (*content, "User/Take 10");
    ASSERT_GT (current, 14);
    EXPECT_TRUE (content->getList().isRowSelected (current));
    // Second from the top as far as the viewport allows: the list is 25 rows, 14 fit.
    EXPECT_EQ (content->getList().getViewport()->getViewPositionY(), juce::jmin ((current - 1) * 28, (25 - 14) * 28));

    // In a longer list the row lands exactly second from the top.
    auto list = fixtureList();
    for (int i = 0; i < 20; ++i)
        list.push_back ({"Zoo/P" + juce::String (i), "Zoo/P" + juce::String (i), true});
    auto longer = makeContent (calls, "User/Take 10", &expanded, list);
    longer->resized();
    const int row = indexOfKey (*longer, "User/Take 10");
    EXPECT_TRUE (longer->getList().isRowSelected (row));
    EXPECT_EQ (longer->getList().getViewport()->getViewPositionY(), (row - 1) * 28);
}

TEST (PresetCalloutContent, ClicksReachTheirCallbacksAndDismiss)
{
    WarningScope noWarning (false);
    Calls calls;
    std::map<juce::String, bool> expanded;

    auto content = makeContent (calls, "User/Take 2", &expanded);
    content->resized();
    clickRow (*content, indexOfKey (*content, "User/Sub/Deep"));
    EXPECT_EQ (calls.loaded, juce::StringArray ("User/Sub/Deep"));
    EXPECT_EQ (calls.dismissals, 1);

    clickRow (*content, indexOfKind (*content, PresetBrowserItemKind::separator));
    EXPECT_EQ (calls.dismissals, 1);

    clickRow (*content, indexOfKind (*content, PresetBrowserItemKind::saveAction));
    EXPECT_EQ (calls.saves, 1);
    EXPECT_EQ (calls.dismissals, 2);

    clickRow (*content, indexOfKind (*content, PresetBrowserItemKind::deleteAction));
    EXPECT_EQ (calls.deletes, 1);
    EXPECT_EQ (calls.dismissals, 3);

    // With a factory preset active the delete row is disabled: the click only dismisses.
    auto factory = makeContent (calls, "Factory/Default", &expanded);
    factory->resized();
    EXPECT_FALSE (factory->isDeleteEnabled());
    clickRow (*factory, indexOfKind (*factory, PresetBrowserItemKind::deleteAction));
    EXPECT_EQ (calls.deletes, 1);
    EXPECT_EQ (calls.dismissals, 4);

    // A callback that deletes the content: the dismissal finds nothing and does nothing.
    std::unique_ptr<VykDialog::PresetCalloutContent> doomed;
    int dismissed = 0;
    doomed = std::make_unique<VykDialog::PresetCalloutContent> (
        buildPresetBrowserRows (fixtureList(), "User/Take 2"), [&doomed] (const juce::String&) { doomed.reset(); },
        nullptr, nullptr, true, nullptr, [&dismissed] { ++dismissed; });
    doomed->setSize (406, 400);
    auto* list = &doomed->getList();
    doomed->listBoxItemClicked (indexOfKey (*doomed, "Loose"), widgetTest::mouseEvent (*list, {10.0f, 10.0f}));
    EXPECT_EQ (doomed, nullptr);
    EXPECT_EQ (dismissed, 0);

    // Rows outside the list are ignored.
    content->listBoxItemClicked (1000, widgetTest::mouseEvent (*content, {1.0f, 1.0f}));
    content->listBoxItemClicked (-1, widgetTest::mouseEvent (*content, {1.0f, 1.0f}));
    EXPECT_EQ (calls.dismissals, 4);
}

TEST (PresetCalloutContent, PillsForCurrentAndHoveredRowsOnly)
{
    WarningScope noWarning (false);
    Calls calls;
    std::map<juce::String, bool> expanded;
    auto content =
        makeContent (calls, "Factory/Default", &expanded, entries ({"Factory/Default", "Factory/Zed", "User/A"}));
    content->resized();

    auto& list = content->getList();
    const auto hover = [&] (int row)
    {
        auto* rowComponent = rowComponentFor (list, row);
        ASSERT_NE (rowComponent, nullptr);
        list.mouseMove (widgetTest::mouseEvent (*rowComponent, {200.0f, 14.0f}));
        ASSERT_EQ (list.getHoveredRow(), row);
    };

    // Pixel inside row i's pill, left of any text (rows start at the content's inner margin).
    const auto pillPixel = [&] (int row)
    {
        const auto image = widgetTest::snapshot (*content);
        return image.getPixelAt (4 + 6, 4 + row * 28 + 14);
    };
    const juce::Colour dark (0xFF1C1C1C);

    hover (2);                                                                     // Factory/Zed
    EXPECT_TRUE (widgetTest::near (pillPixel (1), dark));                          // current keeps its dark pill
    EXPECT_TRUE (widgetTest::near (pillPixel (2), juce::Colour (0xFF8E8E8E), 30)); // hovered: grey
    const auto headerBackground = pillPixel (0);

    hover (0); // a folder header shows no pill
    EXPECT_EQ (pillPixel (0), headerBackground);

    list.mouseExit (widgetTest::mouseEvent (list, {-5.0f, -5.0f}));
    EXPECT_EQ (list.getHoveredRow(), -1);
}

TEST (PresetCalloutContent, FactoryWarningTakesAtMostHalfTheInnerHeight)
{
    Calls calls;
    std::map<juce::String, bool> expanded;

    {
        WarningScope warning (true);
        auto content = makeContent (calls, "Factory/Default", &expanded);
        content->resized();
        const auto& label = content->getWarningLabel();
        EXPECT_TRUE (label.isVisible());
        EXPECT_EQ (label.getText(), VykDialog::PresetCalloutContent::factoryWarningText());
        EXPECT_EQ (label.getBounds().getY(), 4);
        EXPECT_LE (label.getHeight(), (content->getHeight() - 8) / 2);
        EXPECT_GT (label.getHeight(), 20);
        EXPECT_EQ (content->getList().getY(), 4 + label.getHeight());
        EXPECT_EQ (content->getList().getBottom(), content->getHeight() - 4);
        EXPECT_EQ (content->getHeight(), 14 * 28 + 8); // the content does not grow for the label

        // In a very short browser the label is cut to half.
        content->setSize (406, 48);
        EXPECT_EQ (content->getWarningLabel().getHeight(), 20);
        EXPECT_EQ (content->getList().getHeight(), 20);
    }

    WarningScope noWarning (false);
    auto content = makeContent (calls, "Factory/Default", &expanded);
    content->resized();
    EXPECT_FALSE (content->getWarningLabel().isVisible());
    EXPECT_EQ (content->getList().getBounds(), juce::Rectangle<int> (4, 4, 398, 14 * 28));
}

TEST (PresetCalloutContent, AWheelNotchOverTheRowsScrollsOnce)
{
    WarningScope noWarning (false);
    Calls calls;
    auto content = makeContent (calls, "Factory/Default", nullptr);
    content->resized();
    auto& list = content->getList();
    auto* viewport = list.getViewport();
    auto* row = rowComponentFor (list, 2);
    ASSERT_NE (row, nullptr);

    juce::MouseWheelDetails wheel{};
    wheel.deltaY = -0.25f;
    const auto e = widgetTest::mouseEvent (*row, {20.0f, 10.0f});
    // Scroll bars tell the viewport of a move asynchronously.
    const auto settle = [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); };

    // What the viewport alone does with the notch.
    viewport->setViewPosition (0, 0);
    row->mouseWheelMove (e, wheel);
    settle();
    const int oneNotch = viewport->getViewPositionY();
    ASSERT_GT (oneNotch, 0);

    // A real notch reaches the row (and through it the viewport) and the list box as the rows' listener.
    viewport->setViewPosition (0, 0);
    row->mouseWheelMove (e, wheel);
    list.mouseWheelMove (e, wheel);
    settle();
    EXPECT_EQ (viewport->getViewPositionY(), oneNotch);

    // Over the list box itself, outside the rows, the wheel still scrolls.
    viewport->setViewPosition (0, 0);
    list.mouseWheelMove (widgetTest::mouseEvent (list, {5.0f, 5.0f}), wheel);
    settle();
    EXPECT_GT (viewport->getViewPositionY(), 0);
}
