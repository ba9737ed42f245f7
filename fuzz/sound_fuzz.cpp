// sound_fuzz.cpp: a sound effect entry as start-up decodes the sixteen effects.
#include "core/audio.h"
#include "core/mixer.h"
#include "harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzing({.font = false, .audio = true});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    useFuzzedEntry({}, "sound/fuzzed.wav", bytes, size);
    runGuarded([] {
        MixerSample sample;
        decodeSoundEffect("sound/fuzzed.wav", sample);
    });
    forgetInput();
    return 0;
}
