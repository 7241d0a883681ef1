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

    std::vector<juce::String> scan() const
    {
        std::vector<juce::String> found;
        scanPresetFiles (root, found);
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
