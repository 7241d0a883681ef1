/*
 * Lays the label's text out itself into a TextLayout and paints it, instead of leaving that to
 * juce::Label. resized rebuilds the layout from makeAttributedText, and getTextHeight measures
 * with the same text and line width, so a measured height matches the drawn one. Words too wide
 * for a line are broken by breakWordsWiderThan first. A child scroll bar shows only when the text
 * is taller than the label, and paint offsets the text by its position. Text and colour changes
 * rebuild the layout through resized; a font change needs an explicit resized call.
 */
#include "dialogs/ModalMessageLabel.h"

#include <cmath>

namespace Vykasa::ui
{
namespace
{
bool isBreakingCharacter (juce::juce_wchar c)
{
    // These characters end a word and are copied through unchanged.
    return c == '\n' || c == '\r' || juce::CharacterFunctions::isWhitespace (c);
}

// Splits one word into pieces no wider than lineWidth, joined by line breaks.
juce::String breakWord (const juce::String& word, const juce::Font& font, float lineWidth)
{
    juce::String result;
    juce::String piece;

    // Greedy: characters are added while the piece still fits. The first character of a piece
    // always goes in, so a character wider than the line gets a piece of its own. Example: 8-pixel
    // characters and lineWidth 20 turn "abcde" into "ab\ncd\ne".
    for (auto p = word.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const auto candidate = piece + juce::String::charToString (c);

        if (piece.isNotEmpty() && font.getStringWidthFloat (candidate) > lineWidth)
        {
            result << piece << "\n";
            piece = juce::String::charToString (c);
        }
        else
        {
            piece = candidate;
        }
    }

    return result + piece;
}
} // namespace

juce::String breakWordsWiderThan (const juce::String& text, const juce::Font& font, float lineWidth)
{
    juce::String result;
    juce::String word;

    const auto flushWord = [&]
    {
        if (word.isEmpty())
            return;
        // Only a word wider than the whole line is broken; shorter words are left for the layout
        // to wrap.
        result << (font.getStringWidthFloat (word) > lineWidth ? breakWord (word, font, lineWidth) : word);
        word.clear();
    };

    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (isBreakingCharacter (c))
        {
            flushWord();
            // Spaces and existing line breaks are kept, so the only change is the inserted breaks.
            result << juce::String::charToString (c);
        }
        else
        {
            word << juce::String::charToString (c);
        }
    }

    flushWord();
    return result;
}

ModalMessageLabel::ModalMessageLabel()
{
    setEditable (false, false, false);
    setWantsKeyboardFocus (false);

    // Added hidden; resized shows it only when the text overflows.
    addChildComponent (scrollBar);
    scrollBar.setAutoHide (true);
    scrollBar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0x80ffffff));
    scrollBar.setColour (juce::ScrollBar::trackColourId, juce::Colours::transparentBlack);
    scrollBar.setSingleStepSize (20.0);
    // The listener repaints on every scroll, since paint reads the position directly.
    scrollBar.addListener (this);
}

ModalMessageLabel::~ModalMessageLabel()
{
    scrollBar.removeListener (this);
}

juce::AttributedString ModalMessageLabel::makeAttributedText (float lineWidth) const
{
    const auto labelFont = getFont();

    juce::AttributedString text;
    text.setJustification (juce::Justification::centred);
    // byChar wrap plus the pre-broken words gives lines no wider than lineWidth.
    text.setWordWrap (juce::AttributedString::byChar);
    text.setLineSpacing (0.0f);
    // This JUCE version keeps a word that is wider than the line whole; break such words here.
    text.append (breakWordsWiderThan (getText(), labelFont, lineWidth), labelFont,
                 findColour (juce::Label::textColourId));
    return text;
}

int ModalMessageLabel::getTextHeight (int width) const
{
    // The 14-pixel strip is taken off and the width kept at least 1, the same as resized. For
    // example, 452 gives 438.
    const auto lineWidth = (float)juce::jmax (1, width - scrollStripWidth);
    juce::TextLayout measured;
    measured.createLayout (makeAttributedText (lineWidth), lineWidth);
    // The extra 4 matches the contentHeight computed in resized.
    return (int)std::ceil (measured.getHeight()) + 4;
}

void ModalMessageLabel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto lineWidth = (float)juce::jmax (1, w - scrollStripWidth);

    layout.createLayout (makeAttributedText (lineWidth), lineWidth);

    const auto contentHeight = (double)layout.getHeight() + 4.0;
    // For example, text 300 high plus 4 in a label 200 high needs the bar.
    const auto needsScrollBar = contentHeight > (double)h;

    scrollBar.setBounds (w - scrollBarWidth, 0, scrollBarWidth, h);
    // The range is never smaller than h, so fitting text has nothing to scroll. The visible window
    // is h long and the scroll start is kept across resizes.
    scrollBar.setRangeLimits (0.0, juce::jmax (contentHeight, (double)h), juce::dontSendNotification);
    scrollBar.setCurrentRange (scrollBar.getCurrentRangeStart(), (double)h, juce::dontSendNotification);
    scrollBar.setVisible (needsScrollBar);
}

void ModalMessageLabel::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto layoutHeight = layout.getHeight();

    // The clip keeps text out of the scroll strip, whether or not the bar shows.
    g.reduceClipRegion (0, 0, juce::jmax (0, w - scrollStripWidth), h);

    // While scrolling, the text moves up by the scroll start. Otherwise it is centred and never
    // placed above the top. Example: h 100, layout 60 gives y = 20.
    const auto y = scrollBar.isVisible() ? (float)-scrollBar.getCurrentRangeStart()
                                         : juce::jmax (0.0f, ((float)h - layoutHeight) / 2.0f);

    layout.draw (g, {0.0f, y, (float)juce::jmax (1, w - scrollStripWidth), layoutHeight});
}

void ModalMessageLabel::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (!scrollBar.isVisible())
        return;

    // Smooth deltas are scaled more steeply. A non-smooth deltaY of 0.5 moves the view 70 pixels
    // up.
    const auto step = wheel.isSmooth ? 512.0 : 140.0;
    scrollBar.setCurrentRangeStart (scrollBar.getCurrentRangeStart() - (double)wheel.deltaY * step);
}

void ModalMessageLabel::colourChanged()
{
    // The colour is baked into the attributed text, so the layout must be rebuilt.
    resized();
    repaint();
}

void ModalMessageLabel::textWasChanged()
{
    // New text always starts scrolled to the top.
    scrollBar.setCurrentRangeStart (0.0, juce::dontSendNotification);
    resized();
    repaint();
}

void ModalMessageLabel::scrollBarMoved (juce::ScrollBar*, double)
{
    repaint();
}
} // namespace Vykasa::ui
