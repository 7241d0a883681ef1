/*
 * Paints and animates the interface's text button. The setters store style flags and, apart from
 * the inline ones, repaint. Mouse enter, exit and press call animateHoverTo, which records a start
 * value and time and runs a 33 ms timer; timerCallback blends hoverValue toward the target over
 * 250 ms. paintButton picks fill and text colours from the style flags and hover value, then fills
 * a shape with the chosen rounded corners. It then draws either plain text, or the name and dirty
 * star that layoutPresetDisplay places using elide. Right presses call onRightClick and never
 * reach the base button's click handling.
 */
#include "BarButton.h"

#include <cmath>

namespace
{
constexpr juce::uint32 plainFillArgb = 0xff4c4c4c;
constexpr juce::uint32 plainHoverBaseArgb = 0xff383838;
constexpr juce::uint32 lightTextColourArgb = 0xfff2f0e9;
constexpr juce::uint32 darkTextColourArgb = 0xff1c1c1c;
constexpr juce::uint32 solidDefaultFillArgb = 0xff2d2d2d;
constexpr juce::uint32 accentArgb = 0xffd368ac;
constexpr juce::uint32 shortcutHoverArgb = 0xffdc91c2;
} // namespace

BarButtonColours makeAccentToggleColours (bool on)
{
    return {on ? juce::Colour (accentArgb) : juce::Colour (solidDefaultFillArgb), juce::Colours::white};
}

BarButton::BarButton (const juce::String& buttonText, const juce::Font& buttonFont)
    : juce::Button (buttonText), font (buttonFont)
{
}

BarButton::~BarButton()
{
    stopTimer();
}

bool BarButton::isBright (juce::Colour colour) noexcept
{
    // Brightness is the root of weighted squared channels. White gives sqrt(0.241+0.691+0.068) =
    // 1.0, which is bright; grey at 0.5 per channel gives 0.5, not bright; pure green gives about
    // 0.83, bright.
    const double r = colour.getRed() / 255.0, g = colour.getGreen() / 255.0, b = colour.getBlue() / 255.0;
    return std::sqrt (0.241 * r * r + 0.691 * g * g + 0.068 * b * b) > 0.65;
}

void BarButton::setSelected (bool shouldBeSelected)
{
    // An unchanged state skips the repaint.
    if (selected == shouldBeSelected)
        return;
    selected = shouldBeSelected;
    repaint();
}

void BarButton::setCornerFlags (bool topLeft, bool topRight, bool bottomRight, bool bottomLeft)
{
    roundTopLeft = topLeft;
    roundTopRight = topRight;
    roundBottomRight = bottomRight;
    roundBottomLeft = bottomLeft;
    repaint();
}

bool BarButton::isCornerRounded (int cornerIndexClockwiseFromTopLeft) const noexcept
{
    switch (cornerIndexClockwiseFromTopLeft)
    {
        case 0:
            return roundTopLeft;
        case 1:
            return roundTopRight;
        case 2:
            return roundBottomRight;
        case 3:
            return roundBottomLeft;
        default:
            // Any index outside 0..3 counts as a square corner.
            return false;
    }
}

void BarButton::setColours (juce::Colour fill, juce::Colour textToUse)
{
    fillColour = fill;
    textColour = textToUse;
    hasCustomColours = true;
    repaint();
}

void BarButton::setAccentOutline (bool shouldUseAccentOutline)
{
    accentOutline = shouldUseAccentOutline;
    repaint();
}

void BarButton::setAutoContrastText()
{
    autoContrastText = true;
    repaint();
}

void BarButton::setHoverOutline (bool shouldDrawHoverOutline)
{
    hoverOutline = shouldDrawHoverOutline;
    repaint();
}

void BarButton::animateHoverTo (float target)
{
    // The fade starts from the current value, so a reversal midway has no jump. Leaving at 0.6
    // fades from 0.6 to 0, still over the full 250 ms.
    hoverStart = hoverValue;
    hoverTarget = juce::jlimit (0.0f, 1.0f, target);
    hoverStartTime = getNowMs();
    // Restarting the timer on every call also moves the fade's time origin to now.
    startTimer (33);
}

void BarButton::resetHover()
{
    stopTimer();
    hoverValue = 0.0f;
    hoverStart = 0.0f;
    hoverTarget = 0.0f;
    repaint();
}

void BarButton::timerCallback()
{
    // A button that is no longer showing stops animating; hoverValue stays wherever it was.
    if (!isShowing())
    {
        stopTimer();
        return;
    }

    // t is the elapsed fraction of 250 ms, clamped to 0..1. 100 ms into a fade from 0 to 1, t =
    // 0.4 and hoverValue = 0.4.
    const float t = juce::jlimit (0.0f, 1.0f, static_cast<float> (getNowMs() - hoverStartTime) / 250.0f);
    hoverValue = hoverStart + (hoverTarget - hoverStart) * t;
    if (t >= 1.0f)
        stopTimer();
    repaint();
}

void BarButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    animateHoverTo (1.0f);
}

void BarButton::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);
    // With the lock property true, hoverValue holds its level until a later animateHoverTo or
    // resetHover.
    if (!static_cast<bool> (getProperties().getWithDefault ("menuHoverLock", false)))
        animateHoverTo (0.0f);
}

void BarButton::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        // Remembered so that the matching mouseUp skips juce::Button::mouseUp; a right click never
        // reaches the base button's click handling.
        rightButtonDown = true;
        animateHoverTo (1.0f);
        if (onRightClick)
        {
            // The callback runs through a copy, so it stays alive even if it reassigns or clears
            // onRightClick.
            auto callback = onRightClick;
            callback (e);
        }
        return;
    }

    rightButtonDown = false;
    // A button that clicks on the press may be deleted by its own click.
    juce::Component::SafePointer<BarButton> safeThis (this);
    juce::Button::mouseDown (e);
    if (safeThis != nullptr)
        animateHoverTo (1.0f);
}

void BarButton::mouseUp (const juce::MouseEvent& e)
{
    if (rightButtonDown)
    {
        rightButtonDown = false;
        return;
    }
    juce::Button::mouseUp (e);
}

juce::Path BarButton::makeShape (float x, float y, float w, float h, float radius) const
{
    juce::Path shape;
    const bool anyCorner = roundTopLeft || roundTopRight || roundBottomRight || roundBottomLeft;
    // juce's addRoundedRectangle takes its corner flags as top-left, top-right, bottom-left,
    // bottom-right, while they are stored clockwise; hence bottomLeft is passed before
    // bottomRight. With radius 0 or no rounded corner, a plain rectangle is used.
    if (radius > 0.0f && anyCorner)
        shape.addRoundedRectangle (x, y, w, h, radius, radius, roundTopLeft, roundTopRight, roundBottomLeft,
                                   roundBottomRight);
    else
        shape.addRectangle (x, y, w, h);
    return shape;
}

int BarButton::getTextWidth (const juce::String& s) const
{
    // Rounded up, so a width of 37.2 px counts as 38 and elided text never exceeds its room.
    return static_cast<int> (std::ceil (font.getStringWidthFloat (s)));
}

juce::String BarButton::elide (const juce::String& source, int maxWidth) const
{
    if (source.isEmpty() || maxWidth <= 0)
        return {};
    if (getTextWidth (source) <= maxWidth)
        return source;

    const juce::String dots ("...");
    if (getTextWidth (dots) >= maxWidth)
        return dots;

    // A binary search for the longest prefix length lo whose text plus "..." fits. mid rounds up,
    // so lo = mid always progresses. If 6 characters plus dots fit but 7 do not, the result is lo
    // = 6.
    int lo = 0, hi = source.length();
    while (lo < hi)
    {
        const int mid = (lo + hi + 1) / 2;
        if (getTextWidth (source.substring (0, mid) + dots) <= maxWidth)
            lo = mid;
        else
            hi = mid - 1;
    }
    return source.substring (0, lo) + dots;
}

BarButton::PresetDisplayLayout BarButton::layoutPresetDisplay() const
{
    constexpr int inset = 2;
    // Text room inside a 2 px inset on each side, never negative; a 100 px button gives 96.
    const int tw = juce::jmax (0, juce::jmax (0, getWidth() - inset) - inset);

    const auto& props = getProperties();
    // The presetName property, when present, is shown instead of the button text.
    const auto name = props.contains ("presetName") ? props["presetName"].toString() : getButtonText();

    PresetDisplayLayout layout;
    layout.star = static_cast<bool> (props.getWithDefault ("presetDirty", false)) ? "*" : "";

    // Name room after two padding spaces and the star. With tw 96, 4 px spaces and a 6 px star,
    // the name gets 82 px.
    const int avail = juce::jmax (0, tw - getTextWidth (" ") - getTextWidth (" ") - getTextWidth (layout.star));
    layout.label = " " + elide (name, avail) + " ";

    const int labelWidth = getTextWidth (layout.label);
    const int starWidth = getTextWidth (layout.star);
    layout.x = static_cast<float> (inset);
    // Label and star are centred as one block; when together they reach tw, the text starts at the
    // inset instead.
    if (labelWidth + starWidth < tw)
        layout.x += static_cast<float> (tw - labelWidth - starWidth) * 0.5f;

    const auto h = static_cast<float> (getHeight());
    // Centres the font's ascent plus descent vertically. Height 24, ascent 12 and descent 4 give
    // (24 - 16) / 2 + 12 = 16.
    layout.baseline = (h - (font.getAscent() + font.getDescent())) * 0.5f + font.getAscent();
    return layout;
}

void BarButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const float hover = juce::jlimit (0.0f, 1.0f, hoverValue);

    juce::Colour fill, textCol;
    bool shortcutAccent = false;

    // In solid style the hover blends the base fill toward a target. The target is the lighter
    // accent for a "shortcut" role button filled with the accent, the accent with accentHover on,
    // white for a bright base, and grey otherwise.
    if (solidStyle)
    {
        const auto fill0 = hasCustomColours ? fillColour : juce::Colour (solidDefaultFillArgb);
        const auto text0 = hasCustomColours ? textColour : juce::Colours::white;
        const auto role = getProperties().getWithDefault ("role", juce::var()).toString();
        shortcutAccent = accentHover && role.equalsIgnoreCase ("shortcut") && fill0 == juce::Colour (accentArgb);

        const auto target = shortcutAccent     ? juce::Colour (shortcutHoverArgb)
                            : accentHover      ? juce::Colour (accentArgb)
                            : isBright (fill0) ? juce::Colours::white
                                               : juce::Colour (plainFillArgb);
        fill = fill0.interpolatedWith (target, hover);

        textCol = lightText ? juce::Colours::white : text0;
        // Auto contrast tests the blended fill, so the text flips between black and white as the
        // hover fade passes the brightness threshold; light text and shortcut accent keep their
        // own colour.
        if (autoContrastText && !lightText && !shortcutAccent)
            textCol = isBright (fill) ? juce::Colours::black : juce::Colours::white;
    }
    else
    {
        fill = juce::Colour (plainFillArgb);
        // Plain style is fixed grey; with hoverFill, a darker base brightens to that grey as hover
        // rises, and a disabled button shows no hover.
        if (hoverFill)
            fill = juce::Colour (plainHoverBaseArgb)
                       .interpolatedWith (juce::Colour (plainFillArgb), isEnabled() ? hover : 0.0f);

        // Disabled buttons always use dark text; enabled ones get light text when lightText,
        // toggled on or selected.
        if (!isEnabled())
            textCol = juce::Colour (darkTextColourArgb);
        else
            textCol = (lightText || getToggleState() || selected) ? juce::Colour (lightTextColourArgb)
                                                                  : juce::Colour (darkTextColourArgb);
    }

    g.setColour (fill);
    g.fillPath (makeShape (0.0f, 0.0f, w, h, cornerRadius));

    g.setFont (font);
    g.setColour (textCol);

    const bool presetDisplay = static_cast<bool> (getProperties().getWithDefault ("isPresetDisplay", false));
    if (!presetDisplay)
    {
        // Same inset arithmetic as the preset layout, but with textInset; the final true lets
        // drawText add an ellipsis when the text is too wide.
        const int tw = juce::jmax (0, juce::jmax (0, getWidth() - textInset) - textInset);
        g.drawText (getButtonText(), textInset, 0, tw, getHeight(), justification, true);
    }
    else
    {
        const auto layout = layoutPresetDisplay();
        juce::GlyphArrangement glyphs;
        // Glyphs go at the layout's own x and baseline, so the padding spaces and star land
        // exactly where layoutPresetDisplay measured them.
        glyphs.addLineOfText (font, layout.label, layout.x, layout.baseline);
        if (layout.star.isNotEmpty())
            glyphs.addLineOfText (font, layout.star, layout.x + static_cast<float> (getTextWidth (layout.label)),
                                  layout.baseline);
        glyphs.draw (g);
    }

    // The fading outline appears only in plain style without hoverFill, and only while hover is
    // above 0.001; its alpha follows the hover value.
    if (!solidStyle && !hoverFill && hoverOutline && hoverValue > 0.001f)
    {
        juce::Colour outline;
        if (autoContrastText)
            outline = isBright (fill) ? juce::Colours::black : juce::Colours::white;
        else
            outline = accentOutline ? juce::Colour (accentArgb) : juce::Colours::white;

        g.setColour (outline.withAlpha (hover));
        // Inset by half a pixel, with the radius reduced by the same amount, so the 1 px stroke
        // stays inside the bounds and follows the fill's curve.
        g.strokePath (makeShape (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f),
                                 juce::jmax (0.0f, cornerRadius - 0.5f)),
                      juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}
