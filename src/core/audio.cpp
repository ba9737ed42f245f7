// audio.cpp: the sixteen sound effects on their fixed mixer channels, and the one music track
// at a time that is written out of the package and played from a file.
#include "core/audio.h"

#include <SDL_mixer.h>
#include <cstdio>
#include <cstring>

#include "core/engine.h"
#include "core/package.h"
#include "platform/platform.h"
#include "core/random.h"
#include "core/reset.h"

const int8_t* soundSwitch = nullptr;

namespace {

constexpr int FIRST_FREE = -1;
constexpr int START_VOLUME = 25; // of 128
constexpr int PLAY_ONCE = 0;
constexpr int LOOP_FOREVER = -1;
// The fixed channels go up to 4; a play on a channel that was never allocated is silent.
constexpr int MIXER_CHANNELS = 8;
constexpr int SOUND_SLOTS = SFX_COUNT + 1; // the last slot stays empty

struct EffectEntry {
    const char* file;
    int channel;
};
// In effect-number order.
constexpr EffectEntry EFFECTS[] = {
    {.file = "sound/explode.wav", .channel = 3},            // SFX_EXPLODE
    {.file = "sound/explode2.wav", .channel = 4},           // SFX_EXPLODE2
    {.file = "sound/maledeath.wav", .channel = FIRST_FREE}, // SFX_DEATH
    {.file = "sound/missile.wav", .channel = 1},            // SFX_MISSILE
    {.file = "sound/plasma.wav", .channel = 0},             // SFX_PLASMA
    {.file = "sound/clock.wav", .channel = FIRST_FREE},     // SFX_CLOCK
    {.file = "sound/flyby.wav", .channel = FIRST_FREE},     // SFX_FLYBY
    {.file = "sound/beamLaser.wav", .channel = 1},          // SFX_BEAM
    {.file = "sound/item.wav", .channel = FIRST_FREE},      // SFX_ITEM
    {.file = "sound/shield.wav", .channel = FIRST_FREE},    // SFX_SHIELD
    {.file = "sound/cloak.wav", .channel = FIRST_FREE},     // SFX_CLOAK
    {.file = "sound/explode3.wav", .channel = 3},           // SFX_EXPLODE3
    {.file = "sound/explode4.wav", .channel = 3},           // SFX_EXPLODE4
    {.file = "sound/laser.wav", .channel = 0},              // SFX_LASER
    {.file = "sound/plasma2.wav", .channel = FIRST_FREE},   // SFX_PLASMA2
    {.file = "sound/plasma3.wav", .channel = FIRST_FREE},   // SFX_PLASMA3
};

static_assert(sizeof EFFECTS / sizeof EFFECTS[0] == SFX_COUNT, "one row per sound effect");

Mix_Chunk* sounds[SOUND_SLOTS];

// The mixer keeps its volumes from one opening of the device to the next: back to its own start.
void resetAudio() {
    releaseAudioData();
    // A device left open would be the one the next opening gets, whatever that asks for.
    while (Mix_QuerySpec(nullptr, nullptr, nullptr)) platformCloseAudio();
    Mix_VolumeMusic(MIX_MAX_VOLUME);
    // Channel volumes exist only while the device is open.
    if (Mix_QuerySpec(nullptr, nullptr, nullptr)) Mix_Volume(-1, MIX_MAX_VOLUME);
}
[[maybe_unused]] const bool audioResets = addReset(RESET_ENGINE, resetAudio);

bool audioInUse() { return engine.audioChannels != 0; }

Mix_Music* music() { return static_cast<Mix_Music*>(engine.currentMusic); }

void freeMusic() {
    if (engine.currentMusic) Mix_FreeMusic(music());
    engine.currentMusic = nullptr;
}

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

} // namespace

int effectChannel(SoundEffect effect) {
    return effect >= 0 && effect < SFX_COUNT ? EFFECTS[effect].channel : FIRST_FREE;
}

Mix_Chunk* decodeSoundEffect(const char* name) {
    extractFromPackage(name, EXTRACT_SOUND);
    size_t size = 0;
    const uint8_t* bytes = extractedBytes(size);
    const char* problem = wavProblem(bytes, size);
    // The mixer leaves the stream open when it cannot read it: it is closed here either way.
    Mix_Chunk* sample = problem ? nullptr : Mix_LoadWAV_RW(engine.extractedStream, 0);
    closeExtractedStream();
    releaseExtractedData();
    if (!sample) std::printf("Couldn't load %s: %s\n", name, problem ? problem : Mix_GetError());
    return sample;
}

void findSoundEffects() {
    for (const EffectEntry& effect : EFFECTS) findInPackage(effect.file, true);
}

void readSoundEffects() {
    // Without a device the mixer is never touched, but every entry must still be in the package.
    if (!audioInUse()) return findSoundEffects();
    Mix_AllocateChannels(MIXER_CHANNELS);
    for (int effect = 0; effect < SFX_COUNT; effect++) {
        if (sounds[effect]) Mix_FreeChunk(sounds[effect]);
        sounds[effect] = decodeSoundEffect(EFFECTS[effect].file);
    }
}

void playEffect(SoundEffect effect) {
    if (!soundSwitch || !*soundSwitch || !audioInUse()) return;
    if (effect < 0 || effect >= SFX_COUNT || !sounds[effect]) return;
    Mix_PlayChannel(EFFECTS[effect].channel, sounds[effect], PLAY_ONCE);
}

void prepareMusicTrack(const char* name) {
    if (!audioInUse()) return;
    if (Mix_PlayingMusic()) Mix_HaltMusic();
    freeMusic();
    extractFromPackage(name, EXTRACT_MUSIC);
    // The player tells modules apart by their content, so every track goes into the same file.
    engine.currentMusic = Mix_LoadMUS(platformMusicPath("music.mod"));
}

void playMusic(int loops) {
    if (audioInUse() && engine.currentMusic) Mix_PlayMusic(music(), loops);
}

void haltMusic() {
    if (audioInUse()) Mix_HaltMusic();
}

void pauseMusic() {
    if (audioInUse()) Mix_PauseMusic();
}

void resumeMusic() {
    if (audioInUse()) Mix_ResumeMusic();
}

bool musicPaused() { return audioInUse() && Mix_PausedMusic(); }

bool musicPlaying() { return audioInUse() && Mix_PlayingMusic() && !Mix_PausedMusic(); }

void setStartVolumes() {
    if (!audioInUse()) return;
    setEffectVolume(START_VOLUME);
    setMusicVolume(int(engine.musicLevel));
}

void setMusicVolume(int volume) {
    if (audioInUse()) Mix_VolumeMusic(volume);
}

void setEffectVolume(int volume) {
    if (audioInUse()) Mix_Volume(-1, volume);
}

void releaseAudioData() {
    for (Mix_Chunk*& sample : sounds) {
        if (sample) Mix_FreeChunk(sample);
        sample = nullptr;
    }
    if (engine.currentMusic) {
        if (audioInUse()) Mix_HaltMusic();
        freeMusic();
    }
}
