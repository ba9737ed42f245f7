// Explosion animation, debris bursts, towed cargo and mines.
#include "flight_fixture.h"
#include <algorithm>
#include "flight/explosions.h"
#include "flight/objectlists.h"
#include "core/random.h"

// Checks the flight effects kept in linked lists and in the cargo slots: a test makes effects by
// hand, steps their update function and reads what is left. The lists start with a head node that
// holds no effect, so an empty list has its tail on its head. Debris feeds the explosion list, a
// lost tower turns its pod into a pickup or a wingman, and a mine both adds explosions and lowers
// the player's shield.
class ExplosionsTest : public FlightTest {};

TEST_F(ExplosionsTest, AnExplosionShowsFourImagesForSevenFramesEachAndDriftsWithTheWorld) {
    struct Case {
        const char* name;
        float x, y;
    } cases[] = {{"on screen", 100, 100}, {"far off screen", -5000, 4000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetLists();
        engine.scrollVelocityX = 1.5f;
        makeExplosion(c.x, c.y, EXPLOSION_LARGE);
        std::vector<int> shown;
        // The image is noted before the update, so the frame of creation counts: 4 images of 7
        // frames give 28 entries. The bound of 40 ends the loop if the explosion does not go away.
        for (int frame = 0; frame < 40 && lists.explosionHead->next; frame++) {
            shown.push_back(lists.explosionHead->next->image);
            updateExplosions();
        }
        ASSERT_EQ(shown.size(), 28u);
        for (int image = 0; image < 4; image++)
            EXPECT_EQ(std::count(shown.begin(), shown.end(), EXPLOSION_LARGE + image), 7);
        EXPECT_EQ(lists.explosionTail, lists.explosionHead);
    }
}

TEST_F(ExplosionsTest, ARemovedNodeInTheMiddleKeepsTheListLinkedAndTheTailOnTheLastNode) {
    makeExplosion(0, 0, EXPLOSION_HIT);
    makeExplosion(0, 0, EXPLOSION_HIT);
    makeExplosion(0, 0, EXPLOSION_HIT);
    // Clears the second of three nodes. The update has to join the first to the third and leave
    // the tail where it was, or the next explosion would be linked to a removed node.
    lists.explosionHead->next->next->active = 0;
    Explosion* last = lists.explosionTail;
    updateExplosions();
    EXPECT_EQ(listLength(lists.explosionHead), 2);
    EXPECT_EQ(lists.explosionHead->next->next, last);
    EXPECT_EQ(lists.explosionTail, last);
}

TEST_F(ExplosionsTest, ADebrisBurstHasThreeToEightParticlesWhateverItsSize) {
    for (int amount : {-5, 0, 1, 2, 3, 6, 25, 1500}) {
        for (int seed = 1; seed < 40; seed++) {
            seedRandom(seed);
            // Without the reset the bursts of earlier seeds would be counted too.
            resetLists();
            scatterWreckage(100, 100, amount);
            int particles = listLength(lists.debrisHead);
            ASSERT_GE(particles, 3) << "amount " << amount;
            ASSERT_LE(particles, 8) << "amount " << amount;
            if (amount <= 2) {
                ASSERT_LE(particles, 4) << "amount " << amount;
            }
        }
    }
}

TEST_F(ExplosionsTest, AParticleLeavesOneExplosionPerFrameOfItsLife) {
    scatterWreckage(400, 300, 1);
    int lifeTotal = 0;
    for (Debris* particle = lists.debrisHead->next; particle; particle = particle->next) {
        EXPECT_GE(particle->timer, 60);
        EXPECT_LE(particle->timer, 180);
        lifeTotal += particle->timer;
    }
    // 200 frames outlast the longest timer of 180. updateExplosions is not called, so the trail
    // piles up: timers of 60, 100 and 180 would leave 340 explosions.
    for (int frame = 0; frame < 200; frame++) updateDebris();
    EXPECT_EQ(listLength(lists.debrisHead), 0);
    EXPECT_EQ(listLength(lists.explosionHead), lifeTotal);
}

TEST_F(ExplosionsTest, APodStaysWithinFiftyPixelsOfItsTowerAndDropsItsCargoWhenTheTowerIsGone) {
    Craft& tower = placeAlien(3, ENEMY, 400, 300);
    attachCargo(tower, PICKUP_CARGO);
    ASSERT_TRUE(cargo[0].active);
    engine.scrollVelocityX = -3;
    engine.scrollVelocityY = 2;
    for (int frame = 0; frame < 100; frame++) {
        tower.x += 1;
        updateCargo();
        ASSERT_LE(std::abs(cargo[0].x - tower.x), 50.0f);
        ASSERT_LE(std::abs(cargo[0].y - tower.y), 50.0f);
    }
    tower.active = 0;
    updateCargo();
    EXPECT_FALSE(cargo[0].active);
    Collectable* dropped = firstCollectable();
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->kind, PICKUP_CARGO);
    EXPECT_EQ(dropped->value, 1);
    EXPECT_EQ(dropped->life, 600);
}

TEST_F(ExplosionsTest, ReleasingThePrisonerPodBringsRezizoInWhereThePodWas) {
    Craft& tower = placeAlien(3, ENEMY, 400, 300);
    attachCargo(tower, CARGO_PRISONER);
    EXPECT_EQ(cargo[0].sprite, imageTables.craftImage[20]);
    // Moves the pod away from the tower at 400, 300, so the check on Rezizo's place tells the
    // pod's position from the tower's.
    cargo[0].x = 123;
    cargo[0].y = 234;
    tower.active = 0;
    updateCargo();
    EXPECT_EQ(aliens[SLOT_REZIZO].active, 1);
    EXPECT_EQ(aliens[SLOT_REZIZO].x, 123);
    EXPECT_EQ(aliens[SLOT_REZIZO].y, 234);
    EXPECT_EQ(collectableCount(), 0);
    EXPECT_FALSE(cargo[0].active);
}

TEST_F(ExplosionsTest, AllTwentyPodSlotsInUseRefuseAnotherPod) {
    Craft& tower = placeAlien(3, ENEMY, 400, 300);
    for (int i = 0; i < CARGO_COUNT + 1; i++) attachCargo(tower, PICKUP_CARGO);
    for (const CargoPod& pod : cargo) EXPECT_EQ(pod.owner, &tower);
}

// The rows fit 20 less a fifth of dx + dy, cut to a whole number, up to a distance of 50: 25 on
// both axes makes 50 and costs 10, where a straight-line distance of about 35 would cost 12.
TEST_F(ExplosionsTest, AMineBlastHurtsThePlayerOnlyWhenNearAndWarnsOnce) {
    struct Case {
        const char* name;
        float dx, dy;
        int damage;
    } cases[] = {
        {"on top", 0, 0, 20},         {"half a pixel off", 0.5f, 0, 19}, {"25 pixels off on both axes", 25, 25, 10},
        {"50 pixels off", 50, 0, 10}, {"51 pixels off", 51, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The warning of an earlier row could still be on the HUD and fail the row with no damage.
        clearHudLines();
        player.shield = 60;
        Collectable mine = {.active = 1, .x = player.x + c.dx, .y = player.y + c.dy, .kind = PICKUP_MINE, .value = 25};
        detonateMine(mine);
        EXPECT_EQ(player.shield, 60 - c.damage);
        EXPECT_EQ(infoShows("Warning: Mine damage to shield!!"), c.damage > 0);
    }
}

TEST_F(ExplosionsTest, AMineOffScreenStillBurstsAndBlasts) {
    player.x = -30;
    player.y = 300;
    player.shield = 60;
    Collectable mine = {.active = 1, .x = -30, .y = 300, .kind = PICKUP_MINE, .value = 25};
    detonateMine(mine);
    EXPECT_EQ(listLength(lists.explosionHead), 10);
    EXPECT_EQ(player.shield, 40);
}
