// The package's music and effects hold the levels they were made to: every track loud, bright,
// unclipped in both players and shaped in sections that build and drop, no two tracks alike in
// key and groove, none sharing more than two samples with another, their tempos spread;
// every effect levelled with the others, and every explosion with a low body and a tail.
// Figures as the content benchmark prints them (tools/soundcheck).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "likeness.h"
#include "music_render.h"
#include "sound_figures.h"

namespace {

namespace fs = std::filesystem;

const fs::path kTree = fs::path(QV_BINARY_DIR) / "paktree";
constexpr int kRenderRate = 44100;
constexpr int kGameRate = 22050;
constexpr int kGameMusicVolume = 100; // of 128, as the game sets it

const char* const kTracks[] = {
    "3DParadise.mod",     "Artificial.mod",    "DigitalInferno.mod",   "Frantic.mod",  "HardTranceDub.mod",
    "IntoTheMachine.mod", "LoopsAndTings.mod", "Lunatic.mod",          "Platinum.mod", "Solace.s3m",
    "TempoTrance.mod",    "ToxicFriend.mod",   "TranceGeneration.mod", "Wybierak.mod",
};
const char* const kExplosions[] = {"explode.wav", "explode2.wav", "explode3.wav", "explode4.wav"};

bool haveOpenMpt() { return std::system("command -v openmpt123 >/dev/null 2>&1") == 0; }

// Every track rendered once for the whole file: rendering is the slow part.
const std::map<std::string, SoundFigures>& renderedTracks() {
    static std::map<std::string, SoundFigures> figures;
    if (figures.empty())
        for (const char* track : kTracks) {
            Audio audio;
            std::string errors;
            if (renderModule((kTree / "music" / track).string(), kRenderRate, audio, errors))
                figures[track] = measureSound(audio);
        }
    return figures;
}

SoundFigures effectFigures(const std::string& name) {
    std::ifstream in(kTree / "sound" / name, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Audio audio;
    EXPECT_TRUE(readWav(bytes, audio)) << name;
    return measureSound(audio);
}

std::vector<std::string> effectNames() {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(kTree / "sound")) names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(MusicTargets, EveryTrackIsLoudBrightUnclippedAndBuildsAndDrops) {
    if (!haveOpenMpt()) GTEST_SKIP() << "openmpt123 is not installed (Debian package openmpt123)";
    const auto& tracks = renderedTracks();
    ASSERT_EQ(tracks.size(), std::size(kTracks)) << "a track did not render";
    for (const auto& [name, figures] : tracks) {
        SCOPED_TRACE(name);
        EXPECT_GE(figures.rmsDb, -16.0) << "quiet";
        EXPECT_LE(figures.rmsDb, -13.0) << "loud";
        EXPECT_LE(figures.peakDb, -1.0) << "no headroom";
        EXPECT_EQ(figures.clipped, 0u);
        EXPECT_GE(figures.shareAbove2500, 0.08) << "muffled";
        EXPECT_GE(figures.loudnessRange, 8.0) << "flat: it neither builds nor drops";
        EXPECT_GE(figures.builds, 1) << "no section builds up to the full level";
        EXPECT_GE(figures.drops, 1) << "no section drops from it";
    }
}

// Made from their own descriptions, tracks differ in key and pulse; one copied from another
// would come out nearly 1.
TEST(MusicTargets, NoTwoTracksSoundAlike) {
    if (!haveOpenMpt()) GTEST_SKIP() << "openmpt123 is not installed (Debian package openmpt123)";
    const auto& tracks = renderedTracks();
    for (auto a = tracks.begin(); a != tracks.end(); ++a)
        for (auto b = std::next(a); b != tracks.end(); ++b)
            EXPECT_LT(trackSimilarity(a->second, b->second), 0.85) << a->first << " and " << b->first;
}

// Each track has its own kit and instruments: two tracks made with the same drum machine share
// its kick, snare, hats and toms and every combination of them.
TEST(MusicTargets, NoTwoTracksShareMoreThanTwoSamplesAndTheirTemposSpread) {
    std::map<std::string, ModuleFacts> modules;
    for (const char* track : kTracks) {
        std::ifstream in(kTree / "music" / track, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_TRUE(readModuleFacts(bytes, modules[track])) << track;
        EXPECT_GT(modules[track].bpm, 0.0) << track;
    }
    constexpr double kSpan = 24.0;         // beats per minute
    constexpr int kMostWithinSpan = 4;     // once 8 of the 14 opened between 136 and 160
    constexpr double kNearestTempos = 4.0; // beats per minute apart at least
    for (auto a = modules.begin(); a != modules.end(); ++a) {
        int withinSpan = 0;
        for (const auto& [name, facts] : modules)
            withinSpan += facts.bpm >= a->second.bpm && facts.bpm <= a->second.bpm + kSpan;
        EXPECT_LE(withinSpan, kMostWithinSpan) << "tempos crowd from " << a->second.bpm << " bpm";
        for (auto b = std::next(a); b != modules.end(); ++b) {
            EXPECT_LE(sharedSamples(a->second, b->second), 2) << a->first << " and " << b->first;
            EXPECT_GE(std::abs(a->second.bpm - b->second.bpm), kNearestTempos) << a->first << " and " << b->first;
        }
    }
}

// The likeness of two samples: one sound tuned a hair apart is the same, another wave is not.
TEST(MusicTargets, SamplesAreAlikeOnlyWhenTheySoundTheSame) {
    // Band-limited, as the composer makes its tones: every harmonic under half the rate.
    auto tone = [](double cycles, bool square) {
        std::vector<float> data(8192, 0.0f);
        for (int h = 1; h * cycles < 4096.0; h += square ? 2 : 1)
            for (size_t i = 0; i < data.size(); ++i)
                data[i] +=
                    static_cast<float>(0.3 * std::sin(2.0 * M_PI * h * cycles * static_cast<double>(i) / 8192.0) / h);
        return moduleSample(std::move(data));
    };
    EXPECT_GE(sampleLikeness(tone(256, false), tone(256, false)), 0.999);
    EXPECT_GE(sampleLikeness(tone(256, false), tone(256.5, false)), kSameSoundLikeness) << "a few cents apart";
    EXPECT_LT(sampleLikeness(tone(256, false), tone(256, true)), kSameSoundLikeness) << "saw against square";
    EXPECT_LT(sampleLikeness(tone(256, false), moduleSample(std::vector<float>(8192, 0.0f))), kSameSoundLikeness);
}

// The game plays music through its own mixer at its music volume: the tracks must not clip
// there either.
TEST(MusicTargets, TheGamesMixerPlaysEveryTrackWithoutClipping) {
    for (const char* track : kTracks) {
        SCOPED_TRACE(track);
        std::ifstream in(kTree / "music" / track, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const double seconds = std::max(moduleSeconds(bytes), 90.0);
        std::vector<int16_t> heard = renderThroughMixer(bytes, kGameRate, 2, kGameMusicVolume, 1, seconds);
        size_t clipped = static_cast<size_t>(
            std::count_if(heard.begin(), heard.end(), [](int16_t s) { return s == 32767 || s == -32768; }));
        EXPECT_GT(heard.size(), static_cast<size_t>(60 * kGameRate * 2)) << "hardly played";
        EXPECT_EQ(clipped, 0u);
    }
    mixerUseFormat(0, 0);
}

TEST(EffectTargets, EveryExplosionHasALowBodyAndATail) {
    for (const char* name : kExplosions) {
        SCOPED_TRACE(name);
        SoundFigures figures = effectFigures(name);
        EXPECT_GE(figures.shareBelow150, 0.40) << "thin: no body under 150 Hz";
        EXPECT_GE(figures.tailSeconds, 0.5) << "stops dead";
    }
}

// Levelled by the loudest 400 ms as the ear weighs them, so none is buried and none shouts.
TEST(EffectTargets, EveryEffectIsLevelledWithTheOthersAndUnclipped) {
    std::vector<std::string> names = effectNames();
    ASSERT_EQ(names.size(), 21u);
    std::vector<double> loudness;
    for (const std::string& name : names) {
        SoundFigures figures = effectFigures(name);
        EXPECT_LE(figures.peakDb, -1.0) << name;
        EXPECT_EQ(figures.clipped, 0u) << name;
        loudness.push_back(figures.loudest);
    }
    std::vector<double> sorted = loudness;
    std::sort(sorted.begin(), sorted.end());
    double median = sorted[sorted.size() / 2];
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_NEAR(loudness[i], median, 4.5) << names[i] << " stands out from the others";
}

// A ProTracker song carries its panning as commands in the patterns; a channel whose opening bar
// had no free command slot used to play hard left or right all song long.
TEST(MusicTargets, EveryProTrackerChannelIsPannedInTheOpeningBar) {
    for (const char* track : kTracks) {
        if (fs::path(track).extension() != ".mod") continue;
        SCOPED_TRACE(track);
        std::ifstream in(kTree / "music" / track, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 1084u + 1024u);
        size_t pattern = 1084 + static_cast<size_t>(bytes[952]) * 1024;
        for (int channel = 0; channel < 4; ++channel) {
            bool panned = false;
            for (int row = 0; row < 16; ++row) {
                const unsigned char* cell = &bytes[pattern + static_cast<size_t>(row * 16 + channel * 4)];
                panned = panned || (cell[2] & 0x0F) == 0x8;
            }
            EXPECT_TRUE(panned) << "channel " << channel;
        }
    }
}
