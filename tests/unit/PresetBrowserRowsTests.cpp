// The preset browser's rows and ordering, from a preset list as the editor's scan builds it.

#include "browser/PresetBrowserRows.h"

#include "PresetBrowserFixture.h"

#include <gtest/gtest.h>

namespace
{
// The list the editor's scan gives: every "*.vyk" below the root, natural order of references.
std::vector<PresetListEntry> scan (const juce::File& root)
{
    std::vector<juce::String> references;
    scanPresetFiles (root, references);

    std::vector<PresetListEntry> list;
    for (const auto& reference : references)
        list.push_back ({reference, reference, isReadOnlyPresetPath (reference)});
    // The browser orders its rows itself, but this sort copies the editor's scan. compareNatural
    // ignores case and compares digit runs as numbers, so "User/Take 2" < "User/take 3" <
    // "User/Take 10".
    std::sort (list.begin(), list.end(),
               [] (const PresetListEntry& a, const PresetListEntry& b) { return a.path.compareNatural (b.path) < 0; });
    return list;
}

// Builds a list straight from references without touching disk and keeps the given order, so
// ordering cases can feed unsorted or oddly cased input.
std::vector<PresetListEntry> entries (std::initializer_list<const char*> references)
{
    std::vector<PresetListEntry> list;
    for (const auto* r : references)
        list.push_back ({r, r, isReadOnlyPresetPath (r)});
    return list;
}

// One row in a compact form: kind letter, key, label, "*" when current, "ro" when read-only.
juce::String describe (const PresetBrowserItem& row)
{
    // Indexed by row.kind, so this table must follow the kind values in order: header, preset,
    // separator, save action, delete action.
    static const char* kinds[] = {"H", "P", "-", "S", "D"};
    // Empty fields keep their separators, so every row has five fields; the current preset reads
    // "P|User/Take 2|Take 2|*|".
    return juce::String (kinds[row.kind]) + "|" + row.key + "|" + row.label + (row.isCurrent ? "|*" : "|") +
           (row.readOnly ? "|ro" : "|");
}

std::vector<juce::String> describe (const std::vector<PresetBrowserItem>& rows)
{
    std::vector<juce::String> out;
    for (const auto& row : rows)
        out.push_back (describe (row));
    return out;
}

// Each test gets a fresh folder holding the whole fixture, factory presets included, and it is
// deleted afterwards.
class PresetBrowserRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only the temp file's location is used; the UUID keeps each run's folder apart from any
        // other run or leftover folder.
        root = juce::File::createTempFile ("").getSiblingFile ("vantu-browser-rows-" + juce::Uuid().toString());
        // ASSERT_TRUE stops the test when any fixture file can't be written, so later expectations
        // never run on a partial folder.
        ASSERT_TRUE (presetFixture::writeUserPresets (root, true));
    }
    void TearDown() override { root.deleteRecursively(); }

    juce::File root;
};
} // namespace

TEST_F (PresetBrowserRows, FixtureGivesFoldersInOrderWithTheCurrentRowAndReadOnlyFlags)
{
    const auto rows = buildPresetBrowserRows (scan (root), "User/Take 2");

    // Factory comes first with Default at its top, then other folders by name, then User, then
    // root presets under a second USER header, then the separator, save and delete rows. "Broken"
    // is listed because rows come from file names, not contents, and "User/Bass Madness" survives
    // because only root presets are shadowed.
    const std::vector<juce::String> expected{
        "H|Factory|FACTORY||",
        "P|Factory/Default|Default||ro",
        "P|Factory/808 On Fire|808 On Fire||ro",
        "P|Factory/Bass Madness|Bass Madness||ro",
        "P|Factory/Classic Pedal Saturation|Classic Pedal Saturation||ro",
        "P|Factory/Crunchy Drum Rooms|Crunchy Drum Rooms||ro",
        "P|Factory/Grindy Pedal|Grindy Pedal||ro",
        "P|Factory/Kick Slammer|Kick Slammer||ro",
        "P|Factory/Natural Crunch|Natural Crunch||ro",
        "P|Factory/Slight Push|Slight Push||ro",
        "P|Factory/Spitty Pedal|Spitty Pedal||ro",
        "H|Bass|BASS||",
        "P|Bass/Thump|Thump||ro",
        "H|User|USER||",
        "P|User/Bass Madness|Bass Madness||",
        "P|User/Broken|Broken||",
        "P|User/Sub/Deep|Deep||",
        "P|User/Take 2|Take 2|*|",
        "P|User/take 3|take 3||",
        "P|User/Take 10|Take 10||",
        "H|User|USER||", // presets directly in the root; "slight push" is shadowed by the factory preset
        "P|Loose|Loose||",
        "-||||",
        "S||||",
        "D||||",
    };
    EXPECT_EQ (describe (rows), expected);
    // In this fixture Factory and Bass presets are read-only, while User and root presets can be
    // deleted; an empty reference also leaves delete enabled.
    EXPECT_TRUE (presetBrowser::isDeleteEnabled ("User/Take 2"));
    EXPECT_FALSE (presetBrowser::isDeleteEnabled ("Factory/Default"));
    EXPECT_FALSE (presetBrowser::isDeleteEnabled ("Bass/Thump"));
    EXPECT_TRUE (presetBrowser::isDeleteEnabled ("Loose"));
    EXPECT_TRUE (presetBrowser::isDeleteEnabled ({}));
}

TEST_F (PresetBrowserRows, CurrentRowNeedsTheExactReference)
{
    const auto list = scan (root);
    // Collects the keys of every row flagged current for the given active reference.
    const auto currentKeys = [&list] (const juce::String& active)
    {
        juce::StringArray keys;
        for (const auto& row : buildPresetBrowserRows (list, active))
            if (row.isCurrent)
                keys.add (row.key);
        return keys;
    };

    EXPECT_EQ (currentKeys ("Factory/Default"), juce::StringArray ("Factory/Default"));
    EXPECT_EQ (currentKeys ("Loose"), juce::StringArray ("Loose"));
    // Matching is exact: a change of case or a trailing space gives no current row.
    EXPECT_TRUE (currentKeys ("user/take 2").isEmpty());
    EXPECT_TRUE (currentKeys ("User/Take 2 ").isEmpty());
    EXPECT_TRUE (currentKeys ("slight push").isEmpty()); // its file is on disk but not listed
}

TEST (PresetBrowserOrdering, OrderingRules)
{
    struct Case
    {
        const char* what;
        std::vector<PresetListEntry> list;
        std::vector<juce::String> expectedKeys; // folder headers and presets only
    };

    const std::vector<Case> cases{
        {"numbers compare as numbers, letters without case",
         entries ({"User/Take 10", "User/take 3", "User/Take 2"}),
         {"User", "User/Take 2", "User/take 3", "User/Take 10"}},
        {"Default first only in the factory folder",
         entries ({"Factory/Alpha", "Factory/Default", "Other/Alpha", "Other/Default"}),
         {"Factory", "Factory/Default", "Factory/Alpha", "Other", "Other/Alpha", "Other/Default"}},
        {"a lower-case factory folder still comes first and keeps Default first, but shadows nothing",
         entries ({"Bass/X", "factory/Zed", "factory/DEFAULT", "zed"}),
         {"factory", "factory/DEFAULT", "factory/Zed", "Bass", "Bass/X", "User", "zed"}},
        {"factory first although another folder sorts before it",
         entries ({"Amp/One", "Factory/Default", "Bass/Two"}),
         {"Factory", "Factory/Default", "Amp", "Amp/One", "Bass", "Bass/Two"}},
        {"loose presets shadowed by a factory name ignoring case, others listed after all folders",
         entries ({"Factory/Default", "DEFAULT", "Mine", "User/A", "another"}),
         {"Factory", "Factory/Default", "User", "User/A", "User", "another", "Mine"}},
        {"an empty list shows the active preset under USER", {}, {"User", "User/Take 2"}},
    };

    for (const auto& c : cases)
    {
        std::vector<juce::String> keys;
        // Only headers and presets are compared, so the separator and action rows every list ends
        // with are left out.
        for (const auto& row : buildPresetBrowserRows (c.list, "User/Take 2"))
            if (row.kind == PresetBrowserItemKind::folderHeader || row.kind == PresetBrowserItemKind::preset)
                keys.push_back (row.key);
        // The case description is streamed into the failure message, so a failing case can be
        // identified.
        EXPECT_EQ (keys, c.expectedKeys) << c.what;
    }
}

TEST (PresetBrowserOrdering, EmptyListFallsBackToTheActiveOrDefaultPreset)
{
    // Surrounding spaces are trimmed from the fallback row's reference, but the current flag still
    // compares against the untrimmed string. The five rows are header, preset, separator, save and
    // delete.
    const auto withActive = buildPresetBrowserRows (std::vector<PresetListEntry>{}, "  User/Take 2 ");
    ASSERT_EQ (withActive.size(), 5u);
    EXPECT_EQ (describe (withActive[0]), "H|User|USER||");
    EXPECT_EQ (describe (withActive[1]), "P|User/Take 2|Take 2||"); // the trimmed reference differs from the active one

    const auto withoutActive = buildPresetBrowserRows (std::vector<PresetListEntry>{}, {});
    // With no active reference either, the fallback row is the read-only Factory/Default.
    EXPECT_EQ (describe (withoutActive[1]), "P|Factory/Default|Default||ro");
}

TEST (PresetBrowserOrdering, ShadowRemovalKeepsOrderAndIgnoresCase)
{
    auto list = entries ({"a", "Default", "b", "SLIGHT PUSH", "c"});
    // removeShadowedPresets returns the end of the kept entries, which stay in their original
    // order, and erase drops the tail behind it. "default" and "Slight Push" still remove
    // "Default" and "SLIGHT PUSH" because case is ignored.
    list.erase (removeShadowedPresets (list.begin(), list.end(), juce::StringArray ("default", "Slight Push")),
                list.end());
    ASSERT_EQ (list.size(), 3u);
    EXPECT_EQ (list[0].path, "a");
    EXPECT_EQ (list[1].path, "b");
    EXPECT_EQ (list[2].path, "c");
}

TEST_F (PresetBrowserRows, CollapsedFoldersHideTheirPresetsAndSetTheHeight)
{
    const auto rows = buildPresetBrowserRows (scan (root), "User/Take 2");
    // An empty map leaves every folder expanded, so all rows stay visible.
    std::map<juce::String, bool> expanded;

    EXPECT_EQ (presetBrowser::visiblePresetBrowserRows (rows, expanded).size(), rows.size());
    // The height is 28 per row plus 8, capped at 14 rows: 25 rows give 400.
    EXPECT_EQ (presetBrowser::contentHeightForRows ((int)rows.size()), 400);

    expanded["Factory"] = false;
    const auto visible = presetBrowser::visiblePresetBrowserRows (rows, expanded);
    // Collapsing Factory hides its ten presets but keeps its header.
    EXPECT_EQ (visible.size(), rows.size() - 10);
    EXPECT_EQ (describe (visible[0]), "H|Factory|FACTORY||");
    EXPECT_EQ (describe (visible[1]), "H|Bass|BASS||");

    // Both USER headers share one state.
    expanded["User"] = false;
    // Once Bass is also collapsed, only headers and the three closing rows remain: 7 rows, 7 * 28
    // + 8 = 204 pixels.
    expanded["Bass"] = false;
    const auto collapsed = presetBrowser::visiblePresetBrowserRows (rows, expanded);
    std::vector<juce::String> expected{
        "H|Factory|FACTORY||", "H|Bass|BASS||", "H|User|USER||", "H|User|USER||", "-||||", "S||||", "D||||"};
    EXPECT_EQ (describe (collapsed), expected);
    EXPECT_EQ (presetBrowser::contentHeightForRows ((int)collapsed.size()), 7 * 28 + 8);

    // 13 rows give 13 * 28 + 8 = 372; from 14 rows on the height stays at 400.
    EXPECT_EQ (presetBrowser::contentHeightForRows (13), 372);
    EXPECT_EQ (presetBrowser::contentHeightForRows (14), 400);
    EXPECT_EQ (presetBrowser::contentHeightForRows (40), 400);
}

TEST (PresetBrowserOrdering, ReferenceHelpers)
{
    EXPECT_EQ (presetBrowser::leafName ("User/Sub/Deep"), "Deep");
    EXPECT_EQ (presetBrowser::leafName ("Loose"), "Loose");
    // A trailing slash leaves nothing after it, and the whole string comes back unchanged.
    EXPECT_EQ (presetBrowser::leafName ("Factory/"), "Factory/");

    PresetBrowserItem header{PresetBrowserItemKind::folderHeader, {}, "USER"};
    // With an empty key, folderKey returns the label "USER"; once key is set, it returns the key.
    EXPECT_EQ (presetBrowser::folderKey (header), "USER");
    header.key = "User";
    EXPECT_EQ (presetBrowser::folderKey (header), "User");
}

TEST (PresetSaveFailureText, EachResultCodePicksItsDialog)
{
    const juce::String retry ("We couldn't save your preset. Please try again.");
    const juce::String invalid ("This preset name can't be used. Please choose another name.");

    struct Case
    {
        int code;
        const char* title;
        juce::String message;
    };
    // Code 1 selects the invalid-name dialog, codes 2 to 6 give "Preset not saved" with the retry
    // text, and 7 gives "Save Failed" with it. Code 8 and out-of-range codes such as -1 and 1000
    // give "Save Failed" with an empty message.
    const std::vector<Case> cases{
        {1, "Invalid Name", invalid},   {2, "Preset not saved", retry}, {3, "Preset not saved", retry},
        {4, "Preset not saved", retry}, {5, "Preset not saved", retry}, {6, "Preset not saved", retry},
        {7, "Save Failed", retry},      {8, "Save Failed", {}},         {-1, "Save Failed", {}},
        {1000, "Save Failed", {}},
    };
    for (const auto& c : cases)
    {
        const auto text = presetSaveFailureText (c.code);
        // The code is streamed into each failure message to show which case failed.
        EXPECT_EQ (text.title, c.title) << c.code;
        EXPECT_EQ (text.message, c.message) << c.code;
    }
}
