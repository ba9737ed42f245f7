// The whole game from its entry, headless: command line, conf, the shutdown trace, exit
// statuses, the refusal screen, the error page of a missing entry and damaged packages.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "core/audio.h"
#include "core/mixer.h"
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include "state/gamestate.h"
#include "core/engine.h"
#include "core/package.h"
#include "game/startup.h"
#include "campaign/progress.h"
#include "campaign/savegame.h"
#include "file_obstacles.h"
#include "scenario.h"

namespace fs = std::filesystem;

namespace {

// The closing lines in the exact order in which they must appear. Tests compare them through
// endsWith, so nothing may be printed after the last one. The list holds for a run with sound: the
// -noaudio run of the failed conf write expects no "Closing Audio" between "Removing Mod" and
// "Done Cleaning Up...".
const char SHUTDOWN_TRACE[] = "Cleaning Up...\n"
                              "Freeing Graphics\n"
                              "Freeing Background\n"
                              "Freeing Sounds\n"
                              "Resetting Lists\n"
                              "Freeing Font\n"
                              "Removing Mod\n"
                              "Closing Audio\n"
                              "Done Cleaning Up...\n"
                              "Thank You for playing Quorvantide\n";

// A run that starts the game and sends the quit request after a few frames.
Scenario quitAfter(int frames) {
    Scenario s;
    s.package = startupPackage();
    // A test that ends the run itself from onFrame passes a large number here, such as 20000, so
    // the limit is then just a stop for a run that gets stuck.
    s.maxFrames = frames;
    return s;
}

// The size test must come first. With a text of 3 characters and a tail of 5, the unsigned
// subtraction would wrap to a huge position and compare would throw.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A package holding the start-up tree less one entry.
std::string packageWithout(const char* entry, const std::string& folder) {
    // The tree is copied so that the entry is removed from the copy and the shared start-up tree
    // stays whole for other tests. The folder must be fresh, because fs::copy throws when a file
    // is already there.
    std::string tree = folder + "/tree";
    fs::copy(startupTree(), tree, fs::copy_options::recursive);
    // fs::remove only returns false for a path that does not exist. A misspelt entry therefore
    // gives a complete package, and it is the caller's test that fails.
    fs::remove(fs::path(tree) / entry);
    std::string package = folder + "/quorvantide.pak";
    // An ASSERT would not compile here, as it returns without a value from a function that must
    // return a string.
    EXPECT_TRUE(buildPackage(tree, package));
    return package;
}

// The names in a folder; a run's folder starts with only the harness's link to the package.
std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    // Only the top level is listed, and a subfolder counts by its own name. The set makes the
    // comparison independent of the order in which the directory is read.
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}
const std::set<std::string> ONLY_THE_PACKAGE = {"quorvantide.pak"};

// An error page saved as a picture, then answered with space.
std::vector<ScenarioInput> pictureThenSpace(const std::string& picture) {
    // Both inputs fall on frame 3 and the screenshot is listed first, because the space key ends
    // the page that the picture has to show.
    return {
        {.frame = 3, .kind = ScenarioInput::Screenshot, .path = picture},
        {.frame = 3, .kind = ScenarioInput::KeyDown, .code = KEY_SPACE},
    };
}

// Glyph pixels: the font may shade its strokes, so these test for a hue, not an exact value.
bool isWhite(FrameColour c) { return c.r >= 160 && c.g >= 160 && c.b >= 160; }
// No pixel passes both tests, since white needs a green of at least 160 and red one below 60. That
// lets a test demand red pixels and no white ones in the same rectangle.
bool isRed(FrameColour c) { return c.r >= 160 && c.g < 60 && c.b < 60; }

// Counts pixels of a rectangle for which the test holds.
template <typename Test> int countPixels(SDL_Surface* frame, SDL_Rect area, Test test) {
    int count = 0;
    // The right and bottom edges are exclusive, so a rectangle of zero or negative size counts
    // nothing. The caller keeps the rectangle inside the frame, since the bounds are not checked
    // here.
    for (int y = area.y; y < area.y + area.h; y++)
        for (int x = area.x; x < area.x + area.w; x++)
            if (test(savedFramePixel(frame, x, y))) count++;
    return count;
}

} // namespace

TEST(CommandLine, HelpAndVersionAnswerWhateverElseIsGivenAndStartNothing) {
    const std::string help = "Usage: quorvantide [OPTION]...\n"
                             "\n"
                             "Project: Quorvantide 1.1\n"
                             "\n"
                             "Additional Commands\n"
                             "  -noaudio       Disables sound and music\n"
                             "  -mono          Mono sound output (best for headphones)\n"
                             "  -cheat         Cheat mode\n"
                             "  --fullscreen   Plays this run full screen; the Display setting stays as it is\n"
                             "  --window       Plays this run in a window; the Display setting stays as it is\n"
                             "  --record FILE  Records the run into FILE, to be played back with --replay\n"
                             "  --replay FILE  Plays a recorded run back exactly, in the window\n"
                             "  --fast         With --replay: plays it headless at full speed and prints the outcome\n"
                             "  -h, --help     Shows this help\n"
                             "  --version      Shows the version\n"
                             "\n"
                             "The keys and pad buttons, the volumes, the game and display options are set in OPTIONS,\n"
                             "on the title or at the base, and kept in settings.txt in the config folder.\n";
    struct Case {
        std::vector<std::string> args;
        // True where the full help text is expected, false where the answer is the single version
        // line.
        bool help;
    } cases[] = {
        {{"--help", "-noaudio"}, true},
        {{"-h"}, true},
        {{"-noaudio", "--help", "whatever"}, true}, // help wins over an unknown argument
        {{"--version", "-h"}, true},
        {{"--version"}, false},
        {{"-mono", "--version"}, false},
    };
    for (const Case& c : cases) {
        Scenario s;
        s.args = c.args;
        // The test makes the folder itself so that it can still list it after the run, and it has
        // to remove it at the end of each case.
        s.workDir = makeTempDir("qv-help");
        ScenarioResult r = runScenario(s);
        EXPECT_EQ(r.exitStatus, 0) << c.args[0];
        EXPECT_EQ(r.errors, "") << c.args[0];
        // The help must match to the letter, so a change to its wording has to be made here as
        // well. The version must be exactly one line, which is tested by the first line break also
        // being the last character.
        if (c.help)
            EXPECT_EQ(r.output, help);
        else
            EXPECT_TRUE(r.output.starts_with("Project: Quorvantide 1.1") && r.output.find('\n') == r.output.size() - 1)
                << r.output;
        EXPECT_EQ(namesIn(s.workDir), ONLY_THE_PACKAGE) << "nothing may be written: " << c.args[0];
        removeTree(s.workDir);
    }
}

// Every option --help names, in the installed manual page's OPTIONS section.
TEST(CommandLine, TheManualPageDescribesEveryOptionOfTheHelp) {
    Scenario s;
    s.args = {"--help"};
    ScenarioResult r = runScenario(s);
    std::string manual = readFile(QV_BINARY_DIR "/desktop/quorvantide.6");
    // Manual page source writes a hyphen as a backslash and a dash. Each pass erases one
    // backslash, so "\-\-help" becomes "--help" after two passes, and the loop ends when none is
    // left.
    for (size_t dash; (dash = manual.find("\\-")) != std::string::npos;) manual.erase(dash, 1);
    // The section runs to the next heading, searched from one character on so that it does not
    // find itself. If OPTIONS is the last section, end is npos and substr simply stops at the end
    // of the text.
    const size_t options = manual.find(".SH OPTIONS"), end = manual.find(".SH", options + 1);
    ASSERT_NE(options, std::string::npos) << manual;
    const std::string section = manual.substr(options, end - options);
    int rows = 0;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("  -")) continue;
        rows++;
        // The option column ends at the first double space after the indent. The row "  -h, --help
        // Shows this help" gives "-h, --help", which the loop below splits at the comma into two
        // names.
        std::istringstream names(line.substr(2, line.find("  ", 2) - 2));
        for (std::string name; std::getline(names, name, ',');) {
            name = name.substr(name.find_first_not_of(' '));
            name = name.substr(0, name.find(' ')); // "--record FILE": the option, not its argument
            // The space in front keeps a name from being found in the middle of a longer word, so
            // "-fast" would not be satisfied by "--fast".
            EXPECT_NE(section.find(" " + name), std::string::npos) << name << " is not in the manual page";
        }
    }
    // Without a minimum the test would pass on empty output, as the loop would then check nothing.
    // The help text expected above has ten such rows.
    EXPECT_GE(rows, 8) << r.output;
}

TEST(CommandLine, AnUnknownArgumentStopsTheGameBeforeAnythingStarts) {
    // Wrong case, no dash, one dash too many and an empty argument. The valid -noaudio in front
    // shows that the whole command line is checked before any option acts: its "No Audio" line
    // must not appear in the output.
    for (const char* bad : {"-Mono", "whatever", "--noaudio", ""}) {
        Scenario s;
        s.args = {"-noaudio", bad};
        s.workDir = makeTempDir("qv-unknown");
        ScenarioResult r = runScenario(s);
        EXPECT_EQ(r.exitStatus, 2) << bad;
        EXPECT_EQ(r.errors, "Unknown option: " + std::string(bad) + " (try --help)\n");
        EXPECT_EQ(r.output, "") << "a refusal is an error, on standard error alone";
        EXPECT_EQ(namesIn(s.workDir), ONLY_THE_PACKAGE) << bad;
        removeTree(s.workDir);
    }
}

// Each case breaks one rule of the recording options: a file name left out, --fast without a
// replay, or both modes at once. All end with status 2, the status of an unknown option, and none
// may leave a file such as a.qvr behind.
TEST(CommandLine, TheRecordingOptionsSayWhatTheyLack) {
    struct Case {
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {{"-noaudio", "--record"}, "--record needs a file name (try --help)\n"},
        {{"--replay"}, "--replay needs a file name (try --help)\n"},
        {{"--fast"}, "--fast goes with --replay FILE (try --help)\n"},
        {{"--record", "a.qvr", "--replay", "b.qvr"}, "--record and --replay cannot go together (try --help)\n"},
    };
    for (const Case& c : cases) {
        Scenario s;
        s.args = c.args;
        s.workDir = makeTempDir("qv-recording-options");
        ScenarioResult r = runScenario(s);
        EXPECT_EQ(r.exitStatus, 2) << c.said;
        EXPECT_EQ(r.errors, c.said);
        EXPECT_EQ(r.output, "") << c.said;
        EXPECT_EQ(namesIn(s.workDir), ONLY_THE_PACKAGE) << c.said;
        removeTree(s.workDir);
    }
}

// The game itself, not the harness (which sets its own buffering): a launcher's journal reads
// the console through a pipe and must get each line while the game runs, not when it ends.
TEST(CommandLine, TheConsoleReachesAPipeLineByLineWhileTheGameRuns) {
    const std::string folder = makeTempDir("qv-pipe");
    // The path is made absolute because a relative link would be resolved from the temporary
    // folder and not from where the tests run.
    fs::create_symlink(fs::absolute(QV_PAK_FILE), folder + "/quorvantide.pak");
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child's standard output becomes the pipe, so the C library treats it as a stream
        // that is not a terminal. Such a stream is fully buffered unless the program asks for
        // something else.
        dup2(ends[1], STDOUT_FILENO);
        close(ends[0]);
        if (chdir(folder.c_str()) != 0) _exit(126);
        // All three point into the temporary folder, so the run neither reads nor changes the
        // settings and saves of whoever runs the tests.
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) setenv(name, folder.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(QV_GAME_BINARY, "quorvantide", "-noaudio", static_cast<char*>(nullptr));
        // Reached only when execl fails. A forked child must leave through _exit, since exit would
        // run the test program's own exit handlers and flush its copied buffers.
        _exit(127);
    }
    // The parent has to give up its own writing end. While it holds one, read cannot report the
    // end of the stream, and a child that died early would be noticed only when poll times out.
    close(ends[1]);
    pollfd stream = {.fd = ends[0], .events = POLLIN};
    std::string line;
    char buffer[256];
    // Stops at the first line break, after 20 seconds without data, or when the stream ends or
    // fails. A line may arrive in pieces, so they are collected until it is complete.
    while (line.find('\n') == std::string::npos && poll(&stream, 1, 20000) == 1) {
        const ssize_t got = read(ends[0], buffer, sizeof buffer);
        if (got <= 0) break;
        line.append(buffer, size_t(got));
    }
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child has not ended. This must be asked before the
    // kill, after which the answer would say nothing about the game.
    const bool running = waitpid(child, &status, WNOHANG) == 0;
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    close(ends[0]);
    // An exact match: further output that arrived in the same read would make it fail.
    EXPECT_EQ(line, "No Audio\n");
    EXPECT_TRUE(running) << "the line came only when the game ended";
    removeTree(folder);
}

TEST(CommandLine, TheLastAudioChoiceWins) {
    Scenario s = quitAfter(3);
    s.args = {"-noaudio", "-mono"};
    // The hook runs inside the game's process, not the test's, so the mixer's state is reported by
    // printing it and is then found in the captured output.
    s.onFrame = [](int frame) {
        if (frame != 2) return;
        std::printf("device %d Hz, %d channels\n", mixerRate(), mixerChannels());
    };
    ScenarioResult r = runScenario(s);
    EXPECT_EQ(r.exitStatus, 0);
    // Both options announce themselves in command line order at the very start of the output,
    // although only the second takes effect. The device line shows the effect: an open mixer with
    // one channel.
    EXPECT_EQ(r.output.find("No Audio\nMono sound output\n"), 0u) << r.output;
    EXPECT_NE(r.output.find("device " + std::to_string(AUDIO_RATE) + " Hz, 1 channels"), std::string::npos) << r.output;
}

TEST(Shutdown, QuitRequestExitsZeroWithTheWholeTraceAndWritesConf) {
    Scenario s = quitAfter(5);
    // Keeps the folder past the run so that conf can be read. The test then has to remove it
    // itself.
    s.keepWorkDir = true;
    ScenarioResult r = runScenario(s);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_TRUE(endsWith(r.output, SHUTDOWN_TRACE)) << r.output;
    // The folder had no conf before, so these are the defaults. The first number is full screen,
    // as the F11 test shows by turning it from 0 to 1.
    EXPECT_EQ(readFile(r.workDir + "/conf"), "0 1 1\n");
    removeTree(r.workDir);
}

TEST(Shutdown, InterruptSignalArrivesAsTheQuitRequest) {
    Scenario s = quitAfter(1000);
    s.onFrame = [](int frame) {
        // The default action of SIGINT would end the process on the spot. A status of 0 and the
        // complete trace show that the signal went through the normal shutdown instead.
        if (frame == 10) std::raise(SIGINT);
    };
    ScenarioResult r = runScenario(s);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_TRUE(endsWith(r.output, SHUTDOWN_TRACE)) << r.output;
}

// Each case starts from the given conf, or from none for a null pointer, and compares the file
// written at exit. In "300 -1 2" the numbers become 1, 0 and 1. Numbers too long for any integer
// type are held to the same range, and a file without numbers gives the defaults.
TEST(Config, IsReadWithDefaultsAndWrittenBack) {
    struct Case {
        const char* before;
        std::vector<std::string> args;
        const char* after;
    } cases[] = {
        {nullptr, {}, "0 1 1\n"},
        {"1", {}, "1 1 1\n"}, // missing numbers keep their defaults
        {"1 0 0\n", {}, "1 0 0\n"},
        {"300 -1 2", {}, "1 0 1\n"}, // out of range: the nearer of 0 and 1
        {"99999999999999999999 1 -99999999999999999999", {}, "1 1 0\n"},
        {"1 1 1", {"-noaudio"}, "1 1 1\n"}, // a silent run is silent for that run alone
        {"junk", {}, "0 1 1\n"},
    };
    for (const Case& c : cases) {
        // Quit once the new campaign is set up (after the intro): the silent-run rule is applied there.
        Scenario s = quitAfter(20000);
        s.onFrame = [](int) {
            // Every run has its own process, so this starts out false for each case. It keeps the
            // quit request from being sent again on later frames while the planet is still -1.
            static bool sent;
            if (game.currentPlanet == -1 && !sent) {
                sent = true;
                scenarioPress(ScenarioInput::Quit, 0);
            }
        };
        s.args = c.args;
        s.workDir = makeTempDir("qv-conf");
        if (c.before) writeFile(s.workDir + "/conf", c.before);
        ScenarioResult r = runScenario(s);
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(readFile(s.workDir + "/conf"), c.after) << (c.before ? c.before : "no file");
        // The digit 9 occurs only in the case with the overlong numbers, so it picks out that
        // case. The other out of range case is matched by its text below.
        const bool clamped = c.before && std::string(c.before).find('9') != std::string::npos;
        // Compares two truths, so the message must appear for out of range values and must be
        // absent for all other cases, junk and missing numbers included.
        EXPECT_EQ(r.errors.find("conf: settings must be 0 or 1, using " + std::string(c.after)) != std::string::npos,
                  clamped || (c.before && std::string(c.before) == "300 -1 2"))
            << "one console line for out of range values:\n"
            << r.errors;
        removeTree(s.workDir);
    }
}

// The stored settings change by the player's choice in OPTIONS alone: not by a silent run's new
// campaign, nor by a loaded campaign's own options.
TEST(Config, OnlyThePlayersOwnChoiceChangesTheStoredSettings) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool withSave; // a save whose options are all off, the newest
        std::vector<int> titleKeys;
        int quitOn; // the screen on which the window is closed; 0: after the keys
        const char* after;
    } cases[] = {
        {"a new game with -noaudio", {"-noaudio"}, false, {KEY_LCTRL, KEY_LCTRL}, SCREEN_CUTSCENE, "0 1 1\n"},
        {"a campaign continued with its options off", {}, true, {KEY_LCTRL, KEY_LCTRL}, SCREEN_BASE, "0 1 1\n"},
        {"full screen chosen in OPTIONS with -noaudio",
         {"-noaudio"},
         false,
         {KEY_LCTRL, KEY_DOWN, KEY_LCTRL, KEY_DOWN, KEY_DOWN, KEY_LCTRL},
         0,
         "1 1 1\n"},
    };
    for (const Case& c : cases) {
        Scenario s = quitAfter(20000);
        s.args = c.args;
        s.workDir = makeTempDir("qv-conf");
        writeFile(s.workDir + "/conf", "0 1 1\n");
        if (c.withSave) {
            packagePath = QV_PAK_FILE;
            // The save is made by the test process with the game's own code, before the run
            // starts. The home directory needs its closing slash and points at the run's folder,
            // so that the run finds the save there.
            std::snprintf(engine.homeDirectory, sizeof engine.homeDirectory, "%s/", s.workDir.c_str());
            engine.inputMode = INPUT_POINTER;
            newGame();
            // All off, the opposite of the stored sound and music settings. If loading the
            // campaign changed the stored settings, conf would no longer read "0 1 1".
            campaignOptions.soundOn = campaignOptions.musicOn = campaignOptions.fullScreen = 0;
            game.currentPlanet = game.targetPlanet = 0;
            std::snprintf(game.currentPlanetName, sizeof game.currentPlanetName, "Hail");
            ASSERT_TRUE(saveGame(1));
            // The engine is global to the test program, so the path set for the save is cleared
            // again before the run and later tests.
            engine.homeDirectory[0] = '\0';
        }
        const std::vector<int> keys = c.titleKeys;
        const int quitOn = c.quitOn;
        s.onFrame = [keys, quitOn](int) {
            static int titleFrames = 0;
            static bool quitting = false;
            if (quitting) return;
            // Pressed on every frame of the intro, so the run moves on to the title without
            // depending on how long the intro lasts.
            if (engine.screen == SCREEN_INTRO) scenarioPress(ScenarioInput::KeyDown, KEY_LCTRL);
            if (engine.screen == SCREEN_TITLE) {
                // A timetable counted in title frames alone. The first ten pass untouched, then
                // each key has six frames: pressed on the first, released on the second. With six
                // keys the last goes down at 30 and up at 31, and the quit request follows at 40.
                const int at = titleFrames++ - 10;
                // The test for a negative value is needed because -6 % 6 is also 0 and -6 / 6 is
                // below the key count, which would index the list with -1.
                if (at >= 0 && at % 6 == 0 && at / 6 < int(keys.size())) {
                    scenarioPress(ScenarioInput::KeyDown, keys[size_t(at / 6)]);
                } else if (at >= 0 && at % 6 == 1 && at / 6 < int(keys.size())) {
                    scenarioPress(ScenarioInput::KeyUp, keys[size_t(at / 6)]);
                } else if (quitOn == 0 && at == 6 * int(keys.size()) + 4) {
                    quitting = true;
                    scenarioPress(ScenarioInput::Quit, 0);
                }
            }
            if (quitOn != 0 && engine.screen == quitOn) {
                quitting = true;
                scenarioPress(ScenarioInput::Quit, 0);
            }
        };
        ScenarioResult r = runScenario(s);
        EXPECT_EQ(r.exitStatus, 0) << c.name << "\n" << r.output;
        EXPECT_EQ(readFile(s.workDir + "/conf"), c.after) << c.name;
        removeTree(s.workDir);
    }
}

TEST(Config, AFailedWriteAtExitIsReportedAndKeepsTheOldSettings) {
    for (const ObstacleCase& c : OBSTACLES) {
        Scenario s = quitAfter(3);
        s.args = {"-noaudio"}; // no music folder for a writer without rights to remove it
        s.recordItself = c.obstacle != Obstacle::FullDisk;
        s.workDir = makeTempDir("qv-conf");
        ObstacleScene scene{.folder = s.workDir, .target = fs::path(s.workDir) / "conf"};
        scene.place(c.obstacle, "1 1 1\n");
        // The restriction is applied within the running game, on its first frame. Start-up is
        // therefore not hindered, and the test process keeps its rights to check and remove the
        // folder afterwards.
        s.onFrame = [&](int frame) {
            if (frame == 1) scene.restrictWriter(c.obstacle);
        };
        ScenarioResult r = runScenario(s);
        EXPECT_EQ(r.exitStatus, 0) << c.name;
        // The failed write must not cut the shutdown short: the steps still follow one another to
        // the end and the status stays 0. The error shows only on standard error.
        EXPECT_NE(r.output.find("Freeing Font\nRemoving Mod\nDone Cleaning Up..."), std::string::npos) << c.name << "\n"
                                                                                                       << r.output;
        EXPECT_NE(r.errors.find("Error saving config\n"), std::string::npos) << c.name << "\n" << r.errors;
        scene.expectUnchanged(c.name);
        removeTree(s.workDir);
    }
}

// A pipe where the game reads a file used to hang it at start-up: a black window that ignored
// SIGTERM. Each is refused in a line, at once, and the game goes on or ends as it would without.
TEST(OutsideFiles, WhatIsNotAPlainFileIsRefusedWithoutWaitingOnIt) {
    struct Case {
        const char* pipe; // made where the game reads that file
        std::vector<std::string> args;
        const char* said;
        // 0 where the game can do without the file, 2 for a replay that was asked for and cannot
        // be played, and 1 for the package, without which nothing starts.
        int status;
    } cases[] = {
        {"conf", {}, "Not reading conf: it is not a regular file\n", 0},
        {"save03.dat", {}, "Not reading save03.dat: it is not a regular file\n", 0},
        {"gamecontrollerdb.txt",
         {},
         "Couldn't read the pad mappings in gamecontrollerdb.txt: it is not a regular file\n",
         0},
        {"run.qvr", {"--replay", "run.qvr", "--fast"}, "Cannot play run.qvr: it is not a regular file.\n", 2},
        {"quorvantide.pak", {}, "Not reading quorvantide.pak: it is not a regular file\n", 1},
    };
    for (const Case& c : cases) {
        // On to the title, which lists the saves.
        Scenario s = quitAfter(20000);
        s.onFrame = [](int) {
            // Only runs that get past start-up reach this. The replay and package cases end by
            // themselves with their own status.
            if (engine.screen == SCREEN_TITLE) scenarioPress(ScenarioInput::Quit, 0);
        };
        s.args = c.args;
        s.args.push_back("-noaudio");
        s.workDir = makeTempDir("qv-pipes");
        // Opening a pipe for reading waits until someone opens it for writing, which nobody does
        // here. A game that opened the file without checking its kind first would hang at this
        // point.
        ASSERT_EQ(mkfifo((s.workDir + "/" + c.pipe).c_str(), 0600), 0);
        ScenarioResult r = runScenario(s);
        EXPECT_EQ(r.exitStatus, c.status) << c.pipe << ":\n" << r.errors;
        EXPECT_NE(r.errors.find(c.said), std::string::npos) << c.pipe << ":\n" << r.errors;
        removeTree(s.workDir);
    }
}

// Told before anything plays, or as soon as a write fails later; either way the game ends with 1.
TEST(CommandLine, ARecordingThatCannotBeWrittenIsToldAndEndsTheGameWithOne) {
    struct Case {
        const char* name;
        std::string target;
        long fileSizeLimit; // bytes a file may take, -1 for no limit; from the first frame when > 0
        const char* said;
        // Whether the game is still running on frame 500. The first three cases fail before play
        // begins, while in the last one the game plays on after the error and still ends with 1.
        bool played;
    } cases[] = {
        {"a device", "/dev/full", -1, "Cannot record into /dev/full: it is not a regular file.\n", false},
        {"a folder", "folder", -1, "Cannot record into folder: Is a directory.\n", false},
        {"a full disk", "run.qvr", 0, "Cannot record into run.qvr: File too large.\n", false},
        {"a disk that fills", "run.qvr", 1, "Cannot record into run.qvr: File too large.\n", true},
    };
    for (const Case& c : cases) {
        Scenario s = quitAfter(600);
        s.workDir = makeTempDir("qv-record");
        fs::create_directory(s.workDir + "/folder");
        const std::string target = c.target;
        const long limit = c.fileSizeLimit;
        auto limitFiles = [](rlim_t bytes) {
            std::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails instead of ending the game
            // Lowers the hard limit too, which an ordinary process cannot raise again. That is
            // harmless because it is called only from the hooks, inside the game's process.
            struct rlimit files = {.rlim_cur = bytes, .rlim_max = bytes};
            setrlimit(RLIMIT_FSIZE, &files);
        };
        // Replaces the usual start so that a limit of 0 is in place before gameMain opens the
        // recording. The arguments are held in local strings because argv needs writable
        // characters, and they live until gameMain returns.
        s.entry = [target, limit, limitFiles] {
            if (limit == 0) limitFiles(0);
            std::string program = "quorvantide", record = "--record", noAudio = "-noaudio", file = target;
            char* argv[] = {program.data(), noAudio.data(), record.data(), file.data(), nullptr};
            gameMain(4, argv);
        };
        s.onFrame = [limit, limitFiles](int frame) {
            // The header is in: a few checks more fit, then the disk is full.
            if (frame == 1 && limit > 0) limitFiles(rlim_t(fs::file_size("run.qvr") + 30));
            if (frame == 500) std::fprintf(stderr, "still playing\n"); // beside the error, to keep their order
        };
        ScenarioResult r = runScenario(s);
        EXPECT_EQ(r.exitStatus, 1) << c.name << ":\n" << r.output;
        const size_t said = r.errors.find(c.said);
        EXPECT_NE(said, std::string::npos) << c.name << ":\n" << r.errors;
        EXPECT_EQ(r.errors.find("still playing") != std::string::npos, c.played) << c.name;
        if (c.played) {
            // The error has to stand before the marker of frame 500, which shows that it was
            // reported during play and not saved up for the exit.
            EXPECT_LT(said, r.errors.find("still playing")) << c.name << ": told at once";
        }
        removeTree(s.workDir);
    }
}

TEST(CheatOption, ShowsTheRefusalForTwoAndAHalfSecondsThenStartsNormally) {
    std::string folder = makeTempDir("qv-cheat");
    Scenario s = quitAfter(4);
    s.args = {"-cheat"};
    s.inputs = {{.frame = 1, .kind = ScenarioInput::Screenshot, .path = folder + "/refusal.png"}};
    s.onFrame = [](int frame) {
        if (frame <= 3) std::printf("frame %d at %u\n", frame, platformTicks());
    };
    ScenarioResult r = runScenario(s);
    EXPECT_EQ(r.exitStatus, 0);
    ASSERT_EQ(r.screenshots.size(), 1u);
    // Frame 1 is the refusal, frame 2 the black screen 2000 ms later, frame 3 the next screen 500 ms on.
    unsigned t1 = 0, t2 = 0, t3 = 0;
    size_t at = r.output.find("frame 1 at ");
    ASSERT_NE(at, std::string::npos);
    // The three lines must follow one another directly. If anything were printed between them, the
    // later times would stay 0 and the checks below would fail.
    std::sscanf(r.output.c_str() + at, "frame 1 at %u\nframe 2 at %u\nframe 3 at %u", &t1, &t2, &t3);
    EXPECT_EQ(t2 - t1, 2001u); // the frame's own 1 ms sleep, then the 2000 ms wait
    EXPECT_GE(t3 - t2, 501u);

    SDL_Surface* refusal = loadSavedFrame(r.screenshots[0]);
    ASSERT_NE(refusal, nullptr);
    // Text is centred with 9 pixels to a character: 25 characters take 225 pixels, and (800 - 225)
    // / 2 gives 287. The 13 characters of the second line start at 341 in the same way.
    EXPECT_GT(countPixels(refusal, {287, 285, 9 * 25, 14}, isWhite), 20); // "That doesn't work anymore"
    EXPECT_GT(countPixels(refusal, {341, 315, 9 * 13, 14}, isWhite), 10); // "Try harder..."
    // Nothing white may stand above the message, so a screen with other content in that part would
    // fail.
    EXPECT_EQ(countPixels(refusal, {0, 0, 800, 280}, isWhite), 0);
    SDL_FreeSurface(refusal);
    removeTree(folder);
}

TEST(FatalError, MissingWeaponTableShowsThePageAndExitsOneAfterSpace) {
    std::string folder = makeTempDir("qv-fatal");
    Scenario s;
    s.package = packageWithout("data/weapons.dat", folder);
    s.inputs = pictureThenSpace(folder + "/page.png");
    s.maxFrames = 50;
    ScenarioResult r = runScenario(s);
    EXPECT_EQ(r.exitStatus, 1);
    // The shutdown trace belongs to a game that got through its start. Here the weapon table is
    // missing during start-up, so not even its first line may appear.
    EXPECT_EQ(r.output.find("Cleaning Up..."), std::string::npos) << "a start that failed thanks nobody:\n" << r.output;
    ASSERT_EQ(r.screenshots.size(), 1u);

    SDL_Surface* page = loadSavedFrame(r.screenshots[0]);
    ASSERT_NE(page, nullptr);
    auto white = isWhite;
    EXPECT_GT(countPixels(page, {287, 200, 9 * 25, 14}, isRed), 30); // the header
    EXPECT_EQ(countPixels(page, {287, 200, 9 * 25, 14}, isWhite), 0);
    // The not-found line, centred by its length.
    const int length = static_cast<int>(std::strlen("data/weapons.dat was not found in the Quorvantide data package"));
    // The line has 62 characters and so takes 558 pixels, which puts its start at 121. The checks
    // below want white in the first four characters and none left of 118 or from 682 on, so a
    // shorter, longer or shifted line fails.
    const int x = (800 - 9 * length) / 2;
    EXPECT_GT(countPixels(page, {x, 250, 9 * 4, 14}, white), 3);
    EXPECT_EQ(countPixels(page, {0, 250, x - 3, 14}, white), 0);
    EXPECT_EQ(countPixels(page, {x + 9 * length + 3, 250, 800 - (x + 9 * length + 3), 14}, white), 0);
    EXPECT_GT(countPixels(page, {296, 475, 9 * 23, 14}, white), 15); // "Press Start to continue"
    SDL_FreeSurface(page);
    removeTree(folder);
}

TEST(FatalError, StartButtonOrAQuitRequestEndsThePageWithOne) {
    std::string folder = makeTempDir("qv-fatal");
    std::string package = packageWithout("data/weapons.dat", folder);
    struct Case {
        ScenarioInput::Kind kind;
        int code;
        // The exit status when the input answers the page, or -1 when the page has to ignore it.
        int status;
    } cases[] = {
        {ScenarioInput::ButtonDown, PAD_START, 1},
        {ScenarioInput::KeyDown, KEY_LCTRL, -1}, // not an answer: the page stays up
        {ScenarioInput::Quit, 0, 1},
    };
    for (const Case& c : cases) {
        Scenario s;
        s.package = package;
        s.inputs = {{.frame = 2, .kind = c.kind, .code = c.code}};
        s.maxFrames = 30;
        s.onFrame = [](int frame) {
            // Frame 29 is the last before the limit of 30, so the line is printed only if the page
            // is still up after the input of frame 2.
            if (frame == 29) std::printf("still waiting\n");
        };
        ScenarioResult r = runScenario(s);
        if (c.status >= 0) {
            EXPECT_EQ(r.exitStatus, c.status);
            EXPECT_EQ(r.output.find("still waiting"), std::string::npos);
        } else {
            EXPECT_NE(r.output.find("still waiting"), std::string::npos);
            EXPECT_EQ(r.exitStatus, 1); // ended by the harness's quit request
        }
    }
    removeTree(folder);
}

TEST(FatalError, ADamagedPackageIsNamedWithWhatIsWrongWithIt) {
    std::string good = readFile(startupPackage());
    // Every cut below needs enough bytes to take from, and substr would quietly return less from a
    // shorter package.
    ASSERT_GT(good.size(), 200u);
    // Keeps the 4-byte header and builds one entry header of 60 bytes: a name field of 56 bytes
    // filled to the last one, then a size of 0. The name thus starts at byte 4, as the expected
    // message says.
    std::string nameOnly = good.substr(0, 4) + std::string(56, 'x') + std::string(4, '\0'); // no terminating zero
    std::string hugeSize = good.substr(0, 64);
    // Bytes 60 to 63 hold the size of the first entry. With all bits set it reads as 4294967295 in
    // either byte order, while the case adds only the 3 bytes "abc" as data.
    hugeSize[60] = hugeSize[61] = hugeSize[62] = hugeSize[63] = '\xff'; // size past the end
    struct Case {
        const char* name;
        // A std::string built with explicit lengths, because the bytes include zeros at which a C
        // string would end.
        std::string bytes;
        const char* damage;
    } cases[] = {
        {"cut in half", good.substr(0, good.size() / 2), "needs "},
        {"cut inside the first name", good.substr(0, 30), "it ends inside the header of entry 1, at byte 4"},
        {"shorter than the header", good.substr(0, 3), "it is 3 bytes long, shorter than its header"},
        {"header only", good.substr(0, 4), "it holds no entries"},
        {"empty", "", "it is empty"},
        {"name without terminator", nameOnly, "the name of entry 1, at byte 4, has no end"},
        {"size past the end", hugeSize + "abc", "entry 1 (data/aliens.dat) needs 4294967295 bytes, only 3 are left"},
    };
    for (const Case& c : cases) {
        std::string folder = makeTempDir("qv-damaged");
        writeFile(folder + "/quorvantide.pak", c.bytes);
        Scenario s;
        s.package = folder + "/quorvantide.pak";
        s.inputs = {{.frame = 2, .kind = ScenarioInput::KeyDown, .code = KEY_SPACE}};
        s.maxFrames = 20;
        ScenarioResult r = runScenario(s);
        EXPECT_EQ(r.exitStatus, 1) << c.name << "\n" << r.errors;
        // The message must open the error output, so the player sees the cause before anything
        // else.
        EXPECT_EQ(r.errors.find("The data package quorvantide.pak is damaged: "), 0u) << c.name << "\n" << r.errors;
        EXPECT_NE(r.errors.find(c.damage), std::string::npos) << c.name << "\n" << r.errors;
        EXPECT_EQ(r.errors.find("directory"), std::string::npos) << c.name << "\n" << r.errors;
        EXPECT_EQ(r.output, "") << c.name << ": a start that failed prints no shutdown trace";
        removeTree(folder);
    }
}

// Once the font is loaded, the damage is told on the error page too.
TEST(FatalError, TheErrorPageNamesTheDamagedPackage) {
    std::string folder = makeTempDir("qv-damaged");
    const std::string cut = folder + "/cut.pak";
    // 100 bytes cover the header and the whole first entry header, which ends at byte 64, and
    // leave 36 bytes of data. The damage therefore lies in the contents of entry 1 and not in its
    // name.
    writeFile(cut, readFile(startupPackage()).substr(0, 100));
    Scenario s;
    s.package = startupPackage();
    // The engine starts from the good package, which gives it the font for the page. Only then is
    // the path turned to the cut copy, and the next lookup meets the damage at entry 1 although
    // another entry was asked for.
    s.entry = [cut] {
        startEngineForTests();
        packagePath = cut.c_str();
        findInPackage("data/weapons.dat", true);
    };
    s.inputs = pictureThenSpace(folder + "/page.png");
    s.maxFrames = 50;
    ScenarioResult r = runScenario(s);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_NE(r.errors.find("is damaged: entry 1 (data/aliens.dat) needs "), std::string::npos) << r.errors;
    // The difference from the missing weapon table is the moment of the error: here the engine was
    // already up, so the full trace is printed even though the status is 1.
    EXPECT_TRUE(endsWith(r.output, SHUTDOWN_TRACE)) << "a game that started says goodbye after an error too:\n"
                                                    << r.output;
    ASSERT_EQ(r.screenshots.size(), 1u) << r.output;
    SDL_Surface* page = loadSavedFrame(r.screenshots[0]);
    ASSERT_NE(page, nullptr);
    EXPECT_GT(countPixels(page, {287, 200, 9 * 25, 14}, isRed), 30);  // the header
    EXPECT_GT(countPixels(page, {0, 225, 800, 14}, isWhite), 100);    // the package named
    EXPECT_GT(countPixels(page, {0, 250, 800, 14}, isWhite), 100);    // what is wrong with it
    EXPECT_GT(countPixels(page, {94, 275, 9 * 20, 14}, isWhite), 30); // "Please try again..."
    SDL_FreeSurface(page);
    removeTree(folder);
}

TEST(Screenshots, F12SavesNumberedPngsIntoTheWorkingDirectory) {
    Scenario s = quitAfter(6);
    s.keepWorkDir = true;
    // The key is released between the two presses so that the second counts as a new one. It must
    // take the next number and leave the first picture alone.
    s.inputs = {
        {.frame = 2, .kind = ScenarioInput::KeyDown, .code = KEY_F12},
        {.frame = 3, .kind = ScenarioInput::KeyUp, .code = KEY_F12},
        {.frame = 4, .kind = ScenarioInput::KeyDown, .code = KEY_F12},
    };
    ScenarioResult r = runScenario(s);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_TRUE(fs::exists(r.workDir + "/screenshot000.png"));
    EXPECT_TRUE(fs::exists(r.workDir + "/screenshot001.png"));
    SDL_Surface* shot = loadSavedFrame(r.workDir + "/screenshot000.png");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 800);
    EXPECT_EQ(shot->h, 600);
    SDL_FreeSurface(shot);
    removeTree(r.workDir);
}

// At once, not at exit: a game killed afterwards keeps the change too.
TEST(FullScreen, F11TogglesItAndConfKeepsIt) {
    for (const bool killed : {false, true}) {
        Scenario s = quitAfter(5);
        s.workDir = makeTempDir("qv-f11");
        s.inputs = {{.frame = 2, .kind = ScenarioInput::KeyDown, .code = KEY_F11}};
        if (killed)
            s.onFrame = [](int frame) {
                // SIGKILL cannot be caught, so no exit code runs. If conf holds the change, it was
                // written between the key on frame 2 and this frame.
                if (frame == 4) std::raise(SIGKILL);
            };
        ScenarioResult r = runScenario(s);
        // A run ended by a signal is reported as 128 plus the signal number, here 137.
        EXPECT_EQ(r.exitStatus, killed ? 128 + SIGKILL : 0);
        EXPECT_EQ(readFile(s.workDir + "/conf"), "1 1 1\n") << (killed ? "killed" : "quit");
        removeTree(s.workDir);
    }
}

TEST(Pads, MappingsBesideThePackageAreLoadedAtStartUp) {
    // A pad SDL cannot know: its mapping comes only from the file.
    const char guid[] = "03000000ab1200003412000001000000";
    Scenario s = quitAfter(3);
    s.workDir = makeTempDir("qv-pads");
    // The file holds a comment and one mapping, and the count of 1 expected below shows that the
    // comment is skipped. SDL takes only mappings for the platform it runs on, so the entry names
    // Linux.
    writeFile(s.workDir + "/gamecontrollerdb.txt",
              "# a comment line\n" + std::string(guid) +
                  ",Workshop Pad,a:b0,b:b1,x:b2,y:b3,start:b7,back:b6,leftx:a0,lefty:a1,platform:Linux,\n");
    s.onFrame = [&](int frame) {
        if (frame != 2) return;
        // SDL returns a newly allocated string, or null when it knows no mapping for the pad. The
        // string belongs to the caller and has to go back through SDL_free.
        char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
        std::printf("mapping: %s\n", mapping ? mapping : "none");
        SDL_free(mapping);
    };
    ScenarioResult r = runScenario(s);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.output.find("Pad mappings: 1 from gamecontrollerdb.txt\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(std::string("mapping: ") + guid + ",Workshop Pad,a:b0"), std::string::npos) << r.output;
    removeTree(s.workDir);
}
