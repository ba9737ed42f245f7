// The installed game: `cmake --install` into a temporary prefix with DESTDIR, the validators of
// the desktop entry and the metainfo, and the installed binary started from an empty, read-only
// folder with its own XDG folders, driven to the title menu by tests/drive_shim.cpp. The desktop
// entry's window class and launches, against the game.
#include <gtest/gtest.h>
#include <SDL.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "game/startup.h"
#include "scenario.h"

namespace fs = std::filesystem;

namespace {

const char APP_ID[] = "org.tavrenholt.Quorvantide";

// The install places as the build configured them, each below the prefix or absolute.
const std::string BINARY = QV_INSTALL_BINDIR "/quorvantide";
const std::string DATA = QV_INSTALL_DATADIR;
const std::string SHARE = QV_INSTALL_SHAREDIR;
const std::string DOCS = QV_INSTALL_DOCDIR;

struct Install {
    std::string root;  // everything of the test lives below it
    std::string stage; // DESTDIR
    std::string log;
    bool installed = false;
    pid_t owner = getpid(); // children forked by other tests end with exit() too
    std::string at(const std::string& path) const {
        return path[0] == '/' ? stage + path : stage + QV_INSTALL_PREFIX "/" + path;
    }
    ~Install() {
        if (getpid() != owner || root.empty()) return;
        chmod((root + "/run/cwd").c_str(), 0755);
        chmod((root + "/run/home").c_str(), 0755);
        removeTree(root);
    }
};

// One install for the whole file: it copies the package and the binary, which takes a moment.
const Install& installOnce() {
    static Install install;
    if (!install.root.empty()) return install;
    install.root = makeTempDir("qv-install");
    install.stage = install.root + "/stage";
    const std::string command = "DESTDIR='" + install.stage +
                                "' '" QV_CMAKE_COMMAND "' --install '" QV_BINARY_DIR "' >'" + install.root +
                                "/install.log' 2>&1";
    install.installed = std::system(command.c_str()) == 0;
    install.log = readFile(install.root + "/install.log");
    return install;
}

// Runs a command and gives its status and everything it printed.
int runCommand(const std::string& command, std::string& output) {
    output.clear();
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    // Output is read in pieces until the pipe ends, so its length is not limited by the buffer.
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
    const int status = pclose(pipe);
    // -1 covers both a command that could not be started and one ended by a signal. A normal exit
    // status lies between 0 and 255, so the two cannot be confused.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool haveCommand(const char* name) {
    // The shell looks the name up without running the program.
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// Every file and link below a folder, by its path relative to it.
std::set<std::string> filesBelow(const std::string& folder) {
    std::set<std::string> files;
    // With an error code the walk does not throw. A folder that does not exist gives an empty set,
    // which is what the game test expects of a data folder nobody created.
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        if (!it->is_directory()) files.insert(fs::relative(it->path(), folder).string());
    return files;
}

// The menu's highlight bar: a row of pure white across the menu column (its top edge).
int menuBarTop(SDL_Surface* frame) {
    // The picture is brought to 32 bits a pixel first, because the loop below reads whole 32-bit
    // values.
    SDL_Surface* pixels = SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_RGB888, 0);
    int found = -1;
    for (int y = 300; y < 520 && found < 0 && pixels; y++) {
        bool white = true;
        // One pixel that is not white rules the row out, so text or a star in the column does not
        // pass for the bar.
        for (int x = 292; x < 500 && white; x++) {
            // The pitch is in bytes and may include padding, so dividing by 4 gives the pixels to
            // skip per row.
            const Uint32 pixel = static_cast<Uint32*>(pixels->pixels)[y * pixels->pitch / 4 + x];
            white = (pixel & 0xffffff) == 0xffffff;
        }
        if (white) found = y;
    }
    if (pixels) SDL_FreeSurface(pixels);
    return found;
}

} // namespace

TEST(Install, PutsEveryFileWhereTheDesktopLooksForIt) {
    const Install& install = installOnce();
    ASSERT_TRUE(install.installed) << install.log;
    std::vector<std::string> expected = {
        BINARY,
        DATA + "/quorvantide.pak",
        DATA + "/demos/demo1.qvr",
        SHARE + "/applications/" + APP_ID + ".desktop",
        SHARE + "/metainfo/" + APP_ID + ".metainfo.xml",
        QV_INSTALL_MANDIR "/man6/quorvantide.6",
    };
    const std::vector<std::string> docs = {
        DOCS + "/COPYRIGHT",
        DOCS + "/LICENSE",
        DOCS + "/README.md",
        DOCS + "/LICENSES/GPL-3.0-or-later.txt",
        DOCS + "/LICENSES/CC-BY-SA-4.0.txt",
        DOCS + "/screenshots/title.png",
    };
    // A distribution that installs the docs its own way turns them off: then none is there.
    for (const std::string& doc : docs) {
        if (QV_INSTALL_DOCS)
            expected.push_back(doc);
        else
            EXPECT_FALSE(fs::exists(install.at(doc))) << doc;
    }
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::string icon = SHARE + "/icons/hicolor/" + name + "/apps/" + APP_ID + ".png";
        expected.push_back(icon);
        const std::string bytes = readFile(install.at(icon));
        ASSERT_GE(bytes.size(), 24u) << icon;
        auto bigEndian = [&](size_t at) {
            return (unsigned char)bytes[at] << 24 | (unsigned char)bytes[at + 1] << 16 |
                   (unsigned char)bytes[at + 2] << 8 | (unsigned char)bytes[at + 3];
        };
        EXPECT_EQ(bytes.substr(1, 3), "PNG") << icon;
        EXPECT_EQ(bigEndian(16), unsigned(size)) << icon << " width";
        EXPECT_EQ(bigEndian(20), unsigned(size)) << icon << " height";
    }
    for (const std::string& file : expected) EXPECT_TRUE(fs::exists(install.at(file))) << file;
    EXPECT_EQ(access(install.at(BINARY).c_str(), X_OK), 0);
}

TEST(Install, TheDesktopEntryAndTheMetainfoPassTheirValidators) {
    if (!haveCommand("desktop-file-validate") || !haveCommand("appstreamcli"))
        GTEST_SKIP() << "desktop-file-validate or appstreamcli is missing (Debian packages desktop-file-utils, "
                        "appstream; scripts/test.sh installs them)";
    const Install& install = installOnce();
    ASSERT_TRUE(install.installed) << install.log;
    std::string output;
    const std::string desktop = install.at(SHARE + "/applications/" + APP_ID + ".desktop");
    EXPECT_EQ(runCommand("desktop-file-validate '" + desktop + "'", output), 0) << output;
    EXPECT_EQ(output, "") << "desktop-file-validate warns";
    const std::string metainfo = install.at(SHARE + "/metainfo/" + APP_ID + ".metainfo.xml");
    EXPECT_EQ(runCommand("appstreamcli validate --no-net '" + metainfo + "'", output), 0) << output;
    EXPECT_EQ(output.find("W:"), std::string::npos) << output;
    EXPECT_EQ(output.find("E:"), std::string::npos) << output;
    // Where a catalogue sends players: the home page and the bug tracker, both filled in.
    for (const char* kind : {"homepage", "bugtracker"})
        EXPECT_NE(readFile(metainfo).find(std::string("<url type=\"") + kind + "\">https://"), std::string::npos)
            << kind;
}

TEST(Install, TheInstalledGameReachesTheTitleFromAReadOnlyFolderAndWritesOnlyToItsXdgFolders) {
    const Install& install = installOnce();
    ASSERT_TRUE(install.installed) << install.log;
    const std::string run = install.root + "/run";
    const std::string cwd = run + "/cwd", home = run + "/home", data = run + "/data", config = run + "/config",
                      tmp = run + "/tmp", shot = install.root + "/title.bmp";
    for (const std::string& folder : {cwd, home, tmp}) fs::create_directories(folder);
    chmod(cwd.c_str(), 0555);
    chmod(home.c_str(), 0555);

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        if (chdir(cwd.c_str()) != 0) _exit(126);
        // Only what the test gives: no DISPLAY, no XDG folder of the person running the tests.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        const std::string asan = std::string(sanitizer ? sanitizer : "") + ":verify_asan_link_order=0";
        const std::string environment[] = {
            "PATH=/usr/bin:/bin",
            "HOME=" + home,
            "XDG_DATA_HOME=" + data,
            "XDG_CONFIG_HOME=" + config,
            "XDG_DATA_DIRS=" + run + "/nowhere",
            "TMPDIR=" + tmp,
            "SDL_VIDEODRIVER=dummy",
            "SDL_AUDIODRIVER=dummy",
            "LD_PRELOAD=" QV_DRIVE_SHIM,
            "QV_DRIVE_SHOT=" + shot,
            "ASAN_OPTIONS=" + asan,
        };
        std::vector<char*> env;
        for (const std::string& setting : environment) env.push_back(const_cast<char*>(setting.c_str()));
        env.push_back(nullptr);
        const std::string binary = install.at(BINARY);
        char* argv[] = {const_cast<char*>(binary.c_str()), nullptr};
        alarm(60);
        execve(binary.c_str(), argv, env.data());
        _exit(127);
    }
    close(out[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) output.append(buffer, size_t(got));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);

    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ":\n" << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_NE(output.find("Thank You for playing Quorvantide"), std::string::npos) << output;
    SDL_Surface* frame = SDL_LoadBMP(shot.c_str());
    ASSERT_NE(frame, nullptr) << "no frame of the title was saved:\n" << output;
    EXPECT_EQ(menuBarTop(frame), 346) << "the menu's bar on START NEW GAME";
    SDL_FreeSurface(frame);

    EXPECT_EQ(filesBelow(cwd), std::set<std::string>{}) << "the working folder stays empty";
    EXPECT_EQ(filesBelow(home), std::set<std::string>{}) << "nothing goes to HOME itself";
    EXPECT_EQ(filesBelow(tmp), std::set<std::string>{}) << "the music folder is removed at exit";
    const std::set<std::string> xdg = {"config/quorvantide/conf"};
    std::set<std::string> written = filesBelow(data);
    for (const std::string& file : filesBelow(config)) written.insert("config/" + file);
    EXPECT_EQ(written, xdg) << output;
}

namespace {

// The build's desktop entry, as it is installed.
std::string desktopEntry() { return readFile(QV_BINARY_DIR "/desktop/" + std::string(APP_ID) + ".desktop"); }

// The value of every line of the entry that starts with `key=`, in order, over all its groups.
std::vector<std::string> entryValues(const std::string& entry, const std::string& key) {
    std::vector<std::string> values;
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(key + "=")) values.push_back(line.substr(key.size() + 1));
    return values;
}

} // namespace

TEST(Desktop, TheWindowGoesByTheNamesTheDesktopEntryGivesIt) {
    Scenario s;
    s.entry = [] {
        unsetenv("SDL_VIDEO_X11_WMCLASS");
        unsetenv("SDL_VIDEO_WAYLAND_WMCLASS");
        startEngineForTests();
        std::printf("x11 %s\nwayland %s\n", std::getenv("SDL_VIDEO_X11_WMCLASS"),
                    std::getenv("SDL_VIDEO_WAYLAND_WMCLASS"));
        std::exit(0);
    };
    ScenarioResult r = runScenario(s);
    const std::vector<std::string> windowClass = entryValues(desktopEntry(), "StartupWMClass");
    ASSERT_EQ(windowClass.size(), 1u) << desktopEntry();
    EXPECT_NE(r.output.find("x11 " + windowClass[0] + "\n"), std::string::npos) << r.output;
    // Wayland's compositors match the app id against the entry's file name.
    EXPECT_NE(r.output.find("wayland " + std::string(APP_ID) + "\n"), std::string::npos) << r.output;
}

// The entry's own launch and each of its actions: the game takes the options and starts.
TEST(Desktop, EveryLaunchOfTheDesktopEntryStartsTheGame) {
    const std::vector<std::string> launches = entryValues(desktopEntry(), "Exec");
    ASSERT_GE(launches.size(), 3u) << "the launch and its two actions:\n" << desktopEntry();
    for (const std::string& launch : launches) {
        std::istringstream words(launch);
        std::string program, word;
        words >> program;
        EXPECT_EQ(program, "quorvantide") << launch;
        Scenario s;
        while (words >> word) s.args.push_back(word);
        s.maxFrames = 3;
        ScenarioResult r = runScenario(s);
        EXPECT_EQ(r.exitStatus, 0) << launch << "\n" << r.errors;
        EXPECT_EQ(r.errors, "") << launch;
    }
}
