// attract_test.cpp: the attract mode. The title left alone for 30 seconds plays a bundled
// recording of a mission under a "DEMO" caption, in step with its recording, and any key takes
// it back to the title's menu at once; each bundled recording still ends as it was recorded; the
// how-to-play page comes between one demo and the next.
#include <gtest/gtest.h>
#include <SDL.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include "core/engine.h"
#include "core/recording.h"
#include "core/replay.h"
#include "scenario.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> bundledDemos() {
    std::vector<fs::path> demos;
    for (int n = 1; fs::exists(fs::path(QV_BINARY_DIR) / "demos" / ("demo" + std::to_string(n) + ".qvr")); n++)
        demos.push_back(fs::path(QV_BINARY_DIR) / "demos" / ("demo" + std::to_string(n) + ".qvr"));
    return demos;
}

// A run without sound that presses Ctrl past the intro and again past the logos, so that the
// title's menu is up and left alone, watched by onFrame for at most maxFrames.
Scenario idleOnTheTitle(unsigned seed, std::function<void(int)> onFrame, int maxFrames) {
    Scenario s;
    s.args = {"-noaudio"};
    s.seed = seed;
    s.inputs = {
        {.frame = 3, .kind = ScenarioInput::KeyDown, .code = KEY_LCTRL},
        {.frame = 4, .kind = ScenarioInput::KeyUp, .code = KEY_LCTRL},
        {.frame = 20, .kind = ScenarioInput::KeyDown, .code = KEY_LCTRL},
        {.frame = 21, .kind = ScenarioInput::KeyUp, .code = KEY_LCTRL},
    };
    s.onFrame = std::move(onFrame);
    s.maxFrames = maxFrames;
    return s;
}

// What the child saw, frame by frame: when the menu came, when the demo began and ended.
struct AttractWatch {
    int menuFrame = 0, demoFrame = 0, flightFrame = 0, keyFrame = 0, titleFrame = 0;
};
AttractWatch watch;

constexpr int FLIGHT_FRAMES_BEFORE_THE_KEY = 240;

void watchTheTitle(int frame) {
    AttractWatch& w = watch;
    if (!w.menuFrame && engine.screen == SCREEN_TITLE && frame > 21) w.menuFrame = frame;
    if (!w.demoFrame && demoPlaying()) w.demoFrame = frame;
    if (w.demoFrame && !w.flightFrame && engine.screen == SCREEN_FLIGHT) w.flightFrame = frame;
    if (w.flightFrame && !w.keyFrame && frame == w.flightFrame + FLIGHT_FRAMES_BEFORE_THE_KEY) {
        scenarioInject({.frame = 0, .kind = ScenarioInput::Screenshot, .path = "demo.png"});
        scenarioPress(ScenarioInput::KeyDown, 'x');
        w.keyFrame = frame;
    }
    if (w.keyFrame && !w.titleFrame && !demoPlaying() && engine.screen == SCREEN_TITLE) w.titleFrame = frame;
    // The title's first frame shows its backdrop; the next, the menu on it.
    if (w.titleFrame && frame == w.titleFrame + 1) {
        scenarioInject({.frame = 0, .kind = ScenarioInput::Screenshot, .path = "title.png"});
        const PlaybackReport checks = demoPlaybackReport();
        std::printf("menu %d demo %d flight %d key %d title %d checks %u failed %u\n", w.menuFrame, w.demoFrame,
                    w.flightFrame, w.keyFrame, w.titleFrame, checks.checksMatched, checks.checksFailed);
        scenarioPress(ScenarioInput::Quit, 0);
    }
}

template <typename Test> int pixelsIn(SDL_Surface* frame, int x, int y, int w, int h, Test test) {
    int count = 0;
    for (int py = y; py < y + h; py++)
        for (int px = x; px < x + w; px++)
            if (test(savedFramePixel(frame, px, py))) count++;
    return count;
}

int yellowPixels(SDL_Surface* frame, int x, int y, int w, int h) {
    return pixelsIn(frame, x, y, w, h, [](FrameColour c) { return c.r > 200 && c.g > 200 && c.b < 80; });
}

int whitePixels(SDL_Surface* frame, int x, int y, int w, int h) {
    return pixelsIn(frame, x, y, w, h, [](FrameColour c) { return c.r > 230 && c.g > 230 && c.b > 230; });
}

} // namespace

TEST(AttractMode, AnIdleTitlePlaysADemoUnderItsCaptionAndAnyKeyReturnsAtOnce) {
    ASSERT_FALSE(bundledDemos().empty()) << "the build makes the demos into " << QV_BINARY_DIR << "/demos";
    Scenario s = idleOnTheTitle(5, watchTheTitle, 20000);
    s.workDir = makeTempDir("qv-attract");
    s.args.insert(s.args.end(), {"--record", s.workDir + "/session.qvr"});
    ScenarioResult r = runScenario(s);
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    AttractWatch w;
    unsigned matched = 0, failed = 1;
    const size_t at = r.output.find("menu ");
    ASSERT_NE(at, std::string::npos) << "no demo came, or it did not end: " << r.output;
    std::sscanf(r.output.c_str() + at, "menu %d demo %d flight %d key %d title %d checks %u failed %u", &w.menuFrame,
                &w.demoFrame, &w.flightFrame, &w.keyFrame, &w.titleFrame, &matched, &failed);

    // Thirty seconds of title frames (16 ms each) after the menu came up, and not before.
    const int idleFrames = w.demoFrame - w.menuFrame;
    EXPECT_NEAR(idleFrames * 16, 30000, 3 * 16);
    // The demo plays its recording as recorded, check by check, until the key.
    EXPECT_GT(matched, 0u);
    EXPECT_EQ(failed, 0u);
    // Back on the title in the frame after the key, with the menu up.
    EXPECT_LE(w.titleFrame - w.keyFrame, 2);

    SDL_Surface* demo = loadSavedFrame(r.workDir + "/demo.png");
    SDL_Surface* title = loadSavedFrame(r.workDir + "/title.png");
    ASSERT_TRUE(demo && title);
    EXPECT_GT(yellowPixels(demo, 370, 2, 60, 18), 40) << "the DEMO caption";
    EXPECT_EQ(yellowPixels(title, 370, 2, 60, 18), 0) << "no caption on the title";
    EXPECT_GT(whitePixels(title, 280, 345, 235, 145), 400) << "the menu's items";
    SDL_FreeSurface(demo);
    SDL_FreeSurface(title);

    // A recorded run that a demo played in plays back as it went, demo, key and all.
    Scenario replay;
    replay.args = {"--replay", s.workDir + "/session.qvr", "--fast"};
    ScenarioResult replayed = runScenario(replay);
    EXPECT_EQ(replayed.exitStatus, 0) << replayed.output;
    EXPECT_NE(replayed.output.find(", as recorded;"), std::string::npos) << replayed.output;
    removeTree(s.workDir);
}

TEST(AttractMode, EveryBundledDemoStillEndsAsRecorded) {
    const std::vector<fs::path> demos = bundledDemos();
    ASSERT_GE(demos.size(), 3u);
    for (const fs::path& demo : demos) {
        Recording recorded;
        std::string error;
        ASSERT_TRUE(readRecordingFile(demo.c_str(), recorded, error)) << demo << ": " << error;
        EXPECT_TRUE(recorded.complete) << demo;
        EXPECT_EQ(recorded.header.start, START_IN_MISSION) << demo;
        Scenario s;
        s.args = {"--replay", demo.string(), "--fast"};
        ScenarioResult r = runScenario(s);
        EXPECT_EQ(r.exitStatus, 0) << demo << ": " << r.output;
        EXPECT_NE(r.output.find(", as recorded;"), std::string::npos) << demo << ": " << r.output;
    }
}

namespace {

// The child prints each demo's report as it ends, in the order the title played them.
int endedDemos = 0;
bool demoWasPlaying = false;

void watchEveryDemo(int) {
    const bool playing = demoPlaying();
    if (demoWasPlaying && !playing) {
        const PlaybackReport checks = demoPlaybackReport();
        std::printf("demo ended: checks %u failed %u from %u\n", checks.checksMatched, checks.checksFailed,
                    checks.firstFailedFrame);
        if (++endedDemos == int(bundledDemos().size()) + 1) scenarioPress(ScenarioInput::Quit, 0);
    }
    demoWasPlaying = playing;
}

} // namespace

// A demo must not depend on what flew before it: each one, and the first again after the others,
// plays in step with its recording to its end.
TEST(AttractMode, DemosPlayedOneAfterAnotherEachKeepToTheirRecording) {
    const size_t demos = bundledDemos().size();
    ASSERT_GE(demos, 2u);
    Scenario s = idleOnTheTitle(9, watchEveryDemo, 60000);
    ScenarioResult r = runScenario(s);
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    size_t played = 0;
    for (size_t at = r.output.find("demo ended: "); at != std::string::npos;
         at = r.output.find("demo ended: ", at + 1), played++) {
        unsigned matched = 0, failed = 1, from = 0;
        std::sscanf(r.output.c_str() + at, "demo ended: checks %u failed %u from %u", &matched, &failed, &from);
        EXPECT_GT(matched, 50u) << "demo " << played % demos + 1;
        EXPECT_EQ(failed, 0u) << "demo " << played % demos + 1 << " left its recording at frame " << from;
    }
    EXPECT_EQ(played, demos + 1) << r.output;
}

namespace {

// The screens of the attract loop in the order they came: D a demo, P the how-to-play page, T the
// title; each demo is cut short by a key, the page is left to end by itself.
std::string loopSeen;
int pageFrames = 0;

void watchTheLoop(int) {
    static int screen = SCREEN_NONE, onScreen = 0;
    static bool demo = false;
    const bool demoNow = demoPlaying();
    const int now = engine.screen;
    if (demoNow != demo || now != screen) {
        if (demoNow && !demo) loopSeen += 'D';
        if (now == SCREEN_HOW_TO_PLAY) loopSeen += 'P';
        if (now == SCREEN_TITLE && screen != SCREEN_TITLE && screen != SCREEN_NONE && screen != SCREEN_INTRO)
            loopSeen += 'T';
        onScreen = 0;
    }
    demo = demoNow;
    screen = now;
    onScreen++;
    if (now == SCREEN_HOW_TO_PLAY) {
        pageFrames = onScreen;
        if (onScreen == 10) scenarioInject({.frame = 0, .kind = ScenarioInput::Screenshot, .path = "page.png"});
    }
    if (demo && onScreen == 60) scenarioPress(ScenarioInput::KeyDown, 'x');
    if (loopSeen == "DTPTD") {
        std::printf("loop %s page frames %d\n", loopSeen.c_str(), pageFrames);
        scenarioPress(ScenarioInput::Quit, 0);
        loopSeen += '.';
    }
}

} // namespace

TEST(AttractMode, TheHowToPlayPageComesBetweenTheDemos) {
    ASSERT_GE(bundledDemos().size(), 2u);
    Scenario s = idleOnTheTitle(5, watchTheLoop, 20000);
    s.workDir = makeTempDir("qv-attract-page");
    ScenarioResult r = runScenario(s);
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    int frames = 0;
    const size_t at = r.output.find("loop DTPTD page frames ");
    ASSERT_NE(at, std::string::npos) << "a demo, the title, the page, the title, the next demo: " << r.output;
    std::sscanf(r.output.c_str() + at, "loop DTPTD page frames %d", &frames);
    EXPECT_NEAR(frames * 16, 20000, 3 * 16) << "the page stays twenty seconds";

    SDL_Surface* page = loadSavedFrame(r.workDir + "/page.png");
    ASSERT_NE(page, nullptr);
    EXPECT_GT(yellowPixels(page, 300, 60, 200, 20), 100) << "HOW TO PLAY";
    EXPECT_GT(pixelsIn(page, 90, 230, 620, 80, [](FrameColour c) { return c.r < 80 && c.g > 200 && c.b > 200; }), 400)
        << "the keys and buttons of the controls";
    SDL_FreeSurface(page);
    removeTree(s.workDir);
}
