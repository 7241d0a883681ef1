/*
 * Fills a PanelStyle from one accent colour. The shadows, outline, gloss and shade are fixed; the
 * second shadow and the fill's top are the accent lightened, and the fill's bottom is the accent
 * darkened. Lightening scales each channel's distance to 255; darkening scales the channel itself.
 * Both truncate.
 */
#include "dialogs/PanelStyleForAccent.h"

namespace VykDialog
{
namespace
{
constexpr float lighterFactor = 0.8064516f; // 1 / 1.24
constexpr float fillTopFactor = 0.862069f;  // 1 / 1.16

juce::uint8 lighten (juce::uint8 c, float factor)
{
    // Example with factor 1/1.24: channel 100 has distance 155, scaled to 125, which gives 130.
    return (juce::uint8) (int)(255.0f - (255.0f - (float)c) * factor);
}

juce::uint8 darken (juce::uint8 c, float factor)
{
    // Example: channel 200 times 1/1.24 is 161.29, which truncates to 161.
    return (juce::uint8) (int)((float)c * factor);
}

juce::Colour lightened (juce::Colour accent, float factor, juce::uint8 alpha)
{
    return juce::Colour (lighten (accent.getRed(), factor), lighten (accent.getGreen(), factor),
                         lighten (accent.getBlue(), factor), alpha);
}
} // namespace

PanelStyle makePanelStyleForAccent (juce::Colour accent)
{
    PanelStyle style;
    style.shadow1Colour = juce::Colour (0x4c000000);
    style.shadow1Radius = 36;
    style.shadow1Spread = 5.0f;
    style.shadow1OffsetY = 10.0f;
    style.shadow2Colour = lightened (accent, lighterFactor, 0x24);
    style.shadow2Radius = 24;
    style.shadow2Spread = 2.0f;
    style.shadow2OffsetY = 2.0f;
    style.fillTop = lightened (accent, fillTopFactor, 0xe6);
    // The same factor darkens the bottom that lightens the upper shadow.
    style.fillBottom = juce::Colour (darken (accent.getRed(), lighterFactor), darken (accent.getGreen(), lighterFactor),
                                     darken (accent.getBlue(), lighterFactor), (juce::uint8)0xd6);
    style.outlineColour = juce::Colour (0x2effffff);
    style.glossColour = juce::Colour (0x08ffffff);
    style.shadeColour = juce::Colour (0x2e000000);
    style.cornerRadius = 18.0f;
    style.outlineThickness = 1.0f;
    return style;
}
} // namespace VykDialog
