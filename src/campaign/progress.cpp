// progress.cpp: the campaign's progress: a new campaign, which planet offers which mission, how
// locked missions open, and how the story moves on after a win.
#include "campaign/progress.h"
#include <cstdio>
#include <cstring>
#include "core/engine.h"
#include "core/package.h"
#include "state/ids.h"
#include "state/rules.h"
#include "story/missions.h"
#include "flight/weapons.h"

namespace {

// Starts a campaign and moves it on by writing the shared records game, player, campaignOptions
// and planets. Two constant tables drive it: one places each system's missions on planets, the
// other says where certain wins lead. newGame and advanceCampaign both lay out a system through
// assignSystemMissions, so game.system has to be set before that call. A win without a story move
// only marks the current planet done; that marking is what lets unlockNextMissions see that no
// open mission is left.
constexpr int8_t NO_MISSION = -1;

struct MissionPlacement {
    int8_t planet;
    int8_t missionId;
    int8_t state; // 0 open, negative: locked for that many unlock steps
};

// Unused placements are zero-filled and would read as mission 0, open, on planet 0, so loops must
// stop at count.
struct SystemMissions {
    int count;
    MissionPlacement placement[8];
};

// Indexed by game.system. In the second system missions 6 to 8 start open, 9 and 10 open after one
// unlock step and 11 after two. The save check refuses states below -5, so a deeper lock here
// needs PLANET_LOCKED_MOST lowered as well.
const SystemMissions systemMissions[SYSTEM_COUNT] = {
    {.count = 5,
     .placement = {{.planet = 0, .missionId = 1, .state = 0},
                   {.planet = 1, .missionId = 2, .state = 0},
                   {.planet = 2, .missionId = 3, .state = 0},
                   {.planet = 3, .missionId = 4, .state = 0},
                   {.planet = 4, .missionId = 5, .state = -1}}},
    {.count = 6,
     .placement = {{.planet = 9, .missionId = 6, .state = 0},
                   {.planet = 0, .missionId = 7, .state = 0},
                   {.planet = 1, .missionId = 8, .state = 0},
                   {.planet = 2, .missionId = 9, .state = -1},
                   {.planet = 3, .missionId = 10, .state = -1},
                   {.planet = 4, .missionId = 11, .state = -2}}},
    {.count = 7,
     .placement = {{.planet = 9, .missionId = 12, .state = 0},
                   {.planet = 0, .missionId = 13, .state = 0},
                   {.planet = 1, .missionId = 14, .state = 0},
                   {.planet = 2, .missionId = 15, .state = -1},
                   {.planet = 3, .missionId = 16, .state = -1},
                   {.planet = 4, .missionId = 17, .state = -2},
                   {.planet = 5, .missionId = 18, .state = -3}}},
    {.count = 8,
     .placement = {{.planet = 8, .missionId = 19, .state = 0},
                   {.planet = 7, .missionId = 20, .state = 0},
                   {.planet = 6, .missionId = 21, .state = 0},
                   {.planet = 5, .missionId = 22, .state = -1},
                   {.planet = 4, .missionId = 23, .state = -2},
                   {.planet = 3, .missionId = 24, .state = -3},
                   {.planet = 2, .missionId = 25, .state = -4},
                   {.planet = 1, .missionId = 26, .state = -5}}},
};

// Where the story goes after the last mission of a system (and after the first mission).
struct StoryMove {
    int missionWon;
    int8_t system; // -1 = unchanged
    int8_t planet;
    uint8_t nextMission;
    const char* planetName;
    uint8_t shieldLevel; // 0 = unchanged
};

const StoryMove storyMoves[] = {
    {.missionWon = MISSION_FIRST, .system = -1, .planet = 0, .nextMission = 1, .planetName = "Hail", .shieldLevel = 0},
    {.missionWon = MISSION_SPIRIT_FINALE,
     .system = 1,
     .planet = 0,
     .nextMission = 6,
     .planetName = "Nerod",
     .shieldLevel = 2},
    {.missionWon = MISSION_RIVAL_APPEARS,
     .system = 2,
     .planet = 0,
     .nextMission = 12,
     .planetName = "Odeon",
     .shieldLevel = 3},
    {.missionWon = MISSION_MORDOR_FINALE,
     .system = 3,
     .planet = 8,
     .nextMission = 19,
     .planetName = "Pluto",
     .shieldLevel = 4},
};

// Taking the array by reference keeps its size of 20 known here. Longer names are cut to 19
// characters and always terminated, which the save check demands.
void copyPlanetName(char (&field)[20], const char* name) { std::snprintf(field, sizeof field, "%s", name); }

} // namespace

void newGame() {
    game.system = 0;
    game.missionNumber = 0;
    if (engine.audioChannels == 0) {
        campaignOptions.soundOn = 0;
        campaignOptions.musicOn = 0;
    }
    game.targetPlanet = -1;
    // Below zero autosave() does nothing, so a new campaign writes over no slot until one is
    // chosen.
    campaignOptions.autosaveSlot = -1;
    game.currentPlanet = -1;
    // Every counter from cash to timePlayed, laid out one after another.
    std::memset(&game.cash, 0, offsetof(GameState, timePlayed) + sizeof game.timePlayed - offsetof(GameState, cash));
    game.experimentalFighterShield = EXPERIMENTAL_FIGHTER_SHIELD; // the one counter that does not start at zero
    game.travelProgress = 0;

    // A smaller reload is faster, so this limit starts at its largest value while the damage and
    // output limits start at their smallest.
    game.powerupReloadLimit = POWERUP_RELOAD_SLOWEST;
    game.powerupDamageLimit = POWERUP_LIMIT_LEAST;
    game.powerupOutputLimit = POWERUP_LIMIT_LEAST;
    game.maxPlasmaCells = PLASMA_CAPACITY_LEAST;
    game.maxRockets = ROCKET_CAPACITY_START;
    // Has to be set before the two fullShield calls below, which work from it.
    game.shieldLevel = 1;

    player.weapon[1] = WEAPON_ROCKETS;
    player.shield = fullShield(game.shieldLevel);
    player.maxShield = fullShield(game.shieldLevel);
    player.weapon[0] = WEAPON_PLASMA;
    player.ammo[0] = 0;
    player.ammo[1] = 5;

    readWeaponTable();
    loadMissionDefinitions();
    assignSystemMissions(game.system);
}

// Clears every planet first, so none keeps a mission of the previous system; an invalid system
// leaves them all without one. States return to their table values, which is why
// applyCampaignRecord writes the saved states after this call.
void assignSystemMissions(int system) {
    for (Planet& planet : planets) {
        planet.missionId = NO_MISSION;
        planet.missionState = PLANET_DONE;
    }
    if (system < 0 || system >= SYSTEM_COUNT) return;
    const SystemMissions& missions = systemMissions[system];
    for (int i = 0; i < missions.count; i++) {
        const MissionPlacement& placement = missions.placement[i];
        planets[placement.planet].missionId = placement.missionId;
        planets[placement.planet].missionState = placement.state;
    }
}

// Does nothing while a planet with a mission is open. Otherwise every locked state rises by one:
// with missions 12 to 14 done, 15 and 16 go from -1 to 0 and open, 17 goes to -1 and 18 to -2.
void unlockNextMissions() {
    for (const Planet& planet : planets)
        if (planet.missionState == PLANET_OPEN && planet.missionId != NO_MISSION) return;
    for (Planet& planet : planets)
        if (planet.missionState < 0) planet.missionState++;
}

void advanceCampaign() {
    const StoryMove* move = nullptr;
    // Compares the mission just won, so this search must come before missionNumber is overwritten
    // below.
    for (const StoryMove& candidate : storyMoves)
        if (candidate.missionWon == game.missionNumber) move = &candidate;

    if (move) {
        game.currentPlanet = move->planet;
        if (move->system >= 0) game.system = move->system;
        game.missionNumber = move->nextMission;
        copyPlanetName(game.currentPlanetName, move->planetName);
        assignSystemMissions(game.system);
        // Only the level changes here; player.maxShield keeps its old value, which the save check
        // allows for.
        if (move->shieldLevel) game.shieldLevel = move->shieldLevel;
    } else if (game.currentPlanet >= 0 && game.currentPlanet < PLANET_COUNT) {
        // The planet can still be -1, as newGame leaves it, hence the range test before indexing.
        planets[game.currentPlanet].missionState = PLANET_DONE;
    }
    copyPlanetName(game.targetPlanetName, "None");
    game.targetPlanet = game.currentPlanet;
}
