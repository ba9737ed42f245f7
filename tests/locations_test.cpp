// Where the game finds its package: the search order, and a package found nowhere. Where an
// installed game keeps the player's files: with the package found outside the working directory, the saves and screenshots go to the XDG data folder and conf to the config folder,
// each made private on first need; conf left in the data folder by an older game is carried
// over once; a screenshot that cannot be written is told, on the HUD in flight.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "campaign/savegame.h"
#include "core/engine.h"
#include "core/locations.h"
#include "core/package.h"
#include "game/flightloop.h"
#include "game/startup.h"
#include "scenario.h"

namespace fs = std::filesystem;

namespace {

// A run of the game as installed: the working directory holds nothing, the package is in a
// system data folder, and the XDG folders are the test's own and do not exist yet.
struct Installed {
    std::string root = makeTempDir("qv-player");
    std::string data = root + "/data", config = root + "/config";
    std::string gameData = data + "/quorvantide/", gameConfig = config + "/quorvantide/";
    ~Installed() { removeTree(root); }

    // In the child: the environment, then the package looked for as the game does.
    void enter() const {
        unlink("quorvantide.pak"); // the harness's link
        fs::create_directories(root + "/share/quorvantide");
        fs::create_symlink(fs::absolute(startupPackage()), root + "/share/quorvantide/quorvantide.pak");
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("XDG_DATA_DIRS", (root + "/share").c_str(), 1);
    }
    Scenario game(int frames) const {
        Scenario s;
        s.maxFrames = frames;
        s.keepWorkDir = true;
        s.entry = [this] {
            enter();
            char name[] = "quorvantide";
            char* argv[] = {name, nullptr};
            gameMain(1, argv);
        };
        return s;
    }
};

// Runs the search in a child with the given environment and prints what it found and where it
// looked.
ScenarioResult search(const std::vector<std::pair<const char*, std::string>>& environment) {
    Scenario s;
    s.entry = [environment] {
        for (const auto& [name, value] : environment) setenv(name, value.c_str(), 1);
        unlink("quorvantide.pak");
        if (!locatePackage()) reportMissingPackage();
        std::printf("found %s%s\n", packagePath, portableInstall() ? " (portable)" : "");
        std::exit(0);
    };
    return runScenario(s);
}

// Root passes every permission check: a child that must meet a read-only folder as a player
// does gives up the two capabilities that let it (for the checks of access() too, which go by
// the permitted set).
void obeyPermissionsEvenAsRoot() {
    if (geteuid() != 0) return;
    __user_cap_header_struct header = {.version = _LINUX_CAPABILITY_VERSION_3, .pid = 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0) std::_Exit(99);
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        const unsigned bit = 1u << (capability % 32);
        data[capability / 32].effective &= ~bit;
        data[capability / 32].permitted &= ~bit;
        data[capability / 32].inheritable &= ~bit;
    }
    if (syscall(SYS_capset, &header, data) != 0) std::_Exit(99);
}

unsigned modeOf(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

TEST(PlayerFiles, SavesScreenshotsAndConfGoToTheirXdgFoldersMadePrivate) {
    Installed installed;
    Scenario s = installed.game(12);
    s.inputs = {{.frame = 3, .kind = ScenarioInput::KeyDown, .code = KEY_F12},
                {.frame = 4, .kind = ScenarioInput::KeyUp, .code = KEY_F12}};
    s.onFrame = [](int frame) {
        if (frame == 6) std::printf("saved: %d\n", saveGame(2));
    };
    ScenarioResult r = runScenario(s);
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    EXPECT_NE(r.output.find("saved: 1"), std::string::npos) << r.output;
    EXPECT_EQ(fs::file_size(installed.gameData + "save02.dat"), 476u);
    EXPECT_TRUE(fs::exists(installed.gameData + "screenshots/screenshot000.png"));
    EXPECT_EQ(readFile(installed.gameConfig + "conf"), "0 1 1\n");
    for (const std::string& folder : {installed.data, installed.gameData, installed.gameData + "screenshots",
                                      installed.config, installed.gameConfig})
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
    EXPECT_TRUE(fs::is_empty(r.workDir)) << "nothing in the working directory";
    removeTree(r.workDir);
}

// Started inside a folder that holds the package but that it may not write to, as an installed
// game's data folder, the game keeps the player's files in their own folders as from anywhere
// else; a folder it may write to keeps them itself.
TEST(PlayerFiles, OnlyAWritableFolderThatHoldsThePackageIsAPortableInstall) {
    for (const bool writable : {true, false}) {
        Installed installed;
        Scenario s;
        s.keepWorkDir = true;
        s.maxFrames = 12;
        s.inputs = {{.frame = 3, .kind = ScenarioInput::KeyDown, .code = KEY_F12},
                    {.frame = 4, .kind = ScenarioInput::KeyUp, .code = KEY_F12}};
        s.entry = [&installed, writable] {
            // The harness's link to the package stays in the working directory.
            setenv("XDG_DATA_HOME", installed.data.c_str(), 1);
            setenv("XDG_CONFIG_HOME", installed.config.c_str(), 1);
            setenv("XDG_DATA_DIRS", (installed.root + "/nowhere").c_str(), 1);
            if (!writable) {
                chmod(".", 0555);
                obeyPermissionsEvenAsRoot();
            }
            char name[] = "quorvantide";
            char* argv[] = {name, nullptr};
            gameMain(1, argv);
        };
        ScenarioResult r = runScenario(s);
        chmod(r.workDir.c_str(), 0755);
        const char* which = writable ? "writable" : "read-only";
        EXPECT_EQ(r.exitStatus, 0) << which << "\n" << r.errors;
        EXPECT_EQ(r.errors, "") << which << ": nothing failed to be written";
        const std::string shot =
            writable ? r.workDir + "/screenshot000.png" : installed.gameData + "screenshots/screenshot000.png";
        EXPECT_TRUE(fs::exists(shot)) << which << ": " << shot;
        EXPECT_EQ(readFile((writable ? r.workDir + "/" : installed.gameConfig) + "conf"), "0 1 1\n") << which;
        if (writable)
            EXPECT_FALSE(fs::exists(installed.data)) << "a portable install keeps to its folder";
        else
            EXPECT_EQ(fs::directory_iterator(r.workDir)->path().filename(), "quorvantide.pak")
                << "the read-only folder holds only the package";
        removeTree(r.workDir);
    }
}

TEST(PlayerFiles, ConfLeftInTheDataFolderIsCarriedOverOnce) {
    struct Case {
        const char* name;
        const char* earlier; // conf in the data folder, where scripts/run.sh used to run the game
        const char* current; // conf in the config folder, or null
        const char* after;   // the config folder's conf after the run
        bool earlierKept;
    } cases[] = {
        {"moved", "1 0 1\n", nullptr, "1 0 1\n", false},
        {"the config folder's wins", "1 0 1\n", "0 0 1\n", "0 0 1\n", true},
    };
    for (const Case& c : cases) {
        Installed installed;
        fs::create_directories(installed.gameData);
        writeFile(installed.gameData + "conf", c.earlier);
        if (c.current) {
            fs::create_directories(installed.gameConfig);
            writeFile(installed.gameConfig + "conf", c.current);
        }
        ScenarioResult r = runScenario(installed.game(5));
        EXPECT_EQ(r.exitStatus, 0) << c.name << ": " << r.output;
        EXPECT_EQ(readFile(installed.gameConfig + "conf"), c.after) << c.name;
        EXPECT_EQ(fs::exists(installed.gameData + "conf"), c.earlierKept) << c.name;
        removeTree(r.workDir);
    }
}

// A data folder longer than the engine's buffer used to be cut short, and the saves landed
// outside it; now the saves, the settings and the screenshots go where the paths say, as long as
// the system can open them, and a path it cannot is refused in a sentence before anything is made.
TEST(PlayerFiles, FoldersWithLongPathsKeepTheirFilesInsideOrAreRefused) {
    for (const size_t length : {1500, 4200}) {
        Installed installed;
        std::string data = installed.root;
        while (data.size() < length) data += "/" + std::string(200, 'd');
        Scenario s = installed.game(12);
        s.entry = [&installed, data] {
            installed.enter();
            setenv("XDG_DATA_HOME", data.c_str(), 1);
            char name[] = "quorvantide";
            char* argv[] = {name, nullptr};
            gameMain(1, argv);
        };
        s.inputs = {{.frame = 3, .kind = ScenarioInput::KeyDown, .code = KEY_F12}};
        s.onFrame = [](int frame) {
            if (frame == 6) std::printf("saved: %d\n", saveGame(2));
        };
        ScenarioResult r = runScenario(s);
        const std::string folder = data + "/quorvantide/";
        if (length < PATH_MAX) {
            EXPECT_EQ(r.exitStatus, 0) << r.output;
            EXPECT_NE(r.output.find("saved: 1"), std::string::npos) << r.output;
            EXPECT_EQ(fs::file_size(folder + "save02.dat"), 476u);
            EXPECT_TRUE(fs::exists(folder + "screenshots/screenshot000.png"));
        } else {
            EXPECT_EQ(r.exitStatus, 1) << r.output;
            EXPECT_NE(r.errors.find("Cannot keep saved games in " + folder +
                                    ": its path is longer than the 4095 "
                                    "characters the system takes\n"),
                      std::string::npos)
                << r.output;
            EXPECT_FALSE(fs::exists(installed.root + "/" + std::string(200, 'd'))) << "nothing is made";
        }
        EXPECT_TRUE(fs::is_empty(r.workDir)) << "nothing in the working directory";
        removeTree(r.workDir);
    }
}

// F12 always says what came of it: on the console the file it wrote, or the folder it could not
// write in, and in flight a short line on the HUD as well.
TEST(PlayerFiles, F12TellsWhatCameOfTheScreenshotOnTheConsoleAndInFlightOnTheHud) {
    struct Case {
        bool blocked;
        bool inFlight;
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const Case& c : cases) {
        const std::string which = std::string(c.blocked ? "blocked" : "written") + (c.inFlight ? " in flight" : "");
        Installed installed;
        if (c.blocked) {
            fs::create_directories(installed.gameData);
            writeFile(installed.gameData + "screenshots", "a file where the folder should be");
        }
        Scenario s;
        s.maxFrames = 2000;
        const bool inFlight = c.inFlight;
        s.entry = [&installed, inFlight] {
            installed.enter();
            if (!inFlight) {
                char name[] = "quorvantide";
                char* argv[] = {name, nullptr};
                gameMain(1, argv);
            }
            locatePackage();
            startEngineForTests();
            runMission();
            std::exit(0);
        };
        // Fire leaves the briefing; some frames into the flight (or in the intro) F12 is pressed.
        s.onFrame = [inFlight](int frame) {
            static int pressedAt = 0;
            const bool ready = inFlight ? engine.inputMode == INPUT_PLAIN && frame > 120 : frame > 10;
            if (inFlight && !ready) scenarioPress(frame % 2 ? ScenarioInput::KeyDown : ScenarioInput::KeyUp, KEY_LCTRL);
            if (ready && !pressedAt) {
                pressedAt = frame;
                scenarioPress(ScenarioInput::KeyDown, KEY_F12);
            }
            if (pressedAt && frame == pressedAt + 3) {
                for (int slot = 0; slot < 3; slot++) std::printf("slot %d: %s\n", slot, textLines.line[slot].text);
                scenarioPress(ScenarioInput::Quit, 0);
            }
        };
        ScenarioResult r = runScenario(s);
        EXPECT_EQ(r.exitStatus, 0) << which << "\n" << r.errors;
        const std::string shot = installed.gameData + "screenshots/screenshot000.png";
        if (c.blocked) {
            const std::string told = "Couldn't save a screenshot in " + installed.gameData + "screenshots/\n";
            EXPECT_NE(r.errors.find(told), std::string::npos) << which << "\n" << r.errors;
        } else {
            EXPECT_TRUE(fs::exists(shot)) << which;
            EXPECT_NE(r.output.find("Screenshot saved as " + shot + "\n"), std::string::npos) << which << "\n"
                                                                                              << r.output;
            EXPECT_EQ(r.errors, "") << which;
        }
        const std::string hud = c.blocked ? "Could not save the screenshot" : "Screenshot saved";
        if (c.inFlight)
            EXPECT_NE(r.output.find("slot 0: " + hud + "\n"), std::string::npos) << which << "\n" << r.output;
        else // the intro's lines share the info lines' slots, and stay
            EXPECT_EQ(r.output.find("slot 0: " + hud + "\n"), std::string::npos) << which << "\n" << r.output;
    }
}

TEST(PackageSearch, TheFirstFolderInTheOrderThatHoldsThePackageWins) {
    const std::string root = makeTempDir("qv-search");
    const std::string home = root + "/home", dataHome = root + "/data", first = root + "/first",
                      second = root + "/second";
    auto put = [&](const std::string& dataDir) {
        fs::create_directories(dataDir + "/quorvantide");
        writeFile(dataDir + "/quorvantide/quorvantide.pak", "QVPK");
    };
    put(second);
    const std::string dirs = first + ":" + second;
    // Only the second of the data dirs has it; a relative XDG_DATA_HOME is ignored.
    ScenarioResult r = search({{"HOME", home}, {"XDG_DATA_HOME", "relative"}, {"XDG_DATA_DIRS", dirs}});
    EXPECT_NE(r.output.find("found " + second + "/quorvantide/quorvantide.pak\n"), std::string::npos) << r.output;
    put(first);
    r = search({{"HOME", home}, {"XDG_DATA_HOME", dataHome}, {"XDG_DATA_DIRS", dirs}});
    EXPECT_NE(r.output.find("found " + first + "/quorvantide/quorvantide.pak\n"), std::string::npos) << r.output;
    put(dataHome);
    r = search({{"HOME", home}, {"XDG_DATA_HOME", dataHome}, {"XDG_DATA_DIRS", dirs}});
    EXPECT_NE(r.output.find("found " + dataHome + "/quorvantide/quorvantide.pak\n"), std::string::npos) << r.output;
    put(home + "/.local/share");
    r = search({{"HOME", home}, {"XDG_DATA_HOME", ""}, {"XDG_DATA_DIRS", dirs}});
    EXPECT_NE(r.output.find("found " + home + "/.local/share/quorvantide/quorvantide.pak\n"), std::string::npos)
        << "an empty XDG_DATA_HOME means ~/.local/share: " << r.output;
    removeTree(root);
}

TEST(PackageSearch, APackageFoundNowhereIsReportedWithEveryPlaceAndNothingIsWritten) {
    if (fs::exists(QV_INSTALLED_PACKAGE)) GTEST_SKIP() << "the game is installed here: " << QV_INSTALLED_PACKAGE;
    const std::string root = makeTempDir("qv-search");
    Scenario s;
    s.keepWorkDir = true;
    s.entry = [root] {
        setenv("HOME", (root + "/home").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_DATA_DIRS", (root + "/one:" + root + "/two").c_str(), 1);
        unlink("quorvantide.pak");
        char name[] = "quorvantide";
        char* argv[] = {name, nullptr};
        gameMain(1, argv);
    };
    ScenarioResult r = runScenario(s);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.errors.find("Couldn't access the Project: Quorvantide data file!\n"
                            "quorvantide.pak was not found in any of these folders:\n  " +
                            fs::canonical(r.workDir).string() + "/ (the working directory)\n"),
              0u)
        << r.errors;
    for (const std::string& folder :
         {root + "/data/quorvantide/", root + "/one/quorvantide/", root + "/two/quorvantide/"})
        EXPECT_NE(r.errors.find("  " + folder + "\n"), std::string::npos) << folder << ": " << r.errors;
    EXPECT_NE(r.errors.find("scripts/run.sh"), std::string::npos);
    EXPECT_NE(r.errors.find("cmake --install"), std::string::npos);
    EXPECT_EQ(r.output, "") << "nothing started, nothing to clean up";
    EXPECT_TRUE(fs::is_empty(r.workDir));
    EXPECT_TRUE(fs::is_empty(root)) << "no folder of the player's was made";
    removeTree(r.workDir);
    removeTree(root);
}
