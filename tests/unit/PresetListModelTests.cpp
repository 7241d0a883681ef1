// The editor's preset list: scanning, ordering, read-only rules, splitting and the fallbacks.

#include "EditorTestSupport.h"
#include "editor/PresetListModel.h"

#include <unistd.h>

using namespace editorTest;

namespace
{
struct TempFolder
{
    juce::File root = juce::File::createTempFile ("presets");
    TempFolder() { root.createDirectory(); }
    ~TempFolder() { root.deleteRecursively(); }

    void add (const juce::String& relative)
    {
        auto f = root.getChildFile (relative);
        f.getParentDirectory().createDirectory();
        f.replaceWithText ("<x/>");
    }

    std::vector<juce::String> scan (const PresetScanLimits& limits = {}) const
    {
        std::vector<juce::String> found;
        scanPresetFiles (root, found, limits);
        std::sort (found.begin(), found.end(), [] (auto& a, auto& b) { return a.compareNatural (b) < 0; });
        return found;
    }
};
} // namespace

TEST (PresetListModel, ReferencesAreFoundSortedNaturallyAndMarkedReadOnly)
{
    TempFolder folder;
    for (auto name : {"Factory/Default.vyk", "User/My Preset 10.vyk", "User/My Preset 2.vyk", "Loose.vyk",
                      "User/Sub/Deep.vyk", "User/Shouting.VYK", "User/notes.txt"})
        folder.add (name);

    const auto found = folder.scan();
    const std::vector<juce::String> expected{"Factory/Default", "Loose", "User/My Preset 2", "User/My Preset 10",
                                             "User/Sub/Deep"};
    EXPECT_EQ (found, expected) << "an upper-case extension is not matched on this file system";

    struct ReadOnlyRow
    {
        const char* reference;
        bool readOnly;
    };
    const ReadOnlyRow rows[] = {
        {"Factory/Default", true}, {"Factory\\Default", true}, {"factory/default", true},
        {"Other/Thing", true},     {"User/A", false},          {"user/a", false},
        {"USER/Sub/Deep", false},  {"Loose", false},           {"  User/Padded  ", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ (isReadOnlyPresetPath (row.reference), row.readOnly) << row.reference;

    // No folder, an empty path or a path that is not a folder: nothing.
    std::vector<juce::String> none;
    scanPresetFiles (juce::File(), none);
    scanPresetFiles (folder.root.getChildFile ("Loose.vyk"), none);
    EXPECT_TRUE (none.empty());
}

TEST (PresetListModel, SplittingAReference)
{
    struct Row
    {
        const char* reference;
        bool ok;
        const char* folder;
        const char* name;
    };
    const Row rows[] = {
        {"Factory/Default", true, "Factory", "Default"},
        {"User/Sub/Deep", true, "User", "Deep"},
        {"Bare", false, "", ""},
        {"/Leading", false, "", ""},
        {"Trailing/", false, "", ""},
        {"a//", false, "", ""},
    };
    for (const auto& row : rows)
    {
        juce::String folder, name;
        const bool ok = splitPresetPath (row.reference, folder, name);
        EXPECT_EQ (ok, row.ok) << row.reference;
        if (row.ok)
        {
            EXPECT_EQ (folder, row.folder);
            EXPECT_EQ (name, row.name);
        }
    }
}

TEST (PresetListModel, ASymbolicLinkLoopDoesNotHangTheScan)
{
    TempFolder folder;
    folder.add ("User/A.vyk");
    const auto loop = folder.root.getChildFile ("User/Loop");
    ASSERT_EQ (symlink (folder.root.getFullPathName().toRawUTF8(), loop.getFullPathName().toRawUTF8()), 0);

    const auto found = folder.scan();
    ASSERT_FALSE (found.empty());
    EXPECT_LT (found.size(), 10u);
    EXPECT_NE (std::find (found.begin(), found.end(), juce::String ("User/A")), found.end());
}

// Links are followed, but only after every folder reached without one, and within the scan's bounds: a link
// to a large tree (or to "/") never keeps the user's own presets out of the list, and a link that reaches
// the Factory folder never lists the factory presets under another name.
TEST (PresetListModel, LinkedTreesAreReadAfterTheUsersOwnFoldersAndWithinTheBounds)
{
    TempFolder folder;
    for (auto name : {"Factory/Default.vyk", "User/Mine.vyk", "User/Deep/A/B/C/Deeper.vyk", "Loose.vyk"})
        folder.add (name);

    // A tree of 60 folders with a preset in each, linked from a name that the listing may give first.
    TempFolder tree;
    for (int i = 0; i < 60; ++i)
        tree.add ("d" + juce::String (i) + "/P.vyk");
    const auto link = [&folder] (const juce::String& target, const juce::String& at)
    { return symlink (target.toRawUTF8(), folder.root.getChildFile (at).getFullPathName().toRawUTF8()) == 0; };
    ASSERT_TRUE (link (tree.root.getFullPathName(), "User/AAA Shared"));
    ASSERT_TRUE (link ("Factory", "0 Factory Link"));
    ASSERT_TRUE (link ("Factory", "Z"));
    ASSERT_TRUE (link ("/", "User/Everything"));

    const std::vector<juce::String> own{"Factory/Default", "Loose", "User/Deep/A/B/C/Deeper", "User/Mine"};
    const auto contains = [] (const std::vector<juce::String>& list, const juce::String& reference)
    { return std::find (list.begin(), list.end(), reference) != list.end(); };
    const auto countShared = [] (const std::vector<juce::String>& list)
    {
        return std::count_if (list.begin(), list.end(),
                              [] (const juce::String& r) { return r.startsWith ("User/AAA Shared/"); });
    };

    struct Case
    {
        const char* name;
        PresetScanLimits limits;
    };
    // The plain tree is 7 folders and 14 items (links included).
    const Case cases[] = {
        {"bounded by folders", {20, 100000}},
        {"bounded by entries", {10000, 60}},
        {"just the plain tree", {7, 100000}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto found = folder.scan (c.limits);
        for (const auto& reference : own)
            EXPECT_TRUE (contains (found, reference)) << reference;
        EXPECT_LT (countShared (found), 60);
        for (const auto& reference : found)
            EXPECT_TRUE (!reference.startsWith ("Z/") && !reference.startsWith ("0 Factory Link/")) << reference;
    }

    // Bounds wide enough for the linked tree, but not for all of "/": the tree is listed whole (it comes
    // before "/" is read), and the scan still ends.
    const auto found = folder.scan ({200, 100000});
    for (const auto& reference : own)
        EXPECT_TRUE (contains (found, reference)) << reference;
    EXPECT_EQ (countShared (found), 60);
    EXPECT_FALSE (contains (found, "Z/Default"));
    EXPECT_FALSE (contains (found, "0 Factory Link/Default"));

    // Without the links, the list is what it was.
    for (auto name : {"User/AAA Shared", "0 Factory Link", "Z", "User/Everything"})
        ASSERT_TRUE (folder.root.getChildFile (name).deleteFile());
    EXPECT_EQ (folder.scan ({7, 10}), own);
}

namespace
{
bool linkAt (const juce::File& at, const juce::File& target)
{
    return symlink (target.getFullPathName().toRawUTF8(), at.getFullPathName().toRawUTF8()) == 0;
}

// A tree of 4 x 4 x 4 folders with a preset in each of the deepest: larger than the small bounds below.
void fillLargeTree (TempFolder& tree)
{
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            for (int c = 0; c < 4; ++c)
                tree.add (juce::String (a) + "/" + juce::String (b) + "/" + juce::String (c) + "/P.vyk");
}
} // namespace

// The preset root's User folder is the user's own even when it is a link (to a synced folder): the folders
// below it come before any link inside it and before a linked Factory folder, so a preset deep inside it is
// listed even when a large linked tree would use up the bounds first. Bounds small enough that the large
// tree cannot be read whole show the same as a tree of 40,000 folders with the default bounds.
TEST (PresetListModel, TheUsersOwnFoldersComeFirstEvenWhenUserIsALink)
{
    struct Layout
    {
        const char* name;
        bool userLinked, linkInsideUser, factoryLinked;
    };
    const Layout layouts[] = {
        {"User linked, holding a link to a large tree", true, true, false},
        {"User linked, Factory linked to a large tree", true, false, true},
        {"User linked, both links", true, true, true},
        {"User a plain folder, both links", false, true, true},
    };

    // Reading the root, User and the four folders down to the preset takes 6 folders and 8 items.
    struct Bound
    {
        const char* name;
        PresetScanLimits limits;
    };
    const Bound bounds[] = {
        {"bounded by folders", {8, 100000}},
        {"bounded by entries", {10000, 9}},
    };

    const juce::String mine{"User/Live/Set/Songs/Album/Mine"};
    for (const auto& layout : layouts)
    {
        SCOPED_TRACE (layout.name);
        TempFolder root, synced, insideTree, factoryTree;
        fillLargeTree (insideTree);
        fillLargeTree (factoryTree);

        auto& user = layout.userLinked ? synced : root;
        const auto userFolder = layout.userLinked ? synced.root : root.root.getChildFile ("User");
        user.add ((layout.userLinked ? "" : "User/") + juce::String ("Live/Set/Songs/Album/Mine.vyk"));
        if (layout.userLinked)
        {
            ASSERT_TRUE (linkAt (root.root.getChildFile ("User"), synced.root));
        }
        if (layout.linkInsideUser)
        {
            ASSERT_TRUE (linkAt (userFolder.getChildFile ("AAA Shared"), insideTree.root));
        }
        if (layout.factoryLinked)
        {
            ASSERT_TRUE (linkAt (root.root.getChildFile ("Factory"), factoryTree.root));
        }
        else
        {
            root.add ("Factory/Default.vyk");
        }

        for (const auto& bound : bounds)
        {
            SCOPED_TRACE (bound.name);
            const auto found = root.scan (bound.limits);
            EXPECT_NE (std::find (found.begin(), found.end(), mine), found.end());
            EXPECT_LT (found.size(), 64u) << "the bounds cut the large trees short";
        }

        // Without bounds that bite, everything is listed once.
        const auto found = root.scan();
        EXPECT_EQ (found.size(), 1u + (layout.linkInsideUser ? 64u : 0u) + (layout.factoryLinked ? 64u : 1u));
        EXPECT_NE (std::find (found.begin(), found.end(), mine), found.end());
    }
}

// A folder that two links in the preset root reach is listed once, under the first in the scan's order:
// User, then Factory, then the other links.
TEST (PresetListModel, AFolderReachedByTwoRootLinksIsListedOnceUnderTheFirst)
{
    struct Case
    {
        const char* name;
        const char* firstLink;
        const char* secondLink;
        const char* listedAs;
    };
    // Names that come before and after "Factory" and "User", so the order of the folder listing cannot decide.
    const Case cases[] = {
        {"Factory and another link", "Factory", "A Link", "Factory/Shared"},
        {"Factory and a later link", "Factory", "Z Link", "Factory/Shared"},
        {"User and Factory", "User", "Factory", "User/Shared"},
        {"User and another link", "User", "A Link", "User/Shared"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TempFolder root, target;
        target.add ("Shared.vyk");
        target.add ("Sub/Deeper.vyk");
        root.add ("Loose.vyk");
        for (const auto* name : {c.firstLink, c.secondLink})
            ASSERT_TRUE (linkAt (root.root.getChildFile (name), target.root));

        const auto group = juce::String (c.listedAs).upToFirstOccurrenceOf ("/", true, false);
        std::vector<juce::String> expected{"Loose", c.listedAs, group + "Sub/Deeper"};
        std::sort (expected.begin(), expected.end(), [] (auto& a, auto& b) { return a.compareNatural (b) < 0; });
        EXPECT_EQ (root.scan(), expected);
    }
}

TEST (PresetListModel, EditorListAndFallbacksFollowTheDisk)
{
    Harness h;
    auto& editor = h.open();
    auto* store = h.processor->presetStore.get();
    ASSERT_NE (store, nullptr);

    ASSERT_EQ (editor.presetList.size(), 10u);
    for (const auto& entry : editor.presetList)
    {
        EXPECT_TRUE (entry.path.startsWith ("Factory/")) << entry.path;
        EXPECT_EQ (entry.name, entry.path);
        EXPECT_TRUE (entry.readOnly);
    }
    EXPECT_EQ (editor.getFallbackPresetPath(), "Factory/Default");
    EXPECT_EQ (editor.defaultSlotPresetPath(), "Factory/Default");
    EXPECT_TRUE (editor.presetFileExists ("Factory/Default"));
    EXPECT_FALSE (editor.presetFileExists ("  "));
    EXPECT_FALSE (editor.presetFileExists ("../../etc/passwd"));
    EXPECT_FALSE (editor.presetFileExists ("Factory"));

    // Only User/A on disk: both fallbacks name it, and a slot with a missing reference takes it.
    const auto factory = store->factoryFolder;
    const auto moved = juce::File::createTempFile ("factory-away");
    ASSERT_TRUE (factory.moveFileTo (moved));
    store->userFolder.getChildFile ("A.vyk").replaceWithText ("<x/>");

    editor.scanPresets();
    ASSERT_EQ (editor.presetList.size(), 1u);
    EXPECT_EQ (editor.getFallbackPresetPath(), "User/A");
    EXPECT_EQ (editor.defaultSlotPresetPath(), "User/A");
    EXPECT_FALSE (editor.presetList[0].readOnly);
    editor.slotPresetPaths[1] = "Factory/Gone";
    editor.initialiseSlotPresetPath (1);
    EXPECT_EQ (editor.slotPresetPaths[1], "User/A");

    // No presets at all: "Default" everywhere, and the display shows it.
    store->userFolder.getChildFile ("A.vyk").deleteFile();
    editor.scanPresets();
    EXPECT_TRUE (editor.presetList.empty());
    EXPECT_EQ (editor.getFallbackPresetPath(), "Default");
    EXPECT_EQ (editor.defaultSlotPresetPath(), "Default");
    editor.updatePresetDisplay();
    EXPECT_EQ (editor.presetDisplayButton.getButtonText(), " Default ");

    // Stepping does nothing with an empty list.
    editor.buttonClicked (&editor.nextPresetButton);
    EXPECT_EQ (editor.presetDisplayButton.getButtonText(), " Default ");

    ASSERT_TRUE (moved.moveFileTo (factory));
}
