// reset.h: the game's mutable globals back to their start values (the engine's have
// resetEngineToLoadState): the records of this layer, then every reset step that the files above
// registered in the game group.
#pragma once

void resetGameState();
