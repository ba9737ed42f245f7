// version.h: the game's version (the project's) and the commit it was built from ("" when
// it was not built from a git checkout); the build writes them.
#pragma once

extern const char GAME_VERSION[];
extern const char GAME_COMMIT[];
