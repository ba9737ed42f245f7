// idle_floor: the least a program can do that shows what the game shows: the game's 800x600
// window with the game's hints, drawn through the same software path (the window's own surface,
// no renderer), filled and presented every frame on the game's 16 ms pacing. "sleep" only paces.
// idle_bench runs it beside the game and prints the game's figures against it.
//
// usage: idle_floor fill|sleep SETTLE_FRAMES MEASURED_FRAMES
// prints: first-frame-time-ns cpu-percent frame-ms peak-rss-kb median-frame-cpu-us
#include <SDL.h>
#include <sys/resource.h>
#include <time.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <algorithm>
#include "platform/platform.h"
#include "../processclock.h"

namespace {

constexpr uint32_t FRAME_MS = 16;

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: idle_floor fill|sleep SETTLE_FRAMES MEASURED_FRAMES\n");
        return 2;
    }
    const bool fill = std::strcmp(argv[1], "fill") == 0;
    const int settle = std::atoi(argv[2]), measured = std::atoi(argv[3]);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow("Project: Quorvantide", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800,
                                          600, SDL_WINDOW_RESIZABLE);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) return 1;

    FloorMeter meter{.settle = settle, .measured = measured};
    uint32_t frameStart = platformTicks();
    for (int frame = 1; frame <= settle + measured; frame++) {
        if (fill) {
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, Uint8(frame)));
            SDL_UpdateWindowSurface(window);
            platformDelay(1);
            for (SDL_Event event; SDL_PollEvent(&event);) {}
        }
        meter.presented(frame);
        platformWaitUntil(frameStart + FRAME_MS);
        frameStart = platformTicks();
    }
    meter.print();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
