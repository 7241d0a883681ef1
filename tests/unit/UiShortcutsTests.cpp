/*
 * Tests the per-plugin shortcut preference and the editor registry that spreads a change to other
 * open editors. The preference tests go through getPreferenceFile, writeSetting and readSetting: a
 * write always sets the caller's word, even when the file can't be written, and a read changes the
 * word only for a file holding exactly "0\n" or "1\n". The registry tests subscribe Subscriber
 * objects under a key and a format id, then check which records a broadcast reaches, how
 * unsubscribe removes them and what happens when a record disappears in the middle of a broadcast.
 */
#include "editor/UiShortcuts.h"
#include "platform/PlatformServices.h"

#include "PluginFormatTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The result of loadFileAsData is ignored. The block starts empty, so a file that can't be read
// gives empty text.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

// Copies the raw bytes, including any CR or NUL, so the comparisons below are exact, byte for
// byte.
std::string textOf (const juce::File& file)
{
    const auto block = bytesOf (file);
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

class ShortcutPreferenceTest : public testing::Test
{
protected:
    // Deletes the whole parent folder, not just the file, so each test starts without the folder
    // and must show that writeSetting creates it.
    void SetUp() override
    {
        file = vykUiShortcuts::getPreferenceFile ("VANTU");
        file.getParentDirectory().deleteRecursively();
    }

    void TearDown() override { file.getParentDirectory().deleteRecursively(); }

    juce::File file;
};
} // namespace

TEST_F (ShortcutPreferenceTest, FileLivesInTheMakersApplicationDataFolder)
{
    EXPECT_EQ (file, vykPlatform::makerApplicationDataFolder().getChildFile ("Rescale-VANTU-Shortcuts.pref"));
    EXPECT_EQ (file.getParentDirectory().getFileName(), "Vykasa");
}

// The words here follow the writes: 1 becomes 2 after writing false and 3 after writing true.
TEST_F (ShortcutPreferenceTest, WritesExactlyTwoBytesAndReadsThemBack)
{
    std::atomic<int> state{1};

    ASSERT_TRUE (vykUiShortcuts::writeSetting (state, file, false));
    EXPECT_EQ (state.load(), 2);
    EXPECT_EQ (textOf (file), std::string ("0\n"));

    ASSERT_TRUE (vykUiShortcuts::writeSetting (state, file, true));
    EXPECT_EQ (state.load(), 3);
    EXPECT_EQ (textOf (file), std::string ("1\n"));

    // Nothing but the preference file is left behind in the folder (the temporary file is gone).
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories |
                                                                juce::File::ignoreHiddenFiles),
               1);
    // Without ignoreHiddenFiles, a leftover hidden temporary file would also be counted.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // A word that starts at 0 reads 3 from the "1\n" just written, so the read sets the value
    // rather than adjusting the old one.
    std::atomic<int> fresh{0};
    ASSERT_TRUE (vykUiShortcuts::readSetting (fresh, "VANTU"));
    EXPECT_EQ (fresh.load(), 3);

    ASSERT_TRUE (vykUiShortcuts::writeSetting (state, file, false));
    ASSERT_TRUE (vykUiShortcuts::readSetting (fresh, "VANTU"));
    EXPECT_EQ (fresh.load(), 2);
}

TEST_F (ShortcutPreferenceTest, MalformedOrMissingFilesLeaveTheWordAlone)
{
    struct Case
    {
        const char* name;
        std::string content;
    };
    // Each case differs from "0\n" or "1\n" by one byte or one character, or is longer text, so
    // only an exact match is accepted.
    const Case cases[] = {
        {"empty", ""},
        {"digit without line feed", "1"},
        {"carriage return", "1\r\n"},
        {"two line feeds", "1\n\n"},
        {"other digit", "2\n"},
        {"letter", "x\n"},
        {"line feed first", "\n1"},
        {"longer text", "true\n"},
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithData (c.content.data(), c.content.size()));

        // Both starting values are tried, so a read that failed but still wrote 0 or 1 would be
        // caught.
        for (const int start : {0, 1})
        {
            std::atomic<int> state{start};
            EXPECT_FALSE (vykUiShortcuts::readSetting (state, "VANTU")) << c.name;
            EXPECT_EQ (state.load(), start) << c.name;
        }
    }

    ASSERT_TRUE (file.deleteFile());
    std::atomic<int> state{1};
    EXPECT_FALSE (vykUiShortcuts::readSetting (state, "VANTU"));
    EXPECT_EQ (state.load(), 1);
}

TEST_F (ShortcutPreferenceTest, UnwritableFolderSetsTheWordButKeepsTheFile)
{
    std::atomic<int> state{1};

    // A plain file where the folder should be: the folder cannot be made.
    const auto blocked = file.getParentDirectory().getSiblingFile ("blocked-vykasa");
    ASSERT_TRUE (blocked.getParentDirectory().createDirectory());
    ASSERT_TRUE (blocked.replaceWithText ("not a folder"));
    EXPECT_FALSE (vykUiShortcuts::writeSetting (state, blocked.getChildFile ("Rescale-VANTU-Shortcuts.pref"), false));
    // The word still becomes 2, so the choice holds for this session even though nothing was
    // stored.
    EXPECT_EQ (state.load(), 2);
    EXPECT_EQ (blocked.loadFileAsString(), "not a folder");
    blocked.deleteFile();

    // A folder where the file should be: the old content stays.
    ASSERT_TRUE (file.createDirectory());
    EXPECT_FALSE (vykUiShortcuts::writeSetting (state, file, true));
    EXPECT_EQ (state.load(), 3);
    EXPECT_TRUE (file.isDirectory());
}

TEST (ShortcutPreferenceWithoutFolder, ReadsNothingAndWritesNothingAnywhere)
{
    // With both variables unset there is no base for the preference folder, and getPreferenceFile
    // returns an empty File.
    const formatTest::ScopedEnvironment noXdg ("XDG_CONFIG_HOME", std::nullopt);
    const formatTest::ScopedEnvironment noHome ("HOME", std::nullopt);

    const auto file = vykUiShortcuts::getPreferenceFile ("VANTU");
    EXPECT_EQ (file, juce::File());

    // These are the two places a file name could land if it were resolved against an empty folder.
    const auto atRoot = juce::File ("/Rescale-VANTU-Shortcuts.pref");
    const auto inWorkingFolder = juce::File::getCurrentWorkingDirectory().getChildFile ("Rescale-VANTU-Shortcuts.pref");
    ASSERT_FALSE (atRoot.exists());
    ASSERT_FALSE (inWorkingFolder.exists());

    std::atomic<int> state{1};
    EXPECT_FALSE (vykUiShortcuts::readSetting (state, "VANTU"));
    EXPECT_EQ (state.load(), 1);

    EXPECT_FALSE (vykUiShortcuts::writeSetting (state, file, false));
    EXPECT_EQ (state.load(), 2); // the choice still holds for this session
    EXPECT_FALSE (atRoot.exists());
    EXPECT_FALSE (inWorkingFolder.exists());
}

//==============================================================================
namespace
{
struct Subscriber
{
    std::atomic<int> word{1};
    vykUiShortcuts::Subscription subscription;
    int calls = 0;

    void subscribe (const juce::String& key, int id, std::function<void()> extra = {})
    {
        subscription.subscribe (&word, key, id,
                                [this, extra]
                                {
                                    ++calls;
                                    if (extra)
                                        extra();
                                });
    }
};

// The registry groups records by these format ids. Records with the standalone id are not
// registered.
constexpr int vst3 = 2, aax = 5, standalone = 6;
} // namespace

TEST (ShortcutRegistry, BroadcastReachesOnlyOtherEditorsOfTheSameKeyAndFormat)
{
    // The registry is shared by the whole process, so counts are measured against this starting
    // size.
    const auto before = vykUiShortcuts::getRegistry().size();

    Subscriber sender, sameFormat, secondSameFormat, otherFormat, otherKey, standaloneEditor;
    sender.subscribe ("VANTU", vst3);
    sameFormat.subscribe ("VANTU", vst3);
    secondSameFormat.subscribe ("VANTU", vst3);
    otherFormat.subscribe ("VANTU", aax);
    otherKey.subscribe ("VANTUNE", vst3);
    standaloneEditor.subscribe ("VANTU", standalone);

    EXPECT_EQ (vykUiShortcuts::getRegistry().size(), before + 5); // the standalone editor is not registered
    EXPECT_EQ (standaloneEditor.subscription.state, nullptr);
    EXPECT_FALSE (standaloneEditor.subscription.callback);

    // The sender is passed as its word's address, and its own record is skipped: its word stays 1
    // and its calls stay 0.
    vykUiShortcuts::broadcast (&sender.word, "VANTU", vst3, false);

    EXPECT_EQ (sender.word.load(), 1);
    EXPECT_EQ (sender.calls, 0);
    EXPECT_EQ (sameFormat.word.load(), 2);
    EXPECT_EQ (sameFormat.calls, 1);
    EXPECT_EQ (secondSameFormat.word.load(), 2);
    EXPECT_EQ (secondSameFormat.calls, 1);
    for (auto* untouched : {&otherFormat, &otherKey, &standaloneEditor})
    {
        EXPECT_EQ (untouched->word.load(), 1);
        EXPECT_EQ (untouched->calls, 0);
    }

    vykUiShortcuts::broadcast (&sender.word, "VANTU", vst3, true);
    EXPECT_EQ (sameFormat.word.load(), 3);
    EXPECT_EQ (sameFormat.calls, 2);

    // Closing an editor removes its record; it hears nothing more.
    sameFormat.subscription.unsubscribe();
    EXPECT_EQ (vykUiShortcuts::getRegistry().size(), before + 4);
    vykUiShortcuts::broadcast (&sender.word, "VANTU", vst3, false);
    EXPECT_EQ (sameFormat.word.load(), 3);
    EXPECT_EQ (sameFormat.calls, 2);
    EXPECT_EQ (secondSameFormat.calls, 3);
}

// While the broadcast is walking the records, the first callback destroys the second subscriber.
// The broadcast must then skip that record and not call it.
TEST (ShortcutRegistry, RecordsClosedDuringABroadcastAreSkipped)
{
    const auto before = vykUiShortcuts::getRegistry().size();
    {
        auto first = std::make_unique<Subscriber>();
        auto second = std::make_unique<Subscriber>();
        Subscriber sender;
        sender.subscribe ("VANTU", vst3);

        // The first editor's callback closes the second editor, as a host might while handling it.
        first->subscribe ("VANTU", vst3, [&second] { second.reset(); });
        second->subscribe ("VANTU", vst3);

        vykUiShortcuts::broadcast (&sender.word, "VANTU", vst3, false);
        EXPECT_EQ (first->calls, 1);
        EXPECT_EQ (second, nullptr);
        // Only the sender and first remain: second's destructor removed its record during the
        // broadcast.
        EXPECT_EQ (vykUiShortcuts::getRegistry().size(), before + 2);

        // Subscribing twice keeps one record.
        first->subscribe ("VANTU", vst3);
        EXPECT_EQ (vykUiShortcuts::getRegistry().size(), before + 2);
    }
    EXPECT_EQ (vykUiShortcuts::getRegistry().size(), before); // destructors unsubscribe
}
