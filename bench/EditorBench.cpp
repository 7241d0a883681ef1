// Cost of the editor: painting all of it at 100 % and 200 %, one refresh tick (quiet, and with the meters
// moving), and the preset scan that opening it runs (a plain home, and one whose User folder links to a
// tree of 40,000 folders).

#include "editor/GrovetVantuAudioProcessorEditor.h"
#include "editor/PresetListModel.h"
#include "processor/GrovetVantuAudioProcessor.h"
#include "processor/PresetStore.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
struct OpenEditor
{
    GrovetVantuAudioProcessor processor;
    std::unique_ptr<GrovetVantuAudioProcessorEditor> editor =
        std::make_unique<GrovetVantuAudioProcessorEditor> (processor);

    ~OpenEditor()
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }
};

void paintEditor (benchmark::State& state, float scale)
{
    OpenEditor open;
    auto& editor = *open.editor;
    for (auto _ : state)
    {
        auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, scale);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
}

void EditorPaint100 (benchmark::State& state)
{
    paintEditor (state, 1.0f);
}

void EditorPaint200 (benchmark::State& state)
{
    paintEditor (state, 2.0f);
}

void EditorRefreshTickQuiet (benchmark::State& state)
{
    OpenEditor open;
    for (int i = 0; i < 10; ++i)
        open.editor->timerCallback();

    for (auto _ : state)
        open.editor->timerCallback();
}

void EditorRefreshTickMetersMoving (benchmark::State& state)
{
    OpenEditor open;
    open.processor.transportPlaying = true;
    juce::uint32 now = 1000;
    auto saved = GrovetVantuAudioProcessorEditor::editorClock();
    GrovetVantuAudioProcessorEditor::editorClock() = [&now] { return now; };

    int i = 0;
    for (auto _ : state)
    {
        now += 16;
        const float level = (++i % 20) < 10 ? 0.8f : 0.1f;
        open.processor.inputMeterPosition = level;
        open.processor.outputMeterPosition = level * 0.7f;
        open.editor->timerCallback();
    }

    GrovetVantuAudioProcessorEditor::editorClock() = saved;
}
// A plain home: the factory presets and 60 user presets in a few folders.
struct PresetHome
{
    GrovetVantuAudioProcessor processor;
    PresetStore& store = *processor.presetStore;

    PresetHome()
    {
        for (int i = 0; i < 60; ++i)
            store.userFolder.getChildFile ("Folder " + juce::String (i % 4) + "/Tone " + juce::String (i) + ".vyk")
                .create();
    }
};

void PresetScanPlainHome (benchmark::State& state)
{
    PresetHome home;
    for (auto _ : state)
        benchmark::DoNotOptimize (buildPresetList (home.store).size());
}

// The same home with a link in User to a tree of 40 x 1000 folders (made once, beside the home).
void PresetScanLinkedTree40k (benchmark::State& state)
{
    PresetHome home;
    const auto tree = home.store.presetRoot.getParentDirectory().getChildFile ("Shared tree");
    if (!tree.isDirectory())
        for (int i = 0; i < 40; ++i)
            for (int j = 0; j < 1000; ++j)
                tree.getChildFile (juce::String::formatted ("d%03d/e%04d", i, j)).createDirectory();

    const auto link = home.store.userFolder.getChildFile ("Shared");
    if (!link.isSymbolicLink())
        tree.createSymbolicLink (link, true);

    for (auto _ : state)
        benchmark::DoNotOptimize (buildPresetList (home.store).size());

    link.deleteFile();
}
} // namespace

BENCHMARK (EditorPaint100)->Unit (benchmark::kMicrosecond);
BENCHMARK (EditorPaint200)->Unit (benchmark::kMicrosecond);
BENCHMARK (EditorRefreshTickQuiet);
BENCHMARK (EditorRefreshTickMetersMoving);
BENCHMARK (PresetScanPlainHome)->Unit (benchmark::kMicrosecond);
BENCHMARK (PresetScanLinkedTree40k)->Unit (benchmark::kMillisecond);
