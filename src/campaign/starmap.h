// starmap.h: the planet files of the four systems and the turning system map.
#pragma once
#include "core/datafile.h"
#include <SDL.h>
#include <cstdio>

constexpr int MAP_CENTRE_X = 400, MAP_CENTRE_Y = 250; // the sun; the orbits circle it

void loadMapPictures();                              // the sun and the planet pictures, from the package
void loadPlanets();                                  // the planet file of game.system into planets
void readPlanetFile(FILE* in, const char* fileName); // one planet file into planets
struct DamageMask;
// Draws the map, every planet named under it and those with a mission marked; 1 when a planet was
// chosen now. With a damage mask the orbits, which never change, are drawn only in its marked
// cells (see core/draw.h).
int drawSystemMap(float angleA, float angleB, DamageMask* damage = nullptr);
// Where the last map drew the planet; false when it did not.
bool mapPlanetRect(int planet, SDL_Rect& where);
int mapOrbitRadius(int planet); // its orbit's radius on the map; -1 when it is not on it
struct Planet;
// The planet has a mission to fly now; the map marks it. (A planet without a mission can still
// read 0 from a save file: it has nothing to launch.)
bool offersMission(const Planet& planet);
void resetStarmapState(); // as a freshly loaded program has it

extern const DataSchema PLANET_FILE; // data/planets_spirit.dat and the three others
