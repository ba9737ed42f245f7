// collectables.h: pickups drifting in space: creation, drift, expiry, collection.
#pragma once
#include "state/collectable.h"

void dropCollectable(float x, float y, CollectableKind kind, int value, int life);
void updateCollectables();
