// weapons_fuzz.cpp: "data/weapons.dat" as start-up reads it, then every weapon fired a few
// frames by the player and by an enemy.
#include "flight/player.h"
#include "flight/weapons.h"
#include "harness.h"
#include "state/craft.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzing({.font = true});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    useFuzzedEntry({}, "data/weapons.dat", bytes, size);
    runGuarded([] {
        readWeaponTable();
        attachWeaponSprites();
        setUpPlayer();
        Craft& enemy = aliens[0];
        // Assigning a whole Craft resets every field not named here, so nothing from the previous
        // input's enemy carries over; it owns itself, as the shooter.
        enemy = Craft{.active = 1, .shield = 10, .maxShield = 10, .owner = &enemy, .flags = ENEMY, .x = 400, .y = 200};
        enemy.target = &player;
        for (int weapon = 0; weapon < WEAPON_COUNT; weapon++) {
            player.weapon[0] = enemy.weapon[0] = int8_t(weapon);
            // Zeroed for each weapon, so a reload time left by the previous one cannot carry over
            // to this shot.
            player.reload[0] = enemy.reload[0] = 0;
            fireWeaponSlot(player, 0);
            fireWeaponSlot(enemy, 0);
            // Shots are not cleared between weapons here, so one outliving three frames moves on
            // beside the next weapon's.
            for (int frame = 0; frame < 3; frame++) updateProjectiles();
        }
    });
    forgetInput();
    return 0;
}
