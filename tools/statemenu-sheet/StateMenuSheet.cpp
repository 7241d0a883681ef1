// Paints the editor with the A/B state menu open into PNG files, so a reviewer can look at the menu
// without a host: under "A" with nothing to paste, under "A" after a state copy, and under "B".
// Usage: VantuStateMenuSheet [output folder]   (default: statemenu-sheet)
//
// The processor runs in a temporary home folder, so the sheet never touches the user's presets.

#include "editor/GrovetVantuAudioProcessorEditor.h"
#include "editor/StateClipboard.h"
#include "processor/GrovetVantuAudioProcessor.h"

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>

namespace
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

// Lets the editor's refresh and every fade reach its end, the menu's fade-in included.
void settle (GrovetVantuAudioProcessorEditor& editor)
{
    for (int i = 0; i < 40; ++i)
    {
        editor.timerCallback();
        for (auto* overlay : {&editor.bypassDimOverlay, &editor.presetFlashOverlay, &editor.clickFlashOverlay})
            if (overlay->isAnimating())
                overlay->timerCallback();
    }
    editor.presetFlashOverlay.setVisible (false);
    editor.clickFlashOverlay.setVisible (false);
    editor.componentAnimator.cancelAllAnimations (true);
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);
}

struct State
{
    const char* name;
    int slot;
    std::function<void (GrovetVantuAudioProcessorEditor&)> beforeMenu;
};
} // namespace

int main (int argc, char** argv)
{
    const auto home = juce::File::createTempFile ("vantu-statemenu-sheet");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    int failures = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;

        const auto folder =
            juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "statemenu-sheet");
        folder.createDirectory();

        const State states[] = {
            {"menu-a-paste-disabled", 0, nullptr},
            {"menu-a-after-copy", 0, [] (auto& e) { e.copyStateToClipboard (1); }},
            {"menu-b-after-copy", 1, nullptr},
        };

        for (const auto& state : states)
        {
            auto processor = std::make_unique<GrovetVantuAudioProcessor>();
            processor->prepareToPlay (48000.0, 256);
            auto editor = std::make_unique<GrovetVantuAudioProcessorEditor> (*processor);
            editor->setVisible (true);
            settle (*editor);

            if (state.beforeMenu)
                state.beforeMenu (*editor);

            editor->showStateMenu (state.slot, state.slot == 0 ? editor->slotAButton : editor->slotBButton);
            settle (*editor);
            if (editor->stateMenuCallOut.get() == nullptr)
            {
                std::cerr << state.name << ": the menu did not open\n";
                ++failures;
            }

            for (float scale : {1.0f, 2.0f})
            {
                const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
                const auto file =
                    folder.getChildFile (juce::String (state.name) + (scale > 1.0f ? "@2x" : "") + ".png");
                if (writePng (image, file))
                    std::cout << file.getFullPathName() << "\n";
                else
                    ++failures;
            }

            // A close-up of the menu and the slot buttons at 400 %.
            const auto closeUp = editor->createComponentSnapshot ({312, 0, 200, 180}, true, 4.0f);
            const auto closeUpFile = folder.getChildFile (juce::String (state.name) + "-closeup.png");
            if (writePng (closeUp, closeUpFile))
                std::cout << closeUpFile.getFullPathName() << "\n";
            else
                ++failures;

            editor->dismissStateMenu();
            processor->editorBeingDeleted (editor.get());
            editor.reset();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
        }
    }

    home.deleteRecursively();
    return failures == 0 ? 0 : 1;
}
