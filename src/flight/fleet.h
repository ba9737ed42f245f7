// fleet.h: the alien class templates and each mission's fleet.
#pragma once
#include "flight/craft.h"

void loadClassTemplates();         // "data/aliens.dat" into craftClasses
void attachClassSprites();         // class sprites from craftImage by their indices
void setUpFleet();
void loadFleetFile();
int spawnReinforcement();          // 1 when a craft was placed
void placeRandomly(Craft& craft);
void placeWingman(int slot);
