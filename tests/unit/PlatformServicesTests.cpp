// What the plug-in takes from the environment on Linux: the folder its files live in, and whether JUCE's
// interface code can start at all.

#include "platform/PlatformServices.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{
juce::String asString (const std::optional<std::string>& value)
{
    return value ? juce::String::fromUTF8 (value->c_str()) : juce::String();
}
} // namespace

// XDG_CONFIG_HOME, then $HOME/.config: each value counts only as a plain absolute path (JUCE would read a
// "~" through HOME, without end when HOME is "~"); "~" and "~/..." in XDG_CONFIG_HOME are the home folder's.
TEST (PlatformServices, ConfigurationFolderFromTheEnvironment)
{
    struct Case
    {
        const char* name;
        std::optional<std::string> xdgConfigHome, home;
        const char* expected; // the maker's folder, or nullptr for none
    };

    const Case cases[] = {
        {"XDG_CONFIG_HOME first", "/cfg", "/home/u", "/cfg/Vykasa"},
        {"HOME's .config without XDG_CONFIG_HOME", std::nullopt, "/home/u", "/home/u/.config/Vykasa"},
        {"neither", std::nullopt, std::nullopt, nullptr},
        {"HOME of ~", std::nullopt, "~", nullptr},
        {"HOME of ~/x", std::nullopt, "~/x", nullptr},
        {"HOME climbing above / to ~", std::nullopt, "/../~", nullptr},
        {"HOME climbing above / after a part", std::nullopt, "/a/../../~", nullptr},
        {"HOME relative", std::nullopt, "home/u", nullptr},
        {"HOME with a .. that stays below /", std::nullopt, "/home/u/../v", "/home/v/.config/Vykasa"},
        {"HOME with . parts and double slashes", std::nullopt, "/home//./u", "/home/u/.config/Vykasa"},
        {"XDG_CONFIG_HOME of ~ is the home folder", "~", "/home/u", "/home/u/Vykasa"},
        {"XDG_CONFIG_HOME of ~/cfg below the home folder", "~/cfg", "/home/u", "/home/u/cfg/Vykasa"},
        {"XDG_CONFIG_HOME of ~/cfg, HOME of /", "~/cfg", "/", "/cfg/Vykasa"},
        {"XDG_CONFIG_HOME of ~/cfg without a usable HOME", "~/cfg", "~", nullptr},
        {"XDG_CONFIG_HOME of ~/cfg without HOME", "~/cfg", std::nullopt, nullptr},
        {"XDG_CONFIG_HOME of ~ climbing out", "~/../../..", "/home/u", "/home/u/.config/Vykasa"},
        {"XDG_CONFIG_HOME of another user's home", "~root/cfg", "/home/u", "/home/u/.config/Vykasa"},
        {"XDG_CONFIG_HOME relative", "cfg", "/home/u", "/home/u/.config/Vykasa"},
        {"XDG_CONFIG_HOME climbing above /", "/../~", "/home/u", "/home/u/.config/Vykasa"},
        {"XDG_CONFIG_HOME usable, HOME of ~", "/cfg", "~", "/cfg/Vykasa"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto folder = vykPlatform::makerApplicationDataFolderFor (asString (c.xdgConfigHome), asString (c.home));
        if (c.expected == nullptr)
            EXPECT_EQ (folder, juce::File());
        else
            EXPECT_EQ (folder.getFullPathName(), juce::String (c.expected));
    }
}

// The editor is left out where JUCE's font scan, started by the first typeface, would crash: a HOME that
// juce::File reads as "~" or "~/...", or a HOME, XDG_DATA_HOME or JUCE_FONT_PATH whose bytes JUCE sizes
// differently from their count. Bytes that are not UTF-8 but keep their size (Latin-1) keep the editor.
TEST (PlatformServices, EditorIsLeftOutWhereJuceInterfaceCodeWouldCrash)
{
    struct Case
    {
        const char* name;
        const char *home, *xdgDataHome, *juceFontPath;
        bool canStart;
    };

    const Case cases[] = {
        {"ordinary home", "/home/u", nullptr, nullptr, true},
        {"nothing set", nullptr, nullptr, nullptr, true},
        {"empty HOME", "", nullptr, nullptr, true},
        {"relative HOME", "home/u", nullptr, nullptr, true},
        {"HOME of another user's home", "~root", nullptr, nullptr, true},
        {"Latin-1 home", "/home/h\xe9", nullptr, nullptr, true},
        {"umlaut before ASCII", "/home/m\xfcller", nullptr, nullptr, true},
        {"ordinary font path and data home", "/home/u", "/home/u/.local/share", "/usr/share/fonts", true},
        {"HOME of ~", "~", nullptr, nullptr, false},
        {"HOME of ~/x", "~/x", nullptr, nullptr, false},
        {"HOME of ~//x", "~//x", nullptr, nullptr, false},
        {"HOME climbing above / to ~", "/../~", nullptr, nullptr, false},
        {"HOME climbing to ~/x after . parts", "/./a/../../~/x", nullptr, nullptr, false},
        {"HOME that reads as /../~ through lone continuation bytes", "/\xae\xae/~", nullptr, nullptr, false},
        {"HOME with a lone continuation byte", "/home/h\x80me", nullptr, nullptr, false},
        {"HOME with C0 before ASCII", "/home/\xc0x", nullptr, nullptr, false},
        {"HOME with E0 before ASCII", "/home/\xe0x", nullptr, nullptr, false},
        {"HOME with F0 before ASCII", "/home/\xf0x", nullptr, nullptr, false},
        {"HOME with an overlong slash", "/home\xc0\xafu", nullptr, nullptr, false},
        {"XDG_DATA_HOME with a lone continuation byte", "/home/u", "/d\x80", nullptr, false},
        {"JUCE_FONT_PATH with E0 before ASCII", "/home/u", nullptr, "/fonts\xe0x", false},
    };

    for (const auto& c : cases)
        EXPECT_EQ (vykPlatform::userInterfaceCanStartWith (c.home, c.xdgDataHome, c.juceFontPath), c.canStart)
            << c.name;
}
