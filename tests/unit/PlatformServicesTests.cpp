// What the plug-in takes from the environment on Linux: the folder its files live in, and whether JUCE's
// interface code can start at all (JUCE's font scan reads the environment, the working folder and every
// name in the font folders, and crashes or never ends on some of them).

#include "../support/ScratchFiles.h"
#include "platform/FontFolderCheck.h"
#include "platform/JucePathModel.h"
#include "platform/PlatformServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using scratchFiles::Scratch;
using scratchFiles::writeBytes;

// "@" in a case's text stands for the test's scratch folder.
std::string at (const std::string& scratch, const std::string& text)
{
    auto result = text;
    for (auto pos = result.find ('@'); pos != std::string::npos; pos = result.find ('@', pos + scratch.size()))
        result.replace (pos, 1, scratch);
    return result;
}

std::optional<std::string> atIfSet (const std::string& scratch, const std::optional<std::string>& text)
{
    return text ? std::optional<std::string> (at (scratch, *text)) : std::nullopt;
}

juce::String asString (const std::optional<std::string>& value)
{
    return value ? juce::String::fromUTF8 (value->c_str()) : juce::String();
}

std::string workingFolder()
{
    char buffer[4096];
    return getcwd (buffer, sizeof (buffer)) != nullptr ? buffer : "";
}

} // namespace

// XDG_CONFIG_HOME, then $HOME/.config. A value counts only when JUCE reads it as a non-empty path from "/"
// (JUCE would read a "~" through HOME, without end when HOME is "~", and an empty path as the working
// folder); "~" and "~/..." in XDG_CONFIG_HOME are the home folder's. HOME must exist; a missing
// XDG_CONFIG_HOME is created when its parent exists, and nothing above it ever is.
TEST (PlatformServices, ConfigurationFolderFromTheEnvironment)
{
    struct Case
    {
        const char* name;
        std::optional<std::string> xdgConfigHome, home;
        const char* expected; // the maker's folder, or nullptr for none
    };

    const Case cases[] = {
        {"XDG_CONFIG_HOME first", "@/cfg", "@/home", "@/cfg/Vykasa"},
        {"HOME's .config without XDG_CONFIG_HOME", std::nullopt, "@/home", "@/home/.config/Vykasa"},
        {"neither", std::nullopt, std::nullopt, nullptr},
        {"HOME of ~", std::nullopt, "~", nullptr},
        {"HOME of ~/x", std::nullopt, "~/x", nullptr},
        {"HOME climbing above / to ~", std::nullopt, "/../~", nullptr},
        {"HOME climbing above / after a part", std::nullopt, "/a/../../~", nullptr},
        {"HOME relative", std::nullopt, "home", nullptr},
        {"HOME that JUCE reduces to nothing", std::nullopt, "/a/b/../..", nullptr},
        {"HOME of /./.", std::nullopt, "/./.", nullptr},
        {"HOME that does not exist", std::nullopt, "@/missing/home", nullptr},
        {"HOME that is a file", std::nullopt, "@/file", nullptr},
        {"HOME with a .. that stays inside", std::nullopt, "@/x/../home", "@/home/.config/Vykasa"},
        {"HOME with . parts and double slashes", std::nullopt, "@//./home/", "@/home/.config/Vykasa"},
        {"XDG_CONFIG_HOME of ~ is the home folder", "~", "@/home", "@/home/Vykasa"},
        {"XDG_CONFIG_HOME of ~/cfg below the home folder", "~/cfg", "@/home", "@/home/cfg/Vykasa"},
        {"XDG_CONFIG_HOME of ~, HOME of /", "~", "/", "/Vykasa"},
        {"XDG_CONFIG_HOME of ~/cfg without a usable HOME", "~/cfg", "~", nullptr},
        {"XDG_CONFIG_HOME of ~/cfg without HOME", "~/cfg", std::nullopt, nullptr},
        {"XDG_CONFIG_HOME of ~ climbing out", "~/../../../../../../../../../../..", "@/home", "@/home/.config/Vykasa"},
        {"XDG_CONFIG_HOME of another user's home", "~root/cfg", "@/home", "@/home/.config/Vykasa"},
        {"XDG_CONFIG_HOME relative", "cfg", "@/home", "@/home/.config/Vykasa"},
        {"XDG_CONFIG_HOME climbing above /", "/../~", "@/home", "@/home/.config/Vykasa"},
        {"XDG_CONFIG_HOME that JUCE reduces to nothing", "/./.", "@/home", "@/home/.config/Vykasa"},
        {"XDG_CONFIG_HOME of /x/../.", "/x/../.", "@/home", "@/home/.config/Vykasa"},
        {"XDG_CONFIG_HOME usable, HOME of ~", "@/cfg", "~", "@/cfg/Vykasa"},
        {"XDG_CONFIG_HOME missing, its parent there: created", "@/new", "@/home", "@/new/Vykasa"},
        {"XDG_CONFIG_HOME missing with its parent", "@/missing/cfg", "@/home", "@/home/.config/Vykasa"},
        {"XDG_CONFIG_HOME that is a file (no folder can be made there)", "@/file", "@/home", "@/file/Vykasa"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const Scratch scratch;
        const auto& s = scratch.path;
        fs::create_directories (s + "/home/cfg");
        fs::create_directories (s + "/cfg");
        ASSERT_TRUE (writeBytes (s + "/file", "x"));

        const auto folder = vykPlatform::makerApplicationDataFolderFor (asString (atIfSet (s, c.xdgConfigHome)),
                                                                        asString (atIfSet (s, c.home)));
        if (c.expected == nullptr)
            EXPECT_EQ (folder, juce::File());
        else
            EXPECT_EQ (folder.getFullPathName().toStdString(), at (s, c.expected));

        // Nothing made where a value does not count, and a created XDG_CONFIG_HOME is the user's own.
        EXPECT_FALSE (fs::exists (s + "/missing"));
        EXPECT_FALSE (fs::exists (".config")) << "a folder was made in the working folder";
        if (fs::exists (s + "/new"))
        {
            EXPECT_EQ (fs::status (s + "/new").permissions() & fs::perms::all, fs::perms::owner_all);
        }
    }
}

// juce::File as the model reads it: every path JUCE reads without crashing comes out of the model as JUCE
// makes it, valid UTF-8 or not, so the folders the font check walks are the folders JUCE would walk.
TEST (PlatformServices, PathModelReadsPathsAsJuceDoes)
{
    const auto home = std::getenv ("HOME");
    ASSERT_NE (home, nullptr);
    const vykPlatform::JucePathModel model ({std::string (home), workingFolder(), std::nullopt});

    const char* files[] = {
        "/a/b",
        "/a/./b",
        "/a/../b",
        "/a/b/../..",
        "/..",
        "/../x",
        "//srv/x",
        "/a//b/",
        "///a",
        "/a/b/.",
        "/a/b/..",
        "~",
        "~/x",
        "~/x/../y",
        "~root",
        "~root/x",
        "~nobody-here-at-all/x",
        "rel/x",
        "./rel",
        "../rel",
        "../../",
        ".",
        "/h\xe9/x",
        "/h\xe9/../x",
        "/v/\xaf/x",
        "/Espa\xf1"
        "a/",
        "/a\xae/b",
        "/a/\xae\xae/b",
        "/a/\xae/b",
        "\xae\xae/x",
        "/Caf\xc3\xa9/./x",
        "/\xe5\xad\x97/../y",
    };
    for (const auto* text : files)
    {
        SCOPED_TRACE (vykPlatform::printableBytes (text));
        const auto reading = model.file (text);
        ASSERT_TRUE (reading.ok()) << reading.failure;
        EXPECT_EQ (reading.path,
                   juce::File (juce::String (juce::CharPointer_UTF8 (text))).getFullPathName().toStdString());
    }

    const std::pair<const char*, const char*> children[] = {
        {"/a/b", "../c"},     {"/a/b", "./c"},  {"/a/b", "..."},        {"/a/b", ".hidden"}, {"/a/b", "../../../x"},
        {"/h\xe9/b", "../c"}, {"/a/b", "/abs"}, {"/a/b", "~/x"},        {"/a/b", ""},        {"/a/b", ".././c"},
        {"/a/b", "c/../d"},   {"/", "x"},       {"/a/b", "\xae\xae/c"},
    };
    for (const auto& [base, relative] : children)
    {
        SCOPED_TRACE (vykPlatform::printableBytes (std::string (base) + " + " + relative));
        const auto reading = model.child (base, relative);
        ASSERT_TRUE (reading.ok()) << reading.failure;
        const auto juceBase = juce::File (juce::String (juce::CharPointer_UTF8 (base)));
        EXPECT_EQ (
            reading.path,
            juceBase.getChildFile (juce::String (juce::CharPointer_UTF8 (relative))).getFullPathName().toStdString());
    }

    for (const auto* relative : {"x", "../x", "./x/y", "/abs"})
    {
        SCOPED_TRACE (relative);
        EXPECT_EQ (model.childOfWorkingFolder (relative).path,
                   juce::File::getCurrentWorkingDirectory().getChildFile (relative).getFullPathName().toStdString());
    }
}

// The font folders as JUCE finds them: JUCE_FONT_PATH's parts (split at ";" and ",", blank ones dropped, not
// trimmed) or else the top-level <dir> elements of the first fontconfig file that parses, else JUCE's
// fallback; each read against the working folder, duplicates dropped.
TEST (PlatformServices, FontFoldersAreFoundAsJuceFindsThem)
{
    struct Case
    {
        const char* name;
        std::optional<std::string> juceFontPath, xdgDataHome;
        std::vector<std::string> configFiles; // names below the scratch folder
        std::vector<std::string> expected;    // "@" the scratch folder, "%" the working folder, "~" HOME
    };

    const std::string conf = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                             "<fontconfig>\n  <dir>/usr/share/fonts</dir>\n  <dir prefix=\"xdg\">fonts</dir>\n"
                             "  <dir> ~/.fonts </dir>\n  <dir>rel</dir>\n  <dir/>\n  <dir prefix=\"XDG\">up</dir>\n"
                             "  <include><dir>/ignored</dir></include>\n  <dir>/usr/share/fonts</dir>\n</fontconfig>\n";

    const Case cases[] = {
        {"JUCE_FONT_PATH parts", "/a;/b,@/c", std::nullopt, {"fonts.conf"}, {"/a", "/b", "@/c"}},
        {"blank parts dropped, others kept as written", " ;;,/a, /b", std::nullopt, {"fonts.conf"}, {"/a", "%/ /b"}},
        {"parts read as paths", "rel;~/f;/x/../y;/a;/a", std::nullopt, {"fonts.conf"}, {"%/rel", "~/f", "/y", "/a"}},
        {"only separators: the fontconfig file",
         ";,",
         std::nullopt,
         {"fonts.conf"},
         {"/usr/share/fonts", "~/.local/share/fonts", "~/.fonts", "%/rel", "%/up"}},
        {"XDG_DATA_HOME below",
         std::nullopt,
         "@/data",
         {"fonts.conf"},
         {"/usr/share/fonts", "@/data/fonts", "~/.fonts", "%/rel", "%/up"}},
        {"blank XDG_DATA_HOME",
         std::nullopt,
         " \t",
         {"fonts.conf"},
         {"/usr/share/fonts", "~/.local/share/fonts", "~/.fonts", "%/rel", "%/up"}},
        {"the first fontconfig file that parses",
         std::nullopt,
         std::nullopt,
         {"missing.conf", "broken.conf", "other.conf"},
         {"/other"}},
        {"no fontconfig file",
         std::nullopt,
         std::nullopt,
         {"missing.conf", "broken.conf"},
         {"/usr/X11R6/lib/X11/fonts"}},
    };

    const Scratch scratch;
    const auto& s = scratch.path;
    ASSERT_TRUE (writeBytes (s + "/fonts.conf", conf));
    ASSERT_TRUE (writeBytes (s + "/broken.conf", "<fontconfig><dir>/broken</dir>"));
    ASSERT_TRUE (writeBytes (s + "/other.conf", "<fontconfig><dir>/other</dir></fontconfig>"));

    const std::string home = std::getenv ("HOME");
    const auto cwd = workingFolder();
    const vykPlatform::JucePathModel model ({home, cwd, std::nullopt});

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<std::string> files;
        for (const auto& f : c.configFiles)
            files.push_back (s + "/" + f);

        const auto found =
            vykPlatform::fontFoldersJuceScans (model, atIfSet (s, c.juceFontPath), atIfSet (s, c.xdgDataHome), files);
        ASSERT_TRUE (found.failure.empty()) << found.failure;

        std::vector<std::string> expected;
        for (auto e : c.expected)
        {
            if (e[0] == '%')
                e = cwd + e.substr (1);
            else if (e[0] == '~')
                e = home + e.substr (1);
            expected.push_back (at (s, e));
        }
        EXPECT_EQ (found.folders, expected);
    }
}

// The editor is left out where JUCE's reading of the environment would crash: values whose bytes JUCE sizes
// short, a HOME that names itself through "~", stray bytes JUCE splits at (";" and "," in JUCE_FONT_PATH,
// "/" where the text holds "./"), and the same for the working folder. Latin-1 that JUCE sizes as it is and
// every valid UTF-8 value keep the editor.
TEST (PlatformServices, EditorIsLeftOutWhereJuceInterfaceCodeWouldCrash)
{
    struct Case
    {
        const char* name;
        std::optional<std::string> home, xdgDataHome, juceFontPath, cwd;
        const char* reason; // part of the reason, or nullptr when the editor can start
    };

    const Case cases[] = {
        {"ordinary home", "@/home", std::nullopt, std::nullopt, "@", nullptr},
        {"nothing set", std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr},
        {"empty HOME", "", std::nullopt, std::nullopt, "@", nullptr},
        {"relative HOME", "home", std::nullopt, std::nullopt, "@", nullptr},
        {"HOME of another user's home", "~root", std::nullopt, std::nullopt, "@", nullptr},
        {"Latin-1 homes", "@/h\xe9", "@/Mot\xf6rhead",
         "@/Stra\xdf"
         "e",
         "@/h\xe9", nullptr},
        {"umlaut before ASCII", "@/m\xfcller", std::nullopt, std::nullopt, "@", nullptr},
        {"valid UTF-8 everywhere",
         "@/Stra\xc3\x9f"
         "e",
         "@/\xe5\xad\x97", "@/\xf0\x9f\x8e\xb8;@/Caf\xc3\xa9", "@/\xf0\x9f\x8e\xb8", nullptr},
        {"a stray / without ./", "@/v/\xaf/x", std::nullopt, std::nullopt, "@", nullptr},
        {"HOME of ~", "~", std::nullopt, std::nullopt, "@", "through itself"},
        {"HOME of ~/x", "~/x", std::nullopt, std::nullopt, "@", "through itself"},
        {"HOME of ~//x", "~//x", std::nullopt, std::nullopt, "@", "through itself"},
        {"HOME climbing above / to ~", "/../~", std::nullopt, std::nullopt, "@", "through itself"},
        {"HOME climbing to ~/x after . parts", "/./a/../../~/x", std::nullopt, std::nullopt, "@", "through itself"},
        {"HOME that reads as /../~ through stray bytes", "/\xae\xae/~", std::nullopt, std::nullopt, "@",
         "through itself"},
        {"HOME with a lone continuation byte", "@/h\x80me", std::nullopt, std::nullopt, "@", "HOME holds bytes"},
        {"HOME with C0 before ASCII", "@/h\xc0x", std::nullopt, std::nullopt, "@", "HOME holds bytes"},
        {"HOME with E0 before ASCII", "@/h\xe0x", std::nullopt, std::nullopt, "@", "HOME holds bytes"},
        {"HOME with F0 before ASCII", "@/h\xf0x", std::nullopt, std::nullopt, "@", "HOME holds bytes"},
        {"HOME with an overlong slash", "@/h\xc0\xafu", std::nullopt, std::nullopt, "@", "HOME holds bytes"},
        {"HOME with a stray / before ./", "@/v/\xaf./x", std::nullopt, std::nullopt, "@", "stray byte"},
        {"XDG_DATA_HOME with a lone continuation byte", "@/home", "/d\x80", std::nullopt, "@", "XDG_DATA_HOME"},
        {"XDG_DATA_HOME with a stray / before ./", "@/home", "/d/\xaf./x", std::nullopt, "@", "XDG_DATA_HOME"},
        {"JUCE_FONT_PATH with E0 before ASCII", "@/home", std::nullopt, "/fonts\xe0x", "@", "JUCE_FONT_PATH"},
        {"JUCE_FONT_PATH with a stray ;", "@/home", std::nullopt, "/usr/share/fonts\xbb", "@", "JUCE_FONT_PATH"},
        {"JUCE_FONT_PATH with a stray , first", "@/home", std::nullopt, "\xac/usr/share/fonts", "@", "JUCE_FONT_PATH"},
        {"JUCE_FONT_PATH part with a stray / before ./", "@/home", std::nullopt, "/a;/f/\xaf./x", "@", "stray byte"},
        {"working folder read short", "@/home", std::nullopt, std::nullopt, "@/Voil\xe0 Display Bold Italic",
         "working folder"},
        {"working folder with a stray / before ./", "@/home", std::nullopt, std::nullopt, "@/a./\xaf",
         "working folder"},
    };

    const Scratch scratch;
    const auto& s = scratch.path;
    ASSERT_TRUE (writeBytes (s + "/fonts.conf", "<fontconfig><dir>~/.fonts</dir><dir prefix=\"xdg\">fonts</dir>"
                                                "<dir>rel</dir></fontconfig>"));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        vykPlatform::UserInterfaceEnvironment environment;
        environment.home = atIfSet (s, c.home);
        environment.xdgDataHome = atIfSet (s, c.xdgDataHome);
        environment.juceFontPath = atIfSet (s, c.juceFontPath);
        environment.workingFolder = atIfSet (s, c.cwd);
        environment.accountHome = s + "/account";
        environment.fontConfigFiles = {s + "/fonts.conf"};

        const auto reason = vykPlatform::whyUserInterfaceCannotStart (environment);
        if (c.reason == nullptr)
            EXPECT_EQ (reason, "");
        else
            EXPECT_NE (reason.find (c.reason), std::string::npos) << reason;
    }
}

// The walk of the font folders: a name JUCE reads short anywhere below them (links followed) or links that
// lead back into a folder being walked leave the editor out, and the reason names the file or link with its
// odd bytes written out; a FIFO named like a font (JUCE would wait on its open) as well. Names JUCE reads
// whole, links that only meet, and everything past the walk's bounds keep it.
TEST (PlatformServices, FontFolderWalkFindsWhatJuceCannotScan)
{
    struct Case
    {
        const char* name;
        std::function<void (const std::string& fonts, const std::string& scratch)> make;
        const char* problem; // part of the problem, or nullptr for none
        vykPlatform::FontWalkLimits limits;
        bool stopsAtBound = false;
    };

    const auto file = [] (const std::string& path) { ASSERT_TRUE (writeBytes (path, "")); };
    const auto link = [] (const char* target, const std::string& at) { fs::create_directory_symlink (target, at); };

    const Case cases[] = {
        {"a Latin-1 font file name",
         [&] (auto& f, auto&) { file (f + "/Voil\xe0 Display Bold Italic.otf"); },
         "/Voil\\xe0 Display Bold Italic.otf\"",
         {}},
        {"a bad name deep down", [&] (auto& f, auto&) { file (f + "/a/b/c/d/\x80.txt"); }, "/a/b/c/d/\\x80.txt", {}},
        {"a bad folder name",
         [&] (auto& f, auto&) { fs::create_directories (f + "/x/\xc0\xaf"); },
         "/x/\\xc0\\xaf",
         {}},
        {"a bad name behind a link",
         [&] (auto& f, auto& s)
         {
             file (s + "/elsewhere/\xf0x.ttf");
             link ((s + "/elsewhere").c_str(), f + "/more");
         },
         "\\xf0x.ttf",
         {}},
        {"two links to .",
         [&] (auto& f, auto&)
         {
             link (".", f + "/a");
             link (".", f + "/b");
         },
         "lead back into themselves",
         {}},
        {"one link to the folder above",
         [&] (auto& f, auto&)
         {
             fs::create_directories (f + "/sub");
             link ("..", f + "/sub/up");
         },
         "/sub/up\"",
         {}},
        {"links that lead into each other",
         [&] (auto& f, auto& s)
         {
             fs::create_directories (s + "/X");
             fs::create_directories (s + "/Y");
             link ((s + "/Y").c_str(), s + "/X/l");
             link ((s + "/X").c_str(), s + "/Y/m");
             link ((s + "/X").c_str(), f + "/x");
         },
         "/m\"",
         {}},
        {"a FIFO named like a font",
         [&] (auto& f, auto&) { ASSERT_EQ (mkfifo ((f + "/Pipe.TTF").c_str(), 0600), 0); },
         "FIFO",
         {}},
        {"names JUCE reads whole",
         [&] (auto& f, auto& s)
         {
             for (const char* name : {"/Caf\xc3\xa9.ttf", "/\xe5\xad\x97\xe4\xbd\x93.otf", "/\xf0\x9f\x8e\xb8.ttf",
                                      "/Caf\xe9 Regular.ttf", "/M\xf6tley.otf", "/...", "/.hidden/x.ttf"})
                 file (f + name);
             ASSERT_EQ (mkfifo ((f + "/pipe.txt").c_str(), 0600), 0);
             fs::create_directories (s + "/shared/inner");
             link ((s + "/shared").c_str(), f + "/one");
             link ((s + "/shared").c_str(), f + "/two");
             link ((s + "/missing").c_str(), f + "/dangling.ttf");
         },
         nullptr,
         {}},
        {"a bad name past the folder bound",
         [&] (auto& f, auto&)
         {
             fs::create_directories (f + "/a/b/c/d/e");
             file (f + "/a/b/c/d/e/\x80");
         },
         nullptr,
         {3, 1000},
         true},
        {"a loop past the entry bound",
         [&] (auto& f, auto&)
         {
             for (int i = 0; i < 20; ++i)
                 file (f + "/font" + std::to_string (i) + ".ttf");
             link (".", f + "/zz-a");
             link (".", f + "/zz-b");
         },
         nullptr,
         {100, 10},
         true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const Scratch scratch;
        const auto fonts = scratch.path + "/fonts";
        fs::create_directories (fonts);
        c.make (fonts, scratch.path);

        const auto finding = vykPlatform::walkFontFolders ({scratch.path + "/missing", fonts}, c.limits);
        if (c.problem == nullptr)
        {
            EXPECT_EQ (finding.problem, "");
        }
        else
        {
            EXPECT_NE (finding.problem.find (c.problem), std::string::npos) << finding.problem;
            EXPECT_TRUE (vykPlatform::juceSizesAsWritten (finding.problem)) << "the message itself must be readable";
        }
        EXPECT_EQ (finding.stoppedAtBound, c.stopsAtBound);
    }
}

// The whole decision on a home whose font folder holds what JUCE cannot scan, found through the fontconfig
// file's "~/.fonts" and the data folder's "fonts", as the plug-in meets it.
TEST (PlatformServices, EditorIsLeftOutForAHomeWhoseFontsJuceCannotScan)
{
    const Scratch scratch;
    const auto& s = scratch.path;
    ASSERT_TRUE (writeBytes (s + "/fonts.conf", "<fontconfig><dir>~/.fonts</dir><dir prefix=\"xdg\">fonts</dir>"
                                                "</fontconfig>"));
    ASSERT_TRUE (writeBytes (s + "/h/.local/share/fonts/Voil\xe0.otf", ""));
    fs::create_directories (s + "/g/.fonts");
    fs::create_directory_symlink (".", s + "/g/.fonts/a");
    fs::create_directory_symlink (".", s + "/g/.fonts/b");
    ASSERT_TRUE (writeBytes (s + "/ok/.fonts/Caf\xe9.ttf", ""));

    for (const auto& [home, canStart] : {std::pair{"/h", false}, {"/g", false}, {"/ok", true}})
    {
        SCOPED_TRACE (home);
        vykPlatform::UserInterfaceEnvironment environment;
        environment.home = s + home;
        environment.workingFolder = s;
        environment.fontConfigFiles = {s + "/fonts.conf"};
        EXPECT_EQ (vykPlatform::whyUserInterfaceCannotStart (environment).empty(), canStart);
    }
}
