// savefile.cpp: the save file's 476 bytes, field by field at the offsets every save has.
#include "state/savefile.h"
#include <cstring>

namespace {

// Turns a campaign into a 476-byte block and back, placing each field at a fixed offset instead of
// copying structs, so neither struct padding nor the host's byte order reaches the block. One
// template lists the campaign's fields and runs with a writer or a reader, which keeps the two
// directions in step. Storing clears the block, then fills separate ranges with the campaign, the
// options, three craft-sized records and the planet states. Restoring starts from an empty record
// and reads the same ranges.
enum SaveOffset : int {
    AT_PLAYER = 0,
    AT_PLASMA = 108,
    AT_PLASMA_POWERED = 216,
    AT_SYSTEM = 324,
    AT_MISSION_NUMBER = 325,
    // 326, 327: reserved, always zero
    AT_FULL_SCREEN = 328,
    AT_MUSIC_ON = 329,
    AT_SOUND_ON = 330,
    AT_AUTOSAVE_SLOT = 331,
    AT_CASH = 332,
    AT_CASH_EARNED = 336,
    AT_SHOTS_FIRED = 340,
    AT_HITS_SCORED = 344,
    AT_ACCURACY = 348,
    AT_HAS_REZIZO = 349,
    AT_HAS_VURARA = 350,
    // Byte 351 is skipped so that this 32-bit count starts on a multiple of four; 366, 367, 374
    // and 375 are skipped likewise.
    AT_KILLS = 352,
    AT_REZIZO_KILLS = 356,
    AT_VURARA_KILLS = 360,
    AT_REZIZO_EJECTIONS = 364,
    AT_VURARA_EJECTIONS = 365,
    AT_KILLS_BY_OTHERS = 368,
    AT_SECONDARY_SHOWN = 372,
    AT_SECONDARY_DONE = 373,
    AT_SHIELD_RESTORES = 376,
    AT_ROCKETS_COLLECTED = 380,
    AT_PLASMA_CELLS_COLLECTED = 384,
    AT_POWER_UPS_COLLECTED = 388,
    AT_MINES_DESTROYED = 392,
    AT_CARGO_COLLECTED = 396,
    AT_SLAVES_RESCUED = 400,
    AT_EXPERIMENTAL_FIGHTER_SHIELD = 404,
    AT_TIME_PLAYED = 408,
    AT_PLANET_STATES = 412,
    AT_CURRENT_PLANET = 422,
    AT_TARGET_PLANET = 423,
    AT_CURRENT_PLANET_NAME = 424,
    AT_TARGET_PLANET_NAME = 444,
    AT_TRAVEL_PROGRESS = 464,
    AT_POWERUP_RELOAD_LIMIT = 468,
    AT_POWERUP_DAMAGE_LIMIT = 469,
    AT_POWERUP_OUTPUT_LIMIT = 470,
    AT_MAX_PLASMA_CELLS = 471,
    AT_MAX_ROCKETS = 472,
    AT_SHIELD_LEVEL = 473,
    // 474, 475: padding
};
// 108 - 0 and 324 - 216 both equal the record size, so a change to that size stops the build
// before a record can run into its neighbour.
static_assert(AT_PLASMA - AT_PLAYER == CRAFT_RECORD_SIZE && AT_SYSTEM - AT_PLASMA_POWERED == CRAFT_RECORD_SIZE);
static_assert(AT_SHIELD_LEVEL + 3 == SAVE_RECORD_SIZE, "the save ends with the shield level and two bytes");

// One field at its offset; the direction (store or restore) is the Bytes type's.
struct Out {
    uint8_t* bytes;
    void u8(int at, uint8_t value) { bytes[at] = value; }
    void i8(int at, int8_t value) { bytes[at] = uint8_t(value); }
    void i32(int at, int32_t value) {
        // Lowest byte first: 500 is 0x1F4 and becomes F4 01 00 00. The unsigned cast keeps the
        // shift free of sign, so -1 becomes four FF bytes.
        for (int i = 0; i < 4; i++) bytes[at + i] = uint8_t(uint32_t(value) >> (8 * i));
    }
    // Copies the whole array, not just up to the terminator, so the bytes behind a short name are
    // stored too.
    void text(int at, const char* value, size_t size) { std::memcpy(bytes + at, value, size); }
};

// Matches Out's method names and argument order but takes the value by reference, so the same call
// assigns the field. A field whose type differs from the method's does not compile here.
struct In {
    const uint8_t* bytes;
    void u8(int at, uint8_t& value) const { value = bytes[at]; }
    void i8(int at, int8_t& value) const { value = int8_t(bytes[at]); }
    void i32(int at, int32_t& value) const {
        uint32_t v = 0;
        // Widened before the shift, because a byte promoted to int could be shifted into the sign
        // bit at 24.
        for (int i = 0; i < 4; i++) v |= uint32_t(bytes[at + i]) << (8 * i);
        value = int32_t(v);
    }
    void text(int at, char* value, size_t size) const { std::memcpy(value, bytes + at, size); }
};

// Every field of the campaign record, once, for both directions.
template <typename Bytes, typename Campaign> void campaignFields(Bytes& b, Campaign& c) {
    b.i8(AT_SYSTEM, c.system);
    b.u8(AT_MISSION_NUMBER, c.missionNumber);
    b.i32(AT_CASH, c.cash);
    b.i32(AT_CASH_EARNED, c.cashEarned);
    b.i32(AT_SHOTS_FIRED, c.shotsFired);
    b.i32(AT_HITS_SCORED, c.hitsScored);
    b.u8(AT_ACCURACY, c.accuracy);
    b.u8(AT_HAS_REZIZO, c.hasRezizo);
    b.u8(AT_HAS_VURARA, c.hasVurara);
    b.i32(AT_KILLS, c.kills);
    b.i32(AT_REZIZO_KILLS, c.rezizoKills);
    b.i32(AT_VURARA_KILLS, c.vuraraKills);
    b.u8(AT_REZIZO_EJECTIONS, c.rezizoEjections);
    b.u8(AT_VURARA_EJECTIONS, c.vuraraEjections);
    b.i32(AT_KILLS_BY_OTHERS, c.killsByOthers);
    b.u8(AT_SECONDARY_SHOWN, c.secondaryObjectivesShown);
    b.u8(AT_SECONDARY_DONE, c.secondaryObjectivesDone);
    b.i32(AT_SHIELD_RESTORES, c.shieldRestoresCollected);
    b.i32(AT_ROCKETS_COLLECTED, c.rocketsCollected);
    b.i32(AT_PLASMA_CELLS_COLLECTED, c.plasmaCellsCollected);
    b.i32(AT_POWER_UPS_COLLECTED, c.powerUpsCollected);
    b.i32(AT_MINES_DESTROYED, c.minesDestroyed);
    b.i32(AT_CARGO_COLLECTED, c.cargoCollected);
    b.i32(AT_SLAVES_RESCUED, c.slavesRescued);
    b.i32(AT_EXPERIMENTAL_FIGHTER_SHIELD, c.experimentalFighterShield);
    b.i32(AT_TIME_PLAYED, c.timePlayed);
    b.i8(AT_CURRENT_PLANET, c.currentPlanet);
    b.i8(AT_TARGET_PLANET, c.targetPlanet);
    // The 20 bytes of each name exactly fill the gaps 424 to 444 and 444 to 464; a longer array
    // would overwrite the next field.
    b.text(AT_CURRENT_PLANET_NAME, c.currentPlanetName, sizeof c.currentPlanetName);
    b.text(AT_TARGET_PLANET_NAME, c.targetPlanetName, sizeof c.targetPlanetName);
    b.i32(AT_TRAVEL_PROGRESS, c.travelProgress);
    b.u8(AT_POWERUP_RELOAD_LIMIT, c.powerupReloadLimit);
    b.u8(AT_POWERUP_DAMAGE_LIMIT, c.powerupDamageLimit);
    b.u8(AT_POWERUP_OUTPUT_LIMIT, c.powerupOutputLimit);
    b.u8(AT_MAX_PLASMA_CELLS, c.maxPlasmaCells);
    b.u8(AT_MAX_ROCKETS, c.maxRockets);
    b.u8(AT_SHIELD_LEVEL, c.shieldLevel);
}

// Kept apart from the campaign's fields, so storeCampaign alone leaves bytes 328 to 331 zero.
template <typename Bytes, typename Options> void optionFields(Bytes& b, Options& o) {
    b.i8(AT_FULL_SCREEN, o.fullScreen);
    b.i8(AT_MUSIC_ON, o.musicOn);
    b.i8(AT_SOUND_ON, o.soundOn);
    b.i8(AT_AUTOSAVE_SLOT, o.autosaveSlot);
}

} // namespace

void storeCampaign(const GameState& campaign, uint8_t out[SAVE_RECORD_SIZE]) {
    std::memset(out, 0, SAVE_RECORD_SIZE);
    Out bytes{out};
    campaignFields(bytes, campaign);
}

void storeSaveRecord(const SaveRecord& record, uint8_t out[SAVE_RECORD_SIZE]) {
    // Must come first: it clears the whole block and would wipe anything written earlier.
    storeCampaign(record.campaign, out);
    Out bytes{out};
    optionFields(bytes, record.options);
    storeCraft(record.player, out + AT_PLAYER);
    storeWeapon(record.plasma, out + AT_PLASMA);
    storeWeapon(record.plasmaPowered, out + AT_PLASMA_POWERED);
    // Planet 9 lands at 421, the last byte before the current planet's.
    for (int i = 0; i < PLANET_COUNT; i++) bytes.i8(AT_PLANET_STATES + i, record.planetStates[i]);
}

void restoreSaveRecord(SaveRecord& record, const uint8_t in[SAVE_RECORD_SIZE]) {
    // Drops whatever the caller's record held, so no old value survives in a field the block does
    // not carry.
    record = SaveRecord{};
    const In bytes{in};
    campaignFields(bytes, record.campaign);
    optionFields(bytes, record.options);
    restoreCraft(record.player, in + AT_PLAYER);
    restoreWeapon(record.plasma, in + AT_PLASMA);
    restoreWeapon(record.plasmaPowered, in + AT_PLASMA_POWERED);
    for (int i = 0; i < PLANET_COUNT; i++) bytes.i8(AT_PLANET_STATES + i, record.planetStates[i]);
}
