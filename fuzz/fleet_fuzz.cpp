// fleet_fuzz.cpp: a mission's fleet file ("data/aliensN.dat"; the first byte picks the mission)
// set up with the real classes and weapons, then flown for a second.
#include "flight/fleet.h"
#include "harness.h"
#include "state/mission.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzing({.font = true});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const int number = takeChoice(bytes, size, MISSION_COUNT);
    useFuzzedEntry({"data/aliens.dat", "data/weapons.dat"}, numberedEntry("data/aliens%d.dat", number), bytes, size);
    runGuarded([number] {
        loadClassTemplates();
        flyFleet(number, 60);
    });
    forgetInput();
    return 0;
}
