// mixcapture.cpp: the device's thread is held off for the whole run (its lock is taken at the
// first frame and given back at the exit, as closing the device waits for its thread), so the
// only samples the mixer makes are each presented frame's share of the virtual clock, taken here.
#include "mixcapture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/audio.h"
#include "core/mixer.h"
#include "platform/platform.h"
#include "scenario.h"

namespace {

struct Capture {
    FILE* out = nullptr;
    uint32_t lastTick = 0;
    uint64_t owedFrames = 0; // thousandths of an audio frame not rendered yet
    std::vector<int16_t> buffer;
};

void takeFrameOfSound(Capture& capture, const std::string& path, MixPart part, const std::vector<uint8_t>& track,
                      MixLevels levels) {
    const int rate = mixerRate(), channels = mixerChannels();
    if (rate == 0) return;
    const uint32_t now = platformTicks();
    if (!capture.out) {
        platformLockAudio();
        std::atexit(platformUnlockAudio);
        // The player's levels as the game gives them to the mixer, the part left out silent.
        audioLevels = {.music = int8_t(part == MIX_EFFECTS_ALONE ? 0 : levels.music),
                       .effects = int8_t(part == MIX_MUSIC_ALONE ? 0 : levels.effects)};
        applyAudioLevels();
        if (!track.empty() && !mixerMusicLoaded() && mixerLoadMusic(track.data(), track.size()))
            mixerPlayMusic(MIXER_LOOP_FOREVER);
        capture.out = std::fopen(path.c_str(), "wb");
        capture.lastTick = now;
        std::printf("mix capture format %d %d\n", rate, channels);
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

} // namespace

MixCapture captureMix(const std::string& run, MixPart part, const std::vector<uint8_t>& track, MixLevels levels) {
    const std::string folder = makeTempDir("qv_mix_capture");
    const std::string path = folder + "/mix.raw";
    Scenario s;
    s.args = {"--replay", std::filesystem::absolute(run).string(), "--fast"};
    s.onFrame = [path, part, track, levels](int) {
        static Capture capture;
        takeFrameOfSound(capture, path, part, track, levels);
    };
    s.seed = 1;
    ScenarioResult r = runScenario(s);
    MixCapture mix;
    mix.output = r.output + r.errors;
    const size_t format = r.output.find("mix capture format ");
    if (r.exitStatus != 0 || format == std::string::npos ||
        std::sscanf(r.output.c_str() + format, "mix capture format %d %d", &mix.rate, &mix.channels) != 2)
        return mix;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    mix.samples.resize(bytes.size() / sizeof(int16_t));
    std::copy(bytes.begin(), bytes.begin() + std::ptrdiff_t(mix.samples.size() * sizeof(int16_t)),
              reinterpret_cast<char*>(mix.samples.data()));
    removeTree(folder);
    mix.played = !mix.samples.empty();
    return mix;
}
