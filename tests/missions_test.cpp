// Mission definitions: the file format with its cut texts, the table defaults, the launch copy
// with its countdown and counters.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "mission_fixtures.h"
#include "state/mission.h"

namespace {

// Passes the text through a temporary file because readMissionDefinition reads from a FILE*.
MissionState readDefinition(const std::string& text) {
    MissionState definition;
    // The non-zero fill makes a field the reader never sets show up as garbage instead of passing
    // for a plausible 0.
    std::memset(&definition, 0x55, sizeof definition);
    FILE* in = tmpfile();
    std::fputs(text.c_str(), in);
    // Writing leaves the position at the end of the file, so without this the reader would find
    // nothing.
    std::rewind(in);
    readMissionDefinition(in, definition);
    std::fclose(in);
    return definition;
}

TEST(MissionFile, BlocksFillPrimariesThenSecondariesThenThePeriod) {
    MissionState d =
        readDefinition(missionFile({"Destroy all raiders\n2 100 12 3 0\n", "Keep the freighter alive\n5 7 1 -2 3\n",
                                    "Hidden\n2 10 1 -2 4\n", "Collect $500\n3 3 500 -2 0\n"},
                                   240));
    EXPECT_STREQ(d.primary[0].text, "Destroy all raiders");
    EXPECT_EQ(d.primary[0].kind, OBJECTIVE_DESTROY);
    EXPECT_EQ(d.primary[0].target, TARGET_ANY);
    EXPECT_EQ(d.primary[0].count, 12);
    EXPECT_EQ(d.primary[0].timeLimit, 3);
    EXPECT_EQ(d.primary[0].status, STATUS_OPEN);
    EXPECT_EQ(d.primary[1].status, STATUS_STANDING);
    EXPECT_EQ(d.primary[2].status, STATUS_CONCEALED);
    EXPECT_STREQ(d.secondary[0].text, "Collect $500");
    EXPECT_EQ(d.secondary[0].count, 500);
    EXPECT_EQ(d.secondary[1].kind, OBJECTIVE_NONE);
    EXPECT_EQ(d.secondary[2].status, STATUS_ACHIEVED);
    EXPECT_EQ(d.reinforcementPeriod, 240);
}

TEST(MissionFile, LongTextIsCutTo49AndTheRestStillReads) {
    std::string longText(80, 'x');
    MissionState d = readDefinition(missionFile({longText + "\n2 5 4 -2 0\n", "Second\n6 9 2 -2 0\n"}, -1));
    EXPECT_EQ(std::string(d.primary[0].text), std::string(49, 'x'));
    EXPECT_EQ(d.primary[0].kind, OBJECTIVE_DESTROY);
    EXPECT_EQ(d.primary[0].count, 4);
    EXPECT_STREQ(d.primary[1].text, "Second");
    EXPECT_EQ(d.primary[1].kind, OBJECTIVE_DISABLE);
    EXPECT_EQ(d.reinforcementPeriod, -1);
}

class Launch : public MissionTest {
protected:
    static constexpr int N = 4;
    void SetUp() override {
        MissionTest::SetUp();
        // Puts a blank definition in the launched slot; a test that edits mission must copy it
        // here again before beginMission(N).
        missionTable[N] = mission;
    }
};

TEST_F(Launch, CountdownStartsAtTheLargestTimeLimit) {
    define({PRIMARY, 0}, objective(OBJECTIVE_DESTROY, 5, 3, 3));
    define({SECONDARY, 1}, objective(OBJECTIVE_DESTROY, 5, 3, -2));
    define({SECONDARY, 2}, objective(OBJECTIVE_DESTROY, 5, 3, 1));
    mission.reinforcementPeriod = 180;
    missionTable[N] = mission;
    missionClock.seconds = 77;
    beginMission(N);
    EXPECT_EQ(missionClock.timerMinutes, 3);
    EXPECT_EQ(missionClock.timerSeconds, 0);
    EXPECT_EQ(missionClock.timerActive, 1);
    EXPECT_EQ(missionClock.reinforcementTimer, 180);
    EXPECT_EQ(missionClock.seconds, 0);
    EXPECT_EQ(mission.remainingPrimary, 1);
    EXPECT_EQ(mission.remainingSecondary, 2);
}

TEST_F(Launch, ConcealedAndStandingObjectivesAreNotOutstanding) {
    define({PRIMARY, 0}, objective(OBJECTIVE_DESTROY, 5, 3));
    define({PRIMARY, 1}, objective(OBJECTIVE_DESTROY, 5, 3, -2, STATUS_CONCEALED));
    define({PRIMARY, 2}, objective(OBJECTIVE_KEEP_ALIVE, 5, 1, -2, STATUS_STANDING));
    missionTable[N] = mission;
    beginMission(N);
    EXPECT_EQ(mission.remainingPrimary, 1);
    EXPECT_LT(missionClock.timerMinutes, 0);
}

TEST_F(Launch, AnyNegativePrimaryStatusIsAFailure) {
    for (ObjectiveStatus status : {STATUS_FAILED, STATUS_NEWLY_FAILED}) {
        clearObjectives();
        mission.primary[2].status = status;
        EXPECT_TRUE(anyPrimaryFailed()) << status;
    }
    clearObjectives();
    mission.secondary[0].status = STATUS_FAILED;
    EXPECT_FALSE(anyPrimaryFailed()) << "a failed secondary objective does not fail the mission";
}

TEST(MissionTable, LoadsEveryMissionFileOverTheDefaults) {
    FixturePackage package("mission_table");
    addCampaignFiles(package);
    package.add("data/mission07.dat", missionFile({"Escort\n5 7 1 -2 0\n"}, 90));
    ASSERT_TRUE(package.use("data/mission07.dat"));
    loadMissionDefinitions();
    EXPECT_EQ(missionTable[0].primary[0].count, 1);
    EXPECT_EQ(missionTable[27].primary[0].count, 28);
    const MissionState& escort = missionTable[7];
    EXPECT_STREQ(escort.primary[0].text, "Escort");
    EXPECT_EQ(escort.primary[0].kind, OBJECTIVE_KEEP_ALIVE);
    EXPECT_EQ(escort.reinforcementPeriod, 90);
    EXPECT_EQ(escort.primary[1].kind, OBJECTIVE_NONE);
    EXPECT_EQ(escort.primary[1].timeLimit, -2);
}

} // namespace
