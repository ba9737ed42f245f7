// image_fuzz.cpp: an image entry as the game decodes every picture: any format the image
// library knows, converted to the display with black transparent, and as a backdrop.
#include <SDL.h>
#include "core/images.h"
#include "harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzing({.font = false});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    useFuzzedEntry({}, "gfx/fuzzed.png", bytes, size);
    runGuarded([] {
        SDL_FreeSurface(decodePackedImage("gfx/fuzzed.png"));
        replaceBackdrop("gfx/fuzzed.png");
    });
    forgetInput();
    return 0;
}
