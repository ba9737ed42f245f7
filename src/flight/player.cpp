// player.cpp: the player's ship: launch set-up, the controls, steering inside the screen box
// with the world scrolling past, firing, the spread switch, leaving, pausing, and dying.
#include "flight/player.h"
#include "state/sections.h"
#include "flight/flightstate.h"
#include "state/gamestate.h"
#include "state/ids.h"
#include "state/rules.h"
#include "core/audio.h"
#include "core/bindings.h"
#include "core/draw.h"
#include "core/engine.h"
#include "flight/hud.h"
#include "flight/looks.h"
#include "flight/options.h"
#include "flight/chatter.h"
#include "flight/explosions.h"
#include "flight/weapons.h"
#include "state/mission.h"
#include "core/random.h"
#include "core/touchcontrols.h"

// Flies the player's ship from launch to wreck. setUpPlayer readies it, then updatePlayer chooses
// by shield each frame: the flying step above 0, the dying step from 0 down to -99, nothing at
// -100. Steering moves the ship and pushes the engine's scroll velocity the other way;
// updatePlayer damps that velocity before the step, limits or forces it afterwards and copies it
// to the player's dx and dy. What ammo[1] means depends on the secondary weapon: heat for the
// laser, charge for the charger, otherwise a supply that must not be 0.
constexpr uint8_t NO_SECONDARY = 255;
// Stored in place of the true heat, as a penalty: a heat of 99 still fires, becomes 101 and is
// kept as 200, so 101 cooling steps must pass before the laser answers again.
constexpr int LASER_OVERHEATED = 200;
constexpr int LASER_HEAT_LIMIT = 99;
constexpr int FULL_CHARGE = 200;
constexpr int BOX_LEFT = 100, BOX_RIGHT = 700, BOX_TOP = 100, BOX_BOTTOM = 500;
constexpr float SCROLL_LIMIT = 3.0f;
constexpr float FORCED_SCROLL = -6.0f;
constexpr int WRECK_SHIELD = -100;
constexpr int DEBRIS_SHIELD = -99;

static bool upHeld() { return actionHeld(ACTION_UP); }
static bool downHeld() { return actionHeld(ACTION_DOWN); }
static bool leftHeld() { return actionHeld(ACTION_LEFT); }
static bool rightHeld() { return actionHeld(ACTION_RIGHT); }
static bool fireHeld() { return actionHeld(ACTION_FIRE); }
static bool secondaryHeld() { return actionHeld(ACTION_SECONDARY); }

// With autofire a press of fire starts the cannon and the next one stops it.
struct Autofire {
    bool fireWasHeld;
    bool on;
};
static Autofire autofire;

// Only the change from released to held flips the cannon, so this must run once a frame: a second
// call in the same frame would see no new press.
static bool cannonFiring() {
    const bool held = fireHeld();
    if (!flightOptions.autofire) return held;
    if (held && !autofire.fireWasHeld) autofire.on = !autofire.on;
    autofire.fireWasHeld = held;
    return autofire.on;
}

void setUpPlayer() {
    autofire = Autofire{}; // every flight starts with the cannon quiet
    player.systems = fullShield(game.shieldLevel);
    player.maxShield = player.systems;
    player.active = 1;
    player.speed = 2;
    player.facing = 0;
    player.flags = FRIEND;
    player.owner = &player;
    player.hitFlash = 0;
    player.sprite[0] = imageTables.craftImage[0];
    player.sprite[1] = imageTables.craftImage[1];
    player.flameX = player.sprite[0] ? player.sprite[0]->w : 0;
    player.flameY = player.sprite[0] ? player.sprite[0]->h / 2 : 0;
    player.x = 200;
    player.y = 200;
    if (player.ammo[0] == 0)
        losePlasmaPowerUps();
    else
        player.weapon[0] = WEAPON_PLASMA_POWERED;
    // The middle mark is doubled from the rounded low one: a maxShield of 50 gives 16 and 32, not
    // 33.
    hud.shieldLowMark = int8_t(player.maxShield / 3);
    hud.shieldMidMark = int8_t(2 * hud.shieldLowMark);
    // Both counts start afresh, whatever the last flight left: the charger empty, the laser at 1,
    // which is also where coolLaser stops.
    if (player.weapon[1] == WEAPON_CHARGER) player.ammo[1] = 0;
    if (player.weapon[1] == WEAPON_LASER) player.ammo[1] = 1;
}

static void fireSecondary() {
    uint8_t secondary = uint8_t(player.weapon[1]);
    if (secondary == NO_SECONDARY) return;
    if (secondary == WEAPON_LASER) {
        if (secondaryHeld() && player.ammo[1] <= LASER_HEAT_LIMIT) {
            fireWeaponSlot(player, 1);
            int heat = player.ammo[1] + 2;
            if (heat > LASER_HEAT_LIMIT) {
                heat = LASER_OVERHEATED;
                showInfoLine("Laser Overheat!!", GLYPH_WHITE);
            }
            player.ammo[1] = uint8_t(heat);
        }
    } else if (secondary == WEAPON_CHARGER) {
        if (secondaryHeld()) {
            if (player.ammo[1] < FULL_CHARGE) player.ammo[1]++;
        } else {
            // The slot still holds the charge while the shot is made and is emptied only
            // afterwards; clearing it first would lose the charge.
            if (player.ammo[1] != 0) fireWeaponSlot(player, 1);
            player.ammo[1] = 0;
        }
    } else if (secondaryHeld() && player.ammo[1] != 0) {
        fireWeaponSlot(player, 1);
    }
}

// Changes the entry in the weapons table itself, so the choice outlasts this call. The action is
// released even when the shot count allows no switch, so one press is handled once.
static void toggleSpread() {
    if (!actionHeld(ACTION_SPREAD)) return;
    bool poweredUp = player.ammo[0] != 0;
    Weapon& weapon = weapons[poweredUp ? 1 : 0];
    int count = weapon.shots;
    const char* message = nullptr;
    if (count == 3 || (poweredUp && count == 4)) {
        // Adding one carries the parallel bit over into the spread bit; taking one undoes it.
        if (!(weapon.flags & SPREAD)) {
            weapon.flags += 1;
            message = "Weapon set to Spread";
        } else {
            weapon.flags -= 1;
            message = "Weapon set to Concentrate";
        }
    } else if (poweredUp && count == 5) {
        if (!(weapon.flags & WIDE_SPREAD)) {
            weapon.flags = (weapon.flags & ~(PARALLEL | SPREAD)) | WIDE_SPREAD;
            message = "Weapon set to Spread";
        } else {
            weapon.flags = (weapon.flags & ~(SPREAD | WIDE_SPREAD)) | PARALLEL;
            message = "Weapon set to Concentrate";
        }
    }
    if (message) showInfoLine(message, GLYPH_WHITE);
    releaseAction(ACTION_SPREAD);
}

// Holding one key from rest gives 0.1, 0.199 and so on, since a hundredth is damped away each
// frame; the limit of 3 is reached after about 36 frames. With left and right both held the pushes
// cancel and the ship faces right, which is tested last.
static void steer() {
    if (upHeld()) {
        player.y -= player.speed;
        engine.scrollVelocityY += 0.1f;
    }
    if (downHeld()) {
        player.y += player.speed;
        engine.scrollVelocityY -= 0.1f;
    }
    if (leftHeld()) {
        player.x -= player.speed;
        engine.scrollVelocityX += 0.1f;
        player.facing = 1;
    }
    if (rightHeld()) {
        player.x += player.speed;
        engine.scrollVelocityX -= 0.1f;
        player.facing = 0;
    }
}

static void readFlightCommands() {
    const bool mayLeave = loopState == LOOP_FLYING && mission.remainingPrimary == 0;
    offerTouchLeave(mayLeave);
    if (actionHeld(ACTION_LEAVE) && mayLeave && engine.inputMode == INPUT_PLAIN) {
        playEffectAt(SFX_FLYBY, panOf(player));
        loopState = LOOP_EXIT_DASH;
        reportPlayerLeaving();
    }
    if (actionHeld(ACTION_PAUSE)) {
        engine.paused = 1;
        releaseAction(ACTION_PAUSE);
    }
    if (actionHeld(ACTION_TARGET_ARROW)) {
        // The timer serves as a switch between -1 and 0. In the asteroid mission the press is used
        // up without effect.
        if (game.missionNumber != MISSION_ASTEROIDS) hud.arrowTimer = hud.arrowTimer == -1 ? 0 : -1;
        releaseAction(ACTION_TARGET_ARROW);
    }
}

// With the arrow on and the old target gone, a random slot is tried as the next HUD target.
static void pickHudTarget() {
    // These tests come before the random draw, and the check for -1 keeps the next line from
    // indexing outside aliens. Drawing more or less often would shift the game's random sequence,
    // on which replays depend.
    if (missionClock.endTime != 0 || hud.arrowTimer != -1 || game.missionNumber == MISSION_ASTEROIDS) return;
    if (hud.targetSlot != -1 && aliens[hud.targetSlot].shield >= 1) return;
    int slot = randomMod(ALIEN_SLOT_COUNT);
    // One slot is tried a frame. A friend sets the target to slot 0: if that alien has shield
    // left, picking rests there until it is gone, otherwise the next frame draws again.
    if (!(aliens[slot].flags & FRIEND))
        setHudTarget(slot);
    else
        hud.targetSlot = 0;
}

static bool chaseScrollForced() {
    return game.missionNumber == MISSION_MORDOR_FINALE && aliens[SLOT_KEY_CRAFT].shield > 0;
}

static void drawPlayer() {
    int image = player.facing;
    if (player.hitFlash > 0) {
        image += HIT_FLASH_OFFSET;
        int flash = player.hitFlash - 1;
        player.hitFlash = int8_t(flash > 100 ? 100 : flash);
    }
    // Drawn first so that the sprite lies over it, and given the facing rather than image, because
    // drawPlayerMark accepts only 0 and 1.
    drawPlayerMark(player.facing, int(player.x), int(player.y));
    if (SDL_Surface* sprite = imageTables.craftImage[image])
        blitImage(sprite, int(player.x), int(player.y), canvas.display);
}

// The shield doubles as the clock of the death. Counting from 0, the first step reaches -1 and
// plays the sounds, the 99th reaches -99 and scatters the wreckage, and the 100th reaches -100,
// after which updatePlayer stops calling this.
static void dyingStep() {
    player.shield--;
    player.active = 0;
    if (player.shield == -1) {
        if (game.hasRezizo || aliens[SLOT_RIVAL].active) playerDeathChatter();
        if (game.missionNumber == MISSION_MORDOR_FINALE)
            for (Craft& craft : aliens) craft.flags |= DEPARTING;
        playEffectAt(SFX_DEATH, panOf(player));
        playEffectAt(SFX_EXPLODE, panOf(player));
    }
    // Repeated at every step, so that a key pressed during the death does not stay held.
    for (Action direction : {ACTION_UP, ACTION_DOWN, ACTION_LEFT, ACTION_RIGHT}) releaseActionKey(direction);
    for (int key = 0; key < 8; key++) engine.keyHeld[key] = 0;
    if (randomMod(3) == 0) {
        int offsetX = randomBetween(-10, 10);
        int offsetY = randomBetween(-10, 10);
        makeExplosion(player.x + offsetX, player.y + offsetY, EXPLOSION_LARGE);
    }
    if (player.shield == DEBRIS_SHIELD) scatterWreckage(player.x, player.y, player.maxShield);
}

// The laser cools by one step every eighth frame that it is not fired.
static void coolLaser() {
    if (!secondaryHeld() && player.weapon[1] == WEAPON_LASER && flight.blinkCounter % 8 == 1 && player.ammo[1] > 1)
        player.ammo[1]--;
}

static void flyStep() {
    if (cannonFiring()) fireWeaponSlot(player, 0);
    fireSecondary();
    toggleSpread();
    // Counted down after firing, so a reload time set by this frame's shot loses its first frame
    // at once.
    for (int8_t& reload : player.reload) reload = reload > 0 ? reload - 1 : 0;
    steer();
    readFlightCommands();
    pickHudTarget();
    // Comes after steer, which may have turned the ship: under forced scrolling the left key still
    // moves it but cannot turn it round.
    if (chaseScrollForced() || game.missionNumber == MISSION_SURVIVAL) player.facing = 0;
    // Once readFlightCommands has begun the exit dash the box no longer applies, and the ship can
    // leave the screen.
    if (loopState == LOOP_FLYING) {
        player.x = clampFloat(player.x, BOX_LEFT, BOX_RIGHT);
        player.y = clampFloat(player.y, BOX_TOP, BOX_BOTTOM);
    }
    // The flame and the smoke divide at the low mark: with a mark of 16, a shield of 17 still
    // shows the flame, while 16 gives smoke in about one frame of five.
    if (player.shield > hud.shieldLowMark) emitEngineFlame(player);
    drawPlayer();
    if (player.shield <= hud.shieldLowMark && randomMod(5) == 0) {
        int offsetX = randomBetween(-10, 10);
        int offsetY = randomBetween(-10, 20);
        makeExplosion(player.x + offsetX, player.y + offsetY, EXPLOSION_PLAYER_SMOKE);
    }
    coolLaser();
}

void updatePlayer() {
    engine.scrollVelocityX *= 0.99f;
    engine.scrollVelocityY *= 0.99f;
    if (player.shield > 0)
        flyStep();
    else if (player.shield > WRECK_SHIELD)
        dyingStep();
    engine.scrollVelocityX = clampFloat(engine.scrollVelocityX, -SCROLL_LIMIT, SCROLL_LIMIT);
    engine.scrollVelocityY = clampFloat(engine.scrollVelocityY, -SCROLL_LIMIT, SCROLL_LIMIT);
    // Must follow the limits, which would cut -6 to -3. The finale forces the scroll only while
    // both the player and the key craft have shield left; survival forces it even as the ship
    // dies. When the forcing ends, the next frame's limit brings the speed back to -3.
    bool forced = (chaseScrollForced() && player.shield > 0) || game.missionNumber == MISSION_SURVIVAL;
    if (forced) {
        engine.scrollVelocityX = FORCED_SCROLL;
        engine.scrollVelocityY = 0;
    }
    player.dx = engine.scrollVelocityX;
    player.dy = engine.scrollVelocityY;
}

void resetPlayerState() { autofire = Autofire{}; }
