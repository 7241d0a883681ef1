// What deciding whether the editor can open costs when the plug-in loads: JUCE's reading of the environment
// modelled, and a walk (names only) of every font folder JUCE would scan, on this machine's own folders.

#include "platform/FontFolderCheck.h"
#include "platform/PlatformServices.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

namespace
{
void EditorDecisionThisMachine (benchmark::State& state)
{
    const auto environment = vykPlatform::UserInterfaceEnvironment::ofThisProcess();
    for (auto _ : state)
        benchmark::DoNotOptimize (vykPlatform::whyUserInterfaceCannotStart (environment).size());
}

// The walk alone, with how much it read.
void FontFolderWalkThisMachine (benchmark::State& state)
{
    const auto environment = vykPlatform::UserInterfaceEnvironment::ofThisProcess();
    const vykPlatform::JucePathModel paths ({environment.home, environment.workingFolder, environment.accountHome});
    const auto folders = vykPlatform::fontFoldersJuceScans (paths, environment.juceFontPath, environment.xdgDataHome,
                                                            environment.fontConfigFiles)
                             .folders;

    vykPlatform::FontWalkFinding finding;
    for (auto _ : state)
        benchmark::DoNotOptimize ((finding = vykPlatform::walkFontFolders (folders)).entriesRead);

    state.counters["folders"] = (double)finding.foldersRead;
    state.counters["entries"] = (double)finding.entriesRead;
}

// A desktop's worth of fonts (200 folders of 25 files), made once in the temporary folder.
void FontFolderWalkDesktopSizedTree (benchmark::State& state)
{
    const auto tree = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vantu-bench-fonts");
    if (!tree.isDirectory())
        for (int i = 0; i < 200; ++i)
            for (int j = 0; j < 25; ++j)
                tree.getChildFile (juce::String::formatted ("family%03d/Face %02d.ttf", i, j)).create();

    vykPlatform::FontWalkFinding finding;
    for (auto _ : state)
        benchmark::DoNotOptimize (
            (finding = vykPlatform::walkFontFolders ({tree.getFullPathName().toStdString()})).entriesRead);

    state.counters["folders"] = (double)finding.foldersRead;
    state.counters["entries"] = (double)finding.entriesRead;
}
} // namespace

BENCHMARK (EditorDecisionThisMachine)->Unit (benchmark::kMicrosecond);
BENCHMARK (FontFolderWalkThisMachine)->Unit (benchmark::kMicrosecond);
BENCHMARK (FontFolderWalkDesktopSizedTree)->Unit (benchmark::kMicrosecond);
