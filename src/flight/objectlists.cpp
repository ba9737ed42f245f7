// objectlists.cpp: sentinels, appending and clearing of the four object lists.
#include "flight/objectlists.h"
#include "core/draw.h"

ObjectLists lists;
// A loaded program has no lists yet; start-up allocates them.

namespace {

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
    lists.projectileHead = lists.projectileTail = new Craft{};
    lists.explosionHead = lists.explosionTail = new Craft{};
    lists.collectableHead = lists.collectableTail = new Collectable{};
    lists.debrisHead = lists.debrisTail = new Craft{};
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

void appendCraftNode(Craft*& tail, Craft* node) {
    node->next = nullptr;
    tail->next = node;
    tail = node;
}

void clearCraftList(Craft* head, Craft*& tail) { clearList(head, tail); }
