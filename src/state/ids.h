// ids.h: the entries of the weapon table and of the alien class table that the code gives rules
// of its own, each named here once; every other entry is pure data.
#pragma once
#include <cstdint>

// Rows of the weapon table (data/weapons.dat), as craft name them in their weapon slots.
enum WeaponId : int8_t {
    WEAPON_NONE = -1,          // a player without a secondary weapon
    WEAPON_PLASMA = 0,         // the player's plasma cannon as bought in the shop
    WEAPON_PLASMA_POWERED = 1, // the same cannon as power-ups raise it in flight
    WEAPON_RIVAL_TRIPLE = 4,   // the rival's first phase
    WEAPON_ROCKETS = 5,        // also what an asteroid throws when it breaks up
    WEAPON_DOUBLE_ROCKETS = 6,
    WEAPON_MICRO_ROCKETS = 7,
    WEAPON_BEAM = 8,     // the aliens' charged beam
    WEAPON_LASER = 9,    // the player's laser heats up; an alien streams it
    WEAPON_CHARGER = 10, // the charge cannon
    WEAPON_HOMING_MISSILE = 11,
    WEAPON_DOUBLE_HOMING = 12,
    WEAPON_MICRO_HOMING = 13,
    WEAPON_RIVAL_AIMED = 14,
    WEAPON_HEAVY_SPREAD = 15,
    WEAPON_SHOCKWAVE = 17,
};

// Alien classes: a craft's classId, and the row of the class table (data/aliens.dat) a craft of
// that class is copied from; the wingmen fly class 3 under ids of their own.
enum ClassId : int {
    CLASS_WINGMAN = 3, // the template both wingmen are made from
    CLASS_ELITE = 7,
    CLASS_FREIGHTER = 8, // a reinforcement of this class tows a cargo pod
    CLASS_RIVAL = 10,
    CLASS_SLAVER = 12,
    CLASS_VUR = 14,   // Vur's ship: attacks only craft that hold fire
    CLASS_DRONE = 20, // never collides
    CLASS_EXPERIMENTAL_FIGHTER = 21,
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
