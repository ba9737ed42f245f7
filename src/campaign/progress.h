// progress.h: the campaign's new-game and story-advance rules over the campaign record.
#pragma once
#include "state/gamestate.h"

void newGame();
void assignSystemMissions(int system); // which planet of the system offers which mission
void unlockNextMissions();             // one unlock step once no open mission is left
void advanceCampaign();                // where the story goes after a won mission
