// savegame.h: the five save slots.
#pragma once
#include <SDL.h>

constexpr int SAVE_SLOT_COUNT = 5;
constexpr int SAVE_SLOT_TEXT_SIZE = 64;

extern char saveSlotText[SAVE_SLOT_COUNT][SAVE_SLOT_TEXT_SIZE]; // one line per slot, slot 1 first

void saveGame(int slot);
bool loadGame(int slot);
int scanSaveSlots();               // rebuilds saveSlotText; the newest slot, 0 when none

// The save panel of the base screen, driven once per frame in save mode.
void drawSavePanel(SDL_Surface* panel, int selection);
int handleSavePanelClick(SDL_Surface* panel, int selection);  // the new selection
