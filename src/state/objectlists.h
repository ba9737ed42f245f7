// objectlists.h: the four heap lists of flying objects (projectiles, explosions, collectables,
// debris). Their heads and tails are fields of the engine record; the nodes and their lifetime
// are owned here, where the node types are known.
#pragma once
#include "core/engine.h"
#include "state/collectable.h"
#include "state/craft.h"
#include "state/objectlists.h"

void allocateObjectLists(); // the four permanent sentinels; once, at start-up
void freeObjectLists();     // clears the lists and deletes the sentinels; at exit
// Clears the four object lists and the dirty-rectangle list.
void resetLists();

void appendCraftNode(Craft*& tail, Craft* node);
void clearCraftList(Craft* head, Craft*& tail);
