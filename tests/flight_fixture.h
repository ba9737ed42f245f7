// flight_fixture.h: an in-process flight stage for the flight unit tests: a display, plain
// stand-in images, the object lists, a player and a blank alien table, and a way to read the
// info lines that were posted.
#pragma once
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "state/gamestate.h"
#include "state/sections.h"
#include "state/cheats.h"
#include "flight/hud.h"
#include "core/draw.h"
#include "core/engine.h"
#include "flight/collectables.h"
#include "state/craft.h"
#include "state/mission.h"
#include "flight/objectlists.h"
#include "core/random.h"

// Builds a small flight stage in memory, so that flight code can run without a mission being
// loaded. SetUp makes the object lists, the display and the images where their pointers are still
// null, then empties the lists and the HUD and gives the player, clocks and limits fixed start
// values. A test adds craft with placeAlien and reads the outcome through the list helpers and
// infoShows. The image tables must be filled before a craft is set up, because its sprites borrow
// surfaces from them.
inline SDL_Surface* plainImage(int w, int h) {
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_XRGB8888);
    SDL_FillRect(image, nullptr, SDL_MapRGB(image->format, 200, 200, 200));
    return image;
}

// The head is a sentinel that holds no object, so counting starts at head->next and an empty list
// gives 0.
template <typename Node> int listLength(const Node* head) {
    int count = 0;
    for (const Node* node = head->next; node; node = node->next) count++;
    return count;
}

inline int collectableCount() {
    int count = 0;
    for (const Collectable* node = lists.collectableHead->next; node; node = node->next) count++;
    return count;
}

// Null when the list is empty, since the head itself is not an object.
inline Collectable* firstCollectable() { return lists.collectableHead->next; }
inline Projectile* firstProjectile() { return lists.projectileHead->next; }

class FlightTest : public ::testing::Test {
protected:
    static constexpr int SHIP_W = 30, SHIP_H = 16, IMAGE_SIZE = 8;

    void SetUp() override {
        if (!lists.projectileHead) {
            setEngineDefaults();
            allocateObjectLists();
        }
        if (!canvas.display) canvas.display = plainImage(SCREEN_WIDTH, SCREEN_HEIGHT);
        for (SDL_Surface*& image : imageTables.sharedImage)
            if (!image) image = plainImage(IMAGE_SIZE, IMAGE_SIZE);
        for (SDL_Surface*& image : imageTables.craftImage)
            if (!image) image = plainImage(SHIP_W, SHIP_H);
        for (SDL_Surface*& sheet : imageTables.glyphSheet)
            if (!sheet) sheet = plainImage(900, 14);
        resetLists();
        clearHudLines();
        discardDirtyRects();
        std::memset(aliens, 0, sizeof aliens);
        std::memset(cargo, 0, sizeof cargo);
        std::memset(&mission, 0, sizeof mission);
        // Must follow the memset, which leaves shield at 0; a blank slot here stands at -1 until
        // placeAlien fills it.
        for (Craft& craft : aliens) craft.shield = -1;
        game.missionNumber = 3;
        game.maxRockets = 10;
        game.maxPlasmaCells = 100;
        game.powerupReloadLimit = 13;
        game.powerupDamageLimit = 2;
        game.powerupOutputLimit = 2;
        engine.scrollVelocityX = engine.scrollVelocityY = 0;
        missionClock.endTime = 0;
        cheats.infiniteShield = cheats.infiniteAmmo = 0;
        loopState = LOOP_FLYING;
        engine.inputMode = INPUT_PLAIN;
        hud.targetSlot = 0;
        hud.arrowTimer = 0;
        std::memset(engine.keyHeld, 0, sizeof engine.keyHeld);
        std::memset(engine.buttonHeld, 0, sizeof engine.buttonHeld);
        std::memset(&player, 0, sizeof player);
        player.active = 1;
        player.shield = player.maxShield = 100;
        player.flags = FRIEND;
        player.speed = 2;
        // The memset cleared this pointer; the player is its own owner, as placeAlien also
        // arranges for an alien.
        player.owner = &player;
        player.sprite[0] = imageTables.craftImage[0];
        player.sprite[1] = imageTables.craftImage[1];
        player.x = 300;
        player.y = 300;
        player.weapon[1] = -1;
        // The marks are a third and two thirds of the full shield of 100.
        hud.shieldLowMark = 33;
        hud.shieldMidMark = 66;
        std::memset(weapons, 0, sizeof weapons);
        // A fixed seed makes the random rolls repeat from run to run.
        seedRandom(7);
    }

    // An alien in slot `slot`, alive, free-flying, at (x, y).
    static Craft& placeAlien(int slot, uint32_t flags, float x, float y, int shield = 10) {
        // The slot must lie inside the alien table. Fields not set below keep what SetUp or an
        // earlier call left in them.
        Craft& craft = aliens[slot];
        craft.active = 1;
        craft.flags = flags;
        craft.shield = craft.maxShield = craft.systems = shield;
        craft.owner = craft.target = &craft;
        craft.sprite[0] = craft.sprite[1] = imageTables.craftImage[2];
        craft.x = x;
        craft.y = y;
        return craft;
    }

    static bool infoShows(const std::string& text) {
        // Slot 3 belongs to the radio box, so only the three info rows are searched; a row whose
        // life has run out does not count.
        for (int slot = 0; slot < 3; slot++)
            if (textLines.line[slot].life > 0 && text == textLines.line[slot].text) return true;
        return false;
    }
};
