// cheats.cpp: the cheat switches.
#include "state/cheats.h"

Cheats cheats;
