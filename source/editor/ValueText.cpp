/*
 * Strips the minus sign from value texts whose digits are all zeros.
 */
#include "ValueText.h"

juce::String fixNegativeZeroText (const juce::String& text)
{
    if (!text.startsWithChar ('-'))
        return text;

    bool digitSeen = false;
    // The scan stops at the first character that is not a digit, dot or comma; any non-zero digit
    // returns the text unchanged.
    for (int i = 1; i < text.length(); ++i)
    {
        const auto c = text[i];
        if (c >= '0' && c <= '9')
        {
            if (c != '0')
                return text;
            digitSeen = true;
        }
        else if (c != '.' && c != ',')
        {
            break;
        }
    }

    // Requiring a zero right after the sign keeps "-.0" as it is; for example, "-0,00 dB" becomes
    // "0,00 dB".
    if (digitSeen && text[1] == '0')
        return text.substring (1);
    return text;
}
