// gamestate.cpp: the campaign record, the planet table and the system names.
#include "state/gamestate.h"

GameState game;
Planet planets[PLANET_COUNT];
void (*onSettingsChanged)() = nullptr;

void settingsChanged() {
    if (onSettingsChanged) onSettingsChanged();
}
const char systemNames[SYSTEM_COUNT][15] = {"Spirit", "Eyananth", "Mordor", "Sol"};
