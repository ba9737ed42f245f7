// sound_report.cpp: the figures of every track and effect of a package tree, one line each,
// and the likeness of every pair of tracks.
#include "sound_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "likeness.h"
#include "sound_figures.h"

namespace fs = std::filesystem;

namespace {

// Directory order is unspecified, so the paths are sorted to keep the report's lines and pair
// names in the same order from run to run. A folder that cannot be opened gives an empty list. The
// listing is complete before it returns, so the error files renderModule writes beside the modules
// during the loop are not taken for tracks.
std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code missing;
    for (const auto& item : fs::directory_iterator(folder, missing)) files.push_back(item.path());
    std::sort(files.begin(), files.end());
    return files;
}

void printLevels(const std::string& prefix, const SoundFigures& figures) {
    std::printf("%s_rms: %.1f dBFS\n", prefix.c_str(), figures.rmsDb);
    std::printf("%s_peak: %.1f dBFS\n", prefix.c_str(), figures.peakDb);
    std::printf("%s_clipped: %zu samples\n", prefix.c_str(), figures.clipped);
}

// What is kept of a track once its rendered audio is dropped: the figures measured from the sound
// and the facts read from the module file itself. The pair comparisons need both for all tracks at
// once.
struct Measured {
    std::string name;
    SoundFigures figures;
    ModuleFacts facts;
};

// A file that cannot be opened gives an empty list, which readWav rejects as too short.
std::vector<unsigned char> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Uses each file twice, rendered by the player for its sound and read as bytes for its facts. The
// first failure ends the run; tracks then still holds the earlier ones, but both callers return
// without printing them.
bool measureTracks(const std::string& packageTree, int rate, std::vector<Measured>& tracks) {
    for (const fs::path& path : filesIn(fs::path(packageTree) / "music")) {
        Measured track{.name = path.stem().string(), .figures = {}, .facts = {}};
        Audio audio;
        std::string errors;
        if (!renderModule(path.string(), rate, audio, errors)) {
            std::fprintf(stderr, "soundcheck: cannot render %s: %s\n", path.c_str(), errors.c_str());
            return false;
        }
        if (!readModuleFacts(bytesOf(path), track.facts)) {
            std::fprintf(stderr, "soundcheck: %s is not a module\n", path.c_str());
            return false;
        }
        track.figures = measureSound(audio);
        tracks.push_back(std::move(track));
    }
    return true;
}

// The most tracks whose opening tempos fit within this many beats per minute of each other.
constexpr double kTempoSpan = 24.0;

void printLikeness(const std::vector<Measured>& tracks) {
    int mostShared = 0;
    for (const Measured& track : tracks) std::printf("music_%s_tempo: %.0f bpm\n", track.name.c_str(), track.facts.bpm);
    // Starting b after a visits each pair once and in sorted order, so three tracks give the pairs
    // 1-2, 1-3 and 2-3.
    for (size_t a = 0; a < tracks.size(); ++a)
        for (size_t b = a + 1; b < tracks.size(); ++b) {
            std::string pair = "likeness_" + tracks[a].name + "_" + tracks[b].name;
            int shared = sharedSamples(tracks[a].facts, tracks[b].facts);
            // The chroma profiles have unit length, so this sum is already the cosine and needs no
            // division.
            double pitchClasses = 0.0;
            for (size_t i = 0; i < kChromaBins; ++i)
                pitchClasses += tracks[a].figures.chroma[i] * tracks[b].figures.chroma[i];
            std::printf("%s_shared_samples: %d samples\n", pair.c_str(), shared);
            std::printf("%s_identical_samples: %d samples\n", pair.c_str(),
                        identicalSamples(tracks[a].facts, tracks[b].facts));
            std::printf("%s_pitch_class_cosine: %.3f cosine\n", pair.c_str(), pitchClasses);
            std::printf("%s_tempo_gap: %.0f bpm\n", pair.c_str(), std::fabs(tracks[a].facts.bpm - tracks[b].facts.bpm));
            mostShared = std::max(mostShared, shared);
        }
    // Each track's tempo is tried as the low end of the span. That is enough, because a span
    // holding the most tracks can be moved up to start at its slowest one without losing any. Both
    // ends count: for 90, 100, 120 and 124 bpm, the span from 100 to 124 holds three.
    int crowded = 0;
    for (const Measured& low : tracks)
        crowded =
            std::max<int>(crowded, static_cast<int>(std::count_if(tracks.begin(), tracks.end(), [&](const Measured& t) {
                              return t.facts.bpm >= low.facts.bpm && t.facts.bpm <= low.facts.bpm + kTempoSpan;
                          })));
    std::printf("music_most_shared_samples: %d samples\n", mostShared);
    std::printf("music_most_tempos_within_%.0f_bpm: %d tracks\n", kTempoSpan, crowded);
}

} // namespace

// The tracks are rendered and measured in full here too, since the pitch-class cosine needs their
// figures.
bool printLikenessReport(const std::string& packageTree, int rate) {
    std::vector<Measured> tracks;
    if (!measureTracks(packageTree, rate, tracks)) return false;
    printLikeness(tracks);
    return true;
}

// All tracks are measured before the first line is printed, so one that fails leaves standard
// output empty. The effects are measured and printed one by one, so a bad WAV ends the report
// after the lines before it. The rate applies to the modules; an effect keeps the rate in its own
// header.
bool printSoundReport(const std::string& packageTree, int rate) {
    std::vector<Measured> tracks;
    if (!measureTracks(packageTree, rate, tracks)) return false;
    for (const Measured& track : tracks) {
        std::string prefix = "music_" + track.name;
        const SoundFigures& figures = track.figures;
        printLevels(prefix, figures);
        std::printf("%s_above_2500_hz: %.1f %%\n", prefix.c_str(), 100.0 * figures.shareAbove2500);
        std::printf("%s_loudness_range: %.1f LU\n", prefix.c_str(), figures.loudnessRange);
        std::printf("%s_builds: %d sections\n", prefix.c_str(), figures.builds);
        std::printf("%s_drops: %d sections\n", prefix.c_str(), figures.drops);
        std::printf("%s_length: %.0f s\n", prefix.c_str(), figures.seconds);
    }
    // Similarities are 0 or more, so starting at -1 lets the first pair be taken even if it scores
    // 0. On a tie the earlier pair stays.
    double alike = -1.0;
    std::string pair;
    for (size_t a = 0; a < tracks.size(); ++a)
        for (size_t b = a + 1; b < tracks.size(); ++b) {
            double similarity = trackSimilarity(tracks[a].figures, tracks[b].figures);
            if (similarity > alike) {
                alike = similarity;
                pair = tracks[a].name + "_" + tracks[b].name;
            }
        }
    // With fewer than two tracks there is no pair, and the line is left out.
    if (!pair.empty()) std::printf("music_most_alike_pair_%s: %.3f similarity\n", pair.c_str(), alike);
    printLikeness(tracks);

    for (const fs::path& path : filesIn(fs::path(packageTree) / "sound")) {
        Audio audio;
        if (!readWav(bytesOf(path), audio)) {
            std::fprintf(stderr, "soundcheck: %s is not a 16-bit WAV\n", path.c_str());
            return false;
        }
        std::string prefix = "sound_" + path.stem().string();
        SoundFigures figures = measureSound(audio);
        printLevels(prefix, figures);
        std::printf("%s_loudest_400_ms: %.1f LUFS\n", prefix.c_str(), figures.loudest);
        std::printf("%s_below_150_hz: %.1f %%\n", prefix.c_str(), 100.0 * figures.shareBelow150);
        std::printf("%s_tail: %.2f s\n", prefix.c_str(), figures.tailSeconds);
    }
    return true;
}
