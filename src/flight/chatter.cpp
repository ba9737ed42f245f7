// chatter.cpp: the radio lines of the wingmen, the rival and the bounty hunter: kill remarks,
// complaints, apologies and the cries and taunts at the player's death.
#include "flight/chatter.h"
#include <cstdio>
#include <cstring>
#include "state/gamestate.h"
#include "core/messages.h"
#include "state/ids.h"
#include "state/mission.h"
#include "core/random.h"

namespace {

// Picks a radio line at random for a moment in the fight and hands it, with the speaker's face, to
// showRadioMessage. The wingmen speak from writable tables that stay empty until fillChatterTables
// copies the constant texts in, so that call has to come before any of them talks; the rival and
// the bounty hunter speak straight from constants. Kill remarks also weigh the kill counts held in
// game, while at the player's death the speaker depends on which craft are in play.
// forEachChatterLine goes round both the tables and the dice.
constexpr int LINE_SIZE = 50;
constexpr int TAUNT_SIZE = 40;
constexpr int KILL_REMARK_COUNT = 10;
constexpr int PLAYER_DIED_COUNT = 6;
constexpr int HIT_BY_PLAYER_COUNT = 5;
constexpr int HIT_PLAYER_COUNT = 3;
constexpr int PLAIN_REMARK_COUNT = 6;

// Rows of the kill remarks that need an argument or a condition. They index the table directly, so
// they must stay in step with the order of its texts; the rows before REMARK_TALLY are the plain
// ones.
enum KillRemarkRow : int {
    REMARK_TALLY = 6,
    REMARK_ASLEEP = 7,
    REMARK_CATCHING_UP = 8,
    REMARK_NUMBER_ONE = 9,
};

char killRemarks[KILL_REMARK_COUNT][LINE_SIZE];
char playerDiedLines[PLAYER_DIED_COUNT][LINE_SIZE];
char hitByPlayerLines[HIT_BY_PLAYER_COUNT][LINE_SIZE];
char hitPlayerLines[HIT_PLAYER_COUNT][LINE_SIZE];

void emptyChatterTables() {
    std::memset(killRemarks, 0, sizeof killRemarks);
    std::memset(playerDiedLines, 0, sizeof playerDiedLines);
    std::memset(hitByPlayerLines, 0, sizeof hitByPlayerLines);
    std::memset(hitPlayerLines, 0, sizeof hitPlayerLines);
}

// The first PLAIN_REMARK_COUNT rows take no argument. Row 6 is used as a format with an int and
// rows 7 and 8 with a string, so a text moved to another row would be given the wrong kind of
// argument.
const char* const KILL_REMARKS[KILL_REMARK_COUNT] = {"Chalk another one up for me!",
                                                     "That'll teach you!",
                                                     "One more for me!",
                                                     "Target destroyed!",
                                                     "You aint so tough!",
                                                     "Kicked your ass!",
                                                     "That takes me up to %d",
                                                     "Hey %s, you asleep over there?!",
                                                     "I'm catching up with you, %s!",
                                                     "Number One, Baby!"};
const char* const PLAYER_DIED[PLAYER_DIED_COUNT] = {
    "Oh my God... No!",   "NOOOOOOOOOOOOOOOOOOOOOOOOOOO!!!!", "Please tell me that didn't just happen...",
    "Reziv, Answer Me!!", "What the hell happened?!",         "Rivozizoderidivavizozezuzazoruv!!!!"};
const char* const HIT_BY_PLAYER[HIT_BY_PLAYER_COUNT] = {"I am NOT your enemy!", "Hey! Watch it!",
                                                        "What are you doing?! Shoot THEM!",
                                                        "OW!!! I hope that was an accident!", "Open your eyes!!"};
const char* const HIT_PLAYER[HIT_PLAYER_COUNT] = {"Oops! Sorry!", "Get out of the way!", "Don't fly into my missiles!"};

const char rivalTaunts[3][TAUNT_SIZE] = {"Pathetic", "How very disappointing...", "Heroic. And stupid"};
const char rivalFinalTaunts[2][TAUNT_SIZE] = {"Fool", "And now you're nothing but a DEAD hero"};
const char* const bountyHunterGloat = "That was the easiest $90,000,000 I've ever earned! Bwwah!! Ha!! Ha!! Ha!!";
const char* const rezizoName = "Rezizo";
const char* const vuraraName = "Vurara";

// Both arrays share Rows, so a table and a text list of different lengths don't compile. A text
// longer than LINE_SIZE - 1 characters is cut short.
template <int Rows> void fillTable(char (&table)[Rows][LINE_SIZE], const char* const (&lines)[Rows]) {
    for (int row = 0; row < Rows; row++) std::snprintf(table[row], LINE_SIZE, "%s", lines[row]);
}

// Told by address, so the reference must be to the slot itself; a copy of the craft would count as
// Vurara.
bool isRezizo(const Craft& wingman) { return &wingman == &aliens[SLOT_REZIZO]; }
int faceOf(const Craft& wingman) { return isRezizo(wingman) ? FACE_REZIZO : FACE_VURARA; }

} // namespace

void fillChatterTables() {
    fillTable(killRemarks, KILL_REMARKS);
    fillTable(playerDiedLines, PLAYER_DIED);
    fillTable(hitByPlayerLines, HIT_BY_PLAYER);
    fillTable(hitPlayerLines, HIT_PLAYER);
}

void forEachChatterLine(void (*visit)(int face, const char* text)) {
    for (const char* remark : KILL_REMARKS) {
        // The widest a tally or a name makes the line.
        char line[LINE_SIZE * 2];
        // The texts without a conversion go through the second branch too, where printf ignores
        // the spare argument.
        if (std::strstr(remark, "%d"))
            std::snprintf(line, sizeof line, remark, 999);
        else
            std::snprintf(line, sizeof line, remark, rezizoName);
        visit(FACE_REZIZO, line);
    }
    for (const char* line : PLAYER_DIED) visit(FACE_VURARA, line);
    for (const char* line : HIT_BY_PLAYER) visit(FACE_REZIZO, line);
    for (const char* line : HIT_PLAYER) visit(FACE_VURARA, line);
    for (const char* line : rivalTaunts) visit(FACE_VUDEV, line);
    for (const char* line : rivalFinalTaunts) visit(FACE_VUDEV, line);
    visit(FACE_VOVUZ, bountyHunterGloat);
}

// Ties the speaker's own tally and the other wingman's to the same test, so the branches below
// work for either of them.
void wingmanKillRemark(Craft& wingman) {
    const bool rezizoSpeaks = isRezizo(wingman);
    const int ownKills = rezizoSpeaks ? game.rezizoKills : game.vuraraKills;
    const int otherKills = rezizoSpeaks ? game.vuraraKills : game.rezizoKills;
    const char* otherName = rezizoSpeaks ? vuraraName : rezizoName;
    // Before Vurara joins there is no one else to tease.
    const int roll = randomMod(game.hasVurara ? 10 : 7);
    char line[LINE_SIZE * 2];
    // Of ten outcomes, 0 to 5 give a plain remark, 6 and 7 the tally, 8 a comparison and 9 the
    // boast. Of seven, the highest is 6, so the lines that need the other wingman can't come up.
    if (roll < REMARK_TALLY) {
        std::snprintf(line, sizeof line, "%s", killRemarks[randomMod(PLAIN_REMARK_COUNT)]);
    } else if (roll <= REMARK_ASLEEP) {
        std::snprintf(line, sizeof line, killRemarks[REMARK_TALLY], ownKills);
    } else if (roll == REMARK_CATCHING_UP) {
        // The roll only asks for a comparison; the score decides which. With 4 kills against 6 the
        // speaker is catching up, and a tie counts as that too; with 6 against 4 the other one is
        // asleep.
        const int row = ownKills <= otherKills ? REMARK_CATCHING_UP : REMARK_ASLEEP;
        std::snprintf(line, sizeof line, killRemarks[row], otherName);
    } else if (ownKills > otherKills && ownKills > game.kills) {
        // The boast needs a strict lead over both the other wingman and the player; a tie with
        // either falls back to a plain remark.
        std::snprintf(line, sizeof line, "%s", killRemarks[REMARK_NUMBER_ONE]);
    } else {
        std::snprintf(line, sizeof line, "%s", killRemarks[randomMod(PLAIN_REMARK_COUNT)]);
    }
    showRadioMessage(faceOf(wingman), line, false);
}

void wingmanComplains(Craft& wingman) {
    showRadioMessage(faceOf(wingman), hitByPlayerLines[randomMod(HIT_BY_PLAYER_COUNT)], false);
}

void wingmanApologises(Craft& wingman) {
    showRadioMessage(faceOf(wingman), hitPlayerLines[randomMod(HIT_PLAYER_COUNT)], false);
}

// The order is the priority: an active rival speaks first, then a bounty hunter in the key slot,
// and a wingman only when neither is there.
void playerDeathChatter() {
    if (aliens[SLOT_RIVAL].active) {
        if (game.missionNumber == MISSION_FINAL)
            showRadioMessage(FACE_VUDEV, rivalFinalTaunts[randomMod(2)], true);
        else
            showRadioMessage(FACE_VUDEV, rivalTaunts[randomMod(3)], true);
        return;
    }
    // The key slot can hold other classes of craft, so being active isn't enough.
    const Craft& key = aliens[SLOT_KEY_CRAFT];
    if (key.active && key.classId == CLASS_BOUNTY_HUNTER) {
        showRadioMessage(FACE_VOVUZ, bountyHunterGloat, true);
        return;
    }
    // Without Vurara the && stops before the roll and Rezizo speaks; with her, each has an even
    // chance. The line is drawn separately, so either can say any of them.
    const int face = game.hasVurara && randomMod(2) == 0 ? FACE_VURARA : FACE_REZIZO;
    showRadioMessage(face, playerDiedLines[randomMod(PLAYER_DIED_COUNT)], true);
}

void resetChatterState() { emptyChatterTables(); }
