// reset.h: putting the program's mutable globals back to their start values, so that every test
// can begin from the state a freshly loaded program has, whatever ran before it. A file that
// keeps state of its own registers how to reset it, next to that state, with addReset; the
// engine's reset (resetEngineToLoadState) runs the engine group, resetGameState the game group.
#pragma once
#include <cstdint>

enum ResetGroup : int8_t {
    RESET_ENGINE = 0, // core: the engine record and the services under it
    RESET_GAME = 1,   // the records of the game and the sections' own state
    RESET_GROUP_COUNT = 2,
};

using ResetStep = void (*)();
bool addReset(ResetGroup group, ResetStep step); // at load; returns true so it can initialise a constant
void runResets(ResetGroup group);                // in the order they were added
