#pragma once

#include "editor/VykGlobalLNF.h"

#include <juce_gui_basics/juce_gui_basics.h>

class BarButton;

namespace VykDialog
{
// The look of the dialogs: the global look with a rounded text field (white outline while focused) and no
// window chrome. The dialog setup installs it on the host that shows a content.
class LookAndFeel : public VykGlobalLNF
{
public:
    LookAndFeel();

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawResizableWindowBorder (juce::Graphics&, int, int, const juce::BorderSize<int>&,
                                    juce::ResizableWindow&) override
    {
    }
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int, int, int, int, const juce::Image*,
                                     bool) override
    {
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};

// Base of every dialog content: a rounded dark panel with its own preferred size (set by the subclass's
// constructor) and the dialog look-and-feel as a member.
class VykModalContent : public juce::Component
{
public:
    VykModalContent();
    ~VykModalContent() override;

    void paint (juce::Graphics&) override;

    // True when Return confirms the dialog; a content that keeps Return for itself returns false.
    virtual bool closesOnReturnKey() const { return true; }
    // Called by the host every 16 ms with the millisecond counter.
    virtual void animationTick (juce::uint32) {}
    // The part of the content that keys go to while the dialog is open; nothing for the host itself.
    virtual juce::Component* getKeyboardFocusTarget() { return nullptr; }

    LookAndFeel lookAndFeel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykModalContent)
};

// Width of the bounding box of text's glyphs set in one line in font, rounded up.
int getTextWidth (const juce::String& text, const juce::Font& font);

// The brand text of every dialog header.
inline const char* const brandText = "Vykasa  |";

// Sets up a header pair: the brand label (bold) and the title label, light text, centred left.
void setUpHeaderLabels (juce::Component& owner, juce::Label& brand, juce::Label& title, const juce::String& titleText);

// Sets up the centred white message label of a confirmation or text-input content and adds it to owner.
void setUpMessageLabel (juce::Component& owner, juce::Label& label, const juce::String& message);

// Places the brand and title labels of a content of size width x height; cap is the header's height limit.
void layoutHeader (juce::Label& brand, juce::Label& title, int width, int height, int cap);

// Makes a dialog button look and behave like the others: dark solid, light text, accent hover, and it
// never takes the keyboard focus (a text field keeps it while the button is clicked).
void setUpDialogButton (juce::Component& owner, ::BarButton& button, const juce::String& text);
} // namespace VykDialog
