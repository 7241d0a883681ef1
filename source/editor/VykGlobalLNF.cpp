/*
 * Resolves every font of the V4 look through resolveTypeface, the lookup that other look-and-feels
 * can call too.
 */
#include "VykGlobalLNF.h"

#include "EmbeddedFonts.h"

juce::Typeface::Ptr VykGlobalLNF::getTypefaceForFont (const juce::Font& font)
{
    return resolveTypeface (*this, font);
}

juce::Typeface::Ptr VykGlobalLNF::resolveTypeface (juce::LookAndFeel_V4& lookAndFeel, const juce::Font& font)
{
    if (auto typeface = getTypefaceForFontName (font))
        return typeface;

    if (auto medium = getMontserratMediumTypeface())
        return medium;

    // The qualified call runs LookAndFeel_V4's own version rather than the virtual override, which
    // avoids recursing back into getTypefaceForFont.
    return lookAndFeel.juce::LookAndFeel_V4::getTypefaceForFont (font);
}
