// sections.cpp: the running section's end flag.
#include "state/sections.h"

int8_t loopState;
