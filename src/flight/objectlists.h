// objectlists.h: the four heap lists of flying objects (projectiles, explosions, collectables,
// debris): their heads and tails, the nodes and their lifetime.
#pragma once
#include "core/engine.h"
#include "state/collectable.h"
#include "state/craft.h"

// Each head is a permanent sentinel whose next is the first node; a tail is the last node, the
// sentinel itself when the list is empty.
struct ObjectLists {
    Craft* projectileHead;
    Craft* projectileTail;
    Craft* explosionHead;
    Craft* explosionTail;
    Collectable* collectableHead;
    Collectable* collectableTail;
    Craft* debrisHead;
    Craft* debrisTail;
};
extern ObjectLists lists;

void allocateObjectLists(); // the four permanent sentinels; once, at start-up
void freeObjectLists();     // clears the lists and deletes the sentinels; at exit
// Clears the four object lists and the dirty-rectangle list.
void resetLists();

void appendCraftNode(Craft*& tail, Craft* node);
void clearCraftList(Craft* head, Craft*& tail);
