// reset.cpp: the records of the state layer as a freshly loaded program has them.
#include "state/reset.h"
#include <cstring>
#include "core/reset.h"
#include "state/craft.h"
#include "state/gamestate.h"
#include "state/mission.h"

void resetGameState() {
    game = GameState{};
    for (Planet& planet : planets) planet = Planet{};
    mission = MissionState{};
    missionClock = MissionClock{};
    for (MissionState& definition : missionTable) definition = MissionState{};
    for (CraftClass& template_ : craftClasses) template_ = CraftClass{};
    for (Craft& craft : aliens) craft = Craft{};
    player = Craft{};
    for (Weapon& weapon : weapons) weapon = Weapon{};
    for (Craft& pod : cargo) pod = Craft{};
    runResets(RESET_GAME);
}
