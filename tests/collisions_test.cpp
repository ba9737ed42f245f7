// The collision bins: every craft a rectangle touches is listed, and a battle fought with the
// bins gives the same hits, in the same order, as one that tests every slot.
#include <algorithm>
#include <cstdint>
#include <vector>
#include "flight_fixture.h"
#include "flight/objectlists.h"
#include "state/ids.h"
#include "flight/aliens.h"
#include "flight/collisions.h"
#include "flight/weapons.h"
#include "state/reset.h"

// Checks the bins first by asking craftNear for the slots around a rectangle, then by fighting one
// battle twice, with and without them. indexCraft files all craft at their current place and size,
// and reindexCraft refiles one that has changed since, so a query is only right after one of these
// has run. The fixture owns the surfaces made for odd sprite sizes, which craft merely point to
// while a test lasts.
class CollisionsTest : public FlightTest {
protected:
    void TearDown() override {
        // The switch outlives the test, so the bins are turned back on for whichever test runs
        // next.
        useCraftIndex(true);
        for (SDL_Surface* image : kept) SDL_FreeSurface(image);
    }

    // Returns the surface already made for this size if there is one, so repeated sizes share an
    // image and each is freed once.
    SDL_Surface* sizedImage(int w, int h) {
        for (SDL_Surface* image : kept)
            if (image->w == w && image->h == h) return image;
        kept.push_back(plainImage(w, h));
        return kept.back();
    }

private:
    std::vector<SDL_Surface*> kept; // the test's own, freed after it
};

TEST_F(CollisionsTest, ListsEverySlotARectangleTouchesInSlotOrder) {
    struct Case {
        const char* what;
        int craftX, craftY, craftW, craftH;
        int x, y, w, h;
        bool listed;
    };
    // Touching edges count: 34 + 30 = 64 meets the query's left side, while 33 + 30 = 63 falls one
    // short. The oversized sprite is listed although it ends at 1200 and the query lies at 5000,
    // so the list may hold craft that don't touch the rectangle.
    const Case cases[] = {
        {"overlapping", 100, 100, 30, 16, 110, 105, 4, 4, true},
        {"edges touching across a cell border", 34, 10, 30, 16, 64, 10, 4, 4, true},
        {"one pixel apart across a cell border", 33, 10, 30, 16, 64, 10, 4, 4, false},
        {"straddling the origin", -20, -20, 30, 16, -3, -3, 2, 2, true},
        {"far off the field to the left", -5000, 300, 30, 16, -4990, 305, 4, 4, true},
        {"a sprite wider than the bins take", 0, 0, 1200, 900, 5000, 5000, 4, 4, true},
        {"far apart", 100, 100, 30, 16, 600, 500, 4, 4, false},
    };
    for (const Case& c : cases) {
        Craft& craft = placeAlien(7, ENEMY, float(c.craftX), float(c.craftY));
        craft.sprite[0] = sizedImage(c.craftW, c.craftH);
        placeAlien(2, ENEMY, float(c.x), float(c.y)); // touches the query, listed first
        aliens[2].sprite[0] = sizedImage(c.w, c.h);
        // Comes after both positions and sprites are set, since the bins know a craft only as it
        // was when filed.
        indexCraft();
        std::vector<int> near;
        craftNear(c.x, c.y, c.w, c.h, near);
        EXPECT_TRUE(std::is_sorted(near.begin(), near.end())) << c.what;
        EXPECT_EQ(std::count(near.begin(), near.end(), 2), 1) << c.what;
        EXPECT_EQ(std::count(near.begin(), near.end(), 7), c.listed ? 1 : 0) << c.what;
    }
}

TEST_F(CollisionsTest, ACraftMovedOrBroughtInDuringAPassIsFoundWhereItIsNow) {
    Craft& mover = placeAlien(5, ENEMY, 100, 100);
    indexCraft();
    mover.x = 500;
    // Writing x alone doesn't move the craft in the bins. Without this call it would still be
    // filed around 100.
    reindexCraft(mover);
    Craft& newcomer = placeAlien(9, ENEMY, 500, 100);
    reindexCraft(newcomer);
    std::vector<int> near;
    craftNear(100, 100, 4, 4, near);
    EXPECT_TRUE(near.empty()) << "the old place is empty";
    // The same vector serves every query, because craftNear replaces its contents instead of
    // adding to them.
    craftNear(505, 105, 4, 4, near);
    EXPECT_EQ(near, (std::vector<int>{5, 9}));
    mover.active = 0;
    reindexCraft(mover);
    craftNear(505, 105, 4, 4, near);
    EXPECT_EQ(near, (std::vector<int>{9})) << "a craft gone from play is not listed";
}

namespace {

// FNV-1a over what a frame of battle changed: every craft, every shot, and the hit counters.
uint64_t battleState() {
    uint64_t hash = 1469598103934665603ull;
    // Takes in raw bytes, so positions must agree to the last bit. Members are added one at a time
    // to keep pointers and padding, which may differ between equal battles, out of the hash.
    auto add = [&hash](const auto& value) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
        for (size_t i = 0; i < sizeof value; i++) hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    for (const Craft& craft : aliens) {
        add(craft.active);
        add(craft.shield);
        add(craft.systems);
        add(craft.x);
        add(craft.y);
        add(craft.dx);
        add(craft.dy);
    }
    // Shots are hashed in list order, so the same shots left in a different order give a different
    // hash.
    for (const Projectile* shot = firstProjectile(); shot; shot = shot->next) {
        add(shot->x);
        add(shot->y);
        add(shot->life);
    }
    add(game.hitsScored);
    add(game.minesDestroyed);
    add(collectableCount());
    return hash;
}

} // namespace

TEST_F(CollisionsTest, ACrowdedBattleGivesTheSameHitsWithTheBinsAsWithout) {
    // Craft and shots packed onto a small field so that most shots touch several craft, some of
    // them across the bins' borders and off the field's edge, and craft bump into each other.
    auto fight = [this](bool bins) {
        resetGameState(); // both battles start from the same state
        SetUp();
        // Set after SetUp so that this choice holds for the whole battle. Both battles must draw
        // the same random numbers in the same order, so one differing hit can upset everything
        // that follows.
        useCraftIndex(bins);
        Weapon& gun = weapons[0];
        gun.kind = 1;
        gun.shots = 1;
        gun.damage = 1;
        gun.speed = 3;
        gun.sprite[0] = gun.sprite[1] = imageTables.sharedImage[51];
        for (int slot = 0; slot < ALIEN_SLOT_COUNT; slot++) {
            Craft& craft = placeAlien(slot, slot % 3 ? ENEMY : FRIEND, float(randomBetween(-40, 200)),
                                      float(randomBetween(-40, 160)), randomBetween(2, 12));
            craft.dx = float(randomBetween(-3, 3));
            craft.dy = float(randomBetween(-3, 3));
            if (slot % 5 == 0) craft.classId = CLASS_ESCORT; // bounces whatever meets it
        }
        std::vector<uint64_t> frames;
        for (int frame = 0; frame < 40; frame++) {
            for (int i = 0; i < 30; i++) {
                Craft& shooter = i % 2 ? player : aliens[randomMod(ALIEN_SLOT_COUNT)];
                spawnProjectile(gun, shooter, 0, 0);
                // The shot just spawned is the last in the list. Its place is overwritten to
                // scatter shots over the field and a little beyond, and both flags let it hit
                // either side.
                Projectile& shot = *lists.projectileTail;
                shot.x = float(randomBetween(-50, 220));
                shot.y = float(randomBetween(-50, 180));
                shot.flags |= HITS_ENEMIES | HITS_FRIENDS;
            }
            if (frame % 4 == 0)
                dropCollectable(float(randomBetween(0, 180)), float(randomBetween(0, 140)), PICKUP_MINE, 25, 1000);
            updateProjectiles();
            updateAliens();
            // One hash a frame, so a mismatch shows the frame in which the battles part.
            frames.push_back(battleState());
        }
        return frames;
    };
    const std::vector<uint64_t> everySlot = fight(false);
    const std::vector<uint64_t> binned = fight(true);
    EXPECT_EQ(binned, everySlot);
    // The counter read here is the one left by the second battle, fought with the bins.
    EXPECT_GT(game.hitsScored, 50) << "the battle must be crowded to show anything";
}
