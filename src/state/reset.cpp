// reset.cpp: the records of the state layer as a freshly loaded program has them.
#include "state/reset.h"
#include <cstring>
#include "core/reset.h"
#include "state/cheats.h"
#include "state/craft.h"
#include "state/gamestate.h"
#include "state/mission.h"
#include "state/sections.h"

// Puts the state layer's records back by assigning each a fresh value-initialised object, so a
// field becomes zero or null unless its type sets a default, as the chosen settings do.
void resetGameState() {
    game = GameState{};
    for (Planet& planet : planets) planet = Planet{};
    cheats = Cheats{};
    chosenSettings = ChosenSettings{};
    loopState = 0;
    mission = MissionState{};
    missionClock = MissionClock{};
    for (MissionState& definition : missionTable) definition = MissionState{};
    for (CraftClass& template_ : craftClasses) template_ = CraftClass{};
    for (Craft& craft : aliens) craft = Craft{};
    player = Craft{};
    for (Weapon& weapon : weapons) weapon = Weapon{};
    for (CargoPod& pod : cargo) pod = CargoPod{};
    // Comes last, so the registered resets find these records already at their start values.
    runResets();
}
