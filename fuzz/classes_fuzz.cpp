// classes_fuzz.cpp: the alien class templates ("data/aliens.dat") as start-up reads them, then
// a real fleet made of them flown for half a second.
#include "flight/fleet.h"
#include "harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzing({.font = true});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    useFuzzedEntry({"data/weapons.dat", "data/aliens1.dat"}, "data/aliens.dat", bytes, size);
    runGuarded([] {
        loadClassTemplates();
        attachClassSprites();
        flyFleet(1, 30);
    });
    forgetInput();
    return 0;
}
