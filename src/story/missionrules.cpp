// missionrules.cpp: the table of the missions' own rules.
#include "story/missionrules.h"
#include "core/messages.h"
#include "state/collectable.h"
#include "state/gamestate.h"
#include "state/mission.h"

namespace {

// One mission paired with its exceptions. Rows are found by number, not by position, so they may
// stand in any order, and a mission without exceptions needs no row.
struct MissionRow {
    int missionNumber;
    MissionRules rules;
};

// A field a row does not name is zero: the flag is off, the text is null and sends nothing, the
// lost item kind is none. So {3} as cutscenes means cutscene 3, then 0 for no second one. The
// named fields must keep the order in which MissionRules declares them.
const MissionRow MISSION_ROWS[] = {
    {MISSION_CARGO_PODS,
     {.lostItemKind = PICKUP_CARGO,
      .lostItemRadio = {FACE_RUZ,
                        "Reziv, we needed that pod!! I warned you that we couldn't afford to lose a single one!!"}}},
    {MISSION_SPIRIT_FINALE,
     {.failureStartsNoEnd = true,
      .countdownOutlivesFailure = true,
      .whiteOutWhenKeyCraftDeparts = true,
      .lastPrimaryClearsField = true,
      .cutscenes = {1, 2}}},
    {MISSION_REZIZO_JOINS, {.protectedLostRadio = {FACE_RUZ, "Dammit, Reziv! We just lost her!"}, .cutscenes = {3}}},
    {MISSION_CREW_SHIP, {.protectedLostRadio = {FACE_CREW, "Noooo!! Hull bre..."}}},
    {MISSION_DISABLE_SHIPS,
     {.protectedLostRadio = {FACE_RUZ, "Reziv, we've got to disable them, not destroy them!!"},
      .allDisabledRadio = {FACE_RUZ, "All vessels disabled!"}}},
    {MISSION_ASTEROIDS, {.lastPrimaryClearsField = true, .lastSecondaryClearsField = true}},
    {MISSION_RIVAL_APPEARS, {.revealBringsInTheRival = true, .cutscenes = {4}}},
    {MISSION_ESCAPE_PODS,
     {.lostItemKind = PICKUP_ESCAPE_POD, .lostItemRadio = {FACE_REZIZO, "No... Vurara..."}, .cutscenes = {5}}},
    {MISSION_FALSE_OBJECTIVE, {.secondPrimaryReportedFailed = true}},
    {MISSION_MORDOR_FINALE, {.lastPrimaryClearsField = true, .cutscenes = {6}}},
    {MISSION_SURVIVAL, {.countdownEndWins = true, .minesDriftIn = true, .lastPrimaryClearsField = true}},
    {MISSION_CHASE_ZODADIV,
     {.lastPrimaryRadio = {FACE_REZIV, "You guys stay here and keep things under control. I'm going after Zodadiv!"}}},
    {MISSION_FINAL, {.endsWithTheCredits = true}},
    {MISSION_INTERCEPTION, {.allPrimaryText = "*** Interception Destroyed ***"}},
};

const MissionRules PLAIN_RULES = {};

} // namespace

// The first row with the number wins, so a second row for the same mission would have no effect.
// The reference points into constant data and stays valid.
const MissionRules& rulesOf(int missionNumber) {
    for (const MissionRow& row : MISSION_ROWS)
        if (row.missionNumber == missionNumber) return row.rules;
    return PLAIN_RULES;
}

// Looked up afresh at each call, so it follows game.missionNumber; a reference kept across a
// change of mission would still show the old row.
const MissionRules& missionRules() { return rulesOf(game.missionNumber); }
