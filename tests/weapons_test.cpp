// Firing patterns, reloads and ammunition, projectile hits and damage, blasts and the beam.
#include <algorithm>
#include <vector>
#include "flight_fixture.h"
#include "state/cheats.h"
#include "flight/weapons.h"
#include "flight/objectlists.h"

// Checks the weapon code against global state: the weapon table, the player, the alien slots and
// the linked lists of projectiles and collectables. Each test fills a table entry through `gun`,
// then takes one of two routes. Firing tests go through `fireWeaponSlot`, which handles reload and
// ammunition, and inspect the projectiles it leaves. Hit tests place a motionless shot with
// `shotAt` and run `updateProjectiles` to see who is hurt and whether the shot survives. Tests
// that expect a second volley from a slot clear its reload first.
class WeaponsTest : public FlightTest {
protected:
    // Overwrites the shared table entry in place and leaves its other fields as they were. The
    // narrowing casts limit `count` and `damage` to 255 and `reload` to 127.
    static Weapon& gun(int index, int kind, int count, uint32_t flags, int damage = 1, int reload = 10) {
        Weapon& weapon = weapons[index];
        weapon.kind = int8_t(kind);
        weapon.shots = uint8_t(count);
        weapon.flags = flags;
        weapon.damage = uint8_t(damage);
        weapon.reload = int8_t(reload);
        weapon.speed = 10;
        weapon.sprite[0] = weapon.sprite[1] = imageTables.sharedImage[51];
        return weapon;
    }
    // Rows are kept relative to the shooter, so expected values hold wherever the ship stands.
    struct Shot {
        int yOffset;
        float dy;
    };
    // Walks the list from its first projectile, so the result is in list order and expected rows
    // must be written in that order. The offset is cut to a whole pixel.
    static std::vector<Shot> shots(const Craft& shooter) {
        std::vector<Shot> result;
        for (Projectile* shot = firstProjectile(); shot; shot = shot->next)
            result.push_back({int(shot->y - shooter.y), shot->dy});
        return result;
    }
    // A projectile of `weapon` fired by `shooter`, placed at (x, y).
    static Projectile& shotAt(Weapon& weapon, Craft& shooter, float x, float y) {
        // Spawning directly bypasses `fireWeaponSlot`, so no reload is set and no ammunition is
        // taken. The new shot is then picked up from the list's tail, which relies on spawning
        // appending there.
        spawnProjectile(weapon, shooter, 0, 0);
        Projectile& shot = *lists.projectileTail;
        shot.x = x;
        shot.y = y;
        // With no speed of its own the shot stays where the test put it, and any velocity seen
        // later comes from the update.
        shot.dx = shot.dy = 0;
        return shot;
    }
};

// Rows are multiples of h: a single shot leaves at 3h = 9, a pair at 2h and 4h, and four shots add
// h and 5h but skip the middle. The wide spread gives five shots even with a count of 1.
TEST_F(WeaponsTest, EachPatternSpawnsItsRowsAndAngles) {
    // The ship is 30x16, so h = 3.
    struct Case {
        const char* name;
        uint32_t flags;
        int count;
        std::vector<std::pair<int, float>> expected;
    } cases[] = {
        {"parallel 1", PARALLEL, 1, {{9, 0}}},
        {"parallel 2", PARALLEL, 2, {{6, 0}, {12, 0}}},
        {"parallel 4", PARALLEL, 4, {{3, 0}, {6, 0}, {12, 0}, {15, 0}}},
        {"parallel 6 fires nothing", PARALLEL, 6, {}},
        {"spread 3", SPREAD, 3, {{6, -1}, {9, 0}, {12, 1}}},
        {"spread 4", SPREAD, 4, {{6, -1}, {6, 0}, {12, 0}, {12, 1}}},
        {"wide spread", WIDE_SPREAD, 1, {{3, -2}, {6, -1}, {9, 0}, {12, 1}, {15, 2}}},
        {"parallel wins over spread", PARALLEL | SPREAD, 1, {{9, 0}}},
        {"no pattern fires nothing", HOMING, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetLists();
        gun(0, 1, c.count, c.flags);
        // The preceding case left the reload at 10, so it is cleared before firing again.
        player.reload[0] = 0;
        player.ammo[0] = 10;
        fireWeaponSlot(player, 0);
        std::vector<Shot> fired = shots(player);
        // Must be an ASSERT: the loop below indexes `expected` by the number of shots fired, and a
        // longer result would read past its end.
        ASSERT_EQ(fired.size(), c.expected.size());
        for (size_t i = 0; i < fired.size(); i++) {
            EXPECT_EQ(fired[i].yOffset, c.expected[i].first);
            EXPECT_FLOAT_EQ(fired[i].dy, c.expected[i].second);
        }
        EXPECT_EQ(player.reload[0], 10) << "the reload is set even when nothing fires";
    }
}

// The table entry reloads in 10, so half rate shows as 20. The last case uses the same slot as the
// first and differs just in weapon kind, which shows that the kind alone lifts the penalty.
TEST_F(WeaponsTest, EnemiesReloadAtHalfRateExceptTheKeyCraftTheRivalAndStreamFire) {
    struct Case {
        const char* name;
        int slot;
        int kind;
        int reload;
    } cases[] = {
        {"ordinary enemy", 3, 1, 20},
        {"key craft", SLOT_KEY_CRAFT, 1, 10},
        {"rival", SLOT_RIVAL, 1, 10},
        {"stream fire", 3, 9, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Craft& enemy = placeAlien(c.slot, ENEMY, 500, 300);
        gun(2, c.kind, 1, PARALLEL);
        enemy.weapon[0] = 2;
        fireWeaponSlot(enemy, 0);
        EXPECT_EQ(enemy.reload[0], c.reload);
        // Empties the slot so that the next case does not share the sky with this craft.
        aliens[c.slot] = Craft{};
    }
}

// Firing the last cell takes ammo from 1 to 0, which switches the primary back to entry 0 and cuts
// entry 1 from three shots of damage 3 to one shot of damage 1.
TEST_F(WeaponsTest, PlasmaCellsRunOutAndTakeThePowerUpsWithThem) {
    gun(0, 1, 1, PARALLEL, 1);
    gun(1, 1, 3, PARALLEL, 3);
    player.weapon[0] = 1;
    player.ammo[0] = 1;
    fireWeaponSlot(player, 0);
    EXPECT_EQ(player.ammo[0], 0);
    EXPECT_EQ(player.weapon[0], 0);
    EXPECT_EQ(weapons[1].damage, 1);
    EXPECT_EQ(weapons[1].shots, 1);

    // The entry was just reset by the empty magazine, so it is set up again, now with kind 4.
    gun(1, 4, 1, PARALLEL);
    player.weapon[0] = 1;
    player.ammo[0] = 5;
    player.reload[0] = 0;
    fireWeaponSlot(player, 0);
    EXPECT_EQ(player.ammo[0], 5) << "a laser-kind primary uses no cells";
}

// The point is taken before the comparison: a charge of 50 becomes 49 and gives a plain kind 1
// shot of damage 1, while 51 becomes 50 and gives a kind 6 shot of damage 50. The table damage is
// 0, so the damage seen comes from the charge.
TEST_F(WeaponsTest, TheChargeShotNeedsMoreThanFortyNineAfterFiringTakesItsPoint) {
    gun(10, 6, 1, PARALLEL, 0);
    player.weapon[1] = 10;
    struct Case {
        int charge;
        int kind;
        int damage;
    } cases[] = {{50, 1, 1}, {51, 6, 50}, {200, 6, 199}};
    for (const Case& c : cases) {
        resetLists();
        player.reload[1] = 0;
        player.ammo[1] = uint8_t(c.charge);
        fireWeaponSlot(player, 1);
        ASSERT_NE(firstProjectile(), nullptr);
        EXPECT_EQ(firstProjectile()->kind, c.kind) << "charge " << c.charge;
        EXPECT_EQ(firstProjectile()->damage, c.damage) << "charge " << c.charge;
    }
}

TEST_F(WeaponsTest, AnAimedShotFliesAtTheTargetEvenFromPointBlank) {
    Craft& enemy = placeAlien(3, ENEMY, 500, 300);
    gun(14, 1, 1, PARALLEL | AIMED);
    enemy.weapon[0] = 14;
    enemy.target = &player;
    player.x = enemy.x - 160;
    player.y = enemy.y + 80;
    fireWeaponSlot(enemy, 0);
    ASSERT_NE(firstProjectile(), nullptr);
    // The offset (-160, 80) is divided by 20 on both axes, giving (-8, 4), so the direction is
    // kept.
    EXPECT_FLOAT_EQ(firstProjectile()->dx, -160 / 20);
    EXPECT_FLOAT_EQ(firstProjectile()->dy, 80 / 20);

    resetLists();
    enemy.reload[0] = 0;
    // At this range the offset (-5, 3) becomes the velocity unchanged. The divisor must not drop
    // below one, or the division would fail or overshoot the target.
    player.x = enemy.x - 5;
    player.y = enemy.y + 3;
    fireWeaponSlot(enemy, 0);
    ASSERT_NE(firstProjectile(), nullptr);
    EXPECT_FLOAT_EQ(firstProjectile()->dx, -5);
    EXPECT_FLOAT_EQ(firstProjectile()->dy, 3);
}

TEST_F(WeaponsTest, AWeaponIndexOutsideTheTableIsSkippedWithOneConsoleLine) {
    Craft& enemy = placeAlien(3, ENEMY, 500, 300);
    enemy.weapon[0] = 42;
    // Output is held back until `GetCapturedStderr` ends the capture, so both calls fall inside it
    // and their newlines can be counted together.
    testing::internal::CaptureStderr();
    fireWeaponSlot(enemy, 0);
    fireWeaponSlot(enemy, 0);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(firstProjectile(), nullptr);
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1);
    EXPECT_NE(printed.find("42"), std::string::npos);
}

// Both shots overlap a craft, but only the enemy's is spent: its shield goes from 10 to 7, and the
// shot over the wingman stays in the list.
TEST_F(WeaponsTest, PlayerShotsHitEnemiesButPassThroughFriendsAndTheirOwnSide) {
    Weapon& plasma = gun(0, 1, 1, PARALLEL, 3);
    Craft& enemy = placeAlien(3, ENEMY, 500, 300);
    Craft& wingman = placeAlien(16, FRIEND, 200, 300);
    shotAt(plasma, player, enemy.x + 5, enemy.y + 5);
    shotAt(plasma, player, wingman.x + 5, wingman.y + 5);
    updateProjectiles();
    EXPECT_EQ(enemy.shield, 7);
    EXPECT_EQ(enemy.hitFlash, 5);
    EXPECT_EQ(wingman.shield, 10);
    EXPECT_EQ(listLength(lists.projectileHead), 1) << "the shot at the enemy was used up";
}

// The link runs one way, from turret to carrier, and the carrier has no owner set here. The
// turret's shot must still spare the craft that owns it.
TEST_F(WeaponsTest, AShotNeverHitsCraftThatShareItsOwner) {
    Craft& carrier = placeAlien(14, ENEMY, 500, 300);
    Craft& turret = placeAlien(12, ENEMY, 520, 300);
    turret.owner = &carrier;
    Weapon& rocket = gun(5, 2, 1, PARALLEL, 4);
    shotAt(rocket, turret, carrier.x + 2, carrier.y + 2);
    updateProjectiles();
    EXPECT_EQ(carrier.shield, 10);
    EXPECT_EQ(turret.shield, 10);
}

TEST_F(WeaponsTest, InvulnerableCraftSwallowShotsUnharmed) {
    Weapon& plasma = gun(0, 1, 1, PARALLEL, 3);
    Craft& station = placeAlien(3, ENEMY | INVULNERABLE, 500, 300);
    shotAt(plasma, player, station.x, station.y);
    updateProjectiles();
    EXPECT_EQ(station.shield, 10);
    EXPECT_EQ(listLength(lists.projectileHead), 0);
}

// All three craft stand on the same spot, so one update must hit each of them without using up the
// shot.
TEST_F(WeaponsTest, AChargeShotPiercesWeakCraftAndLivesLongerForEachBigKill) {
    Weapon& charger = gun(10, 6, 1, PARALLEL, 0);
    for (int slot : {3, 4, 5}) placeAlien(slot, ENEMY, 500, 300, 5);
    // Set before the shot is made, since the charge supplies the damage. No firing point is taken
    // on this route, so the full 60 applies and each shield ends at 5 - 60 = -55.
    player.ammo[1] = 60;
    Projectile& shot = shotAt(charger, player, 505, 305);
    updateProjectiles();
    for (int slot : {3, 4, 5}) EXPECT_EQ(aliens[slot].shield, 5 - 60);
    // Each of the three kills adds 55 to the starting 300, and the update itself uses one: 300 +
    // 165 - 1 = 464.
    EXPECT_EQ(shot.life, 300 + 3 * 55 - 1);
    EXPECT_EQ(listLength(lists.projectileHead), 1);
}

// Two hits of 6 must bring `systems` to exactly 0, not below it, and leave the shield at its full
// 10.
TEST_F(WeaponsTest, DisablingShotsLowerSystemsAndDisableOnce) {
    Weapon& ion = gun(16, 1, 1, PARALLEL | DISABLING, 6);
    Craft& freighter = placeAlien(3, ENEMY, 500, 300);
    shotAt(ion, player, freighter.x, freighter.y);
    shotAt(ion, player, freighter.x, freighter.y);
    updateProjectiles();
    EXPECT_EQ(freighter.shield, 10);
    EXPECT_TRUE(freighter.flags & DISABLED);
    EXPECT_EQ(freighter.systems, 0);
}

TEST_F(WeaponsTest, EnemyFireHurtsThePlayerAndWarnsAsTheShieldGoesLow) {
    Craft& enemy = placeAlien(3, ENEMY, 500, 300);
    Weapon& plasma = gun(2, 1, 1, PARALLEL, 5);
    player.shield = 36;
    shotAt(plasma, enemy, player.x + 1, player.y + 1);
    updateProjectiles();
    EXPECT_EQ(player.shield, 31);
    EXPECT_EQ(player.hitFlash, 5);
    EXPECT_TRUE(infoShows("!!! WARNING: SHIELD LOW !!!"));

    // The same hit is repeated with the cheat on, so the shield has to stay at the 31 left by 36 -
    // 5.
    cheats.infiniteShield = 1;
    shotAt(plasma, enemy, player.x + 1, player.y + 1);
    updateProjectiles();
    EXPECT_EQ(player.shield, 31) << "unlimited shield while the mission runs";
}

TEST_F(WeaponsTest, AShotSetsOffAMineAndTheMineLeavesTheList) {
    Weapon& plasma = gun(0, 1, 1, PARALLEL, 1);
    dropCollectable(600, 100, PICKUP_MINE, 25, 1000);
    Collectable* mine = firstCollectable();
    // Aims at the mine's position plus one step of its own velocity.
    shotAt(plasma, player, mine->x + mine->dx, mine->y + mine->dy);
    game.minesDestroyed = 0;
    updateProjectiles();
    EXPECT_EQ(collectableCount(), 0);
    // Once the last node is gone the tail must point back at the head, or the next append would
    // hang from a node no longer in the list. `mine` must not be read after the update for the
    // same reason.
    EXPECT_EQ(lists.collectableTail, lists.collectableHead);
    EXPECT_EQ(game.minesDestroyed, 1);
    EXPECT_EQ(listLength(lists.projectileHead), 0);
}

TEST_F(WeaponsTest, PlayerShotsDestroyCargoPodsButNotThePrisonerPod) {
    Weapon& plasma = gun(0, 1, 1, PARALLEL, 1);
    Craft& freighter = placeAlien(3, ENEMY, 500, 100);
    cargo[0] = {.active = 1, .dropKind = PICKUP_CARGO, .x = 300, .y = 450};
    cargo[0].owner = &freighter;
    cargo[0].sprite = imageTables.sharedImage[32];
    // The copy shares owner and sprite, so apart from its place the second pod differs only in
    // `dropKind`, which decides that it survives. Its shot is still used up.
    cargo[1] = cargo[0];
    cargo[1].dropKind = 12;
    cargo[1].y = 500;
    shotAt(plasma, player, 300, 450);
    shotAt(plasma, player, 300, 500);
    updateProjectiles();
    EXPECT_FALSE(cargo[0].active);
    EXPECT_TRUE(cargo[1].active);
    EXPECT_EQ(listLength(lists.projectileHead), 0);
}

TEST_F(WeaponsTest, AShockwaveBurstsAtTheEndOfItsLifeAndCanHurtItsOwnPlayer) {
    Weapon& bomb = gun(17, 3, 1, PARALLEL | SHOCKWAVE, 1);
    Projectile& shot = shotAt(bomb, player, player.x + 10, player.y);
    // Any of three starting lives is accepted. The test then forces the life to 1 so that the next
    // update is the last, whichever was picked.
    EXPECT_TRUE(shot.life == 60 || shot.life == 120 || shot.life == 180);
    shot.life = 1;
    player.shield = 50;
    updateProjectiles();
    EXPECT_LT(player.shield, 50);
    EXPECT_TRUE(infoShows("Warning: Missile Shockwave Damage!!"));
    EXPECT_EQ(listLength(lists.projectileHead), 0);
}

// The target lies right and up, and y grows downwards, so one update from rest gives +0.25 across
// and -0.25 down.
TEST_F(WeaponsTest, AHomingShotTurnsTowardsItsTargetAndDropsACloakedOne) {
    Weapon& missile = gun(11, 2, 1, PARALLEL | HOMING, 5);
    Craft& enemy = placeAlien(3, ENEMY, 500, 100);
    Projectile& shot = shotAt(missile, player, 300, 300);
    shot.target = &enemy;
    updateProjectiles();
    EXPECT_FLOAT_EQ(shot.dx, 0.25f);
    EXPECT_FLOAT_EQ(shot.dy, -0.25f);
    enemy.flags |= CLOAKED;
    updateProjectiles();
    EXPECT_EQ(shot.target, nullptr);
}

// The craft and the player stand in one row at y = 300, so the beam has to pass through the nearer
// ones to reach the player at 600. Each one burnt loses a single point.
TEST_F(WeaponsTest, TheBeamBurnsEveryoneInItsPathExceptItsOwnClass) {
    Craft& gunship = placeAlien(3, ENEMY | BEAM_ON, 100, 300);
    gunship.classId = 7;
    gunship.flameY = 8;
    // Two units of charge last for two calls of `fireBeam`; the second switches the beam off.
    gunship.ammo[0] = 2;
    Craft& other = placeAlien(4, ENEMY, 400, 300);
    Craft& sameClass = placeAlien(5, ENEMY, 450, 300);
    sameClass.classId = 7;
    player.x = 600;
    player.y = 300;
    player.shield = 50;
    fireBeam(gunship);
    EXPECT_EQ(player.shield, 49);
    EXPECT_EQ(other.shield, 9);
    EXPECT_EQ(sameClass.shield, 10);
    fireBeam(gunship);
    EXPECT_FALSE(gunship.flags & BEAM_ON) << "the charge is spent";
}
