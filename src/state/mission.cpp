// mission.cpp: the running mission, the definitions table, and the forwarder of mission events.
#include "state/mission.h"

MissionState mission;
MissionState missionTable[MISSION_COUNT];
MissionClock missionClock;

namespace {
MissionEventHandlers handlers;
} // namespace

void setMissionEventHandlers(const MissionEventHandlers& given) { handlers = given; }

void reportMissionEvent(ObjectiveKind kind, int target, int amount) {
    if (handlers.event) handlers.event(kind, target, amount);
}

void reportPlayerLeaving() {
    if (handlers.playerLeaving) handlers.playerLeaving();
}
