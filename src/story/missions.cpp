// missions.cpp: the 28 mission definitions read from the package, the launch copy into the
// running mission's record, and the failure test of its primary objectives.
#include "story/missions.h"
#include "state/mission.h"
#include "core/random.h"
#include <cstring>
#include "core/engine.h"
#include "core/messages.h"
#include "core/package.h"

void (*postInfoLine)(const char* text, GlyphColour glyphColour) = showInfoLine;
void (*postRadioLine)(int face, const char* text, bool force) = showRadioMessage;
// Tests point the two elsewhere to read the messages.

namespace {

constexpr int8_t DEFAULT_TARGET = -1;
constexpr int32_t DEFAULT_COUNT = -1;
constexpr int8_t UNTIMED = -2;
constexpr int32_t NO_REINFORCEMENTS = -1;
// Counts (craft, cash) and the reinforcement period in frames: far above any mission, far from
// overflowing when the flight counts them down.
constexpr int32_t COUNT_MOST = 1000000;

void clearDefinition(MissionState& definition) {
    std::memset(&definition, 0, sizeof definition);
    for (int i = 0; i < OBJECTIVES_PER_GROUP; i++) {
        definition.primaryKind[i] = definition.secondaryKind[i] = OBJECTIVE_NONE;
        definition.primaryTarget[i] = definition.secondaryTarget[i] = DEFAULT_TARGET;
        definition.primaryCount[i] = definition.secondaryCount[i] = DEFAULT_COUNT;
        definition.primaryTimeLimit[i] = definition.secondaryTimeLimit[i] = UNTIMED;
        definition.primaryStatus[i] = definition.secondaryStatus[i] = STATUS_ACHIEVED;
    }
    definition.reinforcementPeriod = NO_REINFORCEMENTS;
}

// The rest of the line, newline consumed; a longer line than the field holds is cut to fit.
void readTextLine(FILE* in, char* text, int fieldSize) {
    int length = 0;
    for (int c = std::fgetc(in); c != EOF && c != '\n'; c = std::fgetc(in))
        if (length < fieldSize - 1) text[length++] = static_cast<char>(c);
    text[length] = '\0';
}

// An integer, or the fallback when the file has none here.
int readInt(FILE* in, int fallback) {
    int value = fallback;
    return std::fscanf(in, "%d", &value) == 1 ? value : fallback;
}

void readObjective(FILE* in, char* text, int8_t& kind, int8_t& target, int32_t& count, int8_t& timeLimit,
                   int32_t& status) {
    readTextLine(in, text, OBJECTIVE_TEXT_SIZE);
    kind = static_cast<int8_t>(readInt(in, kind));
    target = static_cast<int8_t>(readInt(in, target));
    count = clampInt(readInt(in, count), DEFAULT_COUNT, COUNT_MOST);
    timeLimit = static_cast<int8_t>(readInt(in, timeLimit));
    status = readInt(in, status);
    std::fgetc(in); // the line end after the status, so the next text starts on its own line
}

int countOpen(const int32_t status[OBJECTIVES_PER_GROUP]) {
    int open = 0;
    for (int i = 0; i < OBJECTIVES_PER_GROUP; i++)
        if (status[i] == STATUS_OPEN) open++;
    return open;
}

} // namespace

void readMissionDefinition(FILE* in, MissionState& d) {
    for (int i = 0; i < OBJECTIVES_PER_GROUP; i++)
        readObjective(in, d.primaryText[i], d.primaryKind[i], d.primaryTarget[i], d.primaryCount[i],
                      d.primaryTimeLimit[i], d.primaryStatus[i]);
    for (int i = 0; i < OBJECTIVES_PER_GROUP; i++)
        readObjective(in, d.secondaryText[i], d.secondaryKind[i], d.secondaryTarget[i], d.secondaryCount[i],
                      d.secondaryTimeLimit[i], d.secondaryStatus[i]);
    d.reinforcementPeriod = clampInt(readInt(in, d.reinforcementPeriod), NO_REINFORCEMENTS, COUNT_MOST);
}

void loadMissionDefinitions() {
    for (MissionState& definition : missionTable) clearDefinition(definition);
    for (int n = 0; n < MISSION_COUNT; n++) {
        char name[32];
        std::snprintf(name, sizeof name, "data/mission%.2d.dat", n);
        FILE* in = openPackageEntry(name, true);
        if (!in) continue;
        readMissionDefinition(in, missionTable[n]);
        std::fclose(in);
    }
}

void beginMission(int missionNumber) {
    mission = missionTable[missionNumber];
    int8_t largest = mission.primaryTimeLimit[0];
    for (int i = 0; i < OBJECTIVES_PER_GROUP; i++) {
        if (mission.primaryTimeLimit[i] > largest) largest = mission.primaryTimeLimit[i];
        if (mission.secondaryTimeLimit[i] > largest) largest = mission.secondaryTimeLimit[i];
    }
    missionClock.timerMinutes = largest;
    mission.remainingPrimary = static_cast<int8_t>(countOpen(mission.primaryStatus));
    mission.remainingSecondary = static_cast<int8_t>(countOpen(mission.secondaryStatus));
    missionClock.reinforcementTimer = mission.reinforcementPeriod;
    // An untimed mission must not inherit a running countdown from the one before.
    missionClock.timerActive = largest >= 0 ? 1 : 0;
    if (largest >= 0) missionClock.timerSeconds = 0;
    missionClock.seconds = 0;
    missionClock.nextClockTick = 0;
}

bool anyPrimaryFailed() {
    for (int i = 0; i < OBJECTIVES_PER_GROUP; i++)
        if (mission.primaryStatus[i] < 0) return true;
    return false;
}

void resetMissionHooks() {
    postInfoLine = showInfoLine;
    postRadioLine = showRadioMessage;
}
