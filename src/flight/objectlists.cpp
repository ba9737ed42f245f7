// objectlists.cpp: sentinels, appending and clearing of the four object lists.
#include "flight/objectlists.h"
#include "core/draw.h"

// Creates, empties and deletes the four object lists, and turns three kinds of node into stored
// craft records. A permanent sentinel heads each list, so appending and clearing need no case for
// an empty one; allocateObjectLists must therefore run before the first append, which writes
// through the tail. Each storeNode fills a zeroed Craft and leaves the byte layout to storeCraft.
ObjectLists lists;

namespace {

// Frees the one node only, so the list must already be cleared; with the head null, a later
// clearList returns at once.
template <typename Node> void deleteSentinel(Node*& head, Node*& tail) {
    delete head;
    head = tail = nullptr;
}

} // namespace

void allocateObjectLists() {
    lists.projectileHead = lists.projectileTail = new Projectile{};
    lists.explosionHead = lists.explosionTail = new Explosion{};
    lists.collectableHead = lists.collectableTail = new Collectable{};
    lists.debrisHead = lists.debrisTail = new Debris{};
}

void freeObjectLists() {
    resetLists();
    deleteSentinel(lists.projectileHead, lists.projectileTail);
    deleteSentinel(lists.explosionHead, lists.explosionTail);
    deleteSentinel(lists.collectableHead, lists.collectableTail);
    deleteSentinel(lists.debrisHead, lists.debrisTail);
}

void resetLists() {
    clearList(lists.projectileHead, lists.projectileTail);
    clearList(lists.explosionHead, lists.explosionTail);
    clearList(lists.collectableHead, lists.collectableTail);
    discardDirtyRects();
    clearList(lists.debrisHead, lists.debrisTail);
}

// Life travels in the shield field; target, owner and sprite are left out, so the record holds
// none of the node's pointers.
void storeNode(const Projectile& node, uint8_t out[CRAFT_RECORD_SIZE]) {
    Craft as{};
    as.active = node.active;
    as.kind = node.kind;
    as.damage = node.damage;
    as.shield = node.life;
    as.flags = node.flags;
    as.x = node.x;
    as.y = node.y;
    as.dx = node.dx;
    as.dy = node.dy;
    storeCraft(as, out);
}

void storeNode(const Explosion& node, uint8_t out[CRAFT_RECORD_SIZE]) {
    Craft as{};
    as.active = node.active;
    as.facing = node.image;
    as.timer = node.timer;
    as.x = node.x;
    as.y = node.y;
    storeCraft(as, out);
}

void storeNode(const Debris& node, uint8_t out[CRAFT_RECORD_SIZE]) {
    Craft as{};
    as.timer = node.timer;
    as.x = node.x;
    as.y = node.y;
    as.dx = node.dx;
    as.dy = node.dy;
    storeCraft(as, out);
}
