// gamestate.h: the campaign record, its options, the star systems and the planet table of the
// current star system.
#pragma once
#include <SDL.h>
#include <cstdint>

constexpr int PLANET_COUNT = 10;

// The star systems in the order the story visits them.
enum StarSystem : int8_t {
    SYSTEM_SPIRIT = 0,
    SYSTEM_EYANANTH = 1,
    SYSTEM_MORDOR = 2,
    SYSTEM_SOL = 3,
    SYSTEM_COUNT = 4,
};

// The campaign as it is played: where the player is, how far the story has come, the money, the
// upgrades bought and the statistics. A save keeps it (state/savefile.h) with the options below,
// the player's ship, the plasma weapons and the planets' states.
struct GameState {
    int8_t system; // StarSystem
    uint8_t missionNumber;
    int32_t cash; // can fall below zero: the story's payments are taken whatever the cash
    int32_t cashEarned;
    int32_t shotsFired;
    int32_t hitsScored;
    uint8_t accuracy; // percent, recomputed by each summary
    uint8_t hasRezizo;
    uint8_t hasVurara;
    int32_t kills;
    int32_t rezizoKills;
    int32_t vuraraKills;
    uint8_t rezizoEjections;
    uint8_t vuraraEjections;
    int32_t killsByOthers;
    uint8_t secondaryObjectivesShown;
    uint8_t secondaryObjectivesDone;
    int32_t shieldRestoresCollected;
    int32_t rocketsCollected;
    int32_t plasmaCellsCollected;
    int32_t powerUpsCollected;
    int32_t minesDestroyed;
    int32_t cargoCollected;
    int32_t slavesRescued;
    int32_t experimentalFighterShield; // what it keeps between encounters; 0 once destroyed
    int32_t timePlayed;                // seconds flown
    int8_t currentPlanet;              // -1 before the first arrival
    int8_t targetPlanet;               // the chosen destination; currentPlanet when none
    char currentPlanetName[20];
    char targetPlanetName[20];
    int32_t travelProgress; // of a journey an interception interrupted; 0 none
    uint8_t powerupReloadLimit;
    uint8_t powerupDamageLimit;
    uint8_t powerupOutputLimit;
    uint8_t maxPlasmaCells;
    uint8_t maxRockets;
    uint8_t shieldLevel;
};

// The options a campaign plays with; its saves keep them, and a loaded campaign brings its own.
struct CampaignOptions {
    int8_t fullScreen;
    int8_t musicOn;
    int8_t soundOn;
    int8_t autosaveSlot; // -1 none, else the save slot less one
};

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
extern CampaignOptions campaignOptions;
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
