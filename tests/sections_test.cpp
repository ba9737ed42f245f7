// The fatal error kinds entered directly, and the stand-in base screen that keeps the loop of
// sections playable end to end.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "core/engine.h"
#include "game/fatalpage.h"
#include "game/startup.h"
#include "scenario.h"

namespace {

// Bright pixels in one text row of a saved frame.
int brightPixelsInRow(const std::string& png, int y) {
    SDL_Surface* image = IMG_Load(png.c_str());
    if (!image) return -1;
    SDL_Surface* frame = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(image);
    int count = 0;
    for (int row = y; row < y + 14; row++)
        for (int x = 0; x < 800; x++) {
            Uint32 p = static_cast<Uint32*>(frame->pixels)[row * frame->pitch / 4 + x];
            if (((p >> 16) & 255) >= 160 && ((p >> 8) & 255) >= 160 && (p & 255) >= 160) count++;
        }
    SDL_FreeSurface(frame);
    return count;
}

// These tests enter sections directly, which needs every entry that start-up loads.
} // namespace

TEST(FatalError, EachKindEndsWithStatusOne) {
    ASSERT_ENGINE_STARTS();
    struct Case {
        int kind;
        const char* console;
        int lineY;
    } cases[] = {
        {FATAL_MISSING_FILE, "", 250},     // the not-found page says it, not the console
        {FATAL_MUSIC_UNWRITABLE, "", 300}, // the load-error page's third line
        {FATAL_GRAPHICS, "Couldn't create or write to directory ''\n", -1},
    };
    for (const Case& c : cases) {
        std::string folder = makeTempDir("qv-kinds");
        Scenario s;
        s.package = startupPackage();
        FatalKind kind = FatalKind(c.kind);
        s.entry = [kind] {
            startEngineForTests();
            std::printf("entering\n");
            showFatalError(kind, kind == FATAL_MISSING_FILE ? "gfx/nothing.png" : "");
        };
        s.inputs = {
            {.frame = 2, .kind = ScenarioInput::Screenshot, .path = folder + "/page.png"},
            {.frame = 2, .kind = ScenarioInput::ButtonDown, .code = PAD_START},
        };
        s.maxFrames = 20;
        ScenarioResult r = runScenario(s);
        EXPECT_EQ(r.exitStatus, 1) << "kind " << c.kind;
        EXPECT_NE(r.output.find("entering\n"), std::string::npos) << r.output;
        EXPECT_EQ(r.errors, c.console) << "kind " << c.kind;
        if (c.lineY < 0) {
            EXPECT_TRUE(r.screenshots.empty()); // kind 2 shows no page and does not wait
        } else {
            ASSERT_EQ(r.screenshots.size(), 1u);
            EXPECT_GT(brightPixelsInRow(r.screenshots[0], c.lineY), 10) << "kind " << c.kind;
            EXPECT_EQ(brightPixelsInRow(r.screenshots[0], 350), 0);
        }
        removeTree(folder);
    }
}
