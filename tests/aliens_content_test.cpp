// The class file in the built package: every template has its images in every star system, its
// weapons in the weapon table, the class ids the flight rules look for in their places, and the
// line fighters of each system stronger than the last.
#include <gtest/gtest.h>
#include <SDL.h>
#include <cstring>
#include <string>
#include "state/gamestate.h"
#include "core/engine.h"
#include "core/package.h"
#include "state/craft.h"
#include "flight/fleet.h"
#include "flight/sprites.h"

namespace {

// Checks the shipped class and fleet data against numbers that the flight code relies on. Before
// each test the fixture points packagePath at the built package, puts an off-screen surface in
// place of the display and loads craftClasses, which the tests then read. The image test also
// prepares each star system's graphics, and the fleet test loads every mission's fleet into
// aliens. These are globals shared with other tests, so they are put back or cleared afterwards.
class ClassFileContent : public ::testing::Test {
protected:
    void SetUp() override {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }
        savedPath = packagePath;
        packagePath = QV_PAK_FILE;
        savedDisplay = canvas.display;
        canvas.display = SDL_CreateRGBSurfaceWithFormat(0, SCREEN_WIDTH, SCREEN_HEIGHT, 32, SDL_PIXELFORMAT_XRGB8888);
        ASSERT_GE(findInPackage("data/aliens.dat", false), 0) << "the built package has no class file";
        loadClassTemplates();
    }
    // GoogleTest runs this even when an ASSERT has ended the test early, so the path and the
    // display are restored either way.
    void TearDown() override {
        freeGraphics();
        // The templates outlive the graphics, so their sprite pointers are cleared along with
        // them.
        for (CraftClass& t : craftClasses) t.sprite[0] = t.sprite[1] = nullptr;
        SDL_FreeSurface(canvas.display);
        canvas.display = savedDisplay;
        packagePath = savedPath;
        game.system = 0;
    }
    const char* savedPath = nullptr;
    SDL_Surface* savedDisplay = nullptr;
};

TEST_F(ClassFileContent, EveryTemplateHasItsImagesInEverySystem) {
    ASSERT_GE(findInPackage("data/resources_sol.dat", false), 0) << "the built package has no flight sprites";
    // Both sprites are checked again after each system is prepared. EXPECT rather than ASSERT lets
    // one run list every template that lacks an image.
    for (int system = 0; system < SYSTEM_COUNT; system++) {
        game.system = int8_t(system);
        prepareSystemImages();
        for (int index = 0; index < CLASS_COUNT; index++) {
            const CraftClass& t = craftClasses[index];
            EXPECT_NE(t.sprite[0], nullptr) << "system " << system << " template " << index;
            EXPECT_NE(t.sprite[1], nullptr) << "system " << system << " template " << index;
            // The hit-flash copy is drawn from the same index.
            EXPECT_NE(imageTables.craftImage[t.spriteIndex[0] + HIT_FLASH_OFFSET], nullptr);
        }
    }
}

TEST_F(ClassFileContent, WeaponsAndSpritesStayInsideTheirTables) {
    for (int index = 0; index < CLASS_COUNT; index++) {
        const CraftClass& t = craftClasses[index];
        for (int slot = 0; slot < 2; slot++) {
            EXPECT_GE(t.weapon[slot], 0) << "template " << index;
            EXPECT_LT(t.weapon[slot], WEAPON_COUNT) << "template " << index;
            // Staying below HIT_FLASH_OFFSET keeps the plain images apart from their flash copies,
            // which sit at the same index plus that offset.
            EXPECT_LT(t.spriteIndex[slot], HIT_FLASH_OFFSET) << "template " << index;
            EXPECT_GE(t.spriteIndex[slot], 2) << "template " << index << ": 0 and 1 are the player's ship";
        }
        EXPECT_GT(t.maxShield, 0) << "template " << index;
        EXPECT_GE(t.dropChance, 0) << "template " << index;
        EXPECT_LE(t.dropChance, 100) << "template " << index;
        // A template that drops nothing may hold any value here; the value matters once the chance
        // is above 0.
        if (t.dropChance > 0) {
            EXPECT_GT(t.dropValue, 0) << "template " << index << " would drop nothing";
        }
        // A craft may belong to one side or to neither, but not to both.
        EXPECT_NE(t.flags & (ENEMY | FRIEND), uint32_t(ENEMY | FRIEND)) << "template " << index;
    }
}

// The rules find these templates by number, so a template inserted in the middle of the class file
// would shift the later ones out of their roles.
TEST_F(ClassFileContent, TemplatesTheRulesNameHoldTheirRoles) {
    struct Role {
        int templateIndex, classId;
        uint32_t side;
    } roles[] = {
        {0, 0, ENEMY},                                       // the common reinforcement
        {3, 3, FRIEND},                                      // the wingmen
        {7, 7, ENEMY},                                       // the elite that replaces one reinforcement in six
        {8, 8, ENEMY},                                       // the freighter that tows a pod
        {10, 10, ENEMY},                                     // the rival
        {12, 12, ENEMY},                                     // the slave ship of Eyananth's interceptions
        {14, 14, FRIEND},                                    // the ally's ship
        {20, 20, ENEMY},                                     // the called-in drone
        {21, 21, ENEMY},                                     // the experimental fighter
        {23, 23, ENEMY},                                     // the bounty hunter
        {25, 25, ENEMY},                                     // asteroid
        {26, 26, ENEMY},                                     // fragment
        {27, 27, ENEMY},  {28, 28, ENEMY},  {31, 31, ENEMY}, // escort
        {33, 33, ENEMY},                                     // repair craft
        {35, 35, ENEMY},  {37, 37, ENEMY},                   // parts that fly on
        {38, 38, ENEMY},  {39, 101, ENEMY},                  // the courier
    };
    // Index and class id are compared separately because they can differ: template 39 has class
    // 101. Masking with both side bits also rejects a craft that carries the other side's flag as
    // well.
    for (const Role& r : roles) {
        const CraftClass& t = craftClasses[r.templateIndex];
        EXPECT_EQ(t.classId, r.classId) << "template " << r.templateIndex;
        EXPECT_EQ(t.flags & (ENEMY | FRIEND), r.side) << "template " << r.templateIndex;
    }
    EXPECT_TRUE(craftClasses[10].flags & UNKILLABLE) << "the rival is beaten down, not killed, until the end";
    EXPECT_TRUE(craftClasses[14].weapon[0] == 16 || craftClasses[14].weapon[1] == 16)
        << "the ally's ship carries the disabling gun";
    EXPECT_TRUE(craftClasses[37].flags & INVULNERABLE);
}

TEST_F(ClassFileContent, EveryFleetFileNamesOnlySlotsAndTemplatesThatExist) {
    const uint8_t savedMission = game.missionNumber;
    for (int number = 0; number < 28; number++) {
        game.missionNumber = uint8_t(number);
        // Each mission starts from emptied slots, so one fleet's craft are not still there when
        // the next is loaded.
        for (Craft& craft : aliens) craft = Craft{.shield = -1};
        // The loader's complaints go to stderr and are recognised by the word "outside", so its
        // range messages must keep that word. Other output does not fail the test.
        testing::internal::CaptureStderr();
        loadFleetFile();
        const std::string output = testing::internal::GetCapturedStderr();
        EXPECT_EQ(output.find("outside"), std::string::npos) << "mission " << number << ": " << output;
    }
    // The last fleet would otherwise stay in the shared tables for the tests that follow.
    std::memset(aliens, 0, sizeof aliens);
    std::memset(cargo, 0, sizeof cargo);
    game.missionNumber = savedMission;
}

TEST_F(ClassFileContent, LineFightersGrowStrongerSystemBySystem) {
    // The fleet fighters of Spirit, Eyananth, Mordor and Sol (docs/classes.md).
    const int lineFighters[SYSTEM_COUNT] = {0, 15, 22, 24};
    // Starts at 1 because each system is compared with the one before. Shield and bounty must rise
    // strictly, while the fire chance may stay equal.
    for (int system = 1; system < SYSTEM_COUNT; system++) {
        const CraftClass& before = craftClasses[lineFighters[system - 1]];
        const CraftClass& now = craftClasses[lineFighters[system]];
        EXPECT_GT(now.maxShield, before.maxShield) << "system " << system;
        EXPECT_GE(now.fireChance[0], before.fireChance[0]) << "system " << system;
        EXPECT_GT(now.cashValue, before.cashValue) << "system " << system;
    }
}

} // namespace
