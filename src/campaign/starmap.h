// starmap.h: the planet files of the four systems and the turning system map.
#pragma once

void loadPlanets();                            // the planet file of game.system into planets
int drawSystemMap(float angleA, float angleB); // draws the map; 1 when a planet was chosen now
