// The player's audio levels as the settings give them, measured in what the mixer puts out: each of
// the ten steps scales the effects and the music by the square of its share.
#include <gtest/gtest.h>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>
#include "core/audio.h"
#include "core/mixer.h"
#include "game/settings.h"

namespace {

// No device is opened: the mixer gets a format and the tests pull its output by hand. Levels and
// settings are global, so the teardown puts the defaults back for later tests.
class PlayerLevels : public ::testing::Test {
protected:
    void SetUp() override {
        mixerUseFormat(22050, 2);
        // At full channel volume only the player's level scales the effect.
        mixerSetChannelVolume(-1, MIXER_VOLUME_MAX);
    }
    void TearDown() override {
        mixerStopChannels();
        mixerFreeMusic();
        audioLevels = AudioLevels{};
        applyAudioLevels();
        forgetSettingsLines();
        mixerUseFormat(0, 0);
    }
};

// The result is in sample units, not a share of full scale; the vector must not be empty.
double rms(const std::vector<int16_t>& samples) {
    double sum = 0;
    for (int16_t s : samples) sum += double(s) * s;
    return std::sqrt(sum / double(samples.size()));
}

// The count covers both channels, so 64 samples are 32 stereo frames.
std::vector<int16_t> render(size_t count) {
    std::vector<int16_t> out(count);
    mixerRender(out.data(), int(count));
    return out;
}

} // namespace

TEST_F(PlayerLevels, EachStepOfTheEffectsLevelScalesTheMixedEffectByTheSquareOfItsShare) {
    const MixerSample loud = {.samples = std::vector<int16_t>(4096, 20000), .channels = 1, .rate = 22050};
    for (int level = 0; level <= AUDIO_LEVEL_MOST; level++) {
        parseSettings("effects_volume = " + std::to_string(level) + "\n");
        mixerPlay(0, &loud, PAN_CENTRE);
        const double share = level / 10.0;
        // Level 5 is a share of 0.5 and gives 20000 * 0.25 = 5000. The effect is one steady value,
        // so a single sample shows its gain.
        EXPECT_NEAR(render(64)[10], 20000 * share * share, 2) << "level " << level;
    }
}

TEST_F(PlayerLevels, TheMusicLevelScalesTheTrackAndLeavesTheEffectsAlone) {
    std::ifstream in(std::string(QV_BINARY_DIR) + "/paktree/music/Platinum.mod", std::ios::binary);
    const std::vector<uint8_t> track{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(track.empty());
    // Loading the track anew each time makes every level measure the same opening two seconds.
    auto musicRms = [&](int level) {
        parseSettings("music_volume = " + std::to_string(level) + "\n");
        EXPECT_TRUE(mixerLoadMusic(track.data(), track.size()));
        mixerPlayMusic(1);
        return rms(render(22050 * 2 * 2));
    };
    const double full = musicRms(10);
    // A silent track would make the ratio below meaningless.
    ASSERT_GT(full, 100);
    EXPECT_NEAR(musicRms(5) / full, 0.25, 0.01);
    EXPECT_EQ(musicRms(0), 0);
    const MixerSample effect = {.samples = std::vector<int16_t>(4096, 10000), .channels = 1, .rate = 22050};
    mixerFreeMusic();
    mixerPlay(0, &effect, PAN_CENTRE);
    EXPECT_EQ(render(64)[10], 10000) << "the music at 0 takes nothing from the effects";
}
