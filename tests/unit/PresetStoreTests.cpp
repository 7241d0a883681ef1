// The preset store and the factory-preset installer, each test in its own application-data folder.

#include "processor/FactoryPresetInstaller.h"
#include "processor/GrovetVantuAudioProcessor.h"
#include "processor/PresetStore.h"

#include "OutsideWriteTrap.h"

#include <BinaryResources.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace
{
// Exact bytes of a preset saved right after SetUp, used whole-file by
// SavedFileHasTheExactPresetFormat: CRLF line ends, a blank line after the declaration, the marker
// attribute on the root and one PARAM per parameter in alphabetical id order, each value printed
// with at least one decimal. Any change to the writer's layout, order or line ends must be
// mirrored here.
const juce::String defaultPresetCrLf = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                       "<VANTUParamsV1 filterOffSentinelsVersion=\"1\">\r\n"
                                       "  <PARAM id=\"bypassOn\" value=\"0.0\"/>\r\n"
                                       "  <PARAM id=\"channelMode\" value=\"0.0\"/>\r\n"
                                       "  <PARAM id=\"filterButton\" value=\"0.0\"/>\r\n"
                                       "  <PARAM id=\"globalMix\" value=\"100.0\"/>\r\n"
                                       "  <PARAM id=\"hpfHz\" value=\"0.0\"/>\r\n"
                                       "  <PARAM id=\"inputGain\" value=\"0.0\"/>\r\n"
                                       "  <PARAM id=\"limiterButton\" value=\"0.0\"/>\r\n"
                                       "  <PARAM id=\"lpfHz\" value=\"20001.0\"/>\r\n"
                                       "  <PARAM id=\"msDelayForPhase\" value=\"0.0\"/>\r\n"
                                       "  <PARAM id=\"outputGain\" value=\"0.0\"/>\r\n"
                                       "  <PARAM id=\"vantuDrive\" value=\"5.0\"/>\r\n"
                                       "  <PARAM id=\"vantuLevel\" value=\"0.0\"/>\r\n"
                                       "  <PARAM id=\"vantuSwitch\" value=\"0.0\"/>\r\n"
                                       "  <PARAM id=\"wetPolarity\" value=\"0.0\"/>\r\n"
                                       "</VANTUParamsV1>\r\n";

// Wraps ready-made PARAM lines in an LF-ended document with the marker attribute. The root name is
// a parameter so a test can give otherwise valid content under a wrong or wrongly cased root;
// presetText (param ("vantuDrive", "9.0")) gives declaration, opening tag, one PARAM line and
// closing tag.
juce::String presetText (const juce::String& params, const juce::String& root = "VANTUParamsV1")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + " filterOffSentinelsVersion=\"1\">\n" + params +
           "</" + root + ">\n";
}

// The value goes in verbatim, so tests can write "nan" or "loud" and reach the loader's own value
// checks.
juce::String param (const juce::String& id, const juce::String& value)
{
    return "  <PARAM id=\"" + id + "\" value=\"" + value + "\"/>\n";
}

// Each test gets a fresh application-data folder (XDG_CONFIG_HOME), restored afterwards.
class PresetStoreTest : public ::testing::Test
{
protected:
    // Order matters: XDG_CONFIG_HOME must name the fresh folder before the processor and store
    // exist, because the store places its root beneath it (the first test expects root inside
    // base).
    void SetUp() override
    {
        const auto* previous = std::getenv ("XDG_CONFIG_HOME");
        // An unset variable is kept as an empty string, so TearDown sets it to empty rather than
        // removing it.
        previousConfig = previous != nullptr ? previous : "";
        // The UUID gives each test its own folder beside the temporary directory; the next line
        // creates it and aborts the test if that fails.
        base = juce::File::createTempFile ("").getSiblingFile ("vantu-presets-" + juce::Uuid().toString());
        ASSERT_TRUE (base.createDirectory().wasOk());
        setenv ("XDG_CONFIG_HOME", base.getFullPathName().toRawUTF8(), 1);

        // Built before the store, which takes pointers to the processor's apvts and stateBusy.
        processor = std::make_unique<GrovetVantuAudioProcessor>();
        store = makeStore();
        // Cached once; later makeStore calls replace the store but keep this root.
        root = store->presetRoot;
    }

    // The store goes before the processor because it holds pointers into it. An ASSERT failure in
    // the permission test returns before folders are made writable again, so read-only flags are
    // cleared recursively before deleting.
    void TearDown() override
    {
        store.reset();
        processor.reset();
        setenv ("XDG_CONFIG_HOME", previousConfig.toRawUTF8(), 1);
        base.setReadOnly (false, true);
        base.deleteRecursively();
    }

    // Builds a store and wires two callbacks: the first gets a hold length in milliseconds, the
    // second the reference of the preset just loaded; each also records whether stateBusy was set
    // at that moment. Construction itself loads the default preset and runs the factory
    // synchronisation, so tests clear holds and loaded before measuring their own calls.
    std::unique_ptr<PresetStore> makeStore()
    {
        return std::make_unique<PresetStore> (
            &processor->apvts, "VANTU", &processor->stateBusy,
            [this] (int ms)
            {
                holds.add (ms);
                busyDuringHold = processor->stateBusy.isBusy();
            },
            [this] (const juce::String& ref)
            {
                loaded.add (ref);
                busyAfterLoad = processor->stateBusy.isBusy();
            });
    }

    // The plain value is mapped to 0..1 through the parameter's own range before notifying the
    // host; an id that does not exist gives a null pointer here.
    void setPlain (const juce::String& id, float value)
    {
        auto* p = processor->apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    // The raw value is in plain units, so it compares directly with the numbers passed to setPlain
    // or written in a preset.
    float plain (const juce::String& id) { return processor->apvts.getRawParameterValue (id)->load(); }

    // Serialises the whole state tree; equal strings before and after an action mean no parameter
    // or property changed.
    juce::String liveStateXml() { return processor->apvts.copyState().toXmlString(); }

    juce::File base, root;
    juce::String previousConfig;
    std::unique_ptr<GrovetVantuAudioProcessor> processor;
    std::unique_ptr<PresetStore> store;
    juce::Array<int> holds;
    juce::StringArray loaded;
    bool busyDuringHold = true, busyAfterLoad = true;
};

// Decodes the shipped resource as UTF-8 so it can be compared with loadFileAsString.
juce::String resourceText (const juce::String& fileName)
{
    const char* data = nullptr;
    int size = 0;
    findShippedResource (fileName, data, size);
    return juce::String::fromUTF8 (data, size);
}

// Byte-exact copy of a shipped resource, for checks where line ends and encoding must match too.
juce::MemoryBlock resourceBytes (const juce::String& fileName)
{
    const char* data = nullptr;
    int size = 0;
    findShippedResource (fileName, data, size);
    return {data, (size_t)size};
}

// Lists names in two passes: the first skips hidden entries, the second matches only dot-names
// such as the manifest; addIfNotAlreadyThere keeps a name seen in both only once.
juce::StringArray filesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f :
         folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false, "*"))
        names.add (f.getFileName());
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, ".*"))
        names.addIfNotAlreadyThere (f.getFileName());
    // A case-sensitive sort, so expected arrays follow byte order: "~" before "~.vyk" (a prefix)
    // before "~Ambient.vyk" ('.' sorts before 'A').
    names.sort (false);
    return names;
}

// Permission checks mean nothing to root. As root, run the named test again as "nobody" in a child
// process (the test main gives it its own home folder).
enum class PermissionRun
{
    // Not running as root: the caller carries on in this process.
    here,
    // The rerun as "nobody" succeeded; the calling test simply returns.
    passedInChild,
    // The rerun failed or did not finish in time; its output is reported.
    failedInChild,
    // No rerun was possible, so the caller skips.
    impossible
};

// Only an effective user id of 0 triggers the rerun. The child runs this same executable limited
// by --gtest_filter to the named test; since it is no longer root it takes the here branch and
// runs the test body itself.
PermissionRun runWithPermissionsEnforced (const char* testName, juce::String& childOutput)
{
    if (geteuid() != 0)
        return PermissionRun::here;

    juce::ChildProcess child;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    // testName must be the caller's full "Suite.Test" name; a filter matching no test lets the
    // child run nothing and exit 0, which would count as passed.
    if (!child.start (juce::StringArray{"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", self,
                                        juce::String ("--gtest_filter=") + testName}))
        return PermissionRun::impossible;

    // Output is read to its end before waiting; the wait then allows 60000 ms, and a child still
    // running after that counts as failed.
    childOutput = child.readAllProcessOutput();
    if (!child.waitForProcessToFinish (60000))
        return PermissionRun::failedInChild;

    const auto code = child.getExitCode();
    if (code == 126 || code == 127 || childOutput.contains ("setpriv:"))
        return PermissionRun::impossible; // setpriv missing, or the test program not reachable for "nobody"
    // Any other nonzero exit code means the test body itself failed in the child.
    return code == 0 ? PermissionRun::passedInChild : PermissionRun::failedInChild;
}
} // namespace

//==============================================================================
TEST_F (PresetStoreTest, FreshInstanceCreatesFoldersFactoryFilesAndManifest)
{
    // The root sits a fixed few levels below the XDG folder; "VANTU" is the name passed to the
    // store in makeStore.
    EXPECT_EQ (root, base.getChildFile ("Vykasa/VANTU/Presets"));
    EXPECT_TRUE (store->factoryFolder.isDirectory());
    EXPECT_TRUE (store->userFolder.isDirectory());

    // Each shipped entry pairs a resource file name with a path relative to the root, and the file
    // on disk must match the resource byte for byte.
    for (const auto& preset : shippedFactoryPresets())
    {
        juce::MemoryBlock onDisk;
        ASSERT_TRUE (root.getChildFile (preset.relativePath).loadFileAsData (onDisk)) << preset.relativePath;
        EXPECT_EQ (onDisk, resourceBytes (preset.fileName)) << preset.relativePath;
    }

    const auto manifest = root.getChildFile (".Vykasa-shipped-presets-v1.txt").loadFileAsString();
    // The manifest holds one relative path per LF-ended line in sorted order; checking the first
    // two, the last two and the count pins both order and size.
    EXPECT_TRUE (manifest.startsWith ("Factory/808 On Fire.vyk\nFactory/Bass Madness.vyk\n"));
    EXPECT_TRUE (manifest.endsWith ("Factory/Slight Push.vyk\nFactory/Spitty Pedal.vyk\n"));
    // trimEnd drops the final newline so fromLines does not count an empty last line.
    EXPECT_EQ (juce::StringArray::fromLines (manifest.trimEnd()).size(), 10);
    // The installer's global failure flag stays clear after a clean first install.
    EXPECT_FALSE (factoryPresetUpdateFailed.load());

    // Nothing but the presets and the manifest is left behind (no temporary files).
    EXPECT_EQ (filesIn (root), juce::StringArray ({".Vykasa-shipped-presets-v1.txt", "Factory", "User"}));
    // Exactly the ten shipped files, so no temporary file was left in Factory either.
    EXPECT_EQ (filesIn (store->factoryFolder).size(), 10);

    // The constructor loaded the default preset with its hold, outside the busy window.
    EXPECT_EQ (holds, juce::Array<int>{60});
    // The constructor's load reports the reference without extension.
    EXPECT_EQ (loaded, juce::StringArray{"Factory/Default"});
    // Both flags start true in the fixture, so false here also proves each callback ran and saw
    // stateBusy clear.
    EXPECT_FALSE (busyDuringHold);
    EXPECT_FALSE (busyAfterLoad);
    EXPECT_FALSE (processor->stateBusy.isBusy());
}

// The installer step rewrites Default.vyk even when edited, adds files that are missing and leaves
// other existing files alone.
TEST_F (PresetStoreTest, InstallerRestoresDefaultAndOnlyAddsMissingOthers)
{
    const auto defaultFile = store->factoryFolder.getChildFile ("Default.vyk");
    const auto grindy = store->factoryFolder.getChildFile ("Grindy Pedal.vyk");
    const auto bass = store->factoryFolder.getChildFile ("Bass Madness.vyk");
    ASSERT_TRUE (defaultFile.replaceWithText ("user edit"));
    ASSERT_TRUE (grindy.replaceWithText ("user edit"));
    ASSERT_TRUE (bass.deleteFile());

    // Called directly, apart from the synchronisation a new store also runs.
    installFactoryPresetFiles (*store);

    EXPECT_EQ (defaultFile.loadFileAsString(), resourceText ("Default.vyk"));
    EXPECT_EQ (grindy.loadFileAsString(), "user edit"); // the synchronisation repairs it, not this step
    EXPECT_TRUE (bass.existsAsFile());
    EXPECT_EQ (filesIn (store->factoryFolder).size(), 10);

    // The next instance's synchronisation puts the shipped bytes back.
    store = makeStore();
    juce::MemoryBlock onDisk;
    // Shows the store constructor's synchronisation replaces a changed factory file with the
    // shipped bytes.
    grindy.loadFileAsData (onDisk);
    EXPECT_EQ (onDisk, resourceBytes ("Grindy Pedal.vyk"));
}

// Removal works from the old manifest: an entry is deleted only if it names something inside
// Factory and only when the whole run had no failure.
TEST_F (PresetStoreTest, SyncRemovesDroppedFactoryPresetsOnlyInsideFactoryAfterACleanRun)
{
    // Entries that must survive: other folders, "user" in another case, a path that climbs out of
    // Factory with "..", and a folder entry with a trailing slash.
    const juce::StringArray kept{"User/Mine.vyk", "user/Lower.vyk", "Other/Thing.vyk", "Factory/x/../../User/Mine.vyk",
                                 "Factory/Sub/"};
    // Backslashes, doubled and leading slashes all normalise to Factory paths, so removal has to
    // normalise manifest entries before matching them.
    const juce::StringArray dropped{"Factory/Old Preset.vyk", "\\Factory\\Older.vyk", "//Factory//Oldest.vyk"};

    for (const auto& path : kept)
    {
        // Folder and ".." entries get no file; the Factory/Sub folder is made on the next line.
        if (!path.endsWith ("/") && !path.contains (".."))
        {
            ASSERT_TRUE (root.getChildFile (path).create().wasOk());
        }
    }
    ASSERT_TRUE (root.getChildFile ("Factory/Sub").createDirectory().wasOk());
    for (const auto& path : dropped)
        ASSERT_TRUE (root.getChildFile (normalisePresetRelativePath (path)).create().wasOk());

    const auto manifest = root.getChildFile (".Vykasa-shipped-presets-v1.txt");
    auto oldManifest = kept;
    oldManifest.addArray (dropped);
    oldManifest.add ("Factory/Already Gone.vyk"); // removed by someone else: not a failure
    // Joined with CRLF, so the manifest reader must accept either line end.
    ASSERT_TRUE (manifest.replaceWithText (oldManifest.joinIntoString ("\r\n")));

    // A run with a missing resource deletes nothing and keeps the old manifest.
    auto list = shippedFactoryPresets();
    // A listed preset with no resource behind it counts as one missing resource and blocks every
    // deletion and the manifest rewrite.
    list.add ({"Not Shipped.vyk", "Factory/Not Shipped.vyk"});
    auto result = syncShippedPresets (root, list);
    EXPECT_EQ (result.missingResources, 1);
    EXPECT_FALSE (result.manifestWritten);
    // Set by this failing run and cleared by the clean one below, so the flag reflects the latest
    // run.
    EXPECT_TRUE (factoryPresetUpdateFailed.load());
    EXPECT_TRUE (root.getChildFile ("Factory/Old Preset.vyk").existsAsFile());
    // The old manifest is kept verbatim so a later clean run still knows which files to remove.
    EXPECT_EQ (manifest.loadFileAsString(), oldManifest.joinIntoString ("\r\n"));

    // A clean run removes exactly the dropped factory presets.
    result = syncShippedPresets (root, shippedFactoryPresets());
    // "Already Gone" was absent but adds no failure.
    EXPECT_EQ (result.missingResources + result.writeFailures + result.deleteFailures, 0);
    EXPECT_TRUE (result.manifestWritten);
    EXPECT_FALSE (factoryPresetUpdateFailed.load());
    for (const auto& path : dropped)
        EXPECT_FALSE (root.getChildFile (normalisePresetRelativePath (path)).exists()) << path;
    for (const auto& path : {"User/Mine.vyk", "user/Lower.vyk", "Other/Thing.vyk"})
        EXPECT_TRUE (root.getChildFile (path).existsAsFile()) << path;
    // A folder inside Factory that no manifest entry names as a file is left in place.
    EXPECT_TRUE (root.getChildFile ("Factory/Sub").isDirectory());
    EXPECT_EQ (juce::StringArray::fromLines (manifest.loadFileAsString().trimEnd()).size(), 10);
}

TEST_F (PresetStoreTest, ShippedPathRules)
{
    // Trims spaces, turns backslashes into slashes, collapses repeated slashes and drops leading
    // ones; the C++ literal holds two backslashes at each separator.
    EXPECT_EQ (normalisePresetRelativePath ("  \\\\Factory\\\\A.vyk "), "Factory/A.vyk");
    EXPECT_EQ (normalisePresetRelativePath ("///Factory////A.vyk"), "Factory/A.vyk");

    // Rejected: empty, no folder, a trailing slash, "..", a drive prefix, and User in any case.
    for (const auto* bad : {"", "A.vyk", "Factory/", "Factory/../x.vyk", "C:/x.vyk", "User/x.vyk", "USER/x.vyk"})
        EXPECT_FALSE (isAcceptableShippedPath (bad)) << bad;
    EXPECT_TRUE (isAcceptableShippedPath ("Factory/A.vyk"));
    EXPECT_TRUE (isAcceptableShippedPath ("Other/A.vyk"));
    // Other/ is acceptable to ship, but only Factory/ paths may ever be removed.
    EXPECT_FALSE (isRemovableShippedPath ("Other/A.vyk"));
    EXPECT_TRUE (isRemovableShippedPath ("Factory/A.vyk"));
}

//==============================================================================
TEST_F (PresetStoreTest, ReferencesResolveInsideTheRootOnly)
{
    const auto myTone = root.getChildFile ("User/My Tone.vyk");
    // Resolution trims, accepts backslashes and replaces an extension given in any case with
    // lower-case .vyk.
    EXPECT_EQ (store->resolvePresetFile ("User/My Tone.VYK"), myTone);
    EXPECT_EQ (store->resolvePresetFile (" User\\My Tone "), myTone);
    EXPECT_EQ (store->resolvePresetFile ("Factory/Default"), root.getChildFile ("Factory/Default.vyk"));
    EXPECT_EQ (store->resolvePresetFile ("User/Sub/Deep"), root.getChildFile ("User/Sub/Deep.vyk"));

    // A bare name maps to the root until a User preset of that name exists; resolution therefore
    // looks at the disk.
    EXPECT_EQ (store->resolvePresetFile ("Crunch"), root.getChildFile ("Crunch.vyk"));
    ASSERT_TRUE (root.getChildFile ("User/Crunch.vyk").create().wasOk());
    EXPECT_EQ (store->resolvePresetFile ("Crunch"), root.getChildFile ("User/Crunch.vyk"));

    // Every entry gives an empty File: blank text, a lone extension, empty or "." or ".."
    // components (even "User/../Factory/Default", which would stay inside the root) and absolute
    // paths.
    for (const auto* hostile :
         {"", "   ", ".vyk", "..", "../x", "User/../../x", "User/../Factory/Default", "/etc/passwd", "\\etc\\passwd",
          "User//x", "./User/x", "Factory/./Default", "User/x/.."})
        EXPECT_EQ (store->resolvePresetFile (hostile), juce::File()) << hostile;

    const auto outside = base.getChildFile ("elsewhere/Tone.vyk");
    EXPECT_EQ (store->resolvePresetFile (outside.getFullPathName()), juce::File());

    // Maps back to a reference without the extension, in any case; a file outside the root yields
    // its full path.
    EXPECT_EQ (store->presetRefForFile (root.getChildFile ("Factory/Default.vyk")), "Factory/Default");
    EXPECT_EQ (store->presetRefForFile (root.getChildFile ("User/Sub/x.VYK")), "User/Sub/x");
    EXPECT_EQ (store->presetRefForFile (outside), outside.getFullPathName());
}

// A leading "~" is an ordinary character of a name: the file or folder of that name inside the preset
// folder, never the home folder. Saving writes its temporary file beside the target and nowhere else.
TEST_F (PresetStoreTest, NamesStartingWithTildeStayInsideTheRoot)
{
    // The test asserts the trap is armed first, so the final untouched() check means something.
    const presetFixture::OutsideWriteTrap trap (base);
    ASSERT_TRUE (trap.isArmed());
    // Paths are joined as plain strings, so the expected file does not depend on how path helpers
    // treat a leading '~'.
    const auto below = [] (const juce::File& folder, const juce::String& path)
    { return juce::File (folder.getFullPathName() + "/" + path); };

    const std::pair<const char*, const char*> references[] = {
        {"~", "~.vyk"},
        {"~Ambient", "~Ambient.vyk"},
        {"~/x", "~/x.vyk"},
        {"~root/x", "~root/x.vyk"},
        {"User/~", "User/~.vyk"},
        {"User/~Ambient.vyk", "User/~Ambient.vyk"},
        {"User/~/x", "User/~/x.vyk"},
    };
    // Each reference must resolve to that literal path and stay a child of the root.
    for (const auto& [reference, path] : references)
    {
        const auto file = store->resolvePresetFile (reference);
        EXPECT_EQ (file, below (root, path)) << reference;
        EXPECT_TRUE (file.isAChildOf (root)) << reference;
    }

    // Round trip per name: save with drive 7.25, move drive to 1.0, load back, then expect 7.25
    // and one load callback naming the reference.
    for (const juce::String name : {"~Ambient", "~", "~/x"})
    {
        setPlain ("vantuDrive", 7.25f);
        juce::String reference;
        const auto result = store->saveUserPreset (name, reference);
        EXPECT_EQ (result.code, 0) << name << ": " << result.message;
        EXPECT_EQ (reference, "User/" + name);
        EXPECT_TRUE (below (store->userFolder, name + ".vyk").existsAsFile()) << name;

        setPlain ("vantuDrive", 1.0f);
        loaded.clear();
        EXPECT_TRUE (store->loadPresetFile (store->resolvePresetFile (reference))) << name;
        EXPECT_EQ (plain ("vantuDrive"), 7.25f) << name;
        EXPECT_EQ (loaded, juce::StringArray{reference});

        // A bare name finds the user preset.
        if (!name.containsChar ('/'))
        {
            EXPECT_EQ (store->resolvePresetFile (name), below (store->userFolder, name + ".vyk"));
        }
    }

    // The presets and nothing else: no temporary file is left, and nothing came into being outside.
    EXPECT_EQ (filesIn (store->userFolder), juce::StringArray ({"~", "~.vyk", "~Ambient.vyk"}));
    // "~/x" was saved as a folder named "~" holding x.vyk.
    EXPECT_EQ (filesIn (below (store->userFolder, "~")), juce::StringArray{"x.vyk"});
    EXPECT_TRUE (trap.untouched());
}

TEST_F (PresetStoreTest, SanitisePresetNames)
{
    // Forbidden characters become spaces, runs of spaces collapse, ends are trimmed and trailing
    // dots go. Reserved device names in any case, also with an extension ("Lpt9.final"), give an
    // empty name, while COM0, COM10 and CONSOLE stay.
    const std::pair<const char*, const char*> cases[] = {
        {"  My:Tone?.vyk ", "My Tone"},
        {"a\tb", "a b"},
        {"Lead...", "Lead"},
        {"...", ""},
        {"   ", ""},
        {"a/b\\c*d\"e<f>g|h", "a b c d e f g h"},
        {"x  \x01  y", "x y"},
        {"Tone. . .", "Tone"},
        {"com1", ""},
        {"Lpt9.final", ""},
        {"CON", ""},
        {"nul.vyk", ""},
        {"aux.txt", ""},
        {"COM0", "COM0"},
        {"COM10", "COM10"},
        {"CONSOLE", "CONSOLE"},
        {".", ""},
        {"..", ""},
        {"..x", "..x"},
        {"~Ambient", "~Ambient"},
        // The extension goes in any letter case, also when what follows it is dropped, and a name never
        // ends in it afterwards.
        {"A.vyk.vyk", "A"},
        {"Keep.vyk.", "Keep"},
        {"Keep.VYK.", "Keep"},
        {"Keep.vyk?", "Keep"},
        {"Keep.vyk .", "Keep"},
        {"Keep.Vyk . .vYk...", "Keep"},
        {".vyk.", ""},
        {"Keep.vykx", "Keep.vykx"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ (sanitisePresetName (juce::String::fromUTF8 (in)), juce::String::fromUTF8 (out)) << in;

    // Capped at 64 characters: 70 'a's give 64.
    EXPECT_EQ (sanitisePresetName (juce::String::repeatedString ("a", 70)), juce::String::repeatedString ("a", 64));
    // 65 characters are cut to 64, leaving a trailing space that is then trimmed, so 63 'a's
    // remain.
    EXPECT_EQ (sanitisePresetName (juce::String::repeatedString ("a", 63) + " b"),
               juce::String::repeatedString ("a", 63));

    // A cut that ends in the extension (or in a dot before it) loses it as well.
    EXPECT_EQ (sanitisePresetName (juce::String::repeatedString ("a", 60) + ".vyk" + "tail"),
               juce::String::repeatedString ("a", 60));
    // 58 'a's plus ". .VYK" make exactly 64 characters; the cut leaves the extension, then the
    // space and dot before it go too, leaving 58.
    EXPECT_EQ (sanitisePresetName (juce::String::repeatedString ("a", 58) + ". .VYK" + "tail"),
               juce::String::repeatedString ("a", 58));

    // 64 four-byte characters would give a 256-byte name: shortened by bytes, on a character boundary.
    const auto wide = juce::String::repeatedString (juce::String::charToString ((juce::juce_wchar)0x1F3B8), 64);
    // Each of these characters takes four UTF-8 bytes; the cut by bytes keeps only whole
    // characters, maxPresetNameBytes / 4 of them.
    const auto shortened = sanitisePresetName (wide);
    EXPECT_LE ((int)shortened.getNumBytesAsUTF8(), PresetStore::maxPresetNameBytes);
    EXPECT_EQ (shortened, juce::String::repeatedString (juce::String::charToString ((juce::juce_wchar)0x1F3B8),
                                                        PresetStore::maxPresetNameBytes / 4));

    // The same when the cut by bytes ends right after the extension.
    const auto guitars = juce::String::repeatedString (juce::String::charToString ((juce::juce_wchar)0x1F3B8),
                                                       PresetStore::maxPresetNameBytes / 4);
    // One character short of the byte budget plus ".vyk" fits within it, and the extra trailing
    // character pushes past it; the cut then ends right after the extension, which must still be
    // removed.
    const auto cutAfterExtension =
        guitars.dropLastCharacters (1) + ".vyk" + juce::String::charToString ((juce::juce_wchar)0x1F3B8);
    ASSERT_GT ((int)cutAfterExtension.getNumBytesAsUTF8(), PresetStore::maxPresetNameBytes);
    // The result is the characters before the extension.
    EXPECT_EQ (sanitisePresetName (cutAfterExtension), guitars.dropLastCharacters (1));
}

//==============================================================================
TEST_F (PresetStoreTest, SavedFileHasTheExactPresetFormat)
{
    // Even a live tree that lost its marker is written with it.
    processor->apvts.state.removeProperty ("filterOffSentinelsVersion", nullptr);
    // Neither property appears in the expected file: only the marker and the PARAM elements are
    // written.
    processor->apvts.state.setProperty ("isStateA", true, nullptr);
    processor->apvts.state.setProperty ("presetName", "Factory/Default", nullptr);

    // Starts non-empty so the test shows save overwrites the reference.
    juce::String ref = "stale";
    // Surrounding spaces are trimmed from the name before the reference and file name are made.
    const auto result = store->saveUserPreset ("  My Tone ", ref);
    EXPECT_EQ (result.code, 0);
    EXPECT_EQ (result.message, "");
    EXPECT_EQ (ref, "User/My Tone");

    const auto file = root.getChildFile ("User/My Tone.vyk");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    // The marker removed from the live tree two lines above is written anyway.
    EXPECT_EQ (bytes.toString(), defaultPresetCrLf);

    // The shipped default is the same content with LF line ends.
    EXPECT_EQ (resourceText ("Default.vyk"), defaultPresetCrLf.replace ("\r\n", "\n"));

    // 7.25 is written as "7.25" and the whole number 120 as "120.0".
    setPlain ("vantuDrive", 7.25f);
    setPlain ("hpfHz", 120.0f);
    ASSERT_EQ (store->saveUserPreset ("My Tone", ref).code, 0);
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("<PARAM id=\"vantuDrive\" value=\"7.25\"/>\r\n"));
    EXPECT_TRUE (text.contains ("<PARAM id=\"hpfHz\" value=\"120.0\"/>\r\n"));
    // A second save of the same name leaves one file and no temporary file.
    EXPECT_EQ (filesIn (store->userFolder), juce::StringArray{"My Tone.vyk"});
}

TEST_F (PresetStoreTest, SaveRulesKeepUserPresetsInsideUser)
{
    struct Case
    {
        const char* name;
        int code;
        const char* message;
        const char* reference;
    };
    // Code 1 covers empty names, Factory in any case and paths that climb out or start at "/".
    // "factory" alone is an ordinary User name, "~/tilde" makes a folder "~", and a backslash
    // stays in the reference while the file lands in a subfolder.
    const Case cases[] = {
        {"", 1, "Preset name cannot be empty.", ""},
        {"   ", 1, "Preset name cannot be empty.", ""},
        {"Factory/x", 1, "Cannot save into Factory.", ""},
        {"FACTORY/Default", 1, "Cannot save into Factory.", ""},
        {"../escape", 1, "Invalid user preset path.", ""},
        {"../Factory/Default", 1, "Invalid user preset path.", ""},
        {"/etc/evil", 1, "Invalid user preset path.", ""},
        {"~/tilde", 0, "", "User/~/tilde"},
        {"a/../../evil", 1, "Invalid user preset path.", ""},
        {"factory", 0, "", "User/factory"},
        {"Sub\\Deep", 0, "", "User/Sub\\Deep"},
    };

    for (const auto& c : cases)
    {
        // Every failure must reset the reference to empty.
        juce::String ref = "stale";
        const auto result = store->saveUserPreset (c.name, ref);
        EXPECT_EQ (result.code, c.code) << c.name;
        EXPECT_EQ (result.message, c.message) << c.name;
        EXPECT_EQ (ref, c.reference) << c.name;
    }

    EXPECT_TRUE (root.getChildFile ("User/factory.vyk").existsAsFile());
    EXPECT_TRUE (root.getChildFile ("User/Sub/Deep.vyk").existsAsFile());
    EXPECT_TRUE (juce::File (store->userFolder.getFullPathName() + "/~/tilde.vyk").existsAsFile());
    EXPECT_FALSE (root.getChildFile ("escape.vyk").exists());
    EXPECT_FALSE (base.getChildFile ("Vykasa/VANTU/escape.vyk").exists());
    // The factory default is untouched after all these attempts.
    EXPECT_EQ (root.getChildFile ("Factory/Default.vyk").loadFileAsString(), resourceText ("Default.vyk"));

    // A leaf too long for a file name is shortened by bytes rather than failing.
    const auto longName = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 200); // 400 bytes
    juce::String ref;
    // 400 bytes is too long for one name, but the save succeeds with the leaf shortened to the
    // byte limit, and the returned reference resolves to the saved file.
    ASSERT_EQ (store->saveUserPreset (longName, ref).code, 0);
    EXPECT_TRUE (ref.startsWith ("User/"));
    EXPECT_LE ((int)ref.fromFirstOccurrenceOf ("/", false, false).getNumBytesAsUTF8(), PresetStore::maxPresetNameBytes);
    EXPECT_TRUE (store->resolvePresetFile (ref).existsAsFile());

    // Writes outside the root are refused whoever asks.
    EXPECT_EQ (store->writePresetFile (base.getChildFile ("outside.vyk")).code, 1);
    EXPECT_FALSE (base.getChildFile ("outside.vyk").exists());
}

TEST_F (PresetStoreTest, OverwriteReplacesContentAndLeavesNoTemporaryFiles)
{
    juce::String ref;
    ASSERT_EQ (store->saveUserPreset ("Tone", ref).code, 0);
    setPlain ("vantuDrive", 9.0f);
    ASSERT_EQ (store->saveUserPreset ("Tone", ref).code, 0);

    // Overwriting replaces the content, here drive 9.0.
    EXPECT_TRUE (root.getChildFile ("User/Tone.vyk").loadFileAsString().contains ("\"vantuDrive\" value=\"9.0\""));
    EXPECT_EQ (filesIn (store->userFolder), juce::StringArray{"Tone.vyk"});
}

TEST_F (PresetStoreTest, PermissionFailuresReturnTheirCodeAndKeepTheOldFile)
{
    juce::String childOutput;
    // Outside root this returns here and the body runs; as root the body runs in the child and
    // this process only reports the result.
    switch (
        runWithPermissionsEnforced ("PresetStoreTest.PermissionFailuresReturnTheirCodeAndKeepTheOldFile", childOutput))
    {
        case PermissionRun::here:
            break;
        case PermissionRun::passedInChild:
            return;
        case PermissionRun::failedInChild:
            // FAIL and GTEST_SKIP return from the test, so no case falls through into the body.
            FAIL() << childOutput;
        case PermissionRun::impossible:
            GTEST_SKIP() << "root ignores file permissions and the test could not be rerun as \"nobody\" through "
                            "setpriv: "
                         << childOutput;
    }

    juce::String ref;
    ASSERT_EQ (store->saveUserPreset ("Tone", ref).code, 0);
    const auto file = root.getChildFile ("User/Tone.vyk");
    const auto original = file.loadFileAsString();
    setPlain ("vantuDrive", 9.0f);

    // A read-only preset: code 3.
    ASSERT_TRUE (file.setReadOnly (true));
    // A read-only target fails with code 3 before anything is written, the reference is cleared
    // and the old text survives.
    auto result = store->saveUserPreset ("Tone", ref);
    EXPECT_EQ (result.code, 3);
    EXPECT_EQ (result.message, "Write access denied for preset target.");
    EXPECT_EQ (ref, "");
    EXPECT_EQ (file.loadFileAsString(), original);
    ASSERT_TRUE (file.setReadOnly (false));

    // A writable preset in a read-only folder: the temporary file cannot be opened, code 4.
    ASSERT_TRUE (store->userFolder.setReadOnly (true));
    // The target is writable but its folder is not; the save goes through a temporary file beside
    // the target, which cannot be opened there.
    result = store->saveUserPreset ("Tone", ref);
    EXPECT_EQ (result.code, 4);
    EXPECT_EQ (result.message, "Failed to open temporary preset file.");
    EXPECT_EQ (file.loadFileAsString(), original);

    // A new preset in a read-only folder: code 3; a new subfolder there: code 2.
    EXPECT_EQ (store->saveUserPreset ("New", ref).code, 3);
    result = store->saveUserPreset ("Sub/New", ref);
    EXPECT_EQ (result.code, 2);
    EXPECT_EQ (result.message, "Failed to create preset parent directory.");
    ASSERT_TRUE (store->userFolder.setReadOnly (false));
    // Folder writable again; only the first Tone.vyk is there, with no partial or temporary file.
    EXPECT_EQ (filesIn (store->userFolder), juce::StringArray{"Tone.vyk"});

    // Installer: a factory preset that cannot be deleted is counted and keeps the old manifest; a preset
    // root without write access is one write failure.
    const auto manifest = root.getChildFile (".Vykasa-shipped-presets-v1.txt");
    ASSERT_TRUE (root.getChildFile ("Factory/Old.vyk").create().wasOk());
    // Written with LF and no BOM so the exact comparison after the failed run is predictable.
    ASSERT_TRUE (manifest.replaceWithText ("Factory/Old.vyk\n", false, false, "\n"));
    ASSERT_TRUE (store->factoryFolder.setReadOnly (true));
    // Factory is read-only, so Old.vyk cannot be deleted: one delete failure, and the old manifest
    // is kept for the next run.
    auto sync = syncShippedPresets (root, shippedFactoryPresets());
    EXPECT_EQ (sync.deleteFailures, 1);
    EXPECT_FALSE (sync.manifestWritten);
    EXPECT_TRUE (factoryPresetUpdateFailed.load());
    EXPECT_EQ (manifest.loadFileAsString(), "Factory/Old.vyk\n");
    ASSERT_TRUE (store->factoryFolder.setReadOnly (false));

    ASSERT_TRUE (root.setReadOnly (true));
    // With the root read-only the run counts one write failure and nothing else.
    sync = syncShippedPresets (root, shippedFactoryPresets());
    EXPECT_EQ (sync.writeFailures, 1);
    EXPECT_EQ (sync.missingResources + sync.deleteFailures, 0);
    EXPECT_TRUE (factoryPresetUpdateFailed.load());
    ASSERT_TRUE (root.setReadOnly (false));

    // A third run with all permissions back has no failures and clears the flag.
    EXPECT_EQ (syncShippedPresets (root, shippedFactoryPresets()).deleteFailures, 0);
    EXPECT_FALSE (factoryPresetUpdateFailed.load());
}

//==============================================================================
TEST_F (PresetStoreTest, LoadKeepsBypassAndFillsMissingParametersWithDefaults)
{
    juce::String params;
    // Thirteen parameters with vantuDrive left out; values such as hpfHz 10.0 and limiterButton
    // 2.0 are taken as written.
    params << param ("bypassOn", "1.0") << param ("channelMode", "1.0") << param ("filterButton", "1.0")
           << param ("globalMix", "40.0") << param ("hpfHz", "10.0") << param ("inputGain", "-3.5")
           << param ("limiterButton", "2.0") << param ("lpfHz", "20000.0") << param ("msDelayForPhase", "1.25")
           << param ("outputGain", "2.0") << param ("vantuLevel", "-6.0") << param ("vantuSwitch", "1.0")
           << param ("wetPolarity", "1.0"); // vantuDrive missing
    const auto file = root.getChildFile ("User/Thirteen.vyk");
    ASSERT_TRUE (file.replaceWithText (presetText (params)));

    // Drive is moved away from its default first, so 5.0 after the load proves a missing parameter
    // takes its default rather than keeping the live value.
    setPlain ("vantuDrive", 8.0f);
    holds.clear();
    loaded.clear();
    ASSERT_TRUE (store->loadPresetFile (file));

    // The file says bypassed, but the live bypass (off) is kept.
    EXPECT_EQ (plain ("bypassOn"), 0.0f);
    EXPECT_EQ (plain ("vantuDrive"), 5.0f);
    EXPECT_EQ (plain ("globalMix"), 40.0f);
    EXPECT_EQ (plain ("inputGain"), -3.5f);
    EXPECT_EQ (plain ("hpfHz"), 10.0f); // preset files are used as written
    EXPECT_EQ (plain ("lpfHz"), 20000.0f);
    EXPECT_EQ (plain ("limiterButton"), 2.0f);
    // One load gives exactly one 60 ms hold and one load callback, and stateBusy is clear again
    // afterwards.
    EXPECT_EQ (holds, juce::Array<int>{60});
    EXPECT_EQ (loaded, juce::StringArray{"User/Thirteen"});
    EXPECT_FALSE (processor->stateBusy.isBusy());

    // While bypassed, a preset that says "not bypassed" leaves the bypass on.
    setPlain ("bypassOn", 1.0f);
    // The factory default says not bypassed, yet the live bypass stays on while other values, such
    // as globalMix, change.
    ASSERT_TRUE (store->loadPresetFile (root.getChildFile ("Factory/Default.vyk")));
    EXPECT_EQ (plain ("bypassOn"), 1.0f);
    EXPECT_EQ (plain ("globalMix"), 100.0f);
}

TEST_F (PresetStoreTest, DamagedOrHostileFilesChangeNothing)
{
    const auto full = presetText (param ("vantuDrive", "9.0"));
    // Every file must be refused with the live state unchanged, including a repeated id with
    // conflicting values, a root in the wrong case, a nested element, an unknown id, a non-numeric
    // value and very large or deeply nested input.
    const std::pair<const char*, juce::String> cases[] = {
        {"empty", {}},
        {"not xml", "not a preset"},
        {"truncated", full.substring (0, full.length() / 2)},
        {"other root", presetText (param ("vantuDrive", "9.0"), "Other")},
        {"lower-case root", presetText (param ("vantuDrive", "9.0"), "vantuparamsv1")},
        {"unknown id", presetText (param ("volume", "1.0"))},
        {"nan value", presetText (param ("vantuDrive", "nan"))},
        {"text value", presetText (param ("vantuDrive", "loud"))},
        {"conflicting repeat", presetText (param ("vantuDrive", "9.0") + param ("vantuDrive", "1.0"))},
        {"nested element", presetText ("<PARAM id=\"vantuDrive\" value=\"9.0\"><x/></PARAM>\n")},
        {"entity bomb", "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>\n"
                        "<VANTUParamsV1><PARAM id=\"vantuDrive\" value=\"9.0\"/></VANTUParamsV1>\n"},
        {"deep nesting", juce::String::repeatedString ("<a>", 100000)},
        {"oversized", presetText (param ("vantuDrive", "9.0") + juce::String::repeatedString (" ", 1100000))},
    };

    const auto before = liveStateXml();
    holds.clear();
    loaded.clear();

    for (const auto& [label, text] : cases)
    {
        // The same file is rewritten for each case.
        const auto file = root.getChildFile ("User/bad.vyk");
        ASSERT_TRUE (file.replaceWithText (text));
        EXPECT_FALSE (store->loadPresetFile (file)) << label;
        EXPECT_EQ (liveStateXml(), before) << label;
    }

    // A good file outside the root, a folder and a missing file are refused as well.
    const auto outside = base.getChildFile ("outside.vyk");
    ASSERT_TRUE (outside.replaceWithText (full));
    EXPECT_FALSE (store->loadPresetFile (outside));
    EXPECT_FALSE (store->loadPresetFile (store->userFolder));
    EXPECT_FALSE (store->loadPresetFile (root.getChildFile ("User/missing.vyk")));
    // A default-constructed File is refused like a missing one.
    EXPECT_FALSE (store->loadPresetFile ({}));

    EXPECT_EQ (liveStateXml(), before);
    // No hold or load callback ran for any refused file, so all checks come before the hold.
    EXPECT_TRUE (holds.isEmpty());
    EXPECT_TRUE (loaded.isEmpty());
    EXPECT_FALSE (processor->stateBusy.isBusy());
}

// Preset files are read as JUCE's parser reads them: bytes that are not well-formed UTF-8 (an overlong '<'
// here, which the parser would take for markup and never return from) are refused and the file stays as it
// is; raw UTF-8 and character references in a file, and names in any script, load as before.
TEST_F (PresetStoreTest, OutsideTextIsCheckedAsTheParserReadsIt)
{
    const std::string overlongPi = "\xc0\xbc?pi?>";
    const std::string hostile[] = {
        "<VAx><xx><x>\xc4\x87\xc0\xbcx>></x>\"?>></u>>->></x><?<?>8\"?>\"?>",
        presetText (param ("vantuDrive", "9.0")).replace ("</VANTUParamsV1>", "").toStdString() + overlongPi +
            "</VANTUParamsV1>\n",
        presetText (param ("vantuDrive", "9.0") + "</PARAM>").toStdString(),
    };

    const auto before = liveStateXml();
    loaded.clear();
    const auto file = root.getChildFile ("User/bad.vyk");
    for (const auto& bytes : hostile)
    {
        SCOPED_TRACE (bytes);
        // Written as raw bytes so nothing re-encodes them on the way to disk.
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        EXPECT_FALSE (store->loadPresetFile (file));
        EXPECT_EQ (liveStateXml(), before);

        juce::MemoryBlock after;
        ASSERT_TRUE (file.loadFileAsData (after));
        // A refused load leaves the file byte for byte as it was.
        EXPECT_EQ (after, juce::MemoryBlock (bytes.data(), bytes.size()));
    }
    EXPECT_TRUE (loaded.isEmpty());

    // Non-ASCII text in a comment and an attribute, plus a character reference, must not stop a
    // load that sets only vantuDrive.
    const auto withUnicode = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<!-- \xc3\x9c"
                             "berdrive, \xe6\x97\xa5\xe6\x9c\xac -->\n"
                             "<VANTUParamsV1 filterOffSentinelsVersion=\"1\" note=\"Cr\xc3\xa8me &#x65E5;\">\n" +
                             param ("vantuDrive", "6.5").toStdString() + "</VANTUParamsV1>\n";
    const auto good = root.getChildFile ("User/good.vyk");
    ASSERT_TRUE (good.replaceWithData (withUnicode.data(), withUnicode.size()));
    EXPECT_TRUE (store->loadPresetFile (good));
    EXPECT_FLOAT_EQ (plain ("vantuDrive"), 6.5f);

    // Names in several scripts round-trip: each save returns "User/" plus the name, and loading it
    // restores drive 3.0 after it was moved to 8.0.
    for (const auto* utf8 : {"Cr\xc3\xa8me Br\xc3\xbbl\xc3\xa9"
                             "e",
                             "\xc3\x9c"
                             "berdrive",
                             "\xe6\x97\xa5\xe6\x9c\xac"})
    {
        const auto name = juce::String::fromUTF8 (utf8);
        SCOPED_TRACE (name);
        setPlain ("vantuDrive", 3.0f);
        juce::String reference;
        ASSERT_EQ (store->saveUserPreset (name, reference).code, 0);
        EXPECT_EQ (reference, "User/" + name);

        setPlain ("vantuDrive", 8.0f);
        loaded.clear();
        EXPECT_TRUE (store->loadPresetFile (store->resolvePresetFile (reference)));
        EXPECT_FLOAT_EQ (plain ("vantuDrive"), 3.0f);
        EXPECT_EQ (loaded, juce::StringArray (reference));
    }
}

TEST_F (PresetStoreTest, NoUsableApplicationDataFolderMeansNoFolders)
{
    // A relative XDG_CONFIG_HOME with HOME unset leaves no folder to build the root in; TearDown
    // restores the XDG value.
    setenv ("XDG_CONFIG_HOME", "relative/path", 1);
    const auto* home = std::getenv ("HOME");
    const juce::String savedHome = home != nullptr ? home : "";
    // HOME is removed only for the construction and put back right after it.
    unsetenv ("HOME");

    // The flag must be clear first, so its being set afterwards comes from this construction.
    ASSERT_FALSE (factoryPresetUpdateFailed.load());
    // Null callbacks are accepted for a store that never loads.
    PresetStore orphan (&processor->apvts, "VANTU", &processor->stateBusy, nullptr, nullptr);
    setenv ("HOME", savedHome.toRawUTF8(), 1);

    // The root is an empty File: nothing resolves, saving fails with code 1, and no Factory folder
    // appears at the top of the file system.
    EXPECT_EQ (orphan.presetRoot, juce::File());
    EXPECT_TRUE (factoryPresetUpdateFailed.load()); // the browser warns that no factory presets could be installed
    EXPECT_EQ (orphan.resolvePresetFile ("Factory/Default"), juce::File());
    juce::String ref;
    EXPECT_EQ (orphan.saveUserPreset ("Tone", ref).code, 1);
    EXPECT_FALSE (juce::File ("/Factory").exists());
}
