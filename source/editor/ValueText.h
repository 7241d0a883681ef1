#pragma once

#include <juce_core/juce_core.h>

// Removes the minus sign from a value text that rounds to zero: "-0.00" becomes "0.00" and "-0.0 dB"
// becomes "0.0 dB", while "-0.01", "-.0" and "-5" stay as they are.
juce::String fixNegativeZeroText (const juce::String& text);
