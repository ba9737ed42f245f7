// collectables.h: pickups drifting in space: creation, drift, expiry, collection.
#pragma once
#include "state/collectable.h"

constexpr int MINE_VALUE = 25; // a mine's pickup value: the shield it takes

void dropCollectable(float x, float y, CollectableKind kind, int value, int life);
void updateCollectables();
