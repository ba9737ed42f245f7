// mission.cpp: the running mission, the definitions table, and the forwarder of mission events.
#include "state/mission.h"

MissionState mission;
MissionState missionTable[MISSION_COUNT];
MissionClock missionClock;

namespace {
MissionEventHandler missionEventHandler = nullptr;
} // namespace

void setMissionEventHandler(MissionEventHandler handler) { missionEventHandler = handler; }

void reportMissionEvent(ObjectiveKind kind, int target, int amount) {
    if (missionEventHandler) missionEventHandler(kind, target, amount);
}
