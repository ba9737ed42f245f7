// Campaign state: a new game, the missions of each system, unlocking and the story's moves.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "mission_fixtures.h"
#include "campaign/progress.h"

namespace {

// Checks how the campaign moves forward by running the real rules on the global planet table and
// comparing what they leave there. newGame and assignSystemMissions fill the table,
// unlockNextMissions brings waiting missions closer to opening, and advanceCampaign records a win
// and may move the player to another system. A mission state of 0 is open, 1 is done, and a
// negative number is how many unlocking steps remain. offeredMissions reduces the table to
// comparable rows, which the expected lists spell out as planet, mission and state.
struct PlanetSetup {
    int planet, missionId, state;
};

// Planets with mission -1 are left out and the rest come in index order, so an expected list must
// be sorted by planet.
std::vector<PlanetSetup> offeredMissions() {
    std::vector<PlanetSetup> offered;
    for (int i = 0; i < PLANET_COUNT; i++)
        if (planets[i].missionId != -1) offered.push_back({i, planets[i].missionId, planets[i].missionState});
    return offered;
}

// The vector comparison in EXPECT_EQ needs this, as a plain struct has no equality of its own.
bool operator==(const PlanetSetup& a, const PlanetSetup& b) {
    return a.planet == b.planet && a.missionId == b.missionId && a.state == b.state;
}

// GoogleTest finds this by name and uses it to print a row when a comparison fails, in place of
// raw bytes.
void PrintTo(const PlanetSetup& p, std::ostream* out) {
    *out << "{planet " << p.planet << ", mission " << p.missionId << ", state " << p.state << "}";
}

TEST(NewGame, ResetsTheCampaignAndOffersTheFirstMissions) {
    FixturePackage package("new_game");
    addCampaignFiles(package);
    ASSERT_TRUE(package.use("data/weapons.dat"));
    // Fills the state with a value that none of the checks expect, so a field that newGame forgets
    // cannot pass by already being 0.
    std::memset(&game, 0x7f, sizeof game);
    // Set beforehand because a new game must keep the screen choice, while sound and music come
    // out off with no audio channels.
    campaignOptions.fullScreen = 1;
    engine.audioChannels = 0;
    newGame();
    EXPECT_EQ(campaignOptions.soundOn, 0);
    EXPECT_EQ(campaignOptions.musicOn, 0);
    EXPECT_EQ(campaignOptions.fullScreen, 1);
    EXPECT_EQ(game.system, 0);
    EXPECT_EQ(game.missionNumber, 0);
    EXPECT_EQ(game.currentPlanet, -1);
    EXPECT_EQ(game.targetPlanet, -1);
    EXPECT_EQ(campaignOptions.autosaveSlot, -1);
    EXPECT_EQ(game.cash, 0);
    EXPECT_EQ(game.kills, 0);
    EXPECT_EQ(game.hasRezizo, 0);
    EXPECT_EQ(game.secondaryObjectivesDone, 0);
    EXPECT_EQ(game.timePlayed, 0);
    EXPECT_EQ(game.experimentalFighterShield, 1000);
    EXPECT_EQ(game.travelProgress, 0);
    EXPECT_EQ(game.powerupReloadLimit, 13);
    EXPECT_EQ(game.powerupDamageLimit, 2);
    EXPECT_EQ(game.powerupOutputLimit, 2);
    EXPECT_EQ(game.maxPlasmaCells, 100);
    EXPECT_EQ(game.maxRockets, 10);
    EXPECT_EQ(game.shieldLevel, 1);
    EXPECT_EQ(player.weapon[1], 5);
    EXPECT_EQ(player.shield, 25);
    EXPECT_EQ(player.ammo[1], 5);
    EXPECT_EQ(missionTable[12].primary[0].count, 13) << "the definitions are read again";
    EXPECT_EQ(offeredMissions(), (std::vector<PlanetSetup>{{0, 1, 0}, {1, 2, 0}, {2, 3, 0}, {3, 4, 0}, {4, 5, -1}}));
    engine.audioChannels = 2;
}

TEST(SystemMissions, EachSystemOffersItsChapter) {
    // The three calls reuse one table, so each must also clear what the last one offered: planet 9
    // holds mission 12 in system 2 and must be absent from the list for system 3.
    assignSystemMissions(1);
    EXPECT_EQ(offeredMissions(),
              (std::vector<PlanetSetup>{{0, 7, 0}, {1, 8, 0}, {2, 9, -1}, {3, 10, -1}, {4, 11, -2}, {9, 6, 0}}));
    assignSystemMissions(2);
    EXPECT_EQ(offeredMissions(),
              (std::vector<PlanetSetup>{
                  {0, 13, 0}, {1, 14, 0}, {2, 15, -1}, {3, 16, -1}, {4, 17, -2}, {5, 18, -3}, {9, 12, 0}}));
    assignSystemMissions(3);
    EXPECT_EQ(
        offeredMissions(),
        (std::vector<PlanetSetup>{
            {1, 26, -5}, {2, 25, -4}, {3, 24, -3}, {4, 23, -2}, {5, 22, -1}, {6, 21, 0}, {7, 20, 0}, {8, 19, 0}}));
    for (int i = 0; i < PLANET_COUNT; i++)
        if (planets[i].missionId == -1) {
            // A planet with nothing to offer carries the same state as a finished one.
            EXPECT_EQ(planets[i].missionState, 1) << "planet " << i;
        }
}

TEST(Unlocking, LockedMissionsOpenOnlyWhenNoneIsOpen) {
    assignSystemMissions(3);
    unlockNextMissions();
    EXPECT_EQ(planets[5].missionState, -1) << "19 to 21 are still open";
    // With missions 19 to 21 done nothing is open, so the next call may lift 22 from -1 to 0 and
    // 23 from -2 to -1.
    for (int planet : {8, 7, 6}) planets[planet].missionState = 1;
    for (int mission = 22; mission <= 26; mission++) {
        unlockNextMissions();
        int open = 0;
        for (const Planet& planet : planets)
            if (planet.missionState == 0 && planet.missionId != -1) {
                open++;
                EXPECT_EQ(planet.missionId, mission);
            }
        EXPECT_EQ(open, 1) << "Sol opens one mission at a time";
        // This call must change nothing, because the mission is still open; 23 therefore still
        // waits at -1 when the pass for 22 ends.
        unlockNextMissions();
        for (Planet& planet : planets)
            if (planet.missionId == mission) planet.missionState = 1;
    }
    // Comparing the whole table byte by byte catches a change in any field of any planet.
    Planet before[PLANET_COUNT];
    std::memcpy(before, planets, sizeof planets);
    unlockNextMissions();
    EXPECT_EQ(std::memcmp(before, planets, sizeof planets), 0) << "all done: nothing changes";
}

TEST(Unlocking, OpenPlanetWithoutAMissionDoesNotHoldBackTheNextStep) {
    assignSystemMissions(1);
    // Finishes missions 6, 7 and 8, the open ones of this system, so that the only state of 0 left
    // is on a planet without a mission.
    for (int planet : {9, 0, 1}) planets[planet].missionState = 1;
    planets[6].missionState = 0; // nothing offered there
    unlockNextMissions();
    EXPECT_EQ(planets[2].missionState, 0);
    EXPECT_EQ(planets[3].missionState, 0) << "missions 9 and 10 open together";
    // One step only: mission 11 goes from -2 to -1.
    EXPECT_EQ(planets[4].missionState, -1);
}

// Apart from the name and missionWon, the fields are the values expected after the move; the test
// works out its starting state from them.
struct StoryMoveCase {
    const char* name;
    int missionWon;
    int system, planet, missionNumber;
    const char* planetName;
    int shieldLevel;
};

const StoryMoveCase storyMoves[] = {
    {"FirstMissionBasesThePlayerAtHail", 0, 0, 0, 1, "Hail", 1},
    {"SpiritFinaleMovesToEyananth", 5, 1, 0, 6, "Nerod", 2},
    {"RivalMissionMovesToMordor", 11, 2, 0, 12, "Odeon", 3},
    {"MordorFinaleMovesToSol", 18, 3, 8, 19, "Pluto", 4},
};

class StoryMoves : public ::testing::TestWithParam<StoryMoveCase> {};

TEST_P(StoryMoves, AdvanceCampaign) {
    const StoryMoveCase& c = GetParam();
    // A move raises the system by one, so the start is one lower: 2 starts from 1. The first row
    // stays in system 0. The shield level below is derived in the same way.
    game.system = static_cast<int8_t>(c.system == 0 ? 0 : c.system - 1);
    game.missionNumber = static_cast<uint8_t>(c.missionWon);
    game.shieldLevel = static_cast<uint8_t>(c.shieldLevel == 1 ? 1 : c.shieldLevel - 1);
    // Planet 4 is the answer in none of the rows, so the expected planet can only come from
    // advanceCampaign.
    game.currentPlanet = 4;
    advanceCampaign();
    EXPECT_EQ(game.system, c.system);
    EXPECT_EQ(game.currentPlanet, c.planet);
    EXPECT_EQ(game.targetPlanet, c.planet);
    EXPECT_EQ(game.missionNumber, c.missionNumber);
    EXPECT_STREQ(game.currentPlanetName, c.planetName);
    EXPECT_STREQ(game.targetPlanetName, "None");
    EXPECT_EQ(game.shieldLevel, c.shieldLevel);
    // Stays false if no planet offers the next mission, so a missing mission fails as well as a
    // locked one.
    bool nextIsOpen = false;
    for (const Planet& planet : planets)
        if (planet.missionId == c.missionNumber) nextIsOpen = planet.missionState == 0;
    EXPECT_TRUE(nextIsOpen);
}

INSTANTIATE_TEST_SUITE_P(Campaign, StoryMoves, ::testing::ValuesIn(storyMoves),
                         [](const auto& test) { return std::string(test.param.name); });

// Mission 14 belongs to planet 1 in system 2 and does not end the chapter, so the system and the
// stationed planet stay and mission 13 on planet 0 remains open.
TEST(StoryMoves, PlanetMissionMarksOnlyTheStationedPlanetDone) {
    assignSystemMissions(2);
    game.system = 2;
    game.currentPlanet = 1;
    game.missionNumber = 14;
    advanceCampaign();
    EXPECT_EQ(planets[1].missionState, 1);
    EXPECT_EQ(planets[0].missionState, 0);
    EXPECT_EQ(game.system, 2);
    EXPECT_EQ(game.targetPlanet, 1);
    EXPECT_STREQ(game.targetPlanetName, "None");
}

} // namespace
