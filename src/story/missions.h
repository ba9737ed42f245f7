// missions.h: the mission rules: loading the definitions, launching one, its objectives and
// events, the countdown and the outcome.
#pragma once
#include <cstdio>
#include "core/datafile.h"
#include "core/glyphcolour.h"
#include "state/mission.h"

void loadMissionDefinitions();
void beginMission(int missionNumber);
bool anyPrimaryFailed();
extern const DataSchema MISSION_FILE;
void readMissionDefinition(DataReader& file, MissionState& definition); // one mission file's blocks
void readMissionDefinition(FILE* in, MissionState& definition);

// Mission events and outcome. countMissionEvent is the handler behind reportMissionEvent.
void countMissionEvent(ObjectiveKind kind, int target, int amount);
// The messages of the objectives' changes since the last settling, what is open now, and
// whether the mission is complete. Twice a frame (ending.h, clocks.h): each message is tied to a
// status change, so the second settling repeats none.
bool settleObjectives();
// The progress of an objective an event of `target` has just counted against: `slot` is 0..2
// for the primary objectives and 3..5 for the secondary ones, so its counts replace one another
// on the screen.
void applyObjectiveProgress(int slot, Objective& objective, int target, GlyphColour glyphColour);
void applyTimeLimits();           // fails timed-out objectives, recomputes timerActive
bool revealConcealedObjectives(); // true when nothing was revealed

// Mission messages go out through these, so tests can read them without a screen.
extern void (*postInfoLine)(const char* text, GlyphColour glyphColour);
extern void (*postCountLine)(int count, const char* text, GlyphColour glyphColour); // showCountLine
extern void (*postRadioLine)(int face, const char* text, bool force);
void resetMissionHooks(); // as a freshly loaded program has it
