// mixer.h: the game's own mixer: eight effect channels, each with its volume and pan, and one
// tracker module played by libxmp, mixed into the audio device's buffer on its thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int MIXER_CHANNELS = 8;
constexpr int MIXER_VOLUME_MAX = 128; // channel and music volumes run 0..128, as the game sets them
constexpr int MIXER_FIRST_FREE = -1;
constexpr int MIXER_LOOP_FOREVER = -1;
constexpr float PAN_CENTRE = 0.0f; // pans run from -1 (left only) to 1 (right only)

// A decoded effect: interleaved signed 16-bit frames of one or two channels at its own rate.
struct MixerSample {
    std::vector<int16_t> samples;
    int channels;
    int rate;
};

bool mixerOpen(int channels, int preferredRate, bool silent); // the device; silent: SDL's dummy driver
void mixerClose();
bool mixerIsOpen();
int mixerRate();     // of the device, 0 while closed
int mixerChannels(); // 1 or 2, 0 while closed
// Sets the output format without a device: mixerRender then makes the samples a device would get.
void mixerUseFormat(int rate, int channels);
void mixerRender(int16_t* out, int count); // count interleaved samples

// Starts `sample` once on `channel` (MIXER_FIRST_FREE: the lowest idle one), cutting off what
// that channel played; the channel, or -1 when none was free.
int mixerPlay(int channel, const MixerSample* sample, float pan);
const MixerSample* mixerChannelSample(int channel); // what the channel plays, null when idle
void mixerStopChannels();
void mixerSetChannelVolume(int channel, int volume); // -1: every channel
void mixerSetEffectsGain(float gain);                // 0..1 over every effect: the player's level
void mixerSetMusicGain(float gain);                  // 0..1 over the music: the player's level

// The module is parsed from memory (the bytes may go once this returns); false when libxmp
// cannot read it, and then no track is loaded.
bool mixerLoadMusic(const uint8_t* bytes, size_t size);
void mixerFreeMusic();
bool mixerMusicLoaded();
void mixerPlayMusic(int loops); // from the start; MIXER_LOOP_FOREVER, or how many times through
void mixerHaltMusic();
void mixerPauseMusic();
void mixerResumeMusic();
bool mixerMusicPlaying(); // started and not at its end, paused or not
bool mixerMusicPaused();
void mixerSetMusicVolume(int volume); // 0..128: the fades
