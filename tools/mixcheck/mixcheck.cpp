// mixcheck: plays a recorded run headless on the virtual clock, three times, and writes what the
// game's mixer made frame for frame: the music alone, the effects alone and both, as WAV files in
// OUTDIR; then prints each one's integrated loudness, loudness range and true peak as ffmpeg's
// EBU R128 meter reads them, and how far the effects sit under the music. A run recorded with the
// music off (the autopilot's demos) gets TRACK, looping at the game's music volume from its first
// frame; a run with its own music plays that as soon as the game starts it.
// Usage: mixcheck RUN.qvr OUTDIR [TRACK]. Review figures, not part of the package.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/mixer.h"
#include "platform/platform.h"
#include "scenario.h"

namespace fs = std::filesystem;

namespace {

enum Part { MUSIC_ALONE, EFFECTS_ALONE, BOTH, PART_COUNT };
const char* const PART_NAMES[PART_COUNT] = {"music", "effects", "both"};

struct Capture {
    FILE* out = nullptr;
    uint32_t lastTick = 0;
    uint64_t owedFrames = 0; // thousandths of an audio frame not yet rendered
    std::vector<int16_t> buffer;
};
Capture capture;
std::vector<uint8_t> track;

// The device's thread is kept out for the whole run (its lock is held from the first frame to the
// exit), so the only samples the mixer makes are these: each presented frame's share of the
// virtual clock.
void renderFrameOfSound(Part part, int) {
    const int rate = mixerRate(), channels = mixerChannels();
    if (rate == 0) return;
    const uint32_t now = platformTicks();
    if (!capture.out) {
        platformLockAudio();
        std::atexit(platformUnlockAudio); // closing the device waits for its thread
        mixerSetMusicGain(part == EFFECTS_ALONE ? 0.0f : 1.0f);
        mixerSetEffectsGain(part == MUSIC_ALONE ? 0.0f : 1.0f);
        capture.out = std::fopen(std::getenv("QV_MIXCHECK_RAW"), "wb");
        capture.lastTick = now;
        std::printf("mixcheck format %d %d\n", rate, channels);
        if (!track.empty() && !mixerMusicLoaded() && mixerLoadMusic(track.data(), track.size()))
            mixerPlayMusic(MIXER_LOOP_FOREVER);
        return;
    }
    capture.owedFrames += uint64_t(now - capture.lastTick) * uint64_t(rate);
    capture.lastTick = now;
    const int frames = int(capture.owedFrames / 1000);
    capture.owedFrames %= 1000;
    capture.buffer.resize(size_t(frames * channels));
    mixerRender(capture.buffer.data(), frames * channels);
    std::fwrite(capture.buffer.data(), sizeof(int16_t), capture.buffer.size(), capture.out);
    std::fflush(capture.out);
}

void put32(std::ofstream& out, uint32_t value) {
    for (int i = 0; i < 4; i++) out.put(char(value >> (8 * i)));
}
void put16(std::ofstream& out, uint16_t value) {
    out.put(char(value));
    out.put(char(value >> 8));
}

void writeWav(const fs::path& raw, const fs::path& wav, int rate, int channels) {
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> samples((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream out(wav, std::ios::binary);
    out.write("RIFF", 4);
    put32(out, uint32_t(36 + samples.size()));
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);
    put16(out, uint16_t(channels));
    put32(out, uint32_t(rate));
    put32(out, uint32_t(rate * channels * 2));
    put16(out, uint16_t(channels * 2));
    put16(out, 16);
    out.write("data", 4);
    put32(out, uint32_t(samples.size()));
    out.write(samples.data(), std::streamsize(samples.size()));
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

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: mixcheck RUN.qvr OUTDIR [TRACK]\n");
        return 2;
    }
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
    Loudness loudness[PART_COUNT];
    for (int part = 0; part < PART_COUNT; part++) {
        const fs::path raw = folder / (std::string(PART_NAMES[part]) + ".raw");
        setenv("QV_MIXCHECK_RAW", raw.c_str(), 1);
        Scenario s;
        s.args = {"--replay", run.string(), "--fast"};
        s.onFrame = [part](int frame) { renderFrameOfSound(Part(part), frame); };
        s.seed = 1;
        ScenarioResult r = runScenario(s);
        if (r.exitStatus != 0) {
            std::fprintf(stderr, "mixcheck: the run did not play to its end (status %d)\n%s%s", r.exitStatus,
                         r.output.c_str(), r.errors.c_str());
            return 1;
        }
        int rate = 0, channels = 0;
        const size_t format = r.output.find("mixcheck format ");
        if (format == std::string::npos ||
            std::sscanf(r.output.c_str() + format, "mixcheck format %d %d", &rate, &channels) != 2) {
            std::fprintf(stderr, "mixcheck: the run played without sound\n%s", r.output.c_str());
            return 1;
        }
        const fs::path wav = folder / (std::string(PART_NAMES[part]) + ".wav");
        writeWav(raw, wav, rate, channels);
        fs::remove(raw);
        if (!measure(wav, loudness[part])) {
            std::fprintf(stderr, "mixcheck: ffmpeg could not measure %s\n", wav.c_str());
            return 1;
        }
    }
    for (int part = 0; part < PART_COUNT; part++) {
        std::printf("mix_%s_integrated: %.1f LUFS\n", PART_NAMES[part], loudness[part].integrated);
        std::printf("mix_%s_loudness_range: %.1f LU\n", PART_NAMES[part], loudness[part].range);
        std::printf("mix_%s_true_peak: %.1f dBTP\n", PART_NAMES[part], loudness[part].truePeak);
    }
    std::printf("mix_effects_under_music: %.1f LU\n",
                loudness[MUSIC_ALONE].integrated - loudness[EFFECTS_ALONE].integrated);
    return 0;
}
