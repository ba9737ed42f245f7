// title.h: the title screen and its menus.
#pragma once
#include "state/sections.h"

// Runs the title screen until a choice: 2 start a new game, 1 a game was loaded, 0 loading
// failed. QUIT ends the program with status 0.
Section runTitleScreen();
