// Paints the embedded dialogs in their main states into one PNG, so a reviewer can look at them side by
// side. Opens real windows (keyboard focus, selection), so run it under a display.
// Usage: VantuDialogSheet [output.png]   (default: dialog-sheet.png)

#include "dialogs/ConfirmContent.h"
#include "dialogs/EmbeddedDialogHost.h"
#include "dialogs/TextInputContent.h"
#include "editor/EmbeddedFonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <iostream>
#include <memory>

namespace
{
constexpr int cellWidth = 512;
constexpr int cellHeight = 528;
constexpr int margin = 24;
constexpr int captionHeight = 24;
constexpr int columns = 3;

void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// A stand-in window of the editor's size with a recognisable background.
struct Stage : juce::Component
{
    Stage()
    {
        setOpaque (true);
        setBounds (50, 50, cellWidth, cellHeight);
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
        toFront (true);
    }
    ~Stage() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff3a3a3a));
        g.setColour (juce::Colour (0xffd368ac));
        g.fillEllipse (150.0f, 120.0f, 90.0f, 90.0f);
        g.fillEllipse (280.0f, 120.0f, 90.0f, 90.0f);
        g.setColour (juce::Colours::white);
        g.setFont (makeMontserratBoldFont (28.0f));
        g.drawText ("VANTU", getLocalBounds().removeFromBottom (120), juce::Justification::centred);
    }
};

// Shows content on a stage, fully faded in, focuses focusTarget (the host when null) and returns the
// picture.
juce::Image shoot (std::unique_ptr<VykDialog::VykModalContent> content,
                   std::function<juce::Component*(VykDialog::VykModalContent&)> prepare = nullptr)
{
    Stage stage;
    double now = 1000.0;
    auto host = std::make_unique<VykDialog::EmbeddedDialogHost> (std::move (content), nullptr);
    host->setClock ([&now] { return now; });
    host->setLookAndFeel (&host->getContent()->lookAndFeel);
    stage.addAndMakeVisible (*host);
    host->setBounds (stage.getLocalBounds());
    host->beginOpen();
    now += 250.0;
    host->timerCallback();

    juce::Component* focusTarget = prepare ? prepare (*host->getContent()) : nullptr;
    if (focusTarget == nullptr)
        focusTarget = host.get();
    focusTarget->grabKeyboardFocus();
    for (int i = 0; i < 100 && !focusTarget->hasKeyboardFocus (false); ++i)
        pump (10);
    pump (50);

    auto image = stage.createComponentSnapshot (stage.getLocalBounds(), false, 1.0f);
    stage.removeChildComponent (host.get());
    return image;
}

juce::String manyLines (int count)
{
    juce::StringArray lines;
    for (int i = 1; i <= count; ++i)
        lines.add ("Line " + juce::String (i) + " of a long report that the dialog has to scroll through.");
    return lines.joinIntoString ("\n");
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile (
        argc > 1 ? juce::String (argv[1]) : juce::String ("dialog-sheet.png"));

    struct Shot
    {
        juce::String caption;
        juce::Image image;
    };
    std::vector<Shot> shots;

    shots.push_back (
        {"Overwrite confirmation",
         shoot (std::make_unique<VykDialog::ConfirmContent> (
             "Overwrite Preset", "A preset named \"Crunch\" already exists. Overwrite it?", "Overwrite", "Cancel"))});
    shots.push_back ({"One-button notice", shoot (std::make_unique<VykDialog::ConfirmContent> (
                                               "Preset not loaded", "The preset file could not be read.", "OK", ""))});
    shots.push_back ({"Preset name, text selected, field focused",
                      shoot (std::make_unique<VykDialog::PresetNameContent> (
                                 "Save Preset", "Enter a name for the preset", "Crunch Rhythm"),
                             [] (VykDialog::VykModalContent& c) -> juce::Component*
                             {
                                 auto& name = dynamic_cast<VykDialog::PresetNameContent&> (c);
                                 name.textEditor.setHighlightedRegion ({0, name.textEditor.getTotalNumChars()});
                                 return &name.textEditor;
                             })});
    shots.push_back ({"64-character name wrapped", shoot (std::make_unique<VykDialog::ConfirmContent> (
                                                       "Overwrite Preset",
                                                       "A preset named \"" + juce::String::repeatedString ("W", 64) +
                                                           "\" already exists. Overwrite it?",
                                                       "Overwrite", "Cancel"))});
    shots.push_back ({"Long message with its scroll bar",
                      shoot (std::make_unique<VykDialog::ConfirmContent> ("Report", manyLines (24), "OK", ""))});

    const auto rows = ((int)shots.size() + columns - 1) / columns;
    juce::Image sheet (juce::Image::ARGB, margin + columns * (cellWidth + margin),
                       margin + rows * (captionHeight + cellHeight + margin), true);
    {
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff1e1e1e));
        for (size_t i = 0; i < shots.size(); ++i)
        {
            const auto x = margin + (int)(i % columns) * (cellWidth + margin);
            const auto y = margin + (int)(i / columns) * (captionHeight + cellHeight + margin);
            g.setColour (juce::Colours::white);
            g.setFont (makeMontserratFont (16.0f));
            g.drawText (shots[i].caption, x, y, cellWidth, captionHeight, juce::Justification::centredLeft, true);
            g.drawImageAt (shots[i].image, x, y + captionHeight);
        }
    }

    output.deleteFile();
    juce::FileOutputStream out (output);
    juce::PNGImageFormat png;
    if (!out.openedOk() || !png.writeImageToStream (sheet, out))
    {
        std::cerr << "could not write " << output.getFullPathName() << "\n";
        return 1;
    }
    std::cout << output.getFullPathName() << "\n";
    return 0;
}
