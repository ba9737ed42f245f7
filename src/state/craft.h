// craft.h: the record of every craft that flies, the class it is made from, the weapon table's
// row, the fixed craft tables, and the stored 108-byte form that the save file keeps.
#pragma once
#include <SDL.h>
#include <cstdint>

// Ship flag bits of Craft.flags (player, aliens, class templates).
enum ShipFlag : uint32_t {
    ENEMY = 0x1,
    FRIEND = 0x2,
    INVULNERABLE = 0x4,
    ANCHORED = 0x8,
    HOLDS_FIRE = 0x10,
    BEAM_ON = 0x20,
    HURTS_OWNER = 0x40,
    DEPARTING = 0x80,
    DEPARTED = 0x100,
    LAYS_MINES = 0x200,
    NO_LINE_UP = 0x400,
    DISABLED = 0x800,
    UNKILLABLE = 0x1000,
    MAY_FLEE = 0x2000,
    FACES_TARGET = 0x4000,
    CIRCLING = 0x8000,
    FIRES_FREELY = 0x10000,
    CALLS_REINFORCEMENTS = 0x20000,
    CAN_CLOAK = 0x40000,
    CLOAKED = 0x80000,
    STREAM_FIRE = 0x400000,
};

// Weapon and projectile flag bits (same field, weapon and projectile roles).
enum WeaponFlag : uint32_t {
    PARALLEL = 0x1,
    SPREAD = 0x2,
    WIDE_SPREAD = 0x4,
    WOBBLE = 0x8,
    RANDOM_SPEED = 0x10,
    HOMING = 0x20,
    HITS_FRIENDS = 0x80,
    HITS_ENEMIES = 0x100,
    AIMED = 0x200,
    DISABLING = 0x400,
    SHOCKWAVE = 0x800,
};

struct Craft {
    int8_t active;
    int8_t classId;
    int8_t behaviour;
    int8_t kind;
    Craft* target;
    int8_t reload[2];
    int32_t systems;
    int32_t shield;
    int32_t maxShield;
    int32_t wreckLimit;
    int8_t speed;
    uint8_t damage;
    int32_t cashValue;
    uint8_t ammo[2];
    int8_t facing;
    Craft* owner;
    int32_t fireChance[2];
    SDL_Surface* sprite[2];
    uint8_t spriteIndex[2];
    int8_t hitFlash;
    int32_t flameX;
    int32_t flameY;
    int32_t timer;
    int8_t weapon[2];
    int8_t dropChance;
    int8_t dropKind;
    uint8_t dropValue;
    uint32_t flags;
    float x, y;
    float dx, dy;
    Craft* next;
};

// A class of craft: what a row of the class table gives it (data/aliens.dat), and the images and
// flame point its system's pictures give it. A live craft of the class is made by craftOfClass.
struct CraftClass {
    int8_t classId;
    int8_t behaviour;
    int8_t speed;
    int32_t shield;
    int32_t maxShield;
    uint8_t spriteIndex[2]; // craft images: facing right, facing left
    int8_t weapon[2];
    int32_t fireChance[2]; // of each weapon, per frame
    int32_t cashValue;
    int8_t dropChance;
    int8_t dropKind;
    uint8_t dropValue;
    uint32_t flags; // ShipFlag bits
    SDL_Surface* sprite[2];
    int32_t flameX; // where its engine's flame is drawn, from its image
    int32_t flameY;
};

// A pod a craft tows (a freighter's cargo, the prisoner's pod): it follows its tower on a line
// and lets go of what it holds when the tower dies.
struct CargoPod {
    int8_t active;
    int8_t dropKind; // the collectable it holds, or the prisoner
    SDL_Surface* sprite;
    Craft* owner; // the craft towing it
    float x, y;
};

// A craft of the class, inactive and unplaced: the class's fields, every other field zero.
Craft craftOfClass(const CraftClass& c);

// A row of the weapon table: what a craft's weapon slot fires. Its projectiles are made from it
// (flight/weapons.cpp); the save keeps the two plasma cannons in the craft's stored form.
struct Weapon {
    int8_t kind;            // the projectile it fires (1..9)
    uint8_t shots;          // projectiles each shot fires
    uint8_t damage;         // shield points a hit takes
    int8_t reload;          // frames between shots
    int8_t speed;           // of its projectiles, pixels a frame
    uint8_t spriteIndex[2]; // shared images of its projectile: friendly, enemy (a rocket's: right, left)
    SDL_Surface* sprite[2];
    uint32_t flags; // WeaponFlag bits
};

constexpr int CRAFT_RECORD_SIZE = 108;
constexpr int CLASS_COUNT = 40;
// The battle benchmark builds the game's sources once more with a larger table, so that its
// craft can grow with the rest of a battle (bench/CMakeLists.txt); the game has 25 slots.
#ifndef QV_ALIEN_SLOTS
#define QV_ALIEN_SLOTS 25
#endif
constexpr int ALIEN_SLOT_COUNT = QV_ALIEN_SLOTS;
constexpr int WEAPON_COUNT = 20;
constexpr int CARGO_COUNT = 20;

// Alien slots with fixed roles.
constexpr int SLOT_KEY_CRAFT = 14;
constexpr int SLOT_RIVAL = 15;
constexpr int SLOT_REZIZO = 16;
constexpr int SLOT_VURARA = 17;
constexpr int SLOT_ESCORTED = 18;

extern CraftClass craftClasses[CLASS_COUNT];
extern Craft aliens[ALIEN_SLOT_COUNT];
extern Craft player;
extern Weapon weapons[WEAPON_COUNT];
extern CargoPod cargo[CARGO_COUNT];

// The stored form: little-endian, natural alignment, 4-byte slots for pointers (written as 0).
void storeCraft(const Craft& craft, uint8_t out[CRAFT_RECORD_SIZE]);
void restoreCraft(Craft& craft, const uint8_t in[CRAFT_RECORD_SIZE]); // pointers become null
// A weapon in the same stored form, its fields where a craft keeps them in that role.
void storeWeapon(const Weapon& weapon, uint8_t out[CRAFT_RECORD_SIZE]);
void restoreWeapon(Weapon& weapon, const uint8_t in[CRAFT_RECORD_SIZE]);
// A pod in the same stored form, as the replay's checksum has always read it.
void storeCargoPod(const CargoPod& pod, uint8_t out[CRAFT_RECORD_SIZE]);
