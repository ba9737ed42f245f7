// package.h: the data package (quorvantide.pak): entry lookup, bounded text streams, extraction.
#pragma once
#include <SDL.h>
#include <cstdint>
#include <cstdio>

enum ExtractMode : int {
    EXTRACT_IMAGE = 0,
    EXTRACT_SOUND = 1,
    EXTRACT_MUSIC = 2,
    EXTRACT_FONT = 3,
};

constexpr int PACKAGE_NAME_FIELD = 56;
extern const char* packagePath; // "quorvantide.pak"; tests may point it elsewhere

int32_t findInPackage(const char* name, bool mustExist);
// A text entry as a stream of its own bytes, so a reader stops where the entry ends instead of
// running on into the next one; null when missing and not mustExist. The caller closes it.
FILE* openPackageEntry(const char* name, bool mustExist);
void extractFromPackage(const char* name, ExtractMode mode);
void releaseExtractedData(); // frees the bytes behind extractedStream once it is decoded
void closeExtractedStream(); // an empty entry has no stream
// The bytes behind extractedStream, until releaseExtractedData or the next extraction.
const uint8_t* extractedBytes(size_t& size);
// What the last walk over the package found wrong with it ("it is empty", "entry 12 (...)
// needs 900 bytes, only 40 are left"); empty while the package is whole.
const char* packageDamage();
void resetPackageState(); // as a freshly loaded program has it
