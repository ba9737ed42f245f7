// browser_runs.cpp: the runs of browser_runs.h: a new game from the title to flight, a save made
// on the base screen, and that save loaded again (in the page, after a reload).
#include "browser_runs.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "campaign/basescreen.h"
#include "campaign/savegame.h"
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
constexpr int SAVED_CASH = 4321;

void saveOnTheBaseScreen() {
    startEngineForTests();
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

template <int N> constexpr int count(const BrowserStep (&)[N]) { return N; }

} // namespace

const BrowserRun BROWSER_RUNS[] = {
    {"new-game", newGameToFlight, NEW_GAME_STEPS, count(NEW_GAME_STEPS), 2310, nullptr, nullptr},
    {"save", saveOnTheBaseScreen, SAVE_STEPS, count(SAVE_STEPS), 60, nullptr, nullptr},
    {"load", loadTheSave, nullptr, 0, 10, "loaded slot 2: 1, cash 4321 at Hail", "save"},
};
const int BROWSER_RUN_COUNT = sizeof BROWSER_RUNS / sizeof BROWSER_RUNS[0];

const BrowserRun* findBrowserRun(const char* name) {
    for (const BrowserRun& run : BROWSER_RUNS)
        if (std::strcmp(run.name, name) == 0) return &run;
    return nullptr;
}
