// gamestate.h: the campaign record (byte for byte the save file) and the planet table of the
// current star system.
#pragma once
#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include "state/craft.h"

constexpr int GAME_STATE_SIZE = 476;
constexpr int PLANET_COUNT = 10;

// The star systems in the order the story visits them.
enum StarSystem : int8_t {
    SYSTEM_SPIRIT = 0,
    SYSTEM_EYANANTH = 1,
    SYSTEM_MORDOR = 2,
    SYSTEM_SOL = 3,
    SYSTEM_COUNT = 4,
};

struct GameState {
    uint8_t savedPlayer[CRAFT_RECORD_SIZE];        // stored form of the player's Craft
    uint8_t savedPrimaryWeapon[CRAFT_RECORD_SIZE]; // weapons[0]
    uint8_t savedPowerupWeapon[CRAFT_RECORD_SIZE]; // weapons[1]
    int8_t system;
    uint8_t missionNumber;
    uint8_t reserved[2];
    int8_t fullScreen;
    int8_t musicOn;
    int8_t soundOn;
    int8_t autosaveSlot;
    int32_t cash;
    int32_t cashEarned;
    int32_t shotsFired;
    int32_t hitsScored;
    uint8_t accuracy;
    uint8_t hasRezizo;
    uint8_t hasVurara;
    uint8_t padding351;
    int32_t kills;
    int32_t rezizoKills;
    int32_t vuraraKills;
    uint8_t rezizoEjections;
    uint8_t vuraraEjections;
    uint8_t padding366[2];
    int32_t killsByOthers;
    uint8_t secondaryObjectivesShown;
    uint8_t secondaryObjectivesDone;
    uint8_t padding374[2];
    int32_t shieldRestoresCollected;
    int32_t rocketsCollected;
    int32_t plasmaCellsCollected;
    int32_t powerUpsCollected;
    int32_t minesDestroyed;
    int32_t cargoCollected;
    int32_t slavesRescued;
    int32_t experimentalFighterShield;
    int32_t timePlayed;
    int8_t planetStates[PLANET_COUNT];
    int8_t currentPlanet;
    int8_t targetPlanet;
    char currentPlanetName[20];
    char targetPlanetName[20];
    int32_t travelProgress;
    uint8_t powerupReloadLimit;
    uint8_t powerupDamageLimit;
    uint8_t powerupOutputLimit;
    uint8_t maxPlasmaCells;
    uint8_t maxRockets;
    uint8_t shieldLevel;
    uint8_t padding474[2];
};

// The record is written to disk as it stands, so its layout is checked here field by field.
static_assert(sizeof(GameState) == GAME_STATE_SIZE, "GameState must stay the 476-byte save layout");
static_assert(offsetof(GameState, system) == 324);
static_assert(offsetof(GameState, fullScreen) == 328);
static_assert(offsetof(GameState, cash) == 332);
static_assert(offsetof(GameState, accuracy) == 348);
static_assert(offsetof(GameState, kills) == 352);
static_assert(offsetof(GameState, rezizoEjections) == 364);
static_assert(offsetof(GameState, killsByOthers) == 368);
static_assert(offsetof(GameState, secondaryObjectivesShown) == 372);
static_assert(offsetof(GameState, shieldRestoresCollected) == 376);
static_assert(offsetof(GameState, timePlayed) == 408);
static_assert(offsetof(GameState, planetStates) == 412);
static_assert(offsetof(GameState, currentPlanet) == 422);
static_assert(offsetof(GameState, currentPlanetName) == 424);
static_assert(offsetof(GameState, targetPlanetName) == 444);
static_assert(offsetof(GameState, travelProgress) == 464);
static_assert(offsetof(GameState, powerupReloadLimit) == 468);
static_assert(offsetof(GameState, shieldLevel) == 473);

// A planet's missionState: besides these, -1..-5 is locked for that many unlock steps.
enum PlanetMissionState : int8_t {
    PLANET_OPEN = 0,
    PLANET_DONE = 1, // or nothing offered
};

struct Planet {
    int32_t orbit;
    char name[52];
    SDL_Surface* image;
    int8_t missionId;
    int8_t missionState; // PlanetMissionState, or locked
    int8_t briefNumber;
    int8_t messageRow;
    int8_t face;
    char subject[50];
    char message[101];
};

extern GameState game;
extern Planet planets[PLANET_COUNT];
extern const char systemNames[SYSTEM_COUNT][15];

// The settings "conf" keeps. They change only by the player's own choice (the title's and the
// base screen's options, F11); what a run's switches (-noaudio, no audio device) or a loaded
// campaign make of the record's fields lasts for that run alone.
struct ChosenSettings {
    int8_t fullScreen = 0;
    int8_t soundOn = 1;
    int8_t musicOn = 1;
};
extern ChosenSettings chosenSettings;
// The player changed full screen, sound or music: the settings file is written at once, so a
// crash or a kill keeps the change (game/config.cpp's writeConfig).
extern void (*onSettingsChanged)();
void settingsChanged();
