// The class file, class sprites, fleet files with their bad-data rules, the mission rules of the
// fleet set-up, random reinforcements, placement and the wingmen; against a small fixture package.
#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include "state/gamestate.h"
#include "flight/hud.h"
#include "flight/flightstate.h"
#include "core/engine.h"
#include "core/package.h"
#include "state/craft.h"
#include "flight/fleet.h"
#include "flight_fixture.h"
#include "scenario.h"
#include "flight/weapons.h"

namespace {

// Checks how class and fleet data become craft. fixtureClassFile and buildFixturePackage write a
// small package, FleetTest loads its classes before each of its tests, and the tests then pick a
// mission number, run the set-up and read the aliens array and the HUD target. The plain rows
// share simple values, so a field that differs from its row shows a mission or class rule at work.
// The game state, craft and image table are global, so a test that sets up several missions
// carries the state of one into the next.
constexpr int MAX_SHIELD_ZERO_TEMPLATE = 30;
constexpr int BIG_TEMPLATE = 5;        // maxShield 200: wreck limit would be -600
constexpr int BAD_SPRITE_TEMPLATE = 6; // sprite index 70 lies past the image table
constexpr int DETAILED_TEMPLATE = 7;

// Template k has class id k (39 is the courier, id 101), a 10 + k shield and sprites 2 / 3;
// a few rows differ where a test needs them.
std::string fixtureClassFile(int rows = CLASS_COUNT) {
    std::string text;
    for (int k = 0; k < rows; k++) {
        char line[160];
        int id = k == 39 ? 101 : k;
        int shield = k == MAX_SHIELD_ZERO_TEMPLATE ? 0 : k == BIG_TEMPLATE ? 200 : 10 + k;
        int sprite = k == BAD_SPRITE_TEMPLATE ? 70 : 2;
        uint32_t flags = k == 3 || k == 14 ? FRIEND : ENEMY | MAY_FLEE;
        // Values differ nearly throughout this row, so fields read in the wrong order show up in
        // the field-by-field test.
        if (k == DETAILED_TEMPLATE)
            std::snprintf(line, sizeof line, "7 3 5 20 21 8 9 15 18 25 8 150 50 2 129 %u\n", ENEMY | NO_LINE_UP);
        else
            std::snprintf(line, sizeof line, "%d 1 3 %d %d %d 3 2 2 10 0 25 20 1 20 %u\n", id, shield, shield, sprite,
                          flags);
        text += line;
    }
    return text;
}

std::string buildFixturePackage(const std::string& classFile, const std::map<int, std::string>& fleets) {
    const std::string tree = makeTempDir("qv-fleet-tree");
    writeFile(tree + "/data/aliens.dat", classFile);
    for (const auto& [number, text] : fleets) writeFile(tree + "/data/aliens" + std::to_string(number) + ".dat", text);
    const std::string package = makeTempDir("qv-fleet-pak") + "/fleet.pak";
    EXPECT_TRUE(buildPackage(tree, package));
    removeTree(tree);
    return package;
}

// Builds the package once for the suite and loads its classes anew for each test, since tests
// change craft, game state and sprites. The static string owns the text that packagePath points
// to, so it must not change while a test runs.
class FleetTest : public FlightTest {
protected:
    static inline std::string package;
    static inline const char* savedPath = nullptr;

    static void SetUpTestSuite() {
        package = buildFixturePackage(fixtureClassFile(),
                                      {
                                          {3, "2 0\n2 1\n25 0\n7 40\n8 -1\n9 2\n-1\n"}, // duplicates and bad pairs
                                          {4, "15 0  14 21  4 28  11 28  5 35  20 31  21 31  1 5  2 30  3 1 -1"},
                                          {5, "14 16 12 17 13 17 -1"},
                                          {14, "14 18 12 19 13 19 10 37 11 37 -1"},
                                          {17, "3 39 -1"},
                                          {23, "14 23 4 0 -1"},
                                          {26, "15 10 -1"},
                                      });
    }

    void SetUp() override {
        FlightTest::SetUp();
        savedPath = packagePath;
        packagePath = package.c_str();
        // With no wave slots the set-up adds no random wave craft; tests that want a wave set the
        // count themselves.
        flight.waveSlotCount = 0;
        game.hasRezizo = game.hasVurara = 0;
        game.system = 0;
        game.experimentalFighterShield = 0;
        // Catches the messages of both loading steps for loadOutput. Templates come first, since
        // the sprites are looked up by the indexes they hold.
        testing::internal::CaptureStderr();
        loadClassTemplates();
        attachClassSprites();
        loadOutput = testing::internal::GetCapturedStderr();
    }

    void TearDown() override { packagePath = savedPath; }

    std::string loadOutput;

    // Runs the whole set-up for game.missionNumber and gives what it wrote to standard error; some
    // callers drop the text and want just the set-up.
    static std::string fleetOutput() {
        testing::internal::CaptureStderr();
        setUpFleet();
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(FleetTest, ClassFileFillsTheFieldsInFileOrder) {
    const CraftClass& t = craftClasses[DETAILED_TEMPLATE];
    EXPECT_EQ(t.classId, 7);
    EXPECT_EQ(t.behaviour, 3);
    EXPECT_EQ(t.speed, 5);
    EXPECT_EQ(t.shield, 20);
    EXPECT_EQ(t.maxShield, 21);
    EXPECT_EQ(t.spriteIndex[0], 8);
    EXPECT_EQ(t.spriteIndex[1], 9);
    EXPECT_EQ(t.weapon[0], 15);
    EXPECT_EQ(t.weapon[1], 18);
    EXPECT_EQ(t.fireChance[0], 25);
    EXPECT_EQ(t.fireChance[1], 8);
    EXPECT_EQ(t.cashValue, 150);
    EXPECT_EQ(t.dropChance, 50);
    EXPECT_EQ(t.dropKind, 2);
    EXPECT_EQ(t.dropValue, 129);
    EXPECT_EQ(t.flags, uint32_t(ENEMY | NO_LINE_UP));
    EXPECT_EQ(craftClasses[39].classId, 101);
    // Class sprites come with the engine flame at the back and mid height.
    EXPECT_EQ(t.sprite[0], imageTables.craftImage[8]);
    EXPECT_EQ(t.sprite[1], imageTables.craftImage[9]);
    EXPECT_EQ(t.flameX, SHIP_W);
    EXPECT_EQ(t.flameY, SHIP_H / 2);
}

TEST_F(FleetTest, SpriteIndexPastTheImageTableLeavesTheClassWithoutASprite) {
    EXPECT_NE(loadOutput.find("data/aliens.dat"), std::string::npos) << loadOutput;
    const CraftClass& t = craftClasses[BAD_SPRITE_TEMPLATE];
    EXPECT_EQ(t.spriteIndex[0], NO_SPRITE);
    EXPECT_EQ(t.sprite[0], nullptr);
    // Such a craft overlaps nothing, so it can be placed right on top of another.
    Craft& blocker = placeAlien(0, ENEMY, 0, 0);
    Craft& ghost = aliens[1];
    ghost = craftOfClass(t);
    // It is its own owner, so the missing sprite alone must account for the missing overlap.
    ghost.owner = &ghost;
    ghost.x = blocker.x;
    ghost.y = blocker.y;
    EXPECT_FALSE(craftOverlap(ghost, blocker));
}

TEST_F(FleetTest, ClassMissingInThisSystemGetsNoSpriteInsteadOfAFreedOne) {
    SDL_Surface* kept = imageTables.craftImage[8];
    // Image 9 is still there, yet both sprites of the class have to go. The saved pointer is put
    // back before the checks, as later tests share the table.
    imageTables.craftImage[8] = nullptr; // the next system has no image 8
    testing::internal::CaptureStderr();
    attachClassSprites();
    const std::string output = testing::internal::GetCapturedStderr();
    imageTables.craftImage[8] = kept;
    EXPECT_EQ(craftClasses[DETAILED_TEMPLATE].sprite[0], nullptr);
    EXPECT_EQ(craftClasses[DETAILED_TEMPLATE].sprite[1], nullptr);
    EXPECT_NE(output.find("class 7"), std::string::npos) << output;
}

TEST(ClassFileDeathTest, ClassFileEndingEarlyStopsStartUp) {
    // Writes rows 0 to 38 and leaves out row 39. EXPECT_EXIT runs the load in a child process, so
    // the exit does not end the test run.
    const std::string shortPackage = buildFixturePackage(fixtureClassFile(39), {});
    packagePath = shortPackage.c_str();
    EXPECT_EXIT(loadClassTemplates(), testing::ExitedWithCode(1), "");
    // Points packagePath away from shortPackage, whose text is gone when the test returns.
    packagePath = "quorvantide.pak";
}

TEST_F(FleetTest, BadFleetPairsAreSkippedAndTheLastDuplicateWins) {
    game.missionNumber = 3;
    const std::string output = fleetOutput();
    EXPECT_EQ(aliens[2].classId, 1) << "the second entry for slot 2 wins";
    EXPECT_TRUE(aliens[9].active) << "a good pair after bad ones still loads";
    EXPECT_FALSE(aliens[7].active);
    EXPECT_FALSE(aliens[8].active);
    // One line per skipped pair, each naming the fleet file.
    int lines = 0;
    // The bad pairs are 25 0, 7 40 and 8 -1. The duplicate for slot 2 counts as no error and adds
    // no line, hence 3.
    for (size_t at = output.find("data/aliens3.dat"); at != std::string::npos;
         at = output.find("data/aliens3.dat", at + 1))
        lines++;
    EXPECT_EQ(lines, 3) << output;
}

TEST_F(FleetTest, FleetEntriesGetTheirClassRules) {
    game.missionNumber = 4;
    fleetOutput();
    EXPECT_EQ(aliens[15].target, &player);
    EXPECT_EQ(aliens[2].owner, &aliens[2]);
    EXPECT_EQ(aliens[2].target, &aliens[2]);

    // The row for class 21 gives a shield of 31 and MAY_FLEE, and the set-up overrides both. SetUp
    // left experimentalFighterShield at 0, which gives the full 400; the interception test stores
    // 123 and gets 123.
    const Craft& fighter = aliens[14]; // class 21, the experimental fighter
    EXPECT_FALSE(fighter.active);
    EXPECT_EQ(fighter.speed, 3);
    EXPECT_EQ(fighter.shield, 400);
    EXPECT_EQ(fighter.maxShield, 400);
    EXPECT_FALSE(fighter.flags & MAY_FLEE);

    EXPECT_TRUE(aliens[4].active) << "class 28 at or below slot 10 flies";
    EXPECT_FALSE(aliens[11].active) << "class 28 above slot 10 waits";
    EXPECT_FALSE(aliens[5].active) << "class 35 waits";
    EXPECT_EQ(aliens[20].speed, 1);
    EXPECT_EQ(aliens[21].speed, 2);
    EXPECT_EQ(aliens[20].owner, &aliens[14]);

    // The limit is minus three times maxShield, but not below -350: class 5 has 200 and would
    // reach -600, class 1 has 11 and gives -33, class 30 has 0. Slot 24 has no entry and stays at
    // 0.
    struct {
        int slot, wreckLimit;
    } wrecks[] = {{1, -350}, {2, 0}, {3, -33}, {24, 0}};
    for (const auto& w : wrecks) {
        EXPECT_EQ(aliens[w.slot].wreckLimit, w.wreckLimit) << "slot " << w.slot;
        EXPECT_EQ(aliens[w.slot].systems, aliens[w.slot].maxShield) << "slot " << w.slot;
    }
}

// The second set-up runs over the craft of the first, so mission 14 has to replace the arrangement
// of mission 5. There slots 10 and 11 hang on 12 and 13 rather than on 14.
TEST_F(FleetTest, MultiPartCraftFollowTheirMissionArrangement) {
    game.missionNumber = 5;
    fleetOutput();
    EXPECT_EQ(aliens[14].x, -400);
    EXPECT_EQ(aliens[14].y, 300);
    EXPECT_EQ(aliens[12].owner, &aliens[14]);
    EXPECT_EQ(aliens[12].dx, -20);
    EXPECT_EQ(aliens[13].dy, -21);
    EXPECT_EQ(aliens[13].target, &player);
    EXPECT_EQ(hud.targetSlot, 14);

    game.missionNumber = 14;
    fleetOutput();
    EXPECT_EQ(aliens[10].owner, &aliens[12]);
    EXPECT_EQ(aliens[11].owner, &aliens[13]);
    EXPECT_EQ(aliens[11].dx, -35);
    EXPECT_EQ(aliens[14].behaviour, 4);
    for (int slot = 10; slot <= 14; slot++) {
        EXPECT_EQ(aliens[slot].spriteIndex[0], 17) << "slot " << slot;
        EXPECT_EQ(aliens[slot].sprite[1], imageTables.craftImage[18]) << "slot " << slot;
    }
}

TEST_F(FleetTest, MissionNumberRulesOfTheFleet) {
    game.missionNumber = 17;
    fleetOutput();
    EXPECT_TRUE(aliens[3].flags & INVULNERABLE);
    EXPECT_EQ(aliens[3].spriteIndex[1], 29);
    EXPECT_TRUE(aliens[18].active) << "the ally's ship flies in mission 17";
    EXPECT_EQ(aliens[18].classId, 14);

    game.missionNumber = 23;
    // Nine wave slots are offered, 0 to 8; slot 4 may be filled because the fleet file names it.
    flight.waveSlotCount = 9;
    fleetOutput();
    EXPECT_EQ(aliens[14].flags, uint32_t(ENEMY));
    EXPECT_EQ(aliens[14].fireChance[1], 5);
    EXPECT_EQ(aliens[4].flags, uint32_t(ENEMY));
    for (int slot = 0; slot < 9; slot++)
        EXPECT_TRUE(slot == 4 || !aliens[slot].active) << "no reinforcements in mission 23, slot " << slot;

    game.missionNumber = 26;
    fleetOutput();
    const Craft& rival = aliens[15];
    EXPECT_EQ(rival.flags & (INVULNERABLE | ANCHORED | HOLDS_FIRE), uint32_t(INVULNERABLE | ANCHORED | HOLDS_FIRE));
    EXPECT_EQ(rival.x, 600);
    // Row 10 gives a shield of 20, so these values come from the mission. Three times 1500 is
    // 4500, so the wreck limit stops at -350.
    EXPECT_EQ(rival.maxShield, 1500);
    EXPECT_EQ(rival.shield, 500);
    EXPECT_EQ(rival.wreckLimit, -350);
    EXPECT_EQ(hud.targetSlot, 15);
}

// SetUp leaves hasRezizo at 0 and this test sets hasVurara, so of slots 16 and 17 just the second
// is filled in mission 3. The package has no fleet file for missions 7 and 10, so what is checked
// there comes from the mission rules.
TEST_F(FleetTest, WingmenJoinExceptWhereTheyStayBehind) {
    game.hasVurara = 1;
    game.missionNumber = 3;
    fleetOutput();
    EXPECT_FALSE(aliens[16].active);
    EXPECT_TRUE(aliens[17].active);
    EXPECT_EQ(aliens[17].classId, 103);
    EXPECT_EQ(hud.targetSlot, -1);

    game.missionNumber = 7; // Rezizo is freed from her pod here: she joins but does not fly yet
    fleetOutput();
    EXPECT_EQ(game.hasRezizo, 1);
    EXPECT_FALSE(aliens[16].active);
    EXPECT_FALSE(aliens[17].active);
    EXPECT_EQ(hud.targetSlot, 16);

    game.missionNumber = 10;
    fleetOutput();
    EXPECT_EQ(aliens[0].dropChance, 100);
    EXPECT_EQ(aliens[0].dropKind, PICKUP_ESCAPE_POD);
    EXPECT_EQ(hud.targetSlot, 0);
}

TEST_F(FleetTest, PlacedWingmenTakeTheirTemplatesAndIds) {
    game.missionNumber = 25;
    for (int slot : {16, 17, 18}) {
        placeWingman(slot);
        const Craft& w = aliens[slot];
        // The fixture rows hold no id 102 or 103, so placeWingman has to set these itself.
        EXPECT_EQ(w.classId, slot == 16 ? 102 : slot == 17 ? 103 : 14);
        EXPECT_EQ(w.owner, &w);
        EXPECT_TRUE(w.flags & INVULNERABLE) << "mission 25 keeps the wingmen alive";
        EXPECT_GE(w.x, 250);
        EXPECT_LE(w.x, 550);
        EXPECT_GE(w.y, 150);
        EXPECT_LE(w.y, 450);
    }
    game.missionNumber = 3;
    placeWingman(16);
    // Placing again rebuilds the flags, so the INVULNERABLE of mission 25 does not linger.
    EXPECT_FALSE(aliens[16].flags & INVULNERABLE);
}

TEST_F(FleetTest, ReinforcementTemplatesAndLimitsByMission) {
    flight.waveSlotCount = 9;
    struct Case {
        int mission;
        std::vector<int> classes; // every class id that may appear
    } cases[] = {
        {10, {25}}, // asteroids only: no elite or slaver replacement
        {15, {25}},
        {3, {0, 7}}, // the plain list with the 1-in-6 elite
        {25, {0, 2, 1, 11, 27, 28, 7}},
    };
    for (const Case& c : cases) {
        game.missionNumber = uint8_t(c.mission);
        for (int round = 0; round < 40; round++) {
            // Empties the slots before each round, so the new craft lands in slot 0 and no
            // leftover blocks its place.
            for (Craft& craft : aliens) craft = Craft{.shield = -1};
            ASSERT_EQ(spawnReinforcement(), 1);
            const Craft& craft = aliens[0];
            EXPECT_NE(std::find(c.classes.begin(), c.classes.end(), craft.classId), c.classes.end())
                << "mission " << c.mission << " class " << int(craft.classId);
            // The cap here is -250, not the -350 of fleet craft. Class 25 has a maxShield of 35
            // and gives -105.
            EXPECT_EQ(craft.wreckLimit, craft.maxShield * 3 > 250 ? -250 : -3 * craft.maxShield);
            EXPECT_GE(craft.timer, 50);
            EXPECT_LE(craft.timer, 99);
            EXPECT_LE(std::abs(craft.dx), 2);
            EXPECT_EQ(craft.dx, float(int(craft.dx)));
            // Rows 27 and 28 give shields of 37 and 38, which spawnReinforcement replaces.
            if (craft.classId == 27) {
                EXPECT_EQ(craft.shield, 50);
            }
            if (craft.classId == 28) {
                EXPECT_EQ(craft.shield, 25);
            }
        }
    }
    // The last round above left slots 1 to 8 free, so the 0 comes from the mission and not from a
    // lack of room.
    for (int mission : {23, 26}) {
        game.missionNumber = uint8_t(mission);
        EXPECT_EQ(spawnReinforcement(), 0) << "mission " << mission;
    }
    game.missionNumber = 3;
    for (int slot = 0; slot < 9; slot++) aliens[slot].active = 1;
    EXPECT_EQ(spawnReinforcement(), 0) << "no free wave slot";
    EXPECT_FALSE(aliens[9].active) << "slots past the wave count are never handed out";
}

TEST_F(FleetTest, PlacementFailsOnlyOverAnotherCraft) {
    // Placed at -850, -650 this image reaches to 1650, 1250, so placement finds no free spot.
    SDL_Surface* everywhere = plainImage(2500, 1900);
    Craft& blocker = placeAlien(5, ENEMY, -850, -650);
    blocker.sprite[0] = everywhere;
    Craft& craft = placeAlien(6, ENEMY, 0, 0);
    EXPECT_FALSE(placeCraftRandomly(craft));
    blocker.owner = &craft; // the craft's own parts do not block it
    EXPECT_TRUE(placeCraftRandomly(craft));
    blocker.owner = &blocker;
    blocker.shield = 0; // nor do wrecks
    EXPECT_TRUE(placeCraftRandomly(craft));
    SDL_FreeSurface(everywhere);

    game.missionNumber = 24; // the siege: everything comes in from the right edge
    for (int i = 0; i < 20; i++) {
        placeCraftRandomly(craft);
        EXPECT_EQ(craft.x, 800);
        EXPECT_GE(craft.y, 200);
        EXPECT_LE(craft.y, 400);
    }
}

TEST_F(FleetTest, AFleetThatCannotBeSpreadOutIsFatal) {
    // Slot 24 is not in the fleet file, so the wall still stands when slot 3 is placed and blocks
    // every try.
    Craft& wall = placeAlien(24, ENEMY, -850, -650);
    wall.sprite[0] = plainImage(2500, 1900);
    game.missionNumber = 17; // its fleet file has one entry, in slot 3
    EXPECT_EXIT(loadFleetFile(), testing::ExitedWithCode(1), "");
    SDL_FreeSurface(wall.sprite[0]);
}

TEST_F(FleetTest, InterceptionMayBringTheRivalAndTheHunter) {
    game.missionNumber = 27;
    game.system = 2;
    game.experimentalFighterShield = 123;
    player.x = 300;
    int rivals = 0, hunters = 0;
    // Both visitors come by chance, so 60 rounds are counted: the rival must come at least once
    // but in fewer than half of them, the hunter more than 10 times.
    for (int round = 0; round < 60; round++) {
        fleetOutput();
        if (aliens[15].active) {
            rivals++;
            EXPECT_EQ(aliens[15].classId, 10);
            // This is 1000 to the right of the player's 300; the hunter starts 1000 to the left,
            // at -700.
            EXPECT_EQ(aliens[15].x, 1300);
            EXPECT_EQ(aliens[15].target, &player);
        }
        if (aliens[10].active && aliens[10].classId == 21) {
            hunters++;
            EXPECT_EQ(aliens[10].shield, 123);
            EXPECT_EQ(aliens[10].x, -700);
            EXPECT_FLOAT_EQ(hud.targetBarScale, 85.0f / 1000);
        }
    }
    EXPECT_GT(rivals, 0);
    EXPECT_LT(rivals, 30);
    EXPECT_GT(hunters, 10);
}

} // namespace
