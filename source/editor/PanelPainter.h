#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

// The look of the plug-in's floating surfaces: a dark translucent rounded card with two blurred shadow
// images as depth shading inside it, a vertical gradient, a top gloss, a bottom shade and a thin outline.
struct PanelStyle
{
    juce::Colour shadow1Colour;
    int shadow1Radius;
    float shadow1Spread;
    float shadow1OffsetY;
    juce::Colour shadow2Colour;
    int shadow2Radius;
    float shadow2Spread;
    float shadow2OffsetY;
    juce::Colour fillTop;
    juce::Colour fillBottom;
    juce::Colour outlineColour;
    juce::Colour glossColour;
    juce::Colour shadeColour;
    float cornerRadius;
    float outlineThickness;
};

PanelStyle getDefaultPanelStyle();

// Paints the panel into bounds; the Graphics clip, fill and transform are left as they were.
void drawPanel (juce::Graphics& g, juce::Rectangle<float> bounds, const PanelStyle& style);

// One cached shadow, drawn as an alpha mask with the Graphics' current fill.
void drawShadow (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerRadius, juce::Colour colour,
                 int blurRadius, float spread, float offsetY);

// The blurred rounded rectangle for these values, made once per process and kept.
const juce::Image& getCachedShadowImage (int width, int height, float cornerRadius, juce::Colour colour,
                                         int blurRadius);

// A blurred rounded rectangle of w x h inside a margin of shadowMarginFor (blur) on every side.
juce::Image makeShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius);

// Blur radii below 3 all mean 2: the cache key, the image margin and the drawing position use this.
int normaliseShadowBlurRadius (int blurRadius) noexcept;
int shadowMarginFor (int blurRadius) noexcept;

struct ShadowKey
{
    int width;
    int height;
    int cornerKey;
    int blurRadius;
    juce::Colour colour;

    bool operator<(const ShadowKey& other) const noexcept;
};

// Number of shadow images made so far.
std::size_t getShadowCacheSize();
