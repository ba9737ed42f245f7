// missionrules.h: what single missions of the story do differently in flight and at its end,
// one row a mission, so that a mission's exceptions are read in one place.
#pragma once
#include <cstdint>

// A radio line a mission sends at a moment of its own; no text, no line.
struct MissionRadio {
    int face;
    const char* text;
};

struct MissionRules {
    bool failureStartsNoEnd;          // a failed primary objective leaves the flight running
    bool countdownOutlivesFailure;    // the countdown keeps running after primary 0 failed
    bool whiteOutWhenKeyCraftDeparts; // the flight ends in a white flash when slot 14 has left
    bool countdownEndWins;            // surviving the countdown achieves primary objective 0
    bool minesDriftIn;                // mines come in from the right while reinforcements run
    bool lastPrimaryClearsField;      // with no secondary objective open: every enemy dies
    bool lastSecondaryClearsField;    // with no primary objective open: likewise
    bool secondPrimaryReportedFailed; // achieving primary objective 1 is told as its failure
    bool revealBringsInTheRival;      // revealing the concealed objective clears the field for him
    bool endsWithTheCredits;          // the music fades out, the credits follow, the campaign ends
    const char* allPrimaryText;       // the line of the last primary objective achieved, if not the usual
    MissionRadio lastPrimaryRadio;    // when the last primary objective is achieved
    MissionRadio protectedLostRadio;  // a craft to keep alive was destroyed
    MissionRadio allDisabledRadio;    // the last craft to disable was disabled
    int8_t lostItemKind;              // the pickup kind whose loss has a radio line; 0 none
    MissionRadio lostItemRadio;
    int8_t cutscenes[2]; // played after a win, in order; 0 none
};

const MissionRules& rulesOf(int missionNumber); // the row of a mission number, a plain row if none
const MissionRules& missionRules();             // the row of the mission being flown
