// mixer.cpp: the game's own mixer. The music is rendered first, then every playing effect is
// added at its channel's volume and pan, and the sum is clipped once at the end. Volumes scale
// a sample as SDL's mixing did (s x volume / 128, rounded towards zero), so the game sounds as
// it did with SDL_mixer at the same settings.
#include "core/mixer.h"

#ifdef __EMSCRIPTEN__
// xmp.h includes it inside its extern "C", where its C++ templates cannot be declared.
#include <emscripten.h>
#endif
#include <xmp.h>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/platform.h"

namespace {

constexpr int64_t UNITY = 1 << 16; // gains and sample positions are 16.16 fixed point

struct Voice {
    const MixerSample* sample;
    uint64_t position; // in the sample's frames, 16.16
    uint64_t step;     // its rate over the device's, 16.16
    float pan;
};

struct Music {
    xmp_context context;
    bool playing; // started and not yet at its end
    bool paused;
    int loops;
};

struct Mixer {
    int rate, channels;
    Voice voices[MIXER_CHANNELS];
    int volume[MIXER_CHANNELS];
    float effectsGain, musicGain;
    int musicVolume;
    Music music;
    std::vector<int32_t> sum;
    std::vector<int16_t> musicSamples;
};

Mixer mixer = {
    .volume = {MIXER_VOLUME_MAX, MIXER_VOLUME_MAX, MIXER_VOLUME_MAX, MIXER_VOLUME_MAX, MIXER_VOLUME_MAX,
               MIXER_VOLUME_MAX, MIXER_VOLUME_MAX, MIXER_VOLUME_MAX},
    .effectsGain = 1.0f,
    .musicGain = 1.0f,
    .musicVolume = MIXER_VOLUME_MAX,
};

// Held while the game's thread changes what the audio thread reads.
struct AudioLock {
    AudioLock() { platformLockAudio(); }
    ~AudioLock() { platformUnlockAudio(); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
};

int64_t fixedGain(float gain) { return std::lround(std::clamp(gain, 0.0f, 1.0f) * float(UNITY)); }

int64_t volumeGain(int volume, float gain) { return int64_t(volume) * fixedGain(gain) / MIXER_VOLUME_MAX; }

// A 16-bit sample times a gain of at most UNITY fits 32 bits, which the loops below vectorise.
int32_t scaled(int32_t sample, int64_t gain) { return sample * int32_t(gain) / int32_t(UNITY); }

int64_t gainTimes(int64_t gain, float share) { return gain * fixedGain(share) / UNITY; }

void releaseModule(xmp_context context) {
    if (!context) return;
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
}

// [SECTION] The audio thread

bool musicSounds() { return mixer.music.context && mixer.music.playing && !mixer.music.paused; }

// libxmp's samples of the next `count`; false (and the track over) at the end of its last time through.
bool renderMusic(int16_t* samples, int count) {
    Music& music = mixer.music;
    const int timesThrough = music.loops == MIXER_LOOP_FOREVER ? 0 : music.loops;
    if (xmp_play_buffer(music.context, samples, count * int(sizeof(int16_t)), timesThrough) == 0) return true;
    music.playing = false;
    return false;
}

void mixMusic(int32_t* sum, int count) {
    if (!musicSounds()) return;
    if (mixer.musicSamples.size() < size_t(count)) mixer.musicSamples.resize(size_t(count));
    int16_t* samples = mixer.musicSamples.data();
    if (!renderMusic(samples, count)) return;
    const int64_t gain = volumeGain(mixer.musicVolume, mixer.musicGain);
    for (int i = 0; i < count; i++) sum[i] += scaled(samples[i], gain);
}

// With no effect playing the music goes straight into the device's buffer: a gain of at most
// one cannot clip, so there is nothing to sum.
void renderMusicAlone(int16_t* out, int count) {
    if (!musicSounds() || !renderMusic(out, count)) {
        std::memset(out, 0, size_t(count) * sizeof(int16_t));
        return;
    }
    const int64_t gain = volumeGain(mixer.musicVolume, mixer.musicGain);
    if (gain == UNITY) return;
    for (int i = 0; i < count; i++) out[i] = int16_t(scaled(out[i], gain));
}

// The sample's value at a 16.16 position of one of its channels, linear between frames when the
// rates differ.
int32_t sampleAt(const MixerSample& sample, uint64_t position, int channel, size_t frames) {
    const size_t frame = size_t(position >> 16);
    const int32_t here = sample.samples[frame * size_t(sample.channels) + size_t(channel)];
    const int64_t fraction = int64_t(position & (UNITY - 1));
    if (fraction == 0) return here;
    const int32_t next =
        frame + 1 < frames ? sample.samples[(frame + 1) * size_t(sample.channels) + size_t(channel)] : 0;
    return here + int32_t((next - here) * fraction / UNITY);
}

void mixVoice(int channel, int32_t* sum, int frames) {
    Voice& voice = mixer.voices[channel];
    const MixerSample& sample = *voice.sample;
    const size_t sampleFrames = sample.samples.size() / size_t(sample.channels);
    const int64_t gain = volumeGain(mixer.volume[channel], mixer.effectsGain);
    // Centred, both sides play at the channel's volume; panned, the far side fades out.
    const int64_t left = voice.pan > 0 ? gainTimes(gain, 1.0f - voice.pan) : gain;
    const int64_t right = voice.pan < 0 ? gainTimes(gain, 1.0f + voice.pan) : gain;
    const int lastChannel = sample.channels - 1;
    for (int frame = 0; frame < frames; frame++) {
        if ((voice.position >> 16) >= sampleFrames) {
            voice.sample = nullptr;
            return;
        }
        const int32_t first = sampleAt(sample, voice.position, 0, sampleFrames);
        const int32_t second = lastChannel ? sampleAt(sample, voice.position, lastChannel, sampleFrames) : first;
        if (mixer.channels == 1) {
            sum[frame] += scaled((first + second) / 2, gain);
        } else {
            sum[2 * frame] += scaled(first, left);
            sum[2 * frame + 1] += scaled(second, right);
        }
        voice.position += voice.step;
    }
}

} // namespace

void mixerRender(int16_t* out, int count) {
    if (mixer.channels == 0) {
        std::memset(out, 0, size_t(count) * sizeof(int16_t));
        return;
    }
    bool effects = false;
    for (const Voice& voice : mixer.voices) effects = effects || voice.sample;
    if (!effects) return renderMusicAlone(out, count);
    if (mixer.sum.size() < size_t(count)) mixer.sum.resize(size_t(count));
    int32_t* sum = mixer.sum.data();
    std::fill(sum, sum + count, 0);
    mixMusic(sum, count);
    for (int channel = 0; channel < MIXER_CHANNELS; channel++)
        if (mixer.voices[channel].sample) mixVoice(channel, sum, count / mixer.channels);
    for (int i = 0; i < count; i++) out[i] = int16_t(std::clamp(sum[i], int32_t(INT16_MIN), int32_t(INT16_MAX)));
}

// [SECTION] The device

void mixerUseFormat(int rate, int channels) {
    mixerFreeMusic();
    AudioLock lock;
    for (Voice& voice : mixer.voices) voice.sample = nullptr;
    mixer.rate = rate;
    mixer.channels = channels;
    // Room for a few device buffers, so the audio thread seldom allocates.
    mixer.sum.assign(size_t(rate / 5) * size_t(std::max(channels, 1)), 0);
    mixer.musicSamples.assign(mixer.sum.size(), 0);
}

bool mixerOpen(int channels, int preferredRate, bool silent) {
    mixerClose();
    AudioFormat opened{};
    const bool ok = silent ? platformOpenSilentAudio(channels, preferredRate, XMP_MAX_SRATE, mixerRender, opened)
                           : platformOpenAudio(channels, preferredRate, XMP_MAX_SRATE, mixerRender, opened);
    if (!ok) return false;
    // Until the format is set the mixer writes silence; the device's lock keeps the two apart.
    mixerUseFormat(opened.rate, opened.channels);
    return true;
}

void mixerClose() {
    mixerFreeMusic();
    platformCloseAudio();
    for (Voice& voice : mixer.voices) voice.sample = nullptr;
    mixer.rate = mixer.channels = 0;
}

bool mixerIsOpen() { return platformAudioOpen(); }

int mixerRate() { return mixer.rate; }

int mixerChannels() { return mixer.channels; }

// [SECTION] Effects

int mixerPlay(int channel, const MixerSample* sample, float pan) {
    if (!sample || sample->samples.empty() || sample->channels < 1 || sample->rate <= 0 || mixer.channels == 0)
        return -1;
    AudioLock lock;
    if (channel == MIXER_FIRST_FREE) {
        channel = 0;
        while (channel < MIXER_CHANNELS && mixer.voices[channel].sample) channel++;
    }
    if (channel < 0 || channel >= MIXER_CHANNELS) return -1;
    mixer.voices[channel] = {.sample = sample,
                             .position = 0,
                             .step = uint64_t(int64_t(sample->rate) * UNITY / mixer.rate),
                             .pan = std::clamp(pan, -1.0f, 1.0f)};
    return channel;
}

const MixerSample* mixerChannelSample(int channel) {
    if (channel < 0 || channel >= MIXER_CHANNELS) return nullptr;
    AudioLock lock;
    return mixer.voices[channel].sample;
}

void mixerStopChannels() {
    AudioLock lock;
    for (Voice& voice : mixer.voices) voice.sample = nullptr;
}

void mixerSetChannelVolume(int channel, int volume) {
    volume = std::clamp(volume, 0, MIXER_VOLUME_MAX);
    AudioLock lock;
    for (int i = 0; i < MIXER_CHANNELS; i++)
        if (channel == -1 || channel == i) mixer.volume[i] = volume;
}

void mixerSetEffectsGain(float gain) {
    AudioLock lock;
    mixer.effectsGain = gain;
}

void mixerSetMusicGain(float gain) {
    AudioLock lock;
    mixer.musicGain = gain;
}

// [SECTION] Music

bool mixerLoadMusic(const uint8_t* bytes, size_t size) {
    mixerFreeMusic();
    if (mixer.channels == 0 || !bytes || size == 0) return false;
    // Parsed outside the lock: the effects play on while a track loads.
    xmp_context context = xmp_create_context();
    if (!context) return false;
    if (xmp_load_module_from_memory(context, bytes, long(size)) != 0) {
        xmp_free_context(context);
        return false;
    }
    if (xmp_start_player(context, mixer.rate, mixer.channels == 1 ? XMP_FORMAT_MONO : 0) != 0) {
        xmp_release_module(context);
        xmp_free_context(context);
        return false;
    }
    AudioLock lock;
    mixer.music = {.context = context};
    return true;
}

void mixerFreeMusic() {
    xmp_context old = nullptr;
    {
        AudioLock lock;
        old = mixer.music.context;
        mixer.music = {};
    }
    releaseModule(old);
}

bool mixerMusicLoaded() { return mixer.music.context != nullptr; }

void mixerPlayMusic(int loops) {
    if (!mixer.music.context || loops == 0) return;
    AudioLock lock;
    Music& music = mixer.music;
    // A fresh start of the player is the top of the module with its loop count at zero.
    xmp_end_player(music.context);
    if (xmp_start_player(music.context, mixer.rate, mixer.channels == 1 ? XMP_FORMAT_MONO : 0) != 0) return;
    music.playing = true;
    music.paused = false;
    music.loops = loops;
}

void mixerHaltMusic() {
    AudioLock lock;
    mixer.music.playing = false;
    mixer.music.paused = false;
}

void mixerPauseMusic() {
    AudioLock lock;
    mixer.music.paused = true;
}

void mixerResumeMusic() {
    AudioLock lock;
    mixer.music.paused = false;
}

bool mixerMusicPlaying() {
    AudioLock lock;
    return mixer.music.playing;
}

bool mixerMusicPaused() {
    AudioLock lock;
    return mixer.music.paused;
}

void mixerSetMusicVolume(int volume) {
    AudioLock lock;
    mixer.musicVolume = std::clamp(volume, 0, MIXER_VOLUME_MAX);
}
