/*
 * Holds the pieces every dialog content shares. LookAndFeel draws the text field's rounded
 * background and its focus outline. VykModalContent paints the panel. The free helpers create,
 * style and lay out the header labels, the message label and the buttons. Each helper adds the
 * component to its owner and keeps mouse clicks from taking the keyboard focus, so the focus stays
 * where the host put it.
 */
#include "dialogs/VykModalContent.h"

#include "editor/BarButton.h"
#include "editor/EmbeddedFonts.h"
#include "editor/PanelPainter.h"

#include <cmath>

namespace VykDialog
{
namespace
{
constexpr juce::uint32 lightTextArgb = 0xfff2f0e9;
}

LookAndFeel::LookAndFeel()
{
    setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff4c4c4c));
}

void LookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float)width, (float)height, 12.0f);
}

void LookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // The outline appears only while the editor or one of its children has the focus.
    if (!editor.hasKeyboardFocus (true))
        return;

    juce::Path outline;
    // Inset by half a pixel and one pixel smaller, so the stroke stays inside the editor's bounds.
    outline.addRoundedRectangle (0.5f, 0.5f, (float)width - 1.0f, (float)height - 1.0f, 12.0f);
    g.setColour (juce::Colours::white);
    g.strokePath (outline, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

VykModalContent::VykModalContent()
{
    setOpaque (false);
    // Clicks on the panel leave the focus in the text field or the host.
    setMouseClickGrabsKeyboardFocus (false);
}

VykModalContent::~VykModalContent() = default;

void VykModalContent::paint (juce::Graphics& g)
{
    auto style = getDefaultPanelStyle();
    // The default panel style with smaller corners.
    style.cornerRadius = 12.0f;
    drawPanel (g, getLocalBounds().toFloat(), style);
}

int getTextWidth (const juce::String& text, const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // The bounding box includes whitespace and is rounded up, so trailing spaces count.
    return (int)std::ceil (glyphs.getBoundingBox (0, -1, true).getWidth());
}

void setUpHeaderLabels (juce::Component& owner, juce::Label& brand, juce::Label& title, const juce::String& titleText)
{
    brand.setText (brandText, juce::dontSendNotification);
    brand.setFont (makeMontserratBoldFont (16.0f));
    brand.setColour (juce::Label::textColourId, juce::Colour (lightTextArgb));
    brand.setJustificationType (juce::Justification::centredLeft);

    title.setText (titleText, juce::dontSendNotification);
    title.setFont (makeMontserratFont (16.0f));
    title.setColour (juce::Label::textColourId, juce::Colour (lightTextArgb));
    title.setJustificationType (juce::Justification::centredLeft);

    for (auto* label : {&brand, &title})
    {
        label->setMouseClickGrabsKeyboardFocus (false);
        owner.addAndMakeVisible (*label);
    }
}

void setUpMessageLabel (juce::Component& owner, juce::Label& label, const juce::String& message)
{
    label.setFont (makeMontserratFont (16.0f));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setJustificationType (juce::Justification::centred);
    label.setText (message, juce::dontSendNotification);
    label.setMouseClickGrabsKeyboardFocus (false);
    owner.addAndMakeVisible (label);
}

void layoutHeader (juce::Label& brand, juce::Label& title, int width, int height, int cap)
{
    // The header is 6 pixels in from the top and its height is capped at cap less 12.
    const juce::Rectangle<int> header (12, 6, juce::jmax (0, width - 24),
                                       juce::jmax (0, juce::jmin (height, cap) - 12));
    // The brand label is its bold text width plus 10, but no wider than the header, and the title
    // takes the rest. Width 480 with a 60-pixel brand: b = 70, title at 82, 386 wide.
    const auto b = juce::jmin (header.getWidth(), getTextWidth (brand.getText(), makeMontserratBoldFont (16.0f)) + 10);

    brand.setBounds (12, 6, b, header.getHeight());
    title.setBounds (12 + b, 6, header.getWidth() - b, header.getHeight());
}

void setUpDialogButton (juce::Component& owner, BarButton& button, const juce::String& text)
{
    owner.addAndMakeVisible (button);
    button.setButtonText (text);
    button.setLightText (true);
    button.setSolidStyle (true);
    button.setAccentHover (true);
    // Buttons never take the keyboard focus, so Escape and Return keep reaching the host or the
    // text field.
    button.setWantsKeyboardFocus (false);
    button.setMouseClickGrabsKeyboardFocus (false);
}
} // namespace VykDialog
