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

// A mission flown with the campaign's loadout at that point and no cheats.
AutopilotRun withoutCheats(int mission, unsigned seed) {
    AutopilotRun run;
    run.mission = mission;
    run.cheats = false;
    run.seed = seed;
    run.loadout = campaignLoadout(mission);
    return run;
}

// Missions 7 and 10 could be over five seconds after the start: a transport or a wreck caught at
// once ended them. They give the fight half a minute now, won or lost.
TEST(Autopilot, NoMissionIsOverSecondsAfterItsStart) {
    for (int mission : {7, 10}) {
        for (unsigned seed : {1u, 2u}) {
            AutopilotResult r = flyMission(withoutCheats(mission, seed));
            EXPECT_GE(r.seconds, 20) << "mission " << mission << ", seed " << seed << "\n" << r.output;
        }
    }
}

// The difficulty table: each mission flown QV_AUTOPILOT_SEEDS times with the campaign's loadout and
// no cheats. A timed secondary objective is there to be met: a third of the runs at least.
TEST(Autopilot, WinsOutOfTenWithoutCheats) {
    const char* seeds = std::getenv("QV_AUTOPILOT_SEEDS");
    if (!seeds) GTEST_SKIP() << "set QV_AUTOPILOT_SEEDS to fly the difficulty table";
    int count = std::atoi(seeds);
    // QV_AUTOPILOT_FIRST_SEED splits a long table across processes.
    const char* firstSeed = std::getenv("QV_AUTOPILOT_FIRST_SEED");
    const int first = firstSeed ? std::atoi(firstSeed) : 1;
    std::vector<std::vector<AutopilotResult>> table;
    for (int mission : missionsToFly()) {
        std::vector<AutopilotResult> runs;
        for (int seed = first; seed < first + count; seed++) {
            runs.push_back(flyMission(withoutCheats(mission, static_cast<unsigned>(seed))));
            if (std::getenv("QV_AUTOPILOT_TRACE")) {
                const std::string& out = runs.back().output;
                size_t at = out.find("autopilot mission");
                if (at != std::string::npos) std::printf("%s", out.substr(at, out.find('\n', at) - at + 1).c_str());
                for (const TimedObjective& objective : runs.back().timed)
                    std::printf("  timed %s %d: %s, %d left\n", objective.primary ? "primary" : "secondary",
                                objective.index, objective.met ? "met" : "not met", objective.left);
            }
        }
        for (const AutopilotResult& r : runs)
            EXPECT_EQ(r.stalled, "") << "mission " << mission << ": a counted objective sat a minute with nothing "
                                     << "left to fill it (seconds, objective)";
        for (const TimedObjective& objective : runs[0].timed) {
            if (objective.primary) continue;
            EXPECT_GE(3 * timedObjectiveMet(runs, objective), count)
                << "mission " << mission << ": \"" << objective.text << "\" met too rarely";
        }
        printAutopilotRates({runs}, stdout);
        std::fflush(stdout);
        table.push_back(runs);
    }
    std::printf("\n");
    printAutopilotRates(table, stdout);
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

namespace {

// QV_AUTOPILOT_PROBE=folder flies each mission of QV_AUTOPILOT_MISSIONS (every one of the 28 with
// "all") three ways, with cheats on seed 1 and without on seeds 1 and 2, each autosaving its win
// into a folder of its own, and prints a line a run. scripts/probe.sh flies them in parallel and
// adds each save's hash: a change that must not alter play leaves its output as it was.
TEST(Autopilot, ProbeOfEveryMission) {
    const char* folder = std::getenv("QV_AUTOPILOT_PROBE");
    if (!folder) GTEST_SKIP() << "set QV_AUTOPILOT_PROBE to a folder (scripts/probe.sh does)";
    std::vector<int> missions;
    const char* chosen = std::getenv("QV_AUTOPILOT_MISSIONS");
    if (chosen && std::string(chosen) == "all")
        for (int n = 0; n < MISSION_COUNT; n++) missions.push_back(n);
    else
        missions = missionsToFly();
    struct Way {
        const char* name;
        bool cheats;
        unsigned seed;
    };
    constexpr Way WAYS[] = {{"cheats-1", true, 1}, {"plain-1", false, 1}, {"plain-2", false, 2}};
    for (int mission : missions) {
        for (const Way& way : WAYS) {
            AutopilotRun run = withoutCheats(mission, way.seed);
            run.cheats = way.cheats;
            run.stayForSummary = true;
            run.autosaveSlot = 0;
            char dir[64];
            std::snprintf(dir, sizeof dir, "/m%02d-%s", mission, way.name);
            run.workDir = std::string(folder) + dir;
            std::string mkdir = "mkdir -p '" + run.workDir + "'";
            ASSERT_EQ(std::system(mkdir.c_str()), 0);
            AutopilotResult r = flyMission(run);
            std::printf("probe m%02d %-8s %-4s seconds %d frames %d kills %d\n", mission, way.name,
                        r.won ? "won" : "lost", r.seconds, r.frames, r.kills);
        }
    }
}

} // namespace
