/*
 * Paints the plug-in's rounded panels and their blurred shadows. drawPanel clips to the rounded
 * outline, lays two drawShadow passes, then a translucent vertical gradient, a top gloss band, a
 * bottom shade band and an outline. drawShadow takes its mask from getCachedShadowImage, a
 * process-wide map keyed on size, rounded corner radius, normalised blur and colour, whose missing
 * entries makeShadowImage builds. The same margin formula sizes the image and offsets it when
 * drawn, so the two must stay in step.
 */
#include "PanelPainter.h"

#include "StackBlur.h"

#include <cmath>
#include <map>
#include <tuple>

namespace
{
// std::nearbyint follows the current rounding mode; under the default one halves go to the even
// neighbour, so 2.5 gives 2 and 3.5 gives 4.
int roundHalfEven (float value) noexcept
{
    return static_cast<int> (std::nearbyint (value));
}

std::map<ShadowKey, juce::Image>& getShadowCache()
{
    // Heap-allocated and never freed: images handed out stay valid until the module is gone.
    static auto* cache = new std::map<ShadowKey, juce::Image>();
    return *cache;
}
} // namespace

bool ShadowKey::operator<(const ShadowKey& other) const noexcept
{
    return std::make_tuple (width, height, cornerKey, blurRadius, colour.getARGB()) <
           std::make_tuple (other.width, other.height, other.cornerKey, other.blurRadius, other.colour.getARGB());
}

PanelStyle getDefaultPanelStyle()
{
    PanelStyle style;
    style.shadow1Colour = juce::Colour (0x7a000000);
    style.shadow1Radius = 52;
    style.shadow1Spread = 8.0f;
    style.shadow1OffsetY = 16.0f;
    style.shadow2Colour = juce::Colour (0x3b000000);
    style.shadow2Radius = 32;
    style.shadow2Spread = 4.0f;
    style.shadow2OffsetY = 5.0f;
    style.fillTop = juce::Colour::fromFloatRGBA (0.06f, 0.06f, 0.07f, 0.87f);
    style.fillBottom = juce::Colour::fromFloatRGBA (0.01f, 0.01f, 0.02f, 0.82f);
    style.outlineColour = juce::Colours::white.withAlpha (0.2f);
    style.glossColour = juce::Colours::white.withAlpha (0.1f);
    style.shadeColour = juce::Colour (0x3d000000);
    style.cornerRadius = 18.0f;
    style.outlineThickness = 1.0f;
    return style;
}

int normaliseShadowBlurRadius (int blurRadius) noexcept
{
    return blurRadius < 3 ? 2 : blurRadius;
}

int shadowMarginFor (int blurRadius) noexcept
{
    // A blur of 52 gives a margin of 110 pixels on each side; the floor of 6 only matters for
    // radii below 0.
    return juce::jmax (2 * blurRadius + 6, 6);
}

std::size_t getShadowCacheSize()
{
    return getShadowCache().size();
}

juce::Image makeShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius)
{
    const int w = width < 2 ? 1 : width;
    const int h = height < 2 ? 1 : height;
    const int margin = shadowMarginFor (blurRadius);

    // The cleared image starts fully transparent, so only the rounded rectangle carries alpha; a
    // 100 x 40 card with blur 52 gives a 320 x 260 image.
    juce::Image image (juce::Image::ARGB, w + 2 * margin, h + 2 * margin, true, juce::NativeImageType());
    {
        juce::Graphics g (image);
        g.setColour (colour);
        g.fillRoundedRectangle (static_cast<float> (margin), static_cast<float> (margin), static_cast<float> (w),
                                static_cast<float> (h), cornerRadius);
    }

    if (image.isValid() && image.getWidth() > 0 && image.getHeight() > 0 && blurRadius > 0)
        stackBlur (image, juce::jlimit (2, 254, blurRadius));

    return image;
}

const juce::Image& getCachedShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius)
{
    // The corner radius is keyed in hundredths, so 18.0 becomes 1800 and radii within about 0.005
    // of each other share one image, made with whichever radius asked first.
    const ShadowKey key{width < 2 ? 1 : width, height < 2 ? 1 : height, roundHalfEven (cornerRadius * 100.0f),
                        normaliseShadowBlurRadius (blurRadius), colour};

    auto& cache = getShadowCache();
    auto found = cache.find (key);
    if (found != cache.end())
        return found->second;

    auto image = makeShadowImage (key.width, key.height, cornerRadius, colour, key.blurRadius);
    // Map nodes are not moved by later inserts and nothing is erased, so the returned reference
    // stays valid.
    return cache.emplace (key, std::move (image)).first->second;
}

void drawShadow (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerRadius, juce::Colour colour,
                 int blurRadius, float spread, float offsetY)
{
    if (colour.getAlpha() == 0)
        return;

    // Same margin as the cached image, so the blurred shape lands exactly where the panel is.
    const int margin = shadowMarginFor (normaliseShadowBlurRadius (blurRadius));
    // Spread grows the shape on every side: a 200-pixel-wide panel with spread 8 gives a
    // 216-pixel-wide shadow.
    const int sw = juce::jmax (1, roundHalfEven (juce::jmax (0.0f, bounds.getWidth() + 2.0f * spread)));
    const int sh = juce::jmax (1, roundHalfEven (juce::jmax (0.0f, bounds.getHeight() + 2.0f * spread)));

    const auto& image = getCachedShadowImage (sw, sh, cornerRadius, colour, blurRadius);

    const int px = roundHalfEven (bounds.getX() - spread) - margin;
    const int py = roundHalfEven (bounds.getY() - spread + offsetY) - margin;

    if (image.isNull() || g.getClipBounds().isEmpty())
        return;

    juce::Graphics::ScopedSaveState state (g);
    // The image's alpha becomes the clip mask and fillAll paints through it with the current fill;
    // the saved state restores the clip afterwards.
    g.reduceClipRegion (image, juce::AffineTransform::translation (static_cast<float> (px), static_cast<float> (py)));
    g.fillAll();
}

void drawPanel (juce::Graphics& g, juce::Rectangle<float> bounds, const PanelStyle& style)
{
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    const float r = style.cornerRadius;

    juce::Path panel;
    panel.addRoundedRectangle (bounds, r);

    juce::Graphics::ScopedSaveState state (g);
    // Everything below, the shadows included, is clipped to the panel's own outline.
    g.reduceClipRegion (panel);

    drawShadow (g, bounds, r, style.shadow1Colour, style.shadow1Radius, style.shadow1Spread, style.shadow1OffsetY);
    drawShadow (g, bounds, r, style.shadow2Colour, style.shadow2Radius, style.shadow2Spread, style.shadow2OffsetY);

    // The fill's alpha is below 1, so the shadows drawn just before stay visible through it.
    g.setGradientFill (juce::ColourGradient (style.fillTop, x, y, style.fillBottom, x, y + h, false));
    g.fillRoundedRectangle (bounds, r);

    const float ix = x + 1.5f, iy = y + 1.5f;
    const float iw = juce::jmax (0.0f, w - 3.0f), ih = juce::jmax (0.0f, h - 3.0f);
    const float cx = ix + iw * 0.5f;

    // For a 100-pixel-high panel the gloss covers the top 46 of the 97 inner pixels, fading from
    // glossColour to clear.
    const float gh = juce::jmin (ih, h * 0.46f);
    if (gh > 0.0f)
    {
        g.setGradientFill (
            juce::ColourGradient (style.glossColour, cx, iy, style.glossColour.withAlpha (0.0f), cx, iy + gh, false));
        g.fillRect (ix, iy, iw, gh);
    }

    const float sh = juce::jmin (ih, h * 0.52f);
    // The shade band ends at the inner bottom: with h = 100 it is 52 pixels high and starts 45
    // pixels below the inner top.
    const float sy = iy + ih - sh;
    if (sh > 0.0f)
    {
        g.setGradientFill (
            juce::ColourGradient (style.shadeColour.withAlpha (0.0f), cx, sy, style.shadeColour, cx, sy + sh, false));
        g.fillRect (ix, sy, iw, sh);
    }

    g.setColour (style.outlineColour);
    // Inset by half a pixel and shrunk by one, so a stroke centred on the path stays inside
    // bounds.
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), r,
                            style.outlineThickness);
}
