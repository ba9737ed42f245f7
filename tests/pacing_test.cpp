// Every screen holds its 16 ms frame on the virtual clock: a player's run from the intro through
// the title, the cutscene, the briefing's page, the flight and its pause, and the base screen, each
// counted in presents per second of game time.
#include <gtest/gtest.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "campaign/basescreen.h"
#include "core/engine.h"
#include "game/startup.h"
#include "platform/platform.h"
#include "scenario.h"
#include "state/gamestate.h"

namespace {

constexpr int STAY_FRAMES = 120; // on each screen before moving on
constexpr int SETTLE_FRAMES = 5; // a screen's first frames load it and may be longer

// What one present showed, as the child prints it: the screen (the pause counts as one of its
// own) and the virtual time.
std::string screenName(int screen, bool paused) {
    static const std::map<int, std::string> names = {
        {SCREEN_INTRO, "intro"},       {SCREEN_TITLE, "title"},         {SCREEN_CUTSCENE, "cutscene"},
        {SCREEN_BRIEFING, "briefing"}, {SCREEN_FLIGHT, "flight"},       {SCREEN_BASE, "base"},
        {SCREEN_CREDITS, "credits"},   {SCREEN_GAME_OVER, "game over"}, {SCREEN_SUMMARY, "summary"},
    };
    if (paused) return "pause";
    auto found = names.find(screen);
    return found == names.end() ? "other" : found->second;
}

void printPresent() {
    std::printf("present %s %u\n", screenName(engine.screen, engine.paused != 0).c_str(), platformTicks());
}

struct Stretch {
    std::string screen;
    std::vector<uint32_t> ticks;
};

std::vector<Stretch> stretchesOf(const std::string& output) {
    std::vector<Stretch> stretches;
    char name[32];
    unsigned tick = 0;
    size_t at = 0;
    while ((at = output.find("present ", at)) != std::string::npos) {
        if (std::sscanf(output.c_str() + at, "present %31[a-z ]%u", name, &tick) == 2) {
            std::string screen = name;
            screen.pop_back(); // the space before the number
            if (stretches.empty() || stretches.back().screen != screen) stretches.push_back({screen, {}});
            stretches.back().ticks.push_back(tick);
        }
        at++;
    }
    return stretches;
}

// Each long stretch of one screen, less its first frames: presents a second of game time, and the
// shortest gap between two presents.
void expectPaced(const std::vector<Stretch>& stretches, const std::vector<std::string>& wanted) {
    std::map<std::string, bool> seen;
    for (const Stretch& stretch : stretches) {
        if (stretch.ticks.size() < SETTLE_FRAMES + 30) continue;
        SCOPED_TRACE(stretch.screen);
        seen[stretch.screen] = true;
        const std::vector<uint32_t> ticks(stretch.ticks.begin() + SETTLE_FRAMES, stretch.ticks.end());
        uint32_t shortest = UINT32_MAX;
        for (size_t i = 1; i < ticks.size(); i++) shortest = std::min(shortest, ticks[i] - ticks[i - 1]);
        const double perSecond = (ticks.size() - 1) * 1000.0 / (ticks.back() - ticks.front());
        EXPECT_GE(shortest, 16u) << "presented sooner than its frame";
        EXPECT_GE(perSecond, 60.0);
        EXPECT_LE(perSecond, 62.5);
    }
    for (const std::string& screen : wanted) EXPECT_TRUE(seen[screen]) << "never stayed on " << screen;
}

// Moves on from each screen after it has been shown for STAY_FRAMES: the intro and the title's
// logos are skipped, the menu's START NEW GAME chosen, the cutscene skipped, the briefing's page
// confirmed, the flight paused.
struct Player {
    int screen = -1;
    bool paused = false;
    int since = 0;
    int pressedAt = -100;
};
Player player;

void press(int frame, int key) {
    scenarioPress(ScenarioInput::KeyDown, key);
    player.pressedAt = frame;
}

void playOn(int frame) {
    printPresent();
    if (player.pressedAt == frame - 2) {
        scenarioPress(ScenarioInput::KeyUp, KEY_LCTRL);
        scenarioPress(ScenarioInput::KeyUp, KEY_ESCAPE);
        scenarioPress(ScenarioInput::KeyUp, KEY_P);
    }
    if (engine.screen != player.screen || (engine.paused != 0) != player.paused) {
        player = {.screen = engine.screen, .paused = engine.paused != 0, .since = frame, .pressedAt = player.pressedAt};
    }
    const int shown = frame - player.since;
    switch (engine.screen) {
    case SCREEN_INTRO:
        if (shown == 10) press(frame, KEY_LCTRL);
        break;
    case SCREEN_TITLE:
        if (shown == 10 || shown == STAY_FRAMES) press(frame, KEY_LCTRL); // the logos, then the menu
        break;
    case SCREEN_CUTSCENE:
        if (shown == STAY_FRAMES) press(frame, KEY_ESCAPE);
        break;
    case SCREEN_BRIEFING:
    case SCREEN_FLIGHT:
        if (shown == STAY_FRAMES) press(frame, engine.screen == SCREEN_FLIGHT ? KEY_P : KEY_LCTRL);
        break;
    default: break;
    }
}

TEST(Pacing, EveryScreenOfANewGamePresentsOnceEachSixteenMilliseconds) {
    Scenario s;
    s.args = {"-noaudio"};
    s.seed = 1;
    s.onFrame = playOn;
    s.maxFrames = 1400;
    const ScenarioResult r = runScenario(s);
    ASSERT_EQ(r.exitStatus, 0) << r.output.substr(0, 2000);
    expectPaced(stretchesOf(r.output), {"title", "cutscene", "briefing", "flight", "pause"});
}

TEST(Pacing, TheBaseScreenPresentsOnceEachSixteenMilliseconds) {
    Scenario s;
    s.entry = [] {
        startEngineForTests();
        game.currentPlanet = game.targetPlanet = 0;
        runBaseScreen();
        std::exit(0);
    };
    s.onFrame = [](int) { printPresent(); };
    s.maxFrames = 200;
    const ScenarioResult r = runScenario(s);
    expectPaced(stretchesOf(r.output), {"base"});
}

} // namespace
