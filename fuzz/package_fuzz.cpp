// package_fuzz.cpp: a whole package file as the reader meets it: the entry index, lookups,
// text entries as streams and an extraction.
#include <cstdio>
#include "core/engine.h"
#include "core/package.h"
#include "harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzing({.font = false});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    usePackageBytes(bytes, size);
    runGuarded([] {
        for (const char* name : {"data/weapons.dat", "gfx/smallFont.bmp", "data/aliens.dat", ""})
            findInPackage(name, false);
        if (FILE* entry = openPackageEntry("data/weapons.dat", false)) {
            while (std::fgetc(entry) != EOF) {}
            std::fclose(entry);
        }
        packageDamage();
        extractFromPackage("data/aliens.dat", EXTRACT_SOUND);
        closeExtractedStream();
        releaseExtractedData();
    });
    forgetInput();
    return 0;
}
