// Paints the embedded dialogs in their main states into one PNG, so a reviewer can look at them side by
// side. Opens real windows (keyboard focus, selection), so run it under a display.
// Usage: VantuDialogSheet [output.png]   (default: dialog-sheet.png)

#include "dialogs/ConfirmContent.h"
#include "editor/GrovetVantuAudioProcessorEditor.h"
#include "processor/GrovetVantuAudioProcessor.h"
#include "dialogs/EmbeddedDialogHost.h"
#include "dialogs/TextInputContent.h"
#include "editor/EmbeddedFonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <iostream>
#include <memory>

namespace
{
// Sheet geometry in pixels. Each shot gets a caption strip of captionHeight above a cell of
// cellWidth by cellHeight, with margin around and between the cells, and columns cells to a row.
constexpr int cellWidth = 512;
constexpr int cellHeight = 528;
constexpr int margin = 24;
constexpr int captionHeight = 24;
constexpr int columns = 3;

// Runs the JUCE message loop on this thread for ms milliseconds, so the window, focus and timer
// events queued by the earlier steps get handled.
void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Opens the editor in its own window, lets show() open a dialog on it, runs the fades to their end,
// focuses the dialog and returns the picture of the editor.
juce::Image shoot (const std::function<void (GrovetVantuAudioProcessorEditor&)>& show)
{
    // Each shot gets a fresh processor and editor, so nothing opened in an earlier shot shows up
    // in a later one.
    GrovetVantuAudioProcessor processor;
    auto editor = std::make_unique<GrovetVantuAudioProcessorEditor> (processor);
    editor->setTopLeftPosition (50, 50);
    // A real desktop window gives the editor a peer, which the focus checks below and the dialog's
    // keyboard focus both need.
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);
    editor->toFront (true);
    // Waits at most 100 × 10 ms, about a second, for the window to gain focus, then goes on
    // whether or not it did. The extra 50 ms lets pending repaints run.
    for (int i = 0; i < 100 && !editor->getPeer()->isFocused(); ++i)
        pump (10);
    pump (50);

    show (*editor);

    juce::Image image;
    // Only an embedded dialog host is photographed. If show() opened nothing of that type, the
    // returned image stays null.
    if (auto* host = dynamic_cast<VykDialog::EmbeddedDialogHost*> (editor->currentDialog.get()))
    {
        // A clock fixed 1,000,000 ms past now makes every fade look finished, so the single timer
        // tick that follows jumps the host straight to its end state.
        const double later = juce::Time::getMillisecondCounterHiRes() + 1.0e6;
        host->setClock ([later] { return later; });
        host->timerCallback();
        // Waits up to another second for focus to reach the host or one of its children, so the
        // caret, selection and focus outline appear in the snapshot.
        for (int i = 0; i < 100 && !host->hasKeyboardFocus (true); ++i)
            pump (10);
        pump (50);
        image = editor->createComponentSnapshot (editor->getLocalBounds(), false, 1.0f);
    }

    // The processor is told first, then the editor is destroyed while the processor it refers to
    // still exists. The processor itself is destroyed on return.
    processor.editorBeingDeleted (editor.get());
    editor.reset();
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
    // Must outlive every shoot() call, because those calls create windows and run the message
    // loop.
    juce::ScopedJuceInitialiser_GUI juce;
    // A relative argument is resolved against the working directory.
    const juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile (
        argc > 1 ? juce::String (argv[1]) : juce::String ("dialog-sheet.png"));

    struct Shot
    {
        juce::String caption;
        juce::Image image;
    };
    // The order of the shots sets their place on the sheet, which is filled row by row.
    std::vector<Shot> shots;

    shots.push_back ({"Overwrite confirmation over the dimmed editor",
                      shoot (
                          [] (auto& e)
                          {
                              e.showConfirmDialog ("Overwrite Preset",
                                                   "A preset named \"Crunch\" already exists. Overwrite it?",
                                                   "Overwrite", "Cancel", nullptr);
                          })});
    shots.push_back ({"One-button notice", shoot (
                                               [] (auto& e) {
                                                   e.showConfirmDialog ("Preset not loaded",
                                                                        "The preset file could not be read.", "OK", "",
                                                                        nullptr);
                                               })});
    shots.push_back (
        {"Preset name: text selected, field focused",
         shoot ([] (auto& e)
                { e.showPresetNameDialog ("Save Preset", "Enter a name for the preset", "Crunch Rhythm", nullptr); })});
    {
        // The name field at twice the size: selection, caret and focus outline.
        const auto& nameShot = shots.back().image;
        juce::Image zoom (juce::Image::ARGB, cellWidth, cellHeight, true);
        juce::Graphics g (zoom);
        g.fillAll (juce::Colour (0xff1e1e1e));
        // Takes the 256 × 120 source rectangle at (128, 236) of the previous shot and draws it
        // into 512 × 240 at the top of the cleared cell, twice the size each way. The rest of the
        // cell keeps the background fill.
        g.drawImage (nameShot, 0, 0, cellWidth, 240, 128, 236, 256, 120);
        shots.push_back ({"The name field at 200 %", zoom});
    }
    shots.push_back ({"64-character name wrapped",
                      shoot (
                          [] (auto& e)
                          {
                              // Sixty-four repeats of one capital letter give a name with no space
                              // to break at.
                              e.showConfirmDialog ("Overwrite Preset",
                                                   "A preset named \"" + juce::String::repeatedString ("W", 64) +
                                                       "\" already exists. Overwrite it?",
                                                   "Overwrite", "Cancel", nullptr);
                          })});
    shots.push_back ({"Long message with its scroll bar",
                      shoot ([] (auto& e) { e.showConfirmDialog ("Report", manyLines (24), "OK", "", nullptr); })});

    // Rows are found by rounding up. Six shots in three columns give (6 + 2) / 3 = 2 rows, so the
    // sheet is 24 + 3 × 536 = 1632 by 24 + 2 × 576 = 1176 pixels.
    const auto rows = ((int)shots.size() + columns - 1) / columns;
    juce::Image sheet (juce::Image::ARGB, margin + columns * (cellWidth + margin),
                       margin + rows * (captionHeight + cellHeight + margin), true);
    {
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff1e1e1e));
        for (size_t i = 0; i < shots.size(); ++i)
        {
            // Cell origin example: shot 4 sits in column 1, row 1, at x = 24 + 536 = 560 and y =
            // 24 + 576 = 600.
            const auto x = margin + (int)(i % columns) * (cellWidth + margin);
            const auto y = margin + (int)(i / columns) * (captionHeight + cellHeight + margin);
            g.setColour (juce::Colours::white);
            g.setFont (makeMontserratFont (16.0f));
            // A caption too long for the cell width is cut with an ellipsis.
            g.drawText (shots[i].caption, x, y, cellWidth, captionHeight, juce::Justification::centredLeft, true);
            // The shot is drawn at its own size under its caption, and nothing clips it to the
            // cell.
            g.drawImageAt (shots[i].image, x, y + captionHeight);
        }
    }

    // The file is removed first because a JUCE FileOutputStream opened on an existing file writes
    // at its end.
    output.deleteFile();
    juce::FileOutputStream out (output);
    juce::PNGImageFormat png;
    // A failed open or encode prints to stderr and exits with 1. Success prints the full path and
    // exits with 0.
    if (!out.openedOk() || !png.writeImageToStream (sheet, out))
    {
        std::cerr << "could not write " << output.getFullPathName() << "\n";
        return 1;
    }
    std::cout << output.getFullPathName() << "\n";
    return 0;
}
