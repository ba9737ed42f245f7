// objectlists.h: the four heap lists of flying objects (projectiles, explosions, collectables,
// debris): their heads and tails, the nodes and their lifetime.
#pragma once
#include <SDL.h>
#include "state/collectable.h"
#include "state/craft.h"

// A shot in flight, made from its weapon when it is fired.
struct Projectile {
    int8_t active;  // 0: removed at the next update
    int8_t kind;    // the weapon's projectile kind
    uint8_t damage; // shield points a hit takes
    int32_t life;   // frames left; the piercing kind also spends it on hits
    uint32_t flags; // the weapon's flag bits, and whom it hits
    Craft* target;  // a homing shot's target, or none
    Craft* owner;   // the craft credited with the shot
    SDL_Surface* sprite;
    float x, y;
    float dx, dy; // added to x and y each frame
    Projectile* next;
};

// One sprite of a short animation: a hit, a blast, smoke, an engine's flame.
struct Explosion {
    int8_t active;
    int8_t image; // its shared image now; the next three follow as it burns
    SDL_Surface* sprite;
    float x, y;
    int32_t timer; // frames left
    Explosion* next;
};

// A piece of a wreck, trailing blasts as it flies apart.
struct Debris {
    float x, y;
    float dx, dy;
    int32_t timer; // frames left
    Debris* next;
};

// Each node in the craft's stored form, each field where a craft keeps it in that role: the replay
// checksum reads the nodes so, as it always has.
void storeNode(const Projectile& node, uint8_t out[CRAFT_RECORD_SIZE]);
void storeNode(const Explosion& node, uint8_t out[CRAFT_RECORD_SIZE]);
void storeNode(const Debris& node, uint8_t out[CRAFT_RECORD_SIZE]);

// Each head is a permanent sentinel whose next is the first node; a tail is the last node, the
// sentinel itself when the list is empty.
struct ObjectLists {
    Projectile* projectileHead;
    Projectile* projectileTail;
    Explosion* explosionHead;
    Explosion* explosionTail;
    Collectable* collectableHead;
    Collectable* collectableTail;
    Debris* debrisHead;
    Debris* debrisTail;
};
extern ObjectLists lists;

void allocateObjectLists(); // the four permanent sentinels; once, at start-up
void freeObjectLists();     // clears the lists and deletes the sentinels; at exit
// Clears the four object lists and the dirty-rectangle list.
void resetLists();

// The node joins the list at its tail.
template <typename Node> void appendNode(Node*& tail, Node* node) {
    node->next = nullptr;
    tail->next = node;
    tail = node;
}
// Every node but the sentinel freed.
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
