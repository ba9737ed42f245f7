// sound_report.cpp: the figures of every track and effect of a package tree, one line each.
#include "sound_report.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "sound_figures.h"

namespace fs = std::filesystem;

namespace {

// Prints the report in two passes, music modules first and WAV effects second, each file going
// from decoding through measureSound to its printed lines. The music figures are also kept, so
// that after the first pass the tracks can be compared pair by pair. filesIn sorts because
// directory order is unspecified and the report should come out in the same order each time; a
// folder that cannot be opened counts as empty. The first file that fails ends the run with false,
// after the lines before it have been printed.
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

} // namespace

bool printSoundReport(const std::string& packageTree, int rate) {
    struct Measured {
        std::string name;
        SoundFigures figures;
    };
    std::vector<Measured> tracks;
    for (const fs::path& path : filesIn(fs::path(packageTree) / "music")) {
        Audio audio;
        std::string errors;
        // The message goes to standard error, which keeps standard output to figures alone.
        if (!renderModule(path.string(), rate, audio, errors)) {
            std::fprintf(stderr, "soundcheck: cannot render %s: %s\n", path.c_str(), errors.c_str());
            return false;
        }
        std::string prefix = "music_" + path.stem().string();
        SoundFigures figures = measureSound(audio);
        printLevels(prefix, figures);
        std::printf("%s_above_2500_hz: %.1f %%\n", prefix.c_str(), 100.0 * figures.shareAbove2500);
        std::printf("%s_loudness_range: %.1f LU\n", prefix.c_str(), figures.loudnessRange);
        std::printf("%s_builds: %d sections\n", prefix.c_str(), figures.builds);
        std::printf("%s_drops: %d sections\n", prefix.c_str(), figures.drops);
        std::printf("%s_length: %.0f s\n", prefix.c_str(), figures.seconds);
        tracks.push_back({path.stem().string(), figures});
    }
    // Similarities do not go below 0, so the first pair replaces this start value even when the
    // two tracks have nothing in common. On a tie the earlier pair stays.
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
    // With fewer than two tracks there is no pair and no line.
    if (!pair.empty()) std::printf("music_most_alike_pair_%s: %.3f similarity\n", pair.c_str(), alike);

    for (const fs::path& path : filesIn(fs::path(packageTree) / "sound")) {
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses stop this from being parsed as a function declaration. A file that
        // cannot be opened gives no bytes, which readWav rejects below.
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Audio audio;
        if (!readWav(bytes, audio)) {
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
