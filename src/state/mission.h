// mission.h: the running mission's record, the 28 mission definitions, the mission numbers that
// carry rules of their own, and the one door through which flight reports what happens.
#pragma once
#include <cstdint>

constexpr int MISSION_COUNT = 28;
constexpr int OBJECTIVES_PER_GROUP = 3;
constexpr int OBJECTIVE_TEXT_SIZE = 50;

// The missions that the code gives rules of their own; the rest are pure data.
enum MissionId : int {
    MISSION_FIRST = 0,
    MISSION_FIRST_PAYMENT = 1, // the summary takes $500
    MISSION_CARGO_PODS = 2,
    MISSION_SPIRIT_FINALE = 5, // ends in a white-out when the carrier leaves
    MISSION_REZIZO_JOINS = 7,
    MISSION_CREW_SHIP = 8,
    MISSION_DISABLE_SHIPS = 9, // Vur flies along
    MISSION_ASTEROIDS = 10,    // no wingmen, no target bar or arrow
    MISSION_RIVAL_APPEARS = 11,
    MISSION_ESCAPE_PODS = 13,
    MISSION_MORTIS_YARDS = 14,
    MISSION_ASTEROIDS_AGAIN = 15, // no wingmen
    MISSION_SECOND_PAYMENT = 16,  // the summary takes $2000
    MISSION_FALSE_OBJECTIVE = 17, // Vur flies along
    MISSION_MORDOR_FINALE = 18,   // the chase with the forced scroll
    MISSION_DREADNOUGHT = 21,
    MISSION_BOUNTY_HUNTER = 23,
    MISSION_SURVIVAL = 24, // the minefield run with the forced scroll
    MISSION_CHASE_ZODADIV = 25,
    MISSION_FINAL = 26,
    MISSION_INTERCEPTION = 27,
    LAST_STORY_MISSION = MISSION_CHASE_ZODADIV, // the last one with a summary and a campaign step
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

// The story takes two payments at a summary whatever the cash, so a player can end in debt; the
// shop then sells nothing until the cash is back above the price.
constexpr int32_t FIRST_PAYMENT = 500;   // MISSION_FIRST_PAYMENT
constexpr int32_t SECOND_PAYMENT = 2000; // MISSION_SECOND_PAYMENT
constexpr int32_t DEEPEST_DEBT = -(FIRST_PAYMENT + SECOND_PAYMENT);

// One objective of a mission: what it asks (the briefing's and the HUD's line), the events it
// counts, how many are still needed, its minutes, and how it stands.
struct Objective {
    char text[OBJECTIVE_TEXT_SIZE];
    ObjectiveKind kind;
    int8_t target;          // the class or pickup kind it counts; TARGET_ANY
    int32_t count;          // events still needed
    int8_t timeLimit;       // minutes left; -1 time is up, below that untimed
    ObjectiveStatus status; // as read, whatever the file holds
};

struct MissionState {
    Objective primary[OBJECTIVES_PER_GROUP];
    Objective secondary[OBJECTIVES_PER_GROUP];
    int8_t remainingPrimary;
    int8_t remainingSecondary;
    int32_t reinforcementPeriod;
};

// Every field of a record in order, for a walk over it whole (the replay's checksum): walk.value
// takes a field, walk.tick a time in ticks. A group's objectives are walked a field at a time,
// the order the checksum has always read them in.
template <typename Walk> void walkObjectives(const Objective (&group)[OBJECTIVES_PER_GROUP], Walk& walk) {
    for (const Objective& o : group) walk.value(o.text);
    for (const Objective& o : group) walk.value(o.kind);
    for (const Objective& o : group) walk.value(o.target);
    for (const Objective& o : group) walk.value(o.count);
    for (const Objective& o : group) walk.value(o.timeLimit);
    for (const Objective& o : group) walk.value(o.status);
}
template <typename Walk> void walkFields(const MissionState& m, Walk& walk) {
    walkObjectives(m.primary, walk);
    walkObjectives(m.secondary, walk);
    walk.value(m.remainingPrimary);
    walk.value(m.remainingSecondary);
    walk.value(m.reinforcementPeriod);
}

extern MissionState mission;

// The running mission's clocks, which the story keeps and ends the mission by; flight reads them
// (the HUD's countdown, whether the end has begun) and leaves them to the story.
struct MissionClock {
    uint32_t endTime;           // the tick the flight ends at; 0 while the mission runs
    uint32_t nextClockTick;     // of the next whole second of the elapsed-time clock
    int32_t seconds;            // seconds flown in this mission
    int8_t timerActive;         // a countdown is running
    uint32_t nextTimerTick;     // of the next countdown second
    int8_t timerSeconds;        // 0..59
    int8_t timerMinutes;        // negative: no countdown
    int32_t reinforcementTimer; // frames to the next reinforcement, -1 none
    int32_t reinforcementsLeft; // how many more may come
};
template <typename Walk> void walkFields(const MissionClock& c, Walk& walk) {
    walk.tick(c.endTime);
    walk.tick(c.nextClockTick);
    walk.value(c.seconds);
    walk.value(c.timerActive);
    walk.tick(c.nextTimerTick);
    walk.value(c.timerSeconds);
    walk.value(c.timerMinutes);
    walk.value(c.reinforcementTimer);
    walk.value(c.reinforcementsLeft);
}
extern MissionClock missionClock;
extern MissionState missionTable[MISSION_COUNT];

// Flight reports what happens (kind is an objective kind, target a class or pickup kind) through
// these calls. The mission rules, which flight may not know, own the events and the end: the game
// start-up names their handlers. Without them the events go nowhere.
void reportMissionEvent(ObjectiveKind kind, int target, int amount);
void reportPlayerLeaving(); // the primary objectives done, the player jumped out
struct MissionEventHandlers {
    void (*event)(ObjectiveKind kind, int target, int amount);
    void (*playerLeaving)();
};
void setMissionEventHandlers(const MissionEventHandlers& handlers);
