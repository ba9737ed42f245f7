// shop_fuzz.cpp: the shop's item file ("data/shop.dat"; the first byte picks the star system)
// set up, drawn, and every item bought and sold.
#include "campaign/shop.h"
#include "flight/weapons.h"
#include "harness.h"
#include "state/gamestate.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzing({.font = true});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const int system = takeChoice(bytes, size, SYSTEM_COUNT);
    useFuzzedEntry({"data/weapons.dat"}, "data/shop.dat", bytes, size);
    runGuarded([system] {
        readWeaponTable();
        game.system = int8_t(system);
        game.cash = 100000;
        game.maxPlasmaCells = 100;
        game.maxRockets = 10;
        game.shieldLevel = 1;
        setUpShop();
        runShopFrame();
        for (int item = 0; item < SHOP_ITEM_COUNT; item++) {
            buyItem(item);
            sellItem(item);
            runShopFrame();
        }
    });
    forgetInput();
    return 0;
}
