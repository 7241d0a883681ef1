// Paints the editor in its main states, at 100 % and at 200 %, into PNG files so a reviewer can look at
// the whole interface without a host. Usage: VantuEditorSheet [output folder]   (default: editor-sheet)
//
// The processor runs in a temporary home folder, so the sheet never touches the user's presets.

#include "editor/GrovetVantuAudioProcessorEditor.h"
#include "processor/GrovetVantuAudioProcessor.h"

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>

namespace
{
// Maps the plain value through the parameter's own range to 0..1, then sets it and notifies the
// host. An id with no parameter is skipped silently.
void setPlain (GrovetVantuAudioProcessor& p, const char* id, float plain)
{
    if (auto* parameter = p.apvts.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

// Lets every fade of the editor reach its end.
void settle (GrovetVantuAudioProcessorEditor& editor)
{
    // Forty rounds, each ticking the editor's timer and then every overlay that is still
    // animating.
    for (int i = 0; i < 40; ++i)
    {
        editor.timerCallback();
        for (auto* overlay : {&editor.bypassDimOverlay, &editor.presetFlashOverlay, &editor.clickFlashOverlay})
            if (overlay->isAnimating())
                overlay->timerCallback();
    }
    // Whatever the rounds left, both flash overlays end hidden, and every animation is cancelled
    // with its components moved to their final positions.
    editor.presetFlashOverlay.setVisible (false);
    editor.clickFlashOverlay.setVisible (false);
    editor.componentAnimator.cancelAllAnimations (true);
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // The file is deleted first because FileOutputStream on an existing file writes at its end.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

// One sheet entry. name is the file stem. beforeOpen acts on the processor before the editor
// exists, afterOpen acts on both once the editor is built, and either may be null.
struct State
{
    const char* name;
    std::function<void (GrovetVantuAudioProcessor&)> beforeOpen;
    std::function<void (GrovetVantuAudioProcessor&, GrovetVantuAudioProcessorEditor&)> afterOpen;
};
} // namespace

int main (int argc, char** argv)
{
    // A uniquely named temporary path becomes the home folder. HOME and XDG_CONFIG_HOME are set
    // before JUCE starts, so user-folder lookups from here on resolve inside it.
    const auto home = juce::File::createTempFile ("vantu-editor-sheet");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    // Counts failed writes across all states and scales; any failure makes the exit code 1.
    int failures = 0;
    {
        // Scoped so that JUCE shuts down before the temporary home is removed at the end.
        juce::ScopedJuceInitialiser_GUI juceInitialiser;

        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "editor-sheet");
        folder.createDirectory();

        const State states[] = {
            {"fresh", nullptr, nullptr},
            {"bypassed", [] (auto& p) { setPlain (p, ParameterIds::bypassOn, 1.0f); }, nullptr},
            {"advanced-defaults", nullptr,
             [] (auto&, auto& e) { e.handleCommandMessage (EditorCommands::cmdToggleAdvancedPanel); }},
            {"advanced-values",
             [] (auto& p)
             {
                 setPlain (p, ParameterIds::channelMode, 1.0f);
                 setPlain (p, ParameterIds::limiterButton, 2.0f);
                 setPlain (p, ParameterIds::wetPolarity, 1.0f);
                 setPlain (p, ParameterIds::msDelayForPhase, 2.35f);
                 setPlain (p, ParameterIds::filterButton, 0.0f);
                 setPlain (p, ParameterIds::hpfHz, 180.0f);
                 setPlain (p, ParameterIds::globalMix, 63.0f);
                 setPlain (p, ParameterIds::lpfHz, 20001.0f);
                 setPlain (p, ParameterIds::vantuDrive, 8.0f);
                 setPlain (p, ParameterIds::vantuSwitch, 1.0f);
             },
             [] (auto&, auto& e) { e.handleCommandMessage (EditorCommands::cmdToggleAdvancedPanel); }},
            {"info-panel", nullptr, [] (auto&, auto& e) { e.toggleInfoPanel(); }},
            {"slot-b-dirty",
             [] (auto& p)
             {
                 // Slot B is selected and given a preset before the editor opens.
                 p.selectSlotB();
                 p.setSlotPreset (1, "Factory/Classic Pedal Saturation");
             },
             [] (auto& p, auto& e)
             {
                 // The level is changed after opening. updateSlotDirtyMask(1) then recomputes slot
                 // 1's state, and the timer tick lets the editor show the result.
                 setPlain (p, ParameterIds::vantuLevel, -4.0f);
                 p.updateSlotDirtyMask (1);
                 e.timerCallback();
             }},
            {"mono-bus",
             [] (auto& p)
             {
                 // The mono layout is applied before the editor is built, so the editor opens on a
                 // mono processor.
                 juce::AudioProcessor::BusesLayout mono;
                 mono.inputBuses.add (juce::AudioChannelSet::mono());
                 mono.outputBuses.add (juce::AudioChannelSet::mono());
                 p.setBusesLayout (mono);
             },
             [] (auto&, auto& e) { e.handleCommandMessage (EditorCommands::cmdToggleAdvancedPanel); }},
            {"meters",
             [] (auto& p)
             {
                 // Meter state is written straight into the processor fields, and no audio runs.
                 p.transportPlaying = true;
                 p.inputMeterPosition = 0.7f;
                 p.outputMeterPosition = 0.45f;
             },
             nullptr},
        };

        for (const auto& state : states)
        {
            // Each state gets a fresh processor, so the settings of one state never carry into the
            // next.
            auto processor = std::make_unique<GrovetVantuAudioProcessor>();
            if (state.beforeOpen)
                state.beforeOpen (*processor);

            auto editor = std::make_unique<GrovetVantuAudioProcessorEditor> (*processor);
            if (state.afterOpen)
                state.afterOpen (*processor, *editor);

            // The meters follow their level over several ticks on the editor's clock.
            juce::uint32 now = 1000000;
            // The clock reads the local now, which starts at 1,000,000 and steps 16 per tick.
            // After 30 ticks it ends at 1,000,480, which is 480 ms of editor time.
            GrovetVantuAudioProcessorEditor::editorClock() = [&now] { return now; };
            for (int i = 0; i < 30; ++i)
            {
                now += 16;
                editor->timerCallback();
            }
            settle (*editor);

            for (float scale : {1.0f, 2.0f})
            {
                // Takes snapshots of the same settled editor at scale 1 and scale 2.
                const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
                const auto file =
                    folder.getChildFile (juce::String (state.name) + (scale > 1.0f ? "@2x" : "") + ".png");
                if (writePng (image, file))
                    std::cout << file.getFullPathName() << "\n";
                else
                    ++failures;
            }

            // The real clock is put back before now goes out of scope, because the replaced clock
            // holds a reference to it.
            GrovetVantuAudioProcessorEditor::editorClock() = [] { return juce::Time::getMillisecondCounter(); };
            // The processor is informed first, then the editor is destroyed before its processor.
            processor->editorBeingDeleted (editor.get());
            editor.reset();
        }
    }

    // Runs after JUCE has shut down, and removes the whole temporary home with anything written
    // into it.
    home.deleteRecursively();
    return failures == 0 ? 0 : 1;
}
