// save_fuzz.cpp: a save file as the title screen loads it (over a new campaign) and lists it;
// a campaign that loads is then flown a few HUD frames and shown in the shop.
#include <cstdio>
#include "campaign/progress.h"
#include "campaign/savegame.h"
#include "campaign/shop.h"
#include "core/engine.h"
#include "flight/hud.h"
#include "flight/player.h"
#include "harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzing({.font = true});
    useFuzzedEntry(
        {"data/weapons.dat",   "data/shop.dat",      "data/mission00.dat", "data/mission01.dat", "data/mission02.dat",
         "data/mission03.dat", "data/mission04.dat", "data/mission05.dat", "data/mission06.dat", "data/mission07.dat",
         "data/mission08.dat", "data/mission09.dat", "data/mission10.dat", "data/mission11.dat", "data/mission12.dat",
         "data/mission13.dat", "data/mission14.dat", "data/mission15.dat", "data/mission16.dat", "data/mission17.dat",
         "data/mission18.dat", "data/mission19.dat", "data/mission20.dat", "data/mission21.dat", "data/mission22.dat",
         "data/mission23.dat", "data/mission24.dat", "data/mission25.dat", "data/mission26.dat", "data/mission27.dat"},
        "", nullptr, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const std::string path = scratchPath("save01.dat");
    writeScratchFile(path, bytes, size);
    runGuarded([] {
        newGame();
        engine.inputMode = INPUT_TYPED;
        scanSaveSlots();
        if (!loadGame(1)) return;
        setUpPlayer();
        for (int frame = 0; frame < 3; frame++) drawHud();
        setUpShop();
        runShopFrame();
    });
    forgetInput();
    return 0;
}
