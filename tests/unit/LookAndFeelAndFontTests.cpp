/*
 * Tests for the embedded fonts, the font-name lookup shared by two look-and-feels, the shared
 * callout look-and-feel and two rotary knob renderers. Knobs are drawn by calling drawRotarySlider
 * straight into a blank image. The tests then read single pixels, or count pixels of one colour,
 * instead of comparing whole images.
 */
#include "WidgetTestSupport.h"
#include "editor/EmbeddedFonts.h"
#include "editor/PhatLookAndFeel.h"
#include "editor/TransparentCalloutLookAndFeel.h"
#include "editor/VykGlobalLNF.h"
#include "editor/VykasaWhiteSmallKnobVectorLNF.h"

#include <gtest/gtest.h>

TEST (EmbeddedFonts, TypefacesLoadAndFactoriesCarryThem)
{
    // Each getter must yield a loaded typeface, and repeated calls must return the same pointer.
    ASSERT_NE (getMontserratMediumTypeface(), nullptr);
    ASSERT_NE (getMontserratBoldTypeface(), nullptr);
    ASSERT_NE (getMontserratLightTypeface(), nullptr);
    ASSERT_NE (getJostBlackTypeface(), nullptr);
    EXPECT_EQ (getMontserratMediumTypeface(), getMontserratMediumTypeface());

    // The factories carry the embedded typeface along with the requested height. The fallback and
    // small label fonts also resolve to medium Montserrat, the label at height 16.
    const auto plain = makeMontserratFont (17.0f);
    EXPECT_EQ (plain.getTypefacePtr(), getMontserratMediumTypeface());
    EXPECT_FLOAT_EQ (plain.getHeight(), 17.0f);
    EXPECT_EQ (makeMontserratBoldFont (16.0f).getTypefacePtr(), getMontserratBoldTypeface());
    EXPECT_TRUE (makeMontserratBoldFont (16.0f).isBold());
    EXPECT_EQ (makeMontserratFallbackFont (17.0f).getTypefacePtr(), getMontserratMediumTypeface());
    EXPECT_EQ (getSmallLabelFont().getTypefacePtr(), getMontserratMediumTypeface());
    EXPECT_FLOAT_EQ (getSmallLabelFont().getHeight(), 16.0f);
    EXPECT_GT (plain.getStringWidthFloat ("VANTU"), 0.0f);
}

TEST (EmbeddedFonts, TypefaceByFontName)
{
    struct Case
    {
        const char* name;
        int style;
        juce::Typeface::Ptr expected;
    };
    // Family names match without regard to case. A Light name picks the light face even when bold
    // is asked for, any Jost name picks the black face, and unknown or empty names fall back to
    // medium Montserrat.
    const Case cases[] = {
        {"Montserrat", juce::Font::plain, getMontserratMediumTypeface()},
        {"MONTSERRAT", juce::Font::bold, getMontserratBoldTypeface()},
        {"Montserrat Light", juce::Font::bold, getMontserratLightTypeface()},
        {"montserrat light", juce::Font::plain, getMontserratLightTypeface()},
        {"Jost", juce::Font::plain, getJostBlackTypeface()},
        {"JOST Black", juce::Font::bold, getJostBlackTypeface()},
        {"Arial", juce::Font::bold, getMontserratMediumTypeface()},
        {"", juce::Font::plain, getMontserratMediumTypeface()},
    };
    VykGlobalLNF global;
    PhatLookAndFeel phat;
    // The free function and both look-and-feels must agree on every case.
    for (const auto& c : cases)
    {
        const juce::Font font (c.name, 14.0f, c.style);
        EXPECT_EQ (getTypefaceForFontName (font), c.expected) << c.name;
        EXPECT_EQ (global.getTypefaceForFont (font), c.expected) << c.name;
        EXPECT_EQ (phat.getTypefaceForFont (font), c.expected) << c.name;
    }
    // The platform's default sans-serif name also maps to medium Montserrat.
    EXPECT_EQ (getTypefaceForFontName (juce::Font (juce::Font::getDefaultSansSerifFontName(), 12.0f, 0)),
               getMontserratMediumTypeface());
}

TEST (SharedCalloutLookAndFeel, SharedWhileHeldAndRemadeAfterwards)
{
    // Held weakly so the test can see whether the shared instance outlives its last strong
    // reference.
    std::weak_ptr<TransparentCalloutLookAndFeel> first;
    {
        auto a = getSharedCalloutLookAndFeel();
        auto b = getSharedCalloutLookAndFeel();
        EXPECT_EQ (a, b);
        first = a;
    }
    // Once both holders leave scope the instance is destroyed, and the next request builds a fresh
    // one.
    EXPECT_TRUE (first.expired());
    auto next = getSharedCalloutLookAndFeel();
    ASSERT_NE (next, nullptr);
}

namespace
{
// Renders into a cleared ARGB image, so untouched pixels stay transparent. pos is the proportional
// position, and the start and end angles come from the slider's rotary parameters.
juce::Image drawKnob (juce::LookAndFeel_V4& lnf, juce::Slider& slider, float pos, int size = 64)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    const auto params = slider.getRotaryParameters();
    lnf.drawRotarySlider (g, 0, 0, size, size, pos, params.startAngleRadians, params.endAngleRadians, slider);
    return image;
}

bool isDot (juce::Colour c)
{
    // Matches the dark dot colour within a tolerance of 10.
    return widgetTest::near (c, juce::Colour (0xff2d2d2d), 10);
}
} // namespace

TEST (WhiteSmallKnob, DotPointsUpAtMidRangeAndMirrorsAtTheEnds)
{
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    auto& lnf = getWhiteSmallKnobLookAndFeel();
    EXPECT_EQ (&lnf, &getWhiteSmallKnobLookAndFeel());

    // r = 32: the dot sits 20 pixels from the centre with radius 4.
    auto image = drawKnob (lnf, slider, 0.5f);
    // With r = 32 the centre is at 32,32, so at mid range the dot points straight up at 32,12. The
    // opposite point, 32,44, shows the light knob body.
    EXPECT_TRUE (isDot (image.getPixelAt (32, 12)));
    EXPECT_TRUE (widgetTest::near (image.getPixelAt (32, 44), juce::Colour (0xffe6e7e8), 2));

    const auto atMin = drawKnob (lnf, slider, 0.0f);
    const auto atMax = drawKnob (lnf, slider, 1.0f);
    int dotPixels = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            // The minimum and maximum positions must be mirror images across the vertical axis,
            // with x mapping to 63 - x.
            EXPECT_EQ (isDot (atMin.getPixelAt (x, y)), isDot (atMax.getPixelAt (63 - x, y))) << x << "," << y;
            if (isDot (atMin.getPixelAt (x, y)))
                ++dotPixels;
        }
    // More than 20 dot pixels are required, so the symmetry check cannot pass on two images that
    // both lack a dot.
    EXPECT_GT (dotPixels, 20);
}

TEST (PhatLookAndFeel, KnobImageChoiceIsCaseSensitiveAndMissingImagesAreSafe)
{
    PhatLookAndFeel lnf;
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.setBounds (0, 0, 80, 80);

    juce::Image red (juce::Image::ARGB, 16, 16, true), green (juce::Image::ARGB, 16, 16, true);
    red.clear (red.getBounds(), juce::Colours::red);
    green.clear (green.getBounds(), juce::Colours::lime);
    // Solid colour images make the chosen picture readable from the centre pixel alone.
    lnf.knobImage = red;
    lnf.whiteKnobImage = green;

    EXPECT_EQ (drawKnob (lnf, slider, 0.5f, 80).getPixelAt (40, 40), juce::Colours::red);
    // Only the exact lower-case value selects the white image. A differently cased value falls
    // back to the default knob image.
    slider.getProperties().set ("knob_image", "grovet_white");
    EXPECT_EQ (drawKnob (lnf, slider, 0.5f, 80).getPixelAt (40, 40), juce::Colours::lime);
    slider.getProperties().set ("knob_image", "Grovet_White");
    EXPECT_EQ (drawKnob (lnf, slider, 0.5f, 80).getPixelAt (40, 40), juce::Colours::red);

    // No usable picture: the plain rotary slider is drawn instead, without failing.
    lnf.knobImage = {};
    lnf.whiteKnobImage = {};
    const auto fallback = drawKnob (lnf, slider, 0.3f, 80);
    int drawn = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            if (fallback.getPixelAt (x, y).getAlpha() > 0)
                ++drawn;
    // Any non-transparent pixel shows the fallback drew something.
    EXPECT_GT (drawn, 0);
}
