// missions.h: the 28 mission definitions, the running mission's record and its objectives.
#pragma once
#include <cstdint>
#include <cstdio>

constexpr int MISSION_COUNT = 28;
constexpr int OBJECTIVES_PER_GROUP = 3;
constexpr int OBJECTIVE_TEXT_SIZE = 50;
constexpr int MISSION_INTERCEPTION = 27;
constexpr int MISSION_FINAL = 26;

// Story missions that carry rules of their own.
enum StoryMission : int {
    MISSION_FIRST = 0,
    MISSION_FIRST_PAYMENT = 1, // the summary takes $500
    MISSION_CARGO_PODS = 2,
    MISSION_SPIRIT_FINALE = 5,
    MISSION_REZIZO_JOINS = 7,
    MISSION_CREW_SHIP = 8,
    MISSION_DISABLE_SHIPS = 9,
    MISSION_ASTEROIDS = 10,
    MISSION_RIVAL_APPEARS = 11,
    MISSION_ESCAPE_PODS = 13,
    MISSION_ASTEROIDS_AGAIN = 15,
    MISSION_SECOND_PAYMENT = 16, // the summary takes $2000
    MISSION_FALSE_OBJECTIVE = 17,
    MISSION_MORDOR_FINALE = 18,
    MISSION_SURVIVAL = 24,
    MISSION_CHASE_ZODADIV = 25,
};

enum ObjectiveKind : int8_t {
    OBJECTIVE_NONE = 0,
    OBJECTIVE_CLEAR_ALL = 1,
    OBJECTIVE_DESTROY = 2,
    OBJECTIVE_COLLECT = 3,
    OBJECTIVE_KEEP_ITEMS = 4,
    OBJECTIVE_KEEP_ALIVE = 5,
    OBJECTIVE_DISABLE = 6,
    OBJECTIVE_FLEE = 7,
};

enum ObjectiveStatus : int32_t {
    STATUS_NEWLY_FAILED = -2,
    STATUS_FAILED = -1,
    STATUS_OPEN = 0,
    STATUS_ACHIEVED = 1,
    STATUS_NEWLY_ACHIEVED = 2,
    STATUS_STANDING = 3,
    STATUS_CONCEALED = 4,
};

constexpr int TARGET_ANY = 100;

struct MissionState {
    char primaryText[OBJECTIVES_PER_GROUP][OBJECTIVE_TEXT_SIZE];
    int8_t primaryKind[OBJECTIVES_PER_GROUP];
    int8_t primaryTarget[OBJECTIVES_PER_GROUP];
    int32_t primaryCount[OBJECTIVES_PER_GROUP];
    int8_t primaryTimeLimit[OBJECTIVES_PER_GROUP];
    int32_t primaryStatus[OBJECTIVES_PER_GROUP];
    char secondaryText[OBJECTIVES_PER_GROUP][OBJECTIVE_TEXT_SIZE];
    int8_t secondaryKind[OBJECTIVES_PER_GROUP];
    int8_t secondaryTarget[OBJECTIVES_PER_GROUP];
    int32_t secondaryCount[OBJECTIVES_PER_GROUP];
    int8_t secondaryTimeLimit[OBJECTIVES_PER_GROUP];
    int32_t secondaryStatus[OBJECTIVES_PER_GROUP];
    int8_t remainingPrimary;
    int8_t remainingSecondary;
    int32_t reinforcementPeriod;
};

extern MissionState mission;
extern MissionState missionTable[MISSION_COUNT];

void loadMissionDefinitions();
void beginMission(int missionNumber);
bool anyPrimaryFailed();
void readMissionDefinition(FILE* in, MissionState& definition); // one mission file's blocks
FILE* openPackageText(const char* name, bool mustExist);        // package opened at the entry, or null

// Mission events and outcome
void reportMissionEvent(int kind, int target, int amount);
bool evaluateObjectives(); // true when the mission is complete
void runMissionCountdown();
void applyObjectiveProgress(int kind, int target, int32_t& status, int32_t count, int glyphColour);
void applyTimeLimits();           // fails timed-out objectives, recomputes timerActive
bool revealConcealedObjectives(); // true when nothing was revealed

// Mission messages go out through these, so tests can read them without a screen.
extern void (*postInfoLine)(const char* text, int glyphColour);
extern void (*postRadioLine)(int face, const char* text, bool force);
