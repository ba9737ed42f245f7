// The campaign flown by the autopilot: with the cheat menu's unlimited shield and ammunition every
// story mission can be won as its data stands. CI flies a few; QV_AUTOPILOT_MISSIONS=all flies
// every one, and QV_AUTOPILOT_SEEDS=n flies each n times without cheats for the difficulty table.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "autopilot.h"
#include "state/mission.h"

namespace {

std::vector<int> missionsToFly() {
    const char* chosen = std::getenv("QV_AUTOPILOT_MISSIONS");
    if (!chosen || !*chosen) return {0, 5, 27};
    std::vector<int> missions;
    if (std::string(chosen) == "all") {
        for (int n = 0; n < MISSION_COUNT; n++)
            if (n != 6 && n != 12) missions.push_back(n); // those two are won in interceptions
        return missions;
    }
    for (const char* p = chosen; *p;) {
        char* end = nullptr;
        missions.push_back(static_cast<int>(std::strtol(p, &end, 10)));
        p = *end ? end + 1 : end;
    }
    return missions;
}

TEST(Autopilot, WinsEveryMissionWithCheats) {
    std::vector<AutopilotResult> results;
    for (int mission : missionsToFly()) {
        AutopilotRun run;
        run.mission = mission;
        run.loadout = campaignLoadout(mission);
        AutopilotResult r = flyMission(run);
        EXPECT_TRUE(r.won) << "mission " << mission << "\n" << r.output;
        results.push_back(r);
    }
    printAutopilotTable(results, stdout);
}

TEST(Autopilot, WinsOutOfTenWithoutCheats) {
    const char* seeds = std::getenv("QV_AUTOPILOT_SEEDS");
    if (!seeds) GTEST_SKIP() << "set QV_AUTOPILOT_SEEDS to fly the difficulty table";
    int count = std::atoi(seeds);
    std::printf("%-8s %s\n", "mission", "wins");
    for (int mission : missionsToFly()) {
        int wins = 0;
        for (int seed = 1; seed <= count; seed++) {
            AutopilotRun run;
            run.mission = mission;
            run.cheats = false;
            run.seed = static_cast<unsigned>(seed);
            run.loadout = campaignLoadout(mission);
            AutopilotResult r = flyMission(run);
            wins += r.won ? 1 : 0;
            if (std::getenv("QV_AUTOPILOT_TRACE")) {
                size_t at = r.output.find("autopilot mission");
                if (at != std::string::npos)
                    std::printf("%s", r.output.substr(at, r.output.find('\n', at) - at + 1).c_str());
            }
        }
        std::printf("%-8d %d/%d\n", mission, wins, count);
        std::fflush(stdout);
    }
}

} // namespace

namespace {

// QV_AUTOPILOT_PICTURES=folder saves the briefing, a fight with the radio speaking and the summary
// of a won mission, to be looked at.
TEST(Autopilot, PicturesOfABriefingAFightAndASummary) {
    const char* folder = std::getenv("QV_AUTOPILOT_PICTURES");
    if (!folder) GTEST_SKIP() << "set QV_AUTOPILOT_PICTURES to a folder";
    std::string dir = folder;
    AutopilotRun run;
    run.mission = 11;
    run.loadout = campaignLoadout(run.mission);
    run.confirmAfterFrame = 120;
    run.stayForSummary = true;
    run.summaryPicture = dir + "/summary.png";
    run.extraInputs = {{.frame = 100, .kind = ScenarioInput::Screenshot, .path = dir + "/briefing.png"},
                       {.frame = 880, .kind = ScenarioInput::Screenshot, .path = dir + "/fight.png"},
                       {.frame = 1300, .kind = ScenarioInput::Screenshot, .path = dir + "/fight2.png"}};
    AutopilotResult r = flyMission(run);
    EXPECT_TRUE(r.won) << r.output;
    EXPECT_EQ(r.screenshots.size(), 3u) << r.output;
}

} // namespace
