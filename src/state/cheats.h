// cheats.h: the cheat switches the title screen's cheat menu toggles, which flight, the mission
// clocks and the shop obey.
#pragma once
#include <cstdint>

struct Cheats {
    int8_t infiniteShield; // the player's shield never falls
    int8_t infiniteCash;   // the shop takes no money
    int8_t infiniteAmmo;   // no cell or rocket is used up
    int8_t infiniteTime;   // the countdown stands still
};

extern Cheats cheats;

template <typename Walk> void walkFields(const Cheats& c, Walk& walk) {
    walk.value(c.infiniteShield);
    walk.value(c.infiniteCash);
    walk.value(c.infiniteAmmo);
    walk.value(c.infiniteTime);
}
