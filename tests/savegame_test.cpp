// Save files: the round trip of the campaign record, the slot list, and files that are
// refused or never lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include "campaign/savegame.h"
#include "mission_fixtures.h"
#include "campaign/progress.h"

namespace {

namespace fs = std::filesystem;

class SaveFiles : public ::testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() / ("qv_saves_" + std::to_string(getpid()));

    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::snprintf(engine.homeDirectory, sizeof engine.homeDirectory, "%s/", folder.c_str());
        engine.inputMode = INPUT_POINTER;
        std::memset(&game, 0, sizeof game);
        game.currentPlanet = 3;
        game.targetPlanet = 3;
        std::snprintf(game.currentPlanetName, sizeof game.currentPlanetName, "Tirun");
        assignSystemMissions(0);
    }
    void TearDown() override {
        engine.homeDirectory[0] = '\0';
        fs::remove_all(folder);
    }
    fs::path file(int slot) const {
        char name[32];
        std::snprintf(name, sizeof name, "save%.2d.dat", slot);
        return folder / name;
    }
    void writeBytes(int slot, const std::string& bytes) const { std::ofstream(file(slot), std::ios::binary) << bytes; }
    template <typename Action> static std::string quietly(Action action) {
        testing::internal::CaptureStdout();
        action();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(SaveFiles, LoadReturnsTheCampaignAsItWasSaved) {
    game.system = 2;
    game.cash = 12345;
    game.kills = 77;
    game.shieldLevel = 3;
    game.maxRockets = 30;
    game.autosaveSlot = 2;
    game.musicOn = 1;
    assignSystemMissions(2);
    planets[4].missionState = 0;
    planets[0].missionState = 1;
    saveGame(3);
    ASSERT_EQ(fs::file_size(file(3)), static_cast<uintmax_t>(GAME_STATE_SIZE));

    GameState saved = game;
    std::memset(&game, 0, sizeof game);
    assignSystemMissions(0);
    ASSERT_TRUE(loadGame(3));
    EXPECT_EQ(std::memcmp(&game, &saved, sizeof game), 0);
    EXPECT_EQ(planets[4].missionState, 0);
    EXPECT_EQ(planets[0].missionState, 1);
    EXPECT_EQ(planets[4].missionId, 17) << "the system's missions are assigned before the states";
}

TEST_F(SaveFiles, PlayerCraftAndWeaponsComeBack) {
    Craft probe{};
    probe.shield = 42;
    uint8_t stored[CRAFT_RECORD_SIZE] = {};
    storeCraft(probe, stored);
    ASSERT_EQ(stored[16], 42) << "the shield is stored at byte 16";
    player.ammo[0] = 150;
    player.weapon[1] = 9;
    player.maxShield = 75;
    weapons[1].damage = 4;
    saveGame(1);
    player = Craft{};
    weapons[1] = Craft{};
    ASSERT_TRUE(loadGame(1));
    EXPECT_EQ(player.ammo[0], 150);
    EXPECT_EQ(player.weapon[1], 9);
    EXPECT_EQ(player.maxShield, 75);
    EXPECT_EQ(weapons[1].damage, 4);
}

TEST_F(SaveFiles, SlotListDescribesEveryStateAndNamesTheNewest) {
    EXPECT_EQ(scanSaveSlots(), 0);
    for (int slot = 1; slot <= SAVE_SLOT_COUNT; slot++)
        EXPECT_EQ(std::string(saveSlotText[slot - 1]), "0" + std::to_string(slot) + " - Empty");

    game.system = 1;
    saveGame(2);
    writeBytes(4, std::string(GAME_STATE_SIZE - 1, '\0'));
    struct utimbuf older {
        .actime = 1000000, .modtime = 1000000
    };
    utime(file(2).c_str(), &older);
    EXPECT_EQ(scanSaveSlots(), 4) << "a corrupt file can be the newest";
    EXPECT_STREQ(saveSlotText[1], "02 - Eyananth, Tirun");
    EXPECT_STREQ(saveSlotText[3], "04 - Corrupt Game Data");

    utime(file(4).c_str(), &older);
    EXPECT_EQ(scanSaveSlots(), 2) << "on equal times the lower slot wins";
}

TEST_F(SaveFiles, ShortOrImplausibleFilesAreRefusedAndLeaveTheCampaignAlone) {
    game.cash = 500;
    writeBytes(1, std::string(GAME_STATE_SIZE - 1, '\x01'));
    std::string console = quietly([] { EXPECT_FALSE(loadGame(1)); });
    EXPECT_EQ(console, "Save game error. The file was not of the expected format.\n");
    EXPECT_EQ(game.cash, 500);

    GameState wrong = game;
    wrong.system = 9;
    writeBytes(5, std::string(reinterpret_cast<const char*>(&wrong), sizeof wrong));
    console = quietly([] { EXPECT_FALSE(loadGame(5)); });
    EXPECT_EQ(console, "Save game error. The file was not of the expected format.\n");
    scanSaveSlots();
    EXPECT_STREQ(saveSlotText[4], "05 - Corrupt Game Data");

    EXPECT_EQ(quietly([] { EXPECT_FALSE(loadGame(2)); }), "") << "a missing file fails silently";
}

TEST_F(SaveFiles, LongerFileIsAcceptedAndTheRestIgnored) {
    game.cash = 999;
    saveGame(1);
    std::ofstream(file(1), std::ios::binary | std::ios::app) << "trailing";
    game.cash = 0;
    EXPECT_TRUE(loadGame(1));
    EXPECT_EQ(game.cash, 999);
}

TEST_F(SaveFiles, BadSlotNumberWritesNothing) {
    for (int slot : {0, 6}) {
        std::string console = quietly([slot] { saveGame(slot); });
        EXPECT_EQ(console, "Error - Saves may only be 1 to 5\n");
    }
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(SaveFiles, FailedWriteKeepsTheOldSave) {
    game.cash = 111;
    saveGame(2);
    fs::create_directory(file(2).string() + ".tmp"); // the temporary file cannot be made
    game.cash = 222;
    engine.keyHeld[KEY_LCTRL] = 1;
    std::string console = quietly([] { saveGame(2); });
    EXPECT_EQ(console, "Error Saving Game to Slot 2\n");
    EXPECT_EQ(engine.keyHeld[KEY_LCTRL], 0) << "the click that saved is used up";
    game.cash = 0;
    fs::remove(file(2).string() + ".tmp");
    ASSERT_TRUE(loadGame(2));
    EXPECT_EQ(game.cash, 111);
}

} // namespace
