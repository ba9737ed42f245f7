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
    long long firstFrame = 0;
    std::vector<double> frameCpu;
    double lastThreadCpu = 0, cpuStart = 0, wallStart = 0;
    Uint32 frameStart = SDL_GetTicks();
    for (int frame = 1; frame <= settle + measured; frame++) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, Uint8(frame)));
        SDL_UpdateWindowSurface(window);
        for (SDL_Event event; SDL_PollEvent(&event);) {}
        if (frame == 1) firstFrame = monotonicNs();
        const double threadCpu = threadCpuMicroseconds();
        if (frame > settle) frameCpu.push_back(threadCpu - lastThreadCpu);
        lastThreadCpu = threadCpu;
        if (frame == settle) {
            cpuStart = cpuSeconds();
            wallStart = monotonicNs() / 1e9;
        }
        const int32_t wait = int32_t(frameStart + 16 - SDL_GetTicks());
        if (wait > 0) SDL_Delay(Uint32(wait));
        frameStart = wait > -16 ? frameStart + 16 : SDL_GetTicks(); // a frame late: start afresh
    }
    const double wall = monotonicNs() / 1e9 - wallStart;
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::sort(frameCpu.begin(), frameCpu.end());
    std::printf("%lld %.4f %.4f %ld %.1f\n", firstFrame, (cpuSeconds() - cpuStart) / wall * 100, wall * 1000 / measured,
                usage.ru_maxrss, frameCpu.empty() ? 0.0 : frameCpu[frameCpu.size() / 2]);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
