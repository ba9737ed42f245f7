// conf_fuzz.cpp: the settings file as start-up reads it and the exit writes it back.
#include <cstdio>
#include "game/config.h"
#include "harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzing({.font = false});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const std::string path = scratchPath("conf");
    writeScratchFile(path, bytes, size);
    runGuarded([] {
        readConfig();
        writeConfig();
    });
    forgetInput();
    return 0;
}
