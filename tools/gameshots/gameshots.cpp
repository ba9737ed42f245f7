// gameshots.cpp: the pictures of the game that software catalogues show (the metainfo's
// screenshots): the real game, run headless on the virtual clock from a folder of its own that
// holds only a link to the package, so nothing of the player's is read or written.
// Usage: gameshots PACKAGE OUTPUT_FOLDER; writes title.png and flight.png there.
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "core/engine.h"
#include "game/flightloop.h"
#include "game/startup.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

struct Press {
    int frame;
    int key;
    bool down;
};

// One picture: the presses to reach it, the frame to keep, and how the game is entered.
struct Shot {
    const char* name;
    Press presses[8];
    int pressCount;
    int frame;
    void (*enter)();
};

const Shot* current;
std::string outputFolder;

void onPresent(SDL_Surface* display) {
    const int frame = int(platformPresentedFrames());
    for (int i = 0; i < current->pressCount; i++) {
        const Press& press = current->presses[i];
        if (press.frame == frame)
            platformInjectEvent(platformMakeKeyEvent(press.down ? EVENT_KEY_DOWN : EVENT_KEY_UP, press.key));
    }
    if (frame != current->frame) return;
    const std::string path = outputFolder + "/" + current->name + ".png";
    if (!platformSavePng(display, path.c_str())) {
        std::fprintf(stderr, "gameshots: cannot write %s\n", path.c_str());
        std::_Exit(1);
    }
    std::_Exit(0);
}

// The title's stars come from the start-up seed, which is otherwise the time of day: a fixed
// one makes the picture the same in every build.
constexpr unsigned SHOT_SEED = 1;

void enterTitle() {
    char name[] = "quorvantide", quiet[] = "-noaudio";
    char* argv[] = {name, quiet, nullptr};
    setStartupSeed(SHOT_SEED);
    gameMain(2, argv);
}

void enterFirstMission() {
    startEngineForTests();
    std::srand(5);
    runMission();
    std::_Exit(1); // the picture is taken long before the mission could end
}

const Shot SHOTS[] = {
    // Ctrl skips the intro, then the title's logos; the menu then waits.
    {"title",
     {{5, KEY_LCTRL, true}, {6, KEY_LCTRL, false}, {20, KEY_LCTRL, true}, {21, KEY_LCTRL, false}},
     4,
     90,
     enterTitle},
    // Ctrl leaves the briefing; then the player flies right and fires into the first fight.
    {"flight",
     {{10, KEY_LCTRL, true},
      {11, KEY_LCTRL, false},
      {20, KEY_RIGHT, true},
      {20, KEY_LCTRL, true},
      {260, KEY_RIGHT, false}},
     5,
     420,
     enterFirstMission},
};

bool takeShot(const Shot& shot, const std::string& package) {
    // The game's working folder, made and removed here so that no run leaves one behind.
    char folder[] = "/tmp/qv-gameshots-XXXXXX";
    if (!mkdtemp(folder)) return false;
    const pid_t child = fork();
    if (child < 0) {
        fs::remove_all(folder);
        return false;
    }
    if (child == 0) {
        if (chdir(folder) != 0) std::_Exit(1);
        fs::create_symlink(package, "quorvantide.pak");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        current = &shot;
        platformUseVirtualClock(true);
        platformSetHeadless(true);
        platformSetPresentHook(onPresent);
        alarm(120);
        shot.enter();
        std::_Exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gameshots PACKAGE OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string package = fs::absolute(argv[1]).string();
    outputFolder = fs::absolute(argv[2]).string();
    fs::create_directories(outputFolder);
    for (const Shot& shot : SHOTS)
        if (!takeShot(shot, package)) {
            std::fprintf(stderr, "gameshots: the %s picture failed\n", shot.name);
            return 1;
        }
    return 0;
}
