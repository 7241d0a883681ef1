/*
 * Paints the pedal editor's artwork with juce::Graphics in logical units taken from Layout, and
 * leaves any pixel scaling to the caller's transform. drawBackground builds the full backdrop
 * layer by layer: panel, top bar, two fader columns and the pedal body with its printed scales,
 * then the LED, footswitch and voicing switch, each in one fixed state. The other public drawers
 * paint a single control into a given box, most of them sized from the box width. Private helpers
 * give the shared look: stacked-layer soft shadows, chrome gradients, points on a ring measured
 * from twelve o'clock, hexagons, and fonts built from the caller's typefaces. addPanelGrain works
 * on finished pixels, so it runs after drawing.
 */
#include "PedalArtwork.h"

namespace PedalArtwork
{
namespace
{
using juce::Colour;
using juce::Point;
using juce::Rectangle;

// Palette shared by the drawers: cream for printing and pointers, ink for caption text, accent for
// the logo mark, and the two ends of the body's vertical gradient.
const Colour cream{0xfff2f0e9};
const Colour ink{0xff1c1c1c};
const Colour accent{0xffd368ac};
const Colour bodyTop{0xff8c2f6e};
const Colour bodyBottom{0xff4b1640};

// Builds a font from a loaded typeface at the given height; kerning 0 leaves the spacing
// unchanged.
juce::Font makeFont (const juce::Typeface::Ptr& typeface, float height, float kerning = 0.0f)
{
    juce::Font font (typeface);
    font = font.withHeight (height);
    font.setExtraKerningFactor (kerning);
    return font;
}

// Angle is in radians, clockwise from twelve o'clock, with y growing downwards. Angle 0 gives (cx,
// cy − r) and π/2 gives (cx + r, cy). The knob pointers and scale ticks rely on 0 being straight
// up.
Point<float> pointOnRing (Point<float> centre, float radius, float angle)
{
    return {centre.x + std::sin (angle) * radius, centre.y - std::cos (angle) * radius};
}

juce::Path roundedBox (Rectangle<float> r, float corner)
{
    juce::Path p;
    p.addRoundedRectangle (r, corner);
    return p;
}

// Soft shadow built from stacked, growing translucent shapes (no blur pass needed).
void softShadow (juce::Graphics& g, const juce::Path& shape, Point<float> offset, float spread, float alpha)
{
    constexpr int steps = 10;
    for (int i = steps; i >= 1; --i)
    {
        const float t = (float)i / (float)steps;
        juce::Path p (shape);
        const auto b = p.getBounds();
        const float grow = spread * t;
        // Scaling about the centre by (width + 2·grow) / width grows the bounds by grow on every
        // side. The offset then moves every copy alike.
        p.applyTransform (juce::AffineTransform::scale ((b.getWidth() + 2.0f * grow) / b.getWidth(),
                                                        (b.getHeight() + 2.0f * grow) / b.getHeight(), b.getCentreX(),
                                                        b.getCentreY())
                              .translated (offset.x, offset.y));
        g.setColour (juce::Colours::black.withAlpha (alpha / (float)steps));
        g.fillPath (p);
    }
}

// Brushed chrome: bright upper left, darker lower right, with a few soft bands.
juce::ColourGradient chromeGradient (Rectangle<float> r, float brightness = 1.0f)
{
    // Each level is scaled by brightness and clamped to 0..1. For example, 236 at brightness 0.85
    // gives a grey of about 0.79.
    auto shade = [brightness] (juce::uint8 v)
    { return Colour::greyLevel (juce::jlimit (0.0f, 1.0f, (float)v / 255.0f * brightness)); };
    // The gradient runs corner to corner, light at the top-left and dark at the bottom-right, and
    // its four inner stops make the bands.
    juce::ColourGradient grad (shade (236), r.getX(), r.getY(), shade (72), r.getRight(), r.getBottom(), false);
    grad.addColour (0.22, shade (196));
    grad.addColour (0.42, shade (248));
    grad.addColour (0.58, shade (150));
    grad.addColour (0.78, shade (188));
    return grad;
}

void fillCircle (juce::Graphics& g, Point<float> c, float r)
{
    g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
}

void strokeCircle (juce::Graphics& g, Point<float> c, float r, float thickness)
{
    g.drawEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r, thickness);
}

// Six vertices at rotation plus multiples of 60°, measured from the +x axis, unlike pointOnRing.
// Rotation π/6 puts vertices straight up and down; rotation 0 puts them left and right.
juce::Path hexagon (Point<float> c, float r, float rotation)
{
    juce::Path p;
    for (int i = 0; i < 6; ++i)
    {
        const float a = rotation + (float)i * juce::MathConstants<float>::twoPi / 6.0f;
        const Point<float> v{c.x + std::cos (a) * r, c.y + std::sin (a) * r};
        if (i == 0)
            p.startNewSubPath (v);
        else
            p.lineTo (v);
    }
    p.closeSubPath();
    return p;
}

// An 8-unit chrome head with a soft shadow and a cross of two 5.6-unit slots, the first at 0.6 rad
// and the second 90° further on.
void drawScrew (juce::Graphics& g, Point<float> c)
{
    softShadow (
        g,
        [&]
        {
            juce::Path p;
            p.addEllipse (c.x - 4.0f, c.y - 4.0f, 8.0f, 8.0f);
            return p;
        }(),
        {0.0f, 0.8f}, 1.2f, 0.5f);
    const Rectangle<float> head (c.x - 4.0f, c.y - 4.0f, 8.0f, 8.0f);
    g.setGradientFill (chromeGradient (head, 0.85f));
    g.fillEllipse (head);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawEllipse (head, 0.5f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    const float a = 0.6f;
    for (float rot : {a, a + juce::MathConstants<float>::halfPi})
    {
        juce::Line<float> slot (c.x - std::cos (rot) * 2.8f, c.y - std::sin (rot) * 2.8f, c.x + std::cos (rot) * 2.8f,
                                c.y + std::sin (rot) * 2.8f);
        g.drawLine (slot, 0.9f);
    }
}

// Fills the top-bar strip of Layout: gradient, button shadows, logo mark and wordmark, then a
// groove along the lower edge.
void drawTopBar (juce::Graphics& g, const Fonts& fonts)
{
    const Rectangle<float> bar (0.0f, 0.0f, Layout::editor.getWidth(), Layout::topBarHeight);
    g.setGradientFill (
        juce::ColourGradient (Colour (0xff26262a), 0.0f, 0.0f, Colour (0xff1b1b1e), 0.0f, bar.getBottom(), false));
    g.fillRect (bar);

    // Soft lift under the two segmented bars and the "+" button.
    for (auto r : {Rectangle<float> (134.0f, 15.0f, 244.0f, 34.0f), Rectangle<float> (386.0f, 15.0f, 68.0f, 34.0f),
                   Rectangle<float> (462.0f, 15.0f, 34.0f, 34.0f)})
        softShadow (g, roundedBox (r, 12.0f), {0.0f, 1.5f}, 3.0f, 0.55f);

    // Maker mark in the logo area: a ringed "V" and the wordmark.
    const Point<float> mark{Layout::logoArea.getX() + 18.0f, Layout::logoArea.getCentreY()};
    // The mark is a ring of radius 10, centred 18 units in from the logo area's left edge, with a
    // V stroked inside it.
    g.setColour (accent);
    strokeCircle (g, mark, 10.0f, 2.0f);
    juce::Path v;
    v.startNewSubPath (mark.x - 5.2f, mark.y - 4.2f);
    v.lineTo (mark.x, mark.y + 5.0f);
    v.lineTo (mark.x + 5.2f, mark.y - 4.2f);
    g.strokePath (v, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The wordmark starts 16 units right of the mark's centre, clear of the ring and its stroke.
    g.setColour (cream.withAlpha (0.92f));
    g.setFont (makeFont (fonts.bold, 12.5f, 0.18f));
    g.drawText ("VYKASA", Rectangle<float> (mark.x + 16.0f, mark.y - 8.0f, 80.0f, 16.0f),
                juce::Justification::centredLeft, false);

    // Separation from the pedal area.
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    // A dark line on the bar's last row and a faint light line just under it make a groove.
    g.fillRect (0.0f, bar.getBottom() - 1.0f, bar.getWidth(), 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.fillRect (0.0f, bar.getBottom(), bar.getWidth(), 1.0f);
}

void drawPanel (juce::Graphics& g)
{
    const Rectangle<float> panel (0.0f, Layout::topBarHeight, Layout::editor.getWidth(),
                                  Layout::editor.getHeight() - Layout::topBarHeight);
    // A radial gradient centred at (256, 290) that reaches (0, 560), about 372 units away, so the
    // panel darkens towards its lower corners.
    juce::ColourGradient grad (Colour (0xff2b2b2f), 256.0f, 290.0f, Colour (0xff111113), 0.0f, 560.0f, true);
    g.setGradientFill (grad);
    g.fillRect (panel);
}

// Maps −30..+30 dB linearly onto the meter from bottom to top. −30 gives the bottom, 0 the middle
// and +10 two thirds of the way up. Values outside that range land outside the meter.
float faderY (float db, Rectangle<float> meter)
{
    const float v = (db + 30.0f) / 60.0f;
    return meter.getBottom() - v * meter.getHeight();
}

void drawFaderColumn (juce::Graphics& g, const Fonts& fonts, Rectangle<float> meter, Rectangle<float> caption,
                      const juce::String& title)
{
    const float cx = meter.getCentreX();

    g.setColour (cream.withAlpha (0.55f));
    g.setFont (makeFont (fonts.bold, 9.0f, 0.3f));
    // The title sits at a fixed y of 128, centred on the meter's column, whatever the meter's own
    // position.
    g.drawText (title, Rectangle<float> (cx - 40.0f, 128.0f, 80.0f, 12.0f), juce::Justification::centred, false);

    // Recessed slot the meter sits in.
    const auto slot = meter.expanded (3.0f, 4.0f);
    g.setColour (Colour (0xff0b0b0c));
    g.fillRoundedRectangle (slot, 5.0f);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.drawRoundedRectangle (slot.translated (0.0f, 0.6f), 5.0f, 0.8f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawRoundedRectangle (slot, 5.0f, 0.8f);

    // Gain scale: a tick every 10 dB, unity marked longer.
    for (int db = -30; db <= 30; db += 10)
    {
        // Major ticks at −30, −20 and so on up to +30, on both sides and 4 units clear of the
        // slot.
        const float y = faderY ((float)db, meter);
        const bool unity = db == 0;
        const float len = unity ? 9.0f : 6.0f;
        g.setColour (cream.withAlpha (unity ? 0.75f : 0.35f));
        g.fillRect (slot.getX() - 4.0f - len, y - 0.5f, len, 1.0f);
        g.fillRect (slot.getRight() + 4.0f, y - 0.5f, len, 1.0f);
    }
    for (int db = -25; db <= 25; db += 10)
    {
        // Six short, faint ticks halfway between the majors, at −25, −15 and so on up to +25.
        const float y = faderY ((float)db, meter);
        g.setColour (cream.withAlpha (0.18f));
        g.fillRect (slot.getX() - 7.0f, y - 0.5f, 3.0f, 1.0f);
        g.fillRect (slot.getRight() + 4.0f, y - 0.5f, 3.0f, 1.0f);
    }

    // Caption plate behind the fader's name and value read-out.
    const Rectangle<float> plate (caption.getCentreX() - 37.0f, caption.getCentreY() - 14.0f, 74.0f, 28.0f);
    // A corner of 14 is half the 28-unit height, so the plate is a pill.
    softShadow (g, roundedBox (plate, 14.0f), {0.0f, 1.0f}, 2.0f, 0.4f);
    g.setColour (Colour (0xff101012));
    g.fillRoundedRectangle (plate, 14.0f);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.drawRoundedRectangle (plate.reduced (0.5f), 13.5f, 1.0f);
}

// Draws one knob's drop shadow, ticks and labels. The 21 ticks alternate major and minor, giving
// 11 majors with one minor between each pair. Labels share the same span spread by their own
// count, so 11 labels land one per major tick, and an empty label leaves its place blank.
void drawKnobScale (juce::Graphics& g, const Fonts& fonts, Rectangle<float> knob, const juce::StringArray& labels)
{
    const auto c = knob.getCentre();
    constexpr int majors = 11;
    const float span = Layout::rotaryEnd - Layout::rotaryStart;

    // Shadow the knob casts on the body.
    juce::Path disc;
    // Radius 28 matches the big knob's skirt radius at its 80-unit design size.
    disc.addEllipse (c.x - 28.0f, c.y - 28.0f, 56.0f, 56.0f);
    softShadow (g, disc, {0.0f, 2.5f}, 5.0f, 0.75f);

    for (int i = 0; i < (majors - 1) * 2 + 1; ++i)
    {
        const bool major = i % 2 == 0;
        // For example, i = 10 gives rotaryStart + span · 10/20, the midpoint, which is a major
        // tick.
        const float a = Layout::rotaryStart + span * (float)i / (float)((majors - 1) * 2);
        const auto p0 = pointOnRing (c, major ? 32.5f : 33.5f, a);
        const auto p1 = pointOnRing (c, major ? 38.5f : 36.0f, a);
        g.setColour (cream.withAlpha (major ? 0.9f : 0.45f));
        g.drawLine ({p0, p1}, major ? 1.3f : 0.9f);
    }

    g.setFont (makeFont (fonts.bold, 7.0f));
    for (int i = 0; i < labels.size(); ++i)
    {
        if (labels[i].isEmpty())
            continue;
        // On the level scale, index 5 of 11 puts the 0 label at the midpoint.
        const float a = Layout::rotaryStart + span * (float)i / (float)(labels.size() - 1);
        const auto p = pointOnRing (c, 45.0f, a);
        g.setColour (cream.withAlpha (0.85f));
        g.drawText (labels[i], Rectangle<float> (p.x - 10.0f, p.y - 4.5f, 20.0f, 9.0f), juce::Justification::centred,
                    false);
    }
}

void drawCaptionBox (juce::Graphics& g, const Fonts& fonts, Point<float> centre, const juce::String& text)
{
    // A 54 × 15 cream tab centred on centre. Its text is nudged 0.6 right and 0.3 down.
    const Rectangle<float> box (centre.x - 27.0f, centre.y - 7.5f, 54.0f, 15.0f);
    softShadow (g, roundedBox (box, 3.0f), {0.0f, 1.0f}, 1.5f, 0.45f);
    g.setGradientFill (
        juce::ColourGradient (cream, 0.0f, box.getY(), Colour (0xffdcd8cc), 0.0f, box.getBottom(), false));
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (ink);
    g.setFont (makeFont (fonts.bold, 9.0f, 0.22f));
    g.drawText (text, box.translated (0.6f, 0.3f), juce::Justification::centred, false);
}

// Paints the enclosure in layers: shadow and gradient fill; then sheen, flake and lower-edge shade
// clipped to the body; then outlines, printed frame, screws, labels, knob scales, a divider rule
// and the name text.
void drawPedalBody (juce::Graphics& g, const Fonts& fonts)
{
    const auto body = Layout::pedalBody;
    const auto shape = roundedBox (body, 18.0f);
    // The body shadow falls 8 units down and spreads 14, the widest shadow in this file.
    softShadow (g, shape, {0.0f, 8.0f}, 14.0f, 0.85f);

    g.setGradientFill (juce::ColourGradient (bodyTop, 0.0f, body.getY(), bodyBottom, 0.0f, body.getBottom(), false));
    g.fillPath (shape);

    {
        // The saved state restores the clip at the end of the block, so the outlines after it are
        // not clipped to the body.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (shape);

        // Diagonal sheen of the powder coat.
        juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.13f), body.getX(), body.getY(),
                                    juce::Colours::white.withAlpha (0.0f), body.getX() + body.getWidth() * 0.7f,
                                    body.getY() + body.getHeight() * 0.45f, false);
        g.setGradientFill (sheen);
        g.fillPath (shape);

        // Metal flake.
        juce::Random random (0x56414e54);
        // The generator is seeded with a fixed value, so the 9000 half-unit specks land in the
        // same places in every render.
        for (int i = 0; i < 9000; ++i)
        {
            const float x = body.getX() + random.nextFloat() * body.getWidth();
            const float y = body.getY() + random.nextFloat() * body.getHeight();
            const bool light = random.nextBool();
            g.setColour (
                (light ? juce::Colours::white : juce::Colours::black).withAlpha (0.05f + 0.06f * random.nextFloat()));
            g.fillRect (x, y, 0.5f, 0.5f);
        }

        // Rolled edge: light along the top, shade along the bottom.
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.0f), 0.0f, body.getBottom() - 40.0f,
                                                 juce::Colours::black.withAlpha (0.35f), 0.0f, body.getBottom(),
                                                 false));
        // Only the bottom 40 units get this gradient, running from clear to 35 % black.
        g.fillRect (body.withTop (body.getBottom() - 40.0f));
    }

    // A light inner edge and a dark outer edge around the body.
    g.setColour (juce::Colours::white.withAlpha (0.28f));
    g.drawRoundedRectangle (body.reduced (0.75f), 17.5f, 1.2f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawRoundedRectangle (body.expanded (0.3f), 18.3f, 0.8f);

    // Printed frame.
    g.setColour (cream.withAlpha (0.38f));
    // The printed frame sits 10 units inside the body, so the screws, 18 units in from each
    // corner, fall inside it.
    g.drawRoundedRectangle (body.reduced (10.0f), 10.0f, 0.9f);

    for (auto p : {Point<float> (body.getX() + 18.0f, body.getY() + 18.0f),
                   Point<float> (body.getRight() - 18.0f, body.getY() + 18.0f),
                   Point<float> (body.getX() + 18.0f, body.getBottom() - 18.0f),
                   Point<float> (body.getRight() - 18.0f, body.getBottom() - 18.0f)})
        drawScrew (g, p);

    // Controls printed on the body.
    drawCaptionBox (g, fonts, {Layout::driveKnob.getCentreX(), 103.0f}, "DRIVE");
    drawCaptionBox (g, fonts, {Layout::levelKnob.getCentreX(), 103.0f}, "LEVEL");
    // Drive gets a label on every major tick; level gets labels only at both ends and the middle.
    drawKnobScale (g, fonts, Layout::driveKnob, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
    drawKnobScale (g, fonts, Layout::levelKnob, {"-24", "", "", "", "", "0", "", "", "", "", "+24"});

    const auto sw = Layout::voicingSwitch;
    g.setFont (makeFont (fonts.bold, 7.0f, 0.15f));
    g.setColour (cream.withAlpha (0.9f));
    // The two voicing names flank the switch: right-aligned on its left, left-aligned on its
    // right. This matches the lever leaning left for the first voicing and right for the second.
    g.drawText ("VANTU", Rectangle<float> (sw.getX() - 44.0f, sw.getCentreY() - 5.0f, 42.0f, 10.0f),
                juce::Justification::centredRight, false);
    g.drawText ("VANTUNE", Rectangle<float> (sw.getRight() + 2.0f, sw.getCentreY() - 5.0f, 46.0f, 10.0f),
                juce::Justification::centredLeft, false);

    // Printed rule between the controls and the footswitch section.
    {
        // A divider at y = 268 in two halves, 34 units in from the body edges, leaving a 24-unit
        // gap around the centre for the diamond.
        const float y = 268.0f, cx = body.getCentreX();
        g.setColour (cream.withAlpha (0.35f));
        g.fillRect (body.getX() + 34.0f, y - 0.4f, cx - 12.0f - (body.getX() + 34.0f), 0.8f);
        g.fillRect (cx + 12.0f, y - 0.4f, body.getRight() - 34.0f - (cx + 12.0f), 0.8f);
        juce::Path diamond;
        // A four-sided polygon of radius 4.5 at start angle 0 is a diamond with one point straight
        // up.
        diamond.addPolygon ({cx, y}, 4, 4.5f, 0.0f);
        g.setColour (cream.withAlpha (0.6f));
        g.strokePath (diamond, juce::PathStrokeType (0.9f));
        fillCircle (g, {cx, y}, 1.2f);
    }

    // Product name under the footswitch.
    const Rectangle<float> nameBox (body.getX(), 410.0f, body.getWidth(), 46.0f);
    const auto nameFont = makeFont (fonts.black, 46.0f, 0.1f);
    g.setFont (nameFont);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    // The name is drawn twice: a dark copy 1.6 units lower as a shadow, then the cream text on
    // top.
    g.drawText ("VANTU", nameBox.translated (0.0f, 1.6f), juce::Justification::centred, false);
    g.setColour (cream);
    g.drawText ("VANTU", nameBox, juce::Justification::centred, false);

    g.setFont (makeFont (fonts.medium, 8.5f, 0.6f));
    g.setColour (cream.withAlpha (0.8f));
    g.drawText ("OVERDRIVE", Rectangle<float> (body.getX(), 458.0f, body.getWidth(), 12.0f),
                juce::Justification::centred, false);
}

// Shifts each pixel's brightness by a random amount within ±amount/2 and clamps it to 0..1,
// keeping hue and saturation. Fully transparent pixels are skipped. Pixels are visited row by row,
// so the same seed and image always give the same grain.
void addNoise (juce::Image& image, float amount, juce::int64 seed)
{
    juce::Random random (seed);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
        {
            auto c = data.getPixelColour (x, y);
            if (c.getAlpha() == 0)
                continue;
            const float n = (random.nextFloat() - 0.5f) * amount;
            data.setPixelColour (x, y, c.withBrightness (juce::jlimit (0.0f, 1.0f, c.getBrightness() + n)));
        }
}
} // namespace

// Later calls paint over earlier ones, and the LED, footswitch and switch drawn last are what
// ImageGen's separate pictures cover.
void drawBackground (juce::Graphics& g, const Fonts& fonts)
{
    drawPanel (g);
    drawTopBar (g, fonts);
    drawFaderColumn (g, fonts, Layout::inputMeter, Layout::inputCaption, "INPUT");
    drawFaderColumn (g, fonts, Layout::outputMeter, Layout::outputCaption, "OUTPUT");
    drawPedalBody (g, fonts);

    drawLed (g, Layout::led, false);
    drawFootswitch (g, Layout::footswitch, false);
    drawVoicingSwitch (g, Layout::voicingSwitch, true);
}

// Designed at 80 units with scale = width / 80, so a 40-unit box halves every size. Only the
// centre and width of bounds are used.
void drawBigKnob (juce::Graphics& g, Rectangle<float> bounds)
{
    const auto c = bounds.getCentre();
    const float scale = bounds.getWidth() / 80.0f;
    const float skirt = 28.0f * scale;
    const float cap = 20.5f * scale;

    // Knurled skirt: rotationally even so the picture can turn freely.
    juce::Path knurl;
    constexpr int ridges = 40;
    // 80 points π/40 apart, alternating between radius 28 and 26.9 at scale 1, give 40 ridges
    // around the full circle.
    for (int i = 0; i < ridges * 2; ++i)
    {
        const float a = (float)i * juce::MathConstants<float>::pi / (float)ridges;
        const auto p = pointOnRing (c, i % 2 == 0 ? skirt : skirt - 1.1f * scale, a);
        if (i == 0)
            knurl.startNewSubPath (p);
        else
            knurl.lineTo (p);
    }
    knurl.closeSubPath();
    // A radial gradient from the centre out to the skirt radius, darkening outwards.
    juce::ColourGradient skirtGrad (Colour (0xff3a3a3e), c.x, c.y, Colour (0xff121214), c.x + skirt, c.y, true);
    skirtGrad.addColour (0.72, Colour (0xff2a2a2d));
    g.setGradientFill (skirtGrad);
    g.fillPath (knurl);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.strokePath (knurl, juce::PathStrokeType (0.6f * scale));

    // Skirt index line.
    g.setColour (cream);
    // The index line lies at angle 0, straight up, across the skirt from just outside the cap.
    g.drawLine ({pointOnRing (c, cap + 0.8f * scale, 0.0f), pointOnRing (c, skirt - 1.6f * scale, 0.0f)}, 2.2f * scale);

    // Cap with a turned, concentric finish.
    softShadow (
        g,
        [&]
        {
            juce::Path p;
            p.addEllipse (c.x - cap, c.y - cap, cap * 2.0f, cap * 2.0f);
            return p;
        }(),
        {}, 1.2f * scale, 0.6f);
    juce::ColourGradient capGrad (Colour (0xff3c3c41), c.x, c.y, Colour (0xff1d1d20), c.x + cap, c.y, true);
    g.setGradientFill (capGrad);
    fillCircle (g, c, cap);
    // Fine rings every 1.6 units, starting 1.5 inside the cap edge and continuing while the radius
    // stays above 3. At scale 1 they run from 19 down towards 3.
    for (float r = cap - 1.5f * scale; r > 3.0f * scale; r -= 1.6f * scale)
    {
        g.setColour (juce::Colours::white.withAlpha (0.035f));
        strokeCircle (g, c, r, 0.5f * scale);
    }
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    strokeCircle (g, c, cap - 0.4f * scale, 0.7f * scale);

    // Pointer.
    g.setColour (cream);
    // The pointer runs straight up from 6 units out to 2 units inside the cap edge, with round
    // dots at both ends.
    const auto p0 = pointOnRing (c, 6.0f * scale, 0.0f);
    const auto p1 = pointOnRing (c, cap - 2.0f * scale, 0.0f);
    g.drawLine ({p0, p1}, 2.6f * scale);
    fillCircle (g, p0, 1.3f * scale);
    fillCircle (g, p1, 1.3f * scale);
}

// Designed at 64 units with scale = width / 64. Radius 27 plus the 2.5-unit shadow spread stays
// inside the 32-unit half width.
void drawWhiteKnob (juce::Graphics& g, Rectangle<float> bounds)
{
    const auto c = bounds.getCentre();
    const float scale = bounds.getWidth() / 64.0f;
    const float r = 27.0f * scale;

    softShadow (
        g,
        [&]
        {
            juce::Path p;
            p.addEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f);
            return p;
        }(),
        {}, 2.5f * scale, 0.55f);
    juce::ColourGradient grad (Colour (0xfff4f4f5), c.x, c.y, Colour (0xffc9cacc), c.x + r, c.y, true);
    grad.addColour (0.8, Colour (0xffe6e7e8));
    g.setGradientFill (grad);
    fillCircle (g, c, r);
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    // A dark rim just inside the edge and a light ring 2.5 units further in.
    strokeCircle (g, c, r - 0.3f * scale, 0.6f * scale);
    g.setColour (juce::Colours::white.withAlpha (0.6f));
    strokeCircle (g, c, r - 2.5f * scale, 0.6f * scale);

    g.setColour (Colour (0xff2d2d2d));
    const auto p0 = pointOnRing (c, 8.0f * scale, 0.0f);
    const auto p1 = pointOnRing (c, r - 4.0f * scale, 0.0f);
    g.drawLine ({p0, p1}, 3.0f * scale);
    fillCircle (g, p0, 1.5f * scale);
    fillCircle (g, p1, 1.5f * scale);
}

// Uses only the centre of bounds, and its sizes are fixed. An 80-unit box holds the lit glow of
// radius 36, and the unlit bezel of radius 8.
void drawLed (juce::Graphics& g, Rectangle<float> bounds, bool lit)
{
    const auto c = bounds.getCentre();
    const float lens = 5.5f;

    if (lit)
    {
        // The lit state gets a red glow of radius 36 fading to clear. It is drawn only when lit,
        // so the background's unlit LED has no glow.
        juce::ColourGradient glow (Colour (0xffff3b3b).withAlpha (0.55f), c.x, c.y,
                                   Colour (0xffff2020).withAlpha (0.0f), c.x + 36.0f, c.y, true);
        glow.addColour (0.12, Colour (0xffff4a4a).withAlpha (0.42f));
        glow.addColour (0.35, Colour (0xffff2a2a).withAlpha (0.14f));
        glow.addColour (0.65, Colour (0xffff2020).withAlpha (0.04f));
        g.setGradientFill (glow);
        fillCircle (g, c, 36.0f);
    }
    else
    {
        // Bezel, drawn only on the panel; the lit picture sits inside it.
        softShadow (
            g,
            [&]
            {
                juce::Path p;
                p.addEllipse (c.x - 8.0f, c.y - 8.0f, 16.0f, 16.0f);
                return p;
            }(),
            {0.0f, 1.0f}, 1.5f, 0.6f);
        g.setGradientFill (chromeGradient ({c.x - 8.0f, c.y - 8.0f, 16.0f, 16.0f}));
        fillCircle (g, c, 8.0f);
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        strokeCircle (g, c, lens + 0.6f, 1.0f);
    }

    // A lens of radius 5.5 in both states, bright when lit and dark red when not. The gradient's
    // centre sits just up and left of the centre.
    juce::ColourGradient lensGrad = lit ? juce::ColourGradient (Colour (0xffffe0e0), c.x - 1.0f, c.y - 1.5f,
                                                                Colour (0xffd01818), c.x + lens, c.y, true)
                                        : juce::ColourGradient (Colour (0xff5a1414), c.x - 1.0f, c.y - 1.5f,
                                                                Colour (0xff250606), c.x + lens, c.y, true);
    lensGrad.addColour (0.45, lit ? Colour (0xffff4040) : Colour (0xff3e0c0c));
    g.setGradientFill (lensGrad);
    fillCircle (g, c, lens);

    // A small highlight up and left of centre, stronger when lit.
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.75f : 0.3f));
    g.fillEllipse (c.x - 2.8f, c.y - 3.6f, 2.6f, 1.8f);
}

void drawFootswitch (juce::Graphics& g, Rectangle<float> bounds, bool pressed)
{
    const auto c = bounds.getCentre();
    // Designed at 48 units with scale = width / 48.
    const float scale = bounds.getWidth() / 48.0f;

    // Mounting nut and washer (identical in both states, so the pressed picture covers them exactly).
    const float washer = 20.0f * scale;
    softShadow (
        g,
        [&]
        {
            juce::Path p;
            p.addEllipse (c.x - washer, c.y - washer, washer * 2.0f, washer * 2.0f);
            return p;
        }(),
        {0.0f, 2.0f * scale}, 2.5f * scale, 0.7f);
    g.setGradientFill (chromeGradient ({c.x - washer, c.y - washer, washer * 2.0f, washer * 2.0f}, 0.8f));
    fillCircle (g, c, washer);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    strokeCircle (g, c, washer - 0.3f * scale, 0.6f * scale);

    // A nut of radius 17.5 at rotation π/6 has vertices at top and bottom and flat sides left and
    // right. The smaller hexagon drawn after it adds a bevel highlight.
    const auto nut = hexagon (c, 17.5f * scale, juce::MathConstants<float>::pi / 6.0f);
    g.setGradientFill (chromeGradient (nut.getBounds(), 0.95f));
    g.fillPath (nut);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.strokePath (nut, juce::PathStrokeType (0.7f * scale));
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.strokePath (hexagon (c, 16.3f * scale, juce::MathConstants<float>::pi / 6.0f),
                  juce::PathStrokeType (0.5f * scale));

    // Stomp cap: domed when up, smaller, lower and darker when pressed down.
    const float capR = (pressed ? 12.0f : 13.5f) * scale;
    // Raised, the cap has radius 13.5 and is centred. Pressed, it has radius 12 and sits 0.8 units
    // lower, with dimmer chrome and a weaker dome highlight.
    const Point<float> capC{c.x, c.y + (pressed ? 0.8f : 0.0f) * scale};
    // The shadow disc is 0.8 larger than the cap and sits 1.5 units down when raised, 0.5 when
    // pressed.
    g.setColour (juce::Colours::black.withAlpha (pressed ? 0.35f : 0.55f));
    fillCircle (g, capC.translated (0.0f, (pressed ? 0.5f : 1.5f) * scale), capR + 0.8f * scale);

    g.setGradientFill (
        chromeGradient ({capC.x - capR, capC.y - capR, capR * 2.0f, capR * 2.0f}, pressed ? 0.72f : 1.0f));
    fillCircle (g, capC, capR);
    juce::ColourGradient dome (juce::Colours::white.withAlpha (pressed ? 0.25f : 0.55f), capC.x - capR * 0.3f,
                               capC.y - capR * 0.35f, juce::Colours::white.withAlpha (0.0f), capC.x + capR * 0.6f,
                               capC.y, true);
    g.setGradientFill (dome);
    fillCircle (g, capC, capR);
    // Faint rings every 1.6 units, from 85 % down to 20 % of the cap radius.
    for (float r = capR * 0.85f; r > capR * 0.2f; r -= 1.6f * scale)
    {
        g.setColour (juce::Colours::black.withAlpha (0.06f));
        strokeCircle (g, capC, r, 0.45f * scale);
    }
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    strokeCircle (g, capC, capR, 0.7f * scale);
}

void drawVoicingSwitch (juce::Graphics& g, Rectangle<float> bounds, bool secondVoicing)
{
    const auto c = bounds.getCentre();
    // Designed at 48 units with scale = width / 48.
    const float scale = bounds.getWidth() / 48.0f;

    // Opaque plate: it hides whatever lever position lies beneath.
    const Rectangle<float> plate (c.x - 21.0f * scale, c.y - 11.0f * scale, 42.0f * scale, 22.0f * scale);
    softShadow (g, roundedBox (plate, 6.0f * scale), {0.0f, 1.5f * scale}, 2.0f * scale, 0.65f);
    g.setGradientFill (juce::ColourGradient (Colour (0xff2f2f33), 0.0f, plate.getY(), Colour (0xff151517), 0.0f,
                                             plate.getBottom(), false));
    g.fillRoundedRectangle (plate, 6.0f * scale);
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    g.drawRoundedRectangle (plate.reduced (0.5f * scale), 5.5f * scale, 0.7f * scale);

    // Slot the lever swings in.
    const Rectangle<float> slot (c.x - 14.0f * scale, c.y - 3.0f * scale, 28.0f * scale, 6.0f * scale);
    g.setColour (Colour (0xff050506));
    g.fillRoundedRectangle (slot, 3.0f * scale);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.drawLine (slot.getX() + 2.0f * scale, slot.getBottom() + 0.4f * scale, slot.getRight() - 2.0f * scale,
                slot.getBottom() + 0.4f * scale, 0.6f * scale);

    // Position marks on the plate.
    g.setColour (cream.withAlpha (0.8f));
    fillCircle (g, {plate.getX() + 3.8f * scale, c.y}, 1.1f * scale);
    fillCircle (g, {plate.getRight() - 3.8f * scale, c.y}, 1.1f * scale);

    // Bat lever seen from above, leaning towards its position, on a dark hex bushing.
    const float dir = secondVoicing ? 1.0f : -1.0f;
    const Point<float> pivot = c;
    // The tip lies 11 units from the pivot along x, on the side that dir picks: left for the first
    // voicing, right for the second.
    const Point<float> tip{c.x + dir * 11.0f * scale, c.y};

    // A tapered bar, 3 units wide at the pivot and 4.6 at the tip, plus a 6.8 × 6 oval at the tip.
    // The offset moves the whole shape.
    auto leverShape = [&] (Point<float> offset)
    {
        juce::Path p;
        const auto a = pivot + offset;
        const auto b = tip + offset;
        p.startNewSubPath (a.x, a.y - 1.5f * scale);
        p.lineTo (b.x, b.y - 2.3f * scale);
        p.lineTo (b.x, b.y + 2.3f * scale);
        p.lineTo (a.x, a.y + 1.5f * scale);
        p.closeSubPath();
        p.addEllipse (b.x - 3.4f * scale, b.y - 3.0f * scale, 6.8f * scale, 6.0f * scale);
        return p;
    };

    // Cylindrical shading across the lever: dark edges, bright ridge just above the axis.
    auto acrossLever = [&] (float top, float bottom)
    {
        // A vertical gradient between top and bottom with stops at 0.3, 0.5 and 0.8. Fed c.y − 3
        // to c.y + 3 below, the 0.3 stop lands 1.2 units above the axis.
        juce::ColourGradient grad (Colour (0xff55575c), 0.0f, top, Colour (0xff3a3b3f), 0.0f, bottom, false);
        grad.addColour (0.3, Colour (0xfff4f5f7));
        grad.addColour (0.5, Colour (0xffb9bbc0));
        grad.addColour (0.8, Colour (0xff7d7f85));
        return grad;
    };

    // The shadow copy, 2.4 units lower, is drawn before the bushing. The bushing hides the part of
    // it near the pivot, and the lever is then painted over both.
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillPath (leverShape ({0.0f, 2.4f * scale}));

    const auto bushing = hexagon (pivot, 5.4f * scale, 0.0f);
    g.setGradientFill (chromeGradient (bushing.getBounds(), 0.55f));
    g.fillPath (bushing);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.strokePath (bushing, juce::PathStrokeType (0.5f * scale));

    const auto lever = leverShape ({});
    g.setGradientFill (acrossLever (c.y - 3.0f * scale, c.y + 3.0f * scale));
    g.fillPath (lever);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (lever, juce::PathStrokeType (0.4f * scale));

    g.setColour (juce::Colours::white.withAlpha (0.8f));
    g.fillEllipse (tip.x - 1.8f * scale, tip.y - 2.1f * scale, 3.0f * scale, 1.3f * scale);
}

void addPanelGrain (juce::Image& image)
{
    // Uses a fixed amount and seed, so every run gives the same grain, with brightness moving by
    // at most ±0.009.
    addNoise (image, 0.018f, 0x4752);
}
} // namespace PedalArtwork
