// music_fuzz.cpp: a music entry as a screen prepares its track: written to the music file and
// loaded by the mixer's module player.
#include "core/audio.h"
#include "harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzing({.font = false, .audio = true});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    useFuzzedEntry({}, "music/fuzzed.mod", bytes, size);
    runGuarded([] { prepareMusicTrack("music/fuzzed.mod"); });
    releaseAudioData();
    forgetInput();
    return 0;
}
