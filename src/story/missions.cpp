// missions.cpp: the 28 mission definitions read from the package, the launch copy into the
// running mission's record, and the failure test of its primary objectives.
#include "story/missions.h"
#include "state/mission.h"
#include "core/random.h"
#include <climits>
#include <cstring>
#include <iterator>
#include "core/glyphcolour.h"
#include "core/messages.h"
#include "core/datafile.h"
#include "core/package.h"

// The three are called without a null check, so a replacement must be a real function.
// resetMissionHooks puts back these same defaults; change both together.
void (*postInfoLine)(const char* text, GlyphColour glyphColour) = showInfoLine;
void (*postCountLine)(int count, const char* text, GlyphColour glyphColour) = showCountLine;
void (*postRadioLine)(int face, const char* text, bool force) = showRadioMessage;
// Tests point the two elsewhere to read the messages.

// Counts (craft, cash) and the reinforcement period in frames: far above any mission, far from
// overflowing when the flight counts them down.
constexpr int32_t COUNT_MOST = 1000000;

// MissionField indexes this table, so the entries must stay in the order of that enum.
const DataField MISSION_FIELDS[] = {
    {"text", FIELD_TEXT, 0, OBJECTIVE_TEXT_SIZE - 1,
     "what the objective asks, as the briefing and the HUD show it; cut to fit"},
    {"kind", FIELD_INTEGER, -128, 127,
     "0 none, 1 clear all, 2 destroy, 3 collect, 4 keep items, 5 keep alive, 6 disable, 7 flee"},
    {"target", FIELD_INTEGER, -128, 127, "the class or the pickup kind it counts; 100 any"},
    {"count", FIELD_INTEGER, -1, COUNT_MOST, "events still needed; kept within the range"},
    {"time limit", FIELD_INTEGER, -128, 127, "minutes allowed; below -1 untimed"},
    {"status", FIELD_INTEGER, INT_MIN, INT_MAX, "0 open, 1 achieved, 3 standing, 4 concealed"},
    {"reinforcement period", FIELD_INTEGER, -1, COUNT_MOST,
     "after the six objectives: frames between reinforcements, -1 none; kept within the range"},
};
// The file name is a format that takes the mission number in at least two digits: mission 3 is
// read from data/mission03.dat.
const DataSchema MISSION_FILE = {
    "data/mission%.2d.dat", "an objective: its text on a line, then its five numbers on the next",
    "six objectives, the three primary ones first, then the reinforcement period; a number missing keeps its default",
    MISSION_FIELDS, int(std::size(MISSION_FIELDS))};

namespace {

constexpr int8_t DEFAULT_TARGET = -1;
// Also the lower bound when a count is read, so a count of -5 becomes -1.
constexpr int32_t DEFAULT_COUNT = -1;
// Must stay below -1: applyTimeLimits takes -1 as time run out and fails an open objective that
// has it.
constexpr int8_t UNTIMED = -2;
constexpr int32_t NO_REINFORCEMENTS = -1;
// An unused slot starts as achieved, so it is neither counted as open nor taken for a failure.
constexpr Objective EMPTY_OBJECTIVE = {"", OBJECTIVE_NONE, DEFAULT_TARGET, DEFAULT_COUNT, UNTIMED, STATUS_ACHIEVED};

// Sets the defaults that stay wherever the file gives no number. The zeroing comes first because
// it would wipe the values set after it.
void clearDefinition(MissionState& definition) {
    std::memset(&definition, 0, sizeof definition);
    for (int i = 0; i < OBJECTIVES_PER_GROUP; i++) definition.primary[i] = definition.secondary[i] = EMPTY_OBJECTIVE;
    definition.reinforcementPeriod = NO_REINFORCEMENTS;
}

enum MissionField : int {
    FIELD_OBJECTIVE_TEXT,
    FIELD_OBJECTIVE_KIND,
    FIELD_OBJECTIVE_TARGET,
    FIELD_OBJECTIVE_COUNT,
    FIELD_OBJECTIVE_TIME_LIMIT,
    FIELD_OBJECTIVE_STATUS,
    FIELD_REINFORCEMENT_PERIOD,
};

// An integer, or the fallback when the file has none here.
int readInt(DataReader& file, MissionField field, int fallback) {
    // The result is checked as well as preset, so the fallback holds whatever a failed read leaves
    // in value.
    int value = fallback;
    return readInteger(file, MISSION_FIELDS[field], value) == READ_MISSING ? fallback : value;
}

// Each number falls back on what the objective already holds, so the definition must have been
// cleared before it is read. The calls follow the order of the file and cannot be swapped.
void readObjective(DataReader& file, Objective& o) {
    int length = 0;
    readText(file, MISSION_FIELDS[FIELD_OBJECTIVE_TEXT], o.text, OBJECTIVE_TEXT_SIZE, &length);
    // The kind and the status keep whatever number the file gives, as they always have.
    o.kind = static_cast<ObjectiveKind>(readInt(file, FIELD_OBJECTIVE_KIND, o.kind));
    o.target = static_cast<int8_t>(readInt(file, FIELD_OBJECTIVE_TARGET, o.target));
    // Clamped to -1 up to 1000000: a count of 2000000 becomes 1000000.
    o.count = clampInt(readInt(file, FIELD_OBJECTIVE_COUNT, o.count), DEFAULT_COUNT, COUNT_MOST);
    o.timeLimit = static_cast<int8_t>(readInt(file, FIELD_OBJECTIVE_TIME_LIMIT, o.timeLimit));
    o.status = static_cast<ObjectiveStatus>(readInt(file, FIELD_OBJECTIVE_STATUS, o.status));
    // The line end after the status, so the next text starts on its own line.
    if (std::fgetc(file.in) == '\n') file.line++;
}

// Concealed objectives are not counted until revealConcealedObjectives opens them.
int countOpen(const Objective (&group)[OBJECTIVES_PER_GROUP]) {
    int open = 0;
    for (const Objective& o : group)
        if (o.status == STATUS_OPEN) open++;
    return open;
}

} // namespace

// The reader moves only forward, so the primary objectives, the secondary ones and the period must
// be read in this order.
void readMissionDefinition(DataReader& file, MissionState& d) {
    for (Objective& o : d.primary) readObjective(file, o);
    for (Objective& o : d.secondary) readObjective(file, o);
    d.reinforcementPeriod =
        clampInt(readInt(file, FIELD_REINFORCEMENT_PERIOD, d.reinforcementPeriod), NO_REINFORCEMENTS, COUNT_MOST);
}

void readMissionDefinition(FILE* in, MissionState& definition) {
    DataReader file = openDataReader(in, "mission file");
    readMissionDefinition(file, definition);
}

// The whole table is cleared before any file is read, so a second load keeps nothing from the
// first.
void loadMissionDefinitions() {
    for (MissionState& definition : missionTable) clearDefinition(definition);
    for (int n = 0; n < MISSION_COUNT; n++) {
        char name[32];
        std::snprintf(name, sizeof name, MISSION_FILE.file, n);
        FILE* in = openPackageEntry(name, true);
        // A mission without a file keeps its cleared definition: no objectives and no
        // reinforcements.
        if (!in) continue;
        DataReader file = openDataReader(in, name);
        readMissionDefinition(file, missionTable[n]);
        closeDataReader(file);
    }
}

// Flight counts down a copy, so missionTable keeps the definition as loaded and the mission can be
// started again. The number must be a valid index into the table.
void beginMission(int missionNumber) {
    mission = missionTable[missionNumber];
    // The clock starts from the longest of the six limits: with 5, 3 and the rest at -2 it is set
    // to 5 minutes. If all are -2 it stays negative and the timer is off.
    int8_t largest = mission.primary[0].timeLimit;
    for (int i = 0; i < OBJECTIVES_PER_GROUP; i++) {
        if (mission.primary[i].timeLimit > largest) largest = mission.primary[i].timeLimit;
        if (mission.secondary[i].timeLimit > largest) largest = mission.secondary[i].timeLimit;
    }
    missionClock.timerMinutes = largest;
    // Both counts must be right before the first frame, since settleObjectives reads them for its
    // messages before it recounts.
    mission.remainingPrimary = static_cast<int8_t>(countOpen(mission.primary));
    mission.remainingSecondary = static_cast<int8_t>(countOpen(mission.secondary));
    // The first reinforcements wait one full period; -1 carries over as none.
    missionClock.reinforcementTimer = mission.reinforcementPeriod;
    // An untimed mission must not inherit a running countdown from the one before.
    missionClock.timerActive = largest >= 0 ? 1 : 0;
    if (largest >= 0) missionClock.timerSeconds = 0;
    missionClock.seconds = 0;
    missionClock.nextClockTick = 0;
}

// Failed statuses are the negative ones, the same test applyTimeLimits and settleObjectives use. A
// failed secondary objective does not count.
bool anyPrimaryFailed() {
    for (int i = 0; i < OBJECTIVES_PER_GROUP; i++)
        if (mission.primary[i].status < 0) return true;
    return false;
}

void resetMissionHooks() {
    postInfoLine = showInfoLine;
    postCountLine = showCountLine;
    postRadioLine = showRadioMessage;
}
