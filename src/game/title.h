// title.h: the title screen and its menus.
#pragma once
#include <cstdint>
#include "state/sections.h"

enum TitleEntry : int8_t {
    TITLE_FROM_THE_START = 0, // the black second and the logos first
    TITLE_MENU_AT_ONCE = 1,   // back from the attract mode's demo or a game over
};

// Runs the title screen until a choice: 2 start a new game, 1 a game was loaded, 0 loading
// failed, 3 the menu stood idle and a demo is due. QUIT ends the program with status 0.
Section runTitleScreen(TitleEntry entry = TITLE_FROM_THE_START);
