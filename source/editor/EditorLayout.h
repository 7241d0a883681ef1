#pragma once

#include <juce_graphics/juce_graphics.h>

// Every rectangle of the editor in one place, in editor pixels of the fixed 512 x 528 layout. Children of
// the info and advanced panels are relative to their panel.
namespace EditorLayout
{
using R = juce::Rectangle<int>;

constexpr int editorWidth = 512;
constexpr int editorHeight = 528;

// Top bar: "<", the preset display and ">" form one segmented bar, "A" and "B" a second one, then "+".
constexpr int barY = 15, barSize = 34;
inline const R previousPreset{134, barY, barSize, barSize};
inline const R presetDisplay{168, barY, 176, barSize};
inline const R nextPreset{344, barY, barSize, barSize};
inline const R slotA{344 + barSize + 8, barY, barSize, barSize};
inline const R slotB{386 + barSize, barY, barSize, barSize};
inline const R advancedToggle{420 + barSize + 8, barY, barSize, barSize};

// The pedal.
inline const R drive{152, 128, 80, 80};
inline const R level{280, 128, 80, 80};
inline const R led{216, 288, 80, 80};
inline const R vantuSwitch{232, 200, 48, 48};
inline const R bypass{232, 352, 48, 48};
inline const R inputMeterArea{64, 176, 8, 176};
inline const R outputMeterArea{440, 176, 8, 176};
inline const R inputFaderArea{28, 146, 80, 298};
inline const R outputFaderArea{404, 146, 80, 298};

// Info panel and the hit area that opens it.
inline const R hitbox{16, 0, 112, 64};
inline const R infoPanelArea{8, 72, 240, 288};
inline const R manual{56, 152, 128, 32};
inline const R website{56, 192, 128, 32};
inline const R shortcuts{56, 232, 128, 32};

// Advanced panel.
inline const R advancedPanelArea{256, 72, 240, 344};
inline const R channelMode{56, 24, 128, 32};
inline const R limiterMode{56, 64, 128, 32};
inline const R phase{56, 104, 60, 32};
inline const R msDelay{124, 104, 60, 32};
inline const R filters{56, 144, 128, 32};
inline R smallKnob (int i)
{
    return {16 + 72 * i, 200, 64, 64};
}
inline R smallKnobLabel (int i)
{
    return {16 + 72 * i, 272, 64, 16};
}
inline const R version{16, 304, 208, 16};

// The bypass veil covers everything below the top bar, over the editor's full width.
constexpr int dimOverlayTop = 64;
} // namespace EditorLayout
