// aliens.h: what every alien craft does each frame.
#pragma once
#include "state/craft.h"

void updateAliens();
void killAllEnemies();                              // every active enemy with shield above 0 gets shield 0
void destroyCraft(Craft& projectile, Craft& craft); // craft has just been destroyed by projectile (or a beam's firer)
void rivalNextPhase(Craft& craft);                  // the rival's phase change in the final mission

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
