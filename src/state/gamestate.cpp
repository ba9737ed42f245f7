// gamestate.cpp: the campaign record, the planet table, the system names and the chosen settings.
#include "state/gamestate.h"
#include "core/reset.h"

GameState game;
Planet planets[PLANET_COUNT];
void (*onSettingsChanged)() = nullptr;

const char systemNames[SYSTEM_COUNT][15] = {"Spirit", "Eyananth", "Mordor", "Sol"};

ChosenSettings chosenSettings;
[[maybe_unused]] static const bool chosenSettingsReset = addReset(RESET_GAME, [] { chosenSettings = {}; });

void settingsChanged() {
    if (onSettingsChanged) onSettingsChanged();
}
