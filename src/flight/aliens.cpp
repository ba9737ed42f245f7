// aliens.cpp: what every non-player craft does each frame: choosing targets, deciding moves,
// firing, moving and colliding, drawing, dying; the rewards of a kill, reinforcements called by
// a craft and the breaking of asteroids.
#include "flight/aliens.h"
#include "state/cheats.h"
#include "flight/hud.h"
#include "flight/looks.h"
#include "flight/flightstate.h"
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>
#include "state/gamestate.h"
#include "state/ids.h"
#include "core/audio.h"
#include "core/draw.h"
#include "core/engine.h"
#include "core/messages.h"
#include "flight/chatter.h"
#include "flight/collectables.h"
#include "flight/collisions.h"
#include "flight/explosions.h"
#include "flight/fleet.h"
#include "flight/weapons.h"
#include "state/mission.h"
#include "core/random.h"
#include "core/sine.h"

// Which slots' deaths the current alien update has already reported, so that a craft killed in
// its own step by what shot it is not reported a second time as dying of that step.
static bool deathReported[ALIEN_SLOT_COUNT];

namespace {

// Upper bound that liveStep puts on the timer each frame. decideWhenDue draws at most 240, so the
// cap bites on larger values such as the 999 of departStep, which comes out as 250 a frame later.
constexpr int DECISION_TIMER_LIMIT = 250;
// A beam craft keeps its charge in ammo[0]: beamAndStreamStep adds one per frame while the beam is
// off, and fireSecondSlot starts the beam only at exactly this value.
constexpr int BEAM_FULL_CHARGE = 250;
constexpr int LEVEL_MARGIN = 15;
constexpr int FIRING_RANGE = 550;
constexpr int DEPARTURE_SPEED = 15;
constexpr int DEPARTED_X = 5000;
constexpr int SURVIVAL_LEFT_EDGE = -300;
constexpr int DROP_LIFE = 600;
constexpr int FRAGMENT_IMAGE_A = 39;
constexpr int FRAGMENT_IMAGE_B = 40;
constexpr int RIVAL_PHASE_STEP = 500;
// Radians added to both angles of a circling craft per frame, so a full turn takes about 2 pi /
// 0.02 = 314 frames.
constexpr float CIRCLE_STEP = 0.02f;
// Pixels moved per frame along the sine and cosine of those angles, not the size of the path: with
// steps of 0.02 radians the craft swings about 4 / 0.02 = 200 pixels to each side of the path's
// middle.
constexpr float CIRCLE_RADIUS = 4;

int imageWidth(const SDL_Surface* image) { return image ? image->w : 0; }
int imageHeight(const SDL_Surface* image) { return image ? image->h : 0; }
// The owner pointer tells free craft from attached parts: a free craft owns itself, a part points
// to the craft that carries it. In the same way a target that points to the craft itself means it
// has none.
bool freeFlying(const Craft& craft) { return craft.owner == &craft; }
bool isWingman(const Craft& craft) { return craft.classId == CLASS_REZIZO || craft.classId == CLASS_VURARA; }
// True only if both carry the same side bit. Craft with neither bit are on no side, so even two of
// them do not count as allies.
bool sameSide(const Craft& a, const Craft& b) { return (a.flags & b.flags & (ENEMY | FRIEND)) != 0; }
bool missionIs(int number) { return game.missionNumber == number; }

SDL_Surface* craftImageAt(int index) {
    return index >= 0 && index < CRAFT_IMAGE_COUNT ? imageTables.craftImage[index] : nullptr;
}

// Craft that enter play mid-mission from a template, beside a position.
Craft& enterFromTemplate(int slot, int templateIndex) {
    Craft& craft = aliens[slot];
    craft = craftOfClass(craftClasses[templateIndex]);
    craft.active = 1;
    // Must follow the copy from the template, which would overwrite both pointers.
    craft.owner = craft.target = &craft;
    craft.systems = craft.maxShield;
    // dieStep takes one off the shield per frame until it is below this limit. A craft of shield
    // 20 that dies at 0 has a limit of -60 and burns for 61 frames.
    craft.wreckLimit = -3 * craft.maxShield;
    craft.hitFlash = 0;
    return craft;
}

// A chase covers the distance to the point in D frames, D drawn afresh for each axis.
void steerToward(Craft& craft, float x, float y) {
    // A speed below 1 (only the class file could give one) would divide by zero.
    const int speed = craft.speed < 1 ? 1 : craft.speed;
    // A whole-number division: speed 10 gives 30, so D lies between 30 and 129 frames. From 600
    // pixels away that is a step of 20 down to about 4.7, which decideWhenDue then cuts to the
    // craft's speed.
    const int base = 300 / speed;
    // Positive when the craft is right of the point, because moveAndCollide subtracts dx and dy
    // from the position.
    craft.dx = (craft.x - x) / float(base + randomMod(100));
    craft.dy = (craft.y - y) / float(base + randomMod(100));
}

// How decideMove reads its roll of 0 to 9: up to chaseLimit it steers at the target, from
// wanderLow to wanderHigh at a point scattered by spread around it, and on any other roll it
// stops.
struct MoveStyle {
    int chaseLimit;
    int wanderLow, wanderHigh;
    int spread;
};

// Behaviour 1 chases on 0 to 3, wanders on 6 to 9 and stops on 4 and 5. Behaviour 5 never chases,
// as no roll is below 0, and wanders on every roll. The default chases on 0 and stops otherwise;
// its wander range is that same 0, so its spread of 0 is never drawn from.
MoveStyle moveStyle(int behaviour) {
    switch (behaviour) {
    case 1: return {.chaseLimit = 3, .wanderLow = 6, .wanderHigh = 9, .spread = 250};
    case 2: return {.chaseLimit = 2, .wanderLow = 6, .wanderHigh = 8, .spread = 300};
    case 3: return {.chaseLimit = 7, .wanderLow = 8, .wanderHigh = 9, .spread = 50};
    case 4: return {.chaseLimit = 1, .wanderLow = 8, .wanderHigh = 9, .spread = 600};
    case 5: return {.chaseLimit = -1, .wanderLow = 0, .wanderHigh = 10, .spread = 1200};
    default: return {.chaseLimit = 0, .wanderLow = 0, .wanderHigh = 0, .spread = 0};
    }
}

// The two draws of an expression are made one after the other: the order in which a compiler
// evaluates the operands of one expression is its own choice, and another compiler (the
// browser's) would change the sequence of draws. Each follows the order the desktop build drew in.
int spreadOffset(int spread) {
    // The result runs from -2 * (spread - 1) to spread - 1, so it leans left and up: a spread of
    // 50 gives -98 to 49.
    const int ahead = randomMod(spread);
    return ahead - 2 * randomMod(spread);
}

// An explosion somewhere over a picture of w x h: the height's draw comes first.
void explodeWithin(const Craft& craft, int w, int h, ExplosionKind kind) {
    const int dy = randomMod(h);
    const int dx = randomMod(w);
    makeExplosion(craft.x + dx, craft.y + dy, kind);
}

// One frame of a craft whose shield is used up. Its death has been reported by then; here it only
// burns down to wreckLimit, and then gives up its slot.
void dieStep(Craft& craft) {
    craft.shield--;
    if (craft.x > 0 && craft.x < SCREEN_WIDTH && craft.y > 0 && craft.y < SCREEN_HEIGHT && craft.sprite[0]) {
        if (SDL_Surface* image = craft.sprite[craft.facing ? 1 : 0])
            blitImage(image, int(craft.x), int(craft.y), canvas.display);
        explodeWithin(craft, craft.sprite[0]->w, craft.sprite[0]->h, EXPLOSION_LARGE);
    }
    if (craft.shield >= craft.wreckLimit) return;
    // From here the slot counts as free, and callReinforcement or breakAsteroid may fill it.
    craft.active = 0;
    noteWreck(craft);
    // The key craft owns itself, so the owner test covers both it and the parts attached to it.
    const bool bigWreck = craft.classId == CLASS_COURIER || craft.classId == CLASS_ASTEROID ||
                          craft.classId == CLASS_RIVAL || craft.owner == &aliens[SLOT_KEY_CRAFT] ||
                          (craft.flags & FRIEND);
    if (!bigWreck) return;
    scatterWreckage(craft.x, craft.y, craft.maxShield);
    if (craft.classId == CLASS_ASTEROID) {
        // Each call adds at most one fragment, so an asteroid leaves three at the most.
        const int breaks = randomBetween(1, 3);
        for (int i = 0; i < breaks; i++) breakAsteroid(craft);
    }
}

// For a part, dx and dy are its offset from the owner, not a speed, which is why moveAndCollide
// does not move it by them.
void followOwner(Craft& part) {
    const Craft& owner = *part.owner;
    part.facing = owner.facing;
    if (part.facing == 0) {
        part.x = owner.x - part.dx;
        part.y = owner.y + part.dy;
    } else {
        // Mirrors the offset to the owner's other side. With an owner at 100 that is 80 wide and a
        // part 20 wide with dx 10, the part sits at 90 when facing 0 and at 170 when facing 1,
        // standing out by 10 pixels either way.
        part.x = owner.x + imageWidth(owner.sprite[0]) + part.dx - imageWidth(part.sprite[0]);
        part.y = owner.y + part.dy;
    }
    if (owner.shield > 0) return;
    // These parts outlive their owner: they become vulnerable, get a fire chance of 25 in 1000 and
    // own themselves, so from the next frame they choose moves like free craft. Other parts lose
    // their shield, and updateAliens reports that death without a killer.
    if (part.classId == CLASS_BREAKAWAY_A || part.classId == CLASS_BREAKAWAY_B) {
        part.flags &= ~INVULNERABLE;
        part.fireChance[0] = 25;
        part.owner = &part;
    } else {
        part.shield = 0;
    }
}

// Runs before decideWhenDue, which does nothing for a craft without a target. A search that fails
// leaves the craft pointing at itself, so it is tried again in the next frame.
void keepOrFindTarget(Craft& craft) {
    if (craft.target->shield <= 0) craft.target = &craft;
    if (craft.classId == CLASS_VUR && (craft.target->flags & DISABLED)) craft.target = &craft;
    if (craft.target != &craft) return;
    if (missionClock.endTime == 0) {
        // Once the mission's end time is set no new targets are sought: friends turn to the
        // player, and the timer of 1 lets them decide in the next frame. Other craft without a
        // target stay without one.
        chooseTarget(craft);
    } else if (craft.flags & FRIEND) {
        craft.target = &player;
        craft.timer = 1;
    }
}

void decideWhenDue(Craft& craft) {
    if ((craft.flags & DISABLED) || craft.timer != 0 || craft.target == &craft || !freeFlying(craft)) return;
    if (craft.classId == CLASS_RIVAL)
        rivalDecide(craft);
    else
        decideMove(craft);
    // 0 to 240 frames in steps of ten; a 0 means a new decision in the next frame.
    craft.timer = randomMod(25) * 10;
    // Facing 0 looks right and 1 looks left. A positive dx moves the craft left, hence the 1.
    if (!(craft.flags & FACES_TARGET)) craft.facing = craft.dx > 0 ? 1 : 0;
    craft.dx = clampFloat(craft.dx, -craft.speed, craft.speed);
    craft.dy = clampFloat(craft.dy, -craft.speed, craft.speed);
}

void departStep(Craft& craft) {
    // Straight out: a circling craft takes dx and dy for angles and would circle for ever.
    craft.flags &= ~CIRCLING;
    // Negative dx is to the right, toward DEPARTED_X.
    craft.dx = -DEPARTURE_SPEED;
    craft.dy = 0;
    // Set again in every frame of the departure, so the timer never runs down to a new decision
    // that would turn the craft round.
    craft.timer = 999;
    craft.facing = 0;
    if (craft.x < DEPARTED_X) return;
    craft.flags = (craft.flags | DEPARTED) & ~DEPARTING;
    craft.active = 0;
    if (craft.classId == CLASS_EXPERIMENTAL_FIGHTER) {
        // The shield is saved before it is zeroed below.
        game.experimentalFighterShield = craft.shield;
        showInfoLine("Experimental Fighter has fled", GLYPH_CYAN);
    }
    craft.shield = 0;
    // Zeroing the shield would look like a death to updateAliens. This mark keeps craftDestroyed
    // from being called, so a craft that got away causes no explosion sound, drop or kill.
    deathReported[&craft - aliens] = true;
    reportMissionEvent(OBJECTIVE_FLEE, craft.classId, 1);
    // An escaped craft that is not a friend also counts toward destroy objectives, except the
    // experimental fighter, which only counts as fled.
    if (craft.classId != CLASS_EXPERIMENTAL_FIGHTER && !(craft.flags & FRIEND))
        reportMissionEvent(OBJECTIVE_DESTROY, craft.classId, 1);
}

void fireSecondSlot(Craft& craft) {
    switch (craft.weapon[1]) {
    // The laser does not fire here: the flag makes beamAndStreamStep fire slot 1 in every frame
    // until a 1 in 25 draw ends it, about 25 frames on average.
    case WEAPON_LASER: craft.flags |= STREAM_FIRE; break;
    case WEAPON_BEAM:
        if (craft.ammo[0] == BEAM_FULL_CHARGE) {
            craft.flags |= BEAM_ON;
            playEffectAt(SFX_BEAM, panOf(craft));
        }
        break;
    case WEAPON_CHARGER:
        craft.ammo[1] = uint8_t(randomBetween(50, 199));
        fireWeaponSlot(craft, 1);
        break;
    default: fireWeaponSlot(craft, 1); break;
    }
}

void fireStep(Craft& craft) {
    if (craft.flags & (DISABLED | HOLDS_FIRE)) return;
    bool mayFire = craft.target->shield <= 0 || lineOfFire(craft);
    // On even timer values a friend looks for any enemy in line instead of its own target, and
    // this answer replaces the first. A timer resting at 0 is even, so then it is the only test
    // that counts.
    if ((craft.flags & FRIEND) && craft.timer % 2 == 0) mayFire = enemyInLine(craft);
    if (!mayFire) return;
    const bool freely = (craft.flags & FIRES_FREELY) != 0;
    // fireChance is in thousandths per frame: 25 means a shot about every 40 frames once reloaded.
    // The order of the tests also matters, as no random number is drawn while reloading or when
    // firing freely; changing it would shift all later draws.
    if (craft.reload[0] == 0 && (freely || randomMod(1000) < craft.fireChance[0])) fireWeaponSlot(craft, 0);
    if (craft.reload[1] == 0 && (freely || randomMod(1000) < craft.fireChance[1])) fireSecondSlot(craft);
}

void beamAndStreamStep(Craft& craft) {
    if (craft.flags & BEAM_ON)
        fireBeam(craft);
    else if (craft.ammo[0] < BEAM_FULL_CHARGE)
        craft.ammo[0]++;
    if (craft.flags & STREAM_FIRE) {
        fireWeaponSlot(craft, 1);
        if (randomMod(25) == 0) craft.flags &= ~STREAM_FIRE;
    }
}

void layMines(Craft& craft) {
    if (!(craft.flags & LAYS_MINES)) return;
    if (randomMod(150) == 0) dropCollectable(craft.x, craft.y, PICKUP_MINE, MINE_VALUE, randomBetween(600, 2999));
    // The rival lays far more: this 1 in 10 draw comes on top of the 1 in 150 above, and both can
    // succeed in one frame.
    if (&craft == &aliens[SLOT_RIVAL] && randomMod(10) == 0)
        dropCollectable(craft.x, craft.y, PICKUP_MINE, MINE_VALUE, randomBetween(600, 2999));
}

void drawStep(Craft& craft) {
    int index = craft.spriteIndex[craft.facing ? 1 : 0];
    if (craft.hitFlash > 0) index += HIT_FLASH_OFFSET;
    // Counted down before the screen test, so a flash also runs out while the craft is out of
    // view.
    craft.hitFlash = int8_t(clampInt(craft.hitFlash - 1, 0, 100));
    const SDL_Surface* body = craft.sprite[0];
    // A craft whose class has no image in this system is neither drawn nor hit.
    if (!body || !overlapsScreen(int(craft.x), int(craft.y), body->w, body->h)) return;
    if (!(craft.flags & DISABLED) && craft.classId != CLASS_ASTEROID && craft.classId != CLASS_FRAGMENT)
        emitEngineFlame(craft);
    // A hit shows a cloaked craft for a moment. The count is already lowered here, so a hitFlash
    // of 3 reveals it for two frames.
    if (!(craft.flags & CLOAKED) || craft.hitFlash != 0)
        if (SDL_Surface* image = craftImageAt(index)) blitImage(image, int(craft.x), int(craft.y), canvas.display);
    if ((craft.flags & DISABLED) && randomMod(10) == 0)
        explodeWithin(craft, body->w, body->h, EXPLOSION_DISABLED_SMOKE);
}

void liveStep(Craft& craft) {
    // A slot switched on by a script may come straight from a template, which points nowhere.
    if (!craft.owner) craft.owner = &craft;
    if (!craft.target) craft.target = &craft;
    // updateAliens sets the flag to 1 before the loop, and one living enemy that is not disabled
    // takes it back. Disabled enemies therefore count as cleared.
    if ((craft.flags & ENEMY) && !(craft.flags & DISABLED)) flight.enemiesCleared = 0;
    if (!freeFlying(craft)) followOwner(craft);
    craft.timer = clampInt(craft.timer - 1, 0, DECISION_TIMER_LIMIT);
    keepOrFindTarget(craft);
    decideWhenDue(craft);
    if (craft.flags & FACES_TARGET) craft.facing = craft.x > craft.target->x ? 1 : 0;
    if (missionIs(MISSION_MORDOR_FINALE) && craft.classId == CLASS_COURIER) craft.facing = 0;
    if ((craft.flags & CALLS_REINFORCEMENTS) && randomMod(300) == 0) callReinforcement(craft);
    if (craft.flags & DEPARTING) departStep(craft);
    if ((craft.flags & CAN_CLOAK) && randomMod(500) == 0) {
        craft.flags ^= CLOAKED;
        playEffectAt(SFX_CLOAK, panOf(craft));
    }
    if (craft.classId == CLASS_ESCORT) {
        // For an attached escort these are offsets that followOwner applies in the next frame: dx
        // swings from -70 to 50 and dy from -20 to 60 around the owner. Its speed serves as the
        // starting angle, so escorts of different speeds are spread along the loop.
        craft.dx = float(sine(craft.speed + flight.escortPhase)) * 60 - 10;
        craft.dy = float(cosine(craft.speed + flight.escortPhase)) * 40 + 20;
    }
    if (craft.classId == CLASS_REPAIR) {
        Craft& key = aliens[SLOT_KEY_CRAFT];
        // Each living repair craft gives the key craft one point per frame, up to its maximum.
        key.shield = clampInt(key.shield + 1, 0, key.maxShield);
    }
    for (int8_t& reload : craft.reload) reload = int8_t(reload > 0 ? reload - 1 : 0);
    fireStep(craft);
    beamAndStreamStep(craft);
    layMines(craft);
    drawStep(craft);
    // Taken out with its shield intact, so it does not count as a death and nothing is reported or
    // dropped.
    if (missionIs(MISSION_SURVIVAL) && craft.x < SURVIVAL_LEFT_EDGE) craft.active = 0;
}

void circleStep(Craft& craft, float direction) {
    craft.dx += direction * CIRCLE_STEP;
    craft.dy += direction * CIRCLE_STEP;
}

bool collideWithCraft(Craft& craft) {
    const SDL_Surface* sprite = craft.sprite[0];
    if (!sprite) return false; // touches nothing
    bool collided = false;
    static std::vector<int> near;
    craftNear(int(craft.x), int(craft.y), sprite->w, sprite->h, near);
    for (int slot : near) {
        Craft& other = aliens[slot];
        // A craft still waiting off the field for its script keeps its shield but is not there.
        if (!other.active || other.owner == craft.owner || other.owner == craft.owner->owner || other.shield <= 0)
            continue;
        if (!craftOverlap(craft, other)) continue;
        // The reversed speed is what throws the craft back from an attached escort. Such an escort
        // is not free flying, so collided stays false and moveAndCollide does not take the step
        // back as well.
        if (other.classId == CLASS_ESCORT && other.owner != &craft) {
            craft.dx = -craft.dx;
            craft.dy = -craft.dy;
            craft.shield--;
            craft.hitFlash = 3;
            playEffectAt(SFX_EXPLODE2, panOf(craft));
        }
        if (freeFlying(other)) collided = true;
    }
    return collided;
}

// Returns whether the two touch. Only asteroids, fragments and escorts do damage; any other craft
// merely bounces.
bool collideWithPlayer(Craft& craft) {
    if (player.shield <= 0 || craft.shield <= 0 || !craftOverlap(craft, player)) return false;
    if (craft.classId == CLASS_ASTEROID || craft.classId == CLASS_FRAGMENT) {
        // The rock's remaining shield is the damage: 30 against a player's 100 leaves 70, against
        // 20 leaves 0. The rock dies too, and updateAliens reports it without a killer, so ramming
        // earns no cash.
        if (!cheats.infiniteShield) player.shield = player.shield > craft.shield ? player.shield - craft.shield : 0;
        craft.shield = 0;
        playEffectAt(SFX_EXPLODE, panOf(craft));
        showInfoLine("Warning: Asteroid Collision Damage!!", GLYPH_RED);
        player.hitFlash = 5;
        playEffectAt(SFX_EXPLODE2, panOf(player));
    } else if (craft.classId == CLASS_ESCORT) {
        if (!cheats.infiniteShield) player.shield--;
        player.hitFlash = 5;
        playEffectAt(SFX_EXPLODE2, panOf(player));
    }
    return true;
}

void rewardKill(const Craft& killer, const Craft& victim) {
    if (&killer == &player) {
        // In the interception mission a kill pays nothing out but still counts in cashEarned.
        if (!missionIs(MISSION_INTERCEPTION)) game.cash += victim.cashValue;
        game.cashEarned += victim.cashValue;
        game.kills++;
        return;
    }
    if (killer.classId == CLASS_REZIZO)
        game.rezizoKills++;
    else if (killer.classId == CLASS_VURARA)
        game.vuraraKills++;
    else
        game.killsByOthers++;
}

void dropRewards(Craft& craft) {
    // Rolls from 0 up to and including dropChance drop something, so a chance of 50 works out at
    // 51 in 100.
    if (randomMod(100) > craft.dropChance) return;
    if (randomMod(10) == 0) craft.dropValue = uint8_t(craft.dropValue * 2);
    while (craft.dropValue != 0) {
        // Splits the value into pieces of 10 or more, for values up to 246, with the last piece
        // taking what is left: 25 may fall as 14 and 11.
        int piece = (randomMod(craft.dropValue) + 10) % 256;
        if (piece > craft.dropValue) piece = craft.dropValue;
        dropCollectable(craft.x, craft.y, CollectableKind(craft.dropKind), piece, DROP_LIFE);
        craft.dropValue = uint8_t(craft.dropValue - piece);
    }
}

// A death by any cause: its sound, the losses it passes on, the mission's events and the drops.
// `killer` is credited with the kill; a craft that bounced or was rammed to death, or went down
// with the craft it was part of, has none.
void craftDestroyed(Craft* killer, Craft& craft) {
    // The index is the distance from the start of the array, so a craft outside it must not be
    // marked.
    if (&craft >= aliens && &craft < aliens + ALIEN_SLOT_COUNT) deathReported[&craft - aliens] = true;
    playEffectAt(SFX_EXPLODE, panOf(craft));
    // A part that hurts its owner passes the loss on; a craft that owns itself has no one to hurt.
    if ((craft.flags & HURTS_OWNER) && craft.owner && craft.owner != &craft) {
        Craft& owner = *craft.owner;
        const bool wasAlive = owner.shield > 0;
        owner.shield -= craft.maxShield;
        // Only the loss that takes the owner from alive to dead reports its death, so several
        // parts dying cannot report it twice. The call repeats up a chain of owners, all credited
        // to the same killer.
        if (wasAlive && owner.shield <= 0) craftDestroyed(killer, owner);
    }
    if (craft.flags & FRIEND) {
        if (craft.classId == CLASS_REZIZO) game.rezizoEjections++;
        if (craft.classId == CLASS_VURARA) game.vuraraEjections++;
        if (!missionIs(MISSION_REZIZO_JOINS))
            showInfoLine(isWingman(craft) ? ">> Ally has ejected! <<\n" : ">> Friendly craft has been destroy!! <<\n",
                         GLYPH_RED);
    }
    if (killer) {
        rewardKill(*killer, craft);
        if (isWingman(*killer) && randomMod(8) == 0) wingmanKillRemark(*killer);
    }
    // The player's own side is lost, never destroyed: no destroy objective counts it.
    if (!(craft.flags & FRIEND)) reportMissionEvent(OBJECTIVE_DESTROY, craft.classId, 1);
    reportMissionEvent(OBJECTIVE_KEEP_ALIVE, craft.classId, 1);
    dropRewards(craft);
    if (craft.classId == CLASS_ASTEROID) {
        // Skips the burning: with a wreckLimit of -300, say, the next dieStep is already past it
        // and the asteroid breaks up at once.
        craft.shield = -999;
        if (missionIs(MISSION_ASTEROIDS) && &craft != &aliens[0] && mission.primary[0].status == STATUS_OPEN &&
            mission.primary[1].count == 1)
            hud.arrowTimer = 120;
    }
    if (craft.classId == CLASS_BOUNTY_HUNTER && killer == &player)
        showRadioMessage(FACE_REZIV, "My NAME is REZIV!!!!!!!!", true);
    if (craft.classId == CLASS_RIVAL) {
        showRadioMessage(FACE_VUDEV, "It was an honor... to have fought you...", true);
        // Starts the wreck 200 frames into its countdown, and the zero speed keeps it in place.
        // rivalNextPhase may have lowered maxShield to 0, so it is set again here for the wreckage
        // that dieStep scatters.
        craft.shield = -200;
        craft.maxShield = 1500;
        craft.dx = craft.dy = 0;
    }
}

} // namespace

void updateAliens() {
    flight.escortPhase += 0.2f;
    flight.enemiesCleared = 1;
    // Craft collide with the craft near them: each moved craft takes its new place in the bins.
    indexCraft();
    std::fill(std::begin(deathReported), std::end(deathReported), false);
    for (Craft& craft : aliens) {
        if (!craft.active) continue;
        // Taken before the step, so that only a craft that dies during this step is reported
        // below. One shot down between updates starts at 0 or less and was reported by whoever
        // destroyed it.
        const bool wasAlive = craft.shield > 0;
        if (craft.shield <= 0)
            dieStep(craft);
        else
            liveStep(craft);
        if (!(craft.flags & (ANCHORED | DISABLED))) moveAndCollide(craft);
        // Bounced off an escort, rammed into the player or gone down with its owner: a death
        // all the same, which the objectives must hear of as they do of a craft shot down.
        if (wasAlive && craft.shield <= 0 && !deathReported[&craft - aliens]) craftDestroyed(nullptr, craft);
        // In the finale living craft do not drift sideways with the scrolling; only wrecks do.
        if (!missionIs(MISSION_MORDOR_FINALE) || craft.shield < 0) craft.x += engine.scrollVelocityX;
        craft.y += engine.scrollVelocityY;
        reindexCraft(craft);
    }
    endCraftIndex();
}

bool lineOfFire(const Craft& craft) {
    const Craft& target = *craft.target;
    if (&target == &craft || (craft.flags & BEAM_ON) || sameSide(craft, target)) return false;
    if (craft.facing == 0 ? target.x < craft.x : target.x > craft.x) return false;
    if (std::abs(int(craft.x) - int(target.x)) > FIRING_RANGE) return false;
    if (craft.flags & (NO_LINE_UP | FIRES_FREELY)) return true;
    // The craft's top edge must lie within the target's height plus the margin: for a target at y
    // 200 that is 40 high, from 185 to 255.
    return craft.y >= target.y - LEVEL_MARGIN && craft.y <= target.y + imageHeight(target.sprite[0]) + LEVEL_MARGIN;
}

// Used by friends for shots at whatever is ahead. Unlike lineOfFire it has no limit on distance.
bool enemyInLine(const Craft& craft) {
    for (const Craft& enemy : aliens) {
        if (&enemy == &craft || !(enemy.flags & ENEMY) || enemy.shield <= 0) continue;
        const bool level =
            craft.y > enemy.y - LEVEL_MARGIN && craft.y < enemy.y + imageHeight(enemy.sprite[0]) + LEVEL_MARGIN;
        const bool inFront = craft.facing ? enemy.x < craft.x : enemy.x > craft.x;
        if (level && inFront) return true;
    }
    return false;
}

void chooseTarget(Craft& craft) {
    if ((craft.flags & ENEMY) && randomMod(10) == 0) {
        craft.target = &player;
        return;
    }
    // One random slot is tried per call. An empty slot, a dead craft or an ally leaves the target
    // as it was.
    Craft& candidate = aliens[randomMod(ALIEN_SLOT_COUNT)];
    const bool anyTarget = missionIs(MISSION_CHASE_ZODADIV);
    // The two rules are opposites: this class takes only craft that hold fire and are not
    // disabled, while the wingmen take only craft that do fire, and never a courier. The chase
    // mission lifts both.
    if (craft.classId == CLASS_VUR && !anyTarget && (!(candidate.flags & HOLDS_FIRE) || (candidate.flags & DISABLED)))
        return;
    if (isWingman(craft) && !anyTarget &&
        (candidate.classId == CLASS_COURIER || (candidate.flags & (HOLDS_FIRE | DISABLED))))
        return;
    if (!candidate.active || candidate.shield <= 0 || sameSide(craft, candidate)) return;
    craft.target = &candidate;
}

void decideMove(Craft& craft) {
    Craft& target = *craft.target;
    // Now and then a friend lets go of the key craft, so it does not spend the whole fight on it.
    // It keeps its present speed meanwhile.
    if ((craft.flags & FRIEND) && &target == &aliens[SLOT_KEY_CRAFT] && randomMod(5) == 0) {
        craft.timer = 0;
        craft.target = &craft;
        return;
    }
    const int roll = randomMod(10);
    const MoveStyle style = moveStyle(craft.behaviour);
    if (roll <= style.chaseLimit) {
        steerToward(craft, target.x, target.y);
    } else if (roll >= style.wanderLow && roll <= style.wanderHigh) {
        const float aimX = target.x + spreadOffset(style.spread);
        const float aimY = target.y + spreadOffset(style.spread);
        steerToward(craft, aimX, aimY);
    } else {
        craft.dx = craft.dy = 0;
    }
}

void rivalDecide(Craft& craft) {
    // In the final mission the weapons belong to rivalNextPhase and must not be redrawn here.
    // Elsewhere the aimed weapon goes with NO_LINE_UP, which lets lineOfFire pass without the
    // craft being level with its target.
    if (!missionIs(MISSION_FINAL) && randomMod(3) == 0) {
        craft.flags &= ~NO_LINE_UP;
        if (randomMod(2) == 0) {
            craft.weapon[0] = WEAPON_RIVAL_TRIPLE;
        } else {
            craft.weapon[0] = WEAPON_RIVAL_AIMED;
            craft.flags |= NO_LINE_UP;
        }
    }
    // These habits last for one decision only and are drawn afresh below.
    craft.flags &= ~(CIRCLING | FIRES_FREELY | LAYS_MINES);
    switch (randomMod(10)) {
    case 0:
        // Firing freely skips fireChance, so it is withheld from the weapons that the later phases
        // limit to 2 in 1000.
        if (craft.weapon[0] != WEAPON_SHOCKWAVE && craft.weapon[1] != WEAPON_MICRO_HOMING) craft.flags |= FIRES_FREELY;
        steerToward(craft, craft.target->x, craft.target->y);
        break;
    case 1:
    case 2:
        if (missionIs(MISSION_RIVAL_APPEARS) && !(craft.flags & HOLDS_FIRE)) craft.flags |= LAYS_MINES;
        break;
    case 3:
    case 4: craft.flags |= CIRCLING; break;
    default: decideMove(craft); break;
    }
}

void rivalNextPhase(Craft& craft) {
    // maxShield doubles as the phase counter: from 1500 it goes to 1000, 500 and 0, while the
    // shield is refilled to 500 each time. Only the phase at 0 removes UNKILLABLE.
    craft.maxShield -= RIVAL_PHASE_STEP;
    switch (craft.maxShield) {
    case 1000:
        showRadioMessage(FACE_VUDEV, "Very good, Zazorozud. Now let's get a little more serious...", true);
        craft.weapon[0] = WEAPON_HEAVY_SPREAD;
        craft.fireChance[1] = 40;
        break;
    case 500:
        showRadioMessage(FACE_VUDEV, "Your ability to stay alive irritates me!! Try dodging some of these!!", true);
        craft.weapon[0] = craft.weapon[1] = WEAPON_SHOCKWAVE;
        craft.fireChance[0] = craft.fireChance[1] = 2;
        craft.flags |= NO_LINE_UP;
        break;
    case 0:
        craft.flags &= ~UNKILLABLE;
        showRadioMessage(FACE_VUDEV, "ENOUGH!! THIS ENDS NOW!!!", true);
        craft.weapon[0] = WEAPON_RIVAL_AIMED;
        craft.weapon[1] = WEAPON_MICRO_HOMING;
        craft.flags |= CAN_CLOAK;
        craft.fireChance[0] = 100;
        craft.fireChance[1] = 2;
        break;
    default: break;
    }
    craft.shield = 500;
}

void moveAndCollide(Craft& craft) {
    const bool mayCollide = !(craft.flags & DEPARTING) && craft.classId != CLASS_DRONE && craft.shield > 0 &&
                            !missionIs(MISSION_MORDOR_FINALE);
    const bool circling = (craft.flags & CIRCLING) != 0;
    const float turn = craft.facing == 0 ? 1.0f : -1.0f;
    if (freeFlying(craft)) {
        if (circling) {
            circleStep(craft, turn);
            // While circling, dx and dy are angles in radians, not speeds.
            craft.x -= CIRCLE_RADIUS * float(sine(craft.dx));
            craft.y -= CIRCLE_RADIUS * float(cosine(craft.dy));
        } else {
            craft.x -= craft.dx;
            craft.y -= craft.dy;
        }
    }
    if (!mayCollide) return;
    bool collided = craft.classId != CLASS_FRAGMENT && collideWithCraft(craft);
    // The player test stands first because || would skip it after a hit on another craft, and its
    // damage with it.
    collided = collideWithPlayer(craft) || collided;
    if (!freeFlying(craft) || !collided) return;
    if (circling) {
        // Turns the angles back before the position, so the step is undone to within about 0.08
        // pixel on each axis. The timer of 0 brings a new decision in the next frame.
        circleStep(craft, -turn);
        craft.x += CIRCLE_RADIUS * float(sine(craft.dx));
        craft.y += CIRCLE_RADIUS * float(cosine(craft.dy));
        craft.timer = 0;
    } else {
        craft.x += craft.dx;
        craft.y += craft.dy;
        // After the step is taken back the craft rebounds at a fifth of its speed: a dx of 10
        // becomes -2. The timer is cut to 15 at most, so it soon picks a new course.
        craft.dx *= -0.2f;
        craft.dy *= -0.2f;
        craft.timer = clampInt(craft.timer, 0, 15);
    }
}

void callReinforcement(Craft& caller) {
    // Takes the first free slot of the wave; with none free the call has no effect.
    for (int slot = 0; slot < flight.waveSlotCount && slot < ALIEN_SLOT_COUNT; slot++) {
        if (aliens[slot].active) continue;
        Craft& drone = enterFromTemplate(slot, CLASS_DRONE);
        drone.facing = int8_t(randomMod(2));
        drone.timer = randomBetween(50, 99);
        drone.x = caller.x + randomMod(50);
        drone.y = caller.y + randomMod(50);
        // Enters the drone in the bins at once, so craft updated later in this frame can collide
        // with it.
        reindexCraft(drone);
        return;
    }
}

void breakAsteroid(Craft& asteroid) {
    if (missionClock.endTime != 0) return;
    const int rocks = randomBetween(1, 10);
    for (int i = 0; i < rocks; i++) spawnProjectile(weapons[WEAPON_ROCKETS], asteroid, 0, 0);
    constexpr int FIRST_FRAGMENT_SLOT = 10, LAST_FRAGMENT_SLOT = 19;
    // Searched from the top down. With all ten slots taken the asteroid only throws its rocks.
    int slot = LAST_FRAGMENT_SLOT;
    while (slot >= FIRST_FRAGMENT_SLOT && aliens[slot].active) slot--;
    if (slot < FIRST_FRAGMENT_SLOT) return;
    const bool drone = randomMod(10) < 4;
    Craft& fragment = enterFromTemplate(slot, drone ? CLASS_DRONE : CLASS_FRAGMENT);
    if (!drone) {
        const uint8_t image = randomMod(2) == 0 ? FRAGMENT_IMAGE_A : FRAGMENT_IMAGE_B;
        fragment.spriteIndex[0] = fragment.spriteIndex[1] = image;
        fragment.sprite[0] = fragment.sprite[1] = craftImageAt(image);
    }
    fragment.x = asteroid.x;
    fragment.y = asteroid.y;
    // The first live step counts this down to 0, so the fragment picks a course as soon as it has
    // a target.
    fragment.timer = 1;
    reindexCraft(fragment);
}

void destroyCraft(const Projectile& projectile, Craft& craft) { craftDestroyed(projectile.owner, craft); }
// Credits the firer's owner, so a kill by an attached part goes to the craft that carries it.
void destroyCraft(const Craft& firer, Craft& craft) { craftDestroyed(firer.owner, craft); }

void killAllEnemies() {
    // Only empties the shields. Called between updates, it makes the craft burn down through
    // dieStep without craftDestroyed, so there is no reward, drop or mission event.
    for (Craft& craft : aliens)
        if (craft.active && (craft.flags & ENEMY) && craft.shield > 0) craft.shield = 0;
}

// Nothing to put back: updateAliens clears deathReported at the start of each run.
void resetAlienState() {}
