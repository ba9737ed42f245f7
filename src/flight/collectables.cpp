// collectables.cpp: pickups in space: what a drop turns into, drift, expiry and what each
// pickup does to the ship and the campaign.
#include "flight/collectables.h"
#include "flight/objectlists.h"
#include <cstdio>
#include "state/gamestate.h"
#include "state/ids.h"
#include "state/rules.h"
#include "core/audio.h"
#include "core/draw.h"
#include "core/engine.h"
#include "core/messages.h"
#include "flight/explosions.h"
#include "flight/weapons.h"
#include "state/mission.h"
#include "core/random.h"

// Keeps the pickups in a linked list that starts with a sentinel node, so the head is never a
// pickup and an empty list has its tail on the head. dropCollectable settles what a drop really is
// and appends it; updateCollectables then runs once a frame, drawing, moving and ageing each item,
// applying it to the ship on contact and freeing it once it is inactive. Effects land in the
// shared player, game and powered plasma weapon, whose upgrades are lost when the plasma cells
// reach zero. Collected and lost items are both reported to the mission.
static int pickupImage(int kind) {
    switch (kind) {
    case PICKUP_CASH: return 24;
    case PICKUP_ROCKETS: return 49;
    case PICKUP_SHIELD: return 26;
    case PICKUP_CARGO: return 32;
    case PICKUP_PLASMA_CELLS: return 25;
    case PICKUP_FIRE_RATE: return 28;
    case PICKUP_PLASMA_OUTPUT: return 27;
    case PICKUP_PLASMA_DAMAGE: return 29;
    case PICKUP_MINE: return 31;
    case PICKUP_SLAVES:
    case PICKUP_ESCAPE_POD: return 45;
    // Ore has three pictures, 46 to 48. The choice is made once, at the drop, and the item keeps
    // it.
    case PICKUP_ORE: return 46 + randomMod(3);
    case PICKUP_SUPER_CHARGE: return 50;
    default: return -1;
    }
}

// The random kinds are resolved first, so that the rules further down apply to what they turn
// into. The value is stored in a byte, so it has to be 255 or less.
void dropCollectable(float x, float y, CollectableKind kind, int value, int life) {
    if (kind == PICKUP_RANDOM) {
        // One chance in nine each for cells, shield and rockets, and six in nine for cash.
        switch (randomMod(9)) {
        case 0: kind = PICKUP_PLASMA_CELLS; break;
        case 1: kind = PICKUP_SHIELD; break;
        case 2:
            kind = PICKUP_ROCKETS;
            // Rockets are worth fewer units than cash: a value of 25 becomes 2 rockets. Anything
            // below 10 becomes 0, and the zero test below then drops nothing.
            value /= 10;
            break;
        default: kind = PICKUP_CASH; break;
        }
    }
    if (kind == PICKUP_RANDOM_POWERUP) {
        // Rolls 0 to 59 split evenly between the three upgrades; only 60, one in 61, gives the
        // super charge.
        int roll = randomMod(61);
        kind = roll < 20   ? PICKUP_PLASMA_DAMAGE
               : roll < 40 ? PICKUP_PLASMA_OUTPUT
               : roll < 60 ? PICKUP_FIRE_RATE
                           : PICKUP_SUPER_CHARGE;
    }
    if (kind == PICKUP_SUPER_CHARGE) {
        // Gives it a value of its own, so a drop asked for with value 0 still appears.
        value = 1;
    } else {
        // Cash is rare on an interception flight, which pays no bounties either.
        if (game.missionNumber == MISSION_INTERCEPTION && kind == PICKUP_CASH && randomMod(10) != 0) return;
        if (value == 0) return;
        uint8_t secondary = uint8_t(player.weapon[1]);
        // With a laser or charger in the secondary slot the drop becomes cash of the same value
        // instead of rockets.
        if (kind == PICKUP_ROCKETS && (secondary == WEAPON_LASER || secondary == WEAPON_CHARGER)) kind = PICKUP_CASH;
    }
    Collectable* item = new Collectable{};
    item->active = 1;
    item->x = x;
    item->y = y;
    // A drift of -1.00 to 1.00 pixels a frame on each axis, in steps of 0.01.
    item->dx = (randomMod(201) - 100) / 100.0f;
    item->dy = (randomMod(201) - 100) / 100.0f;
    item->kind = int8_t(kind);
    item->value = uint8_t(value);
    item->life = life;
    int image = pickupImage(kind);
    item->sprite = image >= 0 ? imageTables.sharedImage[image] : nullptr;
    item->next = nullptr;
    lists.collectableTail->next = item;
    lists.collectableTail = item;
}

// Switches to the powered plasma and tops the cells up to BOOST_CELLS, never lowering a larger
// stock by itself. With ceiling set, the ship's maximum still wins: if it is below BOOST_CELLS,
// the cells stop there. The super charge passes false and may go over it.
static void plasmaBoost(bool ceiling) {
    player.weapon[0] = WEAPON_PLASMA_POWERED;
    int cells = player.ammo[0] < BOOST_CELLS ? BOOST_CELLS : player.ammo[0];
    if (ceiling && cells > game.maxPlasmaCells) cells = game.maxPlasmaCells;
    player.ammo[0] = uint8_t(cells);
    game.powerUpsCollected++;
}

// Applies a pickup to the ship and the campaign and writes its message; returns the sound.
static SoundEffect applyPickup(const Collectable& item, char* message, size_t size) {
    Weapon& powerup = weapons[WEAPON_PLASMA_POWERED];
    int value = item.value;
    switch (item.kind) {
    case PICKUP_CASH:
        game.cash += value;
        game.cashEarned += value;
        snprintf(message, size, "Got $%d ", value);
        return SFX_ITEM;
    case PICKUP_ROCKETS: {
        int rockets = player.ammo[1] + value;
        if (rockets > game.maxRockets) rockets = game.maxRockets;
        player.ammo[1] = uint8_t(rockets);
        // Counts the full value, even when the ceiling kept some of the rockets off the ship. The
        // plasma cells below are counted the same way.
        game.rocketsCollected += value;
        if (rockets == game.maxRockets)
            snprintf(message, size, "Rocket Ammo at Maximum");
        else if (value == 1)
            snprintf(message, size, "Got a rocket");
        else
            snprintf(message, size, "Got %d rockets", value);
        return SFX_ITEM;
    }
    case PICKUP_SHIELD:
        player.shield = clampInt(player.shield + 10, 0, player.maxShield);
        game.shieldRestoresCollected++;
        snprintf(message, size, "Restored 10 shield points");
        return SFX_SHIELD;
    case PICKUP_CARGO:
        game.cargoCollected++;
        snprintf(message, size, "Picked up some Cargo");
        return SFX_ITEM;
    case PICKUP_PLASMA_CELLS: {
        int cells = player.ammo[0] + value;
        if (cells > game.maxPlasmaCells) cells = game.maxPlasmaCells;
        player.ammo[0] = uint8_t(cells);
        player.weapon[0] = WEAPON_PLASMA_POWERED;
        game.plasmaCellsCollected += value;
        if (cells == game.maxPlasmaCells)
            snprintf(message, size, "Plasma cells at Maximum");
        else if (value == 1)
            snprintf(message, size, randomMod(25) == 0 ? "Got one whole plasma cell (wahoo!)" : "Got a plasma cell");
        else
            snprintf(message, size, "Got %d plasma cells", value);
        return SFX_ITEM;
    }
    case PICKUP_FIRE_RATE: {
        // A lower reload fires faster, so the limit is the lower bound here: with a limit of 4, a
        // reload of 5 goes to 4, not 3, and the message reports the maximum.
        int reload = clampInt(powerup.reload - 2, game.powerupReloadLimit, PLASMA_RELOAD_SLOWEST);
        powerup.reload = int8_t(reload);
        plasmaBoost(true);
        snprintf(message, size, reload == game.powerupReloadLimit ? "Firing Rate at Maximum" : "Firing rate increased");
        return SFX_ITEM;
    }
    case PICKUP_PLASMA_OUTPUT: {
        // The sum is cut to a byte, so 255 wraps to 0 and is lifted to 1 before the limit applies.
        // Damage below follows the same steps.
        int output = uint8_t(powerup.shots + 1);
        output = clampInt(output == 0 ? 1 : output, 0, game.powerupOutputLimit);
        powerup.shots = uint8_t(output);
        plasmaBoost(true);
        snprintf(message, size,
                 output == game.powerupOutputLimit ? "Plasma output at Maximum" : "Plasma output increased");
        return SFX_ITEM;
    }
    case PICKUP_PLASMA_DAMAGE: {
        int damage = uint8_t(powerup.damage + 1);
        damage = clampInt(damage == 0 ? 1 : damage, 0, game.powerupDamageLimit);
        powerup.damage = uint8_t(damage);
        plasmaBoost(true);
        snprintf(message, size,
                 damage == game.powerupDamageLimit ? "Plasma damage at Maximum" : "Plasma damage increased");
        return SFX_ITEM;
    }
    case PICKUP_SLAVES:
        game.slavesRescued += value;
        snprintf(message, size, "Rescued %d slaves", value);
        return SFX_ITEM;
    case PICKUP_ESCAPE_POD: snprintf(message, size, "Picked up an Escape Pod"); return SFX_ITEM;
    case PICKUP_ORE: snprintf(message, size, "Picked up some Ore"); return SFX_ITEM;
    case PICKUP_SUPER_CHARGE:
        // Sets fixed values instead of stepping the current ones, without looking at the
        // campaign's limits. The other two spread patterns are cleared so that only the wide one
        // is left.
        powerup.reload = 7;
        powerup.flags = (powerup.flags & ~(PARALLEL | SPREAD)) | WIDE_SPREAD;
        powerup.damage = 5;
        powerup.shots = 5;
        plasmaBoost(false);
        snprintf(message, size, "Picked up a Super Charge!!");
        return SFX_ITEM;
    // Mines end up here: they give nothing, and their effect comes when updateCollectables removes
    // them.
    default: message[0] = 0; return SFX_NONE;
    }
}

static void updateCollectable(Collectable& item) {
    if (item.sprite && overlapsScreen(int(item.x), int(item.y), item.sprite->w, item.sprite->h))
        blitImage(item.sprite, int(item.x), int(item.y), canvas.display);
    // The drift is added to the scroll, so an item moves relative to the scenery. Contact is
    // tested after this step, at the new position, while the picture was drawn at the old one.
    item.x += engine.scrollVelocityX + item.dx;
    item.y += engine.scrollVelocityY + item.dy;
    item.life--;
    // A ship with no shield left collects nothing.
    if (player.shield > 0 &&
        imagesTouch(int(item.x), int(item.y), item.sprite, int(player.x), int(player.y), player.sprite[0])) {
        char message[64];
        SoundEffect sound = applyPickup(item, message, sizeof message);
        reportMissionEvent(OBJECTIVE_COLLECT, item.kind, item.value);
        // Only marks the item. The list walk that called this still holds it and does the
        // unlinking and freeing.
        item.active = 0;
        if (item.kind != PICKUP_MINE) {
            showInfoLine(message, GLYPH_WHITE);
            playEffectAt(sound, panOf(player));
        }
    }
    // Tested after the pickup has been applied, so cells it has just brought count.
    if (player.ammo[0] == 0) losePlasmaPowerUps();
}

void updateCollectables() {
    // Trails one node behind the item under test, so that a node can be unlinked without searching
    // for its predecessor.
    Collectable* previous = lists.collectableHead;
    while (Collectable* item = previous->next) {
        if (item->active) updateCollectable(*item);
        if (item->life <= 0) {
            // Picked up on its last frame, it is collected; only one that runs out untouched is lost.
            const bool lost = item->active && (item->kind == PICKUP_CARGO || item->kind == PICKUP_SLAVES ||
                                               item->kind == PICKUP_ESCAPE_POD);
            item->active = 0;
            if (lost) reportMissionEvent(OBJECTIVE_KEEP_ITEMS, item->kind, 1);
        }
        if (item->active) {
            previous = item;
        } else {
            // Reached by a mine that was touched as well as by one that ran out, so both go off.
            // It has to happen before the delete, as the blast is given the item.
            if (item->kind == PICKUP_MINE) detonateMine(*item);
            // previous stays where it is, so the next turn looks at the node that has moved up
            // behind it.
            previous->next = item->next;
            delete item;
        }
    }
    // The old tail may have been freed above. previous is now the last node left, or the head if
    // none is, and the next drop is appended there.
    lists.collectableTail = previous;
}
