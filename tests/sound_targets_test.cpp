// The package's music and effects hold the levels they were made to: every track loud, bright,
// unclipped in both players and shaped in sections that build and drop, no two tracks alike;
// every effect levelled with the others, and every explosion with a low body and a tail.
// Figures as the content benchmark prints them (tools/soundcheck).
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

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

// The game plays music through its own mixer, which mixes a little hotter than the renderer
// above: the tracks must not clip there either.
TEST(MusicTargets, TheGamesMixerPlaysEveryTrackWithoutClipping) {
    std::string output = (fs::temp_directory_path() / ("qv_mix_" + std::to_string(::getpid()) + ".raw")).string();
    // A test before this one in the same process may have left SDL's audio up on the dummy
    // driver, which a further init would keep: take it down first, and give it back after.
    while (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    const char* driverBefore = std::getenv("SDL_AUDIODRIVER");
    const std::string previousDriver = driverBefore ? driverBefore : "";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(kGameRate, AUDIO_S16LSB, 2, 1024), 0) << Mix_GetError();
    for (const char* track : kTracks) {
        SCOPED_TRACE(track);
        std::error_code ignored;
        uintmax_t start = fs::file_size(output, ignored);
        Mix_Music* music = Mix_LoadMUS((kTree / "music" / track).string().c_str());
        ASSERT_NE(music, nullptr) << Mix_GetError();
        double seconds = std::max(Mix_MusicDuration(music), 90.0);
        Mix_VolumeMusic(kGameMusicVolume);
        Mix_PlayMusic(music, 1);
        uintmax_t wanted = start + static_cast<uintmax_t>(seconds * kGameRate) * 4;
        // The driver writes far faster than real time; a few seconds cover the longest track.
        for (int waited = 0; fs::file_size(output, ignored) < wanted && Mix_PlayingMusic() && waited < 20000; ++waited)
            SDL_Delay(1);
        Mix_HaltMusic();
        Mix_FreeMusic(music);
        std::ifstream in(output, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(start));
        std::vector<int16_t> heard((fs::file_size(output, ignored) - start) / 2);
        in.read(reinterpret_cast<char*>(heard.data()), static_cast<std::streamsize>(heard.size() * 2));
        size_t clipped = static_cast<size_t>(
            std::count_if(heard.begin(), heard.end(), [](int16_t s) { return s == 32767 || s == -32768; }));
        EXPECT_GT(heard.size(), static_cast<size_t>(60 * kGameRate)) << "hardly played";
        EXPECT_EQ(clipped, 0u);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (previousDriver.empty())
        unsetenv("SDL_AUDIODRIVER");
    else
        setenv("SDL_AUDIODRIVER", previousDriver.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    fs::remove(output);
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
    ASSERT_EQ(names.size(), 16u);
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
