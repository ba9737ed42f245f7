// pages_fuzz.cpp: the intro text or the credits (the first byte picks) as their pages read and
// show them; every frame a skip key is pressed, so a page ends within a few frames.
#include "harness.h"
#include "story/pages.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzing({.font = true});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const bool credits = takeChoice(bytes, size, 2) == 1;
    useFuzzedEntry({"gfx/startUp.jpg", "gfx/credits.jpg"}, credits ? "data/credits.txt" : "data/intro.txt", bytes,
                   size);
    runGuarded([credits] { credits ? showCredits() : playIntro(); });
    forgetInput();
    return 0;
}
