// autopilot.h: a test pilot that flies a mission through the real game, headless on the virtual
// clock, with nothing but key presses: it steers to targets, fires, collects what the objectives
// ask for, guards what they ask to keep and leaves disabling to the ship that can disable.
#pragma once
#include <cstdio>
#include <string>
#include <vector>
#include "scenario.h"

// Where in the campaign the pilot starts: the system's shield level and what the earlier missions
// paid for at the shop.
struct Loadout {
    int shieldLevel = 1;
    int plasmaOutput = 1;  // the plasma cannon bought at the shop: shots per volley,
    int plasmaDamage = 1;  // damage per shot
    int plasmaReload = 15; // and frames between volleys
    int plasmaCells = 0;   // cells carried: with none the power-ups picked up are lost
    int rockets = -1;      // -1: keep the new game's
    int secondaryWeapon = -1;
};

// The loadout a player has when the mission is offered (docs/campaign.md gives the reasoning).
Loadout campaignLoadout(int mission);

struct AutopilotRun {
    int mission = 0;
    bool cheats = true; // unlimited shield and ammunition, as the cheat menu sets them
    unsigned seed = 1;
    Loadout loadout;                        // used without cheats
    bool stayForSummary = false;            // fly on through the summary instead of stopping at the flight's end
    std::vector<ScenarioInput> extraInputs; // screenshots and the like
    int confirmAfterFrame = 0;              // leave the briefing up until this frame
    std::string summaryPicture;             // with stayForSummary: the summary saved as this PNG
    int maxFrames = 60 * 60 * 15;           // fifteen minutes of play
    int autosaveSlot = -1;                  // with stayForSummary: the save the win writes (0..4)
    std::string workDir;                    // where the child runs (default: a fresh temp folder)
    std::string recordTo;                   // record the run into this file, to be played back
    int quitOnScreen = 0;                   // with stayForSummary: close the window on reaching this screen
};

// A timed objective of the flight and whether it was met.
struct TimedObjective {
    bool primary = true;
    int index = 0;
    bool met = false;
    int left = 0; // what its count still asked for when the flight ended
    std::string text;
};

struct AutopilotResult {
    int mission = 0;
    bool won = false;
    int seconds = 0; // mission clock when the flight ended
    int frames = 0;
    int kills = 0;
    std::vector<TimedObjective> timed;
    // A counted objective that sat a minute unmet with nothing on the field that could fill it:
    // "seconds text", empty when none did.
    std::string stalled;
    std::string output; // the child's printout and errors, for diagnosis
    std::vector<std::string> screenshots;
};

AutopilotResult flyMission(const AutopilotRun& run);

// The pilot alone, for a run that drives the rest of the game itself: called in the child after a
// frame of flight is presented, it looks at the field and sends at most one key change. It flies
// boldly while the cheat menu's unlimited shield is on, carefully without it.
void pilotFlightFrame();
// How the pilot sends its wishes: keys, a pad's stick and buttons, or a touch screen's controls.
enum class PilotDevice { KEYS, PAD, TOUCH };
void pilotWith(PilotDevice device);
void printAutopilotTable(const std::vector<AutopilotResult>& results, FILE* out);
// Many seeded runs of each mission: its win rate, mean length and how often each timed objective
// was met, one line per mission.
int timedObjectiveMet(const std::vector<AutopilotResult>& runs, const TimedObjective& objective); // runs that met it
void printAutopilotRates(const std::vector<std::vector<AutopilotResult>>& runsByMission, FILE* out);
