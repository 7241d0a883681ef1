#pragma once

#include <juce_graphics/juce_graphics.h>

// Vector drawings of the editor's pictures. Every function draws in the editor's logical pixels
// (the 512 x 528 layout); the generator renders them at twice that size, so each picture lines up
// pixel for pixel with the background when the editor shows it at half size.
namespace PedalArtwork
{
struct Fonts
{
    juce::Typeface::Ptr light, medium, bold, black;
};

// Where the editor places the pictured controls (logical pixels).
namespace Layout
{
inline const juce::Rectangle<float> editor{0.0f, 0.0f, 512.0f, 528.0f};
inline const juce::Rectangle<float> driveKnob{152.0f, 128.0f, 80.0f, 80.0f};
inline const juce::Rectangle<float> levelKnob{280.0f, 128.0f, 80.0f, 80.0f};
inline const juce::Rectangle<float> voicingSwitch{232.0f, 200.0f, 48.0f, 48.0f};
inline const juce::Rectangle<float> led{216.0f, 288.0f, 80.0f, 80.0f};
inline const juce::Rectangle<float> footswitch{232.0f, 352.0f, 48.0f, 48.0f};
inline const juce::Rectangle<float> inputMeter{64.0f, 176.0f, 8.0f, 176.0f};
inline const juce::Rectangle<float> outputMeter{440.0f, 176.0f, 8.0f, 176.0f};
inline const juce::Rectangle<float> inputCaption{28.0f, 352.0f, 80.0f, 60.0f};
inline const juce::Rectangle<float> outputCaption{404.0f, 352.0f, 80.0f, 60.0f};
inline const juce::Rectangle<float> logoArea{16.0f, 0.0f, 112.0f, 64.0f};
inline const juce::Rectangle<float> pedalBody{124.0f, 76.0f, 264.0f, 430.0f};
inline constexpr float topBarHeight = 64.0f;

// The rotary range the knobs sweep (clockwise from twelve o'clock, JUCE's default rotary parameters).
inline constexpr float rotaryStart = juce::MathConstants<float>::pi * 1.2f - juce::MathConstants<float>::twoPi;
inline constexpr float rotaryEnd = juce::MathConstants<float>::pi * 2.8f - juce::MathConstants<float>::twoPi;
} // namespace Layout

void drawBackground (juce::Graphics& g, const Fonts& fonts);

// A fine, fixed-seed grain over a finished background, so its large gradients do not band.
void addPanelGrain (juce::Image& image);

// Knob with its pointer straight up (the editor rotates the picture).
void drawBigKnob (juce::Graphics& g, juce::Rectangle<float> bounds);
void drawWhiteKnob (juce::Graphics& g, juce::Rectangle<float> bounds);

void drawLed (juce::Graphics& g, juce::Rectangle<float> bounds, bool lit);
void drawFootswitch (juce::Graphics& g, juce::Rectangle<float> bounds, bool pressed);

// The two-way voicing toggle: lever to the left for the first voicing, to the right for the second.
void drawVoicingSwitch (juce::Graphics& g, juce::Rectangle<float> bounds, bool secondVoicing);
} // namespace PedalArtwork
