/*
 * Tests BarButton by painting it with widgetTest::snapshot and reading single pixels. The cases
 * check the fill chosen from the solid style, custom colours, accent hover, the "role" property
 * and the hover amount, as well as auto-contrast text, corner rounding and the elision of long
 * text. They also cover the preset display laid out from component properties, and mouse handling
 * for right clicks, a click that deletes its button and the menu hover lock. TestBarButton sets
 * the painted hover value directly, so each fill is checked at an exact hover instead of after an
 * animation.
 */
#include "WidgetTestSupport.h"
#include "editor/BarButton.h"
#include "editor/EmbeddedFonts.h"

#include <gtest/gtest.h>

namespace
{
// Exposes the hover state so paint results can be checked at exact hover values.
struct TestBarButton : BarButton
{
    // "TEXT" in 15-point Montserrat by default; a 128 by 32 size and visibility give the snapshots
    // something to paint.
    TestBarButton (const juce::String& buttonText = "TEXT") : BarButton (buttonText, makeMontserratFont (15.0f))
    {
        setSize (128, 32);
        setVisible (true);
    }

    // Sets the painted value at once, while hoverTarget is only read, so tests can see where mouse
    // handling sends the hover.
    void setHover (float v) { hoverValue = v; }
    float getHoverTarget() const { return hoverTarget; }
};

// A pixel of the fill away from the text and the rounded corners.
juce::Colour fillAt (BarButton& b)
{
    return widgetTest::snapshot (b).getPixelAt (b.getWidth() / 2, 2);
}

// One row per fill check, with fields in the order the loop applies them; role goes into the
// "role" property and expected is an ARGB colour.
struct FillCase
{
    const char* name;
    bool solid;
    bool custom;
    juce::uint32 fill;
    bool accentHover;
    const char* role;
    bool hoverFill;
    bool enabled;
    float hover;
    juce::uint32 expected;
};
} // namespace

TEST (BarButton, FillFollowsSchemeAndHover)
{
    // The plain style keeps its fill under hover unless hoverFill is on, which paints 0xff383838
    // at rest and 0xff4c4c4c hovered. Solid fills hover to grey or white, accent hover goes to
    // 0xffd368ac, and the "shortcut" role, matched without regard to case, changes the hovered
    // accent fill.
    const FillCase cases[] = {
        {"plain at rest", false, false, 0, false, "", false, true, 0.0f, 0xff4c4c4c},
        {"plain hovered keeps its fill", false, false, 0, false, "", false, true, 1.0f, 0xff4c4c4c},
        {"plain hover fill at rest", false, false, 0, false, "", true, true, 0.0f, 0xff383838},
        {"plain hover fill hovered", false, false, 0, false, "", true, true, 1.0f, 0xff4c4c4c},
        {"disabled hover fill ignores hover", false, false, 0, false, "", true, false, 1.0f, 0xff383838},
        {"solid default", true, false, 0, false, "", false, true, 0.0f, 0xff2d2d2d},
        {"solid dark hovers to grey", true, false, 0, false, "", false, true, 1.0f, 0xff4c4c4c},
        {"solid bright hovers to white", true, true, 0xffe6e7e8, false, "", false, true, 1.0f, 0xffffffff},
        {"accent hover from dark", true, true, 0xff2d2d2d, true, "", false, true, 1.0f, 0xffd368ac},
        {"shortcut role on accent", true, true, 0xffd368ac, true, "shortcut", false, true, 1.0f, 0xffdc91c2},
        {"shortcut role ignores case", true, true, 0xffd368ac, true, "SHORTCUT", false, true, 1.0f, 0xffdc91c2},
        {"shortcut role on dark fill", true, true, 0xff2d2d2d, true, "shortcut", false, true, 1.0f, 0xffd368ac},
        {"disabled solid paints like enabled", true, false, 0, false, "", false, false, 1.0f, 0xff4c4c4c},
    };

    for (const auto& c : cases)
    {
        TestBarButton b;
        b.setSolidStyle (c.solid);
        if (c.custom)
            b.setColours (juce::Colour (c.fill), juce::Colours::white);
        b.setAccentHover (c.accentHover);
        b.getProperties().set ("role", c.role);
        b.setHoverFill (c.hoverFill);
        b.setEnabled (c.enabled);
        b.setHover (c.hover);
        // The actual colour is printed so a failing case shows what was painted.
        EXPECT_TRUE (widgetTest::near (fillAt (b), juce::Colour (c.expected)))
            << c.name << ": got " << fillAt (b).toDisplayString (true);
    }

    // At hover 0.5 a solid default fill is the halfway blend of its rest and hovered colours, so
    // the fill follows the hover value linearly.
    TestBarButton half;
    half.setSolidStyle (true);
    half.setHover (0.5f);
    EXPECT_TRUE (
        widgetTest::near (fillAt (half), juce::Colour (0xff2d2d2d).interpolatedWith (juce::Colour (0xff4c4c4c), 0.5f)));
}

TEST (BarButton, AutoContrastTextTurnsBlackOnBrightFill)
{
    // Counts opaque pixels darker than 0.2 perceived brightness, which only dark text on this
    // bright fill can produce.
    auto countDarkPixels = [] (BarButton& b)
    {
        const auto image = widgetTest::snapshot (b);
        int dark = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() == 255 &&
                    image.getPixelAt (x, y).getPerceivedBrightness() < 0.2f)
                    ++dark;
        return dark;
    };

    TestBarButton bright;
    bright.setSolidStyle (true);
    bright.setColours (juce::Colour (0xffe6e7e8), juce::Colours::white);
    // White text leaves no dark pixel; after setAutoContrastText more than 20 text pixels turn
    // dark.
    EXPECT_EQ (countDarkPixels (bright), 0);
    bright.setAutoContrastText();
    EXPECT_GT (countDarkPixels (bright), 20);
}

TEST (BarButton, CornerFlagsRoundTheNamedCorners)
{
    struct Case
    {
        bool tl, tr, br, bl;
    };
    const Case cases[] = {
        {true, false, false, true}, {false, true, true, false}, {true, true, false, false}, {false, false, true, true}};

    for (const auto& c : cases)
    {
        // Empty text, so the corner pixels depend only on the fill's rounding.
        TestBarButton b ("");
        b.setCornerFlags (c.tl, c.tr, c.br, c.bl);
        const auto image = widgetTest::snapshot (b);
        const int w = b.getWidth() - 1, h = b.getHeight() - 1;
        // A rounded corner leaves its corner pixel empty; a square one fills it.
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha() == 0, c.tl);
        EXPECT_EQ (image.getPixelAt (w, 0).getAlpha() == 0, c.tr);
        EXPECT_EQ (image.getPixelAt (w, h).getAlpha() == 0, c.br);
        EXPECT_EQ (image.getPixelAt (0, h).getAlpha() == 0, c.bl);
        // Index 0 matches the first flag (top left) and 2 the third (bottom right).
        EXPECT_EQ (b.isCornerRounded (0), c.tl);
        EXPECT_EQ (b.isCornerRounded (2), c.br);
    }

    TestBarButton square ("");
    // A zero radius squares every corner, so even the corner pixel is painted.
    square.setCornerRadius (0.0f);
    EXPECT_GT (widgetTest::snapshot (square).getPixelAt (0, 0).getAlpha(), 0);
}

TEST (BarButton, ElisionKeepsTheLongestFittingPrefix)
{
    TestBarButton b;
    const juce::String name ("A Rather Long Preset Name For The Display");
    // Width of the "..." that elide appends, measured in the button's font.
    const int dots = b.getTextWidth ("...");

    // Empty text or zero width gives "", a width that fits the whole name returns it unchanged,
    // and any width up to that of the dots gives "..." alone.
    EXPECT_EQ (b.elide ("", 100), "");
    EXPECT_EQ (b.elide (name, 0), "");
    EXPECT_EQ (b.elide (name, b.getTextWidth (name)), name);
    EXPECT_EQ (b.elide (name, dots), "...");
    EXPECT_EQ (b.elide (name, dots - 1), "...");

    // For widths in between, the kept prefix plus "..." fits maxWidth, and one more character
    // would not.
    for (int maxWidth : {dots + 1, dots + 30, 120, b.getTextWidth (name) - 1})
    {
        const auto cut = b.elide (name, maxWidth);
        ASSERT_TRUE (cut.endsWith ("...")) << maxWidth;
        const int kept = cut.length() - 3;
        EXPECT_EQ (cut.substring (0, kept), name.substring (0, kept));
        EXPECT_LE (b.getTextWidth (cut), maxWidth);
        EXPECT_GT (b.getTextWidth (name.substring (0, kept + 1) + "..."), maxWidth) << maxWidth;
    }
}

TEST (BarButton, PresetDisplayCentresLabelAndDirtyStar)
{
    TestBarButton b ("Default");
    b.setSize (176, 34);
    b.getProperties().set ("isPresetDisplay", true);
    // Width available for label and star: the button's 176 pixels less 2 at each side, starting at
    // x 2.
    const int tw = 176 - 4;

    b.getProperties().set ("presetName", "");
    auto layout = b.layoutPresetDisplay();
    // The label is padded with a space on each side, so an empty name gives two spaces; a clean
    // preset gets no star.
    EXPECT_EQ (layout.label, "  ");
    EXPECT_EQ (layout.star, "");

    b.getProperties().set ("presetName", "Crunch");
    b.getProperties().set ("presetDirty", true);
    layout = b.layoutPresetDisplay();
    EXPECT_EQ (layout.label, " Crunch ");
    EXPECT_EQ (layout.star, "*");
    const int together = b.getTextWidth (layout.label) + b.getTextWidth ("*");
    // Label and star are centred as one run: x = 2 + (172 - width of label - width of "*") / 2.
    EXPECT_FLOAT_EQ (layout.x, 2.0f + static_cast<float> (tw - together) * 0.5f);

    // Without the property the button text is shown.
    b.getProperties().remove ("presetName");
    b.getProperties().set ("presetDirty", false);
    EXPECT_EQ (b.layoutPresetDisplay().label, " Default ");

    // A long dirty name is elided so that label and star fit the display.
    b.getProperties().set ("presetName", "An Extremely Long Preset Name That Never Fits Here");
    b.getProperties().set ("presetDirty", true);
    layout = b.layoutPresetDisplay();
    EXPECT_TRUE (layout.label.endsWith ("... "));
    // The run may exceed the available width by at most one pixel.
    EXPECT_LE (b.getTextWidth (layout.label) + b.getTextWidth (layout.star), tw + 1);
    // The offset is clamped at zero, so an over-wide run still starts at x 2.
    EXPECT_FLOAT_EQ (
        layout.x,
        2.0f + std::max (0.0f, static_cast<float> (tw - b.getTextWidth (layout.label) - b.getTextWidth ("*")) * 0.5f));

    // The star is painted: the dirty display differs from the clean one.
    b.getProperties().set ("presetName", "Crunch");
    const auto dirtyImage = widgetTest::snapshot (b);
    b.getProperties().set ("presetDirty", false);
    const auto cleanImage = widgetTest::snapshot (b);
    int differing = 0;
    for (int y = 0; y < 34; ++y)
        for (int x = 0; x < 176; ++x)
            if (dirtyImage.getPixelAt (x, y) != cleanImage.getPixelAt (x, y))
                ++differing;
    EXPECT_GT (differing, 0);
}

TEST (BarButton, RightClickCallsBackAndNeverClicks)
{
    TestBarButton b;
    b.setTriggeredOnMouseDown (true); // a left press clicks at once, as on the preset display
    int rightClicks = 0, clicks = 0;
    b.onRightClick = [&] (const juce::MouseEvent&) { ++rightClicks; };
    b.onClick = [&] { ++clicks; };

    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    // A right press and release calls onRightClick once and never onClick, even when clicks
    // trigger on the press, and it leaves the hover target at 1.
    b.mouseDown (widgetTest::mouseEvent (b, {10, 10}, right));
    b.mouseUp (widgetTest::mouseEvent (b, {10, 10}, right));
    EXPECT_EQ (rightClicks, 1);
    EXPECT_EQ (clicks, 0);
    EXPECT_EQ (b.getHoverTarget(), 1.0f);

    // A left press with default modifiers clicks once.
    b.mouseDown (widgetTest::mouseEvent (b, {10, 10}));
    b.mouseUp (widgetTest::mouseEvent (b, {10, 10}));
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (rightClicks, 1);
}

TEST (BarButton, ClickOnPressMayDeleteTheButton)
{
    // A menu item that closes its menu on the press: nothing may touch the button after its click.
    auto* b = new TestBarButton();
    b->setTriggeredOnMouseDown (true);
    int clicks = 0;
    b->onClick = [&]
    {
        ++clicks;
        // The button deletes itself from inside its own click; the test relies on mouseDown
        // touching nothing of b after calling onClick.
        delete b;
    };
    b->mouseDown (widgetTest::mouseEvent (*b, {10, 10}));
    // b is already deleted here and is not used again.
    EXPECT_EQ (clicks, 1);
}

TEST (BarButton, MenuHoverLockKeepsTheHoverOnExit)
{
    TestBarButton b;
    // Entering sets the hover target to 1.
    b.mouseEnter (widgetTest::mouseEvent (b, {5, 5}, {}));
    EXPECT_EQ (b.getHoverTarget(), 1.0f);

    // While "menuHoverLock" is true, leaving keeps the target at 1; once it is false, leaving
    // drops it to 0.
    b.getProperties().set ("menuHoverLock", true);
    b.mouseExit (widgetTest::mouseEvent (b, {-5, -5}, {}));
    EXPECT_EQ (b.getHoverTarget(), 1.0f);

    b.getProperties().set ("menuHoverLock", false);
    b.mouseExit (widgetTest::mouseEvent (b, {-5, -5}, {}));
    EXPECT_EQ (b.getHoverTarget(), 0.0f);
}

TEST (BarButton, AccentToggleColours)
{
    // The on state is the accent fill with white text, and the off state is 0xff2d2d2d. isBright
    // accepts the bright fill used above and rejects the accent.
    EXPECT_EQ (makeAccentToggleColours (true).fill, juce::Colour (0xffd368ac));
    EXPECT_EQ (makeAccentToggleColours (false).fill, juce::Colour (0xff2d2d2d));
    EXPECT_EQ (makeAccentToggleColours (true).text, juce::Colours::white);
    EXPECT_TRUE (BarButton::isBright (juce::Colour (0xffe6e7e8)));
    EXPECT_FALSE (BarButton::isBright (juce::Colour (0xffd368ac)));
}
