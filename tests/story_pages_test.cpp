// The story pages and cutscenes tell a player how to leave them, and the intro gives way to any
// confirm key a newcomer tries, end to end on the built package.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game/startup.h"
#include "platform/platform.h"
#include "scenario.h"
#include "story/cutscene.h"
#include "story/pages.h"

namespace {

// Prompts are cyan; nothing else on these pages is.
int cyanPixels(const std::string& path, SDL_Rect area) {
    SDL_Surface* frame = loadSavedFrame(path);
    int count = 0;
    for (int y = area.y; frame && y < area.y + area.h; y++)
        for (int x = area.x; x < area.x + area.w; x++) {
            FrameColour c = savedFramePixel(frame, x, y);
            count += c.r < 80 && c.g > 200 && c.b > 200;
        }
    if (frame) SDL_FreeSurface(frame);
    return count;
}

struct Page {
    const char* name;
    std::function<void()> play;
    int shotFrame;
    int promptY;
};

} // namespace

TEST(StoryPages, EachSaysHowToSkipIt) {
    ASSERT_ENGINE_STARTS();
    const Page pages[] = {
        {"intro", [] { playIntro(); }, 60, 10},
        {"cutscene", [] { playCutscene(1); }, 60, 582},
        {"credits", [] { showCredits(); }, 60, 582},
        {"game over", [] { showGameOver(); }, 60, 582},
    };
    const std::string folder = makeTempDir("qv-pages");
    for (const Page& page : pages) {
        Scenario s;
        s.package = startupPackage();
        auto play = page.play;
        s.entry = [play] {
            startEngineForTests();
            play();
            std::exit(0);
        };
        const std::string shot = folder + "/page.png";
        s.inputs = {{.frame = page.shotFrame, .kind = ScenarioInput::Screenshot, .path = shot}};
        s.maxFrames = page.shotFrame + 2;
        ScenarioResult r = runScenario(s);
        ASSERT_EQ(r.screenshots.size(), 1u) << page.name << ": " << r.output;
        EXPECT_GT(cyanPixels(shot, {100, page.promptY, 600, 14}), 150) << page.name << " does not say how to skip it";
    }
    removeTree(folder);
}

TEST(StoryPages, AnyConfirmKeySkipsTheIntro) {
    ASSERT_ENGINE_STARTS();
    for (const ScenarioInput& confirm : confirmPressesAt(5)) {
        Scenario s;
        s.package = startupPackage();
        s.entry = [] {
            startEngineForTests();
            playIntro();
            std::printf("intro over\n");
            std::exit(0);
        };
        s.inputs = {confirm};
        s.maxFrames = 20; // the whole intro runs for well over a thousand frames
        ScenarioResult r = runScenario(s);
        EXPECT_NE(r.output.find("intro over"), std::string::npos) << "code " << confirm.code;
    }
}
