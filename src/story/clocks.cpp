// clocks.cpp: the running mission's clocks: the seconds flown, the countdown and the time limits
// it lowers, and the reinforcements' clock with how many more may come.
#include "story/clocks.h"
#include "core/audio.h"
#include "flight/fleet.h"
#include "platform/platform.h"
#include "state/cheats.h"
#include "state/craft.h"
#include "state/mission.h"
#include "story/missions.h"
#include "story/script.h"

namespace {

constexpr uint32_t SECOND = 1000;
// As many reinforcements as a mission without a count of enemies to destroy may bring.
constexpr int32_t UNLIMITED_SPAWNS = 999999999;

void lowerTimeLimits() {
    for (int i = 0; i < OBJECTIVES_PER_GROUP; i++) {
        if (mission.primary[i].timeLimit >= 0) mission.primary[i].timeLimit--;
        if (mission.secondary[i].timeLimit >= 0) mission.secondary[i].timeLimit--;
    }
}

void timeStep() {
    lowerTimeLimits();
    applyTimeLimits();
    fireScriptEvents();
}

// A mission that counts the enemies to destroy brings no more than are still to be destroyed.
int32_t startingSpawnBudget() {
    int32_t budget = UNLIMITED_SPAWNS;
    for (int i = 0; i < OBJECTIVES_PER_GROUP; i++) {
        if (mission.primary[i].kind == OBJECTIVE_DESTROY && mission.primary[i].target == TARGET_ANY)
            budget = mission.primary[i].count;
        else if (mission.primary[i].kind == OBJECTIVE_CLEAR_ALL)
            budget = UNLIMITED_SPAWNS;
    }
    for (const Craft& craft : aliens)
        if (craft.active && (craft.flags & ENEMY)) budget--;
    return budget;
}

} // namespace

void startMissionClocks() {
    const uint32_t now = platformTicks();
    missionClock.nextTimerTick = now + SECOND;
    missionClock.nextClockTick = now + SECOND;
    missionClock.endTime = 0;
    missionClock.reinforcementsLeft = startingSpawnBudget();
}

// runMissionCountdown: lowers the time limits at each minute boundary and at every second spent
// at 0:00.
void runMissionCountdown() {
    if (!missionClock.timerActive || cheats.infiniteTime || player.shield <= 0) return;
    uint32_t now = platformTicks();
    if (now < missionClock.nextTimerTick) return;

    if (missionClock.timerSeconds >= 2 && missionClock.timerSeconds <= 11 && missionClock.timerMinutes == 0)
        playEffect(SFX_CLOCK);

    if (missionClock.timerSeconds > 0) {
        missionClock.timerSeconds--;
        missionClock.nextTimerTick = now + SECOND;
    } else if (missionClock.timerMinutes > 0) {
        missionClock.timerMinutes--;
        missionClock.timerSeconds = 59;
        missionClock.nextTimerTick = now + SECOND;
        timeStep();
    }

    if (missionClock.timerMinutes == 0 && missionClock.timerSeconds == 0) {
        timeStep();
        missionClock.nextTimerTick = now + SECOND;
    }
}

// The objectives are settled here a second time in the frame, after the flight's events: a
// completion, the field cleared for it and the stop of the clock belong to the frame they
// happened in (the frame's first settling, settleMission, ends the mission on them).
void runMissionClocks() {
    if (!settleObjectives() && platformTicks() >= missionClock.nextClockTick) {
        missionClock.seconds++;
        missionClock.nextClockTick = platformTicks() + SECOND;
        if (missionClock.endTime == 0) fireScriptEvents();
    }
    if (missionClock.timerActive && !cheats.infiniteTime && player.shield > 0) runMissionCountdown();
}

void runReinforcementClock() {
    int32_t& timer = missionClock.reinforcementTimer;
    if (timer < 0) return;
    timer--;
    if (timer < 0)
        timer = mission.reinforcementPeriod;
    else if (timer > mission.reinforcementPeriod)
        timer = 0;
    if (timer == 0 && missionClock.reinforcementsLeft > 0) missionClock.reinforcementsLeft -= spawnReinforcement();
}

void stopReinforcements() { missionClock.reinforcementTimer = -1; }
