// makerecordings: the recordings the build makes. "demo" flies a mission with the test pilot
// and records it for the attract mode; "remake" plays a recording of an older build through
// this one and records the run afresh, so that the tests' recordings follow the game's changes.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "autopilot.h"
#include "core/recording.h"
#include "game/replay.h"
#include "scenario.h"

namespace {

// The briefing stays up this long (its frames are a millisecond each) and the flight at most this.
constexpr int BRIEFING_FRAMES = 3000;
constexpr int LONGEST_DEMO_FRAMES = BRIEFING_FRAMES + 60 * 63 * 4;

int usage() {
    std::fprintf(stderr, "usage: makerecordings demo MISSION SEED OUT.qvr\n"
                         "       makerecordings remake FROM.qvr TO.qvr\n");
    return 2;
}

// A real flight: the loadout a player has by then, no cheats.
int makeDemo(int missionNumber, unsigned seed, const std::string& out) {
    AutopilotRun run;
    run.mission = missionNumber;
    run.seed = seed;
    run.cheats = false;
    run.loadout = campaignLoadout(missionNumber);
    run.confirmAfterFrame = BRIEFING_FRAMES;
    run.maxFrames = LONGEST_DEMO_FRAMES;
    run.recordTo = out;
    std::filesystem::remove(out);
    AutopilotResult flown = flyMission(run);
    Recording made;
    std::string error;
    if (!readRecordingFile(out.c_str(), made, error) || !made.complete) {
        std::fprintf(stderr, "makerecordings: the demo of mission %d was not recorded: %s\n%s", missionNumber,
                     error.c_str(), flown.output.c_str());
        return 1;
    }
    std::printf("%s: mission %d %s, %d:%02d of flight, %d kills\n", out.c_str(), missionNumber,
                flown.won ? "won" : "lost", flown.seconds / 60, flown.seconds % 60, flown.kills);
    return 0;
}

int remake(const std::string& from, const std::string& to) {
    Scenario s;
    s.entry = [&] { remakeRecording(from.c_str(), to.c_str()); };
    std::filesystem::remove(to);
    ScenarioResult r = runScenario(s);
    Recording old, made;
    std::string error;
    if (r.exitStatus != 0 || !readRecordingFile(to.c_str(), made, error) || !made.complete) {
        std::fprintf(stderr, "makerecordings: %s could not be made again (%s)\n%s%s", from.c_str(), error.c_str(),
                     r.output.c_str(), r.errors.c_str());
        return 1;
    }
    if (readRecordingFile(from.c_str(), old, error) && old.complete && old.outcome.checksum != made.outcome.checksum)
        std::printf("%s: plays differently in this build (checksum %08x, was %08x)\n", from.c_str(),
                    made.outcome.checksum, old.outcome.checksum);
    return 0;
}

// The runs happen in a folder of their own, so every name is made absolute first.
std::string absolute(const char* path) { return std::filesystem::absolute(path).string(); }

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "demo")
        return makeDemo(std::atoi(argv[2]), unsigned(std::atol(argv[3])), absolute(argv[4]));
    if (argc == 4 && std::string(argv[1]) == "remake") return remake(absolute(argv[2]), absolute(argv[3]));
    return usage();
}
