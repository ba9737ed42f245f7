// gamestate.cpp: the campaign record, the planet table and the system names.
#include "state/gamestate.h"

GameState game;
Planet planets[PLANET_COUNT];
const char systemNames[SYSTEM_COUNT][15] = {"Spirit", "Eyananth", "Mordor", "Sol"};
