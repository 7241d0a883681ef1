// What deciding whether the editor can open costs when the plug-in loads: JUCE's reading of the environment
// modelled, and a walk (names only) of every font folder JUCE would scan, on this machine's own folders.

#include "platform/FontFolderCheck.h"
#include "platform/PlatformServices.h"

#include <benchmark/benchmark.h>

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
} // namespace

BENCHMARK (EditorDecisionThisMachine)->Unit (benchmark::kMicrosecond);
BENCHMARK (FontFolderWalkThisMachine)->Unit (benchmark::kMicrosecond);
