/*
 * Builds the text-input dialog. The constructor sets up the header, message, text field and two
 * buttons. Single-line mode makes Return in the field call onSubmit and, through
 * closesOnReturnKey, lets the host treat Return as confirm. resized shares the height between
 * message and field. PresetNameContent is a compact single-line variant with its own size, font,
 * button word and layout.
 */
#include "dialogs/TextInputContent.h"

#include "editor/EmbeddedFonts.h"

namespace VykDialog
{
void VykDialogTextEditor::returnPressed()
{
    // Without onReturn the field keeps the ordinary TextEditor behaviour.
    if (onReturn)
        onReturn();
    else
        juce::TextEditor::returnPressed();
}

TextInputContent::TextInputContent (const juce::String& title, const juce::String& message,
                                    const juce::String& initialText, bool isSingleLine)
    : confirmButton ({}, makeMontserratFont (16.0f)), cancelButton ("CANCEL", makeMontserratFont (16.0f)),
      singleLine (isSingleLine)
{
    setUpHeaderLabels (*this, brandLabel, titleLabel, title);

    setUpMessageLabel (*this, messageLabel, message);

    addAndMakeVisible (textEditor);
    textEditor.setMultiLine (!singleLine, false);
    // Return inserts a new line only in multi-line mode.
    textEditor.setReturnKeyStartsNewLine (!singleLine);
    textEditor.setFont (makeMontserratFont (16.0f));
    textEditor.setText (initialText, true);
    textEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff2d2d2d));
    textEditor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    textEditor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    textEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    textEditor.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x42d368ac));
    textEditor.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    textEditor.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xffd368ac));
    textEditor.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0x80ffffff));
    textEditor.setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff383838));
    textEditor.setJustification (juce::Justification::centred);
    textEditor.setPopupMenuEnabled (true);

    setUpDialogButton (*this, confirmButton, {});
    setUpDialogButton (*this, cancelButton, "CANCEL");

    if (singleLine)
    {
        // Return in the field confirms; Escape there is taken by the field and does nothing.
        textEditor.onReturn = [this]
        {
            if (onSubmit)
                onSubmit();
        };
    }

    // This default size is replaced by subclasses such as PresetNameContent.
    setSize (480, 384);
}

void TextInputContent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto d = juce::jmin (h, 48);

    layoutHeader (brandLabel, titleLabel, w, h, 48);

    const auto buttonsY = h - 54;
    // A multi-line field takes half the space between header and buttons, at least 32. At h 384:
    // buttonsY 330, field (330 - 48) / 2 = 141, fieldY 177, and a message 117 high at y 54.
    const auto fieldHeight = singleLine ? 32 : juce::jmax (32, (buttonsY - d) / 2);
    const auto fieldY = juce::jmax (d, buttonsY - 12 - fieldHeight);

    messageLabel.setBounds (12, d + 6, juce::jmax (0, w - 24), juce::jmax (0, fieldY - d - 12));
    textEditor.setBounds (24, fieldY, juce::jmax (0, w - 48), fieldHeight);

    const auto x = (w - 276) / 2;
    confirmButton.setBounds (x, buttonsY, 128, 32);
    cancelButton.setBounds (x + 148, buttonsY, 128, 32);
}

PresetNameContent::PresetNameContent (const juce::String& title, const juce::String& message,
                                      const juce::String& initialName)
    : TextInputContent (title, message, initialName, true)
{
    // PresetNameContent replaces the base's 480 x 384 with a compact size.
    setSize (480, 192);
    messageLabel.setFont (makeMontserratFont (15.0f));
    // The label rebuilds its layout only in resized, so after the font change it is called by
    // hand.
    messageLabel.resized();
    messageLabel.repaint();
    confirmButton.setButtonText ("SAVE");
}

void PresetNameContent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto d = juce::jmin (h, 48);

    layoutHeader (brandLabel, titleLabel, w, h, 48);

    // Measured text plus 12, held between 36 and 48. At h 192 with text 20 high: m = 36, and y0 =
    // 48 + (90 - 36 - 32) / 2 = 59. The label goes at 65 and is 24 high, the field at 95, the
    // buttons at 138.
    const auto m = juce::jlimit (36, 48, messageLabel.getTextHeight (w - 24) + 12);
    const auto y0 = d + juce::jmax (0, (juce::jmax (0, h - 54 - d) - m - 32) / 2);

    messageLabel.setBounds (12, y0 + 6, juce::jmax (0, w - 24), juce::jmax (0, m - 12));
    textEditor.setBounds (24, y0 + m, juce::jmax (0, w - 48), 32);

    const auto x = (w - 276) / 2;
    confirmButton.setBounds (x, h - 54, 128, 32);
    cancelButton.setBounds (x + 148, h - 54, 128, 32);
}
} // namespace VykDialog
