// explosions.h: explosions, engine flames, debris, towed cargo and mines.
#pragma once
#include "flight/collectables.h"
#include "state/craft.h"

// Explosion kinds: the first of four consecutive animation images in the shared image table.
enum ExplosionKind : int {
    EXPLOSION_HIT = 4,
    EXPLOSION_LARGE = 8,
    EXPLOSION_PLAYER_SMOKE = 12,
    EXPLOSION_FLAME = 16,
    EXPLOSION_DISABLED_SMOKE = 20,
};

constexpr int CARGO_PRISONER = 12; // the pod that holds the wingman Rezizo

void makeExplosion(float x, float y, ExplosionKind kind);
// Where a sound this craft makes is heard: by its centre's place across the screen.
float panOf(const Craft& craft);
float panOf(const CargoPod& pod);
void emitEngineFlame(Craft& craft);
void scatterWreckage(float x, float y, int amount);
void clearCargo();
void attachCargo(Craft& craft, int kind);
void releaseCargo(int slot);
void detonateMine(Collectable& mine);
void updateCargo();
void updateDebris();
void updateExplosions();
