// collectable.h: the record of a pickup drifting in space and the kinds of pickup.
#pragma once
#include <SDL.h>
#include <cstdint>

enum CollectableKind : int8_t {
    PICKUP_RANDOM = 1,
    PICKUP_RANDOM_POWERUP = 2,
    PICKUP_CASH = 3,
    PICKUP_ROCKETS = 4,
    PICKUP_SHIELD = 5,
    PICKUP_CARGO = 6,
    PICKUP_PLASMA_CELLS = 7,
    PICKUP_FIRE_RATE = 8,
    PICKUP_PLASMA_OUTPUT = 9,
    PICKUP_PLASMA_DAMAGE = 10,
    PICKUP_MINE = 11,
    PICKUP_SLAVES = 13,
    PICKUP_ESCAPE_POD = 14,
    PICKUP_ORE = 15,
    PICKUP_SUPER_CHARGE = 16,
};

struct Collectable {
    int8_t active;
    float x, y;
    float dx, dy;
    SDL_Surface* sprite;
    int8_t kind;
    uint8_t value;
    int32_t life;
    Collectable* next;
};

// Every field but the list's link and the sprite, which mean nothing outside this run.
template <typename Walk> void walkFields(const Collectable& c, Walk& walk) {
    walk.value(c.active);
    walk.value(c.x);
    walk.value(c.y);
    walk.value(c.dx);
    walk.value(c.dy);
    walk.value(c.kind);
    walk.value(c.value);
    walk.value(c.life);
}
