// The campaign flown by the autopilot: with the cheat menu's unlimited shield and ammunition every
// story mission can be won as its data stands. CI flies a few; QV_AUTOPILOT_MISSIONS=all flies
// every one, and QV_AUTOPILOT_SEEDS=n flies each n times without cheats for the difficulty table.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "autopilot.h"
#include "story/missions.h"

namespace {

std::vector<int> missionsToFly() {
    const char* chosen = std::getenv("QV_AUTOPILOT_MISSIONS");
    if (!chosen || !*chosen) return {0, 5, 27};
    std::vector<int> missions;
    if (std::string(chosen) == "all") {
        for (int n = 0; n < MISSION_COUNT; n++)
            if (n != 6 && n != 12) missions.push_back(n);   // those two are won in interceptions
        return missions;
    }
    for (const char* p = chosen; *p;) {
        char* end = nullptr;
        missions.push_back(static_cast<int>(std::strtol(p, &end, 10)));
        p = *end ? end + 1 : end;
    }
    return missions;
}

bool packageHasTheCampaign() { return std::getenv("QV_SKIP_AUTOPILOT") == nullptr; }

TEST(Autopilot, WinsEveryMissionWithCheats) {
    if (!packageHasTheCampaign()) GTEST_SKIP();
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
            wins += flyMission(run).won ? 1 : 0;
        }
        std::printf("%-8d %d/%d\n", mission, wins, count);
        std::fflush(stdout);
    }
}

} // namespace
