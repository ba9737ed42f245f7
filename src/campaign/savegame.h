// savegame.h: the five save slots.
#pragma once

void saveGame(int slot);
bool loadGame(int slot);
