// The built package's sounds and music: every effect is a short, clean, evenly loud WAV the
// game decodes; every track is a module of its named format that the game's player loads, plays
// for its full length and (where the game loops it) carries on across its loop without a gap;
// an independent renderer plays each without errors; and the generators repeat themselves.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/audio.h"
#include "core/mixer.h"
#include "core/package.h"
#include "music_render.h"

namespace {

namespace fs = std::filesystem;

// Both length checks use this floor: the length the player computes and the one the independent
// renderer puts out.
constexpr double kShortestTrackSeconds = 90.0;

// The package layout: a 4-byte header, then entries of a 56-byte name, a 32-bit size, the data.
std::map<std::string, std::vector<uint8_t>> readPackage(const char* path) {
    // A file that cannot be opened reads as no bytes, so the map comes back empty, which the
    // fixtures check for before anything else.
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::map<std::string, std::vector<uint8_t>> entries;
    size_t at = 4;
    // An entry needs 60 bytes (56 of name, 4 of size) before its data, so a shorter tail ends the
    // walk.
    while (at + 60 <= bytes.size()) {
        // A name that fills all 56 bytes has no terminating zero, so the search for one is bounded
        // by the field.
        std::string name(reinterpret_cast<const char*>(&bytes[at]),
                         strnlen(reinterpret_cast<const char*>(&bytes[at]), 56));
        // The size is little-endian. The top byte is made unsigned before the shift, since 128 or
        // more shifted by 24 would not fit a signed int.
        uint32_t size =
            bytes[at + 56] | bytes[at + 57] << 8 | bytes[at + 58] << 16 | static_cast<uint32_t>(bytes[at + 59]) << 24;
        at += 60;
        // An entry whose data would run past the end is dropped, and the entries before it are
        // kept.
        if (at + size > bytes.size()) break;
        // If a name occurs twice, emplace keeps the first entry.
        entries.emplace(name, std::vector<uint8_t>(bytes.begin() + static_cast<long>(at),
                                                   bytes.begin() + static_cast<long>(at + size)));
        at += size;
    }
    return entries;
}

// The package is read at the first call and kept for the whole run, so the pointers entry() gives
// out stay valid across tests.
const std::map<std::string, std::vector<uint8_t>>& package() {
    static const auto entries = readPackage(QV_PAK_FILE);
    return entries;
}

// Gives null for a name the package lacks; the match is exact, including case.
const std::vector<uint8_t>* entry(const std::string& name) {
    auto found = package().find(name);
    return found == package().end() ? nullptr : &found->second;
}

// The order matters only within the loudness test, which pairs each measured level with its name
// by index.
const char* const kEffects[] = {
    "sound/explode.wav",    "sound/explode2.wav", "sound/maledeath.wav", "sound/missile.wav", "sound/plasma.wav",
    "sound/clock.wav",      "sound/flyby.wav",    "sound/beamLaser.wav", "sound/item.wav",    "sound/shield.wav",
    "sound/cloak.wav",      "sound/explode3.wav", "sound/explode4.wav",  "sound/laser.wav",   "sound/plasma2.wav",
    "sound/plasma3.wav",    "sound/buy.wav",      "sound/refused.wav",   "sound/save.wav",    "sound/menuMove.wav",
    "sound/menuChoose.wav",
};

// Picks the branch of the loop test: LOOPS must still sound well past the track's length, ONCE
// must fall silent after it.
enum Playback { LOOPS, ONCE };
struct Track {
    const char* name;
    Playback playback; // how the screen that owns it starts it
};
// The extension of each name decides which signature is expected, and whether the chord test can
// read the notes (it takes .mod alone).
const Track kTracks[] = {
    {"music/Frantic.mod", LOOPS},          {"music/Artificial.mod", LOOPS},     {"music/Lunatic.mod", LOOPS},
    {"music/ToxicFriend.mod", LOOPS},      {"music/DigitalInferno.mod", LOOPS}, {"music/TempoTrance.mod", LOOPS},
    {"music/IntoTheMachine.mod", LOOPS},   {"music/HardTranceDub.mod", LOOPS},  {"music/LoopsAndTings.mod", LOOPS},
    {"music/TranceGeneration.mod", LOOPS}, {"music/3DParadise.mod", LOOPS},     {"music/Platinum.mod", ONCE},
    {"music/Wybierak.mod", ONCE},          {"music/Solace.s3m", ONCE},
};

// Little-endian: the bytes 0x22 0x56 0 0 give 0x5622, or 22050. The caller must have four bytes
// from `at` on.
uint32_t read32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t read16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

struct Pcm {
    int rate = 0, channels = 0, bits = 0;
    std::vector<int16_t> samples;
};

// Walks the RIFF chunks in whatever order they come, skipping unknown ones, and succeeds only if
// it met both a plain PCM format and at least one sample.
bool parseWav(const std::vector<uint8_t>& bytes, Pcm& pcm) {
    // 44 bytes are the least a PCM WAV takes: 12 of RIFF header, 24 of format chunk and 8 of data
    // chunk header. memcmp gives nonzero on a difference.
    if (bytes.size() < 44 || std::memcmp(&bytes[0], "RIFF", 4) || std::memcmp(&bytes[8], "WAVE", 4)) return false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = read32(bytes, at + 4);
        // Format tag 1 is plain PCM. With another tag the rate stays 0, and the final check then
        // refuses the file.
        if (!std::memcmp(&bytes[at], "fmt ", 4) && read16(bytes, at + 8) == 1) {
            pcm.channels = read16(bytes, at + 10);
            pcm.rate = static_cast<int>(read32(bytes, at + 12));
            pcm.bits = read16(bytes, at + 22);
        } else if (!std::memcmp(&bytes[at], "data", 4) && at + 8 + size <= bytes.size()) {
            // Samples are taken as 16-bit whatever the format chunk says, so the caller has to
            // check `bits` itself.
            for (size_t i = at + 8; i + 1 < at + 8 + size; i += 2)
                pcm.samples.push_back(static_cast<int16_t>(read16(bytes, i)));
        }
        // RIFF pads a chunk of odd size with one byte: a size of 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return pcm.rate != 0 && !pcm.samples.empty();
}

// Root mean square as a share of full scale: a steady 16384 gives 0.5. No samples gives 0 rather
// than a division by zero.
double rmsOf(const int16_t* samples, size_t count) {
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return count ? std::sqrt(sum / static_cast<double>(count)) / 32768.0 : 0.0;
}

// Slides a window along in quarter steps, so a short burst is not missed by falling across two
// windows. Near the end fewer samples remain; the square root factor counts the missing ones as
// silence, so a quarter window at 0.4 counts as 0.2.
double loudestWindowDb(const std::vector<int16_t>& samples, size_t window) {
    // Starting above zero keeps the logarithm finite: pure silence gives -180 dB.
    double loudest = 1e-9;
    for (size_t begin = 0; begin < samples.size(); begin += window / 4)
        loudest =
            std::max(loudest, rmsOf(&samples[begin], std::min(window, samples.size() - begin)) *
                                  std::sqrt(static_cast<double>(std::min(window, samples.size() - begin)) / window));
    return 20.0 * std::log10(loudest);
}

// The process id keeps parallel runs apart, and only the last part of the name is used, so no
// subfolder is needed. The caller removes the file.
std::string writeTemporary(const std::string& name, const std::vector<uint8_t>& bytes) {
    fs::path path = fs::temp_directory_path() /
                    ("qv_audio_" + std::to_string(::getpid()) + "_" + fs::path(name).filename().string());
    // The stream is a temporary that closes at the end of this statement, so the bytes are written
    // out before the path is handed on.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

// The game's decoder reading the built package, and its mixer in the device's format.
class AudioContent : public ::testing::Test {
protected:
    const char* savedPackage = nullptr;
    void SetUp() override {
        ASSERT_FALSE(package().empty()) << "no package at " << QV_PAK_FILE;
        savedPackage = packagePath;
        // From here the game's decoder reads the same package as entry(), which lets a test
        // compare the two.
        packagePath = QV_PAK_FILE;
        mixerUseFormat(22050, 2);
    }
    void TearDown() override {
        mixerUseFormat(0, 0);
        packagePath = savedPackage;
    }
};

TEST_F(AudioContent, EveryEffectIsAShortCleanEvenlyLoudMonoWavTheMixerLoads) {
    std::vector<double> loudness;
    for (const char* name : kEffects) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t>* bytes = entry(name);
        ASSERT_NE(bytes, nullptr) << "missing from the package";
        Pcm pcm;
        ASSERT_TRUE(parseWav(*bytes, pcm));
        EXPECT_EQ(pcm.rate, AUDIO_RATE) << "made at the rate the game mixes at";
        EXPECT_EQ(pcm.channels, 1);
        EXPECT_EQ(pcm.bits, 16);
        // The effect is mono, so the sample count over the rate is its length: under two seconds.
        EXPECT_LT(pcm.samples.size(), 2u * AUDIO_RATE) << "an effect should be short";
        // Starting or stopping away from zero is heard as a click.
        EXPECT_LT(std::abs(pcm.samples.front()), 330);
        // 330 is about one percent of full scale.
        EXPECT_LT(std::abs(pcm.samples.back()), 330);
        int peak = 0;
        for (int16_t s : pcm.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_LT(peak, 32500) << "clipped";
        // A twentieth of a second is the window, so an effect is judged by its loudest moment and
        // a long quiet tail does not count against it.
        loudness.push_back(loudestWindowDb(pcm.samples, AUDIO_RATE / 20));

        // The game's decoder must agree sample for sample with the separate parser above.
        MixerSample sample;
        EXPECT_TRUE(decodeSoundEffect(name, sample));
        EXPECT_EQ(sample.samples, pcm.samples);
    }
    ASSERT_EQ(loudness.size(), std::size(kEffects));
    std::vector<double> sorted = loudness;
    std::sort(sorted.begin(), sorted.end());
    // The middle of the sorted levels is not pulled along by one very loud or quiet effect. The 6
    // dB allowed either way is about a factor of two in amplitude.
    double median = sorted[sorted.size() / 2];
    for (size_t i = 0; i < loudness.size(); ++i)
        EXPECT_NEAR(loudness[i], median, 6.0) << kEffects[i] << " stands out from the others";
}

TEST_F(AudioContent, EveryTrackIsAModuleOfItsNamedFormatThatThePlayerLoadsAtFullLength) {
    for (const Track& track : kTracks) {
        SCOPED_TRACE(track.name);
        const std::vector<uint8_t>* bytes = entry(track.name);
        ASSERT_NE(bytes, nullptr) << "missing from the package";
        if (fs::path(track.name).extension() == ".mod") {
            // The tag follows 20 bytes of title, 31 sample headers of 30 bytes, 2 bytes and the
            // 128-byte order table: 20 + 930 + 2 + 128 = 1080.
            ASSERT_GT(bytes->size(), 1084u);
            EXPECT_EQ(std::string(bytes->begin() + 1080, bytes->begin() + 1084), "M.K.");
        } else {
            // The size is checked first because the bytes below are read without bounds checks.
            ASSERT_GT(bytes->size(), 96u);
            EXPECT_EQ(std::string(bytes->begin() + 44, bytes->begin() + 48), "SCRM");
            EXPECT_EQ((*bytes)[29], 16) << "not a Scream Tracker 3 module";
        }
        EXPECT_TRUE(mixerLoadMusic(bytes->data(), bytes->size()));
        mixerFreeMusic();
        EXPECT_GE(moduleSeconds(*bytes), kShortestTrackSeconds);
    }
}

// The disk driver writes what the device plays to a file; with no delay it runs far faster than
// real time, so a whole track can be heard through the game's own mixer and device in a moment.
class DiskPlayback : public ::testing::Test {
protected:
    // The output is mono and 16-bit, so one second is 22050 bytes; play() turns seconds into file
    // offsets on that basis.
    static constexpr int kRate = 11025;
    std::string outputPath;
    void SetUp() override {
        ASSERT_FALSE(package().empty()) << "no package at " << QV_PAK_FILE;
        outputPath = (fs::temp_directory_path() / ("qv_disk_audio_" + std::to_string(::getpid()) + ".raw")).string();
        // SDL looks at these variables when it starts the audio driver and opens the device, so
        // they must be set before the calls below.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", outputPath.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        // An audio subsystem that an earlier test left running keeps its driver: start afresh.
        while (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_TRUE(mixerOpen(1, kRate, false)) << SDL_GetError();
        // A device that settled on another rate would make every duration worked out from kRate
        // wrong.
        ASSERT_EQ(mixerRate(), kRate);
    }
    void TearDown() override {
        // The mixer lets go of the device before the subsystem ends, and the file is removed once
        // nothing writes to it.
        mixerClose();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // Later tests in the same process get the silent driver instead of one that writes to a
        // file.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        fs::remove(outputPath);
    }
    // The growth of this file serves as the playback clock, since the driver does not keep to real
    // time.
    uintmax_t written() const {
        std::error_code ignored;
        return fs::file_size(outputPath, ignored);
    }
    // Plays the track from the package until `seconds` of output exist or the music stops;
    // returns what was heard from the moment it started.
    std::vector<int16_t> play(const char* name, int loops, double seconds) {
        // The track must be in the package; there is no null check here.
        const std::vector<uint8_t>& bytes = *entry(name);
        EXPECT_TRUE(mixerLoadMusic(bytes.data(), bytes.size()));
        // The driver writes silence even before the music starts, so the offset is taken after
        // loading and just before playing.
        uintmax_t start = written();
        // Four seconds are 4 * 11025 = 44100 samples, or 88200 bytes. Doubling after the cast
        // keeps the length a whole number of samples.
        uintmax_t wanted = start + static_cast<uintmax_t>(seconds * kRate) * 2;
        mixerPlayMusic(loops);
        // Waits until there is enough output or the music ends by itself; the count of 60000
        // sleeps of 1 ms keeps a stuck device from hanging the test.
        for (int waited = 0; written() < wanted && mixerMusicPlaying() && waited < 60000; ++waited) SDL_Delay(1);
        uintmax_t end = std::min(written(), wanted); // the driver goes on writing silence after this
        mixerFreeMusic();
        std::ifstream in(outputPath, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(start));
        std::vector<int16_t> heard(static_cast<size_t>(end - start) / 2);
        in.read(reinterpret_cast<char*>(heard.data()), static_cast<std::streamsize>(heard.size() * 2));
        return heard;
    }
};

TEST_F(DiskPlayback, EveryTrackPlaysThroughTheDeviceAndIsNotSilent) {
    for (const Track& track : kTracks) {
        SCOPED_TRACE(track.name);
        ASSERT_NE(entry(track.name), nullptr);
        // Asks for four seconds but accepts three, which leaves room for a start or stop between
        // two buffers.
        std::vector<int16_t> heard = play(track.name, 1, 4.0);
        ASSERT_GE(heard.size(), static_cast<size_t>(3 * kRate));
        EXPECT_GT(rmsOf(heard.data(), heard.size()), 0.01) << "silent";
    }
}

// A gap at the loop, or a loop that jumps somewhere silent, shows as a quiet half second.
TEST_F(DiskPlayback, TracksTheGameLoopsCarryOnAcrossTheLoopWithoutAGapAndTheOthersEnd) {
    for (const Track& track : kTracks) {
        SCOPED_TRACE(track.name);
        // The player's own figure for the length places the expected end or loop point in the
        // output.
        double seconds = moduleSeconds(*entry(track.name));
        ASSERT_GT(seconds, 0.0) << "the player cannot tell the module's length";
        if (track.playback == ONCE) {
            // Whatever the driver wrote after the end must be silence, not the song again.
            std::vector<int16_t> heard = play(track.name, 1, seconds + 20.0);
            size_t end = static_cast<size_t>((seconds + 2.0) * kRate); // a device buffer or two after the end
            // play() returns soon after the music stops, so a track that ends as it should may
            // leave nothing to measure here. One that carries on gives up to 18 more seconds, and
            // these must be silent.
            if (heard.size() > end) {
                EXPECT_LT(rmsOf(&heard[end], heard.size() - end), 0.001) << "a track played once does not stop";
            }
            continue;
        }
        // With -1 the track repeats without end, and 30 seconds past its length take the output
        // well beyond the loop.
        std::vector<int16_t> heard = play(track.name, -1, seconds + 30.0);
        ASSERT_GE(heard.size(), static_cast<size_t>((seconds + 25.0) * kRate)) << "stopped instead of looping";
        size_t window = kRate / 2;
        // Starts five seconds before the loop and moves in half windows, so the windows overlap
        // across it. For a track of 100 s the first window begins at sample 95 * 11025 = 1047375.
        for (size_t begin = static_cast<size_t>((seconds - 5.0) * kRate); begin + window < heard.size();
             begin += window / 2)
            ASSERT_GT(rmsOf(&heard[begin], window), 0.005)
                << "silence at " << begin / static_cast<double>(kRate) << " s";
    }
}

// The shell's lookup succeeds only if the program is on the path; its output is thrown away.
bool haveOpenMpt() { return std::system("command -v openmpt123 >/dev/null 2>&1") == 0; }

TEST(IndependentRenderer, OpenMptRendersEveryTrackWithoutErrorsAtFullLengthUnclippedAndNotSilent) {
    if (!haveOpenMpt()) GTEST_SKIP() << "openmpt123 is not installed (Debian package openmpt123); skipping";
    ASSERT_FALSE(package().empty());
    for (const Track& track : kTracks) {
        SCOPED_TRACE(track.name);
        ASSERT_NE(entry(track.name), nullptr);
        // The renderer is a separate program and needs the module as a file of its own.
        std::string path = writeTemporary(track.name, *entry(track.name));
        std::string errors = path + ".err";
        // The samples come raw on standard output, as 16-bit integers to suit the buffer below;
        // messages go to a file so that they cannot mix with the sound.
        std::string command = "openmpt123 --quiet --batch --stdout --samplerate 22050 --channels 1 --no-float '" +
                              path + "' 2>'" + errors + "'";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::vector<int16_t> samples;
        int16_t buffer[4096];
        // fread counts whole 2-byte samples and gives 0 once the renderer closes its end.
        for (size_t got; (got = fread(buffer, 2, 4096, pipe)) > 0;) samples.insert(samples.end(), buffer, buffer + got);
        // pclose waits for the renderer to finish, so the error file is complete when it is read
        // next.
        int status = pclose(pipe);
        std::ifstream errorFile(errors);
        std::string errorText((std::istreambuf_iterator<char>(errorFile)), std::istreambuf_iterator<char>());
        fs::remove(path);
        fs::remove(errors);
        EXPECT_EQ(status, 0) << errorText;
        // Matches both "Error" and "error", for a message printed although the exit status was 0.
        EXPECT_EQ(errorText.find("rror"), std::string::npos) << errorText;
        EXPECT_GE(samples.size() / 22050.0, kShortestTrackSeconds);
        EXPECT_GT(rmsOf(samples.data(), samples.size()), 0.02) << "silent";
        // A sample at either end of the 16-bit range is taken as clipped.
        size_t clipped = static_cast<size_t>(
            std::count_if(samples.begin(), samples.end(), [](int16_t s) { return s == 32767 || s == -32768; }));
        EXPECT_EQ(clipped, 0u);
    }
}

// The notes of a 4-channel ProTracker module, row by row through its order list.
struct ModCell {
    // This is the index into kPeriods, 0 to 35; -1 means the cell's period is 0 or not in the
    // table.
    int note = -1; // semitones above C of ProTracker's octave 1
    int effect = 0, param = 0;
};
// Byte 950 holds the number of orders and the table from 952 the pattern each one plays. A pattern
// used twice gives its rows twice, and all 64 rows are taken, whatever effects they carry.
std::vector<std::vector<ModCell>> modRows(const std::vector<uint8_t>& bytes) {
    // Three octaves of twelve notes, highest period first. Halving the period raises the pitch an
    // octave: 856, 428 and 214 stand at 0, 12 and 24.
    static const int kPeriods[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                     428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                     214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};
    std::vector<std::vector<ModCell>> rows;
    for (int order = 0; order < bytes[950]; ++order) {
        // A pattern takes 64 rows * 4 channels * 4 bytes = 1024 bytes, so pattern 3 begins at 1084
        // + 3072 = 4156.
        size_t pattern = 1084 + static_cast<size_t>(bytes[952 + order]) * 1024;
        for (int row = 0; row < 64; ++row) {
            std::vector<ModCell> cells(4);
            for (int channel = 0; channel < 4; ++channel) {
                const uint8_t* cell = &bytes[pattern + static_cast<size_t>(row * 16 + channel * 4)];
                // The period has 12 bits, and the upper half of the first byte belongs to the
                // sample number. The bytes 0x01 0xAC give 428, which is note 12.
                int period = (cell[0] & 0x0F) << 8 | cell[1];
                const int* found = std::find(std::begin(kPeriods), std::end(kPeriods), period);
                cells[static_cast<size_t>(channel)] = {
                    .note = found == std::end(kPeriods) ? -1 : static_cast<int>(found - kPeriods),
                    .effect = cell[2] & 0x0F,
                    .param = cell[3]};
            }
            rows.push_back(cells);
        }
    }
    return rows;
}

// Which channel plays which part, as the track's description lays them out.
std::map<std::string, int> voicesOf(const std::string& trackFile) {
    std::map<std::string, int> channels;
    // The description is found by its "file" line, not by its own name, so each one in the folder
    // is read until its end.
    for (const auto& item : fs::directory_iterator(std::string(QV_SOURCE_DIR) + "/content/music")) {
        std::ifstream in(item.path());
        std::string line, file, voices;
        while (std::getline(in, line)) {
            if (line.rfind("file", 0) == 0) file = line.substr(line.find_first_not_of(" ", 4));
            if (line.rfind("voices", 0) == 0) voices = line.substr(6);
        }
        // The name ends at a space or at the '#' of a remark, so a remark does not spoil the
        // comparison.
        if (file.substr(0, file.find_first_of(" #")) != trackFile) continue;
        // Position on the line is the channel number, from 0: in "voices a b lead" the lead is
        // channel 2.
        std::istringstream words(voices.substr(0, voices.find('#')));
        std::string voice;
        for (int channel = 0; words >> voice; ++channel) channels.emplace(voice, channel);
    }
    return channels;
}

// A melody over chords must agree with them where it is heard most: on the beats the chords
// change. Every lead note that starts a half bar is compared with the pitches the chord part
// sounds in that half bar (its notes and their arpeggio offsets).
TEST(Composition, LeadNotesOnTheChordBeatsAreTonesOfTheChordPlayedUnderThem) {
    ASSERT_FALSE(package().empty());
    for (const Track& track : kTracks) {
        // modRows knows only the .mod layout.
        if (fs::path(track.name).extension() != ".mod") continue;
        SCOPED_TRACE(track.name);
        std::map<std::string, int> voices = voicesOf(fs::path(track.name).filename().string());
        // Checked before the lookups below, because operator[] would quietly add a missing part as
        // channel 0.
        ASSERT_TRUE(voices.count("lead") && voices.count("harmony")) << "no lead or chord part in its description";
        std::vector<std::vector<ModCell>> rows = modRows(*entry(track.name));
        size_t lead = static_cast<size_t>(voices["lead"]), harmony = static_cast<size_t>(voices["harmony"]);
        // `sounding` lives outside the loop, so a chord struck in an earlier half bar and still
        // held counts in the later ones.
        int sounding = -1, compared = 0;
        for (size_t first = 0; first + 8 <= rows.size(); first += 8) {
            std::vector<int> chordClasses;
            for (size_t row = first; row < first + 8; ++row) {
                const ModCell& chord = rows[row][harmony];
                if (chord.note >= 0) sounding = chord.note;
                // Effect C sets the volume, and 0 silences the chord. It is tested after the note,
                // so a row holding both counts as silent.
                if (chord.effect == 0xC && chord.param == 0) sounding = -1;
                if (sounding < 0) continue;
                // The remainder by 12 drops the octave: notes 4 and 16 are the same tone.
                chordClasses.push_back(sounding % 12);
                // Effect 0 with a parameter is an arpeggio whose two halves are offsets in
                // semitones: 0x47 on note 0 adds 4 and 7, a major chord.
                if (chord.effect == 0 && chord.param) {
                    chordClasses.push_back((sounding + (chord.param >> 4)) % 12);
                    chordClasses.push_back((sounding + (chord.param & 15)) % 12);
                }
            }
            int melody = rows[first][lead].note;
            // Nothing to judge when the lead starts no note on this beat or no chord sounds in the
            // half bar.
            if (melody < 0 || chordClasses.empty()) continue;
            ++compared;
            EXPECT_NE(std::find(chordClasses.begin(), chordClasses.end(), melody % 12), chordClasses.end())
                << "lead note " << melody << " at row " << first << " is not in the chord";
        }
        // Without this a track with hardly any such notes would pass unexamined.
        EXPECT_GT(compared, 16) << "too few lead notes over chords to judge";
    }
}

// Two runs of the generators give the same bytes as the package holds.
TEST(AudioGenerators, RunAgainTheyWriteExactlyWhatThePackageHolds) {
    // The generators write into a fresh tree named after the process, away from the built files.
    fs::path tree = fs::temp_directory_path() / ("qv_audio_regen_" + std::to_string(::getpid()));
    std::string sfx = std::string(QV_BINARY_DIR) + "/tools/sfx/gen_sfx " + QV_SOURCE_DIR + "/content/sfx/effects.txt " +
                      tree.string();
    std::string music =
        std::string(QV_BINARY_DIR) + "/tools/music/gen_music " + QV_SOURCE_DIR + "/content/music " + tree.string();
    // Only standard output is dropped, so a generator's error messages still show in the test log.
    ASSERT_EQ(std::system((sfx + " >/dev/null").c_str()), 0);
    ASSERT_EQ(std::system((music + " >/dev/null").c_str()), 0);
    std::vector<std::string> names;
    // The generators lay files out under the package's own names, so one name finds both copies.
    for (const char* name : kEffects) names.push_back(name);
    for (const Track& track : kTracks) names.push_back(track.name);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::ifstream in(tree / name, std::ios::binary);
        // A file the generator did not write reads as empty and fails the comparison below.
        std::vector<uint8_t> again((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_NE(entry(name), nullptr);
        EXPECT_TRUE(again == *entry(name)) << "the generator's output changed between runs";
    }
    fs::remove_all(tree);
}

} // namespace
