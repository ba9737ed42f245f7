// script.h: a mission's timed radio lines and staged arrivals.
#pragma once
#include "core/datafile.h"
#include <cstdint>
#include <cstdio>

constexpr int SCRIPT_EVENT_COUNT = 10;
constexpr int SCRIPT_TEXT_SIZE = 255;
constexpr int32_t SCRIPT_BRING_INTO_PLAY = -1048576; // a flag change that places the craft instead
constexpr const char* SCRIPT_NO_RADIO = "@none@";

struct ScriptEvent {
    int32_t time; // mission second; 0 empty or spent; negative waits to be re-timed
    char text[SCRIPT_TEXT_SIZE];
    int8_t face;      // face image index, -1 none
    int8_t alienSlot; // -1 none
    int32_t flagChange;
};

extern ScriptEvent scriptEvents[SCRIPT_EVENT_COUNT];
// The rival's lines two seconds into an interception he joins.
constexpr int INTERCEPTION_TAUNT_COUNT = 4;
extern const char* const INTERCEPTION_TAUNTS[INTERCEPTION_TAUNT_COUNT];

void loadMissionScript();
void fireScriptEvents();
void retimeScriptEvents();
void readScriptFile(FILE* in, const char* fileName); // records into the table from slot 0
void resetScriptState();                             // as a freshly loaded program has it

extern const DataSchema SCRIPT_FILE; // data/script%d.txt
