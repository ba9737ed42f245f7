// aliens.h: what every alien craft does each frame.
#pragma once
#include "flight/objectlists.h"
#include "state/craft.h"

void updateAliens();
void killAllEnemies(); // every active enemy with shield above 0 gets shield 0
// The craft has just been destroyed: by the projectile, or by the beam of the firer; their owner is credited.
void destroyCraft(const Projectile& projectile, Craft& craft);
void destroyCraft(const Craft& firer, Craft& craft);
void rivalNextPhase(Craft& craft); // the rival's phase change in the final mission

// Steps of the update, each for one craft.
void chooseTarget(Craft& craft);      // tries one random slot as a target
void decideMove(Craft& craft);        // chase, wander or stop, by the craft's behaviour
void rivalDecide(Craft& craft);       // the rival's own decision: weapons, flags, course
void callReinforcement(Craft& craft); // a drone from template 20 beside the craft
void breakAsteroid(Craft& craft);     // rocks, and a fragment in slots 10..19
void moveAndCollide(Craft& craft);
bool lineOfFire(const Craft& craft);  // may fire at its own target
bool enemyInLine(const Craft& craft); // some enemy is level with it and in front
void resetAlienState();               // as a freshly loaded program has it
