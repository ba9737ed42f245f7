// audiodevice.cpp: SDL's audio device, which plays what the game's own mixer writes into each
// buffer on SDL's audio thread; the game's thread changes the mixer only under the device's lock.
#include <cstring>
#include "platform/platform.h"

namespace {

constexpr int BUFFER_MS = 46; // 1024 frames at 22050 Hz once, as many milliseconds at any rate

SDL_AudioDeviceID device;
AudioFill fillBuffer;

void fillFromMixer(void*, Uint8* stream, int bytes) {
    auto* frames = reinterpret_cast<int16_t*>(stream);
    if (!fillBuffer) {
        std::memset(stream, 0, size_t(bytes));
        return;
    }
    fillBuffer(frames, bytes / int(sizeof(int16_t)));
}

// A power of two near BUFFER_MS, as SDL's drivers prefer.
Uint16 bufferFramesFor(int rate) {
    const int wanted = rate * BUFFER_MS / 1000;
    Uint16 frames = 256;
    while (frames < 8192 && frames * 3 / 2 < wanted) frames = Uint16(frames * 2);
    return frames;
}

bool openDevice(int channels, int rate, int allowedChanges, AudioFormat& opened) {
    SDL_AudioSpec wanted{}, got{};
    wanted.freq = rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = Uint8(channels);
    wanted.samples = bufferFramesFor(rate);
    wanted.callback = fillFromMixer;
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, allowedChanges);
    if (device == 0) return false;
    opened = {.rate = got.freq, .channels = got.channels};
    return true;
}

} // namespace

bool platformOpenAudio(int channels, int rate, int highestRate, AudioFill fill, AudioFormat& opened) {
    platformCloseAudio();
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    fillBuffer = fill;
    // The device's own rate saves SDL a conversion; one the mixer cannot render is converted.
    bool ok = openDevice(channels, rate, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE, opened);
    if (ok && opened.rate > highestRate) {
        platformCloseAudio();
        fillBuffer = fill;
        ok = openDevice(channels, rate, 0, opened);
    }
    if (!ok) return false;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

// SDL's dummy driver takes the mixer's output and plays it nowhere; the mixer behaves as with a device.
bool platformOpenSilentAudio(int channels, int rate, int highestRate, AudioFill fill, AudioFormat& opened) {
    platformCloseAudio();
    SDL_AudioQuit();
    if (SDL_AudioInit("dummy") != 0) return false;
    return platformOpenAudio(channels, rate, highestRate, fill, opened);
}

void platformCloseAudio() {
    if (device) SDL_CloseAudioDevice(device);
    device = 0;
    fillBuffer = nullptr;
}

bool platformAudioOpen() { return device != 0; }

void platformLockAudio() {
    if (device) SDL_LockAudioDevice(device);
}

void platformUnlockAudio() {
    if (device) SDL_UnlockAudioDevice(device);
}
