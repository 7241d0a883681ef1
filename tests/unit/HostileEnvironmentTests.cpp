// The plug-in on the machine a user really has: environment values and file names that are not UTF-8,
// FIFOs and devices where its own files should be, links in the preset folders and leftovers of writes
// that were cut short. Each case goes through the real paths: the processor's construction (preset store
// and factory-preset synchronisation), the editor's construction (size settings and shortcut preference),
// preset loads and stepping. A regression that blocks fails on the test's time limit instead of hanging.

#include "editor/GrovetVantuAudioProcessorEditor.h"
#include "editor/PresetListModel.h"
#include "platform/FileSystem.h"
#include "processor/FactoryPresetInstaller.h"
#include "processor/GrovetVantuAudioProcessor.h"
#include "processor/PresetStore.h"
#include "rescale/RescaleEditor.h"

#include "PluginFormatTestSupport.h"
#include "PresetBrowserFixture.h"
#include "support/ScratchFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

void pump (int milliseconds = 5)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

using scratchFiles::readBytes;
using scratchFiles::Scratch;
using scratchFiles::writeBytes;

juce::File fileAt (const std::string& path)
{
    return juce::File (juce::String::fromUTF8 (path.c_str()));
}

bool isFifo (const std::string& path)
{
    struct stat info;
    return lstat (path.c_str(), &info) == 0 && S_ISFIFO (info.st_mode);
}

bool isRegular (const std::string& path)
{
    struct stat info;
    return lstat (path.c_str(), &info) == 0 && S_ISREG (info.st_mode);
}

// A String holding exactly these bytes, as JUCE makes one from a name it reads from the system.
juce::String rawString (const std::string& bytes)
{
    return juce::String::fromUTF8 (bytes.data(), (int)bytes.size());
}

// HOME and XDG_CONFIG_HOME as the test gives them, the test process's own put back afterwards.
struct ScopedHome
{
    ScopedHome (std::optional<std::string> homeValue, std::optional<std::string> configValue)
        : home ("HOME", std::move (homeValue)), config ("XDG_CONFIG_HOME", std::move (configValue))
    {
    }

    formatTest::ScopedEnvironment home, config;
};

// A plug-in instance as a host makes one: constructed, prepared, and its editor opened in a window through
// createEditor (the scaling wrapper around the product editor).
struct HostedPlugin
{
    HostedPlugin()
    {
        processor = std::make_unique<GrovetVantuAudioProcessor>();
        processor->prepareToPlay (48000.0, 256);
    }

    ~HostedPlugin()
    {
        closeEditor();
        processor.reset();
        pump (300);
    }

    vykRescale::Editor& openEditor()
    {
        wrapper.reset (dynamic_cast<vykRescale::Editor*> (processor->createEditor()));
        wrapper->setTopLeftPosition (50, 50);
        wrapper->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        wrapper->setVisible (true);
        pump (20);
        return *wrapper;
    }

    void closeEditor()
    {
        if (wrapper == nullptr)
            return;
        processor->editorBeingDeleted (wrapper.get());
        wrapper.reset();
    }

    GrovetVantuAudioProcessorEditor& productEditor() const
    {
        return *dynamic_cast<GrovetVantuAudioProcessorEditor*> (wrapper->getSurface().getProductEditor());
    }

    juce::String activeReference() const
    {
        auto& editor = productEditor();
        return editor.slotPresetPaths[editor.activeSlot.load()];
    }

    // A press and release on ">" through the editor's window, as the user steps to the next preset.
    void clickNext()
    {
        auto& editor = productEditor();
        auto* peer = wrapper->getPeer();
        ASSERT_NE (peer, nullptr);
        auto& button = editor.nextPresetButton;
        const auto at = wrapper->getLocalPoint (&button, button.getLocalBounds().getCentre()).toFloat();
        const auto source = juce::MouseInputSource::InputSourceType::mouse;
        eventTime += 1000;
        peer->handleMouseEvent (source, at, {}, 0.0f, 0.0f, eventTime);
        peer->handleMouseEvent (source, at, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, eventTime + 1);
        peer->handleMouseEvent (source, at, {}, 0.0f, 0.0f, eventTime + 2);
        pump (20);
    }

    // One block of a test signal; true when it comes out finite.
    bool processesAudio()
    {
        juce::AudioBuffer<float> block (2, 256);
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 2; ++c)
                block.setSample (c, i, 0.5f * std::sin ((float)i * 0.05f));
        juce::MidiBuffer midi;
        processor->processBlock (block, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                if (!std::isfinite (block.getSample (c, i)))
                    return false;
        return true;
    }

    std::unique_ptr<GrovetVantuAudioProcessor> processor;
    std::unique_ptr<vykRescale::Editor> wrapper;
    juce::int64 eventTime = juce::Time::currentTimeMillis();
};

float plain (GrovetVantuAudioProcessor& p, const char* id)
{
    return p.apvts.getRawParameterValue (id)->load();
}

void setPlain (GrovetVantuAudioProcessor& p, const char* id, float value)
{
    auto* parameter = p.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

std::vector<juce::String> listedPresets (const PresetStore& store)
{
    std::vector<juce::String> paths;
    for (const auto& entry : buildPresetList (store))
        paths.push_back (entry.path);
    return paths;
}

bool listContains (const std::vector<juce::String>& list, const juce::String& path)
{
    return std::find (list.begin(), list.end(), path) != list.end();
}

// The preset root of a usable configuration folder.
std::string presetRootIn (const std::string& config)
{
    return config + "/Vykasa/VANTU/Presets";
}
} // namespace

//==============================================================================
// HOME or XDG_CONFIG_HOME that is not well-formed UTF-8 counts as unset: the plug-in loads, processes, saves
// and restores its state, opens its editor at 100 % and steps presets; with no usable base it has no folder
// and writes nothing anywhere.
TEST (HostileEnvironment, BaseFoldersThatAreNotUtf8CountAsUnset)
{
    const Scratch scratch;
    ASSERT_FALSE (scratch.path.empty());
    const auto& s = scratch.path;

    struct Case
    {
        const char* name;
        std::optional<std::string> home, config;
        bool presetsUnderHome;
    };

    const Case cases[] = {
        {"HOME with a Latin-1 byte, no XDG_CONFIG_HOME", s + "/h\xe9", std::nullopt, false},
        {"XDG_CONFIG_HOME ending in a lone lead byte, no HOME", std::nullopt, s + "/c\xc3", false},
        {"XDG_CONFIG_HOME not UTF-8, HOME usable", s + "/home", s + "/c\xc3", true},
        {"both with overlong forms and a surrogate",
         s + "/h\xc0\xaf"
             "x",
         s + "/c\xed\xa0\x80", false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (const auto& folder : {c.home, c.config})
            if (folder)
                fs::create_directories (*folder);

        const ScopedHome environment (c.home, c.config);
        const auto expectedRoot = c.presetsUnderHome ? fileAt (presetRootIn (*c.home + "/.config")) : juce::File();

        juce::MemoryBlock saved;
        {
            HostedPlugin plugin;
            auto& store = *plugin.processor->presetStore;
            EXPECT_EQ (store.presetRoot, expectedRoot);
            EXPECT_TRUE (plugin.processesAudio());

            auto& wrapper = plugin.openEditor();
            EXPECT_EQ (wrapper.getSurface().getSavedPercent(), 100);
            EXPECT_EQ (plugin.productEditor().getWidth(), 512);

            // Stepping: through the factory presets when there is a folder; nothing to step to without one.
            const auto before = plugin.activeReference();
            plugin.clickNext();
            if (c.presetsUnderHome)
            {
                EXPECT_NE (plugin.activeReference(), before);
                EXPECT_TRUE (plugin.activeReference().startsWith ("Factory/"));
            }
            else
            {
                EXPECT_TRUE (listedPresets (store).empty());
                juce::String reference;
                EXPECT_NE (store.saveUserPreset ("Mine", reference).code, 0);
            }

            setPlain (*plugin.processor, "vantuDrive", 7.25f);
            plugin.processor->getStateInformation (saved);
        }

        HostedPlugin restored;
        restored.processor->setStateInformation (saved.getData(), (int)saved.getSize());
        EXPECT_FLOAT_EQ (plain (*restored.processor, "vantuDrive"), 7.25f);

        // The plug-in created nothing inside the folders that could not be used (other libraries of the
        // process, such as the desktop's settings cache, may).
        for (const auto& folder : {c.home, c.config})
        {
            if (folder && !(c.presetsUnderHome && folder == c.home))
            {
                for (const auto& ours : {"/Vykasa", "/.config/Vykasa", "/Rescale-VANTU.settings"})
                    EXPECT_FALSE (fs::exists (*folder + ours)) << *folder + ours;
            }
        }

        for (const auto& folder : {c.home, c.config})
            if (folder)
                fs::remove_all (*folder);
    }
}

//==============================================================================
// Files and folders below the preset root whose names are not well-formed UTF-8, and special files named
// like presets: none is listed, loaded, stepped to, overwritten or deleted, and each stays as it was.
TEST (HostileEnvironment, PresetNamesThatAreNotUtf8AreNeitherListedNorTouched)
{
    const Scratch scratch;
    const auto config = scratch.path + "/config";
    const ScopedHome environment (scratch.path + "/home", config);
    const auto root = presetRootIn (config);

    HostedPlugin first; // installs the factory presets
    const auto preset = presetFixture::presetXml (6.0, 1.0).toStdString();
    const std::string hostileNames[] = {
        "User/caf\xe9/Warm.vyk",                              // a folder in Latin-1
        "User/caf\xe9/deeper/Warm.vyk",                       //
        "User/Warm\xe9.vyk",                                  // a file in Latin-1
        "User/Lead \xed\xa0\x80.vyk",                         // a surrogate (CESU-8)
        "User/a\xc0\x80\xc0\x80\xc0\x80\xc0\x80\xc0\x80.vyk", // overlong zeros
        "Factory/Bad\xff.vyk",                                //
        "\xf8\x88\x80\x80\x80/Thing.vyk",                     // a folder in the preset root
    };
    for (const auto& name : hostileNames)
        ASSERT_TRUE (writeBytes (root + "/" + name, preset));
    ASSERT_TRUE (writeBytes (root + "/User/Good.vyk", preset));

    // Special files named like presets.
    ASSERT_EQ (mkfifo ((root + "/User/Pipe.vyk").c_str(), 0644), 0);
    ASSERT_EQ (symlink ("/dev/zero", (root + "/User/Zero.vyk").c_str()), 0);

    HostedPlugin plugin;
    auto& store = *plugin.processor->presetStore;

    std::vector<juce::String> expected{"User/Good"};
    for (const auto& name : presetFixture::factoryNames())
        expected.push_back ("Factory/" + name);
    auto listed = listedPresets (store);
    std::sort (listed.begin(), listed.end());
    std::sort (expected.begin(), expected.end());
    EXPECT_EQ (listed, expected);

    // A reference or a file holding such a name names nothing: no load, no save over it.
    for (const auto& name : hostileNames)
    {
        SCOPED_TRACE (testing::PrintToString (name));
        const auto reference = name.substr (0, name.size() - 4);
        EXPECT_EQ (store.resolvePresetFile (rawString (reference)), juce::File());
        EXPECT_FALSE (store.loadPresetFile (juce::File (rawString (root + "/" + name))));
        EXPECT_TRUE (store.presetRefForFile (juce::File (rawString (root + "/" + name))).isEmpty());
        if (reference.rfind ("User/", 0) == 0)
        {
            juce::String saved;
            EXPECT_EQ (store.saveUserPreset (rawString (reference.substr (5)), saved).code, 1);
            EXPECT_TRUE (saved.isEmpty());
        }
    }
    const auto surrogateName = "Lead " + juce::String::charToString (0xd800);
    juce::String saved;
    EXPECT_EQ (store.saveUserPreset (surrogateName, saved).code, 1);
    for (const char* special : {"User/Pipe", "User/Zero"})
        EXPECT_FALSE (store.loadPresetFile (store.resolvePresetFile (special)));

    // Stepping with ">" visits every listed preset once and nothing else.
    plugin.openEditor();
    plugin.productEditor().loadPreset ("User/Good");
    pump (20);
    std::set<juce::String> visited;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        plugin.clickNext();
        visited.insert (plugin.activeReference());
    }
    EXPECT_EQ (visited, std::set<juce::String> (expected.begin(), expected.end()));

    for (const auto& name : hostileNames)
        EXPECT_EQ (readBytes (root + "/" + name), preset) << testing::PrintToString (name);
    EXPECT_TRUE (isFifo (root + "/User/Pipe.vyk"));
    EXPECT_TRUE (fs::is_symlink (root + "/User/Zero.vyk"));
}

//==============================================================================
// A FIFO, or a link to /dev/zero, in place of the manifest, the size-settings file or the shortcut file
// reads as "not there": no old manifest entries, 100 %, the default shortcut setting. Nothing waits.
TEST (HostileEnvironment, SpecialFilesInPlaceOfTheOwnFilesReadAsNotThere)
{
    enum class Kind
    {
        fifo,
        deviceLink
    };

    struct Case
    {
        const char* name;
        std::string relativePath; // below the maker's folder
        Kind kind;
    };

    const std::string manifest = "VANTU/Presets/" + shippedPresetManifestName.toStdString();
    const Case cases[] = {
        {"manifest as a FIFO", manifest, Kind::fifo},
        {"manifest as a link to /dev/zero", manifest, Kind::deviceLink},
        {"size settings as a FIFO", "Rescale-VANTU.settings", Kind::fifo},
        {"size settings as a link to /dev/zero", "Rescale-VANTU.settings", Kind::deviceLink},
        {"shortcut file as a FIFO", "Rescale-VANTU-Shortcuts.pref", Kind::fifo},
        {"shortcut file as a link to /dev/zero", "Rescale-VANTU-Shortcuts.pref", Kind::deviceLink},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const Scratch scratch;
        const auto config = scratch.path + "/config";
        const ScopedHome environment (scratch.path + "/home", config);
        const auto maker = config + "/Vykasa";

        {
            HostedPlugin firstRun; // the folders, factory presets and manifest as a first run leaves them
        }

        // An old manifest entry that would be removed if the manifest were read.
        ASSERT_TRUE (writeBytes (presetRootIn (config) + "/Factory/Retired.vyk", "old"));
        const auto target = maker + "/" + c.relativePath;
        fs::remove (target);
        if (c.kind == Kind::fifo)
            ASSERT_EQ (mkfifo (target.c_str(), 0644), 0);
        else
            ASSERT_EQ (symlink ("/dev/zero", target.c_str()), 0);

        HostedPlugin plugin;
        auto& wrapper = plugin.openEditor();

        EXPECT_EQ (wrapper.getSurface().getSavedPercent(), 100);
        EXPECT_EQ (wrapper.getWidth(), 512);
        EXPECT_EQ (wrapper.getHeight(), 528);
        EXPECT_EQ (plugin.processor->uiShortcutsState.load(), 1); // the default, not taken from a file

        if (c.relativePath == manifest)
        {
            // No old entries: nothing deleted; the manifest is written afresh as a regular file.
            EXPECT_EQ (readBytes (presetRootIn (config) + "/Factory/Retired.vyk"), "old");
            EXPECT_TRUE (isRegular (target));
            EXPECT_FALSE (factoryPresetUpdateFailed.load());
        }
        else
        {
            // Read only: the special file is left where it is.
            EXPECT_TRUE (c.kind == Kind::fifo ? isFifo (target) : fs::is_symlink (target));
        }
    }
}

//==============================================================================
// The old manifest can name anything; only files whose folder really lies in the Factory folder are removed,
// a link is removed itself and never followed, and a Factory folder that is itself a link keeps working.
TEST (HostileEnvironment, RetiredPresetCleanupNeverFollowsALinkOutOfTheFactoryFolder)
{
    const Scratch scratch;
    const auto config = scratch.path + "/config";
    const ScopedHome environment (scratch.path + "/home", config);
    const auto root = presetRootIn (config);
    const auto manifest = root + "/" + shippedPresetManifestName.toStdString();

    {
        HostedPlugin firstRun;
    }
    const auto shippedManifest = readBytes (manifest);
    ASSERT_FALSE (shippedManifest.empty());

    // A folder link out of Factory, and a file link as the last component.
    ASSERT_TRUE (writeBytes (root + "/User/My Tone.vyk", "mine"));
    ASSERT_TRUE (writeBytes (root + "/User/Kept.vyk", "kept"));
    ASSERT_EQ (symlink ("../User", (root + "/Factory/sub").c_str()), 0);
    ASSERT_EQ (symlink ("../User/Kept.vyk", (root + "/Factory/Old Link.vyk").c_str()), 0);
    ASSERT_TRUE (writeBytes (root + "/Factory/Retired.vyk", "retired"));
    ASSERT_TRUE (writeBytes (manifest, shippedManifest + "Factory/sub/My Tone.vyk\nFactory/Old Link.vyk\n"
                                                         "Factory/Retired.vyk\n"));

    {
        HostedPlugin plugin;
        EXPECT_FALSE (factoryPresetUpdateFailed.load());
    }

    EXPECT_EQ (readBytes (root + "/User/My Tone.vyk"), "mine");
    EXPECT_EQ (readBytes (root + "/User/Kept.vyk"), "kept");
    EXPECT_FALSE (fs::is_symlink (root + "/Factory/Old Link.vyk"));
    EXPECT_FALSE (fs::exists (root + "/Factory/Retired.vyk"));
    EXPECT_TRUE (fs::is_symlink (root + "/Factory/sub"));
    EXPECT_EQ (readBytes (manifest), shippedManifest);

    // A Factory folder that is a link to a synced folder: presets are kept up to date there and a retired
    // one is removed as before.
    const auto synced = scratch.path + "/synced/Factory";
    fs::create_directories (scratch.path + "/synced");
    fs::rename (root + "/Factory", synced);
    ASSERT_EQ (symlink (synced.c_str(), (root + "/Factory").c_str()), 0);
    ASSERT_TRUE (writeBytes (synced + "/Retired.vyk", "retired"));
    ASSERT_TRUE (writeBytes (synced + "/Default.vyk", "changed by the user"));
    ASSERT_TRUE (writeBytes (manifest, shippedManifest + "Factory/Retired.vyk\n"));

    {
        HostedPlugin plugin;
        EXPECT_FALSE (factoryPresetUpdateFailed.load());
    }

    EXPECT_FALSE (fs::exists (synced + "/Retired.vyk"));
    EXPECT_NE (readBytes (synced + "/Default.vyk"), "changed by the user");
    EXPECT_TRUE (fs::is_symlink (root + "/Factory"));
    EXPECT_EQ (readBytes (root + "/User/My Tone.vyk"), "mine");
}

//==============================================================================
// What a killed write leaves behind: of a shipped preset, the old form "<stem>_temp<hex>.vyk" (hidden or not)
// and today's hidden sibling; of the manifest, its hidden sibling in the preset root. Old ones (ten minutes)
// go, fresh ones stay (a write of another instance may be using them); only these names of the ten shipped
// presets are hidden from the list. A user's own file that only looks like a leftover stays, and is listed.
TEST (HostileEnvironment, OnlyLeftoversOfTheInstallersOwnWritesAreHiddenAndOldOnesGo)
{
    const Scratch scratch;
    const auto config = scratch.path + "/config";
    const ScopedHome environment (scratch.path + "/home", config);
    const auto root = presetRootIn (config);
    const auto preset = presetFixture::presetXml (6.0, 1.0).toStdString();

    {
        HostedPlugin firstRun;
    }

    const auto freshSibling =
        vykPlatform::temporarySiblingOf (fileAt (root + "/Factory/Default.vyk")).getFileName().toStdString();
    const auto manifestSibling =
        vykPlatform::temporarySiblingOf (fileAt (root + "/" + shippedPresetManifestName.toStdString()))
            .getFileName()
            .toStdString();
    EXPECT_FALSE (juce::String (freshSibling).endsWith (".vyk"));

    struct Item
    {
        std::string path; // below the preset root
        bool old, removed, listed;
    };

    const Item items[] = {
        // Leftovers of the shipped presets' writes.
        {"Factory/808 On Fire_temp93da5ad4.vyk", true, true, false},
        {"Factory/.Default_temp689a3602.vyk", true, true, false},
        {"Factory/Slight Push_temp1a.vyk", true, true, false},
        {"Factory/.Default.vyk_temp0123abcd", true, true, false},
        {"Factory/808 On Fire_temp5e6f7a8b.vyk", false, false, false},
        {"Factory/.Default_temp0badf00d.vyk", false, false, false},
        {"Factory/" + freshSibling, false, false, false},
        // Names that only look like leftovers: another name, upper-case or too many digits, another folder.
        {"Factory/Kick_temp1.vyk", true, false, true},
        {"Factory/.Kick.vyk_temp0123abcd", true, false, false},
        {"Factory/Default_temp1A.vyk", true, false, true},
        {"Factory/Default_temp123456789.vyk", true, false, true},
        {"Factory/Sub/Default_temp1a.vyk", true, false, true},
        {"User/Take_temp1a.vyk", true, false, true},
        {"User/Default_temp1a.vyk", true, false, true},
        {"User/.Default.vyk_temp0123abcd", true, false, false},
        // The manifest's leftovers in the preset root, and names like them.
        {manifestSibling, true, true, false},
        {".Vykasa-shipped-presets-v1.txt_temp0badf00d", false, false, false},
        {".Vykasa-shipped-presets-v1.txt_temp1234567", true, false, false},
        {"notes.txt_temp0123abcd", true, false, false},
    };

    const auto elevenMinutesAgo = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (11);
    for (const auto& item : items)
    {
        ASSERT_TRUE (writeBytes (root + "/" + item.path, preset));
        if (item.old)
        {
            ASSERT_TRUE (fileAt (root + "/" + item.path).setLastModificationTime (elevenMinutesAgo));
        }
    }

    // Links named like leftovers are never removed.
    ASSERT_EQ (symlink ("../User/Take_temp1a.vyk", (root + "/Factory/Default_temp12345678.vyk").c_str()), 0);
    ASSERT_EQ (symlink ("User/Take_temp1a.vyk", (root + "/.Vykasa-shipped-presets-v1.txt_temp12345678").c_str()), 0);

    HostedPlugin plugin;
    EXPECT_FALSE (factoryPresetUpdateFailed.load());
    const auto listed = listedPresets (*plugin.processor->presetStore);
    for (const auto& item : items)
    {
        EXPECT_EQ (fs::exists (root + "/" + item.path), !item.removed) << item.path;
        if (!item.removed)
        {
            EXPECT_EQ (readBytes (root + "/" + item.path), preset) << item.path;
        }
        if (!item.removed && juce::String (item.path).endsWith (".vyk"))
        {
            EXPECT_EQ (listContains (listed, juce::String (item.path).dropLastCharacters (4)), item.listed)
                << item.path;
        }
    }
    EXPECT_TRUE (fs::is_symlink (root + "/Factory/Default_temp12345678.vyk"));
    EXPECT_TRUE (fs::is_symlink (root + "/.Vykasa-shipped-presets-v1.txt_temp12345678"));
    EXPECT_EQ (readBytes (root + "/User/Take_temp1a.vyk"), preset);
}

//==============================================================================
// Factory and User that are one folder, or one inside the other, or a folder the installer would write or
// delete in that is User or the preset root, told apart by identity (links followed, also where a real path
// is not UTF-8, so no path is shared), and a User folder that is there but cannot be looked at: the
// installer itself (called directly, as the once-per-module gate already ran in this process), the
// synchronisation and a new plug-in instance write, delete and sweep nothing, byte for byte, and report a
// failure so the browser warns.
TEST (HostileEnvironment, FactoryFolderOverlappingTheUserFolderIsLeftAlone)
{
    // Turns the first run's folders into the case; s is the scratch folder, r the preset root.
    using Arrange = std::function<void (const std::string& s, const std::string& r)>;

    struct Case
    {
        const char* name;
        Arrange arrange;
        std::string retiredEntry; // a manifest line that reaches a user's file, or a factory file to retire
    };

    const auto replaceWithLink = [] (const std::string& target, const std::string& at)
    {
        fs::remove_all (at);
        fs::create_directory_symlink (target, at);
    };
    // The User folder moved to a folder whose real path is not UTF-8, and linked from its place.
    const std::string latin1 = "/Pr\xe9r\xe9glages";
    const auto userToLatin1 = [latin1] (const std::string& s, const std::string& r)
    {
        fs::rename (r + "/User", s + latin1);
        fs::create_directory_symlink (s + latin1, r + "/User");
    };
    // Where the Factory folder is not the User folder: a factory file that a run would rewrite, and one it
    // would retire.
    const auto factoryFilesToTouch = [] (const std::string& r)
    {
        ASSERT_TRUE (writeBytes (r + "/Factory/Default.vyk", "changed"));
        ASSERT_TRUE (writeBytes (r + "/Factory/Old Retired.vyk", "retired"));
    };

    const Case cases[] = {
        {"Factory linked onto User", [&] (auto&, auto& r) { replaceWithLink ("User", r + "/Factory"); },
         "Factory/Old Retired.vyk"},
        {"Factory linked onto the preset root", [&] (auto&, auto& r) { replaceWithLink (".", r + "/Factory"); },
         "Factory/User/Old Retired.vyk"},
        {"Factory linked onto a parent of the root",
         [&] (auto&, auto& r) { replaceWithLink ("../..", r + "/Factory"); },
         "Factory/VANTU/Presets/User/Old Retired.vyk"},
        {"User linked into Factory",
         [&] (auto&, auto& r)
         {
             factoryFilesToTouch (r);
             fs::rename (r + "/User", r + "/Factory/Mine");
             fs::create_directory_symlink ("Factory/Mine", r + "/User");
         },
         "Factory/Mine/Old Retired.vyk"},
        {"Factory linked onto User, which links to a folder whose real path is not UTF-8",
         [&] (auto& s, auto& r)
         {
             userToLatin1 (s, r);
             replaceWithLink ("User", r + "/Factory");
         },
         "Factory/Old Retired.vyk"},
        {"Factory and User linked to one folder whose real path is not UTF-8",
         [&] (auto& s, auto& r)
         {
             userToLatin1 (s, r);
             replaceWithLink (s + latin1, r + "/Factory");
         },
         "Factory/Old Retired.vyk"},
        {"Factory linked onto the preset root, whose real path is not UTF-8",
         [&] (auto& s, auto& r)
         {
             // The configuration folder (and with it the preset root) moves to a Latin-1 name, linked from
             // its old place, so the root's path stays UTF-8 and its real path does not.
             fs::rename (s + "/config", s + "/c\xe9");
             fs::create_directory_symlink (s + "/c\xe9", s + "/config");
             replaceWithLink (".", r + "/Factory");
         },
         "Factory/User/Old Retired.vyk"},
        {"Factory linked into User, which links to a folder whose real path is not UTF-8",
         [&] (auto& s, auto& r)
         {
             userToLatin1 (s, r);
             ASSERT_TRUE (writeBytes (s + latin1 + "/Sub/Default.vyk", "mine, below"));
             ASSERT_TRUE (writeBytes (s + latin1 + "/Sub/Old Retired.vyk", "old, below"));
             replaceWithLink ("User/Sub", r + "/Factory");
         },
         "Factory/Old Retired.vyk"},
        {"User a dangling link",
         [&] (auto& s, auto& r)
         {
             factoryFilesToTouch (r);
             fs::rename (r + "/User", s + "/unmounted");
             fs::create_directory_symlink (s + "/missing/User", r + "/User");
         },
         "Factory/Old Retired.vyk"},
        {"User a loop of links",
         [&] (auto& s, auto& r)
         {
             factoryFilesToTouch (r);
             fs::rename (r + "/User", s + "/away");
             fs::create_directory_symlink ("User", r + "/User");
         },
         "Factory/Old Retired.vyk"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const Scratch scratch;
        const auto config = scratch.path + "/config";
        const ScopedHome environment (scratch.path + "/home", config);
        const auto root = presetRootIn (config);
        const auto manifest = root + "/" + shippedPresetManifestName.toStdString();

        HostedPlugin firstRun; // installs; its store is the one the installer is called with below
        auto& store = *firstRun.processor->presetStore;
        ASSERT_FALSE (factoryPresetUpdateFailed.load());

        // The user's presets: one named like a shipped preset, one a retired entry reaches, one with a
        // leftover's name, old enough for the sweep.
        ASSERT_TRUE (writeBytes (root + "/User/Default.vyk", "mine"));
        ASSERT_TRUE (writeBytes (root + "/User/Old Retired.vyk", "old"));
        ASSERT_TRUE (writeBytes (root + "/User/.Default.vyk_temp0123abcd", "kept"));
        ASSERT_TRUE (fileAt (root + "/User/.Default.vyk_temp0123abcd")
                         .setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));
        c.arrange (scratch.path, root);
        ASSERT_TRUE (writeBytes (manifest, readBytes (manifest) + c.retiredEntry + "\n"));

        // Every file below the scratch folder, byte for byte (links recorded, not followed).
        const auto snapshot = [&scratch]
        {
            std::map<std::string, std::string> files;
            for (const auto& item : fs::recursive_directory_iterator (scratch.path))
                files[item.path().string()] = item.is_symlink()        ? "-> " + fs::read_symlink (item.path()).string()
                                              : item.is_regular_file() ? readBytes (item.path().string())
                                                                       : "<folder>";
            return files;
        };
        const auto before = snapshot();

        factoryPresetUpdateFailed = false;
        installFactoryPresetFiles (store);
        EXPECT_EQ (snapshot(), before) << "written by the installer";

        const auto result = syncShippedPresets (store.presetRoot, shippedFactoryPresets());
        EXPECT_EQ (result.writeFailures, 1);
        EXPECT_FALSE (result.manifestWritten);
        EXPECT_TRUE (factoryPresetUpdateFailed.load());
        EXPECT_EQ (snapshot(), before) << "written by the synchronisation";

        {
            HostedPlugin plugin;
            EXPECT_TRUE (factoryPresetUpdateFailed.load());
            EXPECT_TRUE (plugin.processesAudio());
        }
        EXPECT_EQ (snapshot(), before) << "written by a new instance";
    }
}

// Installs reached through links where neither folder lies in the other keep working: a home folder reached
// through a link, a linked preset root, a User folder linked to a synced folder, also where a real path is not
// UTF-8. Each starts as a fresh install (no preset folders yet), then refreshes and retires.
TEST (HostileEnvironment, OrdinaryInstallsThroughLinksKeepWorking)
{
    struct Case
    {
        const char* name;
        std::function<std::string (const std::string& scratch)> setUp; // returns the configuration folder
    };

    const Case cases[] = {
        {"home reached through a link",
         [] (const std::string& s)
         {
             fs::create_directories (s + "/usr/home/u");
             fs::create_directory_symlink ("usr/home", s + "/home");
             return s + "/home/u/.config";
         }},
        {"preset root linked elsewhere",
         [] (const std::string& s)
         {
             fs::create_directories (s + "/config/Vykasa/VANTU");
             fs::create_directories (s + "/elsewhere/Presets");
             fs::create_directory_symlink (s + "/elsewhere/Presets", s + "/config/Vykasa/VANTU/Presets");
             return s + "/config";
         }},
        {"User linked to a synced folder",
         [] (const std::string& s)
         {
             fs::create_directories (s + "/config/Vykasa/VANTU/Presets");
             fs::create_directories (s + "/synced/User");
             fs::create_directory_symlink (s + "/synced/User", s + "/config/Vykasa/VANTU/Presets/User");
             return s + "/config";
         }},
        {"User linked to a folder with a Latin-1 name",
         [] (const std::string& s)
         {
             fs::create_directories (s + "/config/Vykasa/VANTU/Presets");
             fs::create_directories (s + "/synced/Pr\xe9r\xe9glages");
             fs::create_directory_symlink (s + "/synced/Pr\xe9r\xe9glages", s + "/config/Vykasa/VANTU/Presets/User");
             return s + "/config";
         }},
        {"configuration folder linked to a folder with a Latin-1 name",
         [] (const std::string& s)
         {
             fs::create_directories (s + "/Konfigurati\xf3n");
             fs::create_directory_symlink (s + "/Konfigurati\xf3n", s + "/config");
             return s + "/config";
         }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const Scratch scratch;
        const auto config = c.setUp (scratch.path);
        const ScopedHome environment (scratch.path + "/nohome", config);
        const auto root = presetRootIn (config);

        {
            HostedPlugin firstRun;
            EXPECT_FALSE (factoryPresetUpdateFailed.load());
        }
        ASSERT_TRUE (writeBytes (root + "/User/Mine.vyk", "mine"));
        ASSERT_TRUE (writeBytes (root + "/Factory/Retired.vyk", "retired"));
        ASSERT_TRUE (writeBytes (root + "/Factory/Default.vyk", "changed"));
        const auto manifest = root + "/" + shippedPresetManifestName.toStdString();
        ASSERT_TRUE (writeBytes (manifest, readBytes (manifest) + "Factory/Retired.vyk\n"));

        HostedPlugin plugin;
        EXPECT_FALSE (factoryPresetUpdateFailed.load());
        EXPECT_FALSE (fs::exists (root + "/Factory/Retired.vyk"));
        EXPECT_NE (readBytes (root + "/Factory/Default.vyk"), "changed");
        EXPECT_EQ (readBytes (root + "/User/Mine.vyk"), "mine");
        EXPECT_EQ (listedPresets (*plugin.processor->presetStore).size(), 11u);

        // The installer itself (its once-per-module gate already ran in this process) writes the default
        // and a missing preset there too.
        ASSERT_TRUE (writeBytes (root + "/Factory/Default.vyk", "changed"));
        ASSERT_TRUE (fs::remove (root + "/Factory/Kick Slammer.vyk"));
        installFactoryPresetFiles (*plugin.processor->presetStore);
        EXPECT_NE (readBytes (root + "/Factory/Default.vyk"), "changed");
        EXPECT_TRUE (isRegular (root + "/Factory/Kick Slammer.vyk"));
        EXPECT_EQ (readBytes (root + "/User/Mine.vyk"), "mine");
    }
}

// Two instances built at once on different threads pick their temporary names independently.
TEST (HostileEnvironment, TemporaryNamesFromSeveralThreadsAreDistinct)
{
    const Scratch scratch;
    const auto target = fileAt (scratch.path + "/Lead.vyk");

    constexpr int perThread = 500;
    std::vector<std::vector<juce::String>> names (4);
    std::vector<std::thread> threads;
    for (auto& list : names)
        threads.emplace_back (
            [&list, &target]
            {
                for (int i = 0; i < perThread; ++i)
                    list.push_back (vykPlatform::temporarySiblingOf (target).getFileName());
            });
    for (auto& t : threads)
        t.join();

    std::set<juce::String> all;
    for (const auto& list : names)
        for (const auto& name : list)
        {
            EXPECT_TRUE (vykPlatform::isTemporarySiblingName (name)) << name;
            all.insert (name);
        }
    EXPECT_EQ (all.size(), names.size() * perThread);
}
