// Paints every widget of the editor in its main states into one PNG, so a reviewer can look at them
// side by side. Usage: VantuWidgetSheet [output.png]   (default: widget-sheet.png)

#include "editor/BarButton.h"
#include "editor/EmbeddedFonts.h"
#include "editor/EphemeralOverlay.h"
#include "editor/IOVerticalSlider.h"
#include "editor/InfoPanel.h"
#include "editor/InteractiveSlider.h"
#include "editor/MsDelayForPhaseControl.h"
#include "editor/PhatLookAndFeel.h"
#include "editor/SimpleVUMeter.h"
#include "editor/ToggleImageButton.h"
#include "editor/VykasaHitboxLNF.h"
#include "editor/VykasaPanelToggleHitboxButton.h"
#include "editor/VykasaWhiteSmallKnobVectorLNF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <memory>

namespace
{
// The canvas size; rows placed below sheetHeight are lost, and save never writes more than this.
constexpr int sheetWidth = 1400;
constexpr int sheetHeight = 1500;
// margin is the left edge of every row and the padding save keeps below the last row. labelHeight
// is the band each caption takes above its snapshot.
constexpr int margin = 24;
constexpr int labelHeight = 18;

// A bar button whose hover value can be set directly.
struct SheetBarButton : BarButton
{
    // The Montserrat font of the given height goes to BarButton, and every case starts at 128 x
    // 32.
    SheetBarButton (const juce::String& buttonText, float fontHeight = 15.0f)
        : BarButton (buttonText, makeMontserratFont (fontHeight))
    {
        setSize (128, 32);
    }
    // Writes hoverValue directly, so a hovered look can be painted without a mouse.
    void setHover (float v) { hoverValue = v; }
};

// A fader with a -24..24 dB range in 0.1 steps and a dB suffix, whose hover and value display can
// be forced.
struct SheetFader : IOVerticalSlider
{
    explicit SheetFader (const juce::String& name) : IOVerticalSlider (name)
    {
        setSize (80, 298);
        setThumbSize (16);
        setRange (-24.0, 24.0, 0.1);
        setTextValueSuffix (" dB");
    }
    void setHover (float v) { hoverValue = v; }
    void setShowingValue (bool on) { showValue = on; }
};

struct SheetMeter : SimpleVUMeter
{
    // A clock that getNowMs reports; only settleAt moves it.
    juce::uint32 now = 1000;
    float input = 0.0f;

    SheetMeter()
    {
        setSize (8, 176);
        setVisible (true);
        // The meter reads input as its level, and the second callback always answers true.
        setSources ([this] { return input; }, [] { return true; });
    }

    void settleAt (float newLevel)
    {
        input = newLevel;
        // Each of the 200 updates first advances the clock by 16 ms, so the meter has had 3.2 s of
        // simulated updates at the new level before it is photographed, without any real waiting.
        for (int i = 0; i < 200; ++i)
        {
            now += 16;
            update();
        }
    }

protected:
    // Overriding the clock makes the meter's output depend only on now, not on wall time.
    juce::uint32 getNowMs() const override { return now; }
};

struct SheetDelay : MsDelayForPhaseControl
{
    // A clock moved by hand, as in SheetMeter; the hovered case adds 300 ms to it.
    juce::uint32 now = 1000;
    float parameter = 0.0f;

    explicit SheetDelay (float initialValue) : parameter (initialValue)
    {
        setSize (60, 32);
        // The getter and setter read and write parameter; the other two callbacks do nothing.
        setCallbacks ([this] { return parameter; }, [this] (float v) { parameter = v; }, [] {}, [] {});
    }

protected:
    juce::uint32 getNowMs() const override { return now; }
};

struct SheetHitbox : VykasaPanelToggleHitboxButton
{
    SheetHitbox() : VykasaPanelToggleHitboxButton ("VykasaPanelToggleHitbox") { setSize (112, 64); }
};

// Builds a left-button mouse event at p with c as both the event and the originating component,
// with one click and the current time for both event and press. It is fed straight to mouseEnter
// and mouseDown.
juce::MouseEvent pressAt (juce::Component& c, juce::Point<float> p)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p, now, 1,
                             false);
}

// A stand-in picture for the image buttons: a shaded disc with a rim.
juce::Image makeDiscImage (juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, 96, 96, true);
    juce::Graphics g (image);
    // The last argument makes the gradient radial: bright at (30, 20), dark reaching out to (70,
    // 90).
    g.setGradientFill (
        juce::ColourGradient (colour.brighter (0.6f), 30.0f, 20.0f, colour.darker (0.6f), 70.0f, 90.0f, true));
    // The disc sits 6 px in from each side of the 96 px image (6 + 84 + 6).
    g.fillEllipse (6.0f, 6.0f, 84.0f, 84.0f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawEllipse (6.0f, 6.0f, 84.0f, 84.0f, 3.0f);
    return image;
}

// Lays snapshots out left to right in rows on one image. x and y mark the next free position, and
// rowHeight is the tallest item in the current row.
class Sheet
{
public:
    // image must stay declared before g, because members are built in declaration order and g
    // draws into image.
    Sheet() : image (juce::Image::ARGB, sheetWidth, sheetHeight, true), g (image)
    {
        // A vertical gradient over the full height serves as the background.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8a8780), 0.0f, 0.0f, juce::Colour (0xff5d5a55), 0.0f,
                                                 static_cast<float> (sheetHeight), false));
        g.fillAll();
    }

    void heading (const juce::String& text)
    {
        // A heading always starts a new row; it draws 26 px of text and advances y by 32.
        nextRow();
        g.setColour (juce::Colour (0xfff2f0e9));
        g.setFont (makeMontserratBoldFont (20.0f));
        g.drawText (text, margin, y, sheetWidth - 2 * margin, 26, juce::Justification::centredLeft, false);
        y += 32;
    }

    // Places a component's snapshot with its caption; returns to the right of it.
    void add (juce::Component& c, const juce::String& caption)
    {
        // An item is as wide as the wider of its component and its caption, so a long caption
        // pushes the next item along.
        const int w = juce::jmax (c.getWidth(), captionWidth (caption));
        // Wraps when the item would cross the right margin. The item is then placed at the start
        // of the new row.
        if (x + w > sheetWidth - margin)
            nextRow();

        g.setColour (juce::Colour (0xfff2f0e9));
        g.setFont (makeMontserratFont (13.0f));
        g.drawText (caption, x, y, w, labelHeight, juce::Justification::centredLeft, true);

        // The snapshot captures the component's current state at scale 1, so the component need
        // not be on screen. It is drawn just under the caption.
        g.drawImageAt (c.createComponentSnapshot (c.getLocalBounds(), false, 1.0f), x, y + labelHeight);
        // A 20 px gap follows each item: at x = 24, a 128 px item moves x to 172.
        x += w + 20;
        // Keeps the tallest caption-plus-component in the row for nextRow.
        rowHeight = juce::jmax (rowHeight, labelHeight + c.getHeight());
    }

    void nextRow()
    {
        // Only a row that holds something moves y down (by its height plus 18), so calling nextRow
        // twice in a row adds no space.
        if (rowHeight > 0)
            y += rowHeight + 18;
        x = margin;
        rowHeight = 0;
    }

    bool save (const juce::File& file)
    {
        // Closes the last row first, so its height counts in y.
        nextRow();
        // Only the used height plus a bottom margin is written, capped at the full sheet.
        const auto used = image.getClippedImage ({0, 0, sheetWidth, juce::jmin (sheetHeight, y + margin)});
        // Deleting first stops FileOutputStream from appending to an old file.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (used, out);
    }

private:
    static int captionWidth (const juce::String& caption)
    {
        // Measured with the same 13 pt font that add draws captions in, then rounded up.
        return static_cast<int> (std::ceil (makeMontserratFont (13.0f).getStringWidthFloat (caption)));
    }

    juce::Image image;
    juce::Graphics g;
    int x = margin, y = margin, rowHeight = 0;
};

void addBarButtons (Sheet& sheet)
{
    sheet.heading ("BarButton");

    // Each case builds a fresh button, lets configure change it and snapshots it before it goes
    // out of scope, so no state carries over from one case to the next.
    auto plain = [&] (const juce::String& caption, auto&& configure)
    {
        SheetBarButton b ("TEXT");
        configure (b);
        sheet.add (b, caption);
    };

    plain ("plain", [] (SheetBarButton&) {});
    plain ("plain, hovered (outline)", [] (SheetBarButton& b) { b.setHover (1.0f); });
    plain ("plain, accent outline",
           [] (SheetBarButton& b)
           {
               b.setAccentOutline (true);
               b.setHover (1.0f);
           });
    plain ("plain, selected", [] (SheetBarButton& b) { b.setSelected (true); });
    plain ("plain, disabled", [] (SheetBarButton& b) { b.setEnabled (false); });
    plain ("hover fill, rest", [] (SheetBarButton& b) { b.setHoverFill (true); });
    plain ("hover fill, hovered",
           [] (SheetBarButton& b)
           {
               b.setHoverFill (true);
               b.setHover (1.0f);
           });
    sheet.nextRow();

    // Same as plain, but with the solid style switched on before configure runs.
    auto solid = [&] (const juce::String& text, const juce::String& caption, auto&& configure)
    {
        SheetBarButton b (text);
        b.setSolidStyle (true);
        configure (b);
        sheet.add (b, caption);
    };
    solid ("STEREO", "solid", [] (SheetBarButton&) {});
    solid ("STEREO", "solid, hovered", [] (SheetBarButton& b) { b.setHover (1.0f); });
    solid ("PH 0", "accent toggle off",
           [] (SheetBarButton& b)
           {
               // The off and on accent cases differ only in the flag passed to
               // makeAccentToggleColours.
               const auto c = makeAccentToggleColours (false);
               b.setColours (c.fill, c.text);
               b.setAutoContrastText();
           });
    solid ("PH 180", "accent toggle on",
           [] (SheetBarButton& b)
           {
               const auto c = makeAccentToggleColours (true);
               b.setColours (c.fill, c.text);
               b.setAutoContrastText();
           });
    solid ("MANUAL", "accent hover, hovered",
           [] (SheetBarButton& b)
           {
               b.setAccentHover (true);
               b.setAutoContrastText();
               b.setHover (1.0f);
           });
    solid ("SHORTCUTS", "shortcut role on, hovered",
           [] (SheetBarButton& b)
           {
               b.setAccentHover (true);
               // The role is a component property, set alongside colours given directly.
               b.getProperties().set ("role", "shortcut");
               b.setColours (juce::Colour (0xffd368ac), juce::Colours::white);
               b.setHover (1.0f);
           });
    solid ("SAFE", "bright fill, auto contrast",
           [] (SheetBarButton& b)
           {
               b.setColours (juce::Colour (0xffe6e7e8), juce::Colours::white);
               b.setAutoContrastText();
           });
    sheet.nextRow();

    // The top bar: "<" display ">" and "A" "B" "+" as segmented bars.
    juce::Component bar;
    // 370 px holds the buttons placed below: 0 to 244 for the preset group, and 252 to 362 for A,
    // B and +.
    bar.setSize (370, 34);
    SheetBarButton prev ("<", 18.0f), display ("Default", 17.0f), next (">", 18.0f), a ("A", 18.0f), b ("B", 18.0f),
        plus ("+", 23.0f);
    // Every bar button first gets hover fill and light text; A and B are switched back to dark
    // text below.
    for (auto* button : {&prev, &display, &next, &a, &b, &plus})
    {
        button->setHoverFill (true);
        button->setLightText (true);
        bar.addAndMakeVisible (*button);
    }
    // The ends of each group get complementary corner flags, while the display gets none and a
    // zero corner radius.
    prev.setCornerFlags (true, false, false, true);
    display.setCornerRadius (0.0f);
    display.setCornerFlags (false, false, false, false);
    // The preset display takes its name and dirty flag from component properties, not from its
    // button text.
    display.getProperties().set ("isPresetDisplay", true);
    display.getProperties().set ("presetName", "Classic Pedal Saturation");
    display.getProperties().set ("presetDirty", true);
    next.setCornerFlags (false, true, true, false);
    a.setCornerFlags (true, false, false, true);
    a.setLightText (false);
    a.setSelected (true);
    b.setCornerFlags (false, true, true, false);
    b.setLightText (false);
    plus.setHover (1.0f);
    prev.setBounds (0, 0, 34, 34);
    display.setBounds (34, 0, 176, 34);
    next.setBounds (210, 0, 34, 34);
    a.setBounds (252, 0, 34, 34);
    b.setBounds (286, 0, 34, 34);
    plus.setBounds (328, 0, 34, 34);
    sheet.add (bar, "top bar: elided dirty preset, slot A selected, + hovered");

    // The same preset-display setup as in the bar, shown alone with a short name.
    SheetBarButton shortName ("Default", 17.0f);
    shortName.setSize (176, 34);
    shortName.setCornerRadius (0.0f);
    shortName.setHoverFill (true);
    shortName.setLightText (true);
    shortName.getProperties().set ("isPresetDisplay", true);
    shortName.getProperties().set ("presetName", "Crunch");
    shortName.getProperties().set ("presetDirty", true);
    sheet.add (shortName, "preset display, dirty");
}

void addFadersAndMeters (Sheet& sheet)
{
    sheet.heading ("IOVerticalSlider over SimpleVUMeter");

    // Each case gives a caption, the slider value in dB, the forced hover, whether the value is
    // shown, and the meter level to settle at.
    struct Case
    {
        const char* caption;
        double value;
        float hover;
        bool showValue;
        float meter;
    };
    const Case cases[] = {{"IN at minimum", -24.0, 0.0f, false, 0.0f},
                          {"at 0 dB, meter 0.25", 0.0, 0.0f, false, 0.25f},
                          {"hovered, meter 0.6", 6.0, 1.0f, false, 0.6f},
                          {"dragging: value shown", -0.04, 1.0f, true, 0.9f},
                          {"OUT at maximum, meter 1", 24.0, 0.0f, false, 1.0f}};

    for (const auto& c : cases)
    {
        juce::Component holder;
        // The holder matches the fader's size. The meter is added first, so it sits behind the
        // fader, at (36, 30).
        holder.setSize (80, 298);
        SheetMeter meter;
        // Captions starting with OUT make an OUT fader; all others make an IN fader.
        SheetFader fader (juce::String (c.caption).startsWith ("OUT") ? "OUT" : "IN");
        holder.addAndMakeVisible (meter);
        holder.addAndMakeVisible (fader);
        meter.setBounds (36, 30, 8, 176);
        fader.setBounds (0, 0, 80, 298);
        meter.settleAt (c.meter);
        fader.setValue (c.value);
        fader.setHover (c.hover);
        fader.setShowingValue (c.showValue);
        sheet.add (holder, c.caption);
    }

    // Meters on their own at three levels, captioned with two decimals.
    for (float level : {0.05f, 0.5f, 0.97f})
    {
        SheetMeter meter;
        meter.settleAt (level);
        sheet.add (meter, "VU " + juce::String (level, 2));
    }
}

void addKnobs (Sheet& sheet)
{
    sheet.heading ("Knobs (PhatLookAndFeel, white small knob)");

    PhatLookAndFeel phat;
    for (double v : {0.0, 0.5, 1.0})
    {
        InteractiveSlider knob;
        // Each knob uses the stack-held phat look and feel and is detached from it before the knob
        // is destroyed.
        knob.setLookAndFeel (&phat);
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setRange (0.0, 1.0);
        knob.setValue (v);
        knob.setSize (80, 80);
        // The caption notes when PhatLookAndFeel has no valid knobImage.
        sheet.add (knob, "big knob " + juce::String (v, 1) + (phat.knobImage.isValid() ? "" : " (no picture)"));
        knob.setLookAndFeel (nullptr);
    }

    for (double v : {0.0, 0.5, 1.0})
    {
        InteractiveSlider knob;
        // The small knobs share the look and feel returned by getWhiteSmallKnobLookAndFeel.
        knob.setLookAndFeel (&getWhiteSmallKnobLookAndFeel());
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setRange (0.0, 1.0);
        knob.setValue (v);
        knob.setSize (64, 64);
        sheet.add (knob, "small knob " + juce::String (v, 1));
        knob.setLookAndFeel (nullptr);
    }
}

void addToggleAndDelay (Sheet& sheet)
{
    sheet.heading ("ToggleImageButton, MsDelayForPhaseControl");

    // Two disc pictures, built once and shared by every toggle case.
    const auto onPicture = makeDiscImage (juce::Colour (0xffd368ac));
    const auto offPicture = makeDiscImage (juce::Colour (0xff4c4c4c));

    // As with the bar-button lambdas, each toggle is made fresh at 48 x 48 and configured before
    // its snapshot.
    auto toggle = [&] (const juce::String& caption, auto&& configure)
    {
        ToggleImageButton b ("toggle");
        b.setSize (48, 48);
        configure (b);
        sheet.add (b, caption);
    };
    toggle ("off picture",
            [&] (ToggleImageButton& b)
            {
                b.onImage = onPicture;
                b.offImage = offPicture;
            });
    toggle ("on picture",
            [&] (ToggleImageButton& b)
            {
                b.onImage = onPicture;
                b.offImage = offPicture;
                b.setToggleState (true, juce::dontSendNotification);
            });
    toggle ("switch, on (nothing)",
            [&] (ToggleImageButton& b)
            {
                b.offImage = offPicture;
                b.noFallback = true;
                b.setToggleState (true, juce::dontSendNotification);
            });
    toggle ("footswitch, up (nothing)",
            [&] (ToggleImageButton& b)
            {
                b.onImage = b.offImage = onPicture;
                b.drawOnlyWhenDown = true;
            });
    toggle ("footswitch, pressed",
            [&] (ToggleImageButton& b)
            {
                b.onImage = b.offImage = onPicture;
                b.drawOnlyWhenDown = true;
                // setState puts the button into its down state directly, without a mouse.
                b.setState (juce::Button::buttonDown);
            });
    toggle ("with caption",
            [&] (ToggleImageButton& b)
            {
                b.offImage = offPicture;
                b.offCaption = "OFF";
            });

    SheetDelay zero (0.0f);
    sheet.add (zero, "delay 0");
    SheetDelay set (0.25f);
    sheet.add (set, "delay 0.25");
    SheetDelay hovered (1.5f);
    // Hover starts from a synthetic mouse event at the control's centre. The clock then moves 300
    // ms ahead before one timer tick, so the time-based hover state is read at that point.
    hovered.mouseEnter (pressAt (hovered, {30, 16}));
    hovered.now += 300;
    hovered.timerCallback();
    sheet.add (hovered, "hovered");
    SheetDelay dragging (3.2f);
    // A synthetic press puts the control into its dragging state for the snapshot.
    dragging.mouseDown (pressAt (dragging, {30, 16}));
    sheet.add (dragging, "dragging");
    dragging.clear();
}

void addPanelsAndOverlays (Sheet& sheet)
{
    sheet.heading ("InfoPanel, overlays, hitbox");

    InfoPanel info;
    info.setSize (240, 288);
    SheetBarButton manual ("MANUAL"), website ("WEBSITE"), shortcuts ("SHORTCUTS");
    // The three info buttons share the solid, accent-hover and auto-contrast setup. Only SHORTCUTS
    // gets the shortcut role and its own colours.
    for (auto* b : {&manual, &website, &shortcuts})
    {
        b->setSolidStyle (true);
        b->setAccentHover (true);
        b->setAutoContrastText();
        info.addAndMakeVisible (*b);
    }
    shortcuts.getProperties().set ("role", "shortcut");
    shortcuts.setColours (juce::Colour (0xffd368ac), juce::Colours::white);
    website.setHover (1.0f);
    // The buttons are stacked in a column at x = 56, 40 px apart, inside the 240 x 288 panel.
    manual.setBounds (56, 152, 128, 32);
    website.setBounds (56, 192, 128, 32);
    shortcuts.setBounds (56, 232, 128, 32);
    sheet.add (info, "info panel (WEBSITE hovered)");

    // The overlay starts hidden (addChildComponent) over a solid button with the same bounds.
    // configure shows or pulses it and ticks its timer by hand before the snapshot.
    auto overlaid = [&] (const juce::String& caption, auto&& configure)
    {
        juce::Component holder;
        holder.setSize (128, 32);
        SheetBarButton button ("FILTERS: POST");
        button.setSolidStyle (true);
        EphemeralOverlay overlay;
        holder.addAndMakeVisible (button);
        holder.addChildComponent (overlay);
        button.setBounds (holder.getLocalBounds());
        overlay.setBounds (holder.getLocalBounds());
        configure (overlay);
        sheet.add (holder, caption);
    };
    overlaid ("click flash at its peak",
              [] (EphemeralOverlay& o)
              {
                  o.colour = juce::Colours::white;
                  o.pulse (60, 260, 0.4f, 1);
                  // The state after four timer ticks from the start of the pulse is what the
                  // caption calls its peak.
                  for (int i = 0; i < 4; ++i)
                      o.timerCallback();
              });
    overlaid ("bypass veil (0.72)",
              [] (EphemeralOverlay& o)
              {
                  o.colour = juce::Colours::black;
                  o.cornerRadius = 0.0f;
                  // show followed by one timer tick sets the veil before the snapshot.
                  o.show (1, 0.72f);
                  o.timerCallback();
              });
    overlaid ("flash, left corners only",
              [] (EphemeralOverlay& o)
              {
                  o.colour = juce::Colours::white;
                  o.setCorners (true, false, false, true);
                  o.show (1, 0.6f);
                  o.timerCallback();
              });

    VykasaHitboxLNF hitboxLook;
    SheetHitbox hitbox;
    // The hitbox is painted through VykasaHitboxLNF with hoverValue forced to 1, and it is
    // detached from that look and feel after the snapshot.
    hitbox.setLookAndFeel (&hitboxLook);
    hitbox.hoverValue = 1.0f;
    sheet.add (hitbox, "info hit area, hovered");
    hitbox.setLookAndFeel (nullptr);
}
} // namespace

int main (int argc, char** argv)
{
    // JUCE's GUI subsystem stays initialised for the whole run, because the components, fonts and
    // the Desktop used by pressAt need it.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    // The output name, argv[1] or widget-sheet.png, is resolved against the working folder;
    // getChildFile keeps an absolute argv[1] as it is.
    const juce::File output =
        juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "widget-sheet.png");

    // Sections are drawn top to bottom in this order, and each begins with a heading on a new row.
    Sheet sheet;
    addBarButtons (sheet);
    addFadersAndMeters (sheet);
    addKnobs (sheet);
    addToggleAndDelay (sheet);
    addPanelsAndOverlays (sheet);

    // Exits with 1 when the PNG cannot be written; on success it prints the full path.
    if (!sheet.save (output))
    {
        std::cerr << "could not write " << output.getFullPathName() << "\n";
        return 1;
    }
    std::cout << output.getFullPathName() << "\n";
    return 0;
}
