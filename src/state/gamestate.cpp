// gamestate.cpp: the campaign record, the planet table, the system names and the chosen settings.
#include "state/gamestate.h"

GameState game;
CampaignOptions campaignOptions;
Planet planets[PLANET_COUNT];
void (*onSettingsChanged)() = nullptr;

const char systemNames[SYSTEM_COUNT][15] = {"Spirit", "Eyananth", "Mordor", "Sol"};

ChosenSettings chosenSettings;

void settingsChanged() {
    if (onSettingsChanged) onSettingsChanged();
}
