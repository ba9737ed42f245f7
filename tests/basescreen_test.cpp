// The base screen end to end: the icon bar launches the planet's mission or leaves to the
// title, journeys take their frames and refill the shield on arrival, interceptions break them
// off, and the icons open their panels. Also the two rules the journeys run on.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>
#include "campaign/basescreen.h"
#include "state/gamestate.h"
#include "campaign/progress.h"
#include "campaign/savegame.h"
#include "core/engine.h"
#include "game/startup.h"
#include "state/craft.h"
#include "scenario.h"
#include "core/random.h"

namespace {

namespace fs = std::filesystem;

// The pointer that puts the centre of its hot box on (x, y).
ScenarioInput pointAt(int frame, int x, int y) {
    return {.frame = frame, .kind = ScenarioInput::PointerMove, .x = x - 16, .y = y - 16};
}

ScenarioInput clickAt(int frame, int x, int y) {
    return {.frame = frame, .kind = ScenarioInput::MouseDown, .code = 1, .x = x - 16, .y = y - 16};
}

// The centre of icon slot k of the bar.
int iconX(int slot) { return 96 + 90 * slot; }
constexpr int ICON_CENTRE_Y = 516;

// Runs the base screen once in a child after setUp has placed the campaign; the child prints
// how the screen ended and, through onFrame, when the player arrived somewhere.
ScenarioResult runBase(std::function<void()> setUp, std::vector<ScenarioInput> inputs, int maxFrames,
                       std::function<void(int)> onFrame = nullptr) {
    Scenario s;
    s.package = startupPackage();
    s.entry = [setUp] {
        startEngineForTests();
        seedRandom(7);
        setUp();
        int next = runBaseScreen();
        std::printf("base returned %d, mission %d, progress %d, shield %d/%d\n", next, game.missionNumber,
                    game.travelProgress, player.shield, player.maxShield);
        std::exit(0);
    };
    s.onFrame = onFrame;
    s.inputs = std::move(inputs);
    s.maxFrames = maxFrames;
    return runScenario(s);
}

// Stationed at planet `at` of a freshly assigned system, heading for `to`.
void placeCampaign(int system, int at, int to) {
    game.system = int8_t(system);
    assignSystemMissions(system);
    game.currentPlanet = int8_t(at);
    game.targetPlanet = int8_t(to);
    game.shieldLevel = 4;
    game.travelProgress = 0;
}

// Pixels inside the area that differ between two saved frames.
int changedPixels(const std::string& before, const std::string& after, const SDL_Rect& area) {
    SDL_Surface* a = IMG_Load(before.c_str());
    SDL_Surface* b = IMG_Load(after.c_str());
    int changed = -1;
    if (a && b) {
        SDL_Surface* x = SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_RGB888, 0);
        SDL_Surface* y = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_RGB888, 0);
        changed = 0;
        for (int row = area.y; row < area.y + area.h; row++)
            for (int col = area.x; col < area.x + area.w; col++) {
                const Uint32* p = static_cast<const Uint32*>(x->pixels) + row * x->pitch / 4 + col;
                const Uint32* q = static_cast<const Uint32*>(y->pixels) + row * y->pitch / 4 + col;
                if (*p != *q) changed++;
            }
        SDL_FreeSurface(x);
        SDL_FreeSurface(y);
    }
    if (a) SDL_FreeSurface(a);
    if (b) SDL_FreeSurface(b);
    return changed;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(BaseScreen, TheLaunchSlotLaunchesAnOpenMissionAndTheLastSlotLeavesForTheTitle) {
    ASSERT_ENGINE_STARTS();
    struct Case {
        const char* name;
        int planet; // in Spirit: 0 offers mission 1, 6 none
        bool stays; // still at the base after the first click
        std::vector<ScenarioInput> inputs;
        const char* printed;
    } cases[] = {
        {"click on the mission icon", 0, false, {clickAt(5, iconX(0), ICON_CENTRE_Y)}, "base returned 2, mission 1,"},
        {"pad: point, then fire",
         0,
         false,
         {pointAt(5, iconX(0), ICON_CENTRE_Y), {.frame = 8, .kind = ScenarioInput::ButtonDown, .code = PAD_FIRE}},
         "base returned 2, mission 1,"},
        // A done planet leaves the slot empty: the click there does nothing, the exit icon works.
        {"done planet: empty slot, then exit",
         0,
         true,
         {clickAt(5, iconX(0), ICON_CENTRE_Y), clickAt(30, iconX(7), ICON_CENTRE_Y)},
         "base returned 0, mission 0,"},
        {"exit icon", 0, false, {clickAt(5, iconX(7), ICON_CENTRE_Y)}, "base returned 0, mission 0,"},
        // A save file can mark a planet without a mission as open: there is still nothing to fly.
        {"open state but no mission",
         6,
         true,
         {clickAt(5, iconX(0), ICON_CENTRE_Y), clickAt(30, iconX(7), ICON_CENTRE_Y)},
         "base returned 0, mission 0,"},
    };
    for (const Case& c : cases) {
        int planet = c.planet;
        bool stays = c.stays;
        ScenarioResult r = runBase(
            [planet, stays] {
                placeCampaign(0, planet, planet);
                game.missionNumber = 0;
                if (stays) planets[planet].missionState = planets[planet].missionId == -1 ? 0 : 1;
            },
            c.inputs, 100,
            [](int frame) {
                if (frame == 25) std::printf("still at the base\n");
            });
        EXPECT_EQ(r.exitStatus, 0) << c.name;
        EXPECT_TRUE(contains(r.output, c.printed)) << c.name << ": " << r.output;
        EXPECT_EQ(contains(r.output, "still at the base"), stays) << c.name << ": " << r.output;
    }
}

TEST(BaseScreen, JourneysTakeTheirFramesAndRefillTheShieldOnlyOnArrival) {
    ASSERT_ENGINE_STARTS();
    // In Sol there are no interceptions before planet 2's mission opens, so every journey arrives.
    struct Case {
        const char* name;
        int from, to, progress, frames;
    } cases[] = {
        {"one planet apart", 8, 7, 1, 90},
        {"three apart, at speed 1", 8, 5, 1, 449},
        {"resumed at 200 after an interception", 8, 4, 200, 250},
    };
    for (const Case& c : cases) {
        Case k = c;
        ScenarioResult r = runBase(
            [k] {
                placeCampaign(3, k.from, k.to);
                game.travelProgress = k.progress; // the screen opens on the journey at once
                player.shield = 7;
            },
            {}, 600,
            [k](int frame) {
                static bool arrived = false;
                if (frame == 3) std::printf("shield on the way %d\n", player.shield);
                if (!arrived && game.currentPlanet == k.to) {
                    arrived = true;
                    std::printf("arrived on frame %d, shield %d, progress %d\n", frame, player.shield,
                                game.travelProgress);
                    const bool named =
                        planets[k.to].name[0] && !std::strcmp(game.currentPlanetName, planets[k.to].name);
                    std::printf("stationed under the planet's name: %s\n", named ? "yes" : "no");
                }
            });
        EXPECT_TRUE(contains(r.output, "shield on the way 7\n")) << c.name << ": " << r.output;
        // The first loop frame sets off; each journey frame after it adds the speed.
        char arrival[96];
        std::snprintf(arrival, sizeof arrival, "arrived on frame %d, shield 100, progress 0\n", c.frames + 3);
        EXPECT_TRUE(contains(r.output, arrival)) << c.name << ": " << r.output;
        EXPECT_TRUE(contains(r.output, "stationed under the planet's name: yes")) << c.name << ": " << r.output;
    }
}

TEST(BaseScreen, AnInterceptionLeavesForMission27KeepingTheJourneyAndTheShield) {
    ASSERT_ENGINE_STARTS();
    ScenarioResult r = runBase(
        [] {
            placeCampaign(2, 0, 5); // Mordor: one chance in 150 each frame
            game.travelProgress = 1;
            player.shield = 7;
        },
        {}, 600);
    int next = -1, mission = -1, progress = -1, shield = -1, maxShield = -1;
    size_t at = r.output.find("base returned");
    ASSERT_NE(at, std::string::npos) << r.output;
    std::sscanf(r.output.c_str() + at, "base returned %d, mission %d, progress %d, shield %d/%d", &next, &mission,
                &progress, &shield, &maxShield);
    EXPECT_EQ(next, 2);
    EXPECT_EQ(mission, 27);
    EXPECT_GT(progress, 1);
    EXPECT_LT(progress, 450);
    EXPECT_EQ(shield, 7);
    EXPECT_EQ(maxShield, 100);
}

TEST(BaseScreen, OptionsAutosaveRowCyclesThroughTheFiveSlotsBackToNone) {
    ASSERT_ENGINE_STARTS();
    std::vector<ScenarioInput> inputs = {clickAt(5, iconX(6), ICON_CENTRE_Y)};
    for (int n = 0; n < 6; n++) inputs.push_back(clickAt(10 + 3 * n, 460, 333));
    inputs.push_back(clickAt(40, iconX(7), ICON_CENTRE_Y));
    ScenarioResult r = runBase([] { placeCampaign(0, 0, 0); }, inputs, 100,
                               [](int) {
                                   static int shown = -2;
                                   if (campaignOptions.autosaveSlot != shown)
                                       std::printf("autosave %d\n", shown = campaignOptions.autosaveSlot);
                               });
    EXPECT_TRUE(contains(r.output, "autosave -1\nautosave 0\nautosave 1\nautosave 2\nautosave 3\nautosave 4\n"
                                   "autosave -1\nbase returned 0"))
        << r.output;
}

TEST(BaseScreen, JourneyRules) {
    struct SpeedCase {
        int from, to, speed;
    } speeds[] = {{0, 1, 5}, {3, 1, 2}, {0, 3, 1}, {9, 0, 1}};
    for (const SpeedCase& c : speeds) EXPECT_EQ(journeySpeed(c.from, c.to), c.speed) << c.from << " to " << c.to;

    struct PeriodCase {
        int system;
        int solPlanet2State;
        int period;
    } periods[] = {
        {0, 0, 0}, {1, 0, 300}, {2, 0, 150}, {3, -1, 0}, {3, 0, 100}, {3, 1, 0},
    };
    for (const PeriodCase& c : periods) {
        game.system = int8_t(c.system);
        assignSystemMissions(c.system);
        planets[2].missionState = int8_t(c.solPlanet2State);
        EXPECT_EQ(interceptionPeriod(), c.period) << "system " << c.system << ", planet 2 " << c.solPlanet2State;
    }
}

// Each icon opens its panel over the backdrop: most of the panel's area changes from the map.
// Pixels of the line under icon slot k that are lit, and that are yellow.
int pixelsUnderIcon(const std::string& frame, int slot, bool (*counts)(FrameColour)) {
    SDL_Surface* shot = loadSavedFrame(frame);
    int count = 0;
    for (int y = 536; shot && y < 552; y++)
        for (int x = iconX(slot) - 40; x < iconX(slot) + 40; x++) count += counts(savedFramePixel(shot, x, y));
    if (shot) SDL_FreeSurface(shot);
    return count;
}
int litUnderIcon(const std::string& frame, int slot) {
    return pixelsUnderIcon(frame, slot, [](FrameColour c) { return c.r > 200 && c.g > 200; });
}
int yellowUnderIcon(const std::string& frame, int slot) {
    return pixelsUnderIcon(frame, slot, [](FrameColour c) { return c.r > 200 && c.g > 200 && c.b < 60; });
}

TEST(BaseScreen, IconsOpenTheirPanels) {
    ASSERT_ENGINE_STARTS();
    struct Panel {
        int slot;
        SDL_Rect area;
    } panels[] = {
        {2, {100, 80, 600, 330}},  // status
        {3, {200, 100, 350, 300}}, // save
        {4, {100, 180, 600, 120}}, // shop: the item panel
        {5, {170, 70, 450, 400}},  // comms
        {6, {230, 130, 320, 240}}, // options
    };
    const std::string folder = makeTempDir("qv-base");
    std::vector<ScenarioInput> inputs = {{.frame = 4, .kind = ScenarioInput::Screenshot, .path = folder + "/map.png"}};
    int frame = 5;
    for (const Panel& p : panels) {
        inputs.push_back(clickAt(frame, iconX(p.slot), ICON_CENTRE_Y));
        const std::string shot = folder + "/slot" + std::to_string(p.slot) + ".png";
        inputs.push_back({.frame = frame + 4, .kind = ScenarioInput::Screenshot, .path = shot});
        frame += 10;
    }
    ScenarioResult r = runBase([] { placeCampaign(1, 0, 3); }, inputs, frame + 2);
    ASSERT_EQ(r.screenshots.size(), 1 + std::size(panels)) << r.output;
    // Each icon is named under it, the open panel's name in yellow.
    EXPECT_GT(yellowUnderIcon(r.screenshots[0], 1), 30) << "the map is open";
    for (int slot = 0; slot < 8; slot++) EXPECT_GT(litUnderIcon(r.screenshots[0], slot), 30) << "slot " << slot;
    for (size_t n = 0; n < std::size(panels); n++) {
        const SDL_Rect& a = panels[n].area;
        EXPECT_GT(changedPixels(r.screenshots[0], r.screenshots[n + 1], a), a.w * a.h / 2) << "slot " << panels[n].slot;
        EXPECT_GT(yellowUnderIcon(r.screenshots[n + 1], panels[n].slot), 30) << "slot " << panels[n].slot;
        EXPECT_EQ(yellowUnderIcon(r.screenshots[n + 1], 1), 0) << "the map is no longer open";
    }
    removeTree(folder);
}

// Pixels of the area that are not black.
int litPixels(const std::string& frame, const SDL_Rect& area) {
    SDL_Surface* shot = loadSavedFrame(frame);
    int lit = -1;
    if (shot) {
        lit = 0;
        for (int y = area.y; y < area.y + area.h; y++)
            for (int x = area.x; x < area.x + area.w; x++) {
                const FrameColour c = savedFramePixel(shot, x, y);
                if (c.r + c.g + c.b > 0) lit++;
            }
        SDL_FreeSurface(shot);
    }
    return lit;
}

TEST(BaseScreen, AFailedAutosaveOpensTheScreenOnTheSavePanelSayingSo) {
    ASSERT_ENGINE_STARTS();
    const std::string folder = makeTempDir("qv-base");
    const std::string shot = folder + "/failed.png";
    ScenarioResult r = runBase(
        [] {
            placeCampaign(0, 0, 0);
            campaignOptions.autosaveSlot = 0;
            fs::create_directory("save01.dat"); // a folder where the save should go
            autosave();
        },
        {{.frame = 4, .kind = ScenarioInput::Screenshot, .path = shot}, clickAt(6, iconX(7), ICON_CENTRE_Y)}, 20);
    EXPECT_TRUE(contains(r.errors, "Error Saving Game to Slot 1\n")) << r.errors;
    ASSERT_EQ(r.screenshots.size(), 1u) << r.output;
    // The panel sits at (200, 100); its message line is at y 200 of it, "Save Failed" from x 130.
    EXPECT_GT(litPixels(shot, {330, 300, 99, 16}), 50) << "Save Failed";
    EXPECT_EQ(litPixels(shot, {217, 300, 100, 16}), 0) << "no help line: no slot is chosen";
    EXPECT_GT(litPixels(shot, {205, 110, 338, 25}), 338 * 20) << "the first slot row";
    removeTree(folder);
}

} // namespace
