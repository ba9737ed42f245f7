// script.cpp: the running mission's scripted events: loading them from the mission's script,
// firing them by the mission clock, and re-timing those that wait for a story moment.
#include "story/script.h"
#include "state/mission.h"
#include <cstring>
#include "state/gamestate.h"
#include "core/engine.h"
#include "core/messages.h"
#include "core/package.h"
#include "state/craft.h"
#include "state/ids.h"
#include "story/missions.h"
#include "core/random.h"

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

// The rest of the line, newline consumed; returns its full length, which may exceed the field.
int readRadioText(FILE* in, char* text) {
    int length = 0;
    for (int c = std::fgetc(in); c != EOF && c != '\n'; c = std::fgetc(in)) {
        if (length < SCRIPT_TEXT_SIZE - 1) text[length] = static_cast<char>(c);
        length++;
    }
    text[length < SCRIPT_TEXT_SIZE - 1 ? length : SCRIPT_TEXT_SIZE - 1] = '\0';
    return length;
}

void bringIntoPlay(Craft& craft) {
    craft.active = 1;
    craft.x = static_cast<float>(static_cast<int>(player.x) + 400 + randomMod(401));
    craft.y = static_cast<float>(static_cast<int>(player.y) - 400 + randomMod(1201));
}

// A positive change sets its bits, a negative one clears them. Added as a number, a bit that was
// already set would carry into the next one: a rival told to depart while departing stopped.
void changeFlags(Craft& craft, int32_t change) {
    if (change >= 0)
        craft.flags |= static_cast<uint32_t>(change);
    else
        craft.flags &= ~static_cast<uint32_t>(-static_cast<int64_t>(change));
}

} // namespace

void readScriptFile(FILE* in, const char* fileName) {
    int slot = 0;
    int record = 0;
    int time = 0;
    while (std::fscanf(in, "%d ", &time) == 1 && time != 0) {
        record++;
        char faceName[FACE_NAME_SIZE] = "";
        int alienSlot = -1;
        int flagChange = 0;
        if (std::fscanf(in, "%31s %d %d ", faceName, &alienSlot, &flagChange) != 3) {
            std::fprintf(stderr, "SCRIPT: [%s] record %d is incomplete, the rest of the file is ignored\n", fileName,
                         record);
            return;
        }
        char text[SCRIPT_TEXT_SIZE];
        int length = readRadioText(in, text);
        if (slot == SCRIPT_EVENT_COUNT) {
            std::fprintf(stderr, "SCRIPT: [%s] record %d skipped: a script holds at most %d events\n", fileName, record,
                         SCRIPT_EVENT_COUNT);
            continue;
        }
        if (time < -SCRIPT_TIME_MOST || time > SCRIPT_TIME_MOST) {
            std::fprintf(stderr, "SCRIPT: [%s] record %d skipped: time %d is outside -%d to %d\n", fileName, record,
                         time, SCRIPT_TIME_MOST, SCRIPT_TIME_MOST);
            continue;
        }
        if (alienSlot < -1 || alienSlot >= ALIEN_SLOT_COUNT) {
            std::fprintf(stderr, "SCRIPT: [%s] record %d skipped: alien slot %d is outside -1 to %d\n", fileName,
                         record, alienSlot, ALIEN_SLOT_COUNT - 1);
            continue;
        }
        if (length > SCRIPT_TEXT_SIZE - 1)
            std::fprintf(stderr, "SCRIPT: [%s] record %d: radio text cut to %d characters\n", fileName, record,
                         SCRIPT_TEXT_SIZE - 1);
        ScriptEvent& event = scriptEvents[slot++];
        event.time = time;
        std::memcpy(event.text, text, sizeof text);
        event.face = static_cast<int8_t>(findFaceIndex(faceName));
        event.alienSlot = static_cast<int8_t>(alienSlot);
        event.flagChange = flagChange;
    }
}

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
        if (event.time <= 0 || event.time != missionClock.seconds) continue;
        if (std::strcmp(event.text, SCRIPT_NO_RADIO) != 0) postRadioLine(event.face, event.text, true);
        if (event.alienSlot >= 0) {
            Craft& craft = aliens[event.alienSlot];
            if (event.flagChange == SCRIPT_BRING_INTO_PLAY)
                bringIntoPlay(craft);
            else
                changeFlags(craft, event.flagChange);
        }
        event.time = 0;
    }
}

void retimeScriptEvents() {
    for (ScriptEvent& event : scriptEvents)
        if (event.time < 0) event.time = missionClock.seconds - event.time;
}

void resetScriptState() { std::memset(scriptEvents, 0, sizeof scriptEvents); }
