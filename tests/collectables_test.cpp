// Pickups: what drops turn into, what each pickup does, its message, expiry and mines.
#include <functional>
#include <set>
#include "flight_fixture.h"
#include "flight/collectables.h"
#include "flight/objectlists.h"
#include "state/mission.h"

// Drops items into the flight's list, runs updateCollectables and checks what changed in the
// player, the weapons, the game record or the mission. Kind and value are settled when an item is
// dropped, while touching, drifting and expiring happen in the update. Tests of the first kind
// therefore look at the list straight after the drop, and the others set up the ship first and
// then update. Tests that drop repeatedly empty the list in between, so that the first item is the
// one just made.
class CollectablesTest : public FlightTest {
protected:
    // Drops one item right on the player and runs one update, so it is picked up.
    void pickUp(int kind, int value) {
        // A life of 600 updates rules out expiry as the reason the item is gone after a single
        // update.
        dropCollectable(player.x, player.y, CollectableKind(kind), value, 600);
        updateCollectables();
    }
};

// Each row prepares the ship, picks up one item and checks both the effect and the message. Cash
// of 300 shows the byte limit: 300 - 256 = 44, so 5 becomes 49. A shield item of value 1 is worth
// 10 points, yet 95 stops at 100.
TEST_F(CollectablesTest, EachPickupChangesTheShipOrCampaignAndSaysSo) {
    struct Case {
        const char* name;
        int kind, value;
        std::function<void()> before;
        std::function<bool()> after;
        const char* message;
    } cases[] = {
        {"cash keeps only a byte of its value", PICKUP_CASH, 300, [] { game.cash = 5; },
         [] { return game.cash == 5 + 44 && game.cashEarned == 44; }, "Got $44 "},
        {"one rocket", PICKUP_ROCKETS, 1, [] { player.ammo[1] = 2; }, [] { return player.ammo[1] == 3; },
         "Got a rocket"},
        {"rockets up to the maximum still count in full", PICKUP_ROCKETS, 7,
         [] {
             // 6 + 7 would be 13, but the ship holds 10. The campaign's tally still takes all 7.
             player.ammo[1] = 6;
             game.rocketsCollected = 0;
         },
         [] { return player.ammo[1] == 10 && game.rocketsCollected == 7; }, "Rocket Ammo at Maximum"},
        {"shield restore is capped by the maximum", PICKUP_SHIELD, 1, [] { player.shield = 95; },
         [] { return player.shield == 100; }, "Restored 10 shield points"},
        {"plasma cells switch to the powered-up gun", PICKUP_PLASMA_CELLS, 5, [] {},
         [] { return player.ammo[0] == 5 && player.weapon[0] == 1; }, "Got 5 plasma cells"},
        {"plasma cells that just reach the maximum", PICKUP_PLASMA_CELLS, 40, [] { player.ammo[0] = 60; },
         [] { return player.ammo[0] == 100; }, "Plasma cells at Maximum"},
        {"firing rate never below the campaign limit", PICKUP_FIRE_RATE, 1, [] { weapons[1].reload = 14; },
         [] { return weapons[1].reload == 13 && player.ammo[0] == 50; }, "Firing Rate at Maximum"},
        {"firing rate never above 15", PICKUP_FIRE_RATE, 1,
         [] {
             // The campaign limit is lowered to 7 so that it can't be what stops the change: a
             // reload of 30 comes straight down to 15.
             weapons[1].reload = 30;
             game.powerupReloadLimit = 7;
         },
         [] { return weapons[1].reload == 15; }, "Firing rate increased"},
        {"output from nothing becomes one", PICKUP_PLASMA_OUTPUT, 1, [] { weapons[1].shots = 255; },
         [] { return weapons[1].shots == 1; }, "Plasma output increased"},
        {"damage up to its limit", PICKUP_PLASMA_DAMAGE, 1,
         [] {
             // Going from 1 to 2 reaches the limit, so the message already speaks of the maximum
             // although this pickup did raise the damage and is counted.
             weapons[1].damage = 1;
             game.powerUpsCollected = 0;
         },
         [] { return weapons[1].damage == 2 && game.powerUpsCollected == 1; }, "Plasma damage at Maximum"},
        {"super charge ignores the cell ceiling", PICKUP_SUPER_CHARGE, 1,
         [] {
             // The ceiling of 30 lies below the 50 cells expected afterwards, and the flags start
             // as PARALLEL so that the switch to WIDE_SPREAD can be seen.
             game.maxPlasmaCells = 30;
             weapons[1].flags = PARALLEL;
         },
         [] {
             return weapons[1].flags == WIDE_SPREAD && weapons[1].shots == 5 && weapons[1].damage == 5 &&
                    weapons[1].reload == 7 && player.ammo[0] == 50;
         },
         "Picked up a Super Charge!!"},
        {"slaves", PICKUP_SLAVES, 12, [] { game.slavesRescued = 0; }, [] { return game.slavesRescued == 12; },
         "Rescued 12 slaves"},
        {"cargo", PICKUP_CARGO, 1, [] { game.cargoCollected = 0; }, [] { return game.cargoCollected == 1; },
         "Picked up some Cargo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs the fixture's preparation again for every row, before the row's own changes, so
        // that ammunition or weapon settings from one pickup don't carry over into the next.
        SetUp();
        c.before();
        pickUp(c.kind, c.value);
        EXPECT_TRUE(c.after());
        EXPECT_TRUE(infoShows(c.message));
        EXPECT_EQ(collectableCount(), 0);
    }
}

TEST_F(CollectablesTest, RandomDropsResolveToTheirFamiliesOnCreation) {
    std::set<int> picks, powerups;
    for (int i = 0; i < 400; i++) {
        resetLists();
        dropCollectable(0, 0, PICKUP_RANDOM, 50, 600);
        // This drop is allowed to make nothing, unlike the power-up drop below, which must always
        // leave an item. Rockets come out as a tenth of the value asked for, 50 / 10 = 5.
        if (Collectable* item = firstCollectable()) {
            picks.insert(item->kind);
            if (item->kind == PICKUP_ROCKETS) {
                EXPECT_EQ(item->value, 5);
            }
        }
        resetLists();
        dropCollectable(0, 0, PICKUP_RANDOM_POWERUP, 50, 600);
        ASSERT_NE(firstCollectable(), nullptr);
        powerups.insert(firstCollectable()->kind);
        // A super charge is worth 1 whatever value the drop asked for, here 50.
        if (firstCollectable()->kind == PICKUP_SUPER_CHARGE) {
            EXPECT_EQ(firstCollectable()->value, 1);
        }
    }
    // Comparing whole sets catches a kind that never turns up as well as one that belongs to the
    // other family.
    EXPECT_EQ(picks, (std::set<int>{PICKUP_CASH, PICKUP_ROCKETS, PICKUP_SHIELD, PICKUP_PLASMA_CELLS}));
    EXPECT_EQ(powerups,
              (std::set<int>{PICKUP_FIRE_RATE, PICKUP_PLASMA_OUTPUT, PICKUP_PLASMA_DAMAGE, PICKUP_SUPER_CHARGE}));
}

TEST_F(CollectablesTest, DropsThatMakeNothingOrChangeKind) {
    dropCollectable(0, 0, PICKUP_CASH, 0, 600);
    EXPECT_EQ(collectableCount(), 0) << "a value of 0 makes nothing";
    dropCollectable(0, 0, PICKUP_RANDOM, 9, 600); // rockets of 9 / 10 = 0 must vanish too
    // The single draw may settle on another kind or leave the list empty, so the loop only demands
    // that whatever exists has a value.
    for (Collectable* item = firstCollectable(); item; item = item->next) EXPECT_NE(item->value, 0);
    resetLists();
    player.weapon[1] = 9;
    dropCollectable(0, 0, PICKUP_ROCKETS, 3, 600);
    ASSERT_NE(firstCollectable(), nullptr);
    EXPECT_EQ(firstCollectable()->kind, PICKUP_CASH) << "the laser uses no rockets";
    resetLists();
    game.missionNumber = MISSION_INTERCEPTION;
    // About 20 of the 200 drops should survive at 1 in 10. The bounds of 1 and 49 are wide enough
    // that chance practically never breaks them.
    for (int i = 0; i < 200; i++) dropCollectable(0, 0, PICKUP_CASH, 10, 600);
    EXPECT_GT(collectableCount(), 0);
    EXPECT_LT(collectableCount(), 50) << "cash is a 1 in 10 chance on an interception";
}

TEST_F(CollectablesTest, ItemsDriftWithTheWorldAndExpire) {
    engine.scrollVelocityX = -2;
    dropCollectable(600, 100, PICKUP_ORE, 1, 3);
    Collectable* item = firstCollectable();
    // The item's own drift is read before the update, because the new position is the old one plus
    // the scroll of -2 plus this drift.
    float dx = item->dx;
    updateCollectables();
    EXPECT_FLOAT_EQ(item->x, 600 - 2 + dx);
    updateCollectables();
    // The third update uses up the life of 3 and removes the item, so the pointer taken above must
    // not be used from here on.
    updateCollectables();
    EXPECT_EQ(collectableCount(), 0);
}

TEST_F(CollectablesTest, WithNoPlasmaCellsThePowerUpsAreLostEveryUpdate) {
    weapons[0].damage = 1;
    weapons[1].damage = 3;
    player.weapon[0] = 1;
    dropCollectable(0, 0, PICKUP_ORE, 1, 100);
    updateCollectables();
    // The ship falls back to weapon 0, and the powered-up gun's damage drops from 3 to 1, the
    // figure given to weapons[0] above.
    EXPECT_EQ(player.weapon[0], 0);
    EXPECT_EQ(weapons[1].damage, 1);
}

TEST_F(CollectablesTest, TouchingAMineBlowsItUpNextToThePlayer) {
    player.shield = 60;
    pickUp(PICKUP_MINE, 25);
    EXPECT_EQ(collectableCount(), 0);
    EXPECT_LT(player.shield, 60);
    EXPECT_TRUE(infoShows("Warning: Mine damage to shield!!"));
    EXPECT_EQ(listLength(lists.explosionHead), 10);
}

TEST_F(CollectablesTest, ADeadPlayerPicksNothingUp) {
    player.shield = 0;
    dropCollectable(player.x, player.y, PICKUP_CASH, 10, 600);
    game.cash = 0;
    updateCollectables();
    EXPECT_EQ(game.cash, 0);
    // The item lies right on the player, so its staying in the list shows that the pickup was
    // refused, not merely that no cash was paid.
    EXPECT_EQ(collectableCount(), 1);
}

// A pod whose life runs out on the frame it is picked up is collected, not lost; one that runs
// out untouched is lost.
TEST_F(CollectablesTest, APodPickedUpOnItsLastFrameIsCollectedNotLost) {
    for (const bool touched : {true, false}) {
        SCOPED_TRACE(touched ? "picked up" : "left");
        // List and mission are both cleared for each pass, otherwise the statuses reached by the
        // touched pod would decide the result of the untouched one.
        resetLists();
        mission = {};
        mission.primary[0].kind = OBJECTIVE_KEEP_ITEMS;
        mission.primary[0].target = PICKUP_CARGO;
        mission.primary[0].count = 1;
        mission.primary[0].status = STATUS_STANDING;
        mission.primary[1].kind = OBJECTIVE_COLLECT;
        mission.primary[1].target = PICKUP_CARGO;
        mission.primary[1].count = 1;
        mission.primary[1].status = STATUS_OPEN;
        // With a life of 1, pickup and expiry fall in the same update. Touched, the pod must count
        // for the collecting objective and leave the keeping one standing; left at 700, 50 it must
        // fail the keeping one and leave the other open.
        dropCollectable(touched ? player.x : 700, touched ? player.y : 50, PICKUP_CARGO, 1, 1);
        updateCollectables();
        EXPECT_EQ(collectableCount(), 0);
        EXPECT_EQ(mission.primary[0].status, touched ? STATUS_STANDING : STATUS_NEWLY_FAILED);
        EXPECT_EQ(mission.primary[1].status, touched ? STATUS_NEWLY_ACHIEVED : STATUS_OPEN);
    }
}
