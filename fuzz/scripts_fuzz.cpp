// scripts_fuzz.cpp: a mission's script of radio lines and arrivals ("data/scriptN.txt"; the
// first byte picks the mission), loaded and run through ten minutes of mission clock.
#include "core/engine.h"
#include "harness.h"
#include "state/gamestate.h"
#include "state/mission.h"
#include "story/script.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzing({.font = true});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const int number = takeChoice(bytes, size, MISSION_COUNT);
    useFuzzedEntry({}, numberedEntry("data/script%d.txt", number), bytes, size);
    runGuarded([number] {
        game.missionNumber = uint8_t(number);
        loadMissionScript();
        for (int second = 0; second < 600; second++) {
            missionClock.seconds = second;
            fireScriptEvents();
        }
        retimeScriptEvents();
    });
    forgetInput();
    return 0;
}
