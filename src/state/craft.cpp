// craft.cpp: the fixed craft tables, a craft made from its class, and the stored 108-byte form of
// a craft.
#include "state/craft.h"
#include <cstring>

// Holds the tables of craft classes, aliens, weapons and cargo pods plus the player's craft, and
// converts entries to and from fixed-size byte records. Craft, weapons and pods share one record
// layout, set by the StoredOffset values: a weapon borrows the slots of similar craft fields, and
// a pod is stored by way of a temporary craft. The small put and get helpers fix the byte order,
// so a restore function must read the same offsets and widths that its store function wrote.
// Building a craft from its class is separate from this and works on live data only.
CraftClass craftClasses[CLASS_COUNT];
Craft aliens[ALIEN_SLOT_COUNT];
Craft player;
Weapon weapons[WEAPON_COUNT];
CargoPod cargo[CARGO_COUNT];

// Fields the class does not supply, such as active, kind, position, ammo and damage, keep the
// values of an empty Craft, so the caller has to set those it needs.
Craft craftOfClass(const CraftClass& c) {
    Craft craft{};
    craft.classId = c.classId;
    craft.behaviour = c.behaviour;
    craft.speed = c.speed;
    craft.shield = c.shield;
    craft.maxShield = c.maxShield;
    craft.spriteIndex[0] = c.spriteIndex[0];
    craft.spriteIndex[1] = c.spriteIndex[1];
    craft.weapon[0] = c.weapon[0];
    craft.weapon[1] = c.weapon[1];
    craft.fireChance[0] = c.fireChance[0];
    craft.fireChance[1] = c.fireChance[1];
    craft.cashValue = c.cashValue;
    craft.dropChance = c.dropChance;
    craft.dropKind = c.dropKind;
    craft.dropValue = c.dropValue;
    craft.flags = c.flags;
    craft.sprite[0] = c.sprite[0];
    craft.sprite[1] = c.sprite[1];
    craft.flameX = c.flameX;
    craft.flameY = c.flameY;
    return craft;
}

namespace {

// Byte offsets of the stored form. In memory pointers are native, so the stored form is
// written field by field rather than copied.
enum StoredOffset : int {
    AT_ACTIVE = 0,
    AT_CLASS_ID = 1,
    AT_BEHAVIOUR = 2,
    AT_KIND = 3,
    // This slot, like AT_OWNER, AT_SPRITE and AT_NEXT, is only reserved: no store function writes
    // a value there and no restore function reads one.
    AT_TARGET = 4,
    // Two one-byte values, at 8 and 9; bytes 10 and 11 are a gap that keeps AT_SYSTEMS on a
    // multiple of four.
    AT_RELOAD = 8,
    AT_SYSTEMS = 12,
    AT_SHIELD = 16,
    AT_MAX_SHIELD = 20,
    AT_WRECK_LIMIT = 24,
    AT_SPEED = 28,
    AT_DAMAGE = 29,
    AT_CASH_VALUE = 32,
    AT_AMMO = 36,
    AT_FACING = 38,
    AT_OWNER = 40,
    AT_FIRE_CHANCE = 44,
    AT_SPRITE = 52,
    AT_SPRITE_INDEX = 60,
    AT_HIT_FLASH = 62,
    AT_FLAME_X = 64,
    AT_FLAME_Y = 68,
    AT_TIMER = 72,
    AT_WEAPON = 76,
    AT_DROP_CHANCE = 78,
    AT_DROP_KIND = 79,
    AT_DROP_VALUE = 80,
    AT_FLAGS = 84,
    AT_X = 88,
    AT_Y = 92,
    AT_DX = 96,
    AT_DY = 100,
    AT_NEXT = 104,
};
// 104 + 4 = 108. This catches a changed end or record size, but not two slots that overlap further
// up.
static_assert(AT_NEXT + 4 == CRAFT_RECORD_SIZE, "the stored craft ends with the 4-byte next slot");

// Lowest byte first whatever the machine's own order: 0x12345678 becomes 78 56 34 12. Signed
// callers cast first, so -2 is stored as FE FF FF FF and comes back as -2 through int32_t.
void put32(uint8_t* out, int at, uint32_t value) {
    for (int i = 0; i < 4; i++) out[at + i] = uint8_t(value >> (8 * i));
}

uint32_t get32(const uint8_t* in, int at) {
    uint32_t value = 0;
    // The cast comes before the shift because a byte promotes to a signed int, where a value of
    // 0x80 or more moved up by 24 would not fit.
    for (int i = 0; i < 4; i++) value |= uint32_t(in[at + i]) << (8 * i);
    return value;
}

// Stores the float's bit pattern, not a rounded number, so the value returns exactly: 1.0f is
// 0x3F800000, written as 00 00 80 3F.
void putFloat(uint8_t* out, int at, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    put32(out, at, bits);
}

float getFloat(const uint8_t* in, int at) {
    uint32_t bits = get32(in, at);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

} // namespace

// The array size in the parameter is not enforced by the language, so the caller must pass a
// buffer of at least CRAFT_RECORD_SIZE bytes. A field added here needs its own offset and a
// matching line in restoreCraft.
void storeCraft(const Craft& craft, uint8_t out[CRAFT_RECORD_SIZE]) {
    // Gaps and pointer slots are zero: what a pointer held means nothing in another run.
    std::memset(out, 0, CRAFT_RECORD_SIZE);
    out[AT_ACTIVE] = uint8_t(craft.active);
    out[AT_CLASS_ID] = uint8_t(craft.classId);
    out[AT_BEHAVIOUR] = uint8_t(craft.behaviour);
    out[AT_KIND] = uint8_t(craft.kind);
    out[AT_RELOAD] = uint8_t(craft.reload[0]);
    out[AT_RELOAD + 1] = uint8_t(craft.reload[1]);
    put32(out, AT_SYSTEMS, uint32_t(craft.systems));
    put32(out, AT_SHIELD, uint32_t(craft.shield));
    put32(out, AT_MAX_SHIELD, uint32_t(craft.maxShield));
    put32(out, AT_WRECK_LIMIT, uint32_t(craft.wreckLimit));
    out[AT_SPEED] = uint8_t(craft.speed);
    out[AT_DAMAGE] = craft.damage;
    put32(out, AT_CASH_VALUE, uint32_t(craft.cashValue));
    out[AT_AMMO] = craft.ammo[0];
    out[AT_AMMO + 1] = craft.ammo[1];
    out[AT_FACING] = uint8_t(craft.facing);
    put32(out, AT_FIRE_CHANCE, uint32_t(craft.fireChance[0]));
    put32(out, AT_FIRE_CHANCE + 4, uint32_t(craft.fireChance[1]));
    out[AT_SPRITE_INDEX] = craft.spriteIndex[0];
    out[AT_SPRITE_INDEX + 1] = craft.spriteIndex[1];
    out[AT_HIT_FLASH] = uint8_t(craft.hitFlash);
    put32(out, AT_FLAME_X, uint32_t(craft.flameX));
    put32(out, AT_FLAME_Y, uint32_t(craft.flameY));
    put32(out, AT_TIMER, uint32_t(craft.timer));
    out[AT_WEAPON] = uint8_t(craft.weapon[0]);
    out[AT_WEAPON + 1] = uint8_t(craft.weapon[1]);
    out[AT_DROP_CHANCE] = uint8_t(craft.dropChance);
    out[AT_DROP_KIND] = uint8_t(craft.dropKind);
    out[AT_DROP_VALUE] = craft.dropValue;
    put32(out, AT_FLAGS, craft.flags);
    putFloat(out, AT_X, craft.x);
    putFloat(out, AT_Y, craft.y);
    putFloat(out, AT_DX, craft.dx);
    putFloat(out, AT_DY, craft.dy);
}

// Takes the values as they are, without range checks, and leaves the sprites unset; the caller has
// to supply them again from the sprite indexes.
void restoreCraft(Craft& craft, const uint8_t in[CRAFT_RECORD_SIZE]) {
    // Clearing first keeps sprites and other unstored fields of the craft's previous contents from
    // surviving beside the restored values.
    craft = Craft{};
    craft.active = int8_t(in[AT_ACTIVE]);
    craft.classId = int8_t(in[AT_CLASS_ID]);
    craft.behaviour = int8_t(in[AT_BEHAVIOUR]);
    craft.kind = int8_t(in[AT_KIND]);
    craft.reload[0] = int8_t(in[AT_RELOAD]);
    craft.reload[1] = int8_t(in[AT_RELOAD + 1]);
    craft.systems = int32_t(get32(in, AT_SYSTEMS));
    craft.shield = int32_t(get32(in, AT_SHIELD));
    craft.maxShield = int32_t(get32(in, AT_MAX_SHIELD));
    craft.wreckLimit = int32_t(get32(in, AT_WRECK_LIMIT));
    craft.speed = int8_t(in[AT_SPEED]);
    craft.damage = in[AT_DAMAGE];
    craft.cashValue = int32_t(get32(in, AT_CASH_VALUE));
    craft.ammo[0] = in[AT_AMMO];
    craft.ammo[1] = in[AT_AMMO + 1];
    craft.facing = int8_t(in[AT_FACING]);
    craft.fireChance[0] = int32_t(get32(in, AT_FIRE_CHANCE));
    craft.fireChance[1] = int32_t(get32(in, AT_FIRE_CHANCE + 4));
    craft.spriteIndex[0] = in[AT_SPRITE_INDEX];
    craft.spriteIndex[1] = in[AT_SPRITE_INDEX + 1];
    craft.hitFlash = int8_t(in[AT_HIT_FLASH]);
    craft.flameX = int32_t(get32(in, AT_FLAME_X));
    craft.flameY = int32_t(get32(in, AT_FLAME_Y));
    craft.timer = int32_t(get32(in, AT_TIMER));
    craft.weapon[0] = int8_t(in[AT_WEAPON]);
    craft.weapon[1] = int8_t(in[AT_WEAPON + 1]);
    craft.dropChance = int8_t(in[AT_DROP_CHANCE]);
    craft.dropKind = int8_t(in[AT_DROP_KIND]);
    craft.dropValue = in[AT_DROP_VALUE];
    craft.flags = get32(in, AT_FLAGS);
    craft.x = getFloat(in, AT_X);
    craft.y = getFloat(in, AT_Y);
    craft.dx = getFloat(in, AT_DX);
    craft.dy = getFloat(in, AT_DY);
}

// Shots go in the first ammo byte (36) and reload in the first reload byte (8); the second byte of
// each pair stays zero.
void storeWeapon(const Weapon& weapon, uint8_t out[CRAFT_RECORD_SIZE]) {
    std::memset(out, 0, CRAFT_RECORD_SIZE);
    out[AT_KIND] = uint8_t(weapon.kind);
    out[AT_AMMO] = weapon.shots;
    out[AT_DAMAGE] = weapon.damage;
    out[AT_RELOAD] = uint8_t(weapon.reload);
    out[AT_SPEED] = uint8_t(weapon.speed);
    out[AT_SPRITE_INDEX] = weapon.spriteIndex[0];
    out[AT_SPRITE_INDEX + 1] = weapon.spriteIndex[1];
    put32(out, AT_FLAGS, weapon.flags);
}

// Nothing in a record tells a weapon from a craft, so the caller must know which kind it is
// passing.
void restoreWeapon(Weapon& weapon, const uint8_t in[CRAFT_RECORD_SIZE]) {
    weapon = Weapon{};
    weapon.kind = int8_t(in[AT_KIND]);
    weapon.shots = in[AT_AMMO];
    weapon.damage = in[AT_DAMAGE];
    weapon.reload = int8_t(in[AT_RELOAD]);
    weapon.speed = int8_t(in[AT_SPEED]);
    weapon.spriteIndex[0] = in[AT_SPRITE_INDEX];
    weapon.spriteIndex[1] = in[AT_SPRITE_INDEX + 1];
    weapon.flags = get32(in, AT_FLAGS);
}

// Going through storeCraft keeps the pod's slots equal to a craft's: active at 0, dropKind at 79,
// x at 88 and y at 92.
void storeCargoPod(const CargoPod& pod, uint8_t out[CRAFT_RECORD_SIZE]) {
    Craft craft{}; // its pointers are stored as 0
    craft.active = pod.active;
    craft.dropKind = pod.dropKind;
    craft.x = pod.x;
    craft.y = pod.y;
    storeCraft(craft, out);
}
