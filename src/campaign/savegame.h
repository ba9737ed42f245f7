// savegame.h: the five save slots.
#pragma once
#include <SDL.h>

constexpr int SAVE_SLOT_COUNT = 5;
constexpr int SAVE_SLOT_TEXT_SIZE = 64;

extern char saveSlotText[SAVE_SLOT_COUNT][SAVE_SLOT_TEXT_SIZE]; // one line per slot, slot 1 first

void saveGame(int slot);
bool loadGame(int slot);
int scanSaveSlots();       // rebuilds saveSlotText; the newest slot, 0 when none
void deleteSave(int slot); // removes the slot's file; a missing file is no error

// The save panel of the base screen, driven once per frame in save mode. Its selection is
// -1 (none) or a slot index 0..4; drawSavePanel also takes the two message codes.
constexpr int SAVE_PANEL_NO_SELECTION = -1;
constexpr int SAVE_PANEL_SAVED = -10;
constexpr int SAVE_PANEL_DELETED = -11;
void drawSavePanel(SDL_Surface* panel, int selection);
int handleSavePanelClick(SDL_Surface* panel, int selection); // the new selection
