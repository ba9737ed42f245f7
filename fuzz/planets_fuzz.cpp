// planets_fuzz.cpp: a star system's planet file (the first byte picks the system) loaded and
// drawn on the turning system map.
#include "campaign/starmap.h"
#include "core/engine.h"
#include "harness.h"
#include "state/gamestate.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzing({.font = true});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const char* const FILES[SYSTEM_COUNT] = {"data/planets_spirit.dat", "data/planets_eyananth.dat",
                                                    "data/planets_mordor.dat", "data/planets_sol.dat"};
    const int system = takeChoice(bytes, size, SYSTEM_COUNT);
    useFuzzedEntry({}, FILES[system], bytes, size);
    runGuarded([system] {
        game.system = int8_t(system);
        loadPlanets();
        for (int frame = 0; frame < 30; frame++) {
            engine.pointerX = 30 * frame;
            engine.pointerY = 20 * frame;
            engine.keyHeld[KEY_LCTRL] = frame % 2;
            drawSystemMap(300.0f + frame, 300.0f + 2 * frame);
        }
    });
    forgetInput();
    return 0;
}
