// savefile.h: the 476 bytes a save file holds, little-endian, written and read field by field: the
// campaign, its options, the player's ship, the two plasma weapons and the planets' states. The
// layout is the one every save ever written has; the records in memory are free to be otherwise.
#pragma once
#include <cstdint>
#include "state/craft.h"
#include "state/gamestate.h"

constexpr int SAVE_RECORD_SIZE = 476;

struct SaveRecord {
    GameState campaign;
    CampaignOptions options;
    Craft player;
    Weapon plasma;        // weapons[WEAPON_PLASMA], the cannon as bought
    Weapon plasmaPowered; // weapons[WEAPON_PLASMA_POWERED], as power-ups raised it
    int8_t planetStates[PLANET_COUNT];
};

void storeSaveRecord(const SaveRecord& record, uint8_t out[SAVE_RECORD_SIZE]);
void restoreSaveRecord(SaveRecord& record, const uint8_t in[SAVE_RECORD_SIZE]);
// The campaign's own fields at their places in the save's bytes, all else zero: the bytes the
// replay checksum takes of the campaign.
void storeCampaign(const GameState& campaign, uint8_t out[SAVE_RECORD_SIZE]);
