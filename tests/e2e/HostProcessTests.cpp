// The built bundle in the offline host, each run in a process of its own with exactly the environment a
// user's machine gives it: home values that JUCE's own code cannot take, and preset folders the user has
// linked together. Each run is compared with a run on a clean home, byte for byte.

#include "../support/ScratchFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
namespace fs = std::filesystem;

const std::string hostExecutable{VANTU_HOST_EXECUTABLE};
const std::string bundle{VANTU_VST3_BUNDLE};
const std::string unshareExecutable{"/usr/bin/unshare"};

using scratchFiles::readBytes;
using scratchFiles::Scratch;
using scratchFiles::writeBytes;

// The names in a folder with the bytes of each regular file ("->" and the target for a link).
std::map<std::string, std::string> folderContents (const std::string& folder)
{
    std::map<std::string, std::string> contents;
    std::error_code error;
    for (const auto& item : fs::directory_iterator (folder, error))
    {
        const auto name = item.path().filename().string();
        if (item.is_symlink())
            contents[name] = "-> " + fs::read_symlink (item.path()).string();
        else if (item.is_regular_file())
            contents[name] = readBytes (item.path().string());
        else
            contents[name] = "<folder>";
    }
    return contents;
}

struct HostRun
{
    bool exited = false; // false: ended by a signal (a crash)
    int status = -1;
    std::string output;
};

using Environment = std::vector<std::pair<std::string, std::string>>;

// Runs vantu-host on the bundle in workingFolder with only the given variables, as `env -i` would, plus
// what the run itself needs from the test's own environment (the display, the sanitizers' options). A
// launcher, when given, is a command (with its absolute path first) that runs the host's command line.
HostRun runHost (const Environment& variables, std::vector<std::string> arguments, const std::string& workingFolder,
                 const std::vector<std::string>& launcher = {})
{
    std::vector<std::string> environment{"PATH=/usr/bin:/bin"};
    for (const char* passed : {"DISPLAY", "XAUTHORITY", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const auto* value = std::getenv (passed))
            environment.push_back (std::string (passed) + "=" + value);
    for (const auto& [name, value] : variables)
        environment.push_back (name + "=" + value);

    arguments.insert (arguments.begin(), {hostExecutable, "--plugin", bundle});
    arguments.insert (arguments.begin(), launcher.begin(), launcher.end());
    const auto& executable = arguments.front();

    std::vector<char*> argv, envp;
    for (auto& a : arguments)
        argv.push_back (a.data());
    argv.push_back (nullptr);
    for (auto& e : environment)
        envp.push_back (e.data());
    envp.push_back (nullptr);

    const auto outputFile = workingFolder + "/../host-output-" + std::to_string (getpid()) + ".txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addchdir_np (&actions, workingFolder.c_str());
    posix_spawn_file_actions_addopen (&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2 (&actions, 1, 2);

    HostRun run;
    pid_t pid = 0;
    const auto spawned = posix_spawn (&pid, executable.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy (&actions);
    if (spawned != 0)
    {
        run.output = "cannot start " + executable;
        return run;
    }

    int waitStatus = 0;
    waitpid (pid, &waitStatus, 0);
    run.exited = WIFEXITED (waitStatus);
    run.status = run.exited ? WEXITSTATUS (waitStatus) : WTERMSIG (waitStatus);
    run.output = readBytes (outputFile);
    fs::remove (outputFile);
    return run;
}

// A run that renders a short test signal and saves the state, in an empty working folder of its own.
struct RenderedRun
{
    HostRun run;
    std::string audio, state, workingFolderAfter;
};

RenderedRun render (const std::string& scratch, const std::string& label, const Environment& variables,
                    bool photographEditor, const char* workingFolderName = nullptr)
{
    const auto work = scratch + "/" + (workingFolderName != nullptr ? workingFolderName : "work-" + label);
    fs::create_directories (work);
    const auto wav = scratch + "/" + label + ".wav", state = scratch + "/" + label + ".state";

    std::vector<std::string> arguments{"--seconds", "0.2", "--out", wav, "--save-state", state};
    if (photographEditor)
        arguments.insert (arguments.end(), {"--editor-png", scratch + "/" + label + ".png"});

    RenderedRun result;
    result.run = runHost (variables, arguments, work);
    result.audio = readBytes (wav);
    result.state = readBytes (state);
    for (const auto& [name, bytes] : folderContents (work))
        result.workingFolderAfter += name + " ";
    return result;
}

//==============================================================================
struct HomeCase
{
    const char* name;
    std::function<Environment (const std::string& scratch)> variables;
    bool editor;                         // the editor opens
    const char* presetFolder;            // where the presets are, below the scratch folder; nullptr: nowhere
    const char* workingFolder = nullptr; // the run's working folder below the scratch folder, when not the usual
    const char* reason = nullptr;        // part of the line that says why there is no editor
};

// Font folders below a home, with what the case puts there.
void makeFile (const std::string& path)
{
    writeBytes (path, "");
}

void makeLink (const char* target, const std::string& path)
{
    fs::create_directories (fs::path (path).parent_path());
    fs::create_directory_symlink (target, path);
}

const HomeCase homeCases[] = {
    {"HomeOfTilde",
     [] (const std::string&) {
         return Environment{{"HOME", "~"}};
     },
     false, nullptr},
    {"HomeClimbingToTilde",
     [] (const std::string&) {
         return Environment{{"HOME", "/../~"}};
     },
     false, nullptr},
    {"HomeBelowTilde",
     [] (const std::string&) {
         return Environment{{"HOME", "~/x"}};
     },
     false, nullptr},
    {"HomeOfTildeWithConfigFolder",
     [] (const std::string& s) {
         return Environment{{"HOME", "~"}, {"XDG_CONFIG_HOME", s + "/cfg"}};
     },
     false, "cfg/Vykasa/VANTU/Presets"},
    {"HomeWithContinuationByteAndConfigBelowTilde",
     [] (const std::string& s) {
         return Environment{{"HOME", s + "/h\x80me"}, {"XDG_CONFIG_HOME", "~/cfg"}};
     },
     false, nullptr},
    {"HomeWithC0BeforeAscii",
     [] (const std::string& s) {
         return Environment{{"HOME", s + "/h\xc0me"}};
     },
     false, nullptr},
    {"DataHomeWithContinuationByte",
     [] (const std::string& s) {
         return Environment{{"HOME", s + "/home"}, {"XDG_DATA_HOME", s + "/d\x80"}};
     },
     false, "home/.config/Vykasa/VANTU/Presets"},
    {"FontPathWithF0BeforeAscii",
     [] (const std::string& s) {
         return Environment{{"HOME", s + "/home"}, {"JUCE_FONT_PATH", "/f\xf0x"}};
     },
     false, "home/.config/Vykasa/VANTU/Presets"},
    {"ConfigBelowTildeWithUsableHome",
     [] (const std::string& s) {
         return Environment{{"HOME", s + "/home"}, {"XDG_CONFIG_HOME", "~/cfg"}};
     },
     true, "home/cfg/Vykasa/VANTU/Presets"},
    {"Latin1Home",
     [] (const std::string& s) {
         return Environment{{"HOME", s + "/h\xe9"}};
     },
     true, nullptr},
    {"Latin1FontFileName",
     [] (const std::string& s)
     {
         makeFile (s + "/home/.local/share/fonts/Voil\xe0 Display Bold Italic.otf");
         return Environment{{"HOME", s + "/home"}};
     },
     false, "home/.config/Vykasa/VANTU/Presets", nullptr, "/home/.local/share/fonts/Voil\\xe0 Display Bold Italic.otf"},
    {"FontFolderLinkedToItselfTwice",
     [] (const std::string& s)
     {
         makeLink (".", s + "/home/.fonts/a");
         makeLink (".", s + "/home/.fonts/b");
         return Environment{{"HOME", s + "/home"}};
     },
     false, "home/.config/Vykasa/VANTU/Presets", nullptr, "/home/.fonts/"},
    {"FifoNamedLikeAFont",
     [] (const std::string& s)
     {
         fs::create_directories (s + "/home/.fonts");
         mkfifo ((s + "/home/.fonts/Pipe.ttf").c_str(), 0600);
         return Environment{{"HOME", s + "/home"}};
     },
     false, "home/.config/Vykasa/VANTU/Presets", nullptr, "Pipe.ttf"},
    {"FontNamesJuceReadsWhole",
     [] (const std::string& s)
     {
         for (const char* name :
              {"/Caf\xc3\xa9.ttf", "/\xe5\xad\x97\xe4\xbd\x93.otf", "/\xf0\x9f\x8e\xb8.ttf", "/Caf\xe9 Regular.ttf",
               "/M\xf6tley Cr\xfc"
               "e.otf"})
             makeFile (s + "/home/.fonts" + name);
         return Environment{{"HOME", s + "/home"}};
     },
     true, "home/.config/Vykasa/VANTU/Presets"},
    {"HomeWithStraySlashBeforeDot",
     [] (const std::string& s)
     {
         fs::create_directories (s + "/v/\xaf./x");
         return Environment{{"HOME", s + "/v/\xaf./x"}};
     },
     false, nullptr, nullptr, "stray byte"},
    {"DataHomeWithStraySlashBeforeDot",
     [] (const std::string& s) {
         return Environment{{"HOME", s + "/home"}, {"XDG_DATA_HOME", s + "/d/\xaf./x"}};
     },
     false, "home/.config/Vykasa/VANTU/Presets", nullptr, "XDG_DATA_HOME"},
    {"FontPathWithStraySemicolon",
     [] (const std::string& s) {
         return Environment{{"HOME", s + "/home"}, {"JUCE_FONT_PATH", "/usr/share/fonts\xbb"}};
     },
     false, "home/.config/Vykasa/VANTU/Presets", nullptr, "JUCE_FONT_PATH"},
    {"HomeThatJuceReducesToNothing",
     [] (const std::string&) {
         return Environment{{"HOME", "/a/b/../.."}};
     },
     true, nullptr},
    // The plug-in's JUCE asks /usr/bin/gsettings for the desktop theme once the window system is up, and
    // GLib then makes $HOME/.cache (missing folders included) unless XDG_CACHE_HOME points elsewhere: that is
    // not the plug-in's doing, so it is pointed elsewhere here.
    {"MissingHome",
     [] (const std::string& s) {
         return Environment{{"HOME", s + "/missing/home"}, {"XDG_CACHE_HOME", s + "/cache"}};
     },
     true, nullptr},
    {"WorkingFolderJuceReadsShort",
     [] (const std::string& s) {
         return Environment{{"HOME", s + "/home"}};
     },
     false, "home/.config/Vykasa/VANTU/Presets", "Voil\xe0 Display Bold Italic", "working folder"},
};

class HostileHomeProcess : public testing::TestWithParam<HomeCase>
{
};

// The case's run against the reference: a clean home when the case has a preset folder, no home at all when
// it has none (the state then holds no preset baseline). Audio and state must match byte for byte.
TEST_P (HostileHomeProcess, NoCrashEditorOnlyWhereJuceCanRunAndTheSameAudioAndState)
{
    const auto& c = GetParam();
    const Scratch scratch;
    ASSERT_FALSE (scratch.path.empty());
    const auto& s = scratch.path;
    for (const auto* folder : {"/home", "/h\x80me", "/h\xc0me", "/h\xe9", "/d\x80", "/clean"})
        fs::create_directories (s + folder);

    const auto reference =
        render (s, "reference", c.presetFolder != nullptr ? Environment{{"HOME", s + "/clean"}} : Environment{}, false);
    ASSERT_TRUE (reference.run.exited && reference.run.status == 0) << reference.run.output;
    ASSERT_FALSE (reference.audio.empty());

    const auto run = render (s, "case", c.variables (s), true, c.workingFolder);
    ASSERT_TRUE (run.run.exited) << "ended by signal " << run.run.status << "\n" << run.run.output;

    if (c.editor)
    {
        EXPECT_EQ (run.run.status, 0) << run.run.output;
        EXPECT_NE (run.run.output.find ("editor 512 x 528"), std::string::npos) << run.run.output;
        EXPECT_TRUE (fs::is_regular_file (s + "/case.png"));
    }
    else
    {
        EXPECT_EQ (run.run.status, 1) << run.run.output;
        EXPECT_NE (run.run.output.find ("the plug-in has no editor"), std::string::npos) << run.run.output;
        EXPECT_NE (run.run.output.find ("VANTU: the editor is not available"), std::string::npos) << run.run.output;
        if (c.reason != nullptr)
        {
            EXPECT_NE (run.run.output.find (c.reason), std::string::npos) << run.run.output;
        }
        EXPECT_FALSE (fs::exists (s + "/case.png"));
    }

    EXPECT_TRUE (run.audio == reference.audio) << "the rendered audio differs from the reference";
    EXPECT_TRUE (run.state == reference.state) << "the saved state differs from the reference";

    // The run made nothing in its working folder (no "~" or empty path read as a relative folder), and no
    // home that is missing.
    EXPECT_EQ (run.workingFolderAfter, "");
    EXPECT_FALSE (fs::exists (s + "/missing"));

    // Presets where the case says, and the plug-in's folder nowhere else.
    std::vector<std::string> ours;
    for (const auto& item : fs::recursive_directory_iterator (s))
        if (item.path().filename() == "Vykasa" && item.path().string().find (s + "/clean/") != 0)
            ours.push_back (item.path().string().substr (s.size() + 1));
    if (c.presetFolder != nullptr)
    {
        EXPECT_TRUE (fs::is_regular_file (s + "/" + c.presetFolder + "/Factory/Default.vyk"));
        ASSERT_EQ (ours.size(), 1u);
        EXPECT_EQ (std::string (c.presetFolder).find (ours[0]), 0u) << ours[0];
    }
    else
    {
        EXPECT_TRUE (ours.empty()) << ours[0];
    }
}

INSTANTIATE_TEST_SUITE_P (Values, HostileHomeProcess, testing::ValuesIn (homeCases),
                          [] (const testing::TestParamInfo<HomeCase>& param)
                          { return std::string (param.param.name); });

//==============================================================================
// The user's presets as the probes left them: one named like a shipped preset, one a retired manifest line
// reaches, an hour-old one named like a leftover of a factory write, one that only looks like a leftover.
void writeUsersPresets (const std::string& user)
{
    ASSERT_TRUE (writeBytes (user + "/Default.vyk", "mine"));
    ASSERT_TRUE (writeBytes (user + "/Bass Madness.vyk", "my bass"));
    ASSERT_TRUE (writeBytes (user + "/Old Retired.vyk", "old"));
    ASSERT_TRUE (writeBytes (user + "/Default_temp1.vyk", "an old take"));
    ASSERT_TRUE (writeBytes (user + "/Kick_temp1.vyk", "kick"));
    ASSERT_TRUE (writeBytes (user + "/Default_temp1a.vyk", "looks like a leftover"));
    for (const auto* name : {"/Default_temp1.vyk", "/Kick_temp1.vyk", "/Default_temp1a.vyk"})
        fs::last_write_time (user + name, fs::file_time_type::clock::now() - std::chrono::hours (1));
}

// A scratch home after a first run of the host, which installed the factory presets and the manifest.
struct InstalledHome
{
    InstalledHome()
    {
        fs::create_directories (home);
        fs::create_directories (work);
        firstRun = runHost (environment, {"--seconds", "0.1", "--out", scratch.path + "/first.wav"}, work);
        ok = firstRun.exited && firstRun.status == 0 && fs::is_regular_file (presets + "/Factory/Default.vyk");
    }

    void addManifestLine (const std::string& line) const
    {
        ASSERT_TRUE (writeBytes (manifest, readBytes (manifest) + line + "\n"));
    }

    HostRun runAgain (const std::vector<std::string>& launcher = {}) const
    {
        return runHost (environment, {"--seconds", "0.1", "--out", scratch.path + "/second.wav"}, work, launcher);
    }

    const Scratch scratch;
    HostRun firstRun;
    bool ok = false;
    const std::string home = scratch.path + "/home", work = scratch.path + "/work";
    const Environment environment{{"HOME", home}};
    const std::string presets = home + "/.config/Vykasa/VANTU/Presets";
    const std::string user = presets + "/User", manifest = presets + "/.Vykasa-shipped-presets-v1.txt";
};

// A Factory folder that the user linked onto the User folder (also where User links to a folder whose real
// path is not UTF-8, so the two share no usable path), or onto the preset root: the installer writes, deletes
// and sweeps nothing there; every file of the user's and of the preset root stays byte for byte.
TEST (LinkedPresetFolders, FactoryLinkedOntoUserOrTheRootLeavesTheUsersFilesAlone)
{
    struct Case
    {
        const char* name;
        const char* factoryLink;         // the Factory folder becomes this link
        bool userInLatin1Folder;         // User links to a folder whose real path is not UTF-8
        std::string retiredManifestLine; // names a user's file through the link
    };
    const Case cases[] = {
        {"Factory -> User", "User", false, "Factory/Old Retired.vyk"},
        {"Factory -> .", ".", false, "Factory/User/Old Retired.vyk"},
        {"Factory -> User -> a folder whose real path is not UTF-8", "User", true, "Factory/Old Retired.vyk"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const InstalledHome installed;
        ASSERT_TRUE (installed.ok) << installed.firstRun.output;
        const auto& presets = installed.presets;
        const auto& user = installed.user;

        writeUsersPresets (user);
        if (c.userInLatin1Folder)
        {
            const auto latin1 = installed.scratch.path + "/Pr\xe9r\xe9glages";
            fs::rename (user, latin1);
            fs::create_directory_symlink (latin1, user);
        }
        fs::remove_all (presets + "/Factory");
        fs::create_directory_symlink (c.factoryLink, presets + "/Factory");
        installed.addManifestLine (c.retiredManifestLine);

        const auto userBefore = folderContents (user);
        const auto rootBefore = folderContents (presets);

        const auto second = installed.runAgain();
        ASSERT_TRUE (second.exited) << "ended by signal " << second.status << "\n" << second.output;
        EXPECT_EQ (second.status, 0) << second.output;

        EXPECT_EQ (folderContents (user), userBefore);
        EXPECT_EQ (folderContents (presets), rootBefore);
        EXPECT_EQ (readBytes (user + "/Default.vyk"), "mine");
    }
}

// True when this process may make a mount namespace of its own and bind-mount a folder in it.
bool canBindMount (const std::string& scratch)
{
    if (!fs::exists (unshareExecutable))
        return false;
    fs::create_directories (scratch + "/probe/a");
    fs::create_directories (scratch + "/probe/b");
    const auto command = unshareExecutable + " -m sh -c 'mount --bind \"$1\" \"$2\"' sh " + scratch + "/probe/a " +
                         scratch + "/probe/b >/dev/null 2>&1";
    return std::system (command.c_str()) == 0;
}

// The User folder bind-mounted onto Factory, or onto a folder inside Factory, in the host's own mount
// namespace: one folder with two paths that no link resolves. The installer writes, deletes and sweeps
// nothing there; the user's files and the preset root stay byte for byte.
TEST (LinkedPresetFolders, UserBindMountedOntoFactoryLeavesTheUsersFilesAlone)
{
    {
        const Scratch probe;
        if (!canBindMount (probe.path))
            GTEST_SKIP() << "needs root and mount namespaces (" << unshareExecutable
                         << " -m, mount --bind) to bind-mount the User folder onto Factory";
    }

    struct Case
    {
        const char* name;
        const char* mountPoint;          // below the preset root
        std::string retiredManifestLine; // names a user's file through the mount
    };
    const Case cases[] = {
        {"User bound onto Factory", "Factory", "Factory/Old Retired.vyk"},
        {"User bound onto Factory/Sub", "Factory/Sub", "Factory/Sub/Old Retired.vyk"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const InstalledHome installed;
        ASSERT_TRUE (installed.ok) << installed.firstRun.output;
        const auto& presets = installed.presets;
        const auto& user = installed.user;

        writeUsersPresets (user);
        const auto mountPoint = presets + "/" + c.mountPoint;
        fs::create_directories (mountPoint);
        installed.addManifestLine (c.retiredManifestLine);

        std::map<std::string, std::map<std::string, std::string>> before;
        for (const auto& folder : {user, presets, presets + "/Factory"})
            before[folder] = folderContents (folder);

        const auto second =
            installed.runAgain ({unshareExecutable, "-m", "sh", "-c",
                                 "mount --bind \"$1\" \"$2\" && shift 2 && exec \"$@\"", "sh", user, mountPoint});
        ASSERT_TRUE (second.exited) << "ended by signal " << second.status << "\n" << second.output;
        EXPECT_EQ (second.status, 0) << second.output;

        for (const auto& [folder, contents] : before)
            EXPECT_EQ (folderContents (folder), contents) << folder;
        EXPECT_EQ (readBytes (user + "/Default.vyk"), "mine");
        EXPECT_EQ (readBytes (user + "/Old Retired.vyk"), "old");
    }
}
} // namespace
