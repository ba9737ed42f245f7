// The mix in play holds its levels: over the fights of the attract mode's demos, played back
// through the game's own mixer frame for frame, the whole sits at -16 to -20 LUFS integrated,
// the effects no more than 2 LU under the music, every sample under -1 dBFS. The demos fly with
// the music off, so a mission track plays under them at the game's music volume. The figures are
// those of tools/mixcheck, which prints ffmpeg's reading of the same output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mixcapture.h"
#include "sound_figures.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBuild = QV_BINARY_DIR;

double loudnessOf(const MixCapture& mix) {
    Audio audio{.rate = mix.rate, .channels = mix.channels, .samples = {}};
    for (int16_t sample : mix.samples) audio.samples.push_back(float(sample) / 32768.0f);
    return integratedLoudness(audio);
}

double peakDbOf(const MixCapture& mix) {
    int peak = 1;
    for (int16_t sample : mix.samples) peak = std::max(peak, std::abs(int(sample)));
    return 20.0 * std::log10(peak / 32768.0);
}

} // namespace

TEST(MixTargets, EveryDemosFightSitsAtItsLevelWithTheEffectsAlongsideTheMusic) {
    std::vector<fs::path> demos;
    for (const auto& item : fs::directory_iterator(kBuild / "demos"))
        if (item.path().extension() == ".qvr") demos.push_back(item.path());
    std::sort(demos.begin(), demos.end());
    ASSERT_FALSE(demos.empty()) << "the build makes the demos";
    std::ifstream in(kBuild / "paktree" / "music" / "Frantic.mod", std::ios::binary);
    const std::vector<uint8_t> track((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(track.empty());
    for (const fs::path& demo : demos) {
        SCOPED_TRACE(demo.filename().string());
        double loudness[MIX_PART_COUNT] = {};
        for (int part = 0; part < MIX_PART_COUNT; part++) {
            const MixCapture mix = captureMix(demo.string(), MixPart(part), track);
            ASSERT_TRUE(mix.played) << mix.output;
            EXPECT_GE(mix.rate, 44100) << "the device's rate";
            loudness[part] = loudnessOf(mix);
            if (part == MIX_BOTH) {
                EXPECT_LE(peakDbOf(mix), -1.0);
            }
        }
        EXPECT_GE(loudness[MIX_BOTH], -20.0) << "quiet";
        EXPECT_LE(loudness[MIX_BOTH], -16.0) << "loud";
        EXPECT_GE(loudness[MIX_EFFECTS_ALONE], loudness[MIX_MUSIC_ALONE] - 2.0) << "the effects buried under the music";
    }
}
