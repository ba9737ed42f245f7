// savegame.cpp: the campaign record written to and read from the five save files, and the
// one-line description of each slot.
#include "campaign/savegame.h"
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include "campaign/basescreen.h"
#include "state/gamestate.h"
#include "campaign/progress.h"
#include "core/draw.h"
#include "core/engine.h"
#include "state/craft.h"
#include "state/mission.h"
#include "core/text.h"
#include "core/reset.h"

char saveSlotText[SAVE_SLOT_COUNT][SAVE_SLOT_TEXT_SIZE];
[[maybe_unused]] static const bool saveSlotTextResets =
    addReset(RESET_GAME, [] { std::memset(saveSlotText, 0, sizeof saveSlotText); });

namespace {

constexpr int SLOT_LIST_TEXT_LINE = 12; // textLines 13..17 carry the title screen's load menu
constexpr int SLOT_LIST_TOP = 350;
constexpr int SLOT_LIST_SPACING = 20;
constexpr const char* FORMAT_ERROR = "Save game error. The file was not of the expected format.";

void savePath(int slot, char* path, size_t size) {
    std::snprintf(path, size, "%ssave%.2d.dat", engine.homeDirectory, slot);
}

// Values that index the game's tables must be in range, or the record is not a campaign.
bool isPlausible(const GameState& state) {
    return state.system >= 0 && state.system < SYSTEM_COUNT && state.missionNumber < MISSION_COUNT &&
           state.currentPlanet >= -1 && state.currentPlanet < PLANET_COUNT && state.targetPlanet >= -1 &&
           state.targetPlanet < PLANET_COUNT;
}

// Reads a whole record; false when the file is short.
bool readRecord(FILE* in, GameState& state) { return std::fread(&state, 1, sizeof state, in) == sizeof state; }

// The whole record goes to a temporary file that then replaces the old save in one step, so a
// failed write never costs the player the save they had.
bool writeRecord(const char* path) {
    char temporary[sizeof engine.homeDirectory + 32];
    std::snprintf(temporary, sizeof temporary, "%s.tmp", path);
    FILE* out = std::fopen(temporary, "wb");
    if (!out) return false;
    bool written =
        std::fwrite(&game, 1, sizeof game, out) == sizeof game && std::fflush(out) == 0 && fsync(fileno(out)) == 0;
    written = std::fclose(out) == 0 && written;
    if (written && std::rename(temporary, path) == 0) return true;
    std::remove(temporary);
    return false;
}

struct timespec modificationTime(FILE* in) {
    struct stat info {};
    if (fstat(fileno(in), &info) != 0) return {};
    return info.st_mtim;
}

bool isLater(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

} // namespace

void saveGame(int slot) {
    if (slot < 1 || slot > SAVE_SLOT_COUNT) {
        std::printf("Error - Saves may only be 1 to 5\n");
        return;
    }
    storeCraft(weapons[0], game.savedPrimaryWeapon);
    storeCraft(weapons[1], game.savedPowerupWeapon);
    storeCraft(player, game.savedPlayer);
    for (int i = 0; i < PLANET_COUNT; i++) game.planetStates[i] = planets[i].missionState;

    char path[sizeof engine.homeDirectory + 16];
    savePath(slot, path, sizeof path);
    if (!writeRecord(path)) std::printf("Error Saving Game to Slot %d\n", slot);

    scanSaveSlots();
    clearSelectInput();
}

bool loadGame(int slot) {
    char path[sizeof engine.homeDirectory + 16];
    savePath(slot, path, sizeof path);
    FILE* in = std::fopen(path, "rb");
    if (!in) return false;
    // Read into a scratch record, so a refused file leaves the campaign in memory untouched.
    GameState loaded;
    bool whole = readRecord(in, loaded);
    std::fclose(in);
    if (!whole || !isPlausible(loaded)) {
        std::printf("%s\n", FORMAT_ERROR);
        return false;
    }
    loaded.currentPlanetName[sizeof loaded.currentPlanetName - 1] = '\0';
    loaded.targetPlanetName[sizeof loaded.targetPlanetName - 1] = '\0';
    game = loaded;

    restoreCraft(weapons[0], game.savedPrimaryWeapon);
    restoreCraft(weapons[1], game.savedPowerupWeapon);
    restoreCraft(player, game.savedPlayer);
    assignSystemMissions(game.system);
    for (int i = 0; i < PLANET_COUNT; i++) planets[i].missionState = game.planetStates[i];
    return true;
}

void deleteSave(int slot) {
    if (slot < 1 || slot > SAVE_SLOT_COUNT) return;
    char path[sizeof engine.homeDirectory + 16];
    savePath(slot, path, sizeof path);
    std::remove(path);
}

int scanSaveSlots() {
    struct timespec bestTime {};
    int bestSlot = 0;
    for (int slot = 1; slot <= SAVE_SLOT_COUNT; slot++) {
        char* text = saveSlotText[slot - 1];
        char path[sizeof engine.homeDirectory + 16];
        savePath(slot, path, sizeof path);
        FILE* in = std::fopen(path, "rb");
        if (!in) {
            std::snprintf(text, SAVE_SLOT_TEXT_SIZE, "%.2d - Empty", slot);
        } else {
            GameState stored;
            if (readRecord(in, stored) && isPlausible(stored)) {
                stored.currentPlanetName[sizeof stored.currentPlanetName - 1] = '\0';
                std::snprintf(text, SAVE_SLOT_TEXT_SIZE, "%.2d - %s, %s", slot, systemNames[stored.system],
                              stored.currentPlanetName);
            } else {
                std::snprintf(text, SAVE_SLOT_TEXT_SIZE, "%.2d - Corrupt Game Data", slot);
            }
            struct timespec modified = modificationTime(in);
            if (isLater(modified, bestTime)) {
                bestTime = modified;
                bestSlot = slot;
            }
            std::fclose(in);
        }
        if (engine.inputMode == INPUT_TYPED)
            renderTextImage(SLOT_LIST_TEXT_LINE + slot, text, -1, SLOT_LIST_TOP + SLOT_LIST_SPACING * (slot - 1),
                            GLYPH_WHITE);
    }
    return bestSlot;
}
