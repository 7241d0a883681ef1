#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// JUCE's V4 look with every font name resolved to the embedded typefaces. Base of the call-out and
// dialog look-and-feels.
class VykGlobalLNF : public juce::LookAndFeel_V4
{
public:
    VykGlobalLNF() = default;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    // The rule shared by every look-and-feel of the plug-in: the embedded typeface for the font's name,
    // Montserrat Medium when that is missing, JUCE's default typeface when even that failed to load.
    static juce::Typeface::Ptr resolveTypeface (juce::LookAndFeel_V4& lookAndFeel, const juce::Font& font);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykGlobalLNF)
};
