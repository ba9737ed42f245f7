// alienrules.h: the class ids and mission numbers that the alien code gives rules of its own,
// beside the story missions named in state/mission.h.
#pragma once

enum AlienClassId : int {
    CLASS_FREIGHTER = 8, // a reinforcement of this class tows a cargo pod
    CLASS_RIVAL = 10,
    CLASS_ALLY_SHIP = 14, // attacks only craft that hold fire
    CLASS_DRONE = 20,     // never collides
    CLASS_EXPERIMENTAL = 21,
    CLASS_BOUNTY_HUNTER = 23,
    CLASS_ASTEROID = 25,
    CLASS_FRAGMENT = 26,
    CLASS_STRONG_REINFORCEMENT = 27, // reinforcement shield 50
    CLASS_LATE_FIGHTER = 28,         // reinforcement shield 25; fleet slots above 10 start inactive
    CLASS_ESCORT = 31,
    CLASS_REPAIR = 33,
    CLASS_HELD_BACK = 35,   // starts inactive in fleet files
    CLASS_BREAKAWAY_A = 37, // attached parts that fly on when their owner dies
    CLASS_BREAKAWAY_B = 38,
    CLASS_COURIER = 101, // the wingmen never attack it
    CLASS_REZIZO = 102,
    CLASS_VURARA = 103,
};
