// clocks.h: the running mission's clocks: the seconds flown with the script events they fire,
// the countdown that runs the time limits down, and the reinforcements' clock.
#pragma once

void startMissionClocks();    // at launch, once the fleet is in place
void runMissionClocks();      // each frame of flight, before the HUD is drawn
void runMissionCountdown();   // one step of the countdown
void runReinforcementClock(); // each frame, after the flight's updates: brings in the next one when due
void stopReinforcements();    // for the rest of the mission
