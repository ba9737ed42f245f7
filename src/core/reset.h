// reset.h: putting the program's mutable globals back to their start values, so that every test
// can begin from the state a freshly loaded program has, whatever ran before it. Each layer has
// one reset of its own that resets its files' state; the engine's (resetEngineToLoadState) and
// the state layer's (resetGameState) call theirs directly, and the game's start-up registers the
// resets of the layers above state here, where resetGameState finds them (connectLayers).
#pragma once

using ResetStep = void (*)();
void addReset(ResetStep step); // once each: a step added again is not added twice
void runResets();              // in the order they were added
