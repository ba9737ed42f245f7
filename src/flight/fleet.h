// fleet.h: the alien class templates and each mission's fleet.
#pragma once
#include "core/datafile.h"

extern const DataSchema CLASS_FILE; // data/aliens.dat
extern const DataSchema FLEET_FILE; // data/aliens%d.dat
#include "state/craft.h"

void loadClassTemplates(); // "data/aliens.dat" into craftClasses
void attachClassSprites(); // class sprites from craftImage by their indices
void setUpFleet();
void loadFleetFile();
int spawnReinforcement(); // 1 when a craft was placed
void placeRandomly(Craft& craft);
bool placeCraftRandomly(Craft& craft); // as placeRandomly; true when it overlaps no other craft
// Sprite rectangles overlap, edges touching; a craft without an image overlaps nothing.
bool craftOverlap(const Craft& a, const Craft& b);
void placeWingman(int slot);
