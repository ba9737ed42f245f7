// audio.cpp: the sound effects on their fixed mixer channels, and the one music track at a time,
// played by the game's own mixer from the package's bytes.
#include "core/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/engine.h"
#include "core/mixer.h"
#include "core/package.h"
#include "core/random.h"

const int8_t* soundSwitch = nullptr;
AudioLevels audioLevels;

namespace {

constexpr int FIRST_FREE = MIXER_FIRST_FREE;
// The screens' sounds share the last channel, so a menu run up and down cuts its own blips off
// instead of piling them up; flight's fixed channels stop at 4, and a first-free effect takes
// the last channel only when all the others sound.
constexpr int INTERFACE_CHANNEL = MIXER_CHANNELS - 1;
constexpr int WAV_PCM = 1;
constexpr float SCREEN_CENTRE_X = SCREEN_WIDTH / 2.0f;
// A sound at the screen's edge leans to its side but is still heard in the other ear, at a
// quarter: hard left or right sounds like a fault in the headphones.
constexpr float PAN_SPREAD = 0.75f;
// The mix in play, measured with tools/mixcheck over the attract demos' fights: the music 6.6 dB
// under the level its tracks are made at and the effects at this channel volume put a fight at
// -17 to -19 LUFS with its effects within a loudness unit or so of the music and peaks under
// -3 dBTP (the music at its full volume and the effects at 25 sounded at -12 LUFS, the effects
// 5 to 6 LU under).
constexpr int START_VOLUME = 26; // of 128
constexpr double MUSIC_MIX = 0.47;
constexpr int SOUND_SLOTS = SFX_COUNT + 1; // the last slot stays empty

struct EffectEntry {
    const char* file;
    int channel;
};
// In effect-number order.
constexpr EffectEntry EFFECTS[] = {
    {.file = "sound/explode.wav", .channel = 3},                    // SFX_EXPLODE
    {.file = "sound/explode2.wav", .channel = 4},                   // SFX_EXPLODE2
    {.file = "sound/maledeath.wav", .channel = FIRST_FREE},         // SFX_DEATH
    {.file = "sound/missile.wav", .channel = 1},                    // SFX_MISSILE
    {.file = "sound/plasma.wav", .channel = 0},                     // SFX_PLASMA
    {.file = "sound/clock.wav", .channel = FIRST_FREE},             // SFX_CLOCK
    {.file = "sound/flyby.wav", .channel = FIRST_FREE},             // SFX_FLYBY
    {.file = "sound/beamLaser.wav", .channel = 1},                  // SFX_BEAM
    {.file = "sound/item.wav", .channel = FIRST_FREE},              // SFX_ITEM
    {.file = "sound/shield.wav", .channel = FIRST_FREE},            // SFX_SHIELD
    {.file = "sound/cloak.wav", .channel = FIRST_FREE},             // SFX_CLOAK
    {.file = "sound/explode3.wav", .channel = 3},                   // SFX_EXPLODE3
    {.file = "sound/explode4.wav", .channel = 3},                   // SFX_EXPLODE4
    {.file = "sound/laser.wav", .channel = 0},                      // SFX_LASER
    {.file = "sound/plasma2.wav", .channel = FIRST_FREE},           // SFX_PLASMA2
    {.file = "sound/plasma3.wav", .channel = FIRST_FREE},           // SFX_PLASMA3
    {.file = "sound/buy.wav", .channel = INTERFACE_CHANNEL},        // SFX_BUY
    {.file = "sound/refused.wav", .channel = INTERFACE_CHANNEL},    // SFX_REFUSED
    {.file = "sound/save.wav", .channel = INTERFACE_CHANNEL},       // SFX_SAVE
    {.file = "sound/menuMove.wav", .channel = INTERFACE_CHANNEL},   // SFX_MENU_MOVE
    {.file = "sound/menuChoose.wav", .channel = INTERFACE_CHANNEL}, // SFX_MENU_CHOOSE
};

static_assert(sizeof EFFECTS / sizeof EFFECTS[0] == SFX_COUNT, "one row per sound effect");

MixerSample sounds[SOUND_SLOTS];
// Each effect is decoded when it is first played: the title plays only the menu's two, and the
// others would sit in memory through it (1.3 MB at 48 kHz).
bool decodeTried[SFX_COUNT];

// The mixer keeps its volumes from one opening of the device to the next: back to its own start.
void resetAudio() {
    releaseAudioData();
    // A device left open would be the one the next opening gets, whatever that asks for.
    mixerClose();
    mixerSetMusicVolume(MIXER_VOLUME_MAX);
    mixerSetChannelVolume(-1, MIXER_VOLUME_MAX);
    mixerSetEffectsGain(1.0f);
    mixerSetMusicGain(1.0f);
    audioLevels = AudioLevels{};
}

bool audioInUse() { return engine.audioChannels != 0; }

void freeMusic() {
    mixerFreeMusic();
    engine.currentMusic = false;
}

uint16_t littleEndian16(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }

uint32_t littleEndian32(const uint8_t* at) { return at[0] | at[1] << 8 | at[2] << 16 | uint32_t(at[3]) << 24; }

// The mixer trusts a WAV file's chunk sizes and allocates what they claim: a sample whose chunks
// do not fit in its entry is refused first. Null for a whole file, else what is wrong.
const char* wavProblem(const uint8_t* bytes, size_t size) {
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return "not a WAV file";
    bool format = false, samples = false;
    for (size_t at = 12; at + 8 <= size;) {
        const size_t length = littleEndian32(bytes + at + 4);
        if (length > size - at - 8) return "a chunk of the WAV file runs past its end";
        format = format || std::memcmp(bytes + at, "fmt ", 4) == 0;
        samples = samples || std::memcmp(bytes + at, "data", 4) == 0;
        at += 8 + length + (length & 1);
    }
    return format && samples ? nullptr : "the WAV file lacks its format or its samples";
}

// The samples of a whole WAV file (wavProblem found none) as signed 16-bit frames; null when
// they are, else what the game cannot play.
const char* readWavSamples(const uint8_t* bytes, size_t size, MixerSample& sample) {
    int bits = 0;
    sample = {};
    for (size_t at = 12; at + 8 <= size;) {
        const size_t length = littleEndian32(bytes + at + 4);
        const uint8_t* chunk = bytes + at + 8;
        if (std::memcmp(bytes + at, "fmt ", 4) == 0 && length >= 16 && bits == 0) {
            if (littleEndian16(chunk) != WAV_PCM) return "the WAV file is not plain PCM";
            sample.channels = littleEndian16(chunk + 2);
            sample.rate = int(littleEndian32(chunk + 4));
            bits = littleEndian16(chunk + 14);
        } else if (std::memcmp(bytes + at, "data", 4) == 0 && sample.samples.empty()) {
            if (bits != 8 && bits != 16) return "the WAV file is not 8- or 16-bit PCM before its samples";
            const size_t count = length / size_t(bits / 8);
            sample.samples.resize(count);
            for (size_t i = 0; i < count; i++)
                sample.samples[i] = bits == 8 ? int16_t((chunk[i] - 128) << 8) : int16_t(littleEndian16(chunk + 2 * i));
        }
        at += 8 + length + (length & 1);
    }
    if (sample.channels < 1 || sample.channels > 2 || sample.rate < 1000 || sample.rate > 192000)
        return "the WAV file has a channel count or rate the game cannot play";
    sample.samples.resize(sample.samples.size() / size_t(sample.channels) * size_t(sample.channels));
    return nullptr;
}

} // namespace

int effectChannel(SoundEffect effect) {
    return effect >= 0 && effect < SFX_COUNT ? EFFECTS[effect].channel : FIRST_FREE;
}

bool decodeSoundEffect(const char* name, MixerSample& sample) {
    extractFromPackage(name, EXTRACT_SOUND);
    closeExtractedStream();
    size_t size = 0;
    const uint8_t* bytes = extractedBytes(size);
    const char* problem = wavProblem(bytes, size);
    if (!problem) problem = readWavSamples(bytes, size, sample);
    releaseExtractedData();
    if (problem) {
        sample = {};
        std::fprintf(stderr, "Couldn't load %s: %s\n", name, problem);
    }
    return !problem;
}

void findSoundEffects() {
    for (const EffectEntry& effect : EFFECTS) findInPackage(effect.file, true);
}

void readSoundEffects() {
    // Every entry must be in the package, with a device or without; each is decoded on first play.
    findSoundEffects();
    if (!audioInUse()) return;
    mixerStopChannels(); // the samples change under them
    for (int effect = 0; effect < SFX_COUNT; effect++) {
        sounds[effect] = {};
        decodeTried[effect] = false;
    }
}

void playEffect(SoundEffect effect) { playEffectAt(effect, PAN_CENTRE); }

void playEffectAt(SoundEffect effect, float pan) {
    if (!soundSwitch || !*soundSwitch || !audioInUse()) return;
    if (effect < 0 || effect >= SFX_COUNT) return;
    if (!decodeTried[effect]) {
        decodeTried[effect] = true;
        decodeSoundEffect(EFFECTS[effect].file, sounds[effect]);
    }
    if (sounds[effect].samples.empty()) return;
    mixerPlay(EFFECTS[effect].channel, &sounds[effect], pan);
}

float panForScreenX(float x) { return PAN_SPREAD * std::clamp((x - SCREEN_CENTRE_X) / SCREEN_CENTRE_X, -1.0f, 1.0f); }

SoundEffect effectPlayingOn(int channel) {
    const MixerSample* playing = mixerChannelSample(channel);
    for (int effect = 0; effect < SFX_COUNT; effect++)
        if (playing && playing == &sounds[effect]) return SoundEffect(effect);
    return SFX_NONE;
}

bool openAudio(int channels, bool silent) {
    if (!mixerOpen(channels, AUDIO_RATE, silent)) return false;
    applyAudioLevels();
    return true;
}

// Loudness follows amplitude roughly as its 0.6th power: with the square the ten steps are about
// even to the ear (5 of 10 sounds a little under half as loud as 10), where a straight line would
// put nearly all the change into the last two.
float levelGain(int level) {
    const float share = float(std::clamp(level, 0, AUDIO_LEVEL_MOST)) / AUDIO_LEVEL_MOST;
    return share * share;
}

void applyAudioLevels() {
    mixerSetMusicGain(levelGain(audioLevels.music));
    mixerSetEffectsGain(levelGain(audioLevels.effects));
}

void closeAudio() {
    releaseAudioData();
    mixerClose();
}

void prepareMusicTrack(const char* name) {
    if (!audioInUse()) return;
    freeMusic();
    // The module is read from the package's bytes: no file is written for it.
    extractFromPackage(name, EXTRACT_MUSIC);
    closeExtractedStream();
    size_t size = 0;
    const uint8_t* bytes = extractedBytes(size);
    engine.currentMusic = mixerLoadMusic(bytes, size);
    releaseExtractedData();
}

void playMusic(int loops) {
    if (audioInUse() && engine.currentMusic) mixerPlayMusic(loops);
}

void haltMusic() {
    if (audioInUse()) mixerHaltMusic();
}

void pauseMusic() {
    if (audioInUse()) mixerPauseMusic();
}

void resumeMusic() {
    if (audioInUse()) mixerResumeMusic();
}

bool musicPaused() { return audioInUse() && mixerMusicPaused(); }

bool musicPlaying() { return audioInUse() && mixerMusicPlaying() && !mixerMusicPaused(); }

void setStartVolumes() {
    if (!audioInUse()) return;
    setEffectVolume(START_VOLUME);
    setMusicVolume(int(engine.musicLevel));
}

void setMusicVolume(int volume) {
    if (audioInUse()) mixerSetMusicVolume(int(std::lround(std::clamp(volume, 0, MIXER_VOLUME_MAX) * MUSIC_MIX)));
}

void setEffectVolume(int volume) {
    if (audioInUse()) mixerSetChannelVolume(-1, volume);
}

void releaseAudioData() {
    mixerStopChannels();
    for (MixerSample& sample : sounds) sample = {};
    for (bool& tried : decodeTried) tried = false;
    freeMusic();
}

void resetAudioState() { resetAudio(); }
