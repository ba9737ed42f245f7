// sections.cpp: the running section's end flag.
#include "state/sections.h"
#include "core/reset.h"

int8_t loopState;
[[maybe_unused]] static const bool loopStateReset = addReset(RESET_GAME, [] { loopState = 0; });
