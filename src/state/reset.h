// reset.h: the game's mutable globals back to their start values (the engine's have
// resetEngineToLoadState): the records of this layer, then the resets of the layers above, as
// the start-up registered them.
#pragma once

void resetGameState();
