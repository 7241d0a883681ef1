// Paints the preset browser and the dialogs of the preset flows, as a real editor shows them, into one PNG
// so a reviewer can look at them side by side. Opens a real editor window, so run it under a display.
// The presets live in a temporary application-data folder that is removed afterwards.
// Usage: VantuBrowserSheet [output.png [folder for the single pictures]]   (default: browser-sheet.png)

#include "PresetBrowserFixture.h"
#include "browser/PresetCalloutContent.h"
#include "editor/EmbeddedFonts.h"
#include "editor/GrovetVantuAudioProcessorEditor.h"
#include "processor/FactoryPresetInstaller.h"
#include "processor/GrovetVantuAudioProcessor.h"
#include "processor/PresetStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>

namespace
{
// Space on the sheet for each shot: the caption sits above the picture, with margins on all sides
// and four shots per row.
constexpr int cellWidth = 512;
constexpr int cellHeight = 528;
constexpr int margin = 24;
constexpr int captionHeight = 24;
constexpr int columns = 4;

// Runs the message loop for the given time, so timers, fades and async callbacks can act before
// the next step or snapshot.
void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

struct Session
{
    std::unique_ptr<GrovetVantuAudioProcessor> processor;
    std::unique_ptr<GrovetVantuAudioProcessorEditor> editor;

    Session()
    {
        processor = std::make_unique<GrovetVantuAudioProcessor>();
        // User presets are written before the editor is created, so the browser lists them from
        // the start.
        presetFixture::writeUserPresets (processor->presetStore->presetRoot);
        editor.reset (dynamic_cast<GrovetVantuAudioProcessorEditor*> (processor->createEditor()));
        editor->setTopLeftPosition (50, 50);
        // Puts the editor in a real window, which is why the tool needs a display.
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        editor->toFront (true);
        pump (100);
    }

    // JUCE requires the editor to be deleted before its processor. The final pump lets messages
    // still queued for the editor run.
    ~Session()
    {
        processor->editorBeingDeleted (editor.get());
        editor.reset();
        processor.reset();
        pump (50);
    }

    juce::CallOutBox* browser() const { return dynamic_cast<juce::CallOutBox*> (editor->presetBrowserCallOut.get()); }

    VykDialog::PresetCalloutContent* content() const
    {
        if (auto* box = browser())
            for (auto* child : box->getChildren())
                if (auto* c = dynamic_cast<VykDialog::PresetCalloutContent*> (child))
                    return c;
        return nullptr;
    }

    // Waits up to 100 pumps of 10 ms (about a second) for the callout content to appear, then 300
    // ms more for its fade-in.
    void openBrowser()
    {
        editor->presetBrowserReopenAtMs = 0;
        editor->togglePresetBrowser();
        for (int i = 0; i < 100 && content() == nullptr; ++i)
            pump (10);
        pump (300); // the fade-in and the pins
    }

    // Lets a dialog (or the browser) finish its fades.
    void settle() { pump (400); }

    juce::Image shoot() { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }
};
} // namespace

int main (int argc, char** argv)
{
    const juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile (
        argc > 1 ? juce::String (argv[1]) : juce::String ("browser-sheet.png"));

    // A unique folder in the temp directory (Uuid) that is removed at the end. XDG_CONFIG_HOME
    // points there before JUCE starts and before any processor exists, so the presets and
    // preference files go there.
    const auto base = juce::File::createTempFile ("").getSiblingFile ("vantu-browser-sheet-" + juce::Uuid().toString());
    base.createDirectory();
    setenv ("XDG_CONFIG_HOME", base.getFullPathName().toRawUTF8(), 1);

    struct Shot
    {
        juce::String caption;
        juce::Image image;
    };
    std::vector<Shot> shots;

    // The sessions live in an inner scope, so the editor and processor are gone before the JUCE
    // initialiser shuts down. The stored images stay valid after that.
    juce::ScopedJuceInitialiser_GUI juceInit;
    {
        {
            Session s;

            s.openBrowser();
            shots.push_back ({"Browser on Factory/Default", s.shoot()});
            s.editor->dismissPresetBrowser();
            s.settle();

            s.editor->loadPreset ("User/Take 10");
            s.settle();
            s.openBrowser();
            shots.push_back ({"User/Take 10 current (list scrolled to it)", s.shoot()});

            // The first visible row is the FACTORY folder, so this collapses it. The toggle after
            // the snapshot opens it again, so later shots show it expanded.
            if (auto* c = s.content())
                c->toggleFolder (c->getVisibleRows().front());
            s.settle();
            shots.push_back ({"FACTORY collapsed", s.shoot()});
            if (auto* c = s.content())
                c->toggleFolder (c->getVisibleRows().front());
            s.editor->dismissPresetBrowser();
            s.settle();

            // The global flag is set only for this shot, then cleared, so the warning doesn't
            // appear in the dialogs that follow.
            factoryPresetUpdateFailed.store (true);
            s.editor->loadPreset ("Factory/Default");
            s.settle();
            s.openBrowser();
            shots.push_back ({"Factory-preset warning, delete disabled", s.shoot()});
            s.editor->dismissPresetBrowser();
            factoryPresetUpdateFailed.store (false);
            s.settle();

            // Opens a dialog, waits, takes the snapshot, then removes all embedded dialogs, so
            // each shot shows only its own dialog.
            const auto dialogShot = [&s, &shots] (const juce::String& caption, const std::function<void()>& open)
            {
                open();
                s.settle();
                shots.push_back ({caption, s.shoot()});
                s.editor->removeAllEmbeddedDialogs();
                s.settle();
            };

            dialogShot ("Load failed", [&s] { s.editor->loadPreset ("User/Broken"); });
            dialogShot ("Save: name proposed", [&s] { s.editor->showSavePresetDialog(); });
            dialogShot ("Save: overwrite",
                        [&s]
                        {
                            s.editor->showConfirmDialog ("Overwrite Preset", "\"Take 2\" already exists. Overwrite it?",
                                                         "OVERWRITE", "CANCEL", [] (int) {});
                        });
            dialogShot ("Save: invalid name",
                        [&s]
                        {
                            s.editor->showConfirmDialog ("Invalid Name",
                                                         "This preset name can't be used. Please choose another name.",
                                                         "OK", {}, [] (int) {});
                        });
            dialogShot ("Save failed (User is a file)",
                        [&s]
                        {
                            // The User folder is moved aside and a plain file takes its place, so
                            // the save must fail. Afterwards the file is deleted and the folder
                            // moved back, in that order, so later steps find the presets again.
                            const auto user = s.processor->presetStore->userFolder;
                            const auto moved = user.getSiblingFile ("User-aside");
                            user.moveFileTo (moved);
                            user.replaceWithText ("x");
                            s.editor->savePreset ("Fresh");
                            user.deleteFile();
                            moved.moveFileTo (user);
                        });
            dialogShot ("Delete: factory notice", [&s] { s.editor->confirmDeletePreset(); });
            // Loading a user preset makes the next delete show the confirmation instead of the
            // factory notice.
            s.editor->loadPreset ("User/take 3");
            s.settle();
            dialogShot ("Delete: confirmation", [&s] { s.editor->confirmDeletePreset(); });
        }
    }

    base.deleteRecursively();

    // Rounds up to whole rows. For 11 shots, (11 + 3) / 4 = 3 rows: the sheet is 24 + 4 × 536 =
    // 2168 wide and 24 + 3 × 576 = 1752 high.
    const auto rows = ((int)shots.size() + columns - 1) / columns;
    juce::Image sheet (juce::Image::ARGB, margin + columns * (cellWidth + margin),
                       margin + rows * (captionHeight + cellHeight + margin), true);
    {
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff1e1e1e));
        for (size_t i = 0; i < shots.size(); ++i)
        {
            // Shot 5 is in column 1 of row 1: x = 24 + 536 = 560 and y = 24 + 576 = 600.
            const auto x = margin + (int)(i % columns) * (cellWidth + margin);
            const auto y = margin + (int)(i / columns) * (captionHeight + cellHeight + margin);
            g.setColour (juce::Colours::white);
            g.setFont (makeMontserratFont (16.0f));
            g.drawText (shots[i].caption, x, y, cellWidth, captionHeight, juce::Justification::centredLeft, true);
            g.drawImageAt (shots[i].image, x, y + captionHeight);
        }
    }

    juce::PNGImageFormat png;

    // With a second argument, every picture is also written on its own into that folder.
    if (argc > 2)
    {
        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
        folder.createDirectory();
        for (size_t i = 0; i < shots.size(); ++i)
        {
            // The single pictures are numbered from 1, in the order they were taken.
            const auto file = folder.getChildFile ("browser-" + juce::String ((int)i + 1) + ".png");
            // JUCE's FileOutputStream appends to a file that already exists, so the old file is
            // deleted first.
            file.deleteFile();
            juce::FileOutputStream single (file);
            if (single.openedOk())
                png.writeImageToStream (shots[i].image, single);
        }
    }

    output.deleteFile();
    juce::FileOutputStream out (output);
    // Returns 1 if the sheet can't be opened or written. On success it prints the full path of the
    // sheet.
    if (!out.openedOk() || !png.writeImageToStream (sheet, out))
    {
        std::cerr << "could not write " << output.getFullPathName() << "\n";
        return 1;
    }
    std::cout << output.getFullPathName() << "\n";
    return 0;
}
