// aliens.h: what every alien craft does each frame.
#pragma once
#include "flight/craft.h"

void updateAliens();
