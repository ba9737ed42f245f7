// player.cpp: the player's ship: launch set-up, the controls, steering inside the screen box
// with the world scrolling past, firing, the spread switch, leaving, pausing, and dying.
#include "flight/player.h"
#include "state/sections.h"
#include "flight/flightstate.h"
#include "state/gamestate.h"
#include "state/ids.h"
#include "state/rules.h"
#include "core/audio.h"
#include "core/draw.h"
#include "core/engine.h"
#include "flight/hud.h"
#include "flight/chatter.h"
#include "flight/explosions.h"
#include "flight/weapons.h"
#include "state/mission.h"
#include "core/random.h"

constexpr uint8_t NO_SECONDARY = 255;
constexpr int LASER_OVERHEATED = 200;
constexpr int LASER_HEAT_LIMIT = 99;
constexpr int FULL_CHARGE = 200;
constexpr int BOX_LEFT = 100, BOX_RIGHT = 700, BOX_TOP = 100, BOX_BOTTOM = 500;
constexpr float SCROLL_LIMIT = 3.0f;
constexpr float FORCED_SCROLL = -6.0f;
constexpr int WRECK_SHIELD = -100;
constexpr int DEBRIS_SHIELD = -99;

enum Button : int {
    BUTTON_UP = 0,
    BUTTON_UP_LEFT = 1,
    BUTTON_LEFT = 2,
    BUTTON_DOWN_LEFT = 3,
    BUTTON_DOWN = 4,
    BUTTON_DOWN_RIGHT = 5,
    BUTTON_RIGHT = 6,
    BUTTON_UP_RIGHT = 7,
    BUTTON_START = 8,
    BUTTON_LEAVE = 9,
    BUTTON_TOGGLE = 12,
    BUTTON_FIRE = 13,
    BUTTON_SECONDARY = 14,
    BUTTON_ARROW = 15,
};

static bool held(int key) { return engine.keyHeld[key] != 0; }
static bool pressed(int button) { return engine.buttonHeld[button] != 0; }

static bool upHeld() {
    return held(KEY_UP) || pressed(BUTTON_UP) || pressed(BUTTON_UP_LEFT) || pressed(BUTTON_UP_RIGHT);
}
static bool downHeld() {
    return held(KEY_DOWN) || pressed(BUTTON_DOWN_LEFT) || pressed(BUTTON_DOWN) || pressed(BUTTON_DOWN_RIGHT);
}
static bool leftHeld() {
    return held(KEY_LEFT) || pressed(BUTTON_UP_LEFT) || pressed(BUTTON_LEFT) || pressed(BUTTON_DOWN_LEFT);
}
static bool rightHeld() {
    return held(KEY_RIGHT) || pressed(BUTTON_DOWN_RIGHT) || pressed(BUTTON_RIGHT) || pressed(BUTTON_UP_RIGHT);
}
static bool fireHeld() { return held(KEY_LCTRL) || held(KEY_RCTRL) || pressed(BUTTON_FIRE); }
static bool secondaryHeld() { return held(KEY_SPACE) || pressed(BUTTON_SECONDARY); }

void setUpPlayer() {
    player.systems = fullShield(game.shieldLevel);
    player.maxShield = player.systems;
    player.active = 1;
    player.speed = 2;
    player.facing = 0;
    player.flags = FRIEND;
    player.owner = &player;
    player.hitFlash = 0;
    player.sprite[0] = engine.craftImage[0];
    player.sprite[1] = engine.craftImage[1];
    player.flameX = player.sprite[0] ? player.sprite[0]->w : 0;
    player.flameY = player.sprite[0] ? player.sprite[0]->h / 2 : 0;
    player.x = 200;
    player.y = 200;
    if (player.ammo[0] == 0)
        losePlasmaPowerUps();
    else
        player.weapon[0] = WEAPON_PLASMA_POWERED;
    hud.shieldLowMark = int8_t(player.maxShield / 3);
    hud.shieldMidMark = int8_t(2 * hud.shieldLowMark);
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
            if (player.ammo[1] != 0) fireWeaponSlot(player, 1);
            player.ammo[1] = 0;
        }
    } else if (secondaryHeld() && player.ammo[1] != 0) {
        fireWeaponSlot(player, 1);
    }
}

static void toggleSpread() {
    if (!(held(KEY_LSHIFT) || held(KEY_RSHIFT) || pressed(BUTTON_TOGGLE))) return;
    bool poweredUp = player.ammo[0] != 0;
    Weapon& weapon = weapons[poweredUp ? 1 : 0];
    int count = weapon.ammo[0];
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
    engine.keyHeld[KEY_LSHIFT] = engine.keyHeld[KEY_RSHIFT] = 0;
    engine.buttonHeld[BUTTON_TOGGLE] = 0;
}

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
    if ((held(KEY_ESCAPE) || pressed(BUTTON_LEAVE)) && loopState == LOOP_FLYING && engine.inputMode == INPUT_PLAIN &&
        mission.remainingPrimary == 0) {
        playEffectAt(SFX_FLYBY, panOf(player));
        loopState = LOOP_EXIT_DASH;
        reportPlayerLeaving();
    }
    if (held(KEY_P) || pressed(BUTTON_START)) {
        engine.paused = 1;
        engine.keyHeld[KEY_P] = 0;
        engine.buttonHeld[BUTTON_START] = 0;
    }
    if (held(KEY_T) || pressed(BUTTON_ARROW)) {
        if (game.missionNumber != MISSION_ASTEROIDS) hud.arrowTimer = hud.arrowTimer == -1 ? 0 : -1;
        engine.keyHeld[KEY_T] = 0;
        engine.buttonHeld[BUTTON_ARROW] = 0;
    }
}

// With the arrow on and the old target gone, a random slot is tried as the next HUD target.
static void pickHudTarget() {
    if (missionClock.endTime != 0 || hud.arrowTimer != -1 || game.missionNumber == MISSION_ASTEROIDS) return;
    if (hud.targetSlot != -1 && aliens[hud.targetSlot].shield >= 1) return;
    int slot = randomMod(ALIEN_SLOT_COUNT);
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
    if (SDL_Surface* sprite = engine.craftImage[image]) blitImage(sprite, int(player.x), int(player.y), engine.display);
}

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
    engine.keyHeld[KEY_UP] = engine.keyHeld[KEY_DOWN] = engine.keyHeld[KEY_LEFT] = engine.keyHeld[KEY_RIGHT] = 0;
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
    if (fireHeld()) fireWeaponSlot(player, 0);
    fireSecondary();
    toggleSpread();
    for (int8_t& reload : player.reload) reload = reload > 0 ? reload - 1 : 0;
    steer();
    readFlightCommands();
    pickHudTarget();
    if (chaseScrollForced() || game.missionNumber == MISSION_SURVIVAL) player.facing = 0;
    if (loopState == LOOP_FLYING) {
        player.x = clampFloat(player.x, BOX_LEFT, BOX_RIGHT);
        player.y = clampFloat(player.y, BOX_TOP, BOX_BOTTOM);
    }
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
    bool forced = (chaseScrollForced() && player.shield > 0) || game.missionNumber == MISSION_SURVIVAL;
    if (forced) {
        engine.scrollVelocityX = FORCED_SCROLL;
        engine.scrollVelocityY = 0;
    }
    player.dx = engine.scrollVelocityX;
    player.dy = engine.scrollVelocityY;
}
