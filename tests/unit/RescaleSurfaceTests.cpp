#include "RescaleTestSupport.h"
#include "processor/XmlInput.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

using rescaleTest::RescaleFixture;

namespace
{
std::vector<int> fittingSizes (vykRescale::Surface& s)
{
    std::vector<int> sizes;
    for (const auto p : vykRescale::sizeTable)
        if (s.sizeFitsDisplay (p))
            sizes.push_back (p);
    return sizes;
}

std::vector<int> menuRows (vykRescale::Surface& s)
{
    std::vector<int> sizes;
    if (auto* menu = s.getMenu())
        for (auto& row : menu->rows)
            sizes.push_back (row->getButtonText().getIntValue());
    return sizes;
}

// The settings file as JUCE's reader sees it (after the same safety check the wrapper makes).
juce::StringPairArray readSettings()
{
    juce::StringPairArray values;
    const auto text = rescaleTest::settingsFile().loadFileAsString();
    if (auto xml = XmlInput::parseText (text))
        for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
            values.set (e->getStringAttribute ("name"), e->getStringAttribute ("val"));
    return values;
}
} // namespace

using RescaleSizes = RescaleFixture;

// Which sizes fit a display, with the host's display scale, at the exact edges of the rule: the frame
// allowance is 32 pixels of width and 72 of height, and equality fits.
TEST_F (RescaleSizes, SizesThatFitTheDisplay)
{
    struct Case
    {
        const char* name;
        int width, height;
        float hostScale;
        std::vector<int> fits;
    };

    const Case cases[] = {
        {"test display", 1280, 1024, 1.0f, {75, 100, 150}},
        {"laptop 1280 x 800", 1280, 800, 1.0f, {75, 100}},
        {"100 % exactly", 544, 600, 1.0f, {75, 100}},
        {"one pixel too narrow for 100 %", 543, 600, 1.0f, {75}},
        {"one pixel too low for 100 %", 544, 599, 1.0f, {75}},
        {"75 % exactly", 416, 468, 1.0f, {75}},
        {"nothing fits", 415, 468, 1.0f, {}},
        {"150 % exactly", 800, 864, 1.0f, {75, 100, 150}},
        {"200 % exactly", 1056, 1128, 1.0f, {75, 100, 150, 200}},
        {"one pixel short of 200 %", 1056, 1127, 1.0f, {75, 100, 150}},
        {"test display at host scale 1.5", 1280, 1024, 1.5f, {75, 100}},
        {"4K at host scale 2", 2560, 1440, 2.0f, {75, 100}},
        {"4K at host scale 1", 3840, 2160, 1.0f, {75, 100, 150, 200}},
    };

    openConfirmed();
    auto& s = surface();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        userArea = {0, 0, c.width, c.height};
        editor->setScaleFactor (c.hostScale);
        host->fit();

        EXPECT_EQ (fittingSizes (s), c.fits);

        // The menu offers exactly the sizes that fit, or 75 % alone when none does.
        s.openSizeMenu();
        const auto expectedRows = c.fits.empty() ? std::vector<int>{75} : c.fits;
        EXPECT_EQ (menuRows (s), expectedRows);
        if (c.fits.empty())
        {
            EXPECT_FALSE (s.getMenu()->rows.front()->isEnabled());
        }
        s.destroySizeMenu();
    }

    // Not showing, or no display found: every size fits.
    hasDisplay = false;
    EXPECT_EQ (fittingSizes (s), (std::vector<int>{75, 100, 150, 200}));
    hasDisplay = true;
    userArea = {0, 0, 400, 400};
    host->setVisible (false);
    EXPECT_EQ (fittingSizes (s), (std::vector<int>{75, 100, 150, 200}));
}

// The first size comes from the settings file; anything but a readable 75, 100, 150 or 200 gives 100 %.
// The hanging case is a text JUCE's own parser never returns from.
TEST_F (RescaleSizes, StartSizeFromTheSettingsFile)
{
    struct Case
    {
        const char* name;
        juce::String text; // empty: no file
        int expected;
    };

    // Kept byte for byte: the String is built from both ends, as JUCE builds the text it reads from a file.
    const char overlong[] = "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"percent\" "
                            "val=\"150\"/>\xc0\xbc?hang?></PROPERTIES>";
    const juce::String overlongMarkup (juce::CharPointer_UTF8 (overlong),
                                       juce::CharPointer_UTF8 (overlong + sizeof (overlong) - 1));

    const Case cases[] = {
        {"missing", {}, 100},
        {"75", rescaleTest::settingsText ("75"), 75},
        {"150", rescaleTest::settingsText ("150"), 150},
        {"200", rescaleTest::settingsText ("200"), 200},
        {"125", rescaleTest::settingsText ("125"), 100},
        {"text value", rescaleTest::settingsText ("large"), 100},
        {"garbage", "this is not a settings file \x01\x02", 100},
        {"empty file", " ", 100},
        {"wrong tag", "<?xml version=\"1.0\"?>\n<SETTINGS><VALUE name=\"percent\" val=\"150\"/></SETTINGS>", 100},
        {"parser-hanging",
         "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"percent\" val=\"150\"/><?hang here?></PROPERTIES>", 100},
        {"entity expansion",
         "<!DOCTYPE PROPERTIES [<!ENTITY p \"150\">]><PROPERTIES><VALUE name=\"percent\" val=\"&p;\"/></PROPERTIES>",
         100},
        {"binary form", "PROP\x01\x00\x00\x00", 100},
        // An overlong '<' that JUCE's parser reads as markup: a processing instruction it never returns from.
        {"overlong markup", overlongMarkup, 100},
        // A text editor may start the file with a byte-order mark; JUCE's reader skips it.
        {"byte-order mark", juce::String::fromUTF8 ("\xef\xbb\xbf") + rescaleTest::settingsText ("150"), 150},
        {"two byte-order marks",
         juce::String::fromUTF8 ("\xef\xbb\xbf\xef\xbb\xbf") + rescaleTest::settingsText ("150"), 100},
        {"raw UTF-8 and references",
         rescaleTest::settingsText ("150", juce::String::fromUTF8 ("  <VALUE name=\"note\" val=\"\xc3\x9c"
                                                                   "berdrive &#x65E5;\"/>\n")),
         150},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        rescaleTest::removeSettings();
        if (c.text.isNotEmpty())
            rescaleTest::writeSettings (c.text);

        openEditor (false);
        EXPECT_EQ (surface().getSavedPercent(), c.expected);
        EXPECT_EQ (surface().getPendingPercent(), c.expected);
        EXPECT_EQ (editorSize(), sizeFor (c.expected));
        closeEditor();
    }

    // Something else where the file should be: 100 %, then 150 % chosen in the menu and confirmed.
    const auto startAndChoose150 = [this]
    {
        openConfirmed();
        EXPECT_EQ (surface().getSavedPercent(), 100);
        surface().openSizeMenu();
        surface().chooseSize (150);
        tick (2);
        EXPECT_EQ (surface().getCurrentPercent(), 150);
    };

    // A directory: the choice writes nothing into it.
    rescaleTest::removeSettings();
    ASSERT_TRUE (rescaleTest::settingsFile().createDirectory());
    startAndChoose150();
    EXPECT_TRUE (rescaleTest::settingsFile().isDirectory());
    EXPECT_EQ (rescaleTest::settingsFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    closeEditor();

    // A FIFO: read without waiting for a writer; the choice puts a real settings file in its place.
    rescaleTest::removeSettings();
    ASSERT_EQ (mkfifo (rescaleTest::settingsFile().getFullPathName().toRawUTF8(), 0644), 0);
    startAndChoose150();
    struct stat info;
    ASSERT_EQ (lstat (rescaleTest::settingsFile().getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISREG (info.st_mode));
    closeEditor();
    openEditor (false);
    EXPECT_EQ (surface().getSavedPercent(), 150);
}

// The stand-in processor's editors at their saved size, and the file's path and contents after a
// confirmed choice: written once confirmed, other keys kept, a value JUCE's writer could not take dropped.
TEST_F (RescaleSizes, ConfirmedChoiceIsWrittenKeepingOtherKeys)
{
    const auto* configHome = std::getenv ("XDG_CONFIG_HOME");
    ASSERT_NE (configHome, nullptr);
    const auto expectedFile = juce::File (configHome).getChildFile ("Vykasa").getChildFile ("Rescale-VANTU.settings");
    EXPECT_EQ (rescaleTest::settingsFile(), expectedFile);

    rescaleTest::writeSettings (
        rescaleTest::settingsText ("100", "  <VALUE name=\"theme\" val=\"dark\"/>\n"
                                          "  <VALUE name=\"stray\" val=\"&lt;a&gt;&lt;?pi x?&gt;&lt;/a&gt;\"/>\n"));

    openConfirmed();
    surface().openSizeMenu();
    surface().chooseSize (150);
    EXPECT_EQ (editorSize(), sizeFor (150));
    EXPECT_EQ (readSettings()["percent"], "100"); // not before the host has confirmed

    tick();
    EXPECT_EQ (readSettings()["percent"], "100");
    tick();
    EXPECT_EQ (surface().getCurrentPercent(), 150);
    EXPECT_EQ (surface().getSavedPercent(), 150);

    const auto values = readSettings();
    EXPECT_EQ (values["percent"], "150");
    EXPECT_EQ (values["theme"], "dark");
    EXPECT_FALSE (values.containsKey ("stray"));

    // JUCE's default location for these options (directly in the home folder) is never used.
    EXPECT_FALSE (juce::File ("~/Vykasa").exists());

    // The next editor opens at the chosen size.
    closeEditor();
    openEditor (false);
    EXPECT_EQ (editorSize(), sizeFor (150));
}

// A refused file is replaced by a good one when the user chooses a size; choosing the size that is
// already current still requests it and writes it.
TEST_F (RescaleSizes, ChoicesReplaceARefusedFileAndRewriteTheCurrentSize)
{
    rescaleTest::writeSettings ("<PROPERTIES><VALUE name=\"percent\" val=\"150\"/><?hang?></PROPERTIES>");
    openConfirmed();
    EXPECT_EQ (surface().getCurrentPercent(), 100);

    surface().openSizeMenu();
    surface().chooseSize (100);
    EXPECT_EQ (surface().getPendingPercent(), 100);
    EXPECT_TRUE (surface().isPendingSave());
    tick (2);

    EXPECT_EQ (readSettings()["percent"], "100");
    EXPECT_TRUE (XmlInput::isSafeToParse (rescaleTest::settingsFile().loadFileAsString()));
}

// Without an application-data folder there is no settings file: the editor opens at 100 %, sizes still
// work, and nothing is written anywhere (not at the filesystem root, not at JUCE's default place).
TEST_F (RescaleSizes, NoApplicationDataFolderWritesNothing)
{
    const juce::String savedHome = std::getenv ("HOME");
    const juce::String savedConfig = std::getenv ("XDG_CONFIG_HOME");

    juce::String accountHome = "/root";
    if (const auto* pw = getpwuid (getuid()))
        accountHome = pw->pw_dir;

    const juce::File watched[] = {
        juce::File ("/Rescale-VANTU.settings"),
        juce::File ("/Vykasa/Rescale-VANTU.settings"),
        juce::File (accountHome).getChildFile ("Vykasa/Rescale-VANTU.settings"),
        juce::File (accountHome).getChildFile (".config/Vykasa/Rescale-VANTU.settings"),
        juce::File (savedHome).getChildFile ("Vykasa/Rescale-VANTU.settings"),
        juce::File (savedConfig).getChildFile ("Vykasa/Rescale-VANTU.settings"),
    };

    std::vector<juce::Time> before;
    for (const auto& f : watched)
        before.push_back (f.exists() ? f.getLastModificationTime() : juce::Time());

    // Puts the test's own folders back however the test ends.
    struct RestoreEnvironment
    {
        juce::String home, config;
        ~RestoreEnvironment()
        {
            setenv ("HOME", home.toRawUTF8(), 1);
            setenv ("XDG_CONFIG_HOME", config.toRawUTF8(), 1);
        }
    } restore{savedHome, savedConfig};

    unsetenv ("HOME");
    unsetenv ("XDG_CONFIG_HOME");

    EXPECT_EQ (vykPlatform::makerApplicationDataFolder(), juce::File());
    openConfirmed();
    EXPECT_EQ (surface().getSettingsFile(), juce::File());
    EXPECT_EQ (surface().getSavedPercent(), 100);

    surface().openSizeMenu();
    surface().chooseSize (150);
    tick (2);
    EXPECT_EQ (surface().getCurrentPercent(), 150);
    EXPECT_EQ (editorSize(), sizeFor (150));
    closeEditor();

    for (size_t i = 0; i < std::size (watched); ++i)
    {
        SCOPED_TRACE (watched[i].getFullPathName());
        EXPECT_EQ (watched[i].exists() ? watched[i].getLastModificationTime() : juce::Time(), before[i]);
    }
}

//======================================================================================================
using RescaleConfirmation = RescaleFixture;

// A request is confirmed on the second consecutive tick that finds the host window at its size; a
// mismatch in between restarts the count.
TEST_F (RescaleConfirmation, TwoMatchingTicksConfirm)
{
    openEditor();
    auto& s = surface();
    EXPECT_EQ (s.getPendingPercent(), 100);
    EXPECT_EQ (s.getCurrentPercent(), 0);
    EXPECT_EQ (s.getTickIntervalMs(), 200);

    tick();
    EXPECT_EQ (s.getPendingPercent(), 100);

    // The host window changes size for one tick: the count starts again.
    host->followsChild = false;
    host->setSize (600, 600);
    tick();
    host->fit();
    tick();
    EXPECT_EQ (s.getPendingPercent(), 100);
    tick();
    EXPECT_EQ (s.getPendingPercent(), 0);
    EXPECT_EQ (s.getCurrentPercent(), 100);

    // Without a host window around the editor nothing is confirmed.
    host.reset();
    s.applySize (75, false);
    tick (3);
    EXPECT_EQ (s.getPendingPercent(), 75);
}

// A host that keeps its window at the old size: after 1.5 s the request lapses, the size the window has
// is requested again, and the settings file is not touched.
TEST_F (RescaleConfirmation, RefusedRequestLapses)
{
    openConfirmed();
    host->followsChild = false;

    surface().openSizeMenu();
    surface().chooseSize (150);
    EXPECT_EQ (editorSize(), sizeFor (150));

    advance (1499.0);
    tick();
    EXPECT_EQ (surface().getPendingPercent(), 150);
    EXPECT_EQ (editorSize(), sizeFor (150));

    advance (1.0);
    tick();
    EXPECT_EQ (surface().getPendingPercent(), 0);
    EXPECT_EQ (surface().getCurrentPercent(), 100);
    EXPECT_EQ (surface().getSavedPercent(), 100);
    EXPECT_EQ (editorSize(), sizeFor (100));
    EXPECT_FALSE (rescaleTest::settingsFile().exists());

    tick (2);
    EXPECT_EQ (surface().getCurrentPercent(), 100);
    EXPECT_FALSE (rescaleTest::settingsFile().exists());
}

// A stored size that no longer fits opens first (the window is not shown yet), then shrinks once
// confirmed; the file keeps the user's size. When even 75 % does not fit, 75 % stays.
TEST_F (RescaleConfirmation, StoredSizeThatNoLongerFitsShrinks)
{
    rescaleTest::writeSettings (rescaleTest::settingsText ("150"));
    userArea = {0, 0, 1280, 800};

    openEditor();
    EXPECT_EQ (editorSize(), sizeFor (150));
    tick();
    EXPECT_EQ (editorSize(), sizeFor (150));
    tick();
    EXPECT_EQ (surface().getSavedPercent(), 150);
    EXPECT_EQ (surface().getPendingPercent(), 100);
    EXPECT_EQ (editorSize(), sizeFor (100));

    tick (2);
    EXPECT_EQ (surface().getCurrentPercent(), 100);
    EXPECT_EQ (surface().getSavedPercent(), 100);
    tick (4);
    EXPECT_EQ (editorSize(), sizeFor (100));
    EXPECT_EQ (readSettings()["percent"], "150");

    closeEditor();
    userArea = {0, 0, 400, 400};
    openEditor();
    tick (2);
    EXPECT_EQ (editorSize(), sizeFor (75));
    tick (2);
    EXPECT_EQ (surface().getCurrentPercent(), 75);
    tick (4);
    EXPECT_EQ (surface().getPendingPercent(), 0);
    EXPECT_EQ (editorSize(), sizeFor (75));
    EXPECT_EQ (readSettings()["percent"], "150");
}

// The host's display scale: the host scales the whole editor, the wrapper matches the holder's size in
// its own coordinates.
TEST_F (RescaleConfirmation, HostScaleIsSeenThroughTheHolder)
{
    openEditor();
    editor->setScaleFactor (1.5f);
    host->fit();
    EXPECT_EQ (host->getWidth(), 768);

    tick (2);
    EXPECT_EQ (surface().getCurrentPercent(), 100);
    EXPECT_EQ (surface().getResizeButton().getBounds(), juce::Rectangle<int> (476, 494, 28, 28));
}

// The product editor changing its own size closes the menu, moves the base and asks again for the size.
TEST_F (RescaleConfirmation, ProductEditorResizingItselfRebases)
{
    openConfirmed();
    surface().openSizeMenu();
    surface().chooseSize (150);
    tick (2);
    surface().openSizeMenu();
    ASSERT_NE (surface().getMenuBox(), nullptr);

    standIn().setSize (400, 300);
    EXPECT_EQ (surface().getMenuBox(), nullptr);
    EXPECT_EQ (surface().getMenuState(), vykRescale::SizeMenuState::closed);
    EXPECT_EQ (surface().getBaseWidth(), 400);
    EXPECT_EQ (surface().getBaseHeight(), 300);
    EXPECT_EQ (surface().getPendingPercent(), 150);
    EXPECT_EQ (editorSize(), juce::Rectangle<int> (600, 450));
    EXPECT_EQ (surface().getResizeButton().getBounds(), juce::Rectangle<int> (364, 266, 28, 28));

    tick (2);
    EXPECT_EQ (surface().getCurrentPercent(), 150);
}
