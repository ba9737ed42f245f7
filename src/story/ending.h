// ending.h: the end of a mission: when it begins, what each frame of the ending does, how the
// mission came out. The flight loop acts on what settleMission returns.
#pragma once
#include <cstdint>

// What the flight loop does with this frame.
enum MissionOutcome : int8_t {
    OUTCOME_FLYING,     // the mission runs: the input steers
    OUTCOME_ENDING,     // the end has begun, its time has not come: the input still steers
    OUTCOME_DYING,      // the player's ship is going down: the music fades
    OUTCOME_DEAD,       // ... and the end time has come: the music fades, the flight is over
    OUTCOME_FADING_OUT, // the campaign's last flight has ended: the music fades out, then it is over
    OUTCOME_LOST,       // a failed objective's end time has come: the flight is over
    OUTCOME_LEAVING,    // won: the ship flies out
};

// First thing each frame: the objectives' messages, the end time set once they are complete or
// a primary objective failed, and what the frame does.
MissionOutcome settleMission();
// After the frame's flight: the mission's mines, its reinforcements, the end after a death.
void runMissionRules();
bool whiteOutDue();  // the flight ends now, in a white flash
bool missionWon();   // after the flight: the ship came through and no primary objective failed
void beginLeaving(); // the player jumped out with the primary objectives done: the end is now
