// Save files: the round trip of the campaign record, the slot list, records that are refused
// because the game could not have written them, and writes that fail without losing a save.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include "autopilot.h"
#include "campaign/progress.h"
#include "campaign/savegame.h"
#include "state/rules.h"
#include "state/savefile.h"
#include "core/package.h"
#include "file_obstacles.h"
#include "mission_fixtures.h"

namespace {

// A save's bytes and the record they hold, as the game writes and reads them.
std::string bytesOfRecord(const SaveRecord& record) {
    uint8_t bytes[SAVE_RECORD_SIZE];
    storeSaveRecord(record, bytes);
    // The length is passed explicitly because a record can hold zero bytes, and a string built
    // from the pointer alone would end at the first one.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// A short input is padded with zeros and a long one is cut at SAVE_RECORD_SIZE, so the decoder
// gets a full buffer either way. The result therefore says nothing about the file's length; a
// caller to whom that matters checks it first, as readSlot does.
SaveRecord recordOf(const std::string& bytes) {
    uint8_t whole[SAVE_RECORD_SIZE] = {};
    std::memcpy(whole, bytes.data(), std::min(bytes.size(), sizeof whole));
    SaveRecord record;
    restoreSaveRecord(record, whole);
    return record;
}

bool sameCampaign(const GameState& a, const GameState& b) {
    uint8_t first[SAVE_RECORD_SIZE], second[SAVE_RECORD_SIZE];
    storeCampaign(a, first);
    storeCampaign(b, second);
    return std::memcmp(first, second, sizeof first) == 0;
}

namespace fs = std::filesystem;

class SaveFiles : public ::testing::Test {
protected:
    // The process id keeps test programs that run side by side out of each other's folder. Tests
    // of one process share the path, which is why SetUp empties it.
    fs::path folder = fs::temp_directory_path() / ("qv_saves_" + std::to_string(getpid()));

    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::snprintf(engine.homeDirectory, sizeof engine.homeDirectory, "%s/", folder.c_str());
        engine.inputMode = INPUT_POINTER;
        // A campaign as the game starts one, at a planet of Spirit.
        packagePath = QV_PAK_FILE;
        // The planet is set after newGame so that it replaces what a fresh campaign starts with. A
        // test that leaves the system alone then sees its slot listed as "Spirit, Tirun".
        newGame();
        game.currentPlanet = 3;
        game.targetPlanet = 3;
        std::snprintf(game.currentPlanetName, sizeof game.currentPlanetName, "Tirun");
    }
    void TearDown() override {
        // The engine is global and outlives the fixture, so its home directory must not go on
        // naming the folder that is removed next.
        engine.homeDirectory[0] = '\0';
        fs::remove_all(folder);
    }
    fs::path file(int slot) const {
        char name[32];
        // Slots are padded to two digits, so slot 3 is save03.dat.
        std::snprintf(name, sizeof name, "save%.2d.dat", slot);
        return folder / name;
    }
    void writeBytes(int slot, const std::string& bytes) const { putBytes(file(slot), bytes); }
    void writeRecord(int slot, const SaveRecord& record) const { writeBytes(slot, bytesOfRecord(record)); }
    SaveRecord storedRecord(int slot) const { return recordOf(bytesOf(file(slot))); }
    // Runs the action in this process, so what it does to the global campaign stays, and returns
    // what it wrote to stderr. Calls must not be nested, since gtest allows one capture of stderr
    // at a time.
    template <typename Action> static std::string quietly(Action action) {
        testing::internal::CaptureStderr();
        action();
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(SaveFiles, LoadReturnsTheCampaignAsItWasSaved) {
    game.system = 2;
    game.cash = 12345;
    game.kills = 77;
    game.shieldLevel = 3;
    game.maxRockets = 30;
    campaignOptions.autosaveSlot = 2;
    campaignOptions.musicOn = 1;
    // Missions first, states second: the two states below are set by hand on top of what the
    // system's assignment gives, and the load has to follow the same order to bring them back.
    assignSystemMissions(2);
    planets[4].missionState = 0;
    planets[0].missionState = 1;
    // 75 goes with shield level 3 as 50 goes with level 2 further down. A maximum that belongs to
    // no level, such as 30, would make the record one that is refused.
    player.shield = player.maxShield = 75;
    ASSERT_TRUE(saveGame(3));
    ASSERT_EQ(fs::file_size(file(3)), static_cast<uintmax_t>(SAVE_RECORD_SIZE));

    const GameState saved = game;
    const CampaignOptions savedOptions = campaignOptions;
    // Everything the save covers is wiped or changed before the load, so a value that matches
    // afterwards has come from the file and not from memory.
    game = GameState{};
    campaignOptions = CampaignOptions{};
    // Moves the planets to another system's missions. Mission 17 on planet 4 can then come back
    // only if loadGame assigns the missions of the system named in the record.
    assignSystemMissions(0);
    ASSERT_TRUE(loadGame(3));
    EXPECT_TRUE(sameCampaign(game, saved));
    EXPECT_EQ(campaignOptions.autosaveSlot, savedOptions.autosaveSlot);
    EXPECT_EQ(campaignOptions.musicOn, savedOptions.musicOn);
    EXPECT_EQ(planets[4].missionState, 0);
    EXPECT_EQ(planets[0].missionState, 1);
    EXPECT_EQ(planets[4].missionId, 17) << "the system's missions are assigned before the states";
}

TEST_F(SaveFiles, PlayerCraftAndWeaponsComeBack) {
    Craft probe{};
    probe.shield = 42;
    uint8_t stored[CRAFT_RECORD_SIZE] = {};
    storeCraft(probe, stored);
    // The round trip below cannot notice a moved field, because writing and reading would move
    // together. This check pins the position itself, on which saves already on disk depend.
    ASSERT_EQ(stored[16], 42) << "the shield is stored at byte 16";
    // The hold is enlarged along with the cells, because a record with more cells than its own
    // hold is refused.
    game.maxPlasmaCells = 150;
    game.shieldLevel = 3;
    player.ammo[0] = 150;
    player.weapon[1] = 9;
    player.maxShield = 75;
    // This 40 is not looked for after the load: a loaded campaign starts with a full shield, as
    // the next test shows.
    player.shield = 40;
    weapons[1].damage = 4;
    ASSERT_TRUE(saveGame(1));
    player = Craft{};
    weapons[1] = Weapon{};
    ASSERT_TRUE(loadGame(1));
    EXPECT_EQ(player.ammo[0], 150);
    EXPECT_EQ(player.weapon[1], 9);
    EXPECT_EQ(player.maxShield, 75);
    EXPECT_EQ(weapons[1].damage, 4);
}

TEST_F(SaveFiles, ALoadedCampaignStartsWithAWholeShieldEvenInTheMiddleOfAJourney) {
    game.system = 1;
    game.shieldLevel = 2;
    // Must stay short of the arrival, as a journey at 450 is refused. The point is that the shield
    // is refilled, from 7 to 50, although the ship is not at a planet.
    game.travelProgress = 200; // an interception broke the journey off
    player.maxShield = 50;
    player.shield = 7;
    ASSERT_TRUE(saveGame(4));
    player = Craft{};
    ASSERT_TRUE(loadGame(4));
    EXPECT_EQ(player.maxShield, 50);
    EXPECT_EQ(player.shield, 50);
}

TEST_F(SaveFiles, SlotListDescribesEveryStateAndNamesTheNewest) {
    // The return value is the number of the newest slot, and 0 when no slot has a file.
    EXPECT_EQ(scanSaveSlots(), 0);
    for (int slot = 1; slot <= SAVE_SLOT_COUNT; slot++)
        EXPECT_EQ(std::string(saveSlotText[slot - 1]), "0" + std::to_string(slot) + " - Empty");

    game.system = 1;
    saveGame(2);
    // One byte short of a record, so its length alone makes it corrupt. It is written after slot 2
    // and still has to count when the newest file is picked.
    writeBytes(4, std::string(SAVE_RECORD_SIZE - 1, '\0'));
    struct utimbuf older {
        .actime = 1000000, .modtime = 1000000
    };
    // File times can be too coarse to tell two writes in quick succession apart, so slot 2 is put
    // far into the past instead of relying on the order of the writes.
    utime(file(2).c_str(), &older);
    EXPECT_EQ(scanSaveSlots(), 4) << "a corrupt file can be the newest";
    EXPECT_STREQ(saveSlotText[1], "02 - Eyananth, Tirun");
    EXPECT_STREQ(saveSlotText[3], "04 - Corrupt Game Data");

    utime(file(4).c_str(), &older);
    EXPECT_EQ(scanSaveSlots(), 2) << "on equal times the lower slot wins";
}

// Each case changes one thing of a good record to what the game never writes there.
struct Damage {
    const char* name;
    std::function<void(SaveRecord&)> apply;
};

// Many values lie just past a limit, so that a check loosened by one is noticed: system 4 where
// saves of system 3 load, or one below DEEPEST_DEBT where DEEPEST_DEBT itself loads. A new rule
// for records needs a case here, and the case must break that rule alone, or another check could
// refuse the record in its place.
const Damage DAMAGES[] = {
    {"a star system past the last", [](SaveRecord& s) { s.campaign.system = 4; }},
    {"a mission past the last", [](SaveRecord& s) { s.campaign.missionNumber = MISSION_COUNT; }},
    {"an option that is neither on nor off", [](SaveRecord& s) { s.options.fullScreen = 2; }},
    {"an autosave slot past the last", [](SaveRecord& s) { s.options.autosaveSlot = 127; }},
    {"a debt deeper than the story's two payments", [](SaveRecord& s) { s.campaign.cash = DEEPEST_DEBT - 1; }},
    {"a counter about to overflow", [](SaveRecord& s) { s.campaign.shotsFired = INT32_MAX; }},
    {"a wingman flag of 2", [](SaveRecord& s) { s.campaign.hasVurara = 2; }},
    {"the experimental fighter stronger than it starts",
     [](SaveRecord& s) { s.campaign.experimentalFighterShield = 1001; }},
    {"a planet locked more steps than any", [](SaveRecord& s) { s.planetStates[2] = -6; }},
    {"a planet past the ten", [](SaveRecord& s) { s.campaign.currentPlanet = PLANET_COUNT; }},
    {"a planet name without its end", [](SaveRecord& s) { std::memset(s.campaign.currentPlanetName, 'x', 20); }},
    {"a journey past its arrival", [](SaveRecord& s) { s.campaign.travelProgress = 450; }},
    {"a reload limit faster than the shop sells", [](SaveRecord& s) { s.campaign.powerupReloadLimit = 5; }},
    {"a damage limit past the shop's", [](SaveRecord& s) { s.campaign.powerupDamageLimit = 6; }},
    {"room for fewer cells than the ship starts with", [](SaveRecord& s) { s.campaign.maxPlasmaCells = 90; }},
    {"room for more rockets than the shop sells", [](SaveRecord& s) { s.campaign.maxRockets = 51; }},
    {"shield level 255", [](SaveRecord& s) { s.campaign.shieldLevel = 255; }},
    {"a shield that stalls the shield bar",
     [](SaveRecord& s) {
         Craft& c = s.player;
         c.shield = INT32_MAX;
     }},
    {"a maximum shield of no level",
     [](SaveRecord& s) {
         Craft& c = s.player;
         c.maxShield = 30;
     }},
    {"a secondary weapon the shop never fits",
     [](SaveRecord& s) {
         Craft& c = s.player;
         c.weapon[1] = 3;
     }},
    {"more cells than the hold",
     [](SaveRecord& s) {
         Craft& c = s.player;
         // The limit is the hold in the same record, not a fixed number: 150 cells load in an
         // earlier test where maxPlasmaCells is 150 too.
         c.ammo[0] = 101;
     }},
    {"more rockets than any weapon holds",
     [](SaveRecord& s) {
         Craft& c = s.player;
         c.ammo[1] = 201;
     }},
    {"a plasma weapon of no damage",
     [](SaveRecord& s) {
         Weapon& w = s.plasma;
         w.damage = 0;
     }},
    {"a plasma weapon with more shots than power-ups give",
     [](SaveRecord& s) {
         Weapon& w = s.plasmaPowered;
         w.shots = 6;
     }},
    {"a plasma weapon flag the game has not",
     [](SaveRecord& s) {
         Weapon& w = s.plasmaPowered;
         // The bit is added to the flags already there, so that the unknown bit, and not a missing
         // known one, is what gets the record refused.
         w.flags |= 0x40000000;
     }},
    {"a plasma sprite past the images",
     [](SaveRecord& s) {
         Weapon& w = s.plasma;
         w.spriteIndex[0] = 100;
     }},
};

TEST_F(SaveFiles, ARecordTheGameCouldNotHaveWrittenIsRefusedAndShownAsDamaged) {
    ASSERT_TRUE(saveGame(1));
    // Read back from a real save, so every case starts from bytes the game itself produced.
    const SaveRecord good = storedRecord(1);
    game.cash = 500;
    // Taken after the cash is changed, so that a load which copies fields into the game before it
    // has checked them all can be told from one that refuses first.
    const GameState before = game;
    for (const Damage& damage : DAMAGES) {
        // A fresh copy for each case keeps the damages from adding up, which would hide a check
        // that no longer works behind an earlier one.
        SaveRecord bad = good;
        damage.apply(bad);
        writeRecord(5, bad);
        EXPECT_EQ(quietly([] { EXPECT_FALSE(loadGame(5)); }),
                  "Save game error. The file was not of the expected format.\n")
            << damage.name;
        EXPECT_TRUE(sameCampaign(game, before)) << damage.name << ": the campaign is untouched";
        // The slot texts change only when the folder is scanned, so without this call the check
        // would look at the previous case's text.
        scanSaveSlots();
        EXPECT_STREQ(saveSlotText[4], "05 - Corrupt Game Data") << damage.name;
    }
    // The counterpart of the loop: the same slot and the same way of writing, but no damage.
    // Without it a loadGame that refused everything would pass.
    writeRecord(5, good);
    EXPECT_TRUE(loadGame(5)) << "the good record itself loads";
    SaveRecord inDebt = good;
    inDebt.campaign.cash = DEEPEST_DEBT;
    writeRecord(5, inDebt);
    EXPECT_TRUE(loadGame(5)) << "the story's two payments can leave the player this deep in debt";
    EXPECT_EQ(game.cash, DEEPEST_DEBT);
}

// A later version may write more after the record: the record is read and the rest ignored. A
// shorter file cannot hold a campaign, and a longer one must still hold a record the game could
// have written.
TEST_F(SaveFiles, AShortFileIsRefusedAndALongerOneReadsItsRecord) {
    game.cash = 1234;
    ASSERT_TRUE(saveGame(1));
    const std::string good = bytesOf(file(1));
    SaveRecord damaged = storedRecord(1);
    damaged.campaign.system = 4;
    const std::string damagedBytes = bytesOfRecord(damaged);
    // Three ways to fail: one byte too short, empty, and long enough but with a star system of 4
    // in its record. The last shows that extra bytes do not let a record skip the checks.
    for (const std::string& bytes : {good.substr(0, SAVE_RECORD_SIZE - 1), std::string(), damagedBytes + "more"}) {
        writeBytes(2, bytes);
        EXPECT_EQ(quietly([] { EXPECT_FALSE(loadGame(2)); }),
                  "Save game error. The file was not of the expected format.\n")
            << bytes.size() << " bytes";
        scanSaveSlots();
        EXPECT_STREQ(saveSlotText[1], "02 - Corrupt Game Data") << bytes.size() << " bytes";
    }
    writeBytes(2, good + std::string(100, 'x'));
    // Cleared so that the 1234 checked below has to come from the longer file.
    game.cash = 0;
    EXPECT_EQ(quietly([] { EXPECT_TRUE(loadGame(2)); }), "");
    EXPECT_EQ(game.cash, 1234);
    scanSaveSlots();
    EXPECT_STREQ(saveSlotText[1], "02 - Spirit, Tirun");
    EXPECT_EQ(quietly([] { EXPECT_FALSE(loadGame(3)); }), "") << "a missing file fails silently";
}

TEST_F(SaveFiles, BadSlotNumberWritesNothing) {
    // The nearest numbers outside 1 to 5 on either side.
    for (int slot : {0, 6}) {
        std::string console = quietly([slot] { EXPECT_FALSE(saveGame(slot)); });
        EXPECT_EQ(console, "Error - Saves may only be 1 to 5\n");
    }
    // An empty folder also rules out a temporary left behind by the refused save.
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(SaveFiles, ANewSaveIsReadableByOthersAndAnOldOneKeepsItsPermissions) {
    ASSERT_TRUE(saveGame(1));
    // The mask can be read only by setting it, so it is set to 0 and put back at once.
    const mode_t mask = umask(0);
    umask(mask);
    // With a mask of 022 the file keeps 0644; with 077 it comes out as 0600.
    EXPECT_EQ(fs::status(file(1)).permissions(), fs::perms(0644 & ~mask));
    chmod(file(1).c_str(), 0600);
    // Saving goes through a temporary with a name of its own, so the old file's mode does not
    // carry over by itself and has to be given to the new one.
    ASSERT_TRUE(saveGame(1));
    EXPECT_EQ(fs::status(file(1)).permissions(), fs::perms(0600));
    EXPECT_TRUE(temporariesOf(file(1)).empty());
}

// [SECTION] Two games at once

namespace {

// A process id that no process has: a child that has ended and been waited for.
pid_t endedProcess() {
    const pid_t child = fork();
    // _exit leaves without running exit handlers or flushing buffers copied from the test program.
    if (child == 0) _exit(0);
    // Until it is waited for, an ended child still holds its process id and would look like a live
    // writer.
    waitpid(child, nullptr, 0);
    return child;
}

// Each writer adds its number to this, so the two save 1000 and 1001, and readSlot takes any other
// amount as damage.
constexpr int32_t FIRST_WRITERS_CASH = 1000;

// A game that saves into `slot` again and again with cash of its own, telling `progress` of each
// save, until it has made `saves` of them (for ever when 0). Exits 1 when any save failed.
pid_t startSaving(int slot, int writer, int saves, int progress) {
    // Output still in the buffer would be copied into the child by fork and could be printed
    // twice.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child != 0) return child;
    // From here on this is the child, with its own copy of the fixture's campaign; the parent's
    // cash does not change.
    game.cash = FIRST_WRITERS_CASH + writer;
    bool failed = false;
    for (int made = 0; saves == 0 || made < saves; made++) {
        // saveGame stands on the left so that it runs every time. The other way round, the first
        // failure would cut off all later saves.
        failed = !saveGame(slot) || failed;
        if (progress >= 0 && write(progress, "s", 1) != 1) _exit(2);
    }
    // The child must not return into the test: it would go on to TearDown and delete the folder
    // the others are still using.
    _exit(failed ? 1 : 0);
}

// What a reader finds in the slot's file: nothing yet, or a whole save of one of the writers.
enum class Found { Nothing, WholeSave, Damaged };
Found readSlot(const fs::path& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    // Only a file that is not there counts as nothing yet. A failure to open for another reason is
    // reported as damage, so that it cannot pass unnoticed.
    if (fd < 0) return errno == ENOENT ? Found::Nothing : Found::Damaged;
    std::string bytes;
    char buffer[1024];
    // All reads go through one descriptor, so when a writer replaces the file in between, the rest
    // still comes from the file that was opened. A read error ends the loop like the end of the
    // file and leaves the length to be judged below.
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, size_t(got));
    close(fd);
    // Has to come before recordOf, which would fill up a short file with zeros and hide that it
    // was cut off.
    if (bytes.size() != size_t(SAVE_RECORD_SIZE)) return Found::Damaged;
    const SaveRecord record = recordOf(bytes);
    const bool known = record.campaign.cash == FIRST_WRITERS_CASH || record.campaign.cash == FIRST_WRITERS_CASH + 1;
    return known && isPlausibleCampaign(record) ? Found::WholeSave : Found::Damaged;
}

} // namespace

// The parent is the third game: it reads the slot without pause while both children write, until
// both have ended. Reads before the first save find nothing and are not counted.
TEST_F(SaveFiles, TwoGamesSavingOneSlotLeaveOnlyWholeSavesForAThirdToRead) {
    constexpr int SAVES_EACH = 2000;
    const pid_t writers[] = {startSaving(3, 0, SAVES_EACH, -1), startSaving(3, 1, SAVES_EACH, -1)};
    int reads = 0, damaged = 0, running = 2;
    int statuses[2] = {-1, -1};
    while (running > 0) {
        const Found found = readSlot(file(3));
        reads += found == Found::WholeSave;
        damaged += found == Found::Damaged;
        for (int w = 0; w < 2; w++) {
            int status;
            // WNOHANG makes waitpid return 0 while the child still runs, so the reading goes on. A
            // status of -1 marks a writer not yet collected; one already collected must not be
            // waited for again, as waitpid would fail.
            if (statuses[w] < 0 && waitpid(writers[w], &status, WNOHANG) == writers[w]) {
                // A writer ended by a signal gets 128 plus its number, 137 for SIGKILL, so it
                // cannot be mistaken for a clean exit.
                statuses[w] = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                running--;
            }
        }
    }
    EXPECT_EQ(statuses[0], 0) << "every save of the first game was written";
    EXPECT_EQ(statuses[1], 0) << "every save of the second game was written";
    EXPECT_EQ(damaged, 0) << "of " << reads + damaged << " reads";
    // Without a single whole read, the absence of damaged ones would prove nothing.
    EXPECT_GT(reads, 0);
    RecordProperty("whole_reads", reads);
    EXPECT_EQ(readSlot(file(3)), Found::WholeSave);
    EXPECT_TRUE(temporariesOf(file(3)).empty());
}

TEST_F(SaveFiles, TwoGamesKilledWhileSavingOneSlotLeaveAWholeSaveAndTheNextSaveTidiesUp) {
    constexpr int ROUNDS = 100;
    int damaged = 0;
    for (int round = 0; round < ROUNDS; round++) {
        int progress[2];
        ASSERT_EQ(pipe(progress), 0);
        const pid_t writers[] = {startSaving(3, 0, 0, progress[1]), startSaving(3, 1, 0, progress[1])};
        // The parent gives up its own write end, or the read below would wait for ever if both
        // writers ended early. With all write ends closed, read returns 0 and the loop stops.
        close(progress[1]);
        // Killed a few saves in, a different number each round, wherever each is in its write.
        char made[16];
        // Waits for 2 to 12 reported saves from the two writers together: round 0 wants 2, round
        // 10 wants 12 and round 11 wants 2 again.
        for (int wanted = 2 + round % 11, got = 0; got < wanted && read(progress[0], made, 1) == 1;) got++;
        for (pid_t writer : writers) kill(writer, SIGKILL);
        // Both are waited for before the slot is read, so nothing is writing any more, and their
        // process ids are released, which lets the later save see that the owners are gone.
        for (pid_t writer : writers) waitpid(writer, nullptr, 0);
        close(progress[0]);
        // Finding nothing is a failure here too, since at least two saves were to be reported
        // before the kill.
        damaged += readSlot(file(3)) != Found::WholeSave;
    }
    EXPECT_EQ(damaged, 0) << "of " << ROUNDS << " rounds";
    game.cash = 4321;
    ASSERT_TRUE(saveGame(3));
    EXPECT_EQ(storedRecord(3).campaign.cash, 4321);
    EXPECT_TRUE(temporariesOf(file(3)).empty()) << "the killed games' temporaries go with the next save";
}

// A temporary goes only when no live writer can own it; nothing else of the folder is touched.
TEST_F(SaveFiles, ASaveRemovesOnlyTheTemporariesOfWritersThatAreGone) {
    // The live writer is this test process itself, whose id is certain to exist during the save.
    const std::string dead = std::to_string(endedProcess()), alive = std::to_string(getpid());
    const fs::path save = file(2);
    auto temporary = [&](const std::string& pid, const char* letters) {
        // Builds the form the game gives its temporaries: for process 1234,
        // save02.dat.1234-aaaaaa.tmp.
        return fs::path(save.string() + "." + pid + "-" + letters + ".tmp");
    };
    putBytes(temporary(dead, "aaaaaa"), "half a save of a killed game");
    putBytes(temporary(alive, "bbbbbb"), "half a save of a game that runs");
    putBytes(temporary(dead, "cccccc"), "its process id seen from another namespace");
    const int lock = open(temporary(dead, "cccccc").c_str(), O_RDONLY);
    // An flock belongs to the opened file, not to the process, so saveGame meets it as a foreign
    // lock although it runs in the same process. It is held until the checks are over.
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    // Lies beside the folder and not in it, so TearDown does not reach it and the test removes it
    // itself.
    const fs::path victim = folder.string() + "-victim";
    putBytes(victim, "the file a link points at");
    // The name fits a dead writer, but it is a link. Both the link and the file behind it have to
    // survive.
    fs::create_symlink(victim, temporary(dead, "dddddd"));
    putBytes(save.string() + ".tmp", "not a name this game makes");
    putBytes(file(3).string() + "." + dead + "-eeeeee.tmp", "another slot's, gone with its next save");

    game.cash = 321;
    ASSERT_TRUE(saveGame(2));
    EXPECT_EQ(storedRecord(2).campaign.cash, 321);
    EXPECT_FALSE(fs::exists(temporary(dead, "aaaaaa")));
    EXPECT_TRUE(fs::exists(temporary(alive, "bbbbbb")));
    EXPECT_TRUE(fs::exists(temporary(dead, "cccccc")));
    EXPECT_TRUE(fs::is_symlink(temporary(dead, "dddddd")));
    EXPECT_EQ(bytesOf(victim), "the file a link points at");
    EXPECT_TRUE(fs::exists(save.string() + ".tmp"));
    EXPECT_TRUE(fs::exists(file(3).string() + "." + dead + "-eeeeee.tmp"));
    close(lock);
    fs::remove(victim);
}

// A save the real game wrote, after winning the first mission with the autosave on, loads
// back field by field, and saving it again gives the same bytes.
TEST(SaveFromTheGame, TheAutosaveOfAWonMissionLoadsExactlyAsWritten) {
    AutopilotRun run;
    run.mission = 0;
    run.stayForSummary = true;
    run.autosaveSlot = 1;
    run.workDir = makeTempDir("qv-autosave");
    const AutopilotResult result = flyMission(run);
    ASSERT_TRUE(result.won) << result.output;
    // The autosave slot counts from 0 and the files from 1, so slot 1 is save02.dat, which
    // loadGame knows as slot 2.
    const fs::path saved = fs::path(run.workDir) / "save02.dat";
    const std::string written = bytesOf(saved);
    ASSERT_EQ(written.size(), size_t(SAVE_RECORD_SIZE)) << result.output;

    std::snprintf(engine.homeDirectory, sizeof engine.homeDirectory, "%s/", run.workDir.c_str());
    engine.inputMode = INPUT_POINTER; // the slot list needs no images
    packagePath = QV_PAK_FILE;
    newGame();
    ASSERT_TRUE(loadGame(2));
    // Numbers that depend on how the flight went, such as cash and shots, are compared with this
    // decoded record; those that follow from winning the first mission are written out.
    const SaveRecord record = recordOf(written);
    const GameState& stored = record.campaign;
    EXPECT_EQ(game.system, 0);
    EXPECT_EQ(game.missionNumber, 1);
    EXPECT_EQ(game.currentPlanet, 0);
    EXPECT_EQ(game.targetPlanet, 0);
    EXPECT_STREQ(game.currentPlanetName, "Hail");
    EXPECT_STREQ(game.targetPlanetName, "None");
    EXPECT_EQ(campaignOptions.autosaveSlot, 1);
    EXPECT_EQ(game.shieldLevel, 1);
    EXPECT_GT(game.kills, 0);
    EXPECT_EQ(game.cash, stored.cash);
    EXPECT_EQ(game.kills, stored.kills);
    EXPECT_EQ(game.shotsFired, stored.shotsFired);
    EXPECT_EQ(game.timePlayed, stored.timePlayed);
    EXPECT_EQ(player.weapon[1], 5);
    EXPECT_EQ(weapons[0].reload, 15);
    for (int i = 0; i < PLANET_COUNT; i++) EXPECT_EQ(planets[i].missionState, record.planetStates[i]) << i;

    // The options are part of the record, so this one has to hold the value it was saved with for
    // the bytes to match.
    campaignOptions.autosaveSlot = 1;
    ASSERT_TRUE(saveGame(2));
    EXPECT_EQ(bytesOf(saved), written) << "saving the loaded campaign writes the same bytes";
    engine.homeDirectory[0] = '\0';
    removeTree(run.workDir);
}

// The win is kept the moment the summary is over: closing the window during the cutscenes that
// follow mission 5 leaves the autosave of the campaign moved on to Eyananth.
TEST(SaveFromTheGame, ClosingTheWindowDuringTheCutsceneAfterAWinKeepsTheWin) {
    AutopilotRun run;
    run.mission = 5;
    run.loadout = campaignLoadout(5);
    run.stayForSummary = true;
    run.autosaveSlot = 0;
    // Ends the game on the first cutscene screen, so what the file holds must have been written
    // before it.
    run.quitOnScreen = SCREEN_CUTSCENE;
    run.workDir = makeTempDir("qv-cutscene-quit");
    const AutopilotResult result = flyMission(run);
    ASSERT_TRUE(result.won) << result.output;
    const std::string written = bytesOf(fs::path(run.workDir) / "save01.dat");
    ASSERT_EQ(written.size(), size_t(SAVE_RECORD_SIZE)) << result.output;
    // The file is only decoded, not loaded, so this test leaves the campaign in its own process
    // alone.
    const GameState stored = recordOf(written).campaign;
    EXPECT_EQ(stored.system, 1);
    EXPECT_EQ(stored.missionNumber, 6);
    EXPECT_STREQ(stored.currentPlanetName, "Nerod");
    EXPECT_EQ(stored.shieldLevel, 2);
    removeTree(run.workDir);
}

} // namespace

// Saves that the game wrote before its records were its own (tests/saves: autosaves of won
// missions, as the autopilot left them): each reads back field for field, stores back to its
// very bytes, and loads into the game.
TEST_F(SaveFiles, SavesOfEarlierVersionsLoadAndKeepTheirBytes) {
    struct Kept {
        const char* file;
        int system, missionNumber, cash, kills, shieldLevel;
        const char* planet;
    } saves[] = {
        {"spirit-finale-won.dat", 1, 6, 2495, 9, 2, "Nerod"},
        {"rival-appears-won-with-cheats.dat", 2, 12, 3825, 3, 3, "Odeon"},
        {"mordor-finale-won.dat", 3, 19, 3193, 20, 4, "Pluto"},
        {"chase-zodadiv-won.dat", 3, 25, 2419, 18, 4, ""},
    };
    for (const Kept& kept : saves) {
        const std::string bytes = bytesOf(fs::path(QV_SOURCE_DIR) / "tests" / "saves" / kept.file);
        ASSERT_EQ(bytes.size(), size_t(SAVE_RECORD_SIZE)) << kept.file;
        // Comes before the load so that a change in the stored layout is told apart from a rule
        // that has become too strict for an old save.
        EXPECT_EQ(bytesOfRecord(recordOf(bytes)), bytes) << kept.file << ": read and stored again, byte for byte";
        writeBytes(4, bytes);
        ASSERT_TRUE(loadGame(4)) << kept.file;
        EXPECT_EQ(game.system, kept.system) << kept.file;
        EXPECT_EQ(game.missionNumber, kept.missionNumber) << kept.file;
        EXPECT_EQ(game.cash, kept.cash) << kept.file;
        EXPECT_EQ(game.kills, kept.kills) << kept.file;
        EXPECT_EQ(game.shieldLevel, kept.shieldLevel) << kept.file;
        EXPECT_STREQ(game.currentPlanetName, kept.planet) << kept.file;
        // The maximum is worked out from the level and not listed in the table, so the saved craft
        // has to agree with the saved shield level.
        EXPECT_EQ(player.maxShield, fullShield(kept.shieldLevel)) << kept.file;
    }
}
