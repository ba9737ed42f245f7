// campaign_player.h: plays the real game from its start, on the virtual clock, with input alone:
// key presses on the title and in flight (the autopilot's pilot flies), pointer moves and clicks
// on the base screen. It reads the game's records to see what a player sees on the screen.
#pragma once
#include <string>
#include <vector>
#include "scenario.h"

struct CampaignRun {
    enum Goal {
        WHOLE_CAMPAIGN, // every mission, the end credits and back to the title, then QUIT
        FIRST_SYSTEM,   // Spirit, the move to Eyananth, a save and a continue, one interception
        GAME_OVER,      // a new game whose first mission is abandoned: the game-over page, the title
    } goal = WHOLE_CAMPAIGN;
    // With the cheat menu's unlimited shield and ammunition; without, the player lives on the
    // campaign's own money, saves at every visit of the base (each slot in turn) and goes back to
    // the last save when a fight is lost, up to mostLosses times between two story wins.
    bool cheats = true;
    int mostLosses = 3;
    unsigned seed = 1;                // the game's random start
    std::string picturesFolder;       // when set, a picture of each screen met for the first time
    int maxFrames = 60 * 60 * 60 * 2; // two hours of play
    // When set, every input the player gave and every picture, by frame (Scenario::inputLog): the
    // browser test gives the page the same inputs by the browser's own events.
    std::string inputLog;
};

struct CampaignResult {
    int exitStatus = -1;
    std::string output; // the game's printout and the player's "campaign: ..." lines
    std::vector<std::string> screenshots;
    std::vector<std::string> log; // the player's lines alone
    bool logged(const std::string& prefix) const;
    int count(const std::string& prefix) const;
};

CampaignResult playCampaign(const CampaignRun& run);
