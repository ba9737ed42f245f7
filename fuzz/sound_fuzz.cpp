// sound_fuzz.cpp: a sound effect entry as start-up decodes the sixteen effects.
#include <SDL_mixer.h>
#include "core/audio.h"
#include "harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzing({.font = false, .audio = true});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    useFuzzedEntry({}, "sound/fuzzed.wav", bytes, size);
    runGuarded([] {
        if (Mix_Chunk* chunk = decodeSoundEffect("sound/fuzzed.wav")) Mix_FreeChunk(chunk);
    });
    forgetInput();
    return 0;
}
