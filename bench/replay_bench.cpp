// replay_bench.cpp: the pilot flies mission 16, which takes it five minutes with the cheat menu's
// unlimited shield and ammunition, into a recording; then the recording plays back with --fast.
// The figures are the recording's size and the playback's simulated minutes per real second.
#include <chrono>
#include <cstdio>
#include <string>
#include "autopilot.h"
#include "core/recording.h"
#include "scenario.h"

int main() {
    const std::string folder = makeTempDir("qv-replay-bench");
    const std::string path = folder + "/mission16.qvr";
    AutopilotRun run;
    run.mission = 16;
    run.recordTo = path;
    auto flying = std::chrono::steady_clock::now();
    AutopilotResult flown = flyMission(run);
    double flyingSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - flying).count();
    Recording recorded;
    std::string error;
    if (!readRecordingFile(path.c_str(), recorded, error)) {
        std::fprintf(stderr, "replay_bench: no recording: %s\n%s", error.c_str(), flown.output.c_str());
        return 1;
    }
    const std::string bytes = readFile(path);

    Scenario replay;
    replay.args = {"--replay", path, "--fast"};
    auto start = std::chrono::steady_clock::now();
    ScenarioResult played = runScenario(replay);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    removeTree(folder);
    if (played.output.find(", as recorded;") == std::string::npos) {
        std::fprintf(stderr, "replay_bench: the playback did not match\n%s", played.output.c_str());
        return 1;
    }
    const double minutes = recorded.outcome.playedMs / 60000.0;
    std::printf("replay_recorded_minutes: %.2f min\n", minutes);
    std::printf("replay_recorded_frames: %u frames\n", recorded.outcome.frame);
    std::printf("replay_recorded_events: %u events\n", recorded.eventCount);
    std::printf("replay_recording_size: %.1f KB\n", bytes.size() / 1024.0);
    std::printf("replay_recording_size_per_minute: %.2f KB/min\n", bytes.size() / 1024.0 / minutes);
    std::printf("replay_recording_run_time: %.2f s\n", flyingSeconds);
    std::printf("replay_fast_time: %.2f s\n", seconds);
    std::printf("replay_fast_speed: %.2f simulated min/s\n", minutes / seconds);
    return 0;
}
