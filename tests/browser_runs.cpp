// browser_runs.cpp: the runs of browser_runs.h: a new game from the title to flight, a save made
// on the base screen, that save loaded again (in the page, after a reload), a demo of the
// attract mode from the demos that come with the package, and on a touch screen the first flight
// by the on-screen controls and the base screen by finger.
#include "browser_runs.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "campaign/basescreen.h"
#include "campaign/savegame.h"
#include "core/bindings.h"
#include "core/replay.h"
#include "game/attract.h"
#include "game/flightloop.h"
#include "game/startup.h"
#include "game/title.h"
#include "platform/platform.h"
#include "state/gamestate.h"
#include "state/sections.h"
#include "story/cutscene.h"

namespace {

// The title with its menu up, the opening cutscene skipped, the briefing, and flight.
void newGameToFlight() {
    startEngineForTests();
    if (runTitleScreen() != SECTION_MISSION) std::exit(1);
    playCutscene(0);
    runMission();
    std::exit(0);
}

const BrowserStep NEW_GAME_STEPS[] = {
    {.frame = 1700, .kind = BrowserStep::Screenshot, .name = "title"},
    {.frame = 1700, .kind = BrowserStep::Press, .key = KEY_LCTRL},
    {.frame = 1900, .kind = BrowserStep::Press, .key = KEY_ESCAPE},
    {.frame = 2000, .kind = BrowserStep::Screenshot, .name = "briefing"},
    {.frame = 2000, .kind = BrowserStep::Press, .key = KEY_LCTRL},
    {.frame = 2300, .kind = BrowserStep::Screenshot, .name = "flight"},
};

constexpr int SAVE_SLOT = 2;
bool touchRun = false;
constexpr int SAVED_CASH = 4321;

void saveOnTheBaseScreen() {
    startEngineForTests();
    if (touchRun) platformSetTouchFirst(true);
    game.cash = SAVED_CASH;
    std::snprintf(game.currentPlanetName, sizeof game.currentPlanetName, "Hail");
    runBaseScreen();
    std::exit(0);
}

// The base screen's save icon, the second slot's row and the panel's SAVE button; the pointer's
// hot spot lies 16 pixels right of and below where it is drawn.
const BrowserStep SAVE_STEPS[] = {
    {.frame = 5, .kind = BrowserStep::Click, .x = 350, .y = 500},
    {.frame = 25, .kind = BrowserStep::Click, .x = 284, .y = 141},
    {.frame = 40, .kind = BrowserStep::Click, .x = 249, .y = 361},
    {.frame = 50, .kind = BrowserStep::Screenshot, .name = "saved"},
};

void loadTheSave() {
    startEngineForTests();
    int loaded = loadGame(SAVE_SLOT);
    std::printf("loaded slot %d: %d, cash %d at %s\n", SAVE_SLOT, loaded, int(game.cash), game.currentPlanetName);
    std::exit(0);
}

// The title left alone with its menu up until a demo plays, as the game starts it; the demo must
// keep to its recording's checks to the end, as it does on the desktop.
void titleIdleToADemo() {
    startEngineForTests();
    loadAttractDemos();
    std::printf("demos: %s\n", attractDemosAvailable() ? "found" : "none");
    if (runTitleScreen() != SECTION_DEMO) std::exit(1);
    runAttractDemo();
    const PlaybackReport report = demoPlaybackReport();
    if (report.checksMatched > 0 && report.checksFailed == 0) {
        std::printf("demo: as recorded\n");
    } else {
        std::printf("demo: %u of %u checks failed, the first at frame %u\n", report.checksFailed,
                    report.checksMatched + report.checksFailed, report.firstFailedFrame);
    }
    std::exit(0);
}

// The menu is up from frame 1620; 30 seconds later, at frame 3385, the first demo starts on its
// mission's briefing, and its pilot goes on into flight 3000 frames later.
const BrowserStep DEMO_STEPS[] = {
    {.frame = 3500, .kind = BrowserStep::Screenshot, .name = "start"},
    {.frame = 6700, .kind = BrowserStep::Screenshot, .name = "flight"},
};

// [SECTION] On a touch screen

void saveByTouch() {
    touchRun = true;
    saveOnTheBaseScreen();
}

// The first mission from its briefing, flown by the on-screen controls.
void flyByTouch() {
    startEngineForTests();
    platformSetTouchFirst(true);
    runMission();
    std::exit(0);
}

constexpr BrowserStep control(int frame, BrowserStep::Kind kind, Action action) {
    return {.frame = frame, .kind = kind, .key = action};
}

// A tap goes on from the briefing; the stick flies right, then up and right together, while fire
// is held; spread switches; pause shows resume and abandon, and resume goes on.
const BrowserStep TOUCH_FLIGHT_STEPS[] = {
    {.frame = 60, .kind = BrowserStep::Screenshot, .name = "briefing"},
    {.frame = 60, .kind = BrowserStep::TouchDown, .x = 400, .y = 300},
    {.frame = 62, .kind = BrowserStep::TouchUp, .x = 400, .y = 300},
    control(200, BrowserStep::ControlDown, ACTION_RIGHT),
    control(230, BrowserStep::ControlDown, ACTION_FIRE),
    control(260, BrowserStep::ControlDown, ACTION_UP),
    {.frame = 280, .kind = BrowserStep::Screenshot, .name = "flying"},
    control(300, BrowserStep::ControlUp, ACTION_UP),
    control(300, BrowserStep::ControlUp, ACTION_RIGHT),
    control(320, BrowserStep::ControlUp, ACTION_FIRE),
    control(340, BrowserStep::ControlDown, ACTION_SPREAD),
    control(342, BrowserStep::ControlUp, ACTION_SPREAD),
    control(360, BrowserStep::ControlDown, ACTION_PAUSE),
    control(362, BrowserStep::ControlUp, ACTION_PAUSE),
    {.frame = 380, .kind = BrowserStep::Screenshot, .name = "paused"},
    control(400, BrowserStep::ControlDown, ACTION_PAUSE),
    control(402, BrowserStep::ControlUp, ACTION_PAUSE),
    {.frame = 430, .kind = BrowserStep::Screenshot, .name = "resumed"},
};

// The base screen by finger: the pointer follows it, a tap chooses (the save icon, the second
// slot, SAVE), and a finger that drags the pointer off the exit icon before it is lifted does not.
const BrowserStep TOUCH_BASE_STEPS[] = {
    {.frame = 5, .kind = BrowserStep::TouchDown, .x = 366, .y = 516},
    {.frame = 7, .kind = BrowserStep::TouchUp, .x = 366, .y = 516},
    {.frame = 25, .kind = BrowserStep::TouchDown, .x = 300, .y = 157},
    {.frame = 27, .kind = BrowserStep::TouchUp, .x = 300, .y = 157},
    {.frame = 40, .kind = BrowserStep::TouchDown, .x = 265, .y = 377},
    {.frame = 42, .kind = BrowserStep::TouchUp, .x = 265, .y = 377},
    {.frame = 50, .kind = BrowserStep::Screenshot, .name = "saved"},
    {.frame = 60, .kind = BrowserStep::TouchDown, .x = 726, .y = 516},
    {.frame = 62, .kind = BrowserStep::TouchMove, .x = 700, .y = 470},
    {.frame = 64, .kind = BrowserStep::Screenshot, .name = "dragged"},
    {.frame = 66, .kind = BrowserStep::TouchUp, .x = 700, .y = 470},
    {.frame = 80, .kind = BrowserStep::Screenshot, .name = "stayed"},
};

template <int N> constexpr int count(const BrowserStep (&)[N]) { return N; }

} // namespace

const BrowserRun BROWSER_RUNS[] = {
    {"new-game", newGameToFlight, NEW_GAME_STEPS, count(NEW_GAME_STEPS), 2310, nullptr, nullptr},
    {"save", saveOnTheBaseScreen, SAVE_STEPS, count(SAVE_STEPS), 60, nullptr, nullptr},
    {"load", loadTheSave, nullptr, 0, 10, "loaded slot 2: 1, cash 4321 at Hail", "save"},
    {"demo", titleIdleToADemo, DEMO_STEPS, count(DEMO_STEPS), 100000, "demo: as recorded", nullptr},
    {"touch-flight", flyByTouch, TOUCH_FLIGHT_STEPS, count(TOUCH_FLIGHT_STEPS), 440, nullptr, nullptr, true},
    {"touch-base", saveByTouch, TOUCH_BASE_STEPS, count(TOUCH_BASE_STEPS), 90, nullptr, nullptr, true},
};
const int BROWSER_RUN_COUNT = sizeof BROWSER_RUNS / sizeof BROWSER_RUNS[0];

void playWholeGame(unsigned seed) {
    setStartupSeed(seed);
    char program[] = "quorvantide", noAudio[] = "-noaudio";
    char* argv[] = {program, noAudio, nullptr};
    gameMain(2, argv);
}

const BrowserRun* findBrowserRun(const char* name) {
    for (const BrowserRun& run : BROWSER_RUNS)
        if (std::strcmp(run.name, name) == 0) return &run;
    return nullptr;
}
