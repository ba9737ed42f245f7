// Presenting: the 800x600 display lands in the window scaled, letterboxed and crisp, at whole
// multiples and at any other size.
#include <gtest/gtest.h>
#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include "platform/platform.h"
#include "scenario.h"

namespace {

// A pattern in which every display pixel differs from its neighbours.
Uint32 patternAt(int x, int y) {
    return static_cast<Uint32>((x * 7 + y * 13) & 0xff) << 16 | (x & 0xff) << 8 | (y & 0xff);
}

struct Size {
    int w, h;
};

void drawPattern(SDL_Surface* display, int shift) {
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++)
            static_cast<Uint32*>(display->pixels)[y * display->pitch / 4 + x] = patternAt(x + shift, y);
}

// Runs in the scenario child: opens the window, takes it through the sizes, presenting at each,
// and compares every window pixel at the last size with the display pixel that the letterbox
// mapping says it shows.
void checkPresentAt(std::vector<Size> sizes) {
    if (!platformInit() || !platformOpenWindow(false)) std::exit(2);
    platformSetHeadless(false);
    SDL_Surface* display = platformDisplay();
    SDL_Window* window = SDL_GetWindowFromID(1);
    int shift = 0;
    for (const Size& size : sizes) {
        SDL_SetWindowSize(window, size.w, size.h);
        SDL_PumpEvents();
        drawPattern(display, ++shift); // the display stays drawable across every change
        platformPresent(display);
    }
    auto patternAt = [shift](int x, int y) { return ::patternAt(x + shift, y); };
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    ScreenRect area = letterboxRect(surface->w, surface->h);
    int wrong = 0;
    for (int y = 0; y < surface->h; y++)
        for (int x = 0; x < surface->w; x++) {
            Uint32 pixel = static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x] & 0xffffff;
            bool inside = x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
            Uint32 expected = 0;
            if (inside) {
                int sx, sy;
                windowToScreen(x, y, surface->w, surface->h, sx, sy);
                expected = patternAt(sx, sy);
            }
            if (pixel != expected && wrong++ < 3) std::printf("pixel %d,%d is %06x, not %06x\n", x, y, pixel, expected);
        }
    std::printf("window %dx%d, %d wrong pixels\n", surface->w, surface->h, wrong);
    std::exit(0);
}

} // namespace

TEST(Present, EveryWindowPixelShowsItsDisplayPixelOrABar) {
    struct Case {
        int w, h;
    } cases[] = {
        {800, 600},   {1600, 1200}, {2400, 1800}, // whole multiples
        {1700, 1200},                             // a whole multiple with bars at the sides
        {1000, 900},  {1280, 720},                // stretched, bars above or beside
    };
    for (const Case& c : cases) {
        Scenario s;
        s.entry = [c] { checkPresentAt({{c.w, c.h}}); };
        ScenarioResult r = runScenario(s);
        EXPECT_EQ(r.exitStatus, 0) << r.output;
        char expected[64];
        std::snprintf(expected, sizeof expected, "window %dx%d, 0 wrong pixels", c.w, c.h);
        EXPECT_NE(r.output.find(expected), std::string::npos) << r.output;
    }
}

TEST(Present, ResizingAwayFromAndBackToTheNativeSizeKeepsThePicture) {
    const std::vector<Size> paths[] = {
        {{800, 600}, {1600, 1200}, {800, 600}},
        {{800, 600}, {1000, 700}, {800, 600}, {800, 600}},
        {{1600, 1200}, {800, 600}, {2400, 1800}},
    };
    for (const std::vector<Size>& path : paths) {
        Scenario s;
        s.entry = [path] { checkPresentAt(path); };
        ScenarioResult r = runScenario(s);
        EXPECT_EQ(r.exitStatus, 0) << r.output;
        char expected[64];
        std::snprintf(expected, sizeof expected, "window %dx%d, 0 wrong pixels", path.back().w, path.back().h);
        EXPECT_NE(r.output.find(expected), std::string::npos) << r.output;
    }
}
