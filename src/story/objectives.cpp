// objectives.cpp: mission events turned into objective progress, the outcome messages, time
// limits, concealed objectives, and the story rules of single missions that they bring on.
#include <cstdio>
#include "state/gamestate.h"
#include "state/cheats.h"
#include "state/mission.h"
#include "flight/flightstate.h"
#include "core/audio.h"
#include "core/engine.h"
#include "core/random.h"
#include "flight/hud.h"
#include "flight/collectables.h"
#include "state/craft.h"
#include "state/ids.h"
#include "story/clocks.h"
#include "story/missionrules.h"
#include "story/missions.h"
#include "story/script.h"
#include "flight/aliens.h"

namespace {

// The mission that planet 9 offers in systems 1 and 2 is won inside interceptions.
constexpr int INTERCEPTION_GOAL_PLANET = 9;
constexpr int SLAVES_TO_RESCUE = 250;

constexpr float RIVAL_ENTRY_DISTANCE = 1000.0f;
constexpr const char* ALL_PRIMARY_COMPLETED = "*** All Primary Objectives Completed ***";
// Where a time limit comes to rest after it has been lowered past 0. Objectives without a limit
// hold -2 by default, so they can't be mistaken for ones that have run out.
constexpr int TIME_UP = -1;

int missionNumber() { return game.missionNumber; }

bool matches(const Objective& o, ObjectiveKind kind, int target) {
    return (o.status == STATUS_OPEN || o.status == STATUS_STANDING) && o.kind == kind &&
           (o.target == target || o.target == TARGET_ANY);
}

// The count's line replaces the same objective's last one, so that "4 more to go..." does not
// stand over "5 more to go...". Which of its two wordings it takes is drawn, as it always was.
void showCounter(int objective, const char* text, const char* alternative, int n, GlyphColour glyphColour) {
    char line[64];
    std::snprintf(line, sizeof line, (nextRandom() & 1) == 0 ? alternative : text, n);
    postCountLine(objective, line, glyphColour);
}

void sendRadio(const MissionRadio& radio) {
    if (radio.text) postRadioLine(radio.face, radio.text, true);
}

void reportItemLost(int target, ObjectiveStatus& status, GlyphColour glyphColour) {
    status = STATUS_NEWLY_FAILED;
    if (target == PICKUP_CARGO)
        postInfoLine("Cargo pod destroy!", glyphColour);
    else if (target == PICKUP_ESCAPE_POD)
        postInfoLine("Escape Pod lost!", glyphColour);
    if (target == missionRules().lostItemKind) sendRadio(missionRules().lostItemRadio);
}

void reportProtectedLost(ObjectiveStatus& status) {
    status = STATUS_NEWLY_FAILED;
    sendRadio(missionRules().protectedLostRadio);
}

bool slavesFreed(int kind, int target) {
    return missionNumber() == MISSION_INTERCEPTION && kind == OBJECTIVE_COLLECT && target == PICKUP_SLAVES;
}

// The freed count is raised by the pickup itself, so it is checked at every pickup.
void settleSlaveRescue() {
    Planet& goal = planets[INTERCEPTION_GOAL_PLANET];
    if (goal.missionState != PLANET_OPEN) return;
    if (game.slavesRescued < SLAVES_TO_RESCUE) {
        char line[64];
        std::snprintf(line, sizeof line, "Rescue %d more...", SLAVES_TO_RESCUE - game.slavesRescued);
        postInfoLine(line, GLYPH_CYAN);
    } else {
        postInfoLine("*** Slaves Rescued - Mission Completed ***", GLYPH_GREEN);
        goal.missionState = PLANET_DONE;
    }
}

void settleInterceptionEvent(int kind, int target) {
    Planet& goal = planets[INTERCEPTION_GOAL_PLANET];
    if (kind == OBJECTIVE_COLLECT && target == PICKUP_SLAVES) settleSlaveRescue();
    if (kind == OBJECTIVE_DESTROY && target == CLASS_EXPERIMENTAL_FIGHTER) {
        postInfoLine("*** Experimental Fighter Destroyed - Mission Completed ***", GLYPH_GREEN);
        goal.missionState = PLANET_DONE;
        postRadioLine(FACE_REZIV, "That's one less surprise that DEROZU can spring on us!", true);
        game.experimentalFighterShield = 0;
    }
}

void endTheFight() {
    killAllEnemies();
    stopReinforcements();
}

void bringInTheRival() {
    Craft& rival = aliens[SLOT_RIVAL];
    rival.active = 1;
    rival.x = player.x + RIVAL_ENTRY_DISTANCE;
    rival.y = player.y;
    rival.flags += INVULNERABLE | HOLDS_FIRE;
    setHudTarget(SLOT_RIVAL);
    if (campaignOptions.musicOn && engine.audioChannels) {
        prepareMusicTrack("music/TranceGeneration.mod");
        playMusic(-1);
    }
}

void autoCompleteClearAll(Objective (&group)[OBJECTIVES_PER_GROUP]) {
    for (Objective& o : group) {
        if (o.status != STATUS_OPEN || o.kind != OBJECTIVE_CLEAR_ALL) continue;
        if (flight.enemiesCleared && mission.remainingPrimary + mission.remainingSecondary == 1) {
            o.status = STATUS_NEWLY_ACHIEVED;
            applyTimeLimits();
        }
    }
}

void settlePrimaryMessage(int i) {
    const MissionRules& rules = missionRules();
    ObjectiveStatus& status = mission.primary[i].status;
    if (status == STATUS_NEWLY_ACHIEVED) {
        if (mission.remainingPrimary <= 1) {
            postInfoLine(rules.allPrimaryText ? rules.allPrimaryText : ALL_PRIMARY_COMPLETED, GLYPH_GREEN);
            if (rules.lastPrimaryClearsField && mission.remainingSecondary == 0) endTheFight();
            sendRadio(rules.lastPrimaryRadio);
        } else if (rules.secondPrimaryReportedFailed && i == 1) {
            postInfoLine(">>> Primary Objective Failed <<<", GLYPH_RED);
        } else {
            postInfoLine("*** Primary Objective Completed ***", GLYPH_GREEN);
        }
        status = STATUS_ACHIEVED;
    }
}

void settleSecondaryMessage(int i) {
    ObjectiveStatus& status = mission.secondary[i].status;
    if (status != STATUS_NEWLY_ACHIEVED) return;
    if (mission.remainingSecondary <= 1) {
        postInfoLine("*** All Secondary Objectives Completed ***", GLYPH_GREEN);
        if (missionRules().lastSecondaryClearsField && mission.remainingPrimary == 0) endTheFight();
    } else {
        postInfoLine("*** Secondary Objective Completed ***", GLYPH_GREEN);
    }
    status = STATUS_ACHIEVED;
}

void settleFailureMessages(int i) {
    if (mission.primary[i].status == STATUS_NEWLY_FAILED) {
        postInfoLine(">>> MISSION FAILED <<<", GLYPH_RED);
        mission.primary[i].status = STATUS_FAILED;
    }
    if (mission.secondary[i].status == STATUS_NEWLY_FAILED) {
        postInfoLine(">>> Secondary Objective Failed <<<", GLYPH_RED);
        mission.secondary[i].status = STATUS_FAILED;
    }
}

} // namespace

// countMissionEvent: counts one event from the flight code against the open objectives.
void countMissionEvent(ObjectiveKind kind, int target, int amount) {
    if (missionClock.endTime != 0) {
        // Objectives are settled once the ending has begun, but the freed count still rises with
        // a late pickup, and the planet's task is done when it reaches the mark, not a fight later.
        if (slavesFreed(kind, target)) settleSlaveRescue();
        return;
    }

    // Vur's ship is on the player's side, so its loss comes as the event of a craft to keep alive.
    if (kind == OBJECTIVE_KEEP_ALIVE && target == CLASS_VUR) {
        postInfoLine("Vur has been killed!!", GLYPH_RED);
        postRadioLine(FACE_REZIV, "Vur... I... I'm sorry...", true);
        mission.primary[0].status = STATUS_NEWLY_FAILED;
    }

    bool matched = false;
    for (int i = 0; i < OBJECTIVES_PER_GROUP; i++) {
        Objective& o = mission.primary[i];
        if (!matches(o, kind, target)) continue;
        o.count -= amount;
        applyObjectiveProgress(i, o, target, GLYPH_CYAN);
        matched = true;
    }
    if (matched) return;

    for (int i = 0; i < OBJECTIVES_PER_GROUP; i++) {
        Objective& o = mission.secondary[i];
        if (!matches(o, kind, target)) continue;
        o.count -= amount;
        applyObjectiveProgress(OBJECTIVES_PER_GROUP + i, o, target, GLYPH_YELLOW);
        return;
    }

    if (missionNumber() == MISSION_INTERCEPTION) settleInterceptionEvent(kind, target);
}

// applyObjectiveProgress: the completion, failure or counter message of one matched objective
// whose count has just been lowered.
void applyObjectiveProgress(int slot, Objective& o, int target, GlyphColour glyphColour) {
    const ObjectiveKind kind = o.kind;
    const int32_t n = o.count;
    ObjectiveStatus& status = o.status;
    if (n <= 0 && kind != OBJECTIVE_KEEP_ALIVE) {
        if (kind != OBJECTIVE_KEEP_ITEMS) {
            status = STATUS_NEWLY_ACHIEVED;
            applyTimeLimits();
            if (kind == OBJECTIVE_DISABLE) sendRadio(missionRules().allDisabledRadio);
            return;
        }
        reportItemLost(target, status, glyphColour);
        return;
    }
    switch (kind) {
    case OBJECTIVE_DESTROY:
        if (n <= 10 || n % 10 == 0) showCounter(slot, "Destroy %d more...", "%d more to go...", n, glyphColour);
        break;
    case OBJECTIVE_COLLECT:
        if (target == PICKUP_CARGO || target == PICKUP_ORE)
            showCounter(slot, "Collect %d more...", "%d more to go...", n, glyphColour);
        else if (target == PICKUP_CASH)
            showCounter(slot, "Collect $%d more...", "$%d more to go...", n, glyphColour);
        break;
    case OBJECTIVE_KEEP_ITEMS: reportItemLost(target, status, glyphColour); break;
    case OBJECTIVE_KEEP_ALIVE:
        if (n <= 0) reportProtectedLost(status);
        break;
    case OBJECTIVE_DISABLE: {
        char line[64];
        std::snprintf(line, sizeof line, "Disable %d more...", n);
        postCountLine(slot, line, glyphColour);
        break;
    }
    default: break;
    }
}

void applyTimeLimits() {
    bool timedOpen = false;
    for (int i = 0; i < OBJECTIVES_PER_GROUP; i++) {
        if (mission.primary[i].timeLimit == TIME_UP && mission.primary[i].status == STATUS_OPEN)
            mission.primary[i].status = STATUS_NEWLY_FAILED;
        if (mission.secondary[i].timeLimit == TIME_UP && mission.secondary[i].status == STATUS_OPEN)
            mission.secondary[i].status = STATUS_NEWLY_FAILED;
        if (mission.primary[i].timeLimit >= 0 && mission.primary[i].status == STATUS_OPEN) timedOpen = true;
        if (mission.secondary[i].timeLimit >= 0 && mission.secondary[i].status == STATUS_OPEN) timedOpen = true;
    }
    missionClock.timerActive = timedOpen ? 1 : 0;

    // A failed primary objective that does not end the mission leaves its clock running.
    if (missionRules().countdownOutlivesFailure && mission.primary[0].status < 0) missionClock.timerActive = 1;

    // Surviving until the countdown runs out is the objective.
    if (missionRules().countdownEndWins && mission.primary[0].status < 0) {
        mission.primary[0].status = STATUS_ACHIEVED;
        endTheFight();
        postInfoLine(ALL_PRIMARY_COMPLETED, GLYPH_GREEN);
    }
}

bool revealConcealedObjectives() {
    bool revealed = false;
    for (int i = 0; i < OBJECTIVES_PER_GROUP; i++) {
        if (mission.primary[i].status != STATUS_CONCEALED) continue;
        mission.primary[i].status = STATUS_OPEN;
        char line[OBJECTIVE_TEXT_SIZE + 32];
        std::snprintf(line, sizeof line, "New Objective - %s", mission.primary[i].text);
        postInfoLine(line, GLYPH_CYAN);
        revealed = true;
    }
    if (revealed && missionRules().revealBringsInTheRival) {
        killAllEnemies();
        retimeScriptEvents();
        bringInTheRival();
    }
    return !revealed;
}

// settleObjectives: shows the messages of this frame's status changes, recounts what is open
// and reports whether the mission is complete.
bool settleObjectives() {
    autoCompleteClearAll(mission.primary);
    autoCompleteClearAll(mission.secondary);

    for (int i = 0; i < OBJECTIVES_PER_GROUP; i++) {
        settlePrimaryMessage(i);
        settleSecondaryMessage(i);
        settleFailureMessages(i);
    }

    mission.remainingPrimary = 0;
    mission.remainingSecondary = 0;
    bool complete = true;
    bool clearAllOutstanding = false;
    for (int i = 0; i < OBJECTIVES_PER_GROUP; i++) {
        if (mission.primary[i].kind != OBJECTIVE_NONE) {
            if (mission.primary[i].status == STATUS_OPEN) {
                mission.remainingPrimary++;
                complete = false;
                if (mission.primary[i].kind == OBJECTIVE_CLEAR_ALL) clearAllOutstanding = true;
            } else if (mission.primary[i].status < 0) {
                return false;
            }
        }
        if (mission.secondary[i].kind != OBJECTIVE_NONE && mission.secondary[i].status == STATUS_OPEN) {
            mission.remainingSecondary++;
            complete = false;
            if (mission.secondary[i].kind == OBJECTIVE_CLEAR_ALL) clearAllOutstanding = true;
        }
    }

    if (complete) complete = revealConcealedObjectives();

    // Reinforcements stop so that the last enemies can be cleared.
    if (clearAllOutstanding && mission.remainingPrimary + mission.remainingSecondary == 1) stopReinforcements();
    return complete;
}
