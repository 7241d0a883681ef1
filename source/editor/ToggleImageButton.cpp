/*
 * Paints the image toggle button. paintButton chooses the picture for the toggle state, falls back
 * to the other picture unless noFallback is set, and scales it to fill the bounds at 85% opacity
 * while pressed. The caption for the current state is then drawn in white on top. Clicking flips
 * the toggle state by itself.
 */
#include "ToggleImageButton.h"

#include "EmbeddedFonts.h"

namespace
{
const juce::Font& getCaptionFont()
{
    // Built once and shared by every button.
    static const juce::Font font = makeMontserratFont (12.0f);
    return font;
}
} // namespace

ToggleImageButton::ToggleImageButton (juce::String name) : juce::Button (name)
{
    setClickingTogglesState (true);
    setWantsKeyboardFocus (false);
}

ToggleImageButton::~ToggleImageButton() = default;

void ToggleImageButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    if (drawOnlyWhenDown && !shouldDrawButtonAsDown)
        return;

    const bool on = getToggleState();
    const juce::Image* image = on ? &onImage : &offImage;
    // For example, when the button is on and onImage is null, offImage is drawn.
    if (image->isNull() && !noFallback)
        image = on ? &offImage : &onImage;
    if (image->isNull())
        return;

    const auto bounds = getLocalBounds().toFloat();
    {
        // The saved state limits the opacity and resampling settings to the picture.
        juce::Graphics::ScopedSaveState state (g);
        g.setOpacity (shouldDrawButtonAsDown ? 0.85f : 1.0f);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (*image, bounds, juce::RectanglePlacement::fillDestination);
    }

    const auto& caption = on ? onCaption : offCaption;
    if (caption.isNotEmpty())
    {
        // Full opacity, so the caption is not dimmed while the button is pressed.
        g.setOpacity (1.0f);
        g.setColour (juce::Colours::white);
        g.setFont (getCaptionFont());
        g.drawText (caption, getLocalBounds(), juce::Justification::centred, false);
    }
}
