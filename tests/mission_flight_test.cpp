// Missions flown by the real game headless on the virtual clock, from the briefing to where
// they lead: a won mission pays, is recorded and marks its planet done; a timed objective
// fails the mission at the end of its countdown; the script speaks on its second.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "state/gamestate.h"
#include "flight/flightstate.h"
#include "core/engine.h"
#include "game/flightloop.h"
#include "game/startup.h"
#include "state/craft.h"
#include "mission_fixtures.h"
#include "scenario.h"

namespace {

namespace fs = std::filesystem;

constexpr int FLOWN_MISSION = 3; // offered at planet 2 of the first system
constexpr int FLOWN_PLANET = 2;

std::string firstRadioLine;

void flyTheMission() {
    startEngineForTests();
    campaignOptions.musicOn = 0;
    game.currentPlanet = FLOWN_PLANET;
    game.missionNumber = FLOWN_MISSION;
    int next = runMission();
    std::printf("next section %d, planet state %d, cash %d, time played %d, failed %d, radio '%s'\n", next,
                planets[FLOWN_PLANET].missionState, game.cash, game.timePlayed, anyPrimaryFailed() ? 1 : 0,
                firstRadioLine.c_str());
    std::exit(0);
}

// Ctrl confirms the briefing and the summary; in flight it only fires the guns.
void pressCtrlNowAndThen(int frame) {
    if (firstRadioLine.empty() && textLines.line[3].life > 0) firstRadioLine = textLines.line[3].text;
    if (frame % 20 == 0) scenarioPress(ScenarioInput::KeyDown, KEY_LCTRL);
    if (frame % 20 == 10) scenarioPress(ScenarioInput::KeyUp, KEY_LCTRL);
}

class MissionFlight : public ::testing::Test {
protected:
    std::string tree = makeTempDir("qv-flight-tree");
    std::string folder = makeTempDir("qv-flight");

    void TearDown() override {
        removeTree(tree);
        removeTree(folder);
    }
    std::string run(const std::string& definition, const std::string& script) {
        fs::copy(startupTree(), tree, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        writeFile(tree + "/data/mission03.dat", definition);
        writeFile(tree + "/data/script3.txt", script);
        writeFile(tree + "/data/aliens.dat", harmlessClassFile()); // an empty field
        addFlightStandIns(tree);
        std::string package = folder + "/flight.pak";
        if (!buildPackage(tree, package)) return "no package";
        Scenario s;
        s.package = package;
        s.entry = flyTheMission;
        s.onFrame = pressCtrlNowAndThen;
        s.maxFrames = 20000;
        ScenarioResult r = runScenario(s);
        EXPECT_EQ(r.exitStatus, 0) << r.output;
        return r.output;
    }
};

TEST_F(MissionFlight, ClearedFieldIsWonPaidAndRecorded) {
    std::string output =
        run(missionFile({"Clear the area\n1 -1 0 -2 0\n"}, -1), "2 FACE_RUZ -1 0 Sector looks quiet, Reziv.\n0\n");
    EXPECT_NE(output.find("next section 1, planet state 1, cash 250,"), std::string::npos) << output;
    EXPECT_NE(output.find("failed 0"), std::string::npos) << output;
}

TEST_F(MissionFlight, TimedObjectiveFailsWhenItsMinuteRunsOut) {
    std::string output = run(missionFile({"Destroy the raiders in time\n2 100 5 1 0\n"}, -1),
                             "2 FACE_RUZ -1 0 One minute, Reziv. Make it count.\n0\n");
    EXPECT_NE(output.find("next section 4, planet state 0"), std::string::npos) << "lost: the title's menu" << output;
    EXPECT_NE(output.find("failed 1"), std::string::npos) << output;
    EXPECT_NE(output.find("radio 'One minute, Reziv. Make it count.'"), std::string::npos) << output;
}

} // namespace
