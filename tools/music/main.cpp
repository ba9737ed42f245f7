// gen_music: composes every track described in content/music into the package's music folder.
// Usage: gen_music DESCRIPTIONS PAKTREE. A ".mod" file name gives a 4-channel ProTracker
// module, ".s3m" a Scream Tracker 3 module.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "plan.h"

namespace fs = std::filesystem;

namespace {

// Turns track descriptions into module files one at a time. main gathers the .track paths and
// passes each to makeTrack, which reads the description, checks its playing time, composes a Song
// and hands it to one of the two writers. The first failure ends the run with status 1, and
// modules written before it stay on disk. The limit below applies to the repeating part as well as
// the whole.
constexpr double kShortestSeconds = 90.0;

// Counts four beats to a bar, so 48 bars at tempo 120 last 96 seconds and pass, while 40 bars last
// 80 and fail.
double secondsOf(const TrackDescription& track, int fromEntry) {
    int bars = 0;
    for (size_t i = static_cast<size_t>(fromEntry); i < track.arrangement.size(); ++i)
        bars += track.sections[static_cast<size_t>(track.arrangement[i])].bars;
    return bars * 4 * 60.0 / track.tempo;
}

bool makeTrack(const fs::path& description, const fs::path& folder) {
    TrackDescription track;
    if (!readTrack(description.string(), track)) return false;
    double whole = secondsOf(track, 0);
    // A negative loopPosition means no loop entry is set, so the whole arrangement counts as the
    // repeating part.
    double repeating = track.loopPosition >= 0 ? secondsOf(track, track.loopPosition) : whole;
    if (std::min(whole, repeating) < kShortestSeconds) {
        std::fprintf(stderr, "%s: plays %.0f s before it repeats; every track needs %.0f s\n", description.c_str(),
                     std::min(whole, repeating), kShortestSeconds);
        return false;
    }
    // The match is exact, and any other extension selects the Scream Tracker writer.
    bool proTracker = fs::path(track.file).extension() == ".mod";
    Song song;
    if (!composeSong(track, proTracker, song)) return false;
    fs::path out = folder / track.file;
    bool written =
        proTracker ? writeProTrackerModule(song, out.string()) : writeScreamTrackerModule(song, out.string());
    if (!written)
        std::fprintf(stderr, "gen_music: cannot write %s\n", out.c_str());
    else
        std::printf("gen_music: %-22s %3.0f s, %zu patterns, %zu orders\n", track.file.c_str(), whole,
                    song.patterns.size(), song.orders.size());
    return written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen_music DESCRIPTIONS PAKTREE\n");
        return 2;
    }
    std::vector<fs::path> descriptions;
    for (const auto& item : fs::directory_iterator(argv[1]))
        if (item.path().extension() == ".track") descriptions.push_back(item.path());
    // Directory iteration has no fixed order; sorting makes the processing order repeatable.
    std::sort(descriptions.begin(), descriptions.end());
    fs::path folder = fs::path(argv[2]) / "music";
    fs::create_directories(folder);
    for (const fs::path& description : descriptions)
        if (!makeTrack(description, folder)) return 1;
    return 0;
}
