#include "WidgetTestSupport.h"
#include "dialogs/ModalMessageLabel.h"
#include "editor/EmbeddedFonts.h"

#include <gtest/gtest.h>

namespace
{
using Vykasa::ui::ModalMessageLabel;

struct LabelFixture
{
    ModalMessageLabel label;

    LabelFixture (const juce::String& text, int w, int h)
    {
        label.setFont (makeMontserratFont (16.0f));
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        label.setText (text, juce::dontSendNotification);
        label.setBounds (0, 0, w, h);
        label.setVisible (true);
    }
};

juce::String lines (int count)
{
    juce::StringArray a;
    for (int i = 0; i < count; ++i)
        a.add ("Line " + juce::String (i + 1));
    return a.joinIntoString ("\n");
}

// Rightmost column that holds a visibly lit pixel (text is white on a transparent label).
int rightmostLitColumn (const juce::Image& image)
{
    for (int x = image.getWidth() - 1; x >= 0; --x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getAlpha() > 40)
                return x;
    return -1;
}

juce::MouseWheelDetails wheel (float deltaY, bool smooth)
{
    juce::MouseWheelDetails d;
    d.deltaX = 0.0f;
    d.deltaY = deltaY;
    d.isReversed = false;
    d.isSmooth = smooth;
    d.isInertial = false;
    return d;
}
} // namespace

TEST (ModalMessageLabel, WordsWiderThanTheLineAreBrokenAndStayInside)
{
    const juce::String longName = juce::String::repeatedString ("W", 64);
    LabelFixture f ("Overwrite " + longName + "?", 200, 300);

    // Every laid-out line fits the line width (the label's width less the scroll-bar strip).
    const auto lineWidth = 200.0f - (float)ModalMessageLabel::scrollStripWidth;
    ASSERT_GT (f.label.getLayout().getNumLines(), 3);
    for (auto& line : f.label.getLayout())
        EXPECT_LE (line.getLineBoundsX().getLength(), lineWidth + 0.5f);

    const auto image = widgetTest::snapshot (f.label);
    const auto right = rightmostLitColumn (image);
    ASSERT_GE (right, 0) << "nothing drawn";
    EXPECT_LT (right, 200 - ModalMessageLabel::scrollStripWidth);

    // Normal text is not touched; a long word comes back with breaks, and every piece fits.
    const auto font = makeMontserratFont (16.0f);
    EXPECT_EQ (Vykasa::ui::breakWordsWiderThan ("a short line", font, 100.0f), "a short line");
    const auto broken = Vykasa::ui::breakWordsWiderThan (longName, font, 100.0f);
    EXPECT_EQ (broken.removeCharacters ("\n"), longName);
    for (auto& piece : juce::StringArray::fromLines (broken))
        EXPECT_LE (font.getStringWidthFloat (piece), 100.0f);
    // A line too narrow for one character still makes progress, one character a line.
    EXPECT_EQ (Vykasa::ui::breakWordsWiderThan ("abc", font, 1.0f), "a\nb\nc");
}

TEST (ModalMessageLabel, ScrollBarOnlyWhenTextIsTallerAndWheelSteps)
{
    LabelFixture shortText ("One line", 400, 100);
    EXPECT_FALSE (shortText.label.getScrollBar().isVisible());
    EXPECT_EQ (shortText.label.getTextHeight (400), (int)std::ceil (shortText.label.getLayout().getHeight()) + 4);

    // Hidden scroll bar: the wheel does nothing and is not passed on to the parent.
    struct WheelCatcher : juce::Component
    {
        int wheels = 0;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
    } parent;
    parent.setBounds (0, 0, 400, 100);
    parent.addAndMakeVisible (shortText.label);
    shortText.label.mouseWheelMove (widgetTest::mouseEvent (shortText.label, {10, 10}), wheel (-1.0f, false));
    EXPECT_EQ (parent.wheels, 0);
    EXPECT_EQ (shortText.label.getScrollBar().getCurrentRangeStart(), 0.0);

    LabelFixture tall (lines (20), 452, 248);
    auto& bar = tall.label.getScrollBar();
    ASSERT_TRUE (bar.isVisible());
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (452 - 10, 0, 10, 248));
    EXPECT_EQ (bar.getMaximumRangeLimit(), tall.label.getLayout().getHeight() + 4.0);
    EXPECT_EQ (bar.getCurrentRangeSize(), 248.0);

    tall.label.mouseWheelMove (widgetTest::mouseEvent (tall.label, {10, 10}), wheel (-0.5f, false));
    EXPECT_DOUBLE_EQ (bar.getCurrentRangeStart(), 70.0);
    tall.label.mouseWheelMove (widgetTest::mouseEvent (tall.label, {10, 10}), wheel (0.1f, true));
    EXPECT_NEAR (bar.getCurrentRangeStart(), 70.0 - 51.2, 1e-3);
    // The range stays inside its limits.
    tall.label.mouseWheelMove (widgetTest::mouseEvent (tall.label, {10, 10}), wheel (-100.0f, false));
    EXPECT_DOUBLE_EQ (bar.getCurrentRangeStart(), bar.getMaximumRangeLimit() - 248.0);

    // New text scrolls back to the top.
    tall.label.setText (lines (21), juce::dontSendNotification);
    EXPECT_EQ (bar.getCurrentRangeStart(), 0.0);
}

TEST (ModalMessageLabel, TextIsCentredWhenItFitsAndScrolledWhenNot)
{
    // One line in a tall label: lit rows sit in the middle band.
    LabelFixture fits ("Centred", 300, 200);
    const auto image = widgetTest::snapshot (fits.label);
    int top = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 40)
            {
                if (top < 0)
                    top = y;
                bottom = y;
            }
    ASSERT_GE (top, 0);
    EXPECT_NEAR ((top + bottom) / 2.0, 100.0, 6.0);

    // Scrolling moves the drawn text up by the scroll position.
    LabelFixture tall (lines (20), 300, 100);
    const auto before = widgetTest::snapshot (tall.label);
    tall.label.getScrollBar().setCurrentRangeStart (40.0);
    const auto after = widgetTest::snapshot (tall.label);
    int same = 0, total = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 280; ++x)
        {
            total += before.getPixelAt (x, y + 40).getAlpha() > 40 ? 1 : 0;
            same += (before.getPixelAt (x, y + 40).getAlpha() > 40 && after.getPixelAt (x, y).getAlpha() > 40) ? 1 : 0;
        }
    ASSERT_GT (total, 0);
    EXPECT_GT (same, total * 9 / 10);
}
