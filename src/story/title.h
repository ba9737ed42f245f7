// title.h: the title screen and its menus.
#pragma once

int runTitleScreen();
