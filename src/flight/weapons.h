// weapons.h: the weapon table, firing, projectiles, area blasts and the charged beam.
#pragma once
#include "core/datafile.h"
#include "flight/objectlists.h"
#include "state/craft.h"

// A weapon sprite index that names no shared image (the file gave one outside the table).
constexpr uint8_t NO_SPRITE = 255;

extern const DataSchema WEAPON_FILE;
void readWeaponTable(); // "data/weapons.dat" into weapons
// The player's plasma cannon back as bought: what power-ups raised goes with the last cell.
void losePlasmaPowerUps();
void attachWeaponSprites();
void fireWeaponSlot(Craft& craft, int slot);
void spawnProjectile(Weapon& weapon, Craft& shooter, int yOffset, float verticalSpeed);
void updateProjectiles();
bool blastPlayer(float x, float y);
void fireBeam(Craft& craft);
void findHomingTarget(Projectile& projectile);

// Overlap of two images placed at whole-pixel positions; touching edges count. A missing
// image never overlaps anything.
bool imagesTouch(int ax, int ay, const SDL_Surface* a, int bx, int by, const SDL_Surface* b);
void resetWeaponState(); // as a freshly loaded program has it
