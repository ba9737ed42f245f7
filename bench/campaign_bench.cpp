// campaign_bench.cpp: the autopilot flies the whole campaign (story missions 0 to 26 but the two
// won in interceptions, and one interception) with the cheat menu's unlimited shield and ammunition;
// the figure is simulated minutes of play per real second. Then the campaign is played from the
// title by input alone, to the credits and back, and timed.
#include <chrono>
#include <cstdio>
#include <vector>
#include "autopilot.h"
#include "campaign_player.h"
#include "scenario.h"
#include "state/mission.h"

int main() {
    std::vector<AutopilotResult> results;
    auto start = std::chrono::steady_clock::now();
    int frames = 0;
    for (int n = 0; n < MISSION_COUNT; n++) {
        if (n == 6 || n == 12) continue;
        AutopilotRun run;
        run.mission = n;
        run.loadout = campaignLoadout(n);
        results.push_back(flyMission(run));
        frames += results.back().frames;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printAutopilotTable(results, stdout);
    int won = 0;
    for (const AutopilotResult& r : results) won += r.won ? 1 : 0;
    // A frame of flight is 16 ms of play.
    double simulatedMinutes = frames * 0.016 / 60.0;
    std::printf("campaign_missions_won: %d of %zu\n", won, results.size());
    std::printf("campaign_simulated_minutes: %.1f min\n", simulatedMinutes);
    std::printf("campaign_real_time: %.2f s\n", seconds);
    std::printf("campaign_speed: %.2f simulated min/s\n", simulatedMinutes / seconds);

    start = std::chrono::steady_clock::now();
    CampaignResult whole = playCampaign({.goal = CampaignRun::WHOLE_CAMPAIGN});
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("campaign_from_title_finished: %d\n",
                whole.exitStatus == 0 && whole.logged("back to the title") ? 1 : 0);
    std::printf("campaign_from_title_interceptions: %d\n",
                whole.count("interception won") + whole.count("interception lost"));
    std::printf("campaign_from_title_real_time: %.2f s\n", seconds);
    return 0;
}
