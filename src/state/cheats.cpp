// cheats.cpp: the cheat switches.
#include "state/cheats.h"
#include "core/reset.h"

Cheats cheats;
[[maybe_unused]] static const bool cheatsReset = addReset(RESET_GAME, [] { cheats = {}; });
