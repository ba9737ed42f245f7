// Alien behaviour: targets, aiming tests, moves, collisions, fleeing, disabling, dying and wrecks,
// attached parts, asteroids, the rival, reinforcement calls and the rewards of a kill.
#include <algorithm>
#include <cmath>
#include <string>
#include "flight/aliens.h"
#include "state/mission.h"
#include "flight/flightstate.h"
#include "flight/fleet.h"
#include "flight_fixture.h"
#include "flight/objectlists.h"

namespace {

// Runs the alien rules on craft placed by hand and checks what they leave behind. A test puts
// craft into slots with placeAlien, whose optional last argument is the shield, adjusts their
// fields, and then calls either updateAliens for a whole frame or a single step such as
// decideMove, moveAndCollide or destroyCraft. Results are read from the craft and from the shared
// lists, game, mission and flight state. Choices that depend on chance are repeated many times and
// checked against bounds.
constexpr int TEMPLATE_DRONE = 20;
constexpr int TEMPLATE_FRAGMENT = 26;

// The base SetUp has to run first, since the drone's sprite comes from imageTables. All templates
// are zeroed except the drone and the fragment, so craft that the code creates itself, as
// reinforcements or asteroid pieces, have known values.
class AliensTest : public FlightTest {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        std::memset(craftClasses, 0, sizeof craftClasses);
        CraftClass& drone = craftClasses[TEMPLATE_DRONE];
        drone.classId = 20;
        drone.shield = drone.maxShield = 3;
        drone.flags = ENEMY;
        drone.sprite[0] = drone.sprite[1] = imageTables.craftImage[18];
        CraftClass& fragment = craftClasses[TEMPLATE_FRAGMENT];
        fragment.classId = 26;
        fragment.shield = fragment.maxShield = 5;
        fragment.flags = ENEMY;
        // Leaves slots 0 to 8 for called craft; the reinforcement test depends on slot 9 lying
        // just outside.
        flight.waveSlotCount = 9;
        game.cash = game.cashEarned = game.kills = 0;
        game.rezizoKills = game.vuraraKills = game.killsByOthers = 0;
    }

    // An open objective of `kind` on `target`, to see what the alien code reports.
    static void expectEvent(ObjectiveKind kind, int target) {
        // With a count of 1, a single matching report brings it to 0, which is what eventReported
        // looks for. A second call arms the same objective again.
        mission.primary[0].kind = kind;
        mission.primary[0].target = int8_t(target);
        mission.primary[0].count = 1;
        mission.primary[0].status = STATUS_OPEN;
    }
    static bool eventReported() { return mission.primary[0].count <= 0; }

    // Adds up values rather than counting items, so a reward gives the same total whether it lies
    // there as one item or several.
    static int collectedValue() {
        int total = 0;
        for (Collectable* item = firstCollectable(); item; item = item->next) total += item->value;
        return total;
    }
};

TEST_F(AliensTest, LineOfFireNeedsFacingRangeAndLevel) {
    struct Case {
        const char* name;
        int8_t facing;
        float targetX, targetY;
        uint32_t shooterFlags, targetFlags;
        bool expected;
    } cases[] = {
        {"level and ahead", 0, 500, 305, ENEMY, FRIEND, true},
        {"behind", 0, 100, 300, ENEMY, FRIEND, false},
        {"facing left sees the left side", 1, 100, 300, ENEMY, FRIEND, true},
        {"out of range", 0, 851, 300, ENEMY, FRIEND, false},
        {"at the edge of range", 0, 850, 300, ENEMY, FRIEND, true},
        {"above the band", 0, 500, 316, ENEMY, FRIEND, false},
        {"below the band", 0, 500, 300 - SHIP_H - 16, ENEMY, FRIEND, false},
        {"no line-up needed", 0, 500, 100, ENEMY | NO_LINE_UP, FRIEND, true},
        {"firing freely", 0, 500, 100, ENEMY | FIRES_FREELY, FRIEND, true},
        {"no line-up still needs facing", 1, 500, 100, ENEMY | NO_LINE_UP, FRIEND, false},
        {"same side", 0, 500, 300, ENEMY, ENEMY, false},
        {"beam busy", 0, 500, 300, ENEMY | BEAM_ON, FRIEND, false},
    };
    // The shooter stands at (300, 300), so a target at x 850 is 550 away and still in range, while
    // 851 is one unit too far. Facing 0 looks right and 1 looks left.
    for (const Case& c : cases) {
        Craft& shooter = placeAlien(0, c.shooterFlags, 300, 300);
        shooter.facing = c.facing;
        Craft& target = placeAlien(1, c.targetFlags, c.targetX, c.targetY);
        shooter.target = &target;
        EXPECT_EQ(lineOfFire(shooter), c.expected) << c.name;
    }
    Craft& shooter = placeAlien(0, ENEMY, 300, 300);
    EXPECT_FALSE(lineOfFire(shooter)) << "no target";
}

TEST_F(AliensTest, FriendSeesAnyEnemyLevelInFrontAtAnyDistance) {
    Craft& wingman = placeAlien(16, FRIEND, 300, 300);
    // A distance of 2700, far beyond the 550 at which lineOfFire gives up: enemyInLine has no such
    // limit.
    placeAlien(3, ENEMY, 3000, 310);
    EXPECT_TRUE(enemyInLine(wingman));
    wingman.facing = 1;
    EXPECT_FALSE(enemyInLine(wingman));
    // Now that the wingman faces left, the enemy at x 3000 is behind it and this one is in front.
    // It sits one unit inside the upper end of the band.
    placeAlien(4, ENEMY, 100, 300 - SHIP_H - 14);
    EXPECT_TRUE(enemyInLine(wingman));
    aliens[4].y = 300 - SHIP_H - 15; // the band is open at both ends
    EXPECT_FALSE(enemyInLine(wingman));
}

TEST_F(AliensTest, FriendFiresAtAnEnemyInLineOnEvenTimerFrames) {
    weapons[2].kind = 1;
    weapons[2].shots = 1;
    weapons[2].flags = PARALLEL;
    for (int timer : {51, 52}) { // counts down to 50 (even) and 51 (odd) before firing
        resetLists();
        Craft& wingman = placeAlien(16, FRIEND | ANCHORED, 300, 300);
        wingman.weapon[0] = wingman.weapon[1] = 2;
        wingman.fireChance[0] = 1000;
        wingman.timer = timer;
        // The chosen target is behind the wingman, so a shot can come only from noticing the other
        // enemy ahead. Both enemies hold their fire, which makes any projectile the wingman's.
        Craft& target = placeAlien(3, ENEMY | ANCHORED | HOLDS_FIRE, 100, 300); // behind it
        wingman.target = &target;
        placeAlien(4, ENEMY | ANCHORED | HOLDS_FIRE, 2000, 305); // far ahead, level
        player.x = 2000;
        updateAliens();
        EXPECT_EQ(firstProjectile() != nullptr, timer == 51) << "timer " << timer;
    }
}

TEST_F(AliensTest, TargetChoiceByClass) {
    struct Case {
        const char* name;
        int classId;
        uint32_t ownFlags, candidateFlags;
        int candidateClass, mission;
        bool mayTake;
    } cases[] = {
        {"an enemy takes a friend", 0, ENEMY, FRIEND, 0, 3, true},
        {"never its own side", 0, ENEMY, ENEMY, 0, 3, false},
        {"the ally's ship wants craft that hold fire", 14, FRIEND, ENEMY, 0, 3, false},
        {"the ally's ship takes a transport", 14, FRIEND, ENEMY | HOLDS_FIRE, 0, 3, true},
        {"but not a disabled one", 14, FRIEND, ENEMY | HOLDS_FIRE | DISABLED, 0, 3, false},
        {"anything in mission 25", 14, FRIEND, ENEMY, 0, 25, true},
        {"wingmen spare the courier", 102, FRIEND, ENEMY, 101, 3, false},
        {"wingmen spare craft that hold fire", 103, FRIEND, ENEMY | HOLDS_FIRE, 0, 3, false},
        {"wingmen take fighters", 102, FRIEND, ENEMY, 0, 3, true},
        {"wingmen take anything in mission 25", 102, FRIEND, ENEMY | DISABLED, 101, 25, true},
    };
    for (const Case& c : cases) {
        game.missionNumber = uint8_t(c.mission);
        // Every other slot holds the same kind of candidate, so it doesn't matter which slot a
        // random pick lands on.
        for (int slot = 1; slot < ALIEN_SLOT_COUNT; slot++)
            placeAlien(slot, c.candidateFlags, 100, 100).classId = int8_t(c.candidateClass);
        Craft& chooser = placeAlien(0, c.ownFlags, 300, 300);
        chooser.classId = int8_t(c.classId);
        bool tookCandidate = false;
        // A target pointing back at the craft itself stands for no choice. One hit in 200 tries
        // proves that the candidate may be taken, while a forbidden one must not turn up at all.
        for (int i = 0; i < 200; i++) {
            chooser.target = &chooser;
            chooseTarget(chooser);
            tookCandidate = tookCandidate || (chooser.target != &chooser && chooser.target != &player);
        }
        EXPECT_EQ(tookCandidate, c.mayTake) << c.name;
    }
}

TEST_F(AliensTest, EnemiesSometimesGoStraightForThePlayer) {
    Craft& enemy = placeAlien(0, ENEMY, 300, 300);
    int onPlayer = 0;
    for (int i = 0; i < 1000; i++) {
        enemy.target = &enemy;
        chooseTarget(enemy);
        onPlayer += enemy.target == &player;
    }
    // The bounds lie around 100 in 1000, about one choice in ten, with room for chance on both
    // sides.
    EXPECT_GT(onPlayer, 60);
    EXPECT_LT(onPlayer, 140);
}

TEST_F(AliensTest, ChaseClosesOnTheTargetEvenAtSpeedZero) {
    for (int speed : {0, 3}) {
        Craft& chaser = placeAlien(0, ENEMY, 300, 300);
        chaser.behaviour = 3;
        chaser.speed = int8_t(speed);
        Craft& target = placeAlien(1, FRIEND, 900, 100);
        chaser.target = &target;
        for (int i = 0; i < 50; i++) {
            decideMove(chaser);
            // Speed 0 could end in a division by zero. The sign checks alone would let an infinite
            // step through, since minus infinity is also at most 0.
            ASSERT_TRUE(std::isfinite(chaser.dx) && std::isfinite(chaser.dy)) << "speed " << speed;
            // A chase steps toward the target: x -= dx moves right, y -= dy moves up.
            EXPECT_LE(chaser.dx, 0.0f);
            EXPECT_GE(chaser.dy, 0.0f);
        }
    }
}

TEST_F(AliensTest, FriendsOftenGiveUpOnTheKeyCraft) {
    Craft& wingman = placeAlien(16, FRIEND, 300, 300);
    Craft& key = placeAlien(14, ENEMY, 500, 300);
    int gaveUp = 0;
    for (int i = 0; i < 500; i++) {
        // The target is set anew each round, because a wingman that gives up is left targeting
        // itself.
        wingman.target = &key;
        decideMove(wingman);
        gaveUp += wingman.target == &wingman;
    }
    EXPECT_GT(gaveUp, 60);
    EXPECT_LT(gaveUp, 150);
}

TEST_F(AliensTest, DepartingCraftLeaveTheFieldAndAreReported) {
    // One frame carries the fighter 15 units, from 4990 to 5005, and by the end of the second it
    // has left the field. DEPARTED then replaces DEPARTING, and its shield of 77 is kept in the
    // game state.
    Craft& fighter = placeAlien(2, ENEMY | DEPARTING, 4990, 300, 77);
    fighter.classId = 21;
    expectEvent(OBJECTIVE_FLEE, 21);
    updateAliens();
    EXPECT_EQ(fighter.x, 5005);
    updateAliens();
    EXPECT_FALSE(fighter.active);
    EXPECT_EQ(fighter.flags & (DEPARTING | DEPARTED), uint32_t(DEPARTED));
    EXPECT_EQ(game.experimentalFighterShield, 77);
    EXPECT_TRUE(infoShows("Experimental Fighter has fled"));
    EXPECT_TRUE(eventReported());

    // Any other craft that gets away counts as destroyed as well.
    Craft& courier = placeAlien(3, ENEMY | DEPARTING, 5000, 300);
    courier.classId = 101;
    expectEvent(OBJECTIVE_DESTROY, 101);
    updateAliens();
    EXPECT_TRUE(eventReported());
}

// A script that sends the rival away while he circles (mission 11) must see him go: circling
// reads dx and dy as angles, so he would circle on and the objective wait for ever.
TEST_F(AliensTest, ACraftSentAwayWhileCirclingFliesStraightOut) {
    Craft& rival = placeAlien(15, ENEMY | CIRCLING | DEPARTING | HOLDS_FIRE, 600, 300, 400);
    rival.classId = 10;
    expectEvent(OBJECTIVE_FLEE, 10);
    // The bound ends the test if he circles on. At 15 units a frame, the way from 600 to the edge
    // near 5000 takes about 294 frames, so 400 are enough for a straight flight.
    for (int frame = 0; frame < 400 && rival.active; frame++) updateAliens();
    EXPECT_FALSE(rival.active);
    EXPECT_TRUE(eventReported());
}

TEST_F(AliensTest, DisabledCraftNeitherFireNorMoveButDrift) {
    weapons[2].kind = 1;
    weapons[2].shots = 1;
    weapons[2].flags = PARALLEL;
    // Free firing with the player as target removes the other obstacles to a shot, so it is
    // DISABLED that holds this craft back.
    Craft& hulk = placeAlien(0, ENEMY | DISABLED | FIRES_FREELY, 300, 300);
    hulk.weapon[0] = hulk.weapon[1] = 2;
    hulk.dx = 4;
    hulk.target = &player;
    engine.scrollVelocityX = -2;
    updateAliens();
    EXPECT_EQ(hulk.x, 298) << "only the world's scroll moves it";
    // The shield of a disabled craft is untouched, so enemiesCleared must go by the flag as well.
    // It falls back to 0 below as soon as the flag is removed.
    EXPECT_EQ(firstProjectile(), nullptr);
    EXPECT_EQ(flight.enemiesCleared, 1) << "a disabled enemy is not a live one";

    hulk.flags &= ~DISABLED;
    updateAliens();
    EXPECT_NE(firstProjectile(), nullptr) << "free firing at the player once it works again";
    EXPECT_EQ(flight.enemiesCleared, 0);
}

TEST_F(AliensTest, WrecksBurnDownToTheirLimitAndKeepDrifting) {
    Craft& wreck = placeAlien(0, ENEMY, 300, 300);
    wreck.shield = 0;
    // The wreck loses a point a frame and goes once it is below the limit: four updates take the
    // shield from 0 to -4 and, with dx 1, x from 300 to 296. The friendly craft, with a limit of
    // 0, is gone after the first.
    wreck.wreckLimit = -3;
    wreck.dx = 1;
    Craft& friendly = placeAlien(1, FRIEND, 400, 100);
    friendly.shield = 0;
    friendly.wreckLimit = 0;
    updateAliens();
    EXPECT_FALSE(friendly.active);
    EXPECT_NE(lists.debrisHead->next, nullptr) << "a lost friendly craft bursts into debris";
    // Empties the list of the friendly craft's debris, so that the check at the end speaks for the
    // fighter alone. The head is a fixed node, and its next is the first real entry.
    clearList(lists.debrisHead, lists.debrisTail);

    for (int frame = 1; frame <= 3; frame++) {
        EXPECT_TRUE(wreck.active) << "frame " << frame;
        updateAliens();
    }
    EXPECT_FALSE(wreck.active);
    EXPECT_EQ(wreck.shield, -4);
    EXPECT_EQ(wreck.x, 296) << "a wreck keeps its last course";
    EXPECT_EQ(lists.debrisHead->next, nullptr) << "an ordinary fighter leaves no debris";
    EXPECT_GT(listLength(lists.explosionHead), 0);
}

TEST_F(AliensTest, AttachedPartsDieWithTheirOwnerExceptThoseThatBreakFree) {
    Craft& body = placeAlien(14, ENEMY, 300, 300);
    body.facing = 1;
    Craft& turret = placeAlien(12, ENEMY, 0, 0);
    turret.owner = &body;
    // For a part whose owner is another craft, dx and dy are its offset from that owner, not a
    // speed. With the body facing left the offset is mirrored about its width, while y is simply
    // 300 + 37.
    turret.dx = -20;
    turret.dy = 37;
    Craft& pod = placeAlien(10, ENEMY | INVULNERABLE, 0, 0);
    // Class 37 is the exception: when the body goes down it becomes its own owner, loses its
    // invulnerability and gets a fire chance, while the turret's shield drops to 0.
    pod.classId = 37;
    pod.owner = &body;
    updateAliens();
    EXPECT_EQ(turret.facing, 1);
    EXPECT_EQ(turret.x, 300 + SHIP_W - 20 - SHIP_W) << "mirrored placement facing left";
    EXPECT_EQ(turret.y, 337);

    body.shield = 0;
    updateAliens();
    EXPECT_EQ(turret.shield, 0) << "a plain part dies with its owner";
    EXPECT_EQ(pod.owner, &pod) << "class 37 flies on by itself";
    EXPECT_FALSE(pod.flags & INVULNERABLE);
    EXPECT_EQ(pod.fireChance[0], 25);
    EXPECT_GT(pod.shield, 0);
}

TEST_F(AliensTest, AsteroidBreaksIntoFragmentsInTheHighestFreeSlots) {
    weapons[5].kind = 2;
    player.x = 2000;
    Craft& rock = placeAlien(3, ENEMY, 300, 300);
    rock.classId = 25;
    rock.maxShield = 20;
    rock.shield = 0;
    rock.wreckLimit = 0;
    // With slot 19 taken, 18 is the highest free slot, and the search for pieces below covers 10
    // to 18.
    placeAlien(19, ENEMY, 900, 900);
    updateAliens();
    EXPECT_FALSE(rock.active);
    int fragments = 0;
    for (int slot = 10; slot <= 18; slot++) {
        const Craft& piece = aliens[slot];
        if (!piece.active) continue;
        fragments++;
        EXPECT_TRUE(piece.classId == 20 || piece.classId == 26) << "slot " << slot;
        // The limit comes from the template: a fragment with a full shield of 5 gets -15, a drone
        // with 3 gets -9.
        EXPECT_EQ(piece.wreckLimit, -3 * piece.maxShield);
        EXPECT_EQ(piece.owner, &piece);
        if (piece.classId == 26) {
            EXPECT_TRUE(piece.spriteIndex[0] == 39 || piece.spriteIndex[0] == 40);
        }
    }
    EXPECT_GE(fragments, 1);
    EXPECT_LE(fragments, 3);
    EXPECT_TRUE(aliens[18].active) << "the highest free slot is taken first";
    const int rocks = listLength(lists.projectileHead);
    // Every piece comes with at least one and at most ten loose rocks, which travel in the
    // projectile list.
    EXPECT_GE(rocks, fragments);
    EXPECT_LE(rocks, 10 * fragments);

    // After the mission has ended asteroids break no more.
    resetLists();
    // A nonzero end time marks the mission as over. breakAsteroid is called directly here, so the
    // refusal must come from that function itself.
    missionClock.endTime = 1;
    Craft& late = placeAlien(4, ENEMY, 300, 300);
    late.classId = 25;
    breakAsteroid(late);
    EXPECT_EQ(firstProjectile(), nullptr);
}

TEST_F(AliensTest, AsteroidRamsThePlayer) {
    // The ram costs the player what the rock has left as shield: 100 - 30 = 70. The second rock
    // would take 500 from those 70, which shows that the player's shield stops at 0.
    Craft& rock = placeAlien(0, ENEMY | HOLDS_FIRE, player.x, player.y, 30);
    rock.classId = 25;
    player.shield = 100;
    updateAliens();
    EXPECT_EQ(player.shield, 70);
    EXPECT_LE(rock.shield, 0);
    EXPECT_EQ(player.hitFlash, 5);
    EXPECT_TRUE(infoShows("Warning: Asteroid Collision Damage!!"));

    Craft& big = placeAlien(1, ENEMY | HOLDS_FIRE, player.x, player.y, 500);
    big.classId = 26;
    updateAliens();
    EXPECT_EQ(player.shield, 0) << "not below zero";
}

TEST_F(AliensTest, ChaseMissionNeitherCollidesNorScrollsLivingCraft) {
    // In mission 18 the rock lies right on the player without harm and ignores the scroll of -10,
    // while the wreck still drifts from 500 to 490.
    game.missionNumber = 18;
    engine.scrollVelocityX = -10;
    Craft& rock = placeAlien(0, ENEMY | HOLDS_FIRE, player.x, player.y, 30);
    rock.classId = 25;
    Craft& wreck = placeAlien(1, ENEMY | ANCHORED, 500, 500);
    wreck.shield = -1;
    wreck.wreckLimit = -50;
    updateAliens();
    EXPECT_EQ(player.shield, 100);
    EXPECT_EQ(rock.x, player.x);
    EXPECT_EQ(wreck.x, 490);
}

TEST_F(AliensTest, CrashingCraftBackOffAndEscortsBounceThem) {
    Craft& key = placeAlien(14, ENEMY | ANCHORED, 1000, 1000);
    Craft& escort = placeAlien(5, ENEMY, 300, 300);
    escort.classId = 31;
    // An owner other than itself makes the escort a bound craft. Flying into it costs the fighter
    // a point, but its step of 2 to the right stands.
    escort.owner = &key;
    escort.flags |= HOLDS_FIRE;
    player.x = player.y = 2000;
    // The fighter steps right by 2 onto the escort.
    Craft& fighter = placeAlien(6, ENEMY | HOLDS_FIRE, 0, 0, 10);
    fighter.x = escort.x - 1;
    fighter.y = escort.y;
    fighter.dx = -2;
    fighter.dy = 0;
    fighter.timer = 100;
    const float before = fighter.x;
    moveAndCollide(fighter);
    EXPECT_EQ(fighter.shield, 9) << "the escort's bounce costs a point";
    EXPECT_EQ(fighter.hitFlash, 3);
    EXPECT_FLOAT_EQ(fighter.x, before + 2) << "the escort is not free-flying, so no step back";

    Craft& other = placeAlien(7, ENEMY | HOLDS_FIRE, 600, 600);
    other.timer = 100;
    // The step takes it to 605, into the craft at 604, so x goes back to 600. The new dx of 1
    // leads away to the left, and the timer is cut from 100 to 15, which brings its next decision
    // closer.
    other.dx = -5;
    Craft& blocker = placeAlien(8, ENEMY | ANCHORED, 604, 600);
    (void)blocker;
    moveAndCollide(other);
    EXPECT_EQ(other.x, 600) << "the step into a free-flying craft is undone";
    EXPECT_FLOAT_EQ(other.dx, 1.0f);
    EXPECT_EQ(other.timer, 15);
}

TEST_F(AliensTest, CraftWaitingForTheirScriptAreNoObstacle) {
    player.x = player.y = 2000;
    Craft& mover = placeAlien(7, ENEMY | HOLDS_FIRE, 600, 600);
    mover.timer = 100;
    mover.dx = -5;
    Craft& waiting = placeAlien(8, ENEMY | ANCHORED, 604, 600);
    // The positions are those of the collision above, but an inactive craft has to be passed over,
    // so the full step to 605 stands and dx keeps its value.
    waiting.active = 0; // a fleet craft that a scripted event brings in later
    moveAndCollide(mover);
    EXPECT_EQ(mover.x, 605) << "nothing to bump into yet";
    EXPECT_FLOAT_EQ(mover.dx, -5.0f);
}

TEST_F(AliensTest, HitFlashRunsDownOffScreenToo) {
    // x -3000 is far off the screen, so the flash must be counted down apart from any drawing.
    Craft& far = placeAlien(0, ENEMY | HOLDS_FIRE | ANCHORED, -3000, 300);
    far.hitFlash = 5;
    updateAliens();
    EXPECT_EQ(far.hitFlash, 4);
}

TEST_F(AliensTest, SiegeRemovesCraftThatSlipPastTheLeftEdge) {
    // In mission 24 the limit lies at about -300: one unit beyond it the craft is removed, one
    // unit inside it stays.
    game.missionNumber = 24;
    Craft& gone = placeAlien(0, ENEMY | ANCHORED | HOLDS_FIRE, -301, 300);
    Craft& kept = placeAlien(1, ENEMY | ANCHORED | HOLDS_FIRE, -299, 300);
    updateAliens();
    EXPECT_FALSE(gone.active);
    EXPECT_TRUE(kept.active);
}

TEST_F(AliensTest, CalledReinforcementArrivesBesideItsCaller) {
    Craft& carrier = placeAlien(14, ENEMY, 500, 200);
    // With slots 0 to 2 filled, the first free wave slot is 3, and that is where the called craft
    // must appear.
    for (int slot = 0; slot < 3; slot++) placeAlien(slot, ENEMY, 2000, 2000);
    // Three times 200 gives a wreck limit of -600, a value that would not fit in a byte.
    craftClasses[TEMPLATE_DRONE].maxShield = 200; // the called craft's wreck limit is not clamped
    callReinforcement(carrier);
    const Craft& drone = aliens[3];
    ASSERT_TRUE(drone.active);
    EXPECT_EQ(drone.classId, 20);
    EXPECT_EQ(drone.wreckLimit, -600);
    EXPECT_EQ(drone.owner, &drone);
    EXPECT_GE(drone.x, 500);
    EXPECT_LE(drone.x, 549);
    EXPECT_GE(drone.timer, 50);

    // Fills all nine wave slots and leaves slot 9 free, so the call finds no place and must do
    // nothing.
    for (int slot = 0; slot < 9; slot++) aliens[slot].active = 1;
    aliens[9] = Craft{};
    callReinforcement(carrier);
    EXPECT_FALSE(aliens[9].active) << "only the wave slots take called craft";
}

TEST_F(AliensTest, RivalPhasesInTheFinalFight) {
    Craft& rival = placeAlien(15, ENEMY | UNKILLABLE, 600, 300);
    // maxShield tells which phase comes next: each call takes 500 off it, 1500 to 1000 to 500 to
    // 0, and refills the shield to 500. The cases must therefore run in this order on the same
    // craft. At 0 he loses UNKILLABLE and can be beaten for good.
    rival.maxShield = 1500;
    struct Phase {
        int maxShield, weapon0, weapon1;
        const char* line;
    } phases[] = {
        {1000, 15, -1, "Very good, Zazorozud. Now let's get a little more serious..."},
        {500, 17, 17, "Your ability to stay alive irritates me!! Try dodging some of these!!"},
        {0, 14, 13, "ENOUGH!! THIS ENDS NOW!!!"},
    };
    rival.weapon[1] = -1;
    for (const Phase& p : phases) {
        rival.shield = 1;
        rivalNextPhase(rival);
        EXPECT_EQ(rival.maxShield, p.maxShield);
        EXPECT_EQ(rival.shield, 500);
        EXPECT_EQ(rival.weapon[0], p.weapon0);
        EXPECT_EQ(rival.weapon[1], p.weapon1);
        EXPECT_STREQ(textLines.line[3].text, p.line);
    }
    EXPECT_FALSE(rival.flags & UNKILLABLE);
    EXPECT_TRUE(rival.flags & CAN_CLOAK);
    EXPECT_TRUE(rival.flags & NO_LINE_UP);
    EXPECT_EQ(rival.fireChance[0], 100);
}

TEST_F(AliensTest, RivalDecisionsSwitchWeaponsAndStyles) {
    Craft& rival = placeAlien(15, ENEMY, 600, 300);
    rival.classId = 10;
    rival.speed = 6;
    rival.target = &player;
    bool sawTriple = false, sawAimed = false, sawCircling = false, sawFree = false;
    for (int i = 0; i < 300; i++) {
        // Set again before every decision, so the check below shows that each single call takes it
        // away outside mission 11.
        rival.flags |= LAYS_MINES;
        rivalDecide(rival);
        EXPECT_FALSE(rival.flags & LAYS_MINES) << "mines only in mission 11";
        // The weapon and NO_LINE_UP must change together: weapon 4 needs a line-up, weapon 14 does
        // not. Each style has to turn up at least once in 300 decisions.
        sawTriple |= rival.weapon[0] == 4 && !(rival.flags & NO_LINE_UP);
        sawAimed |= rival.weapon[0] == 14 && (rival.flags & NO_LINE_UP);
        sawCircling |= (rival.flags & CIRCLING) != 0;
        sawFree |= (rival.flags & FIRES_FREELY) != 0;
    }
    EXPECT_TRUE(sawTriple && sawAimed && sawCircling && sawFree);

    game.missionNumber = 26;
    rival.weapon[0] = 15;
    for (int i = 0; i < 100; i++) rivalDecide(rival);
    EXPECT_EQ(rival.weapon[0], 15) << "the final fight keeps the phase's weapon";
}

TEST_F(AliensTest, KillPaysDropsAndCreditsTheShooter) {
    Craft shot{};
    // destroyCraft credits the kill to the owner of the shot, so a bare craft with an owner is
    // enough to stand for the projectile.
    shot.owner = &player;
    Craft& victim = placeAlien(0, ENEMY, 300, 300);
    victim.classId = 4;
    victim.cashValue = 300;
    victim.dropChance = 100;
    victim.dropKind = PICKUP_CASH;
    victim.dropValue = 60;
    expectEvent(OBJECTIVE_DESTROY, 4);
    destroyCraft(shot, victim);
    EXPECT_EQ(game.cash, 300);
    EXPECT_EQ(game.cashEarned, 300);
    EXPECT_EQ(game.kills, 1);
    EXPECT_TRUE(eventReported());
    const int dropped = collectedValue();
    // The drop of 60 is sometimes doubled. It lies on the field as collectables and is not yet in
    // game.cash, which holds the bounty alone.
    EXPECT_TRUE(dropped == 60 || dropped == 120) << dropped;
    EXPECT_EQ(victim.dropValue, 0) << "a craft pays out its drops once";

    game.missionNumber = 27; // interceptions pay no bounty
    Craft& second = placeAlien(1, ENEMY, 300, 300);
    // Cash stays at 300 while cashEarned still grows to 600, so the two totals part in
    // interceptions.
    second.cashValue = 300;
    destroyCraft(shot, second);
    EXPECT_EQ(game.cash, 300);
    EXPECT_EQ(game.cashEarned, 600);

    Craft& rezizo = placeAlien(16, FRIEND, 300, 300);
    rezizo.classId = 102;
    Craft byRezizo{};
    byRezizo.owner = &rezizo;
    destroyCraft(byRezizo, placeAlien(2, ENEMY, 0, 0));
    Craft byOther{};
    // Slot 5 holds neither of the two named wingmen, so the kill goes into the common count for
    // others.
    byOther.owner = &aliens[5];
    destroyCraft(byOther, placeAlien(3, ENEMY, 0, 0));
    EXPECT_EQ(game.rezizoKills, 1);
    EXPECT_EQ(game.killsByOthers, 1);
}

TEST_F(AliensTest, DoubledDropValueWrapsAsAByte) {
    Craft shot{};
    shot.owner = &player;
    bool sawWrapped = false;
    for (int round = 0; round < 200 && !sawWrapped; round++) {
        resetLists();
        Craft& victim = placeAlien(0, ENEMY, 300, 300);
        victim.dropChance = 100;
        victim.dropKind = PICKUP_CASH;
        victim.dropValue = 200;
        destroyCraft(shot, victim);
        // A doubled 200 is 400, and a byte keeps 400 - 256 = 144. Clearing the lists each round
        // makes the sum cover one victim's drop alone.
        const int dropped = collectedValue();
        ASSERT_TRUE(dropped == 200 || dropped == 144) << dropped;
        sawWrapped = dropped == 144;
    }
    EXPECT_TRUE(sawWrapped);
}

TEST_F(AliensTest, LosingAPartHurtsItsOwner) {
    Craft shot{};
    shot.owner = &player;
    Craft& body = placeAlien(14, ENEMY, 300, 300, 50);
    body.classId = 18;
    body.cashValue = 1000;
    Craft& turret = placeAlien(12, ENEMY | HURTS_OWNER, 300, 300, 40);
    turret.owner = &body;
    // The owner still loses 40 although the part's own shield is already 0, so the loss comes from
    // the strength the part was placed with: 50 - 40 = 10.
    turret.shield = 0;
    destroyCraft(shot, turret);
    EXPECT_EQ(body.shield, 10);
    EXPECT_EQ(game.kills, 1);
    Craft& second = placeAlien(13, ENEMY | HURTS_OWNER, 300, 300, 40);
    second.owner = &body;
    destroyCraft(shot, second);
    // The second part takes the body from 10 to -30, and its death is handled in the same call:
    // two parts and the body make three kills, and the body pays its 1000.
    EXPECT_EQ(body.shield, -30);
    EXPECT_EQ(game.kills, 3) << "the owner is destroyed with its last part";
    EXPECT_EQ(game.cash, 1000);
}

TEST_F(AliensTest, SpecialDeathsOfTheRivalTheHunterAndFriends) {
    Craft shot{};
    shot.owner = &player;
    Craft& rival = placeAlien(15, ENEMY, 300, 300);
    rival.classId = 10;
    rival.dx = 3;
    destroyCraft(shot, rival);
    // The death itself sets these values: the rival's course is stopped and his shields are
    // rewritten, whatever they were when the shot hit.
    EXPECT_EQ(rival.shield, -200);
    EXPECT_EQ(rival.maxShield, 1500);
    EXPECT_EQ(rival.dx, 0);
    EXPECT_STREQ(textLines.line[3].text, "It was an honor... to have fought you...");

    Craft& hunter = placeAlien(14, ENEMY, 300, 300);
    hunter.classId = 23;
    destroyCraft(shot, hunter);
    // Every speaker uses the same text line, so each farewell is checked before the next death can
    // overwrite it.
    EXPECT_STREQ(textLines.line[3].text, "My NAME is REZIV!!!!!!!!");

    Craft& vurara = placeAlien(17, FRIEND, 300, 300);
    vurara.classId = 103;
    game.vuraraEjections = 0;
    destroyCraft(shot, vurara);
    EXPECT_EQ(game.vuraraEjections, 1);
    EXPECT_TRUE(infoShows(">> Ally has ejected! <<\n"));
    destroyCraft(shot, placeAlien(2, FRIEND, 0, 0));
    EXPECT_TRUE(infoShows(">> Friendly craft has been destroy!! <<\n"));
}

// However a craft dies, the objectives hear of it exactly once: a fighter bounced to death by an
// escort counts as one shot down, or a count of kills can never be met.
TEST_F(AliensTest, EveryDeathIsReportedOnceWhateverItsCause) {
    struct Case {
        const char* cause;
        int classId;
        // The lambdas capture nothing, so they convert to plain function pointers. They set the
        // scene through the shared globals alone.
        void (*stage)(); // places the craft that is to die
    };
    const Case cases[] = {
        {"bounced off an escort", 4,
         [] {
             Craft& key = placeAlien(14, ENEMY | ANCHORED | HOLDS_FIRE, 300, 300);
             Craft& escort = placeAlien(5, ENEMY | HOLDS_FIRE, 300, 300);
             escort.classId = 31;
             escort.owner = &key;
             // With a shield of 1, the single point that an escort's bounce costs is enough to
             // kill it.
             Craft& fighter = placeAlien(6, ENEMY | HOLDS_FIRE, 300, 300, 1);
             fighter.classId = 4;
             fighter.timer = 100;
         }},
        {"rammed into the player", 25,
         [] {
             player.x = player.y = 600;
             Craft& rock = placeAlien(0, ENEMY | HOLDS_FIRE, 600, 600, 3);
             rock.classId = 25;
         }},
        {"gone down with its owner", 19,
         [] {
             Craft& body = placeAlien(14, ENEMY | ANCHORED | HOLDS_FIRE, 300, 300);
             body.classId = 18;
             body.shield = 0;
             // The low limit keeps the body around as a wreck for all five frames. Being of class
             // 18, it doesn't count towards the objective, which asks for 19.
             body.wreckLimit = -100;
             Craft& nacelle = placeAlien(12, ENEMY | HOLDS_FIRE, 300, 300);
             nacelle.classId = 19;
             nacelle.owner = &body;
         }},
        {"shot down", 4,
         [] {
             Craft& fighter = placeAlien(3, ENEMY | HOLDS_FIRE, 300, 300);
             fighter.classId = 4;
             Craft shot{};
             shot.owner = &player;
             // The shield is 0 before the kill is reported, so the frames that follow treat the
             // fighter as a wreck and must not report it again.
             fighter.shield = 0;
             destroyCraft(shot, fighter);
         }},
        {"fled", 101,
         [] {
             // One unit short of the edge, so it gets away well within the five frames. For the
             // objective this counts as destroyed.
             Craft& courier = placeAlien(3, ENEMY | DEPARTING | HOLDS_FIRE, 4999, 300);
             courier.classId = 101;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        // Called by hand to give each case a fresh field, since GoogleTest runs it just once for
        // the whole test.
        SetUp();
        player.x = player.y = 2000;
        mission.primary[0].kind = OBJECTIVE_DESTROY;
        mission.primary[0].target = int8_t(c.classId);
        mission.primary[0].count = 10;
        mission.primary[0].status = STATUS_OPEN;
        // The objective must be in place before this, because the shot-down case reports its kill
        // inside stage. Over five frames a second report would bring the count to 8.
        c.stage();
        for (int frame = 0; frame < 5; frame++) updateAliens();
        EXPECT_EQ(mission.primary[0].count, 9);
    }
}

// "Destroy 20 enemy fighters" counts the player's enemies: a wingman ejecting is a loss, which the
// objective to keep her alive hears of, and Vur's ship still ends the mission when it goes down.
TEST_F(AliensTest, TheSidesOwnLossesFillNoDestroyObjective) {
    mission.primary[0].kind = OBJECTIVE_DESTROY;
    mission.primary[0].target = TARGET_ANY;
    mission.primary[0].count = 20;
    mission.primary[0].status = STATUS_OPEN;
    // This second objective shows that the wingman's death really was reported: it fails, while
    // the count of 20 stays put.
    mission.primary[1].kind = OBJECTIVE_KEEP_ALIVE;
    mission.primary[1].target = 102;
    mission.primary[1].count = 1;
    mission.primary[1].status = STATUS_STANDING;
    Craft shot{};
    shot.owner = &aliens[2];
    Craft& rezizo = placeAlien(16, FRIEND, 300, 300);
    rezizo.classId = 102;
    destroyCraft(shot, rezizo);
    EXPECT_EQ(mission.primary[0].count, 20);
    EXPECT_EQ(mission.primary[1].status, STATUS_NEWLY_FAILED);
    Craft& escaping = placeAlien(17, FRIEND | DEPARTING, 4999, 300);
    escaping.classId = 103;
    updateAliens();
    updateAliens();
    EXPECT_EQ(mission.primary[0].count, 20) << "nor does one of them getting away";
    destroyCraft(shot, placeAlien(3, ENEMY, 0, 0));
    EXPECT_EQ(mission.primary[0].count, 19);

    // With the mission emptied there is no objective left to fail, so the failed status must come
    // from the death of class 14 itself.
    mission = {};
    Craft& vur = placeAlien(18, FRIEND, 300, 300);
    vur.classId = 14;
    destroyCraft(shot, vur);
    EXPECT_EQ(mission.primary[0].status, STATUS_NEWLY_FAILED);
    EXPECT_TRUE(infoShows("Vur has been killed!!"));
}

TEST_F(AliensTest, RepairCraftHealsTheKeyCraftUpToItsCeiling) {
    Craft& key = placeAlien(14, ENEMY | ANCHORED | HOLDS_FIRE, 300, 300, 100);
    // One point below the 100 it was placed with: the first frame repairs that point, and the
    // second must not go beyond it.
    key.shield = 99;
    Craft& tender = placeAlien(3, ENEMY | ANCHORED | HOLDS_FIRE, 600, 300);
    tender.classId = 33;
    updateAliens();
    EXPECT_EQ(key.shield, 100);
    updateAliens();
    EXPECT_EQ(key.shield, 100);
}

} // namespace
