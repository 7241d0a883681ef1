#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Vykasa::ui
{
// The message text of the dialogs and of the preset browser: a label that lays its text out itself,
// centred and wrapped (words wider than the line are broken between characters), centred vertically
// while it fits, and scrolled with a thin scroll bar on the right when it is taller than the label.
// A 14-pixel strip on the right is kept free for the 10-pixel scroll bar.
class ModalMessageLabel : public juce::Label, private juce::ScrollBar::Listener
{
public:
    ModalMessageLabel();
    ~ModalMessageLabel() override;

    // Height the text needs at this label width: the laid-out height rounded up, plus 4.
    int getTextHeight (int width) const;

    // The text as laid out for a line width: the label's text, font and text colour, centred, with
    // words wider than the line broken into pieces that fit.
    juce::AttributedString makeAttributedText (float lineWidth) const;

    const juce::TextLayout& getLayout() const noexcept { return layout; }
    juce::ScrollBar& getScrollBar() noexcept { return scrollBar; }
    const juce::ScrollBar& getScrollBar() const noexcept { return scrollBar; }

    // Free strip on the right for the scroll bar, and the scroll bar's width inside it.
    static constexpr int scrollStripWidth = 14;
    static constexpr int scrollBarWidth = 10;

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void colourChanged() override;

protected:
    void textWasChanged() override;

private:
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;

    juce::TextLayout layout;
    juce::ScrollBar scrollBar{true};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalMessageLabel)
};

// Inserts line breaks into every word of text that is wider than lineWidth in font, so each piece fits
// (a piece holds at least one character). Text whose words all fit comes back unchanged.
juce::String breakWordsWiderThan (const juce::String& text, const juce::Font& font, float lineWidth);
} // namespace Vykasa::ui
