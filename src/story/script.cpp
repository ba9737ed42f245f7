// script.cpp: the running mission's scripted events: loading them from the mission's script,
// firing them by the mission clock, and re-timing those that wait for a story moment.
#include "story/script.h"
#include "state/mission.h"
#include <climits>
#include <cstring>
#include <iterator>
#include "state/gamestate.h"
#include "core/messages.h"
#include "core/datafile.h"
#include "core/package.h"
#include "state/craft.h"
#include "state/ids.h"
#include "story/missions.h"
#include "core/random.h"

// Holds the running mission's timed events and plays each one when the mission clock reaches its
// second. Loading empties the table, may put a taunt in slot 0, then stores the script's records
// from slot 0 too, so the first accepted record takes the taunt's place. Events with a negative
// time stay idle until retimeScriptEvents gives them a clock second. Firing posts the radio line,
// then changes or places a craft in aliens.
ScriptEvent scriptEvents[SCRIPT_EVENT_COUNT];
const char* const INTERCEPTION_TAUNTS[INTERCEPTION_TAUNT_COUNT] = {
    "How nice to see you again, Zazorozud!",
    "It all ends here, rebel!",
    "I hope you won't disappoint me this time...",
    "Do you really think you can defeat us?!",
};

namespace {

constexpr int TAUNT_TIME = 2;
constexpr int FACE_NAME_SIZE = 32;
// Mission seconds a record may name, either way: ten hours, and far from overflowing when a
// waiting record is re-timed.
constexpr int SCRIPT_TIME_MOST = 36000;

void clearEvents() {
    for (ScriptEvent& event : scriptEvents) {
        event.time = 0;
        event.text[0] = '\0';
        event.face = -1;
        event.alienSlot = -1;
        event.flagChange = 0;
    }
}

// The craft lands 400 to 800 units right of the player and between 400 above and 800 below: for a
// player at (100, 300), x is 500 to 900 and y is -100 to 1100.
void bringIntoPlay(Craft& craft) {
    craft.active = 1;
    craft.x = static_cast<float>(static_cast<int>(player.x) + 400 + randomMod(401));
    craft.y = static_cast<float>(static_cast<int>(player.y) - 400 + randomMod(1201));
}

// A positive change sets its bits, a negative one clears them. Added as a number, a bit that was
// already set would carry into the next one: a rival told to depart while departing stopped.
void changeFlags(Craft& craft, int32_t change) {
    // 6 sets bits 2 and 4, -6 clears them, 0 changes nothing. The negation is done in 64 bits
    // because the field allows INT_MIN, whose positive counterpart does not fit in 32.
    if (change >= 0)
        craft.flags |= static_cast<uint32_t>(change);
    else
        craft.flags &= ~static_cast<uint32_t>(-static_cast<int64_t>(change));
}

// These values index SCRIPT_FIELDS, so both must keep the same order, which is also the order of
// the fields in a record.
enum ScriptField : int {
    FIELD_TIME,
    FIELD_FACE,
    FIELD_SLOT,
    FIELD_FLAG_CHANGE,
    FIELD_RADIO_TEXT,
};

} // namespace

const DataField SCRIPT_FIELDS[] = {
    {"time", FIELD_INTEGER, -SCRIPT_TIME_MOST, SCRIPT_TIME_MOST,
     "the mission second it fires at; negative: that many seconds after the story's moment; 0 ends the script"},
    {"face", FIELD_WORD, 0, FACE_NAME_SIZE - 1, "who speaks (FACE_RUZ...); an unknown name shows no face"},
    {"slot", FIELD_INTEGER, -1, ALIEN_SLOT_COUNT - 1, "the alien slot it changes; -1 none"},
    {"flag change", FIELD_INTEGER, INT_MIN, INT_MAX,
     "flags to set (positive) or clear (negative) on that craft; -1048576 brings it into play"},
    {"text", FIELD_TEXT, 0, SCRIPT_TEXT_SIZE - 1, "the radio line, the rest of the line; @none@: no line"},
};
const DataSchema SCRIPT_FILE = {"data/script%d.txt", "an event of the mission's script, a line",
                                "events until a time of 0; a record outside its ranges is skipped, at most 10 are kept",
                                SCRIPT_FIELDS, int(std::size(SCRIPT_FIELDS))};

void readScriptFile(FILE* in, const char* fileName) {
    DataReader file = openDataReader(in, fileName);
    int slot = 0;
    int time = 0;
    while (true) {
        const FieldRead timeRead = readInteger(file, SCRIPT_FIELDS[FIELD_TIME], time);
        if (timeRead == READ_MISSING || time == 0) break;
        const int recordLine = file.line;
        skipSpaces(file);
        char faceName[FACE_NAME_SIZE] = "";
        int alienSlot = -1;
        int flagChange = 0;
        const FieldRead faceRead = readWord(file, SCRIPT_FIELDS[FIELD_FACE], faceName, sizeof faceName);
        // A missing field is passed on to the later reads, so the one test of flagsRead covers all
        // three.
        const FieldRead slotRead =
            faceRead == READ_MISSING ? READ_MISSING : readInteger(file, SCRIPT_FIELDS[FIELD_SLOT], alienSlot);
        const FieldRead flagsRead =
            slotRead == READ_MISSING ? READ_MISSING : readInteger(file, SCRIPT_FIELDS[FIELD_FLAG_CHANGE], flagChange);
        if (flagsRead == READ_MISSING) {
            tellProblem(file, "the record is incomplete; the rest of the file is ignored", recordLine);
            return;
        }
        skipSpaces(file);
        char text[SCRIPT_TEXT_SIZE];
        readText(file, SCRIPT_FIELDS[FIELD_RADIO_TEXT], text, sizeof text);
        if (slot == SCRIPT_EVENT_COUNT) {
            tellProblem(file, "skipped: a script holds at most 10 events", recordLine);
            continue;
        }
        // The slot's range matters because fireScriptEvents indexes aliens with it unchecked.
        // Skipping before slot++ leaves no gap in the table.
        if (timeRead != READ_OK || slotRead != READ_OK) continue; // told with its field
        ScriptEvent& event = scriptEvents[slot++];
        event.time = time;
        std::memcpy(event.text, text, sizeof text);
        event.face = static_cast<int8_t>(findFaceIndex(faceName));
        event.alienSlot = static_cast<int8_t>(alienSlot);
        event.flagChange = flagChange;
    }
}

// The fleet must already be in its slots, since the taunt looks for the rival in aliens. Without a
// script file the taunt, if any, is all there is.
void loadMissionScript() {
    clearEvents();
    const Craft& rival = aliens[SLOT_RIVAL];
    // A class id lingers in a freed slot, so only a rival that is really here taunts.
    if (game.missionNumber == MISSION_INTERCEPTION && rival.active && rival.classId == CLASS_RIVAL) {
        ScriptEvent& taunt = scriptEvents[0];
        taunt.time = TAUNT_TIME;
        taunt.face = FACE_VUDEV;
        std::snprintf(taunt.text, sizeof taunt.text, "%s", INTERCEPTION_TAUNTS[randomMod(INTERCEPTION_TAUNT_COUNT)]);
    }
    char name[32];
    std::snprintf(name, sizeof name, "data/script%d.txt", game.missionNumber);
    FILE* in = openPackageEntry(name, false);
    if (!in) return;
    readScriptFile(in, name);
    std::fclose(in);
}

void fireScriptEvents() {
    for (ScriptEvent& event : scriptEvents) {
        // Times are compared for equality, so this must run at least once in each mission second,
        // or that second's events stay unfired.
        if (event.time <= 0 || event.time != missionClock.seconds) continue;
        if (std::strcmp(event.text, SCRIPT_NO_RADIO) != 0) postRadioLine(event.face, event.text, true);
        if (event.alienSlot >= 0) {
            Craft& craft = aliens[event.alienSlot];
            // Tested before the sign rule applies, or changeFlags would take -1048576 as an order
            // to clear bit 20.
            if (event.flagChange == SCRIPT_BRING_INTO_PLAY)
                bringIntoPlay(craft);
            else
                changeFlags(craft, event.flagChange);
        }
        event.time = 0;
    }
}

// Subtracting a negative time adds it: at second 120 an event of -5 becomes 125. Positive and
// spent events are left alone.
void retimeScriptEvents() {
    for (ScriptEvent& event : scriptEvents)
        if (event.time < 0) event.time = missionClock.seconds - event.time;
}

// Zero bytes leave face and alienSlot at 0, not the -1 that clearEvents gives, but a time of 0
// keeps the events from firing.
void resetScriptState() { std::memset(scriptEvents, 0, sizeof scriptEvents); }
