/*
 * Builds the message or confirmation dialog. The constructor sets up the header, message and
 * buttons through the shared helpers in VykModalContent, then sizes the dialog from the measured
 * height of the message. The label's text and font must be set before setSize, because
 * getTextHeight measures them. resized places the header, fills the space between header and
 * buttons with the message, and centres one or two buttons.
 */
#include "dialogs/ConfirmContent.h"

#include "editor/EmbeddedFonts.h"

namespace VykDialog
{
namespace
{
// An empty text is replaced by the given word, so callers can pass empty strings for the button
// words.
juce::String orDefault (const juce::String& text, const char* fallback)
{
    return text.isEmpty() ? juce::String (fallback) : text;
}
} // namespace

ConfirmContent::ConfirmContent (const juce::String& title, const juce::String& message, const juce::String& okText,
                                const juce::String& cancelText)
    : okButton (orDefault (okText, "OK"), makeMontserratFont (16.0f)),
      cancelButton (orDefault (cancelText, "CANCEL"), makeMontserratFont (16.0f))
{
    setUpHeaderLabels (*this, brandLabel, titleLabel, title);

    setUpMessageLabel (*this, messageLabel, message);

    setUpDialogButton (*this, okButton, orDefault (okText, "OK").toUpperCase());
    setUpDialogButton (*this, cancelButton, orDefault (cancelText, "CANCEL").toUpperCase());

    // The button is still created and set up, only hidden; resized checks isVisible to choose the
    // one-button layout.
    if (cancelText.isEmpty())
        cancelButton.setVisible (false);

    // 452 is the 480 width less the label's 14-pixel margin on each side, and 112 leaves room for
    // header and buttons. Example: text 100 high gives 212; the result is held between 180 and
    // 360, and a longer message scrolls inside the label.
    setSize (480, juce::jlimit (180, 360, messageLabel.getTextHeight (452) + 112));
}

void ConfirmContent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto c = juce::jmin (h, 40);

    layoutHeader (brandLabel, titleLabel, w, h, 40);
    // The height is min(h - c, h - 100) - 12. For h = 212 that is min(172, 112) - 12 = 100, which
    // is exactly the measured text height the constructor sized for.
    messageLabel.setBounds (14, c + 6, juce::jmax (0, w - 28),
                            juce::jmax (0, juce::jmin (h - c, juce::jmax (0, h - 100)) - 12));

    const auto y = h - 54;
    if (cancelButton.isVisible())
    {
        // Two 128-pixel buttons with a 20-pixel gap are 276 wide, centred as a pair.
        const auto x = (w - 276) / 2;
        okButton.setBounds (x, y, 128, 32);
        cancelButton.setBounds (x + 148, y, 128, 32);
    }
    else
    {
        okButton.setBounds ((w - 128) / 2, y, 128, 32);
    }
}
} // namespace VykDialog
