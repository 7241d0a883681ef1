// Cost of the editor: painting all of it at 100 % and 200 %, and one refresh tick (quiet, and with the
// meters moving).

#include "editor/GrovetVantuAudioProcessorEditor.h"
#include "processor/GrovetVantuAudioProcessor.h"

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
} // namespace

BENCHMARK (EditorPaint100)->Unit (benchmark::kMicrosecond);
BENCHMARK (EditorPaint200)->Unit (benchmark::kMicrosecond);
BENCHMARK (EditorRefreshTickQuiet);
BENCHMARK (EditorRefreshTickMetersMoving);
