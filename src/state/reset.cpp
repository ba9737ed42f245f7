// reset.cpp: the records of the state layer as a freshly loaded program has them.
#include "state/reset.h"
#include <cstring>
#include "core/reset.h"
#include "state/craft.h"
#include "state/gamestate.h"
#include "state/mission.h"
#include "state/objectlists.h"

void resetGameState() {
    freeObjectLists(); // a loaded program has no lists yet; start-up allocates them
    game = GameState{};
    for (Planet& planet : planets) planet = Planet{};
    mission = MissionState{};
    for (MissionState& definition : missionTable) definition = MissionState{};
    for (CraftClass& template_ : craftClasses) template_ = CraftClass{};
    for (Craft& craft : aliens) craft = Craft{};
    player = Craft{};
    for (Weapon& weapon : weapons) weapon = Weapon{};
    for (Craft& pod : cargo) pod = Craft{};
    runResets(RESET_GAME);
}
