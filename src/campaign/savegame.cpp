// savegame.cpp: the campaign record written to and read from the five save files, and the
// one-line description of each slot.
#include "campaign/savegame.h"
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include "campaign/basescreen.h"
#include "state/gamestate.h"
#include "campaign/progress.h"
#include "core/draw.h"
#include "core/engine.h"
#include "state/craft.h"
#include "state/ids.h"
#include "state/mission.h"
#include "state/rules.h"
#include "state/savefile.h"
#include "core/text.h"
#include "core/locations.h"
#include "flight/weapons.h"
#include "platform/plainfile.h"
#include "platform/playerfile.h"

char saveSlotText[SAVE_SLOT_COUNT][SAVE_SLOT_TEXT_SIZE];
static bool autosaveFailed;

namespace {

constexpr int SLOT_LIST_TEXT_LINE = 12; // textLines 13..17 carry the title screen's load menu
constexpr int SLOT_LIST_TOP = 350;
constexpr int SLOT_LIST_SPACING = 20;
constexpr const char* FORMAT_ERROR = "Save game error. The file was not of the expected format.";

void savePath(int slot, char* path, size_t size) {
    std::snprintf(path, size, "%ssave%.2d.dat", engine.homeDirectory, slot);
}

// [SECTION] What a save may hold
//
// A record is loaded only when every field the game reads from it holds a value the game itself
// can write there; anything else is a damaged or made-up file, and loading it could index past
// a table, overflow a counter or stall a loop. Padding, the reserved bytes and the fields of the
// three craft records that the game sets afresh before use are never read, and not looked at.

constexpr int32_t COUNTER_MOST = 1000000000; // far beyond any campaign, far from overflowing
constexpr int PLANET_LOCKED_MOST = -5;
constexpr int SECONDARY_AMMO_MOST = 200; // rockets, or the laser's heat and the charger's charge
// None, and what the shop fits.
constexpr int8_t SECONDARY_WEAPONS[] = {WEAPON_NONE,           WEAPON_ROCKETS,       WEAPON_DOUBLE_ROCKETS,
                                        WEAPON_MICRO_ROCKETS,  WEAPON_LASER,         WEAPON_CHARGER,
                                        WEAPON_HOMING_MISSILE, WEAPON_DOUBLE_HOMING, WEAPON_MICRO_HOMING};
// The plasma weapon as the weapon file, the shop and the power-ups leave it: the power-ups'
// ceilings bound its shots, damage and fastest reload.
constexpr int PLASMA_KIND_MOST = 9;
constexpr uint32_t WEAPON_FLAGS = PARALLEL | SPREAD | WIDE_SPREAD | WOBBLE | RANDOM_SPEED | HOMING | HITS_FRIENDS |
                                  HITS_ENEMIES | AIMED | DISABLING | SHOCKWAVE;

bool within(int value, int least, int most) { return value >= least && value <= most; }

bool isFlag(int value) { return value == 0 || value == 1; }

bool isTerminated(const char* field, size_t size) { return std::memchr(field, 0, size) != nullptr; }

bool countersInRange(const GameState& s) {
    // Cash is the one counter below zero: the story's payments can leave the player in debt.
    if (!within(s.cash, DEEPEST_DEBT, COUNTER_MOST)) return false;
    const int32_t counters[] = {
        s.cashEarned,       s.shotsFired,           s.hitsScored,        s.kills,
        s.rezizoKills,      s.vuraraKills,          s.killsByOthers,     s.shieldRestoresCollected,
        s.rocketsCollected, s.plasmaCellsCollected, s.powerUpsCollected, s.minesDestroyed,
        s.cargoCollected,   s.slavesRescued,        s.timePlayed};
    for (int32_t counter : counters)
        if (!within(counter, 0, COUNTER_MOST)) return false;
    return true;
}

bool plasmaWeaponInRange(const Weapon& weapon) {
    auto spriteOk = [](uint8_t index) { return index < SHARED_IMAGE_COUNT || index == NO_SPRITE; };
    return within(weapon.kind, 1, PLASMA_KIND_MOST) && within(weapon.shots, 1, POWERUP_LIMIT_MOST) &&
           within(weapon.damage, 1, POWERUP_LIMIT_MOST) &&
           within(weapon.reload, POWERUP_RELOAD_FASTEST, PLASMA_RELOAD_SLOWEST) && weapon.speed > 0 &&
           spriteOk(weapon.spriteIndex[0]) && spriteOk(weapon.spriteIndex[1]) && (weapon.flags & ~WEAPON_FLAGS) == 0;
}

// The ship as the base screen or the autosave leaves it; a system change raises the level
// just before the autosave, so the stored maximum may still be the old one.
bool playerInRange(const Craft& ship, const GameState& s) {
    const int full = fullShield(s.shieldLevel);
    const bool knownSecondary = std::find(std::begin(SECONDARY_WEAPONS), std::end(SECONDARY_WEAPONS), ship.weapon[1]) !=
                                std::end(SECONDARY_WEAPONS);
    return within(ship.maxShield, SHIELD_PER_LEVEL, full) && ship.maxShield % SHIELD_PER_LEVEL == 0 &&
           within(ship.shield, 0, ship.maxShield) && isFlag(ship.weapon[0]) && knownSecondary &&
           ship.ammo[0] <= std::max<int>(s.maxPlasmaCells, BOOST_CELLS) && ship.ammo[1] <= SECONDARY_AMMO_MOST;
}

bool optionsInRange(const CampaignOptions& o) {
    return isFlag(o.fullScreen) && isFlag(o.musicOn) && isFlag(o.soundOn) &&
           within(o.autosaveSlot, -1, SAVE_SLOT_COUNT - 1);
}

bool isCampaignRecord(const SaveRecord& record) {
    const GameState& s = record.campaign;
    bool planetsOk = true;
    for (int8_t state : record.planetStates) planetsOk = planetsOk && within(state, PLANET_LOCKED_MOST, 1);
    return within(s.system, 0, SYSTEM_COUNT - 1) && s.missionNumber < MISSION_COUNT && optionsInRange(record.options) &&
           countersInRange(s) && isFlag(s.hasRezizo) && isFlag(s.hasVurara) &&
           within(s.experimentalFighterShield, 0, EXPERIMENTAL_FIGHTER_SHIELD) && planetsOk &&
           within(s.currentPlanet, -1, PLANET_COUNT - 1) && within(s.targetPlanet, -1, PLANET_COUNT - 1) &&
           isTerminated(s.currentPlanetName, sizeof s.currentPlanetName) &&
           isTerminated(s.targetPlanetName, sizeof s.targetPlanetName) &&
           within(s.travelProgress, 0, JOURNEY_LENGTH - 1) &&
           within(s.powerupReloadLimit, POWERUP_RELOAD_FASTEST, POWERUP_RELOAD_SLOWEST) &&
           within(s.powerupDamageLimit, POWERUP_LIMIT_LEAST, POWERUP_LIMIT_MOST) &&
           within(s.powerupOutputLimit, POWERUP_LIMIT_LEAST, POWERUP_LIMIT_MOST) &&
           within(s.maxPlasmaCells, PLASMA_CAPACITY_LEAST, PLASMA_CAPACITY_MOST) &&
           s.maxRockets <= ROCKET_CAPACITY_MOST && within(s.shieldLevel, 1, SHIELD_LEVEL_MOST) &&
           playerInRange(record.player, s) && plasmaWeaponInRange(record.plasma) &&
           plasmaWeaponInRange(record.plasmaPowered);
}

// [SECTION] Files

// A whole record; false for a shorter file. What follows it is left unread: a later version of
// the game may write more there.
bool readRecord(FILE* in, SaveRecord& record) {
    uint8_t bytes[SAVE_RECORD_SIZE];
    if (std::fread(bytes, 1, sizeof bytes, in) != sizeof bytes) return false;
    restoreSaveRecord(record, bytes);
    return true;
}

bool readCampaign(FILE* in, SaveRecord& record) { return readRecord(in, record) && isCampaignRecord(record); }

struct timespec modificationTime(const char* path) {
    struct stat info {};
    if (stat(path, &info) != 0) return {};
    return info.st_mtim;
}

bool isLater(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

} // namespace

SaveRecord currentSaveRecord() {
    SaveRecord record{.campaign = game,
                      .options = campaignOptions,
                      .player = player,
                      .plasma = weapons[WEAPON_PLASMA],
                      .plasmaPowered = weapons[WEAPON_PLASMA_POWERED]};
    for (int i = 0; i < PLANET_COUNT; i++) record.planetStates[i] = planets[i].missionState;
    return record;
}

bool isPlausibleCampaign(const SaveRecord& record) { return isCampaignRecord(record); }

void applyCampaignRecord(const SaveRecord& loaded) {
    game = loaded.campaign;
    campaignOptions = loaded.options;
    weapons[WEAPON_PLASMA] = loaded.plasma;
    weapons[WEAPON_PLASMA_POWERED] = loaded.plasmaPowered;
    player = loaded.player;
    // A loaded campaign starts with a whole shield, also when it was saved in the middle of a
    // journey (where the base screen leaves the shield as an interception left it).
    player.maxShield = player.shield = fullShield(game.shieldLevel);
    assignSystemMissions(game.system);
    for (int i = 0; i < PLANET_COUNT; i++) planets[i].missionState = loaded.planetStates[i];
}

bool saveGame(int slot) {
    if (slot < 1 || slot > SAVE_SLOT_COUNT) {
        std::fprintf(stderr, "Error - Saves may only be 1 to 5\n");
        return false;
    }
    uint8_t bytes[SAVE_RECORD_SIZE];
    storeSaveRecord(currentSaveRecord(), bytes);

    char path[sizeof engine.homeDirectory + 16];
    savePath(slot, path, sizeof path);
    const bool saved = preparePlayerFolder(engine.homeDirectory) && writePlayerFile(path, bytes, sizeof bytes);
    if (!saved) std::fprintf(stderr, "Error Saving Game to Slot %d\n", slot);

    scanSaveSlots();
    clearSelectInput();
    return saved;
}

void autosave() {
    if (campaignOptions.autosaveSlot >= 0 && !saveGame(campaignOptions.autosaveSlot + 1)) autosaveFailed = true;
}

bool takeAutosaveFailure() {
    const bool failed = autosaveFailed;
    autosaveFailed = false;
    return failed;
}

// Into a scratch record, so a refused file leaves the campaign in memory untouched; a damaged
// file is told on the console, a missing one is not.
static bool readSave(int slot, SaveRecord& loaded) {
    char path[sizeof engine.homeDirectory + 16];
    savePath(slot, path, sizeof path);
    FILE* in = openPlainFile(path);
    if (!in) return false;
    const bool valid = readCampaign(in, loaded);
    std::fclose(in);
    if (!valid) std::fprintf(stderr, "%s\n", FORMAT_ERROR);
    return valid;
}

bool saveLoads(int slot) {
    SaveRecord loaded;
    return readSave(slot, loaded);
}

bool loadGame(int slot) {
    SaveRecord loaded;
    if (!readSave(slot, loaded)) return false;
    applyCampaignRecord(loaded);
    return true;
}

bool deleteSave(int slot) {
    if (slot < 1 || slot > SAVE_SLOT_COUNT) return false;
    char path[sizeof engine.homeDirectory + 16];
    savePath(slot, path, sizeof path);
    // unlink, not remove: a folder at the slot's name is not a save to take away.
    if (unlink(path) == 0 || errno == ENOENT) return true;
    std::fprintf(stderr, "Error Deleting Save in Slot %d: %s\n", slot, std::strerror(errno));
    return false;
}

int scanSaveSlots() {
    struct timespec bestTime {};
    int bestSlot = 0;
    for (int slot = 1; slot <= SAVE_SLOT_COUNT; slot++) {
        char* text = saveSlotText[slot - 1];
        char path[sizeof engine.homeDirectory + 16];
        savePath(slot, path, sizeof path);
        // Something there that is not a plain file is not read, and shows as a damaged save.
        PlainFileOpen opened;
        FILE* in = openPlainFile(path, opened);
        if (opened == PLAIN_FILE_NOT_PLAIN) tellNotPlainFile(path);
        const bool there = opened == PLAIN_FILE_OPENED || opened == PLAIN_FILE_NOT_PLAIN;
        SaveRecord stored;
        if (!there) {
            std::snprintf(text, SAVE_SLOT_TEXT_SIZE, "%.2d - Empty", slot);
        } else if (in && readCampaign(in, stored)) {
            std::snprintf(text, SAVE_SLOT_TEXT_SIZE, "%.2d - %s, %s", slot, systemNames[stored.campaign.system],
                          stored.campaign.currentPlanetName);
        } else {
            std::snprintf(text, SAVE_SLOT_TEXT_SIZE, "%.2d - Corrupt Game Data", slot);
        }
        if (in) std::fclose(in);
        const struct timespec modified = modificationTime(path);
        if (there && isLater(modified, bestTime)) {
            bestTime = modified;
            bestSlot = slot;
        }
        if (engine.inputMode == INPUT_TYPED)
            renderTextImage(SLOT_LIST_TEXT_LINE + slot, text, -1, SLOT_LIST_TOP + SLOT_LIST_SPACING * (slot - 1),
                            GLYPH_WHITE);
    }
    return bestSlot;
}

void resetSaveState() {
    std::memset(saveSlotText, 0, sizeof saveSlotText);
    autosaveFailed = false;
}
