// aliens.h: what every alien craft does each frame.
#pragma once
#include "flight/craft.h"

void updateAliens();
void destroyCraft(Craft& projectile, Craft& craft);   // craft has just been destroyed by projectile (or a beam's firer)
void rivalNextPhase(Craft& craft);                    // the rival's phase change in the final mission
