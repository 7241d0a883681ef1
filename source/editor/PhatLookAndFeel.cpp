/*
 * Supplies the editor's look-and-feel: it loads two knob pictures from embedded resources at
 * construction, resolves fonts through VykGlobalLNF, and draws rotary sliders by rotating and
 * scaling one picture into the slider's bounds, with the stock V4 drawing when no picture is
 * usable.
 */
#include "PhatLookAndFeel.h"

#include "BinaryData.h"
#include "EmbeddedFonts.h"
#include "VykGlobalLNF.h"

namespace
{
// A resource that is missing or does not decode gives a null image.
juce::Image loadImageResource (const char* resourceName)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource (resourceName, size);
    if (data == nullptr || size <= 0)
        return {};

    // Goes through juce::ImageCache, so later loads of the same data can share the decoded image.
    return juce::ImageCache::getFromMemory (data, size);
}
} // namespace

PhatLookAndFeel::PhatLookAndFeel()
{
    preloadEmbeddedTypefaces();
    knobImage = loadImageResource ("KON_GROVET_OD_KNOB_png");
    whiteKnobImage = loadImageResource ("GROVET_WHITE_KNOB_png");
}

PhatLookAndFeel::~PhatLookAndFeel() = default;

juce::Typeface::Ptr PhatLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    return VykGlobalLNF::resolveTypeface (*this, font);
}

void PhatLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // A slider without the property yields an empty string and gets the default picture.
    const auto choice = slider.getProperties().getWithDefault ("knob_image", juce::var()).toString();
    // The white picture is used only when asked for and valid; otherwise knobImage, which may
    // itself be null and is checked next.
    const juce::Image& image = (choice == "grovet_white" && whiteKnobImage.isValid()) ? whiteKnobImage : knobImage;

    if (image.isNull() || image.getWidth() <= 0 || image.getHeight() <= 0)
    {
        juce::LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle,
                                                slider);
        return;
    }

    const auto imageWidth = static_cast<float> (image.getWidth());
    const auto imageHeight = static_cast<float> (image.getHeight());
    const float angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    // Uniform fit: a 400 x 400 picture in 100 x 80 bounds scales by 0.2 and is centred with a
    // 10-pixel left offset.
    const float scale = juce::jmin (static_cast<float> (width) / imageWidth, static_cast<float> (height) / imageHeight);

    // Rotation is about the picture's own centre before scaling, so the knob turns in place.
    const auto transform =
        juce::AffineTransform::rotation (angle, imageWidth * 0.5f, imageHeight * 0.5f)
            .scaled (scale)
            .translated (static_cast<float> (x) + (static_cast<float> (width) - scale * imageWidth) * 0.5f,
                         static_cast<float> (y) + (static_cast<float> (height) - scale * imageHeight) * 0.5f);

    if (g.getClipBounds().isEmpty())
        return;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (image, transform);
}
