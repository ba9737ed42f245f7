// rules.h: the campaign's rules that more than one layer applies: the shield a level gives, the
// limits of what the shop sells and the power-ups raise, the boost of a super charge.
#pragma once

constexpr int SHIELD_LEVEL_MOST = 4; // one level a star system

constexpr int SHIELD_PER_LEVEL = 25;
// The player's full shield (and systems) at a shield level.
constexpr int fullShield(int shieldLevel) { return SHIELD_PER_LEVEL * shieldLevel; }

// The power-ups' ceilings that the shop raises (the reload limit counts down: smaller is faster).
constexpr int POWERUP_RELOAD_FASTEST = 7, POWERUP_RELOAD_SLOWEST = 13;
constexpr int POWERUP_LIMIT_LEAST = 2, POWERUP_LIMIT_MOST = 5;
// The slowest reload a plasma cannon has: the weapon file's, before any upgrade.
constexpr int PLASMA_RELOAD_SLOWEST = 15;
constexpr int PLASMA_CAPACITY_LEAST = 100, PLASMA_CAPACITY_MOST = 250;
// A new campaign's rocket capacity: its stages were never paid for.
constexpr int ROCKET_CAPACITY_START = 10, ROCKET_CAPACITY_MOST = 50;
constexpr int BOOST_CELLS = 50; // a super charge fills the cells to this, whatever the capacity

// The shield the experimental fighter starts a campaign with, and keeps between encounters.
constexpr int EXPERIMENTAL_FIGHTER_SHIELD = 1000;
