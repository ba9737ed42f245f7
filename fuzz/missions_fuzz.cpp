// missions_fuzz.cpp: a mission definition ("data/missionNN.dat"; the first byte picks which),
// read with the other 27 real ones, launched, and its objectives counted and timed.
#include <string>
#include <vector>
#include "core/engine.h"
#include "harness.h"
#include "state/mission.h"
#include "story/clocks.h"
#include "story/missions.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzing({.font = true});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const int number = takeChoice(bytes, size, MISSION_COUNT);
    std::vector<std::string> others;
    // The fuzzed number is left out here, so its name enters the package once, with the fuzzed
    // bytes; for number 5, the list holds every mission but mission05.
    for (int n = 0; n < MISSION_COUNT; n++)
        if (n != number) others.push_back(numberedEntry("data/mission%.2d.dat", n));
    useFuzzedEntry(others, numberedEntry("data/mission%.2d.dat", number), bytes, size);
    runGuarded([number] {
        loadMissionDefinitions();
        beginMission(number);
        // Eight kinds times six targets gives 48 events of 100 each, sent before the first
        // settling so that it has counts to work on.
        for (int kind = 0; kind < 8; kind++)
            for (int target : {-1, 0, 1, 3, 10, 25}) countMissionEvent(ObjectiveKind(kind), target, 100);
        settleObjectives();
        missionClock.timerActive = 1;
        for (int second = 0; second < 200; second++) {
            // Zeroed before every call so the countdown need not wait for real time between its
            // 200 steps.
            missionClock.nextTimerTick = 0;
            runMissionCountdown();
        }
        applyTimeLimits();
        revealConcealedObjectives();
        // Settled again because time limits and revealed objectives come after the first settling.
        settleObjectives();
    });
    forgetInput();
    return 0;
}
