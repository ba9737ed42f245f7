// The player's ship: launch, steering in the screen box, firing the secondary weapons, the
// spread switch, leaving, pausing and dying.
#include "flight_fixture.h"
#include "flight/objectlists.h"
#include "state/sections.h"
#include "state/mission.h"
#include "flight/hud.h"
#include "flight/flightstate.h"
#include "flight/player.h"
#include "flight/weapons.h"

// Flies the ship through shared game state: a test sets held keys or buttons and the values it
// needs, runs updatePlayer once per frame, then reads back the ship, scroll speed, weapons, HUD
// and object lists. Input stays held from frame to frame unless the test or the update clears it.
// Slot 1 of the player's weapons is the secondary, and ammo[1] holds its heat, charge or remaining
// rounds, depending on its kind.
class PlayerTest : public FlightTest {
protected:
    static void frames(int count) {
        for (int i = 0; i < count; i++) updatePlayer();
    }
    // Replaces a whole entry of the shared weapon table and equips it, so nothing from an earlier
    // setup remains. One shot per firing lets the tests count projectiles directly. The index must
    // fit int8_t. The tests use kind 4 for the laser, 6 for the charger and 2 for rockets.
    static Weapon& secondary(int index, int kind) {
        Weapon& weapon = weapons[index];
        weapon = Weapon{};
        weapon.kind = int8_t(kind);
        weapon.shots = 1;
        weapon.flags = PARALLEL;
        weapon.reload = 1;
        weapon.speed = 10;
        player.weapon[1] = int8_t(index);
        return weapon;
    }
};

TEST_F(PlayerTest, LaunchSetsTheShipUpFromTheCampaign) {
    game.shieldLevel = 2;
    player.shield = 17;
    player.ammo[0] = 0;
    weapons[0].damage = 1;
    // The two guns start with different damage, so the expected 1 can only come from launch
    // bringing the second gun down from 4.
    weapons[1].damage = 4;
    player.weapon[1] = 9;
    setUpPlayer();
    EXPECT_EQ(player.maxShield, 50);
    EXPECT_EQ(player.shield, 17) << "the shield is what the campaign left";
    EXPECT_EQ(player.x, 200);
    EXPECT_EQ(player.flameX, SHIP_W);
    EXPECT_EQ(player.flameY, SHIP_H / 2);
    EXPECT_EQ(weapons[1].damage, 1) << "no cells: no power-ups";
    EXPECT_EQ(player.ammo[1], 1) << "the laser starts cool";
    // The low mark is a third of the 50 maximum, 50 / 3 = 16 in whole numbers. The middle mark is
    // 32, twice the truncated third, and not 100 / 3 = 33.
    EXPECT_EQ(hud.shieldLowMark, 16);
    EXPECT_EQ(hud.shieldMidMark, 32);
}

TEST_F(PlayerTest, SteeringMovesTheShipInsideItsBoxWhileTheWorldScrollsTheOtherWay) {
    engine.keyHeld[KEY_RIGHT] = 1;
    engine.keyHeld[KEY_UP] = 1;
    // The ship moves 2 pixels a frame, as the single frame below shows, so x needs 200 frames from
    // 300 to 700. Running 400 proves that it then stays at the edge.
    frames(400);
    EXPECT_EQ(player.x, 700);
    EXPECT_EQ(player.y, 100);
    EXPECT_FLOAT_EQ(engine.scrollVelocityX, -3);
    EXPECT_FLOAT_EQ(engine.scrollVelocityY, 3);
    EXPECT_EQ(player.facing, 0);
    EXPECT_FLOAT_EQ(player.dx, engine.scrollVelocityX);

    engine.keyHeld[KEY_RIGHT] = engine.keyHeld[KEY_UP] = 0;
    engine.buttonHeld[3] = 1; // down-left counts for both directions
    frames(1);
    EXPECT_EQ(player.x, 698);
    EXPECT_EQ(player.y, 102);
    EXPECT_EQ(player.facing, 1);

    loopState = LOOP_EXIT_DASH;
    player.x = 90;
    frames(1);
    EXPECT_LT(player.x, 100) << "the box no longer applies once the exit has begun";
}

TEST_F(PlayerTest, LeftAndRightTogetherCancelButFaceRight) {
    engine.keyHeld[KEY_LEFT] = engine.keyHeld[KEY_RIGHT] = 1;
    frames(1);
    EXPECT_EQ(player.x, 300);
    EXPECT_EQ(player.facing, 0);
    EXPECT_NEAR(engine.scrollVelocityX, 0, 1e-6);
}

TEST_F(PlayerTest, TheSpreadSwitchChangesOnlyTheGunInUseAndOnlyForThreeToFiveShots) {
    struct Case {
        const char* name;
        int cells;
        int gun;
        int count;
        uint32_t flags;
        uint32_t after;
        const char* message;
    } cases[] = {
        {"base gun to spread", 0, 0, 3, PARALLEL, SPREAD, "Weapon set to Spread"},
        {"base gun back", 0, 0, 3, SPREAD, PARALLEL, "Weapon set to Concentrate"},
        {"base gun of four does not switch", 0, 0, 4, PARALLEL, PARALLEL, nullptr},
        {"powered gun of four", 10, 1, 4, PARALLEL, SPREAD, "Weapon set to Spread"},
        {"powered gun of five to wide", 10, 1, 5, PARALLEL, WIDE_SPREAD, "Weapon set to Spread"},
        {"powered gun of five back", 10, 1, 5, WIDE_SPREAD, PARALLEL, "Weapon set to Concentrate"},
        {"two shots never switch", 10, 1, 2, PARALLEL, PARALLEL, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the global state, so it is rebuilt each time; otherwise the flags and
        // messages of one case would leak into the next.
        SetUp();
        player.ammo[0] = uint8_t(c.cells);
        // Both guns get the same shots and flags, so afterwards a difference between them shows
        // which one was switched.
        for (Weapon* weapon : {&weapons[0], &weapons[1]}) {
            weapon->shots = uint8_t(c.count);
            weapon->flags = c.flags;
        }
        engine.keyHeld[KEY_LSHIFT] = 1;
        frames(1);
        EXPECT_EQ(weapons[c.gun].flags, c.after);
        EXPECT_EQ(weapons[1 - c.gun].flags, c.flags) << "the other gun is untouched";
        EXPECT_EQ(engine.keyHeld[KEY_LSHIFT], 0) << "one press, one switch";
        if (c.message) {
            EXPECT_TRUE(infoShows(c.message));
        }
    }
}

TEST_F(PlayerTest, TheLaserOverheatsAfterHeatNinetyNineAndFiresAgainOnlyWhenCooled) {
    secondary(9, 4);
    player.ammo[1] = 99;
    engine.keyHeld[KEY_SPACE] = 1;
    frames(1);
    // The shot at heat 99 still leaves the ship, and the heat then jumps to 200 instead of 100.
    // With the key still held it does not cool, so the next five frames add no projectile.
    EXPECT_EQ(player.ammo[1], 200);
    EXPECT_EQ(listLength(lists.projectileHead), 1);
    EXPECT_TRUE(infoShows("Laser Overheat!!"));
    frames(5);
    EXPECT_EQ(player.ammo[1], 200);
    EXPECT_EQ(listLength(lists.projectileHead), 1);
}

TEST_F(PlayerTest, TheLaserCoolsEveryEighthFrameWhileNotFiringButNeverBelowOne) {
    secondary(9, 4);
    struct Case {
        const char* what;
        // Cooling falls on counts that leave 1 when divided by 8: 9 does and 10 does not. The
        // firing case uses 17, also a cooling frame, so its rise to 51 shows that firing
        // suppresses the cooling.
        int blink;
        bool firing;
        int heat, after;
    } cases[] = {
        {"cools on frame 1 of 8", 9, false, 50, 49},
        {"not on other frames", 10, false, 50, 50},
        {"not while firing (a shot heats it by one)", 17, true, 50, 51},
        {"never below one", 1, false, 1, 1},
    };
    for (const Case& c : cases) {
        flight.blinkCounter = int8_t(c.blink);
        engine.keyHeld[KEY_SPACE] = c.firing;
        player.ammo[1] = uint8_t(c.heat);
        // The state is not rebuilt between cases, so the reload is cleared to let the firing case
        // shoot in its single frame.
        player.reload[1] = 0;
        frames(1);
        EXPECT_EQ(player.ammo[1], c.after) << c.what;
    }
    engine.keyHeld[KEY_SPACE] = 0;
}

TEST_F(PlayerTest, TheChargerFiresOnReleaseWithTheChargeHeld) {
    secondary(10, 6);
    engine.keyHeld[KEY_SPACE] = 0;
    frames(1);
    EXPECT_EQ(firstProjectile(), nullptr) << "releasing with no charge fires nothing";
    engine.keyHeld[KEY_SPACE] = 1;
    // Holding for 250 frames goes past the full charge, which proves that it stops at 200. The
    // released shot then does 199 damage, one less than the charge, and empties it.
    frames(250);
    EXPECT_EQ(player.ammo[1], 200);
    engine.keyHeld[KEY_SPACE] = 0;
    frames(1);
    ASSERT_NE(firstProjectile(), nullptr);
    EXPECT_EQ(firstProjectile()->damage, 199);
    EXPECT_EQ(player.ammo[1], 0);
}

TEST_F(PlayerTest, RocketsFireOnlyWhileAnyAreLeft) {
    secondary(5, 2);
    player.ammo[1] = 2;
    engine.keyHeld[KEY_SPACE] = 1;
    // Twenty frames with the key held give time for more than two shots, so it is the empty
    // magazine that ends the firing.
    frames(20);
    EXPECT_EQ(player.ammo[1], 0);
    EXPECT_EQ(listLength(lists.projectileHead), 2);
}

TEST_F(PlayerTest, LeavingIsRefusedWhileAPrimaryObjectiveIsOpen) {
    engine.keyHeld[KEY_ESCAPE] = 1;
    mission.remainingPrimary = 1;
    frames(1);
    EXPECT_EQ(loopState, LOOP_FLYING);
    EXPECT_EQ(missionClock.endTime, 0u);
    mission.remainingPrimary = 0;
    // Escape is not pressed again here: the refused attempt leaves the key held, and it takes
    // effect as soon as no primary objective remains.
    frames(1);
    EXPECT_EQ(loopState, LOOP_EXIT_DASH);
    EXPECT_NE(missionClock.endTime, 0u);
}

TEST_F(PlayerTest, PauseAndTheArrowToggleTakeOnePressEach) {
    engine.keyHeld[KEY_P] = 1;
    engine.keyHeld[KEY_T] = 1;
    hud.arrowTimer = 0;
    frames(1);
    EXPECT_EQ(engine.paused, 1);
    EXPECT_EQ(engine.keyHeld[KEY_P], 0);
    EXPECT_EQ(hud.arrowTimer, -1);
    // If the toggle key had not been cleared on the first frame, this second frame would flip the
    // arrow timer back from -1.
    frames(1);
    EXPECT_EQ(hud.arrowTimer, -1);
    engine.paused = 0;

    game.missionNumber = 10;
    engine.buttonHeld[15] = 1;
    frames(1);
    EXPECT_EQ(hud.arrowTimer, -1) << "no arrow toggle in mission 10";
}

TEST_F(PlayerTest, TheDeathSequenceRunsAHundredFramesAndEndsInADebrisBurst) {
    player.shield = 0;
    player.maxShield = 25;
    engine.keyHeld[KEY_UP] = 1;
    // Once the ship is dead, the shield doubles as the frame counter of the death sequence: -1
    // after this frame, -98 after the next 97 with no debris yet, and -99 on the burst. It then
    // stops at -100, so the burst cannot repeat.
    frames(1);
    EXPECT_EQ(player.shield, -1);
    EXPECT_EQ(player.active, 0);
    EXPECT_EQ(engine.keyHeld[KEY_UP], 0);
    frames(97);
    EXPECT_EQ(listLength(lists.debrisHead), 0);
    frames(1);
    EXPECT_EQ(player.shield, -99);
    EXPECT_GE(listLength(lists.debrisHead), 3);
    frames(10);
    EXPECT_EQ(player.shield, -100) << "a wreck only keeps the scroll rules";
}

TEST_F(PlayerTest, TheForcedScrollMissionsRushTheWorldPast) {
    game.missionNumber = 24;
    // Left is held on purpose: the scroll must still run at -6, twice the speed of normal flight
    // to the right, and the ship must keep facing right.
    engine.keyHeld[KEY_LEFT] = 1;
    frames(1);
    EXPECT_FLOAT_EQ(engine.scrollVelocityX, -6);
    EXPECT_FLOAT_EQ(player.dx, -6);
    EXPECT_EQ(player.facing, 0);
}
