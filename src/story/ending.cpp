// ending.cpp: when a mission's end begins and what each frame of the ending does; the one place
// that ends a flight, by the rules of the mission's row (missionrules.h).
#include "story/ending.h"
#include "core/engine.h"
#include "core/random.h"
#include "flight/collectables.h"
#include "platform/platform.h"
#include "state/craft.h"
#include "state/mission.h"
#include "story/clocks.h"
#include "story/missionrules.h"
#include "story/missions.h"

namespace {

constexpr uint32_t END_DELAY = 4000;       // after the objectives are settled either way
constexpr uint32_t DEATH_END_DELAY = 7000; // after the player's death

// Mines drift in from the right while reinforcements run.
void driftInMine() {
    if (missionClock.reinforcementTimer < 0 || randomMod(10) != 0) return;
    const float x = float(randomMod(699) + 800);
    const int life = 180 + randomMod(60);
    dropCollectable(x, player.y, PICKUP_MINE, MINE_VALUE, life);
}

void armEnd(uint32_t delay) {
    if (missionClock.endTime == 0) missionClock.endTime = platformTicks() + delay;
}

} // namespace

MissionOutcome settleMission() {
    const MissionRules& rules = missionRules();
    if (settleObjectives()) armEnd(END_DELAY);
    if (anyPrimaryFailed() && !rules.failureStartsNoEnd) armEnd(END_DELAY);
    if (missionClock.endTime == 0) return OUTCOME_FLYING;

    // Once the end has begun the jump key is gone.
    engine.inputMode = INPUT_POINTER;
    const bool timeUp = platformTicks() >= missionClock.endTime;
    if (player.shield <= 0) return timeUp ? OUTCOME_DEAD : OUTCOME_DYING;
    if (!timeUp) return OUTCOME_ENDING;
    if (rules.endsWithTheCredits) return OUTCOME_FADING_OUT;
    return anyPrimaryFailed() ? OUTCOME_LOST : OUTCOME_LEAVING;
}

void runMissionRules() {
    if (missionRules().minesDriftIn) driftInMine();
    runReinforcementClock();
    if (player.shield <= 0) armEnd(DEATH_END_DELAY);
}

bool whiteOutDue() { return missionRules().whiteOutWhenKeyCraftDeparts && (aliens[SLOT_KEY_CRAFT].flags & DEPARTED); }

bool missionWon() { return player.shield > 0 && !anyPrimaryFailed(); }

void beginLeaving() { missionClock.endTime = platformTicks() - 1; }
