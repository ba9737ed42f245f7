// The mission summary's accounts: shield bonus, mission time, accuracy, statistics and the
// story's payments.
#include <gtest/gtest.h>
#include <string>
#include "mission_fixtures.h"
#include "story/briefing.h"
#include "state/mission.h"

namespace {

// Runs recordMissionResults() on a small, fully known campaign and checks both the SummaryResults
// it returns and the totals it leaves in game. SetUp leaves one achieved primary objective and a
// shield of 40, so the bonus of 400 is due unless a test leaves something open. Each test then
// changes just the state its account depends on. The calls add to the shared totals, so tests that
// call more than once either count on the sum or reset the fields first.
class Summary : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        game.cash = 1000;
        game.cashEarned = 5000;
        game.shotsFired = 0;
        game.hitsScored = 0;
        // A marker that no test's shots produce: if it is still 33 after a summary, accuracy was
        // left alone.
        game.accuracy = 33;
        game.timePlayed = 100;
        game.hasVurara = 0;
        game.secondaryObjectivesDone = 0;
        game.secondaryObjectivesShown = 0;
        missionClock.seconds = 245;
        player.shield = 40;
        define({PRIMARY, 0}, objective(OBJECTIVE_DESTROY, 5, 0, -2, STATUS_ACHIEVED));
    }
};

TEST_F(Summary, NothingLeftOpenPaysTheShieldBonus) {
    define({SECONDARY, 0}, objective(OBJECTIVE_COLLECT, 3, 10, -2, STATUS_FAILED));
    define({SECONDARY, 1}, objective(OBJECTIVE_COLLECT, 3, 10, -2, STATUS_ACHIEVED));
    define({SECONDARY, 2}, objective(OBJECTIVE_KEEP_ALIVE, 7, 1, -2, STATUS_STANDING));
    SummaryResults results = recordMissionResults();
    EXPECT_EQ(results.shieldBonus, 400) << "a failed secondary objective does not cancel the bonus";
    EXPECT_EQ(game.cash, 1400);
    EXPECT_EQ(game.cashEarned, 5400);
    EXPECT_EQ(game.secondaryObjectivesDone, 2) << "achieved and kept standing both count";
    EXPECT_EQ(game.secondaryObjectivesShown, 3);
}

TEST_F(Summary, AnObjectiveLeftOpenCostsTheBonus) {
    define({SECONDARY, 0}, objective(OBJECTIVE_COLLECT, 3, 10));
    mission.remainingSecondary = 1;
    SummaryResults results = recordMissionResults();
    // -1 tells "no bonus" apart from a bonus of 0, and the cash stays as it was.
    EXPECT_EQ(results.shieldBonus, -1);
    EXPECT_EQ(game.cash, 1000);
}

TEST_F(Summary, MissionTimeAndTheTimePlayed) {
    const struct {
        int seconds;
        const char* text;
    } times[] = {{245, "Mission Time: 00:04:05"}, {3600, "Mission Time: 01:00:00"}, {0, "Mission Time: 00:00:00"}};
    for (const auto& t : times) {
        missionClock.seconds = t.seconds;
        EXPECT_STREQ(recordMissionResults().missionTime, t.text);
    }
    // The three summaries add up: 100 + 245 + 3600 + 0 = 3945.
    EXPECT_EQ(game.timePlayed, 100 + 245 + 3600);
}

TEST_F(Summary, AccuracyOnlyWhenShotsWereFired) {
    recordMissionResults();
    EXPECT_EQ(game.accuracy, 33);
    game.shotsFired = 300;
    game.hitsScored = 200;
    recordMissionResults();
    // 200 hits of 300 shots are 66.67 percent, cut down to 66.
    EXPECT_EQ(game.accuracy, 66);
}

TEST_F(Summary, StoryPaymentsAndVuraraJoining) {
    const struct {
        int missionNumber;
        int cashAfter;
        int hasVurara;
    } cases[] = {{MISSION_FIRST_PAYMENT, 1000 + 400 - 500, 0},
                 {MISSION_SECOND_PAYMENT, 1000 + 400 - 2000, 0}, // into debt: the story takes it all the same
                 {MISSION_ESCAPE_PODS, 1000 + 400, 1},
                 {ORDINARY_MISSION, 1000 + 400, 0}};
    for (const auto& c : cases) {
        // The previous case has already moved the cash and perhaps set the flag, so both go back
        // before each mission.
        game.cash = 1000;
        game.hasVurara = 0;
        game.missionNumber = static_cast<uint8_t>(c.missionNumber);
        recordMissionResults();
        EXPECT_EQ(game.cash, c.cashAfter) << "mission " << c.missionNumber;
        EXPECT_EQ(game.hasVurara, c.hasVurara) << "mission " << c.missionNumber;
    }
}

} // namespace
