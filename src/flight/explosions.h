// explosions.h: explosions, engine flames, debris, towed cargo and mines.
#pragma once
#include "flight/collectables.h"
#include "flight/craft.h"

void makeExplosion(float x, float y, int kind);
void emitEngineFlame(Craft& craft);
void scatterWreckage(float x, float y, int amount);
void clearCargo();
void attachCargo(Craft& craft, int kind);
void releaseCargo(int slot);
void detonateMine(Collectable& mine);
void updateCargo();
void updateDebris();
void updateExplosions();
