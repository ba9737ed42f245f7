// collisions.h: the alien slots binned by where their sprites lie, so that a shot or a craft is
// tested against the craft near it instead of against every slot; what counts as a hit stays
// with the callers.
#pragma once
#include <vector>
#include "state/craft.h"

// Bins every active alien slot by its sprite's rectangle at whole pixels; at the start of a pass.
void indexCraft();
// At the end of the pass: until the next one, a query lists every slot, as craft move freely.
void endCraftIndex();
// The craft's entry again, after it has moved or come into play during a pass.
void reindexCraft(const Craft& craft);
// The slots whose sprite may touch the rectangle (edges touching count), in slot order, into
// `slots`; whether they are active, alive and hit is the caller's to test.
void craftNear(int x, int y, int w, int h, std::vector<int>& slots);
// Tests switch the bins off to check that a pass gives what testing every slot gives.
void useCraftIndex(bool on);
void resetCollisionState(); // as a freshly loaded program has it
