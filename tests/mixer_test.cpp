// The game's own mixer, rendered without a device: the music is libxmp's own render at the music
// volume, effects play at their channel's volume and pan, the player's two gains are apart, a
// sample of another rate is resampled, and the sum clips once.
#include <gtest/gtest.h>
#include <xmp.h>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/mixer.h"
#include "music_render.h"

namespace {

std::vector<uint8_t> packagedTrack(const char* name) {
    std::ifstream in(std::string(QV_BINARY_DIR) + "/paktree/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// libxmp alone, as a player that knows nothing of the game would render the module.
std::vector<int16_t> libxmpRender(const std::vector<uint8_t>& bytes, int rate, int channels, size_t count) {
    xmp_context context = xmp_create_context();
    std::vector<int16_t> out(count);
    EXPECT_EQ(xmp_load_module_from_memory(context, bytes.data(), long(bytes.size())), 0);
    xmp_start_player(context, rate, channels == 1 ? XMP_FORMAT_MONO : 0);
    xmp_play_buffer(context, out.data(), int(count * sizeof(int16_t)), 1);
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
    return out;
}

MixerSample constantSample(int16_t value, size_t frames, int rate = 22050) {
    return {.samples = std::vector<int16_t>(frames, value), .channels = 1, .rate = rate};
}

std::vector<int16_t> render(size_t count) {
    std::vector<int16_t> out(count);
    mixerRender(out.data(), int(count));
    return out;
}

class Mixer : public ::testing::Test {
protected:
    void SetUp() override { mixerUseFormat(22050, 2); }
    void TearDown() override {
        mixerStopChannels();
        mixerSetChannelVolume(-1, MIXER_VOLUME_MAX);
        mixerSetEffectsGain(1.0f);
        mixerSetMusicGain(1.0f);
        mixerSetMusicVolume(MIXER_VOLUME_MAX);
        mixerUseFormat(0, 0);
    }
};

TEST_F(Mixer, ATrackPlaysAsLibxmpRendersItScaledByTheMusicVolume) {
    const std::vector<uint8_t> track = packagedTrack("music/Platinum.mod");
    ASSERT_FALSE(track.empty()) << "no built package tree";
    for (int channels : {1, 2}) {
        for (int volume : {MIXER_VOLUME_MAX, 100, 37}) {
            SCOPED_TRACE(testing::Message() << channels << " channels, volume " << volume);
            const std::vector<int16_t> game = renderThroughMixer(track, 22050, channels, volume, 1, 3.0);
            const std::vector<int16_t> own = libxmpRender(track, 22050, channels, game.size());
            ASSERT_EQ(game.size(), own.size());
            size_t differing = 0;
            for (size_t i = 0; i < game.size(); i++) differing += game[i] != own[i] * volume / MIXER_VOLUME_MAX;
            EXPECT_EQ(differing, 0u);
        }
    }
}

TEST_F(Mixer, EffectsPlayAtTheirChannelVolumeAndPanAndSumBeforeOneClip) {
    const MixerSample loud = constantSample(10000, 4096);
    struct Case {
        const char* name;
        int volume;
        float pan, effectsGain;
        int left, right;
    } cases[] = {
        {"full volume, centred: both sides as stored", 128, PAN_CENTRE, 1.0f, 10000, 10000},
        {"the game's channel volume 25 of 128", 25, PAN_CENTRE, 1.0f, 10000 * 25 / 128, 10000 * 25 / 128},
        {"hard left", 128, -1.0f, 1.0f, 10000, 0},
        {"half right", 128, 0.5f, 1.0f, 5000, 10000},
        {"the player's effects level at half", 128, PAN_CENTRE, 0.5f, 5000, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mixerSetChannelVolume(0, c.volume);
        mixerSetEffectsGain(c.effectsGain);
        ASSERT_EQ(mixerPlay(0, &loud, c.pan), 0);
        const std::vector<int16_t> out = render(64);
        EXPECT_EQ(out[10], c.left);
        EXPECT_EQ(out[11], c.right);
    }
    // Four loud effects at once add up past the top and are clipped only in the sum.
    mixerSetChannelVolume(-1, MIXER_VOLUME_MAX);
    mixerSetEffectsGain(1.0f);
    const MixerSample negative = constantSample(-30000, 4096);
    for (int channel = 0; channel < 4; channel++) mixerPlay(channel, channel < 3 ? &loud : &negative, PAN_CENTRE);
    EXPECT_EQ(render(2)[0], 0);
    for (int channel = 0; channel < 3; channel++) mixerPlay(channel, &loud, PAN_CENTRE);
    mixerPlay(3, &loud, PAN_CENTRE);
    EXPECT_EQ(render(2)[0], 32767);
}

TEST_F(Mixer, MonoIgnoresThePanAndTheTwoGainsAreApart) {
    mixerUseFormat(22050, 1);
    const MixerSample sample = constantSample(8000, 4096);
    mixerSetMusicGain(0.0f);
    mixerPlay(MIXER_FIRST_FREE, &sample, -1.0f);
    EXPECT_EQ(render(8)[4], 8000) << "the music's gain turned the effects down";
    mixerSetEffectsGain(0.25f);
    EXPECT_EQ(render(8)[4], 2000);
}

TEST_F(Mixer, ASampleOfHalfTheRateLastsTwiceAsLongAndEndsItsChannel) {
    const MixerSample slow = constantSample(1000, 100, 11025);
    ASSERT_EQ(mixerPlay(MIXER_FIRST_FREE, &slow, PAN_CENTRE), 0);
    const std::vector<int16_t> out = render(2 * 400);
    EXPECT_EQ(out[2 * 150], 1000) << "still playing at frame 150";
    EXPECT_EQ(out[2 * 250], 0) << "over by frame 250";
    EXPECT_EQ(mixerChannelSample(0), nullptr);
}

TEST_F(Mixer, FirstFreeTakesTheLowestIdleChannelAndAFullMixerRefuses) {
    const MixerSample sample = constantSample(1, 100000);
    EXPECT_EQ(mixerPlay(3, &sample, PAN_CENTRE), 3);
    EXPECT_EQ(mixerPlay(MIXER_FIRST_FREE, &sample, PAN_CENTRE), 0);
    for (int expected : {1, 2, 4, 5, 6, 7}) EXPECT_EQ(mixerPlay(MIXER_FIRST_FREE, &sample, PAN_CENTRE), expected);
    EXPECT_EQ(mixerPlay(MIXER_FIRST_FREE, &sample, PAN_CENTRE), -1);
    EXPECT_EQ(mixerPlay(MIXER_CHANNELS, &sample, PAN_CENTRE), -1);
}

TEST_F(Mixer, ATrackPlayedOnceEndsAndOneLoopedGoesOnPastItsLength) {
    const std::vector<uint8_t> track = packagedTrack("music/Platinum.mod");
    ASSERT_FALSE(track.empty());
    const double seconds = moduleSeconds(track);
    const std::vector<int16_t> once = renderThroughMixer(track, 8000, 1, MIXER_VOLUME_MAX, 1, seconds + 10);
    EXPECT_LT(once.size(), size_t((seconds + 1) * 8000));
    const std::vector<int16_t> looped =
        renderThroughMixer(track, 8000, 1, MIXER_VOLUME_MAX, MIXER_LOOP_FOREVER, seconds + 10);
    EXPECT_GE(looped.size(), size_t((seconds + 10) * 8000));
}

} // namespace
