// Objective logic: events against definitions, the outcome messages, time limits and the
// countdown, concealed objectives and the rules tied to mission numbers.
#include <gtest/gtest.h>
#include "state/gamestate.h"
#include "state/cheats.h"
#include "flight/flightstate.h"
#include "core/messages.h"
#include "mission_fixtures.h"
#include "story/clocks.h"
#include "story/ending.h"
#include "story/script.h"
#include "state/mission.h"

namespace {

// Checks how mission events, countdown seconds and evaluation passes move objectives from one
// status to the next, and which info and radio lines come out on the way. A typical test places
// objectives with define(), sends reportMissionEvent(), which lowers counts and sets transitional
// statuses, and then calls evaluateObjectives(), which announces and settles those statuses and
// returns true once the mission is won. The tests share the global mission, engine and game state
// and read the output from postedInfo and postedRadio. Order matters: the outstanding totals are
// normally taken with recount() after the objectives are defined and before the event, because a
// status that has already changed needs its total set by hand.
constexpr int CLASS_RAIDER = 5;
// The two classes only have to differ from each other and keep clear of targets that have rules of
// their own, such as 14 and 21 further down.
constexpr int CLASS_FREIGHTER = 7;

// --- Events against definitions --------------------------------------------------------------

struct EventCase {
    const char* name;
    Slot slot;
    Objective objective;
    ObjectiveKind kind;
    int target, amount;
    // What is left, not what has been done, and it isn't clamped at zero: collecting 150 against
    // 100 leaves -50.
    int expectedCount;
    // The status straight after the event. No evaluation follows, so a finished objective is still
    // NEWLY_ACHIEVED or NEWLY_FAILED here.
    int expectedStatus;
    const char* message;     // nullptr: no info line
    const char* alternative; // the other text of the even chance, or nullptr
    // Not compared when message is nullptr; silent rows just hold 0.
    int colour;
};

const EventCase eventCases[] = {
    {"DestroyCountsItsClass",
     {PRIMARY, 0},
     objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 3),
     OBJECTIVE_DESTROY,
     CLASS_RAIDER,
     1,
     2,
     STATUS_OPEN,
     "Destroy 2 more...",
     "2 more to go...",
     GLYPH_CYAN},
    {"AnyTargetMatchesEveryClass",
     {PRIMARY, 0},
     objective(OBJECTIVE_DESTROY, TARGET_ANY, 3),
     OBJECTIVE_DESTROY,
     CLASS_FREIGHTER,
     1,
     2,
     STATUS_OPEN,
     "Destroy 2 more...",
     "2 more to go...",
     GLYPH_CYAN},
    {"OtherClassIsIgnored",
     {PRIMARY, 0},
     objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 3),
     OBJECTIVE_DESTROY,
     CLASS_FREIGHTER,
     1,
     3,
     STATUS_OPEN,
     nullptr,
     nullptr,
     0},
    {"OtherKindIsIgnored",
     {PRIMARY, 0},
     objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 3),
     OBJECTIVE_FLEE,
     CLASS_RAIDER,
     1,
     3,
     STATUS_OPEN,
     nullptr,
     nullptr,
     0},
    {"LastKillAchievesSilently",
     {PRIMARY, 0},
     objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 1),
     OBJECTIVE_DESTROY,
     CLASS_RAIDER,
     1,
     0,
     STATUS_NEWLY_ACHIEVED,
     nullptr,
     nullptr,
     0},
    {"CashCountsItsValueInYellow",
     {SECONDARY, 0},
     objective(OBJECTIVE_COLLECT, 3, 500),
     OBJECTIVE_COLLECT,
     3,
     120,
     380,
     STATUS_OPEN,
     "Collect $380 more...",
     "$380 more to go...",
     GLYPH_YELLOW},
    {"OreCounter",
     {PRIMARY, 0},
     objective(OBJECTIVE_COLLECT, 15, 10),
     OBJECTIVE_COLLECT,
     15,
     4,
     6,
     STATUS_OPEN,
     "Collect 6 more...",
     "6 more to go...",
     GLYPH_CYAN},
    {"OtherCollectablesCountSilently",
     {PRIMARY, 0},
     objective(OBJECTIVE_COLLECT, 13, 10),
     OBJECTIVE_COLLECT,
     13,
     4,
     6,
     STATUS_OPEN,
     nullptr,
     nullptr,
     0},
    {"CollectingEnoughAchieves",
     {PRIMARY, 0},
     objective(OBJECTIVE_COLLECT, 3, 100),
     OBJECTIVE_COLLECT,
     3,
     150,
     -50,
     STATUS_NEWLY_ACHIEVED,
     nullptr,
     nullptr,
     0},
    {"FirstCargoLossFailsWhateverTheCount",
     {PRIMARY, 0},
     objective(OBJECTIVE_KEEP_ITEMS, 6, 3),
     OBJECTIVE_KEEP_ITEMS,
     6,
     1,
     2,
     STATUS_NEWLY_FAILED,
     "Cargo pod destroy!",
     nullptr,
     GLYPH_CYAN},
    {"EscapePodLoss",
     {SECONDARY, 0},
     objective(OBJECTIVE_KEEP_ITEMS, 14, 1),
     OBJECTIVE_KEEP_ITEMS,
     14,
     1,
     0,
     STATUS_NEWLY_FAILED,
     "Escape Pod lost!",
     nullptr,
     GLYPH_YELLOW},
    {"FirstProtectedLossIsSilent",
     {PRIMARY, 0},
     objective(OBJECTIVE_KEEP_ALIVE, CLASS_FREIGHTER, 2),
     OBJECTIVE_KEEP_ALIVE,
     CLASS_FREIGHTER,
     1,
     1,
     STATUS_OPEN,
     nullptr,
     nullptr,
     0},
    {"LastProtectedLossFails",
     {PRIMARY, 0},
     objective(OBJECTIVE_KEEP_ALIVE, CLASS_FREIGHTER, 1),
     OBJECTIVE_KEEP_ALIVE,
     CLASS_FREIGHTER,
     1,
     0,
     STATUS_NEWLY_FAILED,
     nullptr,
     nullptr,
     0},
    {"StandingConditionStillFails",
     {PRIMARY, 0},
     objective(OBJECTIVE_KEEP_ALIVE, CLASS_FREIGHTER, 1, -2, STATUS_STANDING),
     OBJECTIVE_KEEP_ALIVE,
     CLASS_FREIGHTER,
     1,
     0,
     STATUS_NEWLY_FAILED,
     nullptr,
     nullptr,
     0},
    {"DisableAlwaysCounts",
     {PRIMARY, 0},
     objective(OBJECTIVE_DISABLE, CLASS_FREIGHTER, 30),
     OBJECTIVE_DISABLE,
     CLASS_FREIGHTER,
     1,
     29,
     STATUS_OPEN,
     "Disable 29 more...",
     nullptr,
     GLYPH_CYAN},
    {"FleeCountsSilently",
     {PRIMARY, 0},
     objective(OBJECTIVE_FLEE, CLASS_RAIDER, 2),
     OBJECTIVE_FLEE,
     CLASS_RAIDER,
     1,
     1,
     STATUS_OPEN,
     nullptr,
     nullptr,
     0},
    {"ConcealedObjectiveHearsNothing",
     {PRIMARY, 0},
     objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 2, -2, STATUS_CONCEALED),
     OBJECTIVE_DESTROY,
     CLASS_RAIDER,
     1,
     2,
     STATUS_CONCEALED,
     nullptr,
     nullptr,
     0},
    {"SettledObjectiveHearsNothing",
     {PRIMARY, 0},
     objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 2, -2, STATUS_FAILED),
     OBJECTIVE_DESTROY,
     CLASS_RAIDER,
     1,
     2,
     STATUS_FAILED,
     nullptr,
     nullptr,
     0},
};

// MissionTest already brings in testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second copy of that base.
class EventsAgainstDefinitions : public MissionTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(EventsAgainstDefinitions, CountStatusAndMessage) {
    const EventCase& c = GetParam();
    define(c.slot, c.objective);
    reportMissionEvent(c.kind, c.target, c.amount);
    EXPECT_EQ(countOf(c.slot.group, c.slot.index), c.expectedCount);
    EXPECT_EQ(statusOf(c.slot.group, c.slot.index), c.expectedStatus);
    if (!c.message) {
        EXPECT_TRUE(postedInfo.empty()) << postedInfo[0].text;
        return;
    }
    ASSERT_EQ(postedInfo.size(), 1u);
    if (c.alternative)
        EXPECT_TRUE(postedInfo[0].text == c.message || postedInfo[0].text == c.alternative) << postedInfo[0].text;
    else
        EXPECT_EQ(postedInfo[0].text, c.message);
    EXPECT_EQ(postedInfo[0].colourOrFace, c.colour);
}

INSTANTIATE_TEST_SUITE_P(Objectives, EventsAgainstDefinitions, ::testing::ValuesIn(eventCases),
                         [](const auto& test) { return std::string(test.param.name); });

using ObjectiveEvents = MissionTest;

// The counter speaks for n of 10 or less and for every multiple of 10 (so at 20 as well).
TEST_F(ObjectiveEvents, DestroyCounterSpeaksAtTensAndTheLastTen) {
    define({PRIMARY, 0}, objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 25));
    for (int kill = 1; kill <= 25; kill++) {
        postedInfo.clear();
        reportMissionEvent(OBJECTIVE_DESTROY, CLASS_RAIDER, 1);
        int left = 25 - kill;
        bool speaks = left > 0 && (left <= 10 || left % 10 == 0);
        ASSERT_EQ(postedInfo.size(), speaks ? 1u : 0u) << "kill " << kill;
        if (speaks) {
            std::string destroy = "Destroy " + std::to_string(left) + " more...";
            std::string toGo = std::to_string(left) + " more to go...";
            EXPECT_TRUE(postedInfo[0].text == destroy || postedInfo[0].text == toGo) << postedInfo[0].text;
        }
    }
    EXPECT_EQ(mission.primary[0].status, STATUS_NEWLY_ACHIEVED);
    recount();
    mission.remainingPrimary = 1;
    postedInfo.clear();
    EXPECT_TRUE(settleObjectives());
    EXPECT_EQ(infoTexts(), std::vector<std::string>{"*** All Primary Objectives Completed ***"});
}

TEST_F(ObjectiveEvents, EveryMatchingPrimaryCountsButOnlyTheFirstSecondary) {
    define({PRIMARY, 0}, objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 5));
    define({PRIMARY, 2}, objective(OBJECTIVE_DESTROY, TARGET_ANY, 5));
    define({SECONDARY, 0}, objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 5));
    reportMissionEvent(OBJECTIVE_DESTROY, CLASS_RAIDER, 1);
    EXPECT_EQ(mission.primary[0].count, 4);
    EXPECT_EQ(mission.primary[2].count, 4);
    EXPECT_EQ(mission.secondary[0].count, 5) << "a primary match stops the event";

    clearObjectives();
    define({SECONDARY, 0}, objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 5));
    define({SECONDARY, 1}, objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 5));
    reportMissionEvent(OBJECTIVE_DESTROY, CLASS_RAIDER, 1);
    EXPECT_EQ(mission.secondary[0].count, 4);
    EXPECT_EQ(mission.secondary[1].count, 5);
}

// Vur's ship is a friend: its loss is the event of a craft to keep alive, never of one destroyed.
TEST_F(ObjectiveEvents, KillingVurFailsTheMissionWithoutAnObjective) {
    define({PRIMARY, 0}, objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 5));
    reportMissionEvent(OBJECTIVE_KEEP_ALIVE, 14, 1);
    EXPECT_EQ(mission.primary[0].status, STATUS_NEWLY_FAILED);
    EXPECT_TRUE(anyPrimaryFailed());
    EXPECT_EQ(infoTexts(), std::vector<std::string>{"Vur has been killed!!"});
    ASSERT_EQ(postedRadio.size(), 1u);
    EXPECT_EQ(postedRadio[0].colourOrFace, FACE_REZIV);
    EXPECT_EQ(postedRadio[0].text, "Vur... I... I'm sorry...");
}

TEST_F(ObjectiveEvents, NothingCountsOnceTheEndingHasBegun) {
    define({PRIMARY, 0}, objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 5));
    missionClock.endTime = 1234;
    reportMissionEvent(OBJECTIVE_DESTROY, CLASS_RAIDER, 1);
    reportMissionEvent(OBJECTIVE_KEEP_ALIVE, 14, 1);
    EXPECT_EQ(mission.primary[0].count, 5);
    EXPECT_EQ(mission.primary[0].status, STATUS_OPEN);
    EXPECT_TRUE(postedInfo.empty());
}

// --- Outcome ---------------------------------------------------------------------------------

using Outcome = MissionTest;

TEST_F(Outcome, MessagesSettleTransitionalStatuses) {
    define({PRIMARY, 0}, objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 0, -2, STATUS_NEWLY_ACHIEVED));
    define({PRIMARY, 1}, objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 3));
    define({SECONDARY, 0}, objective(OBJECTIVE_COLLECT, 3, 0, -2, STATUS_NEWLY_FAILED));
    recount();
    mission.remainingPrimary = 2;
    EXPECT_FALSE(settleObjectives());
    EXPECT_EQ(infoTexts(),
              (std::vector<std::string>{"*** Primary Objective Completed ***", ">>> Secondary Objective Failed <<<"}));
    EXPECT_EQ(mission.primary[0].status, STATUS_ACHIEVED);
    EXPECT_EQ(mission.secondary[0].status, STATUS_FAILED);
    EXPECT_EQ(mission.remainingPrimary, 1);
    EXPECT_EQ(mission.remainingSecondary, 0);

    postedInfo.clear();
    EXPECT_FALSE(settleObjectives());
    EXPECT_TRUE(postedInfo.empty()) << "each message belongs to one status change";
}

TEST_F(Outcome, LastPrimaryAndLastSecondaryInOneFrameShowBoth) {
    define({PRIMARY, 0}, objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 0, -2, STATUS_NEWLY_ACHIEVED));
    define({SECONDARY, 0}, objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 0, -2, STATUS_NEWLY_ACHIEVED));
    mission.remainingPrimary = 1;
    mission.remainingSecondary = 1;
    EXPECT_TRUE(settleObjectives());
    EXPECT_EQ(infoTexts(), (std::vector<std::string>{"*** All Primary Objectives Completed ***",
                                                     "*** All Secondary Objectives Completed ***"}));
}

TEST_F(Outcome, FailedPrimaryEndsTheCheckAndTheMission) {
    define({PRIMARY, 0}, objective(OBJECTIVE_KEEP_ITEMS, 6, 3));
    define({PRIMARY, 1}, objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 3));
    recount();
    reportMissionEvent(OBJECTIVE_KEEP_ITEMS, 6, 1);
    postedInfo.clear();
    EXPECT_FALSE(settleObjectives());
    EXPECT_EQ(infoTexts(), std::vector<std::string>{">>> MISSION FAILED <<<"});
    EXPECT_EQ(mission.primary[0].status, STATUS_FAILED);
    EXPECT_TRUE(anyPrimaryFailed());
}

TEST_F(Outcome, StandingObjectivesDoNotHoldTheMissionOpen) {
    define({PRIMARY, 0}, objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 1));
    define({PRIMARY, 1}, objective(OBJECTIVE_KEEP_ALIVE, CLASS_FREIGHTER, 1, -2, STATUS_STANDING));
    define({SECONDARY, 0}, objective(OBJECTIVE_COLLECT, 3, 100, -2, STATUS_STANDING));
    recount();
    reportMissionEvent(OBJECTIVE_DESTROY, CLASS_RAIDER, 1);
    EXPECT_TRUE(settleObjectives());
    EXPECT_EQ(mission.remainingPrimary + mission.remainingSecondary, 0);
}

TEST_F(Outcome, ConcealedObjectiveIsRevealedInsteadOfEnding) {
    define({PRIMARY, 0}, objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 1));
    define({PRIMARY, 1}, objective(OBJECTIVE_DESTROY, CLASS_FREIGHTER, 1, -2, STATUS_CONCEALED));
    std::snprintf(mission.primary[1].text, OBJECTIVE_TEXT_SIZE, "Destroy the freighter");
    recount();
    reportMissionEvent(OBJECTIVE_DESTROY, CLASS_RAIDER, 1);
    EXPECT_FALSE(settleObjectives());
    EXPECT_EQ(mission.primary[1].status, STATUS_OPEN);
    ASSERT_FALSE(postedInfo.empty());
    EXPECT_EQ(postedInfo.back().text, "New Objective - Destroy the freighter");
    EXPECT_EQ(postedInfo.back().colourOrFace, GLYPH_CYAN);

    EXPECT_FALSE(settleObjectives());
    EXPECT_EQ(mission.remainingPrimary, 1);
    reportMissionEvent(OBJECTIVE_DESTROY, CLASS_FREIGHTER, 1);
    EXPECT_TRUE(settleObjectives());
}

TEST_F(Outcome, ConcealedSecondaryIsNeverRevealed) {
    define({SECONDARY, 0}, objective(OBJECTIVE_DESTROY, CLASS_FREIGHTER, 1, -2, STATUS_CONCEALED));
    EXPECT_TRUE(settleObjectives());
    EXPECT_EQ(mission.secondary[0].status, STATUS_CONCEALED);
}

TEST_F(Outcome, ClearAllCompletesOnlyAsTheLastOutstandingObjective) {
    define({PRIMARY, 0}, objective(OBJECTIVE_CLEAR_ALL, -1, 0));
    define({SECONDARY, 0}, objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 2));
    recount();
    flight.enemiesCleared = 1;
    EXPECT_FALSE(settleObjectives());
    EXPECT_EQ(mission.primary[0].status, STATUS_OPEN);
    EXPECT_EQ(missionClock.reinforcementTimer, 100) << "two objectives are outstanding";

    reportMissionEvent(OBJECTIVE_DESTROY, CLASS_RAIDER, 2);
    flight.enemiesCleared = 0;
    EXPECT_FALSE(settleObjectives());
    EXPECT_EQ(missionClock.reinforcementTimer, -1) << "reinforcements stop for the last clear-up";

    flight.enemiesCleared = 1;
    EXPECT_TRUE(settleObjectives()) << "complete on the first frame with no enemy left";
}

// --- Time limits and the countdown -----------------------------------------------------------

class Countdown : public MissionTest {
protected:
    // One countdown second, as the HUD runs it when the tick comes round.
    static void tick() {
        missionClock.nextTimerTick = 0;
        runMissionCountdown();
        settleObjectives();
    }
    static void launch(int missionNumber) {
        game.missionNumber = static_cast<uint8_t>(missionNumber);
        missionTable[missionNumber] = mission;
        beginMission(missionNumber);
    }
};

TEST_F(Countdown, ThreeMinuteObjectiveFailsAfterExactlyThreeMinutes) {
    define({PRIMARY, 0}, objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 5, 3));
    define({SECONDARY, 0}, objective(OBJECTIVE_DESTROY, CLASS_FREIGHTER, 5));
    launch(ORDINARY_MISSION);
    EXPECT_EQ(missionClock.timerMinutes, 3);
    EXPECT_EQ(missionClock.timerSeconds, 0);
    EXPECT_EQ(missionClock.timerActive, 1);

    for (int second = 1; second < 180; second++) tick();
    EXPECT_EQ(missionClock.timerMinutes, 0);
    EXPECT_EQ(missionClock.timerSeconds, 1);
    EXPECT_EQ(mission.primary[0].status, STATUS_OPEN);
    tick();
    EXPECT_EQ(mission.primary[0].status, STATUS_FAILED);
    EXPECT_EQ(missionClock.timerActive, 0);
}

TEST_F(Countdown, AchievedObjectiveStopsTheClock) {
    define({PRIMARY, 0}, objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 1, 2));
    launch(ORDINARY_MISSION);
    tick();
    reportMissionEvent(OBJECTIVE_DESTROY, CLASS_RAIDER, 1);
    EXPECT_EQ(missionClock.timerActive, 0);
    for (int second = 0; second < 200; second++) tick();
    EXPECT_EQ(mission.primary[0].status, STATUS_ACHIEVED);
}

TEST_F(Countdown, UntimedMissionKeepsTheCountdownHiddenAndIdle) {
    define({PRIMARY, 0}, objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 5));
    missionClock.timerActive = 1; // left over from the mission before
    launch(ORDINARY_MISSION);
    EXPECT_LT(missionClock.timerMinutes, 0);
    EXPECT_EQ(missionClock.timerActive, 0);
    for (int second = 0; second < 100; second++) tick();
    EXPECT_EQ(mission.primary[0].status, STATUS_OPEN);
}

TEST_F(Countdown, FrozenByInfiniteTimeAndByADeadPlayer) {
    define({PRIMARY, 0}, objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 5, 1));
    launch(ORDINARY_MISSION);
    cheats.infiniteTime = 1;
    tick();
    EXPECT_EQ(missionClock.timerMinutes, 1);
    cheats.infiniteTime = 0;
    player.shield = 0;
    tick();
    EXPECT_EQ(missionClock.timerMinutes, 1);
}

TEST_F(Countdown, SurvivalMissionIsWonWhenTheClockRunsOut) {
    define({PRIMARY, 0}, objective(OBJECTIVE_DESTROY, TARGET_ANY, 999, 1));
    launch(MISSION_SURVIVAL);
    for (int second = 0; second < 60; second++) tick();
    EXPECT_EQ(mission.primary[0].status, STATUS_ACHIEVED);
    EXPECT_EQ(missionClock.reinforcementTimer, -1);
    EXPECT_TRUE(settleObjectives());
    EXPECT_FALSE(anyPrimaryFailed());
    EXPECT_EQ(postedInfo.back().text, "*** All Primary Objectives Completed ***");
}

TEST_F(Countdown, SpiritFinaleKeepsCountingAfterAFailure) {
    define({PRIMARY, 0}, objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 5, 1));
    define({PRIMARY, 1}, objective(OBJECTIVE_DESTROY, CLASS_FREIGHTER, 5));
    launch(MISSION_SPIRIT_FINALE);
    for (int second = 0; second < 60; second++) tick();
    EXPECT_TRUE(anyPrimaryFailed());
    EXPECT_EQ(missionClock.timerActive, 1);
}

// --- Rules tied to mission numbers -----------------------------------------------------------

struct RadioHook {
    const char* name;
    int missionNumber;
    Slot slot;
    Objective objective;
    ObjectiveKind kind;
    int target;
    int face; // -1: no radio line expected
    const char* text;
};

const RadioHook radioHooks[] = {
    {"CargoPodLostInTheCargoMission",
     MISSION_CARGO_PODS,
     {PRIMARY, 0},
     objective(OBJECTIVE_KEEP_ITEMS, 6, 4),
     OBJECTIVE_KEEP_ITEMS,
     6,
     FACE_RUZ,
     "Reziv, we needed that pod!! I warned you that we couldn't afford to lose a single one!!"},
    {"CargoPodLostElsewhere",
     3,
     {PRIMARY, 0},
     objective(OBJECTIVE_KEEP_ITEMS, 6, 4),
     OBJECTIVE_KEEP_ITEMS,
     6,
     -1,
     nullptr},
    {"EscapePodLost",
     MISSION_ESCAPE_PODS,
     {PRIMARY, 0},
     objective(OBJECTIVE_KEEP_ITEMS, 14, 4),
     OBJECTIVE_KEEP_ITEMS,
     14,
     FACE_REZIZO,
     "No... Vurara..."},
    {"RezizoLost",
     MISSION_REZIZO_JOINS,
     {PRIMARY, 0},
     objective(OBJECTIVE_KEEP_ALIVE, 8, 1),
     OBJECTIVE_KEEP_ALIVE,
     8,
     FACE_RUZ,
     "Dammit, Reziv! We just lost her!"},
    {"CrewShipLost",
     MISSION_CREW_SHIP,
     {PRIMARY, 0},
     objective(OBJECTIVE_KEEP_ALIVE, 8, 1),
     OBJECTIVE_KEEP_ALIVE,
     8,
     FACE_CREW,
     "Noooo!! Hull bre..."},
    {"ShipToDisableDestroyed",
     MISSION_DISABLE_SHIPS,
     {PRIMARY, 0},
     objective(OBJECTIVE_KEEP_ALIVE, 8, 1),
     OBJECTIVE_KEEP_ALIVE,
     8,
     FACE_RUZ,
     "Reziv, we've got to disable them, not destroy them!!"},
    {"AllShipsDisabled",
     MISSION_DISABLE_SHIPS,
     {PRIMARY, 0},
     objective(OBJECTIVE_DISABLE, 8, 1),
     OBJECTIVE_DISABLE,
     8,
     FACE_RUZ,
     "All vessels disabled!"},
    {"ProtectedLossElsewhere",
     3,
     {PRIMARY, 0},
     objective(OBJECTIVE_KEEP_ALIVE, 8, 1),
     OBJECTIVE_KEEP_ALIVE,
     8,
     -1,
     nullptr},
};

class MissionRadioHooks : public MissionTest, public ::testing::WithParamInterface<RadioHook> {};

TEST_P(MissionRadioHooks, EventSpeaks) {
    const RadioHook& c = GetParam();
    game.missionNumber = static_cast<uint8_t>(c.missionNumber);
    define(c.slot, c.objective);
    reportMissionEvent(c.kind, c.target, 1);
    if (c.face < 0) {
        EXPECT_TRUE(postedRadio.empty());
        return;
    }
    ASSERT_EQ(postedRadio.size(), 1u);
    EXPECT_EQ(postedRadio[0].colourOrFace, c.face);
    EXPECT_EQ(postedRadio[0].text, c.text);
}

INSTANTIATE_TEST_SUITE_P(Missions, MissionRadioHooks, ::testing::ValuesIn(radioHooks),
                         [](const auto& test) { return std::string(test.param.name); });

// One combination of mission and open objectives, with whether completing the last of them should
// stop the reinforcements.
struct EndOfFightHook {
    const char* name;
    int missionNumber;
    // True keeps the secondary open after the primary is done, which must leave the reinforcements
    // running.
    bool secondaryLeft;
    bool completePrimary; // false: the last secondary completes with the primaries done
    bool fightEnds;
};

// The last two rows finish on the secondary instead of the primary: that ends the fight in the
// asteroids mission but not in the Mordor finale, although the finale does end on its primary.
const EndOfFightHook endOfFightHooks[] = {
    {"SpiritFinale", MISSION_SPIRIT_FINALE, false, true, true},
    {"AsteroidsPrimary", MISSION_ASTEROIDS, false, true, true},
    {"MordorFinale", MISSION_MORDOR_FINALE, false, true, true},
    {"Survival", MISSION_SURVIVAL, false, true, true},
    {"SecondaryStillOpen", MISSION_MORDOR_FINALE, true, true, false},
    {"OrdinaryMission", 3, false, true, false},
    {"AsteroidsSecondaryLast", MISSION_ASTEROIDS, false, false, true},
    {"SecondaryLastElsewhere", MISSION_MORDOR_FINALE, false, false, false},
};

class EndOfFightHooks : public MissionTest, public ::testing::WithParamInterface<EndOfFightHook> {};

TEST_P(EndOfFightHooks, ReinforcementsStop) {
    const EndOfFightHook& c = GetParam();
    game.missionNumber = static_cast<uint8_t>(c.missionNumber);
    define({PRIMARY, 0},
           objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 1, -2, c.completePrimary ? STATUS_OPEN : STATUS_ACHIEVED));
    define({SECONDARY, 0}, objective(OBJECTIVE_DESTROY, CLASS_FREIGHTER, 1, -2,
                                     c.secondaryLeft || !c.completePrimary ? STATUS_OPEN : STATUS_ACHIEVED));
    recount();
    settleObjectives();
    reportMissionEvent(OBJECTIVE_DESTROY, c.completePrimary ? CLASS_RAIDER : CLASS_FREIGHTER, 1);
    settleObjectives();
    EXPECT_EQ(missionClock.reinforcementTimer, c.fightEnds ? -1 : 100);
}

INSTANTIATE_TEST_SUITE_P(Missions, EndOfFightHooks, ::testing::ValuesIn(endOfFightHooks),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(MissionTest, FalseObjectiveIsReportedAsAFailure) {
    game.missionNumber = MISSION_FALSE_OBJECTIVE;
    define({PRIMARY, 0}, objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 1));
    define({PRIMARY, 1}, objective(OBJECTIVE_DESTROY, CLASS_FREIGHTER, 1));
    recount();
    reportMissionEvent(OBJECTIVE_DESTROY, CLASS_FREIGHTER, 1);
    EXPECT_FALSE(settleObjectives());
    EXPECT_EQ(infoTexts(), std::vector<std::string>{">>> Primary Objective Failed <<<"});
    EXPECT_FALSE(anyPrimaryFailed()) << "the story calls it failed, the mission goes on";
}

TEST_F(MissionTest, ChaseMissionSpeaksWhenThePrimariesAreDone) {
    game.missionNumber = MISSION_CHASE_ZODADIV;
    define({PRIMARY, 0}, objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 1));
    recount();
    reportMissionEvent(OBJECTIVE_DESTROY, CLASS_RAIDER, 1);
    settleObjectives();
    ASSERT_EQ(postedRadio.size(), 1u);
    EXPECT_EQ(postedRadio[0].text, "You guys stay here and keep things under control. I'm going after Zodadiv!");
}

TEST_F(MissionTest, RivalMissionRevealBringsTheRivalAndItsScript) {
    game.missionNumber = MISSION_RIVAL_APPEARS;
    campaignOptions.musicOn = 0;
    define({PRIMARY, 0}, objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 1));
    define({PRIMARY, 1}, objective(OBJECTIVE_DESTROY, 10, 1, -2, STATUS_CONCEALED));
    recount();
    std::memset(scriptEvents, 0, sizeof scriptEvents);
    scriptEvents[0].time = -30;
    scriptEvents[0].alienSlot = -1;
    missionClock.seconds = 95;
    aliens[SLOT_RIVAL].flags = ENEMY;

    reportMissionEvent(OBJECTIVE_DESTROY, CLASS_RAIDER, 1);
    EXPECT_FALSE(settleObjectives());
    const Craft& rival = aliens[SLOT_RIVAL];
    EXPECT_EQ(rival.active, 1);
    EXPECT_FLOAT_EQ(rival.x, player.x + 1000);
    EXPECT_FLOAT_EQ(rival.y, player.y);
    EXPECT_EQ(rival.flags, ENEMY | INVULNERABLE | HOLDS_FIRE);
    EXPECT_EQ(scriptEvents[0].time, 125);
}

TEST_F(MissionTest, RevealElsewhereLeavesTheRivalAlone) {
    define({PRIMARY, 0}, objective(OBJECTIVE_DESTROY, 10, 1, -2, STATUS_CONCEALED));
    EXPECT_FALSE(settleObjectives());
    EXPECT_EQ(aliens[SLOT_RIVAL].active, 0);
}

class Interception : public MissionTest {
protected:
    void SetUp() override {
        // Has to come first, so that the values below are set on top of the common starting state.
        MissionTest::SetUp();
        game.missionNumber = MISSION_INTERCEPTION;
        planets[9].missionState = 0;
        game.slavesRescued = 0;
        // Non-zero so that the reset to 0 on the fighter's destruction can be seen.
        game.experimentalFighterShield = 600;
    }
};

TEST_F(Interception, SlavesCountTowardsPlanetNinesMission) {
    // The total is set by the test and the event doesn't add to it: 250 needed less 240 leaves the
    // 10 announced, although the event's own amount is also 10.
    game.slavesRescued = 240;
    reportMissionEvent(OBJECTIVE_COLLECT, 13, 10);
    EXPECT_EQ(infoTexts(), std::vector<std::string>{"Rescue 10 more..."});
    game.slavesRescued = 250;
    reportMissionEvent(OBJECTIVE_COLLECT, 13, 10);
    EXPECT_EQ(postedInfo.back().text, "*** Slaves Rescued - Mission Completed ***");
    EXPECT_EQ(postedInfo.back().colourOrFace, GLYPH_GREEN);
    EXPECT_EQ(planets[9].missionState, 1);
    postedInfo.clear();
    // The task is already marked done, so further pickups must not announce it again.
    game.slavesRescued = 260;
    reportMissionEvent(OBJECTIVE_COLLECT, 13, 10);
    EXPECT_TRUE(postedInfo.empty());
}

// The fight's ending has begun (the wave is down) when the last slaves are picked up: the task is
// done in this interception, not at the first pickup of the next one.
TEST_F(Interception, SlavesPickedUpWhileTheFightEndsStillCompleteTheTask) {
    missionClock.endTime = 12345;
    game.slavesRescued = 275;
    reportMissionEvent(OBJECTIVE_COLLECT, 13, 25);
    EXPECT_EQ(planets[9].missionState, 1);
    EXPECT_EQ(postedInfo.back().text, "*** Slaves Rescued - Mission Completed ***");
    missionClock.endTime = 0;
}

TEST_F(Interception, ExperimentalFighterDestroyedCompletesPlanetNine) {
    reportMissionEvent(OBJECTIVE_DESTROY, 21, 1);
    EXPECT_EQ(planets[9].missionState, 1);
    EXPECT_EQ(game.experimentalFighterShield, 0);
    EXPECT_EQ(infoTexts(), std::vector<std::string>{"*** Experimental Fighter Destroyed - Mission Completed ***"});
    ASSERT_EQ(postedRadio.size(), 1u);
    EXPECT_EQ(postedRadio[0].text, "That's one less surprise that DEROZU can spring on us!");
}

TEST_F(Interception, ObjectiveMatchTakesPrecedenceAndTheEndIsAnnounced) {
    define({PRIMARY, 0}, objective(OBJECTIVE_DESTROY, TARGET_ANY, 1));
    recount();
    reportMissionEvent(OBJECTIVE_DESTROY, 21, 1);
    EXPECT_EQ(planets[9].missionState, 0) << "a matched event never reaches the interception rules";
    EXPECT_TRUE(settleObjectives());
    EXPECT_EQ(infoTexts(), std::vector<std::string>{"*** Interception Destroyed ***"});
}

} // namespace

// --- The end of a mission: what settleMission tells the flight loop ----------------------------

constexpr int ORDINARY = 3; // a story mission with no rules of its own

struct EndingCase {
    const char* name;
    int missionNumber;
    ObjectiveStatus primaryStatus; // of the one primary objective
    int32_t shield;                // of the player
    int32_t endTimeFromNow;        // 0: the end has not begun; else the end time relative to now
    MissionOutcome outcome;
    bool endArmed; // the end time is set afterwards
};

const EndingCase endingCases[] = {
    {"AnOpenObjectiveFliesOn", ORDINARY, STATUS_OPEN, 10, 0, OUTCOME_FLYING, false},
    {"ACompletedMissionStartsItsEnd", ORDINARY, STATUS_ACHIEVED, 10, 0, OUTCOME_ENDING, true},
    {"AFailureStartsTheEnd", ORDINARY, STATUS_FAILED, 10, 0, OUTCOME_ENDING, true},
    {"AFailureInTheSpiritFinaleFliesOn", MISSION_SPIRIT_FINALE, STATUS_FAILED, 10, 0, OUTCOME_FLYING, false},
    {"BeforeTheEndTimeTheInputSteers", ORDINARY, STATUS_ACHIEVED, 10, 500, OUTCOME_ENDING, true},
    {"AWinFliesOut", ORDINARY, STATUS_ACHIEVED, 10, -1, OUTCOME_LEAVING, true},
    {"AFailureIsOverAtItsTime", ORDINARY, STATUS_FAILED, 10, -1, OUTCOME_LOST, true},
    {"TheLastMissionFadesOutWonOrLost", MISSION_FINAL, STATUS_FAILED, 10, -1, OUTCOME_FADING_OUT, true},
    {"AWinOfTheLastMissionFadesOut", MISSION_FINAL, STATUS_ACHIEVED, 10, -1, OUTCOME_FADING_OUT, true},
    {"ADyingShipFades", ORDINARY, STATUS_OPEN, 0, 500, OUTCOME_DYING, true},
    {"ADeadShipIsOverAtItsTime", ORDINARY, STATUS_ACHIEVED, -5, -1, OUTCOME_DEAD, true},
};

class Ending : public MissionTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(Ending, WhatTheFrameDoes) {
    const EndingCase& c = GetParam();
    platformUseVirtualClock(true); // a clock well past 0, so an end time can lie behind it
    game.missionNumber = uint8_t(c.missionNumber);
    define({PRIMARY, 0}, objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 1, -2, c.primaryStatus));
    recount();
    player.shield = c.shield;
    if (c.endTimeFromNow != 0) missionClock.endTime = uint32_t(int64_t(platformTicks()) + c.endTimeFromNow);
    engine.inputMode = INPUT_PLAIN;
    EXPECT_EQ(int(settleMission()), int(c.outcome));
    EXPECT_EQ(missionClock.endTime != 0, c.endArmed);
    // The jump key goes with the start of the end.
    EXPECT_EQ(engine.inputMode, c.endArmed ? INPUT_POINTER : INPUT_PLAIN);
}

INSTANTIATE_TEST_SUITE_P(Missions, Ending, ::testing::ValuesIn(endingCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(MissionTest, TheEndAfterADeathComesLaterAndIsNeverMoved) {
    player.shield = 0;
    runMissionRules();
    const uint32_t deathEnd = missionClock.endTime;
    EXPECT_EQ(deathEnd, platformTicks() + 7000);
    define({PRIMARY, 0}, objective(OBJECTIVE_DESTROY, CLASS_RAIDER, 1, -2, STATUS_ACHIEVED));
    settleMission();
    EXPECT_EQ(missionClock.endTime, deathEnd);
}

TEST_F(MissionTest, TheSpiritFinaleEndsInAWhiteOutWhenItsCarrierHasLeft) {
    for (int number : {int(MISSION_SPIRIT_FINALE), ORDINARY_MISSION}) {
        game.missionNumber = uint8_t(number);
        aliens[SLOT_KEY_CRAFT].flags = 0;
        EXPECT_FALSE(whiteOutDue());
        aliens[SLOT_KEY_CRAFT].flags = DEPARTED;
        EXPECT_EQ(whiteOutDue(), number == MISSION_SPIRIT_FINALE) << "mission " << number;
    }
}
