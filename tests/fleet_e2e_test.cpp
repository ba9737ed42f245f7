// A mission's fleet in the real flight loop, headless on the virtual clock: the fleet file's craft
// and the random wave are in place at launch, Rezizo flies beside the player, the craft fight on
// their own, losses are refilled by the reinforcement clock, and kills are credited to whoever
// made them.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include "state/gamestate.h"
#include "state/cheats.h"
#include "flight/flightstate.h"
#include "core/engine.h"
#include "game/flightloop.h"
#include "core/input.h"
#include "game/startup.h"
#include "state/craft.h"
#include "scenario.h"
#include "state/mission.h"
#include "core/random.h"

namespace fs = std::filesystem;

namespace {

// Plays one mission through runMission with scripted keys and checks what it prints. fleetPackage
// builds the data, the scenario's entry sets up the game and starts the mission, and its frame
// callback watches the craft, counts arrivals and gives up after the fight. Both print lines of a
// key and its values; reported turns them into a map that the test compares, so a figure that was
// not printed reads as an empty string.
constexpr int FLEET_MISSION = 3;
// At 16 ms a frame this is 96 seconds, a little over the 90 that the clock check asks for.
constexpr int FIGHT_FRAMES = 6000;

std::string missionFile(const char* primary, const char* reinforcementPeriod) {
    // primary must end with its own newline. Its two lines, five filler blocks of two lines and
    // the period make 13 lines.
    std::string text = std::string(primary);
    for (int i = 0; i < 5; i++) text += "Nothing\n0 -1 -1 -2 1\n";
    return text + reinforcementPeriod + "\n";
}

// The built package's tree (real class file and sprites) with one fleet mission; every other
// mission is quiet and has no fleet.
const std::string& fleetPackage() {
    static std::string package;
    // A failed build leaves the string empty, so the next call tries again and the test can tell.
    if (!package.empty()) return package;
    fs::path tree = makeTempDir("qv-fleet-e2e-tree");
    fs::copy(startupTree(), tree, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(tree / "data");
    for (int n = 0; n < MISSION_COUNT; n++) {
        char name[40];
        // Mission files have two digits and fleet files do not: mission 3 gets mission03.dat and
        // aliens3.dat.
        std::snprintf(name, sizeof name, "data/mission%.2d.dat", n);
        writeFile((tree / name).string(), n == FLEET_MISSION
                                              ? missionFile("Destroy the raiders\n2 100 200 -2 0\n", "60")
                                              : missionFile("Nothing\n0 -1 -1 -2 1\n", "-1"));
        std::snprintf(name, sizeof name, "data/aliens%d.dat", n);
        // Pairs of slot and class up to -1: slots 0 and 1 get class 15, slot 2 gets class 0.
        writeFile((tree / name).string(), n == FLEET_MISSION ? "0 15\n1 15\n2 0\n-1\n" : "-1\n");
    }
    std::string folder = makeTempDir("qv-fleet-e2e-pak");
    if (fs::exists(tree / "gfx/razirud1.png") && fs::exists(tree / "data/resources_spirit.dat") &&
        buildPackage(tree.string(), folder + "/quorvantide.pak"))
        package = folder + "/quorvantide.pak";
    removeTree(tree.string());
    return package;
}

std::map<std::string, std::string> reported(const std::string& output) {
    std::map<std::string, std::string> values;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // Splits at the first space, so "wave 9 of 9" gives "9 of 9" under wave. Lines without a
        // space are dropped, and a repeated key keeps its last value.
        size_t space = line.find(' ');
        if (space != std::string::npos) values[line.substr(0, space)] = line.substr(space + 1);
    }
    return values;
}

TEST(FleetEndToEnd, AFleetMissionFightsOnItsOwnAndRefillsItsWave) {
    ASSERT_FALSE(fleetPackage().empty()) << "the fleet package could not be built";
    Scenario scenario;
    scenario.package = fleetPackage();
    scenario.maxFrames = 20000;
    scenario.entry = [] {
        startEngineForTests();
        // The child starts as a copy of the test process: nothing of an earlier test may show.
        std::memset(aliens, 0, sizeof aliens);
        // The frame callback takes a sprite here as a sign that the flight has begun, so one left
        // from before could start the count during the briefing.
        player.sprite[0] = nullptr;
        campaignOptions.musicOn = 0;
        game.missionNumber = FLEET_MISSION;
        game.hasRezizo = 1;
        cheats.infiniteShield = 1;
        seedRandom(11);
        std::printf("returned %d\n", runMission());
        std::exit(0);
    };
    scenario.onFrame = [](int frame) {
        static int flightFrame = -1, arrivals = 0;
        static bool wasActive[ALIEN_SLOT_COUNT];
        if (flightFrame < 0 && player.sprite[0] && aliens[SLOT_REZIZO].active) {
            flightFrame = 0;
            // The confirm key may still be down from the briefing; it is let go so that it is not
            // held through the flight.
            scenarioPress(ScenarioInput::KeyUp, KEY_LCTRL);
            std::printf("fleet %d %d %d\n", aliens[0].classId, aliens[1].classId, aliens[2].classId);
            int wave = 0;
            for (int slot = 0; slot < flight.waveSlotCount; slot++) wave += aliens[slot].active;
            std::printf("wave %d of %d\n", wave, flight.waveSlotCount);
            std::printf("wingman %d %d\n", aliens[SLOT_REZIZO].classId, aliens[SLOT_REZIZO].flags & FRIEND ? 1 : 0);
            for (int slot = 0; slot < ALIEN_SLOT_COUNT; slot++) wasActive[slot] = aliens[slot].active;
        }
        if (flightFrame < 0 || flightFrame > FIGHT_FRAMES + 2) {
            // Confirm the briefing, and the pages after the flight.
            if (frame % 4 == 0)
                scenarioPress(ScenarioInput::KeyDown, KEY_LCTRL);
            else if (frame % 4 == 2)
                scenarioPress(ScenarioInput::KeyUp, KEY_LCTRL);
            if (flightFrame > 0) flightFrame++;
            return;
        }
        // An arrival is a slot that was empty last frame and is filled now. wasActive was filled
        // at launch, so the starting wave does not count.
        for (int slot = 0; slot < flight.waveSlotCount; slot++) {
            if (aliens[slot].active && !wasActive[slot]) arrivals++;
            wasActive[slot] = aliens[slot].active;
        }
        // The figures are printed before the keys that leave the mission: P at frame 6000, Escape
        // and y at 6002, and from 6003 the confirm key again.
        if (flightFrame == FIGHT_FRAMES) {
            std::printf("tally %d %d %d\n", game.rezizoKills, game.killsByOthers, game.kills);
            std::printf("arrivals %d\n", arrivals);
            std::printf("clock %d\n", missionClock.seconds);
            scenarioPress(ScenarioInput::KeyDown, KEY_P);
        }
        if (flightFrame == FIGHT_FRAMES + 2) {
            scenarioPress(ScenarioInput::KeyDown, KEY_ESCAPE);
            scenarioPress(ScenarioInput::KeyDown, 'y'); // abandon: yes
        }
        flightFrame++;
    };
    ScenarioResult result = runScenario(scenario);
    auto values = reported(result.output);
    EXPECT_EQ(values["fleet"], "15 15 0") << result.output.substr(0, 3000);
    // The fleet file fills three of the nine slots, so the other six craft were added by the
    // set-up.
    EXPECT_EQ(values["wave"], "9 of 9") << "the fleet set-up tops the wave slots up";
    EXPECT_EQ(values["wingman"], "102 1");
    int rezizoKills = -1, otherKills = -1, playerKills = -1;
    ASSERT_EQ(std::sscanf(values["tally"].c_str(), "%d %d %d", &rezizoKills, &otherKills, &playerKills), 3)
        << result.output.substr(0, 3000);
    EXPECT_GT(rezizoKills, 0) << "Rezizo shoots down enemies by herself";
    EXPECT_EQ(playerKills, 0) << "the player never fired";
    EXPECT_GT(std::atoi(values["arrivals"].c_str()), 0) << "losses are refilled while the mission runs";
    EXPECT_GE(std::atoi(values["clock"].c_str()), 90) << "6000 frames are 96 seconds of mission time";
    EXPECT_EQ(values["returned"], "4") << "lost: the title's menu at once";
}

} // namespace
