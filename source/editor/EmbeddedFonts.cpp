/*
 * Builds every font of the interface from four typefaces read out of the compiled binary
 * resources. Each typeface is created once, in a function-local static, and then shared. The font
 * factories first call preloadEmbeddedTypefaces so all four exist, then wrap the matching typeface
 * in a font of the requested height. When a resource gave no typeface, they fall back to a font
 * requested by the family name Montserrat. getTypefaceForFontName maps a font's name back to one
 * of the same cached typefaces.
 */
#include "EmbeddedFonts.h"

#include "BinaryData.h"

namespace
{
// Looks the resource up by name, so a build without a font resource still compiles and simply has no
// typeface for it.
juce::Typeface::Ptr loadEmbeddedTypeface (const char* resourceName)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource (resourceName, size);
    // A missing resource or an empty blob gives a null pointer instead of a typeface built from
    // nothing, and makeFontWith treats null as "use the named family".
    if (data == nullptr || size <= 0)
        return nullptr;

    return juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));
}

const juce::String& getMontserratFamilyName()
{
    // Built on the first call, so a static font made during start-up can use it whatever the order
    // in which static objects are initialised.
    static const juce::String name ("Montserrat");
    return name;
}

juce::Font makeFontWith (juce::Typeface::Ptr typeface, float height, bool bold)
{
    // With a loaded typeface the bold flag is not used: the weight comes from the typeface itself,
    // which is Bold for makeMontserratBoldFont.
    if (typeface != nullptr)
        return juce::Font (typeface).withHeight (height);

    return juce::Font (getMontserratFamilyName(), height, bold ? juce::Font::bold : juce::Font::plain);
}
} // namespace

juce::Typeface::Ptr getMontserratMediumTypeface()
{
    // Loaded once on the first call, thread-safe under the language's rule for function-local
    // statics. A failed load stays null for the rest of the run and is never retried.
    static const juce::Typeface::Ptr typeface = loadEmbeddedTypeface ("MontserratMedium_ttf");
    return typeface;
}

juce::Typeface::Ptr getMontserratBoldTypeface()
{
    static const juce::Typeface::Ptr typeface = loadEmbeddedTypeface ("MontserratBold_ttf");
    return typeface;
}

juce::Typeface::Ptr getMontserratLightTypeface()
{
    static const juce::Typeface::Ptr typeface = loadEmbeddedTypeface ("MontserratLight_ttf");
    return typeface;
}

juce::Typeface::Ptr getJostBlackTypeface()
{
    static const juce::Typeface::Ptr typeface = loadEmbeddedTypeface ("JostBlack_ttf");
    return typeface;
}

void preloadEmbeddedTypefaces()
{
    getMontserratMediumTypeface();
    getMontserratLightTypeface();
    getMontserratBoldTypeface();
    getJostBlackTypeface();
}

juce::Font makeMontserratFont (float height)
{
    preloadEmbeddedTypefaces();
    return makeFontWith (getMontserratMediumTypeface(), height, false);
}

juce::Font makeMontserratBoldFont (float height)
{
    preloadEmbeddedTypefaces();
    return makeFontWith (getMontserratBoldTypeface(), height, true);
}

juce::Font makeMontserratFallbackFont (float height)
{
    preloadEmbeddedTypefaces();
    return makeFontWith (getMontserratMediumTypeface(), height, false);
}

juce::Typeface::Ptr getTypefaceForFontName (const juce::Font& font)
{
    preloadEmbeddedTypefaces();
    const auto name = font.getTypefaceName().toLowerCase();

    if (name.contains ("montserrat"))
    {
        if (name.contains ("light"))
            return getMontserratLightTypeface();
        if (font.isBold())
            return getMontserratBoldTypeface();
        return getMontserratMediumTypeface();
    }

    if (name.contains ("jost"))
        return getJostBlackTypeface();

    return getMontserratMediumTypeface();
}

const juce::Font& getSmallLabelFont()
{
    static const juce::Font font = makeMontserratFont (16.0f);
    return font;
}
