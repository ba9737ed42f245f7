// objectlists.cpp: sentinels, appending and clearing of the four object lists.
#include "state/objectlists.h"
#include "core/draw.h"

namespace {

// Keeps each list as a permanent empty node with the live nodes chained behind it, so an append
// needs no special case for an empty list, where head and tail are the same node.
// allocateObjectLists has to run before the first append; resetLists then empties the lists but
// leaves the sentinels, and freeObjectLists removes those too and nulls the pointers.
template <typename Node> void clearList(Node* head, Node*& tail) {
    if (!head) return;
    Node* node = head->next;
    while (node) {
        Node* next = node->next;
        delete node;
        node = next;
    }
    head->next = nullptr;
    tail = head;
}

template <typename Node> void deleteSentinel(Node*& head, Node*& tail) {
    delete head;
    head = tail = nullptr;
}

} // namespace

void allocateObjectLists() {
    engine.projectileListHead = engine.projectileListTail = new Craft{};
    engine.explosionListHead = engine.explosionListTail = new Craft{};
    engine.collectableListHead = engine.collectableListTail = new Collectable{};
    engine.debrisListHead = engine.debrisListTail = new Craft{};
}

void freeObjectLists() {
    // The nodes go first, since the sentinel holds the link to them. Before allocation the heads
    // are null and clearList returns at once.
    resetLists();
    deleteSentinel(engine.projectileListHead, engine.projectileListTail);
    deleteSentinel(engine.explosionListHead, engine.explosionListTail);
    deleteSentinel(engine.collectableListHead, engine.collectableListTail);
    deleteSentinel(engine.debrisListHead, engine.debrisListTail);
}

void resetLists() {
    clearList(engine.projectileListHead, engine.projectileListTail);
    clearList(engine.explosionListHead, engine.explosionListTail);
    clearList(engine.collectableListHead, engine.collectableListTail);
    discardDirtyRects();
    clearList(engine.debrisListHead, engine.debrisListTail);
}

void appendCraftNode(Craft*& tail, Craft* node) {
    node->next = nullptr;
    tail->next = node;
    tail = node;
}

void clearCraftList(Craft* head, Craft*& tail) { clearList(head, tail); }
