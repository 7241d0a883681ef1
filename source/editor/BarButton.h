#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The rounded text button of the whole interface (top bar, panel buttons, menu items, dialog buttons).
// It paints itself: per-corner rounding so neighbours can form one segmented bar, a 250 ms hover fade, a
// plain grey scheme and a solid scheme with caller-given colours, a right-click callback, and a
// preset-display mode that shows a preset name with a dirty star, eliding long names with "...".
//
// Component properties read at paint and mouse time: "isPresetDisplay" (bool), "presetName" (string),
// "presetDirty" (bool), "role" (string; "shortcut" picks the lighter accent hover) and "menuHoverLock"
// (bool; leaving the button keeps the hover look while a menu opened from it is showing).
class BarButton : public juce::Button, private juce::Timer
{
public:
    BarButton (const juce::String& buttonText, const juce::Font& buttonFont);
    ~BarButton() override;

    void setSelected (bool shouldBeSelected);
    void setLightText (bool shouldUseLightText) { lightText = shouldUseLightText; }
    void setSolidStyle (bool shouldUseSolidStyle) { solidStyle = shouldUseSolidStyle; }
    void setAccentHover (bool shouldUseAccentHover) { accentHover = shouldUseAccentHover; }
    void setHoverFill (bool shouldUseHoverFill) { hoverFill = shouldUseHoverFill; }
    void setCornerRadius (float newRadius) { cornerRadius = newRadius; }

    // Rounded corners, clockwise from the top left.
    void setCornerFlags (bool topLeft, bool topRight, bool bottomRight, bool bottomLeft);
    void setColours (juce::Colour fill, juce::Colour textToUse);
    void setAccentOutline (bool shouldUseAccentOutline);
    void setAutoContrastText();
    void setHoverOutline (bool shouldDrawHoverOutline);

    void animateHoverTo (float target);

    float getCornerRadius() const noexcept { return cornerRadius; }
    bool isCornerRounded (int cornerIndexClockwiseFromTopLeft) const noexcept;
    float getHoverValue() const noexcept { return hoverValue; }
    bool isSelected() const noexcept { return selected; }
    juce::Colour getFillColour() const noexcept { return fillColour; }
    juce::Colour getTextColour() const noexcept { return textColour; }
    bool hasAccentOutline() const noexcept { return accentOutline; }

    // Drops the hover look at once: the fade stops and the hover value returns to 0.
    void resetHover();

    // Width of text in the button's font as one line, trailing spaces included, rounded up to whole pixels.
    int getTextWidth (const juce::String& s) const;
    // The longest prefix of text that fits maxWidth together with "..." ("..." alone when even that is too
    // wide); the text itself when it fits; empty for empty text or no room.
    juce::String elide (const juce::String& source, int maxWidth) const;

    // Text placement in preset-display mode: " " + elided name + " " and the dirty star, centred together.
    struct PresetDisplayLayout
    {
        juce::String label;
        juce::String star;
        float x = 0.0f;
        float baseline = 0.0f;
    };
    PresetDisplayLayout layoutPresetDisplay() const;

    std::function<void (const juce::MouseEvent&)> onRightClick;

    juce::Justification justification{juce::Justification::centred};
    int textInset = 0;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }

    // One hover-animation step; the running 33 ms timer calls it.
    void timerCallback() override;

    static bool isBright (juce::Colour colour) noexcept;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    virtual juce::uint32 getNowMs() const { return juce::Time::getMillisecondCounter(); }

    juce::Font font;
    bool selected = false;
    bool lightText = false;
    float cornerRadius = 12.0f;
    bool roundTopLeft = true, roundTopRight = true, roundBottomRight = true, roundBottomLeft = true;
    bool solidStyle = false;
    bool accentHover = false;
    bool hasCustomColours = false;
    juce::Colour fillColour, textColour;
    bool accentOutline = false;
    bool autoContrastText = false;
    bool rightButtonDown = false;
    bool hoverFill = false;
    bool hoverOutline = true;
    float hoverValue = 0.0f, hoverStart = 0.0f, hoverTarget = 0.0f;
    juce::uint32 hoverStartTime = 0;

private:
    juce::Path makeShape (float x, float y, float w, float h, float radius) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BarButton)
};

struct BarButtonColours
{
    juce::Colour fill;
    juce::Colour text;
};

// Fill and text of a solid toggle button: accent when on, dark when off, white text.
BarButtonColours makeAccentToggleColours (bool on);
