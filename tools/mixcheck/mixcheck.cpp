// mixcheck: plays a recorded run headless on the virtual clock, three times, and writes what the
// game's mixer made frame for frame: the music alone, the effects alone and both, as WAV files in
// OUTDIR; then prints each one's integrated loudness, loudness range and true peak as ffmpeg's
// EBU R128 meter reads them, and how far the effects sit under the music. A run recorded with the
// music off (the autopilot's demos) gets TRACK, looping at the game's music volume from its first
// frame; a run with its own music plays that as soon as the game starts it.
// With --levels it does the same at each of the player's ten volume steps (music and effects moved
// together, and each alone at its step) and prints the integrated loudness of every one.
// Usage: mixcheck [--levels] RUN.qvr OUTDIR [TRACK]. Review figures, not part of the package.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/audio.h"
#include "mixcapture.h"

namespace fs = std::filesystem;

namespace {

const char* const PART_NAMES[MIX_PART_COUNT] = {"music", "effects", "both"};

void put32(std::ofstream& out, uint32_t value) {
    for (int i = 0; i < 4; i++) out.put(char(value >> (8 * i)));
}
void put16(std::ofstream& out, uint16_t value) {
    out.put(char(value));
    out.put(char(value >> 8));
}

void writeWav(const fs::path& wav, const MixCapture& mix) {
    const uint32_t bytes = uint32_t(mix.samples.size() * sizeof(int16_t));
    std::ofstream out(wav, std::ios::binary);
    out.write("RIFF", 4);
    put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);
    put16(out, uint16_t(mix.channels));
    put32(out, uint32_t(mix.rate));
    put32(out, uint32_t(mix.rate * mix.channels * 2));
    put16(out, uint16_t(mix.channels * 2));
    put16(out, 16);
    out.write("data", 4);
    put32(out, bytes);
    out.write(reinterpret_cast<const char*>(mix.samples.data()), std::streamsize(bytes));
}

struct Loudness {
    double integrated = -70.0, range = 0.0, truePeak = -70.0;
};

// The summary ffmpeg's ebur128 filter prints at the end: "I: -17.2 LUFS", "LRA: 6.1 LU", "Peak: -2.3 dBFS".
bool measure(const fs::path& wav, Loudness& loudness) {
    std::string command = "ffmpeg -hide_banner -nostats -i '" + wav.string() +
                          "' -af ebur128=peak=true -f null - 2>&1 | sed -n '/Summary:/,$p'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    char line[256];
    int found = 0;
    while (std::fgets(line, sizeof line, pipe)) {
        double value = 0.0;
        if (std::sscanf(line, " I: %lf LUFS", &value) == 1) loudness.integrated = value, found++;
        if (std::sscanf(line, " LRA: %lf LU", &value) == 1) loudness.range = value, found++;
        if (std::sscanf(line, " Peak: %lf dBFS", &value) == 1) loudness.truePeak = value, found++;
    }
    return pclose(pipe) == 0 && found == 3;
}

// The three parts at every step, from full to silent: "mix_level_10_both_integrated: -17.2 LUFS".
int measureLevels(const fs::path& run, const fs::path& folder, const std::vector<uint8_t>& track) {
    for (int step = AUDIO_LEVEL_MOST; step >= 0; step--) {
        for (int part = 0; part < MIX_PART_COUNT; part++) {
            const MixCapture mix = captureMix(run.string(), MixPart(part), track, {.music = step, .effects = step});
            const fs::path wav = folder / (std::string(PART_NAMES[part]) + "-" + std::to_string(step) + ".wav");
            Loudness loudness;
            if (!mix.played) {
                std::fprintf(stderr, "mixcheck: the run did not play to its end with sound\n%s", mix.output.c_str());
                return 1;
            }
            writeWav(wav, mix);
            // A silent render has no gated loudness: ffmpeg reads -70.
            if (!measure(wav, loudness)) {
                std::fprintf(stderr, "mixcheck: ffmpeg could not measure %s\n", wav.c_str());
                return 1;
            }
            std::printf("mix_level_%d_%s_integrated: %.1f LUFS\n", step, PART_NAMES[part], loudness.integrated);
            std::fflush(stdout);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool levels = argc > 1 && std::string(argv[1]) == "--levels";
    if (levels) {
        argc--;
        argv++;
    }
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: mixcheck [--levels] RUN.qvr OUTDIR [TRACK]\n");
        return 2;
    }
    std::vector<uint8_t> track;
    if (argc == 4) {
        std::ifstream in(argv[3], std::ios::binary);
        track.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (track.empty()) {
            std::fprintf(stderr, "mixcheck: cannot read %s\n", argv[3]);
            return 2;
        }
    }
    const fs::path run = fs::absolute(argv[1]), folder = fs::absolute(argv[2]);
    fs::create_directories(folder);
    if (levels) return measureLevels(run, folder, track);
    Loudness loudness[MIX_PART_COUNT];
    for (int part = 0; part < MIX_PART_COUNT; part++) {
        const MixCapture mix = captureMix(run.string(), MixPart(part), track);
        if (!mix.played) {
            std::fprintf(stderr, "mixcheck: the run did not play to its end with sound\n%s", mix.output.c_str());
            return 1;
        }
        const fs::path wav = folder / (std::string(PART_NAMES[part]) + ".wav");
        writeWav(wav, mix);
        if (!measure(wav, loudness[part])) {
            std::fprintf(stderr, "mixcheck: ffmpeg could not measure %s\n", wav.c_str());
            return 1;
        }
    }
    for (int part = 0; part < MIX_PART_COUNT; part++) {
        std::printf("mix_%s_integrated: %.1f LUFS\n", PART_NAMES[part], loudness[part].integrated);
        std::printf("mix_%s_loudness_range: %.1f LU\n", PART_NAMES[part], loudness[part].range);
        std::printf("mix_%s_true_peak: %.1f dBTP\n", PART_NAMES[part], loudness[part].truePeak);
    }
    std::printf("mix_effects_under_music: %.1f LU\n",
                loudness[MIX_MUSIC_ALONE].integrated - loudness[MIX_EFFECTS_ALONE].integrated);
    return 0;
}
