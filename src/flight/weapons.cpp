// weapons.cpp: firing patterns, the projectile list with its hits and damage, homing, area
// blasts and the aliens' charged beam.
#include "flight/weapons.h"
#include "state/cheats.h"
#include "flight/hud.h"
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>
#include "state/gamestate.h"
#include "state/ids.h"
#include "core/audio.h"
#include "core/draw.h"
#include "core/engine.h"
#include "core/datafile.h"
#include "core/fatal.h"
#include "core/package.h"
#include "core/messages.h"
#include "flight/aliens.h"
#include "flight/chatter.h"
#include "flight/collectables.h"
#include "flight/collisions.h"
#include "flight/explosions.h"
#include "state/mission.h"
#include "core/random.h"
#include "flight/objectlists.h"

// Turns trigger pulls into moving shots and settles what they strike. fireWeaponSlot checks reload
// and weapon index, firePattern picks rows and vertical speeds from the weapon's flags, and
// spawnProjectile appends each shot to the shared projectile list. updateProjectiles then walks
// that list once a call: it steers, draws and moves a shot, tests it against aliens, player, pods
// and mines, ages it and frees it when spent. The beam has no list node and does its damage at
// once in fireBeam. readWeaponTable has to run before attachWeaponSprites, which turns the table's
// image numbers into surfaces.
enum ProjectileKind : int {
    PROJECTILE_BOLT = 1,
    PROJECTILE_ROCKET = 2,
    PROJECTILE_QUIET = 3,
    PROJECTILE_LASER = 4,
    PROJECTILE_FLAME = 5,
    PROJECTILE_CHARGE = 6,
    PROJECTILE_STREAM = 9,
};

// Counted down once per ageProjectile call. For a charge shot it is also the budget that
// spendOnHit draws on.
constexpr int PROJECTILE_LIFE = 300;
// The highest charge that still leaves as a plain bolt: 49 gives a bolt of damage 1, 50 a piercing
// charge of damage 50.
constexpr int WEAK_CHARGE = 49;
constexpr int IMAGE_ROCK = 4;
constexpr int BEHAVIOUR_SKITTISH = 4;
constexpr int BEAM_LENGTH = 800;
constexpr int BEAM_THICKNESS = 3;

// Compares bounding boxes, not pixels, and edges that just meet count: an image 10 wide at x 0
// touches one at x 10 but not one at x 11. An absent image touches nothing.
bool imagesTouch(int ax, int ay, const SDL_Surface* a, int bx, int by, const SDL_Surface* b) {
    if (!a || !b) return false;
    return ax <= bx + b->w && bx <= ax + a->w && ay <= by + b->h && by <= ay + a->h;
}

// sprite[0] stands for the craft's extent whichever way it faces, and positions are cut to whole
// pixels first.
static bool touches(const Projectile& p, const Craft& other) {
    return imagesTouch(int(p.x), int(p.y), p.sprite, int(other.x), int(other.y), other.sprite[0]);
}

static bool touches(const Projectile& p, const CargoPod& pod) {
    return imagesTouch(int(p.x), int(p.y), p.sprite, int(pod.x), int(pod.y), pod.sprite);
}

static bool isWingman(const Craft& craft) { return craft.classId == CLASS_REZIZO || craft.classId == CLASS_VURARA; }

// The order of the rows is the order of field[] in readWeaponTable, so a row put in the middle
// shifts every index after it. The limits of the first five rows match the int8_t and uint8_t
// members they are cast to.
const DataField WEAPON_FIELDS[] = {
    {"kind", FIELD_INTEGER, -128, 127,
     "the projectile: 1 bolt, 2 rocket, 3 beam or bomb, 4 laser, 5 flame, 6 charge, 9 stream"},
    {"shots", FIELD_INTEGER, 0, 255, "projectiles each shot fires"},
    {"damage", FIELD_INTEGER, 0, 255, "shield points a hit takes (the charger's come from its charge)"},
    {"reload", FIELD_INTEGER, 0, 127, "frames between shots"},
    {"speed", FIELD_INTEGER, -128, 127, "pixels a frame"},
    {"friendly sprite", FIELD_INTEGER, 0, SHARED_IMAGE_COUNT - 1,
     "the shared image of its projectile fired by the player's side; outside: none"},
    {"enemy sprite", FIELD_INTEGER, 0, SHARED_IMAGE_COUNT - 1, "the same fired by the enemy; outside: none"},
    {"flags", FIELD_INTEGER, 0, INT_MAX,
     "sum of: 1 parallel rows, 2 spread, 4 wide spread, 8 wobble, 16 random speed, 32 homing, 128 hits friends, "
     "256 hits enemies, 512 aimed, 1024 disabling, 2048 shockwave"},
};
const DataSchema WEAPON_FILE = {"data/weapons.dat", "a weapon", "20 weapons, the table's rows in order, one a line",
                                WEAPON_FIELDS, int(std::size(WEAPON_FIELDS))};

// Fills the table in place, row by row, going through a plain int array so that the narrowing
// casts come after the reading. A missing value goes to endFatally with the reader's own message.
void readWeaponTable() {
    DataReader file = openDataReader(openPackageEntry(WEAPON_FILE.file, true), WEAPON_FILE.file);
    for (Weapon& weapon : weapons) {
        int field[std::size(WEAPON_FIELDS)];
        for (size_t f = 0; f < std::size(WEAPON_FIELDS); f++)
            if (readInteger(file, WEAPON_FIELDS[f], field[f]) == READ_MISSING)
                endFatally(FATAL_BAD_DATA, file.lastProblem);
        weapon.kind = int8_t(field[0]);
        weapon.shots = uint8_t(field[1]);
        weapon.damage = uint8_t(field[2]);
        weapon.reload = int8_t(field[3]);
        weapon.speed = int8_t(field[4]);
        // Side 0 is the friendly image (field 5) and side 1 the enemy one (field 6). A number
        // outside the shared images becomes NO_SPRITE instead of being cut down to a wrong but
        // valid index.
        for (int side = 0; side < 2; side++) {
            const int sprite = field[5 + side];
            const bool shown = sprite >= 0 && sprite < SHARED_IMAGE_COUNT;
            weapon.spriteIndex[side] = shown ? uint8_t(sprite) : NO_SPRITE;
        }
        weapon.flags = uint32_t(field[7]);
    }
    closeDataReader(file);
}

// The powered weapon is a row of the shared table that can differ from plain plasma while upgrades
// last. Copying the plain row over it, sprite pointers included, wipes those upgrades, so the next
// power-up starts from plain values.
void losePlasmaPowerUps() {
    player.weapon[0] = WEAPON_PLASMA;
    weapons[WEAPON_PLASMA_POWERED] = weapons[WEAPON_PLASMA];
}

// The pointers are borrowed from imageTables, so this has to run again after each loading of an
// image set, as prepareImages does. A shot without an image is not drawn and touches nothing.
void attachWeaponSprites() {
    for (Weapon& weapon : weapons) {
        for (int side = 0; side < 2; side++) {
            int index = weapon.spriteIndex[side];
            weapon.sprite[side] = index < SHARED_IMAGE_COUNT ? imageTables.sharedImage[index] : nullptr;
        }
    }
}

// Kinds without a rule of their own fire like the plasma bolt.
static SoundEffect fireSound(int kind) {
    switch (kind) {
    case PROJECTILE_ROCKET: return SFX_MISSILE;
    case PROJECTILE_LASER: return SFX_LASER;
    case PROJECTILE_CHARGE: return SFX_PLASMA3;
    case PROJECTILE_QUIET:
    case PROJECTILE_FLAME:
    case PROJECTILE_STREAM: return SFX_NONE;
    default: return SFX_PLASMA;
    }
}

// Each bad weapon index is reported once a run.
static bool reportedWeaponIndex[256];

// A craft's weapon index comes from the class file or the save; a bad one must not index
// past the table. Each bad value is reported once.
static bool weaponIndexValid(int index) {
    if (index >= 0 && index < WEAPON_COUNT) return true;
    // The cast keeps the lookup inside the 256 entries even for a negative index: -1 uses entry
    // 255.
    if (!reportedWeaponIndex[uint8_t(index)]) {
        reportedWeaponIndex[uint8_t(index)] = true;
        std::fprintf(stderr, "weapons: craft fitted with weapon %d, which data/weapons.dat does not hold\n", index);
    }
    return false;
}

// Offsets are counted in fifths of the craft's height: a sprite 50 high gives h = 10, so two
// parallel shots start 20 and 40 below its top. The flags are tested in order, so PARALLEL wins
// over SPREAD and SPREAD over WIDE_SPREAD. A weapon with none of the three spawns nothing.
static void firePattern(Weapon& weapon, Craft& craft) {
    int h = craft.sprite[0] ? craft.sprite[0]->h / 5 : 0;
    int count = weapon.shots;
    if (weapon.flags & PARALLEL) {
        // Indexed by the number of shots, each row listing the fifths they start from. Row 0 is a
        // filler, and the test on count keeps the index inside the table.
        static const int rows[6][5] = {{}, {3}, {2, 4}, {2, 3, 4}, {1, 2, 4, 5}, {1, 2, 3, 4, 5}};
        if (count < 1 || count > 5) return;
        for (int i = 0; i < count; i++) spawnProjectile(weapon, craft, rows[count][i] * h, 0);
    } else if (weapon.flags & SPREAD) {
        // Three shots fan out with vertical speeds -1, 0 and 1. Any other count gives the
        // four-shot form, two from each of two rows.
        if (count == 3) {
            spawnProjectile(weapon, craft, 2 * h, -1);
            spawnProjectile(weapon, craft, 3 * h, 0);
            spawnProjectile(weapon, craft, 4 * h, 1);
        } else {
            spawnProjectile(weapon, craft, 2 * h, -1);
            spawnProjectile(weapon, craft, 2 * h, 0);
            spawnProjectile(weapon, craft, 4 * h, 0);
            spawnProjectile(weapon, craft, 4 * h, 1);
        }
    } else if (weapon.flags & WIDE_SPREAD) {
        // Five shots whatever the weapon's count says, with vertical speeds from -2 to 2.
        for (int i = 1; i <= 5; i++) spawnProjectile(weapon, craft, i * h, float(i - 3));
    }
}

// A slot still reloading or holding a bad index returns before any ammo, sound or reload time is
// spent. The player's secondary ammo is taken before the shot is spawned.
void fireWeaponSlot(Craft& craft, int slot) {
    if (craft.reload[slot] > 0 || !weaponIndexValid(craft.weapon[slot])) return;
    bool isPlayer = &craft == &player;
    if (isPlayer && slot == 1 && !cheats.infiniteAmmo) craft.ammo[1]--;
    Weapon& weapon = weapons[craft.weapon[slot]];
    playEffectAt(fireSound(weapon.kind), panOf(craft));
    firePattern(weapon, craft);
    int reload = weapon.reload;
    // The key craft and the rival keep their rate; other enemies fire half as often.
    bool slowed = (craft.flags & ENEMY) && &craft != &aliens[SLOT_KEY_CRAFT] && &craft != &aliens[SLOT_RIVAL] &&
                  weapon.kind != PROJECTILE_STREAM;
    craft.reload[slot] = int8_t(slowed ? reload * 2 : reload);
    // Zero in ammo[0] means there is no count to run down, so the plasma loss happens just on the
    // step from 1 to 0. Lasers do not use up this count.
    if (isPlayer && slot == 0 && !cheats.infiniteAmmo && weapon.kind != PROJECTILE_LASER && craft.ammo[0] > 0) {
        craft.ammo[0]--;
        if (craft.ammo[0] == 0) losePlasmaPowerUps();
    }
}

// Splits the way to the target into steps along its longer axis, about 8 pixels each. Offsets of
// 80 and 30 give 10 steps, so dx = 8 and dy = 3. Without a target the velocity set by
// spawnProjectile stands.
static void aimAtTarget(Projectile& shot, const Craft& shooter) {
    const Craft* target = shooter.target;
    if (!target) return;
    int offsetX = int(target->x - shooter.x);
    int offsetY = int(target->y - shooter.y);
    int distance = std::abs(offsetX) > std::abs(offsetY) ? std::abs(offsetX) : std::abs(offsetY);
    if (distance == 0) distance = 12;
    // A shockwave shot draws its own step length, so its speed varies from shot to shot.
    int steps = (shot.flags & SHOCKWAVE) ? distance / randomBetween(6, 11) : distance / 8;
    // A target closer than one step would divide by zero: reach it in one frame instead.
    if (steps == 0) steps = 1;
    // These are integer divisions, so fractions are lost: an offset of 35 over 10 steps gives 3,
    // and the shot passes slightly off the straight line.
    shot.dx = float(offsetX / steps);
    shot.dy = float(offsetY / steps);
}

// Allocates the shot and hands it to the projectile list, and updateProjectiles deletes it. Later
// steps override earlier ones on purpose: random speed replaces the table's, aiming replaces both
// velocities, and an asteroid's scatter replaces all of these.
void spawnProjectile(Weapon& weapon, Craft& shooter, int yOffset, float verticalSpeed) {
    Projectile* shot = new Projectile{};
    if (&shooter == &player) game.shotsFired++;
    int width = shooter.sprite[0] ? shooter.sprite[0]->w : 0;
    shot->active = 1;
    // Facing 0 starts the shot at the craft's x; facing 1 moves it half a sprite to the left, 30
    // pixels for a width of 60.
    shot->x = shooter.x - shooter.facing * (width / 2);
    shot->y = shooter.y + yOffset;
    shot->life = PROJECTILE_LIFE;
    shot->flags = weapon.flags;
    // A shockwave shot lives 60, 120 or 180 frames, and running out is what sets off its blast.
    if (shot->flags & SHOCKWAVE) shot->life = 60 * (1 + randomMod(3));
    float speed = weapon.speed;
    // In the forced-scroll missions the world rushes left, so forward shots get its speed too.
    if (shooter.facing == 0 && (game.missionNumber == MISSION_MORDOR_FINALE || game.missionNumber == MISSION_SURVIVAL))
        speed += std::abs(engine.scrollVelocityX);
    // Replaces the speed outright, scroll bonus included, with a value from 10 to 20 pixels a
    // frame.
    if (weapon.flags & RANDOM_SPEED) speed = randomBetween(100, 200) / 10.0f;
    shot->dx = shooter.facing == 0 ? speed : -speed;
    shot->dy = verticalSpeed;
    if (weapon.flags & WOBBLE) shot->dy = randomBetween(-200, 200) / 200.0f;
    // Adds the shooter's opposing side to what the table already allows, so a weapon flagged for
    // both sides keeps hitting both.
    shot->flags |= (shooter.flags & ENEMY) ? HITS_FRIENDS : HITS_ENEMIES;
    shot->kind = weapon.kind;
    shot->damage = weapon.damage;
    // Shots of a craft that itself has an owner are credited to that owner. checkAlienHits relies
    // on this to let them pass through other craft of the same owner.
    shot->owner = shooter.owner ? shooter.owner : &shooter;
    // The charge built up in ammo[1] becomes the damage in place of the table's. This has to come
    // before the sprite choice, which depends on the final kind.
    if (shot->kind == PROJECTILE_CHARGE) {
        shot->damage = shooter.ammo[1];
        if (shot->damage <= WEAK_CHARGE) {
            shot->damage = 1;
            shot->kind = PROJECTILE_BOLT;
        }
    }
    shot->target = nullptr;
    // For rockets the two images stand for the two directions of flight; for the other kinds they
    // stand for the two sides.
    if (shot->kind == PROJECTILE_ROCKET)
        shot->sprite = weapon.sprite[shooter.facing ? 1 : 0];
    else
        shot->sprite = (shooter.flags & FRIEND) ? weapon.sprite[0] : weapon.sprite[1];
    if (shot->flags & AIMED) aimAtTarget(*shot, shooter);
    // Asteroid pieces fly off at random in both axes and carry the rock image, whatever the weapon
    // says.
    if (&shooter != &player && shooter.classId == CLASS_ASTEROID) {
        shot->dx = float(randomBetween(-20, 20));
        shot->dy = float(randomBetween(-20, 20));
        shot->sprite = imageTables.sharedImage[IMAGE_ROCK];
    }
    appendNode(lists.projectileTail, shot);
}

// Makes one random try per call. A shot left without a target tries again on the next frame, so
// locking on takes a varying time.
void findHomingTarget(Projectile& shot) {
    // About one try in ten sends an enemy's shot after the player, with no check of distance. The
    // other tries go on to the alien slots.
    if (shot.owner && (shot.owner->flags & ENEMY) && randomMod(10) == 0) {
        shot.target = &player;
        return;
    }
    Craft& candidate = aliens[randomMod(ALIEN_SLOT_COUNT)];
    if (!candidate.active || candidate.shield <= 0 || !shot.owner) return;
    // A side flag present in both owner and candidate means they are allies, so the candidate is
    // refused.
    uint32_t sides = shot.owner->flags & candidate.flags;
    if (sides & (ENEMY | FRIEND)) return;
    // The range test is made from the candidate's own target when it has one, otherwise from the
    // candidate: 800 pixels across and 200 up or down.
    const Craft* near = candidate.target ? candidate.target : &candidate;
    if (std::abs(int(near->x) - int(shot.x)) <= 800 && std::abs(int(near->y) - int(shot.y)) <= 200)
        shot.target = &candidate;
}

// Works on one axis at a time. Velocity is held within 15 either way, which also slows a faster
// shot, and is zeroed close to the goal to stop jitter: for a goal of 100, between 99 and 105.
static void steerAxis(float position, float goal, float& velocity, float rate) {
    if (position < goal) velocity += rate;
    if (position > goal) velocity -= rate;
    velocity = velocity < -15 ? -15 : velocity > 15 ? 15 : velocity;
    if (position > goal - 1 && position < goal + 5) velocity = 0;
}

// The zero life matters as well as the flag: ageProjectile still runs on this shot in the same
// frame and sees it as expired, so a shockwave shot blasts where it struck.
static void useUp(Projectile& shot) {
    shot.active = 0;
    shot.life = 0;
}

// These kinds ignore the side flags, so a rocket, laser or charge can hurt its own side.
static bool hitsEveryone(const Projectile& shot) {
    return shot.kind == PROJECTILE_ROCKET || shot.kind == PROJECTILE_LASER || shot.kind == PROJECTILE_CHARGE;
}

// The charge shot pierces: its life pays for each hit and it is spent only below zero.
static void spendOnHit(Projectile& shot, int cost) {
    if (shot.kind != PROJECTILE_CHARGE) {
        useUp(shot);
        return;
    }
    shot.life -= cost;
    if (shot.life < 0) shot.active = 0;
}

// Has to be called before the damage is taken off, because it looks for the crossing of the mark.
// With a mark of 30, a hit of 10 on a shield of 35 warns, while the next hit, from 25, stays
// silent.
static void warnIfShieldLow(int damage) {
    if (player.shield > hud.shieldLowMark && player.shield - damage <= hud.shieldLowMark)
        showInfoLine("!!! WARNING: SHIELD LOW !!!", GLYPH_RED);
}

// Keeps the shield between 1 and its maximum and takes 1 as the sign of defeat. In the final
// mission that starts the next phase; elsewhere the craft leaves. The DEPARTING test keeps later
// hits from repeating the radio messages.
static void holdUnkillable(Craft& victim) {
    if (victim.shield < 1) victim.shield = 1;
    if (victim.shield > victim.maxShield) victim.shield = victim.maxShield;
    if (victim.shield != 1) return;
    if (game.missionNumber == MISSION_FINAL) {
        rivalNextPhase(victim);
        return;
    }
    if (victim.flags & DEPARTING) return;
    victim.flags = (victim.flags | DEPARTING) & ~CIRCLING;
    if (game.missionNumber == MISSION_RIVAL_APPEARS)
        showRadioMessage(FACE_VUDEV, "Seems I underestimated you, Zazorozud! We'll meet again!", true);
    if (game.missionNumber == MISSION_CHASE_ZODADIV)
        showRadioMessage(FACE_RUZ, "Reziv, Zodadiv is getting away!", true);
}

static void hitAlien(Projectile& shot, Craft& victim) {
    if (shot.owner == &player) {
        game.hitsScored++;
        if (isWingman(victim)) wingmanComplains(victim);
    }
    // An invulnerable craft loses nothing, yet the hit still counts for the score, uses up the
    // shot and shows an explosion.
    if (!(victim.flags & INVULNERABLE)) {
        if (shot.flags & DISABLING)
            victim.systems -= shot.damage;
        else
            victim.shield -= shot.damage;
        victim.hitFlash = 5;
    }
    // Has to come before the test for death below: the floor of 1 is what keeps destroyCraft from
    // being called for these craft.
    if (victim.flags & UNKILLABLE) holdUnkillable(victim);
    if ((victim.flags & MAY_FLEE) && randomMod(50) == 0) victim.flags |= DEPARTING;
    // The cost is the shield left after the damage. A charge of 50 against a shield of 80 leaves
    // 30, so its life falls from 300 to 270.
    spendOnHit(shot, victim.shield);
    playEffectAt(SFX_EXPLODE2, panOf(victim));
    if (victim.behaviour == BEHAVIOUR_SKITTISH) victim.timer = 0;
    if (victim.shield <= 0) destroyCraft(shot, victim);
    if (victim.systems <= 0) {
        // Hits on a craft already disabled come through here again, so the flag keeps the mission
        // event from being reported twice.
        if (!(victim.flags & DISABLED)) {
            victim.flags |= DISABLED;
            reportMissionEvent(OBJECTIVE_DISABLE, victim.classId, 1);
        }
        // The rival's systems are refilled, while other craft stay at zero instead of sinking
        // further.
        victim.systems = victim.classId == CLASS_RIVAL ? victim.maxShield : 0;
    }
    makeExplosion(shot.x, shot.y, shot.kind == PROJECTILE_ROCKET ? EXPLOSION_LARGE : EXPLOSION_HIT);
}

static void checkAlienHits(Projectile& shot) {
    const SDL_Surface* sprite = shot.sprite;
    if (!sprite) return; // touches nothing
    // Only the craft near the shot can be hit; they come in slot order, as the hits must.
    static std::vector<int> near;
    // Uses the index that updateProjectiles builds with indexCraft, so it belongs between that
    // call and endCraftIndex. The vector is static to reuse its storage from shot to shot.
    craftNear(int(shot.x), int(shot.y), sprite->w, sprite->h, near);
    for (int slot : near) {
        Craft& victim = aliens[slot];
        // Tested for each craft because the previous hit may have spent the shot. A charge with
        // life left goes on to the next one.
        if (!shot.active) return;
        if (!victim.active || victim.shield <= 0 || victim.owner == shot.owner) continue;
        bool opposed = ((shot.flags & HITS_ENEMIES) && (victim.flags & ENEMY)) ||
                       ((shot.flags & HITS_FRIENDS) && (victim.flags & FRIEND)) || hitsEveryone(shot);
        if (opposed && touches(shot, victim)) hitAlien(shot, victim);
    }
}

// Runs after the aliens, so a shot used up on one of them in this frame no longer reaches the
// player.
static void checkPlayerHit(Projectile& shot) {
    if (!shot.active || player.shield <= 0 || shot.owner == &player) return;
    if (!((shot.flags & HITS_FRIENDS) || hitsEveryone(shot)) || !touches(shot, player)) return;
    // The shield cheat does not hold while a mission clock has an end time set. Even when it
    // holds, the shot is spent and explodes.
    if (!(cheats.infiniteShield && missionClock.endTime == 0)) {
        warnIfShieldLow(shot.damage);
        int shield = player.shield - shot.damage;
        player.shield = shield < 0 ? 0 : shield > player.maxShield ? player.maxShield : shield;
        player.hitFlash = 5;
    }
    if (shot.owner && isWingman(*shot.owner)) wingmanApologises(*shot.owner);
    spendOnHit(shot, player.shield);
    playEffectAt(SFX_EXPLODE2, panOf(player));
    makeExplosion(shot.x, shot.y, shot.kind == PROJECTILE_ROCKET ? EXPLOSION_LARGE : EXPLOSION_HIT);
}

// Pods can be broken by the player's shots and by anyone's rockets. The loop does not stop at the
// first pod, so one shot may break several that overlap.
static void checkCargoHits(Projectile& shot) {
    if (shot.owner != &player && shot.kind != PROJECTILE_ROCKET) return;
    for (CargoPod& pod : cargo) {
        if (!pod.active || !touches(shot, pod)) continue;
        useUp(shot);
        makeExplosion(shot.x, shot.y, EXPLOSION_HIT);
        playEffectAt(SFX_EXPLODE2, panOf(pod));
        // The prisoner's pod is proof against fire: she is released only when her captor dies.
        if (pod.dropKind == CARGO_PRISONER) continue;
        pod.active = 0;
        pod.owner = nullptr;
        playEffectAt(SFX_EXPLODE, panOf(pod));
        for (int i = 0; i < 10; i++) {
            int offsetX = randomBetween(-15, 15);
            int offsetY = randomBetween(-15, 15);
            makeExplosion(pod.x + offsetX, pod.y + offsetY, EXPLOSION_LARGE);
        }
        reportMissionEvent(OBJECTIVE_KEEP_ITEMS, PICKUP_CARGO, 1);
    }
}

// The mines of the collectable list, in list order, each with the node in front of it: a shot is
// tested against these instead of walking every pickup. Mines that come into the list during the
// pass (a kill may drop them) are taken up before each test, as the walk would have found them.
struct MineEntry {
    Collectable* mine;
    // For the first item this is the list's head node, which carries no pickup, so unlinking needs
    // no special case.
    Collectable* previous;
};
static std::vector<MineEntry> mines;
static Collectable* minesSeenUpTo; // the last node of the list looked at

// Goes on from the last node seen, which moves past every pickup and not just mines, so no node is
// taken up twice. It finds new items because they follow that node in the list.
static void takeUpNewMines() {
    for (Collectable* previous = minesSeenUpTo; Collectable* item = previous->next; previous = item) {
        if (item->kind == PICKUP_MINE) mines.push_back({item, previous});
        minesSeenUpTo = item;
    }
}

// Starts each pass afresh, since the entries are bare pointers into a list that may have changed
// since the last one.
static void gatherMines() {
    mines.clear();
    minesSeenUpTo = lists.collectableHead;
    takeUpNewMines();
}

static void removeMine(size_t i) {
    // A copy, because the entry is erased before its mine is deleted.
    const MineEntry gone = mines[i];
    gone.previous->next = gone.mine->next;
    // With mines A and B side by side, B's previous is A. Removing A must point B at A's
    // predecessor, or removing B later would write into freed memory. The last-seen node and the
    // list's tail step back for the same reason.
    if (i + 1 < mines.size() && mines[i + 1].previous == gone.mine) mines[i + 1].previous = gone.previous;
    if (minesSeenUpTo == gone.mine) minesSeenUpTo = gone.previous;
    if (lists.collectableTail == gone.mine) lists.collectableTail = gone.previous;
    mines.erase(mines.begin() + std::ptrdiff_t(i));
    delete gone.mine;
}

static void checkMineHits(Projectile& shot) {
    takeUpNewMines();
    // The index moves on just when nothing was hit: after a removal the next mine has slid into
    // place i.
    for (size_t i = 0; i < mines.size();) {
        Collectable* item = mines[i].mine;
        const bool mineHit = item->active && imagesTouch(int(shot.x), int(shot.y), shot.sprite, int(item->x),
                                                         int(item->y), item->sprite);
        if (!mineHit) {
            i++;
            continue;
        }
        // Has to come before removeMine, which frees the item.
        detonateMine(*item);
        // Setting off a mine can drop no pickup, so what follows it in the list is as it was.
        removeMine(i);
        // A mine costs a charge one point of life, so it flies on; other shots are used up.
        spendOnHit(shot, 1);
        if (shot.owner == &player) {
            game.minesDestroyed++;
            game.hitsScored++;
        }
    }
}

// Also runs on shots that struck something this frame. Shockwave and charge shots end in a cluster
// of ten explosions, but just the shockwave can hurt the player through blastPlayer.
static void ageProjectile(Projectile& shot) {
    shot.life--;
    if (shot.life > 0) return;
    if ((shot.flags & SHOCKWAVE) || shot.kind == PROJECTILE_CHARGE) {
        playEffectAt(SFX_EXPLODE, panForScreenX(shot.x));
        for (int i = 0; i < 10; i++) {
            int offsetX = randomBetween(-35, 35);
            int offsetY = randomBetween(-35, 35);
            makeExplosion(shot.x + offsetX, shot.y + offsetY, EXPLOSION_LARGE);
        }
        if ((shot.flags & SHOCKWAVE) && blastPlayer(shot.x, shot.y))
            showInfoLine("Warning: Missile Shockwave Damage!!", GLYPH_RED);
    }
    shot.active = 0;
}

static void drawShot(SDL_Surface* image, int x, int y) {
    if (image && overlapsScreen(x, y, image->w, image->h)) blitImage(image, x, y, canvas.display);
}

static void drawProjectile(Projectile& shot) {
    SDL_Surface* image = shot.sprite;
    // A second copy one step behind the shot makes a short trail.
    if (shot.flags & (SPREAD | AIMED)) drawShot(image, int(shot.x - shot.dx), int(shot.y - shot.dy));
    if (shot.kind == PROJECTILE_CHARGE) {
        // The stronger the charge, the denser and longer the cloud: damage 60 draws 60 copies
        // spread over up to 20 pixels, besides the one at the shot itself.
        for (int i = 0; i < shot.damage; i++) {
            int offsetX = randomMod(shot.damage / 3 + 1);
            int offsetY = randomBetween(-3, 3);
            drawShot(image, int(shot.x) + offsetX, int(shot.y) + offsetY);
        }
    }
    drawShot(image, int(shot.x), int(shot.y));
}

// Moves first and steers afterwards, so a turn shows on the next frame. The scroll is added last
// to carry the shot along with the world.
static void moveProjectile(Projectile& shot, float turnRate) {
    shot.x += shot.dx;
    shot.y += shot.dy;
    if (Craft* target = shot.target) {
        steerAxis(shot.x, target->x, shot.dx, turnRate);
        steerAxis(shot.y, target->y, shot.dy, turnRate);
        // Letting go of a dead or cloaked target makes updateProjectiles look for a new one on the
        // next frame.
        if (target->shield <= 0 || (target->flags & CLOAKED)) shot.target = nullptr;
    }
    shot.x += engine.scrollVelocityX;
    shot.y += engine.scrollVelocityY;
}

void updateProjectiles() {
    // Both indexes must be ready before the first shot is tested.
    indexCraft();
    gatherMines();
    float turnRate = 0;
    Projectile* previous = lists.projectileHead;
    while (Projectile* shot = previous->next) {
        if (shot->active) {
            if (shot->flags & HOMING) {
                if (!shot->target) findHomingTarget(*shot);
                // Friendly homing shots turn five times as sharply as the rest. Shots that do not
                // home have no target, so a rate left over from an earlier shot does not affect
                // them.
                turnRate = shot->owner && (shot->owner->flags & FRIEND) ? 0.25f : 0.05f;
            }
            if (shot->kind == PROJECTILE_ROCKET)
                makeExplosion(shot->x, shot->y, EXPLOSION_HIT);
            else if (shot->kind == PROJECTILE_FLAME)
                makeExplosion(shot->x, shot->y, EXPLOSION_FLAME);
            drawProjectile(*shot);
            moveProjectile(*shot, turnRate);
            checkAlienHits(*shot);
            checkPlayerHit(*shot);
            // A shot spent on a craft this frame can still break a pod or set off a mine.
            checkCargoHits(*shot);
            checkMineHits(*shot);
            ageProjectile(*shot);
        }
        // After a deletion previous stays put, since its next already points at the following
        // shot.
        if (shot->active) {
            previous = shot;
        } else {
            previous->next = shot->next;
            delete shot;
        }
    }
    // The last shot may have been freed, so the tail is set again for the next append. With no
    // shots left it is the head node.
    lists.projectileTail = previous;
    endCraftIndex();
}

// Damage falls off separately on each axis, up to 10 apiece. A blast right on the player takes 20;
// one 25 pixels to the side takes 5 + 10 = 15. At 50 pixels on both axes it takes nothing, yet
// still returns true and flashes the ship.
bool blastPlayer(float x, float y) {
    if (cheats.infiniteShield || missionClock.endTime != 0) return false;
    float ax = std::abs(x - player.x);
    float ay = std::abs(y - player.y);
    if (ax > 50 || ay > 50) return false;
    if (ax >= 1) ax /= 5;
    if (ay >= 1) ay /= 5;
    int shield = player.shield - (int(10 - ax) + int(10 - ay));
    player.shield = shield < 0 ? 0 : shield > player.maxShield ? player.maxShield : shield;
    player.hitFlash = 10;
    return true;
}

// Each call takes one shield point from every craft the beam crosses, since the first one does not
// stop it. Craft of the firer's own class are spared, whatever their side.
void fireBeam(Craft& craft) {
    int width = craft.sprite[0] ? craft.sprite[0]->w : 0;
    SDL_Rect beam = {
        .x = craft.facing == 0 ? int(craft.x) + width : int(craft.x) - BEAM_LENGTH,
        .y = int(craft.y) + craft.flameY - 1,
        .w = BEAM_LENGTH,
        .h = BEAM_THICKNESS,
    };
    if (canvas.display) {
        SDL_Rect drawn = beam;
        SDL_FillRect(canvas.display, &drawn, SDL_MapRGB(canvas.display->format, uint8_t(randomMod(256)), 0, 0));
    }
    addDirtyRect(beam.x, beam.y, beam.w, beam.h);
    // The same inclusive box test as imagesTouch, written again because the beam is a bare
    // rectangle without an image.
    auto crosses = [&](const Craft& other) {
        const SDL_Surface* image = other.sprite[0];
        return image && beam.x <= int(other.x) + image->w && int(other.x) <= beam.x + beam.w &&
               beam.y <= int(other.y) + image->h && int(other.y) <= beam.y + beam.h;
    };
    if (&craft != &player && player.shield > 0 && crosses(player) && !cheats.infiniteShield) {
        warnIfShieldLow(1);
        player.shield--;
        makeExplosion(player.x, player.y, EXPLOSION_HIT);
        playEffectAt(SFX_EXPLODE2, panOf(player));
        // Sounds once, because a shield of 0 fails the outer test on the following calls.
        if (player.shield < 1) {
            playEffectAt(SFX_DEATH, panOf(player));
            playEffectAt(SFX_EXPLODE, panOf(player));
        }
    }
    for (Craft& victim : aliens) {
        if (!victim.active || &victim == &craft || (victim.flags & INVULNERABLE) || victim.shield <= 0 ||
            victim.classId == craft.classId || !crosses(victim))
            continue;
        victim.shield--;
        makeExplosion(victim.x, victim.y, EXPLOSION_HIT);
        playEffectAt(SFX_EXPLODE2, panOf(victim));
        if (victim.shield < 1) destroyCraft(craft, victim);
    }
    // ammo[0] is the beam's remaining time, one unit per call, and reaching zero switches the beam
    // off.
    craft.ammo[0]--;
    if (craft.ammo[0] == 0) craft.flags &= ~BEAM_ON;
}

// resetFlight frees the object lists just before this, so the mine entries and the last-seen
// pointer must not outlive them. The weapon table itself is left as it is.
void resetWeaponState() {
    std::memset(reportedWeaponIndex, 0, sizeof reportedWeaponIndex);
    mines.clear();
    minesSeenUpTo = nullptr;
}
