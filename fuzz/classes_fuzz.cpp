// classes_fuzz.cpp: the alien class templates ("data/aliens.dat") as start-up reads them, then
// a real fleet made of them flown for half a second.
#include "flight/fleet.h"
#include "flight/player.h"
#include "flight/weapons.h"
#include "game/flightloop.h"
#include "harness.h"
#include "state/gamestate.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzing({.font = true});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    useFuzzedEntry({"data/weapons.dat", "data/aliens1.dat"}, "data/aliens.dat", bytes, size);
    runGuarded([] {
        loadClassTemplates();
        attachClassSprites();
        readWeaponTable();
        game.missionNumber = 1;
        game.shieldLevel = 1;
        setUpPlayer();
        setUpFleet();
        for (int frame = 0; frame < 30; frame++) updateFlight();
    });
    forgetInput();
    return 0;
}
