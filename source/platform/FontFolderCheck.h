#pragma once

#include "platform/JucePathModel.h"

#include <optional>
#include <string>
#include <vector>

// The first typeface JUCE creates on Linux builds its FreeType font list: it reads every name in every font
// folder, recursively and through links, without a check for names it cannot read or for links that lead
// back. A name that JUCE's UTF-8 reader sizes short overruns the heap there, and links that make a loop make
// the scan endless. This finds those folders the way JUCE finds them and walks them, reading names only, so
// the plug-in knows before any typeface exists whether its editor can open safely.
namespace vykPlatform
{
// The fontconfig files JUCE looks at, in its order: the first that parses as XML names the folders.
const std::vector<std::string>& systemFontConfigFiles();

// How much of the disk one walk may read; past a bound the walk stops and reports nothing.
struct FontWalkLimits
{
    size_t maxFolders = 20000;
    size_t maxEntries = 200000; // items of all folders read
};

// The folders JUCE 7 scans for fonts, each as JUCE reads its path, or why JUCE's own reading of the values
// that name them would crash. JUCE_FONT_PATH is split at ";" and ",", blank parts dropped; when no part is
// left, the <dir> elements at the top of the first fontconfig file that parses (an "xdg" prefix puts one
// below XDG_DATA_HOME, or below ~/.local/share when that is blank); with none of those either, JUCE's own
// fallback folder. Each is read against the working folder.
struct FontFolders
{
    std::vector<std::string> folders;
    std::string failure;
};

FontFolders fontFoldersJuceScans (const JucePathModel& paths, const std::optional<std::string>& juceFontPath,
                                  const std::optional<std::string>& xdgDataHome,
                                  const std::vector<std::string>& fontConfigFiles);

// What a walk of the font folders found. The walk is depth first over folder identities (device and
// inode): a folder reached again while it is still being walked is a loop, one walked already is not read
// again. problem names the first name JUCE would read short, the first link or folder that closes a loop,
// or a FIFO JUCE would open as a font (which would wait for a writer); it is empty when nothing was found
// or when the walk stopped at a bound.
struct FontWalkFinding
{
    std::string problem;
    bool stoppedAtBound = false;
    size_t foldersRead = 0, entriesRead = 0;
};

FontWalkFinding walkFontFolders (const std::vector<std::string>& folders, const FontWalkLimits& limits = {});
} // namespace vykPlatform
