#pragma once

#include <juce_graphics/juce_graphics.h>

// The four typefaces compiled into the module and the font factories every text of the interface is
// made with. Typefaces are created on first use and shared by all editors of the module.

juce::Typeface::Ptr getMontserratMediumTypeface();
juce::Typeface::Ptr getMontserratBoldTypeface();
juce::Typeface::Ptr getMontserratLightTypeface();
juce::Typeface::Ptr getJostBlackTypeface();

// Creates all four typefaces (Medium, Light, Bold, Jost) so they exist before the first text is laid out.
void preloadEmbeddedTypefaces();

// Montserrat Medium, plain: most texts of the interface.
juce::Font makeMontserratFont (float height);
// Montserrat Bold: brand label, folder headers, version label.
juce::Font makeMontserratBoldFont (float height);
// Montserrat Medium for user text (preset names). This JUCE version has no per-font glyph fallback, so
// it is the same font as makeMontserratFont.
juce::Font makeMontserratFallbackFont (float height);

// The embedded typeface for a font, by its typeface name: names containing "montserrat" give Light when
// they also contain "light", else Bold for a bold font, else Medium; names containing "jost" give Jost
// Black; every other name gives Montserrat Medium. Case is ignored. Null only when the resource failed.
juce::Typeface::Ptr getTypefaceForFontName (const juce::Font& font);

// The 16-point label font of the small knobs, made on first use.
const juce::Font& getSmallLabelFont();
