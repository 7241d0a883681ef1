/*
 * Exercises the shadow cache, shadow and panel drawing, and the stack blur by their visible
 * results. The cache tests count entries with getShadowCacheSize and compare the addresses of
 * returned images to show which requests share one entry. The drawing tests paint into cleared
 * ARGB images and read alpha back at chosen pixels. The cache persists from test to test, so each
 * test compares counts against a value it takes at its own start, never against a fixed number.
 */
#include "WidgetTestSupport.h"
#include "editor/InfoPanel.h"
#include "editor/PanelPainter.h"
#include "editor/StackBlur.h"

#include <gtest/gtest.h>

TEST (ShadowCache, InfoPanelShadowSizesAndReuse)
{
    // A real InfoPanel is painted once so that the cache already holds every shadow it needs
    // before anything is measured.
    InfoPanel panel;
    panel.setSize (240, 288);
    widgetTest::snapshot (panel);
    const auto afterFirst = getShadowCacheSize();

    // The shadow images the default style asks for: 256 x 304 inside a 110 margin, 248 x 296 inside 70.
    const auto style = getDefaultPanelStyle();
    // Same parameters the panel uses, so both lookups hit existing entries: 256 + 2 * 110 = 476 by
    // 304 + 2 * 110 = 524, and 248 + 2 * 70 = 388 by 296 + 2 * 70 = 436.
    const auto& wide = getCachedShadowImage (256, 304, 12.0f, style.shadow1Colour, 52);
    const auto& tight = getCachedShadowImage (248, 296, 12.0f, style.shadow2Colour, 32);
    EXPECT_EQ (wide.getBounds(), juce::Rectangle<int> (476, 524));
    EXPECT_EQ (tight.getBounds(), juce::Rectangle<int> (388, 436));
    EXPECT_EQ (getShadowCacheSize(), afterFirst);

    // Painting again at an unchanged size must reuse both entries rather than add to them.
    widgetTest::snapshot (panel);
    EXPECT_EQ (getShadowCacheSize(), afterFirst);

    // One pixel taller changes the size of both shadow layers, so each gets a new entry: two more
    // in all.
    panel.setSize (240, 289);
    widgetTest::snapshot (panel);
    EXPECT_EQ (getShadowCacheSize(), afterFirst + 2);
}

TEST (ShadowCache, KeysNormaliseRadiiAndCorners)
{
    const juce::Colour colour (0x55000000);
    const auto before = getShadowCacheSize();

    // Blur radii 0, 1 and 2 resolve to one entry (equal addresses), whose image has a 10-pixel
    // margin on each side: 31 + 20 by 17 + 20.
    const auto& blur0 = getCachedShadowImage (31, 17, 5.0f, colour, 0);
    const auto& blur1 = getCachedShadowImage (31, 17, 5.0f, colour, 1);
    const auto& blur2 = getCachedShadowImage (31, 17, 5.0f, colour, 2);
    EXPECT_EQ (&blur0, &blur1);
    EXPECT_EQ (&blur0, &blur2);
    EXPECT_EQ (blur0.getBounds(), juce::Rectangle<int> (31 + 20, 17 + 20));
    EXPECT_EQ (getShadowCacheSize(), before + 1);

    // Corner radii a few thousandths apart (12.001 and 12.004) share an entry, while 12.0 and
    // 12.01 are kept apart.
    EXPECT_EQ (&getCachedShadowImage (31, 17, 12.001f, colour, 8), &getCachedShadowImage (31, 17, 12.004f, colour, 8));
    EXPECT_NE (&getCachedShadowImage (31, 17, 12.0f, colour, 8), &getCachedShadowImage (31, 17, 12.01f, colour, 8));

    // Zero and negative sizes still make a 1 x 1 shape.
    EXPECT_EQ (getCachedShadowImage (0, -4, 0.0f, colour, 3).getBounds(), juce::Rectangle<int> (1 + 24, 1 + 24));
}

// The 20 x 20 rectangle at (40, 40) covers pixels 40 to 59, so 50 - d and 49 + d are mirror pairs
// around its centre.
TEST (ShadowCache, SmallBlurShadowLandsUnderThePanel)
{
    // Blur radii below 3 are drawn with the margin of the image they share (radius 2), so the shadow
    // stays centred on its bounds.
    for (int blur : {0, 1, 2})
    {
        juce::Image image (juce::Image::ARGB, 100, 100, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::black);
        drawShadow (g, {40.0f, 40.0f, 20.0f, 20.0f}, 0.0f, juce::Colour (0xff000000), blur, 0.0f, 0.0f);

        EXPECT_GT (image.getPixelAt (50, 50).getAlpha(), 250) << blur;
        for (int d : {8, 11, 12, 13})
        {
            EXPECT_NEAR (image.getPixelAt (50 - d, 50).getAlpha(), image.getPixelAt (49 + d, 50).getAlpha(), 2)
                << blur << " " << d;
            EXPECT_NEAR (image.getPixelAt (50, 50 - d).getAlpha(), image.getPixelAt (50, 49 + d).getAlpha(), 2)
                << blur << " " << d;
        }
        // Pixel 30 is ten pixels left of the rectangle's edge and must stay fully clear for every
        // small radius.
        EXPECT_EQ (image.getPixelAt (30, 50).getAlpha(), 0);
    }
}

TEST (PanelPainter, TransparentShadowsAreSkippedAndStateIsKept)
{
    // Both shadow colours are fully transparent, so drawing the panel must add no cache entry.
    auto style = getDefaultPanelStyle();
    style.cornerRadius = 12.0f;
    style.shadow1Colour = juce::Colours::transparentBlack;
    style.shadow2Colour = juce::Colours::transparentBlack;

    const auto before = getShadowCacheSize();
    juce::Image image (juce::Image::ARGB, 200, 120, true);
    juce::Graphics g (image);
    // The clip stops at x = 190, which lets the fills below show whether drawPanel left the
    // caller's clip in place.
    g.reduceClipRegion (0, 0, 190, 120);
    g.setColour (juce::Colours::red);
    const auto clip = g.getClipBounds();

    drawPanel (g, {10.0f, 10.0f, 160.0f, 100.0f}, style);
    EXPECT_EQ (getShadowCacheSize(), before);
    // Whatever drawPanel changes on the context must be restored before it returns.
    EXPECT_EQ (g.getClipBounds(), clip);

    // Panel fill present, corners outside the card untouched.
    EXPECT_GT (image.getPixelAt (90, 60).getAlpha(), 180);
    // (10, 10) is the card's top-left corner, cut away by the 12-pixel rounding.
    EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 0);

    // The caller's fill colour and origin are unchanged.
    g.fillRect (195, 0, 5, 5); // outside the clip: nothing
    // Red landing at (182, 2) shows that the fill colour and the origin are still the caller's
    // after drawPanel.
    g.fillRect (180, 0, 5, 5);
    EXPECT_EQ (image.getPixelAt (182, 2), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (197, 2).getAlpha(), 0);
}

TEST (StackBlur, PublishedTablesAndNoOverflowAtTheLargestRadius)
{
    // A few table entries are pinned at both ends of the range and on each side of the step
    // between 180 and 181.
    EXPECT_EQ (StackBlurTables::multiplierFor (0), 512u);
    EXPECT_EQ (StackBlurTables::shiftFor (0), 9);
    EXPECT_EQ (StackBlurTables::multiplierFor (2), 456u);
    EXPECT_EQ (StackBlurTables::shiftFor (2), 12);
    EXPECT_EQ (StackBlurTables::multiplierFor (180), 257u);
    EXPECT_EQ (StackBlurTables::multiplierFor (181), 507u);
    EXPECT_EQ (StackBlurTables::multiplierFor (254), 259u);
    EXPECT_EQ (StackBlurTables::shiftFor (254), 24);

    // A fully opaque image stays fully opaque at every radius, the largest included.
    for (auto format : {juce::Image::ARGB, juce::Image::SingleChannel, juce::Image::RGB})
    {
        juce::Image image (format, 300, 40, true);
        image.clear (image.getBounds(), juce::Colours::white);
        // Opaque white staying exactly white at the largest radius shows that the running sums do
        // not overflow, in each of the three pixel formats.
        stackBlur (image, 400); // clamped to 254
        for (int x : {0, 150, 299})
            EXPECT_EQ (image.getPixelAt (x, 20), juce::Colours::white) << static_cast<int> (format);
    }
}

TEST (StackBlur, SpreadsAPointSymmetrically)
{
    juce::Image image (juce::Image::SingleChannel, 41, 41, true);
    image.setPixelAt (20, 20, juce::Colours::white);
    // The 5 x 5 square from 18 to 22 is centred on (20, 20) and also covers the pixel set just
    // before.
    image.clear ({18, 18, 5, 5}, juce::Colours::white);
    stackBlur (image, 4);
    const auto centre = image.getPixelAt (20, 20).getAlpha();
    EXPECT_GT (centre, 0);
    EXPECT_LT (centre, 255);
    // Pixels 16 and 24 lie four away from the centre on either side, as do rows 15 and 25 give or
    // take the square's edge, so a symmetric kernel gives them equal alpha.
    EXPECT_EQ (image.getPixelAt (16, 20).getAlpha(), image.getPixelAt (24, 20).getAlpha());
    EXPECT_EQ (image.getPixelAt (20, 15).getAlpha(), image.getPixelAt (20, 25).getAlpha());
    // The corner is far beyond a radius-4 spread from the square, so it stays empty.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
}
