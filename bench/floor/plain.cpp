// idle_plain_floor: the plainest program that shows an 800x600 window: SDL alone (no library of
// the game's), a fill and a present of the window's own surface every 16 ms, one sleep a frame.
// idle_bench measures the game against it beside idle_floor, which paces as the game does.
//
// usage: idle_plain_floor SETTLE_FRAMES MEASURED_FRAMES
// prints: first-frame-time-ns cpu-percent frame-ms peak-rss-kb median-frame-cpu-us
#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include "../processclock.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: idle_plain_floor SETTLE_FRAMES MEASURED_FRAMES\n");
        return 2;
    }
    const int settle = std::atoi(argv[1]), measured = std::atoi(argv[2]);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    // The window's own pixels, as the game presents: without the hint SDL puts OpenGL behind them.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600, 0);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) return 1;
    FloorMeter meter{.settle = settle, .measured = measured};
    Uint32 frameStart = SDL_GetTicks();
    for (int frame = 1; frame <= settle + measured; frame++) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, Uint8(frame)));
        SDL_UpdateWindowSurface(window);
        for (SDL_Event event; SDL_PollEvent(&event);) {}
        meter.presented(frame);
        const int32_t wait = int32_t(frameStart + 16 - SDL_GetTicks());
        if (wait > 0) SDL_Delay(Uint32(wait));
        frameStart = wait > -16 ? frameStart + 16 : SDL_GetTicks(); // a frame late: start afresh
    }
    meter.print();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
