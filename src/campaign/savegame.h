// savegame.h: the five save slots.
#pragma once
#include <SDL.h>

constexpr int SAVE_SLOT_COUNT = 5;
constexpr int SAVE_SLOT_TEXT_SIZE = 64;

extern char saveSlotText[SAVE_SLOT_COUNT][SAVE_SLOT_TEXT_SIZE]; // one line per slot, slot 1 first

struct SaveRecord;

bool saveGame(int slot);  // false when the file could not be written; the old one is then kept
bool loadGame(int slot);  // false for a missing file or one that is not a whole, valid record
bool saveLoads(int slot); // whether loadGame would load it; the campaign in memory is untouched
// The record a save holds, made of the campaign as it stands, and from a record back into the game.
SaveRecord currentSaveRecord();
bool isPlausibleCampaign(const SaveRecord& record); // every value one the game itself could write
void applyCampaignRecord(const SaveRecord& record); // a plausible record
int scanSaveSlots();                                // rebuilds saveSlotText; the newest slot, 0 when none
bool deleteSave(int slot);                          // removes the slot's file; a missing file is no error
// After a won story mission: saves into autosaveSlot + 1 when one is chosen. A failure is kept
// for the base screen, which opens on the save panel to tell the player.
void autosave();
bool takeAutosaveFailure(); // true once after an autosave failed

// The save panel of the base screen, driven once per frame in save mode. Its selection is
// -1 (none) or a slot index 0..4; drawSavePanel also takes the two message codes.
constexpr int SAVE_PANEL_NO_SELECTION = -1;
constexpr int SAVE_PANEL_SAVED = -10;
constexpr int SAVE_PANEL_DELETED = -11;
constexpr int SAVE_PANEL_SAVE_FAILED = -12;
constexpr int SAVE_PANEL_DELETE_FAILED = -13;
void drawSavePanel(SDL_Surface* panel, int selection);
int handleSavePanelClick(SDL_Surface* panel, int selection); // the new selection
void resetSaveState();                                       // as a freshly loaded program has it
