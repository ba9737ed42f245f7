// Audio: effects on their channels, the on/off switches, the mission track choice, music played
// from the package without a file, and that nothing reaches the mixer when audio is off.
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <set>

#include "state/gamestate.h"
#include "core/audio.h"
#include "core/mixer.h"
#include "core/random.h"
#include "flight/explosions.h"
#include "story/missionmusic.h"
#include "gfx_fixture.h"
#include "platform/platform.h"

using namespace gfx;

namespace {

const char* const EFFECT_FILES[SFX_COUNT] = {
    "sound/explode.wav",    "sound/explode2.wav", "sound/maledeath.wav", "sound/missile.wav", "sound/plasma.wav",
    "sound/clock.wav",      "sound/flyby.wav",    "sound/beamLaser.wav", "sound/item.wav",    "sound/shield.wav",
    "sound/cloak.wav",      "sound/explode3.wav", "sound/explode4.wav",  "sound/laser.wav",   "sound/plasma2.wav",
    "sound/plasma3.wav",    "sound/buy.wav",      "sound/refused.wav",   "sound/save.wav",    "sound/menuMove.wav",
    "sound/menuChoose.wav",
};

// A mono 16-bit WAV of n samples at one steady level; each effect gets its own length so that the
// chunk on a channel tells which effect it is.
std::string wavOf(int samples) {
    const uint32_t dataSize = uint32_t(samples) * 2;
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    return "RIFF" + littleEndian32(36 + dataSize) + "WAVE" + "fmt " + littleEndian32(16) + u16(1) + u16(1) +
           littleEndian32(22050) + littleEndian32(44100) + u16(2) + u16(16) + "data" + littleEndian32(dataSize) + [&] {
               std::string level;
               for (int i = 0; i < samples; i++) level += u16(2048);
               return level;
           }();
}

int samplesOfEffect(int effect) { return 40000 + 1000 * effect; } // about 2 s: still playing when checked

// A four-channel module with one pattern playing one short sample (the player refuses a module
// without samples).
std::string tinyModule() {
    std::string sample(30, '\0');
    sample[23] = 16; // length in words
    sample[25] = 64; // volume
    sample[29] = 1;  // repeat length
    std::string pattern(64 * 4 * 4, '\0');
    pattern[0] = 0x10;       // sample 1
    pattern[1] = char(0xd6); // period 214
    std::string mod = std::string(20, '\0') + sample + std::string(30 * 30, '\0');
    mod += char(1);
    mod += char(127);
    mod += std::string(128, '\0') + "M.K." + pattern;
    for (int i = 0; i < 32; i++) mod += char(i * 8);
    return mod;
}

std::vector<Entry> audioEntries() {
    std::vector<Entry> entries;
    for (int e = 0; e < SFX_COUNT; e++) entries.push_back({EFFECT_FILES[e], wavOf(samplesOfEffect(e))});
    for (const char* track : {"music/Frantic.mod", "music/Artificial.mod", "music/Lunatic.mod",
                              "music/HardTranceDub.mod", "music/LoopsAndTings.mod", "music/Platinum.mod"})
        entries.push_back({track, tinyModule()});
    return entries;
}

class AudioTest : public ::testing::Test {
protected:
    const char* savedPath = nullptr;
    void SetUp() override {
        openVideo();
        savedPath = packagePath;
        usePackage(packageBytes(audioEntries()));
        campaignOptions.soundOn = 1;
        campaignOptions.musicOn = 1;
        game.system = 0;
        game.missionNumber = 1;
    }
    void TearDown() override {
        closeAudio();
        engine.audioChannels = 0;
        packagePath = savedPath;
    }
    void openAudio(int channels = 2) {
        ASSERT_TRUE(::openAudio(channels, true)) << SDL_GetError();
        engine.audioChannels = int8_t(channels);
        readSoundEffects();
    }
    static int effectOn(int channel) { return effectPlayingOn(channel); }
    static int channelsPlaying() {
        int playing = 0;
        for (int channel = 0; channel < MIXER_CHANNELS; channel++) playing += mixerChannelSample(channel) != nullptr;
        return playing;
    }
};

TEST_F(AudioTest, EffectsOfOneFamilyShareAChannelAndTheLastOneIsHeard) {
    openAudio();
    playEffect(SFX_EXPLODE);
    EXPECT_EQ(effectOn(3), SFX_EXPLODE);
    playEffect(SFX_EXPLODE3);
    playEffect(SFX_EXPLODE4);
    EXPECT_EQ(effectOn(3), SFX_EXPLODE4);
    playEffect(SFX_EXPLODE2);
    EXPECT_EQ(effectOn(4), SFX_EXPLODE2);
    playEffect(SFX_PLASMA);
    playEffect(SFX_LASER);
    EXPECT_EQ(effectOn(0), SFX_LASER);
    playEffect(SFX_MISSILE);
    EXPECT_EQ(effectOn(1), SFX_MISSILE);
    playEffect(SFX_ITEM); // first free: channel 2 is the lowest idle one
    EXPECT_EQ(effectOn(2), SFX_ITEM);
    EXPECT_EQ(effectOn(3), SFX_EXPLODE4) << "a first-free effect never cuts off a playing one";
}

// The mixer would allocate what a WAV's chunk sizes claim; such a sample is refused first, and
// the game goes on without that one effect.
TEST_F(AudioTest, ASampleWhoseChunksDoNotFitItsEntryIsRefusedWithOneLine) {
    openAudio();
    std::string claimsTooMuch = wavOf(100);
    claimsTooMuch.replace(40, 4, littleEndian32(0xFFFFFFF0u)); // the data chunk's size
    struct Case {
        const char* name;
        std::string bytes;
        std::string line;
    };
    std::vector<Case> cases = {
        {"a data chunk past the end", claimsTooMuch,
         "Couldn't load sound/x.wav: a chunk of the WAV file runs past its end\n"},
        {"no samples", wavOf(100).substr(0, 36),
         "Couldn't load sound/x.wav: the WAV file lacks its format or its samples\n"},
        {"not RIFF at all", "OggS and so on", "Couldn't load sound/x.wav: not a WAV file\n"},
    };
    std::string eightBitStereo = wavOf(100);
    eightBitStereo.replace(22, 2, std::string{2, 0}).replace(34, 2, std::string{8, 0});
    cases.push_back({"8-bit stereo plays", eightBitStereo, ""});
    std::string compressed = wavOf(100);
    compressed.replace(20, 2, std::string{2, 0}); // ADPCM
    cases.push_back({"not PCM", compressed, "Couldn't load sound/x.wav: the WAV file is not plain PCM\n"});
    for (const Case& c : cases) {
        usePackage(packageBytes({{"sound/x.wav", c.bytes}}));
        testing::internal::CaptureStderr();
        MixerSample sample;
        EXPECT_EQ(decodeSoundEffect("sound/x.wav", sample), c.line.empty()) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line) << c.name;
    }
    usePackage(packageBytes({{"sound/x.wav", wavOf(100)}}));
    MixerSample whole;
    ASSERT_TRUE(decodeSoundEffect("sound/x.wav", whole));
    EXPECT_EQ(whole.samples.size(), 100u);
    EXPECT_EQ(whole.rate, 22050);
    EXPECT_EQ(whole.channels, 1);
}

// An effect is read from the package when it first plays, not when the effects are read; one that
// cannot be read says so once and stays silent.
TEST_F(AudioTest, EffectsAreDecodedWhenFirstPlayed) {
    std::vector<Entry> entries = audioEntries();
    entries[SFX_CLOAK].second = "OggS and so on";
    usePackage(packageBytes(entries));
    testing::internal::CaptureStderr();
    openAudio();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing is decoded before it plays";
    entries[SFX_LASER].second = wavOf(777);
    usePackage(packageBytes(entries));
    playEffect(SFX_LASER);
    ASSERT_NE(mixerChannelSample(0), nullptr);
    EXPECT_EQ(mixerChannelSample(0)->samples.size(), 777u) << "decoded when played";
    testing::internal::CaptureStderr();
    for (int i = 0; i < 2; i++) playEffect(SFX_CLOAK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Couldn't load sound/cloak.wav: not a WAV file\n");
    EXPECT_EQ(channelsPlaying(), 1) << "the laser alone";
    // Read again (a new device), an effect is decoded afresh.
    entries[SFX_LASER].second = wavOf(555);
    usePackage(packageBytes(entries));
    readSoundEffects();
    playEffect(SFX_LASER);
    EXPECT_EQ(mixerChannelSample(0)->samples.size(), 555u);
}

// Flight's sounds are heard where they happen: from a craft at the screen's edge mostly on that
// side and still, at a quarter, in the other ear; from one in the middle in both alike.
TEST_F(AudioTest, AnEffectIsHeardWhereOnTheScreenItsCraftIs) {
    openAudio();
    SDL_Surface* wide = SDL_CreateRGBSurface(0, 100, 20, 32, 0, 0, 0, 0);
    struct Case {
        const char* name;
        float x;
        SDL_Surface* sprite;
        double rightOverLeft;
    } cases[] = {
        {"at the left edge", 0, nullptr, 0.25},
        {"its middle at the screen's", SCREEN_WIDTH / 2 - 50, wide, 1.0},
        {"at the right edge", SCREEN_WIDTH, nullptr, 4.0},
    };
    for (const Case& c : cases) {
        Craft craft{};
        craft.x = c.x;
        craft.sprite[0] = c.sprite;
        std::vector<int16_t> heard(2000);
        platformLockAudio(); // the device's thread stays out while the test takes the output
        mixerStopChannels();
        playEffectAt(SFX_EXPLODE, panOf(craft));
        mixerRender(heard.data(), int(heard.size()));
        platformUnlockAudio();
        double left = 0, right = 0;
        for (size_t i = 0; i < heard.size(); i += 2) left += std::abs(heard[i]), right += std::abs(heard[i + 1]);
        ASSERT_GT(left + right, 0) << c.name;
        EXPECT_NEAR(right / left, c.rightOverLeft, c.rightOverLeft * 0.05) << c.name;
    }
    SDL_FreeSurface(wide);
}

TEST_F(AudioTest, EveryFixedChannelOfTheTableIsOneOfTheMixers) {
    for (int e = 0; e < SFX_COUNT; e++) EXPECT_LT(effectChannel(SoundEffect(e)), MIXER_CHANNELS) << "effect " << e;
}

TEST_F(AudioTest, NothingPlaysWithSoundOffOrForEffectsPastTheTable) {
    openAudio(1); // mono works the same way
    campaignOptions.soundOn = 0;
    playEffect(SFX_EXPLODE);
    EXPECT_EQ(channelsPlaying(), 0);
    campaignOptions.soundOn = 1;
    playEffect(SFX_COUNT);
    playEffect(SFX_NONE);
    EXPECT_EQ(channelsPlaying(), 0);
}

namespace fs = std::filesystem;

// The folders a music file could once land in, each with a link planted where it would go.
struct PlantedMusicLinks {
    fs::path base = fs::temp_directory_path() / ("qv_music_links_" + std::to_string(getpid()));
    fs::path work = base / "work", temporary = base / "tmp", target = base / "target";
    std::string savedTmpdir = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    fs::path savedWork = fs::current_path();
    PlantedMusicLinks() {
        fs::remove_all(base);
        fs::create_directories(work);
        fs::create_directories(temporary);
        std::fclose(std::fopen(target.c_str(), "w"));
        for (const char* name : {"music.mod", "music.s3m"}) {
            fs::create_symlink(target, work / name);
            fs::create_symlink(target, temporary / name);
        }
        setenv("TMPDIR", temporary.c_str(), 1);
        fs::current_path(work);
    }
    ~PlantedMusicLinks() {
        fs::current_path(savedWork);
        if (savedTmpdir.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", savedTmpdir.c_str(), 1);
        fs::remove_all(base);
    }
    size_t entries(const fs::path& folder) const {
        return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}));
    }
};

TEST_F(AudioTest, MusicPlaysFromThePackageWithoutAFileAndIsControlled) {
    PlantedMusicLinks links;
    openAudio();
    prepareMusicTrack("music/Platinum.mod");
    ASSERT_TRUE(engine.currentMusic);
    playMusic(-1);
    EXPECT_TRUE(musicPlaying());
    pauseMusic();
    EXPECT_TRUE(musicPaused());
    EXPECT_FALSE(musicPlaying());
    resumeMusic();
    EXPECT_TRUE(musicPlaying());
    prepareMusicTrack("music/Frantic.mod");
    EXPECT_FALSE(musicPlaying()) << "a new track is loaded, not started";
    releaseAudioData();
    EXPECT_FALSE(engine.currentMusic);
    EXPECT_EQ(fs::file_size(links.target), 0u) << "a link was written through";
    EXPECT_EQ(links.entries(links.work), 2u) << "a file appeared in the working folder";
    EXPECT_EQ(links.entries(links.temporary), 2u) << "a file appeared in the temporary folder";
}

TEST_F(AudioTest, AModuleThePlayerCannotReadLeavesNoTrack) {
    openAudio();
    usePackage(packageBytes({{"music/Platinum.mod", "not a module"}}));
    prepareMusicTrack("music/Platinum.mod");
    EXPECT_FALSE(engine.currentMusic);
    playMusic(-1);
    EXPECT_FALSE(musicPlaying());
}

TEST_F(AudioTest, MissionMusicStartsOnlyWithMusicOn) {
    openAudio();
    campaignOptions.musicOn = 0;
    playMissionMusic();
    EXPECT_FALSE(engine.currentMusic);
    campaignOptions.musicOn = 1;
    playMissionMusic();
    EXPECT_TRUE(musicPlaying());
}

TEST(MissionTracks, ChapterEndsAndTheFinalMissionHaveTheirOwnTracks) {
    for (int system = 0; system < SYSTEM_COUNT; system++) {
        for (int mission : {5, 11, 18, 25})
            EXPECT_STREQ(chooseMissionTrack(system, mission), "music/HardTranceDub.mod");
        EXPECT_STREQ(chooseMissionTrack(system, 26), "music/LoopsAndTings.mod");
    }
}

// The choice goes by the time, not by the rules' generator: a run recorded with music must take
// the same random numbers when it is played back without.
TEST(MissionTracks, ThePoolGrowsWithTheStarSystemAndTheRulesDrawNothing) {
    const size_t poolSize[SYSTEM_COUNT] = {3, 5, 7, 7};
    platformUseVirtualClock(true);
    seedRandom(7);
    const int untouched = nextRandom();
    seedRandom(7);
    for (int system = 0; system < SYSTEM_COUNT; system++) {
        std::set<std::string> seen;
        for (int launch = 0; launch < 40; launch++) {
            seen.insert(chooseMissionTrack(system, 3));
            platformDelay(16);
        }
        EXPECT_EQ(seen.size(), poolSize[system]) << "system " << system;
        if (system == 0) {
            EXPECT_EQ(seen, (std::set<std::string>{"music/Frantic.mod", "music/Artificial.mod", "music/Lunatic.mod"}));
        }
    }
    EXPECT_EQ(nextRandom(), untouched);
}

// With audio off the mixer is never asked, and the device never opened.
TEST_F(AudioTest, WithoutAudioNothingTouchesTheMixer) {
    engine.audioChannels = 0;
    readSoundEffects();
    usePackage(packageBytes({}));
    playEffect(SFX_EXPLODE);
    prepareMusicTrack("music/Platinum.mod");
    playMissionMusic();
    playMusic(-1);
    setMusicVolume(50);
    setEffectVolume(50);
    EXPECT_FALSE(engine.currentMusic);
    EXPECT_FALSE(musicPlaying());
    EXPECT_FALSE(mixerIsOpen()) << "the device was opened";
    EXPECT_EQ(mixerChannels(), 0);
}

TEST_F(AudioTest, AMissingEffectEndsStartUpEvenWithoutAudio) {
    engine.audioChannels = 0;
    std::vector<Entry> entries = audioEntries();
    entries.erase(entries.begin() + SFX_CLOAK);
    usePackage(packageBytes(entries));
    EXPECT_EXIT(
        {
            dieWithin(5);
            platformInjectEvent(platformMakeKeyEvent(EVENT_KEY_DOWN, KEY_SPACE));
            readSoundEffects();
        },
        ::testing::ExitedWithCode(1), "");
}

} // namespace
