// The story pages and cutscenes, end to end on the built package: each tells a player how to leave
// it, the intro gives way to any confirm key a newcomer tries and otherwise rises to its end, the
// credits' opening keeps the window answering, the game-over page shakes until a confirm key, and
// the cutscene player shows its captions in turn.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/engine.h"
#include "game/startup.h"
#include "platform/platform.h"
#include "scenario.h"
#include "state/gamestate.h"
#include "story/briefing.h"
#include "story/cutscene.h"
#include "story/missions.h"
#include "state/mission.h"
#include "story/pages.h"

namespace {

// Prompts are cyan; nothing else on these pages is.
int cyanPixels(const std::string& path, SDL_Rect area) {
    // A picture that can't be loaded gives a count of 0: the loop tests the surface before each
    // row, and the free is skipped for null. Callers that expect 0 therefore need another check
    // that the picture exists.
    SDL_Surface* frame = loadSavedFrame(path);
    int count = 0;
    for (int y = area.y; frame && y < area.y + area.h; y++)
        for (int x = area.x; x < area.x + area.w; x++) {
            FrameColour c = savedFramePixel(frame, x, y);
            // The comparison adds 1 or 0. Red must be low as well as green and blue high, so white
            // text, with all three high, isn't counted.
            count += c.r < 80 && c.g > 200 && c.b > 200;
        }
    if (frame) SDL_FreeSurface(frame);
    return count;
}

// The credits' opening page stays 13 s, a frame every 16 ms, before the roll and its prompt.
constexpr int CREDITS_OPENING_FRAMES = 13000 / 16;

// One row of the table below: play runs the page after the engine has started, shotFrame is when
// the picture is taken, and promptY is the top of the 14-pixel strip searched for cyan.
struct Page {
    const char* name;
    std::function<void()> play;
    int shotFrame;
    int promptY;
};

// The number goes into the game state before beginMission and the briefing run. It is narrowed to
// eight bits there, so it has to lie between 0 and 255.
void briefMission(int number) {
    game.missionNumber = uint8_t(number);
    beginMission(number);
    showBriefing();
}

void summariseMission(int number) {
    game.missionNumber = uint8_t(number);
    beginMission(number);
    showMissionSummary();
}

} // namespace

// Gives each page a run of its own, with one picture and a search for cyan in the strip where its
// prompt belongs. The intro's prompt is at the top, y 10, the others' at 582. The credits are
// pictured at frame 812 + 60 = 872, since their prompt comes after the opening.
TEST(StoryPages, EachSaysHowToSkipItOrGoOn) {
    ASSERT_ENGINE_STARTS();
    const Page pages[] = {
        {"intro", [] { playIntro(); }, 60, 10},
        {"cutscene", [] { playCutscene(1); }, 60, 582},
        {"credits", [] { showCredits(); }, CREDITS_OPENING_FRAMES + 60, 582},
        {"game over", [] { showGameOver(); }, 60, 582},
        {"briefing", [] { briefMission(MISSION_FIRST); }, 60, 582},
        {"summary", [] { summariseMission(MISSION_FIRST); }, 60, 582},
    };
    const std::string folder = makeTempDir("qv-pages");
    for (const Page& page : pages) {
        Scenario s;
        s.package = startupPackage();
        // The entry gets its own copy of the function, so it doesn't depend on the table row it
        // came from.
        auto play = page.play;
        s.entry = [play] {
            startEngineForTests();
            play();
            std::exit(0);
        };
        const std::string shot = folder + "/page.png";
        s.inputs = {{.frame = page.shotFrame, .kind = ScenarioInput::Screenshot, .path = shot}};
        // No key is pressed here, so the cap ends a page that would go on waiting, two frames
        // after its picture.
        s.maxFrames = page.shotFrame + 2;
        ScenarioResult r = runScenario(s);
        // Each page writes to the same page.png, so the picture has to be confirmed and read in
        // this pass before the next one replaces it.
        ASSERT_EQ(r.screenshots.size(), 1u) << page.name << ": " << r.output;
        EXPECT_GT(cyanPixels(shot, {100, page.promptY, 600, 14}), 150) << page.name << " does not say how to skip it";
    }
    removeTree(folder);
}

// The information box of a briefing that has nothing else to say lists the controls, their key
// and pad names in cyan; a briefing that tells who stays behind keeps its box for that.
TEST(StoryPages, ABriefingWithAnEmptyBoxTeachesTheControls) {
    ASSERT_ENGINE_STARTS();
    struct Case {
        int mission;
        bool teaches;
    } cases[] = {{MISSION_FIRST, true}, {MISSION_DISABLE_SHIPS, false}};
    const std::string folder = makeTempDir("qv-briefing");
    for (const Case& c : cases) {
        Scenario s;
        s.package = startupPackage();
        // Copied into a plain int so that the lambda captures the value and not the loop's
        // reference.
        const int number = c.mission;
        s.entry = [number] {
            startEngineForTests();
            briefMission(number);
            std::exit(0);
        };
        const std::string shot = folder + "/briefing.png";
        s.inputs = {{.frame = 60, .kind = ScenarioInput::Screenshot, .path = shot}};
        s.maxFrames = 62;
        // This has to pass before the colour count: the mission that teaches nothing expects 0
        // cyan pixels, which a picture that can't be loaded would give too.
        ASSERT_EQ(runScenario(s).screenshots.size(), 1u);
        const int cyan = cyanPixels(shot, {145, 412, 490, 90});
        if (c.teaches)
            EXPECT_GT(cyan, 400) << "mission " << c.mission << ": the keys and buttons of the flight controls";
        else
            EXPECT_EQ(cyan, 0) << "mission " << c.mission;
    }
    removeTree(folder);
}

TEST(StoryPages, AnyConfirmKeySkipsTheIntro) {
    ASSERT_ENGINE_STARTS();
    // Each kind of confirm press gets a fresh run, so one that fails to end the intro can't be
    // hidden by another that does.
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
        // The text is printed after playIntro returns, so finding it within a 20-frame run shows
        // that the press at frame 5 ended the intro.
        EXPECT_NE(r.output.find("intro over"), std::string::npos) << "code " << confirm.code;
    }
}

namespace {

namespace fs = std::filesystem;

// What a page printed about itself: "<name> frames N ms M" with the frames it presented and the
// virtual time it took.
struct PageRun {
    // Both stay -1 when the page printed no result line, for example because the run was cut off
    // by its frame cap, and a check for a minimum then fails.
    int frames = -1;
    int ms = -1;
};

PageRun pageRun(const ScenarioResult& r, const char* name) {
    PageRun run;
    // The search includes " frames " so that a page's name elsewhere in the output doesn't match.
    // Scanning then starts behind the name by its length, which also works for a name with a space
    // in it, such as "game over".
    size_t at = r.output.find(std::string(name) + " frames ");
    if (at != std::string::npos)
        std::sscanf(r.output.c_str() + at + std::strlen(name), " frames %d ms %d", &run.frames, &run.ms);
    return run;
}

// Runs one page after start-up and prints how long it lasted.
Scenario pageScenario(const std::string& package, const char* name, void (*page)()) {
    Scenario s;
    s.package = package;
    // Both captures are pointers, so the name has to outlive the run; the callers pass string
    // literals.
    s.entry = [name, page] {
        startEngineForTests();
        campaignOptions.musicOn = 0;
        // Read after start-up, so the printed differences cover the page alone. The exit that
        // follows the printing also flushes the output.
        const uint32_t frames = platformPresentedFrames(), start = platformTicks();
        page();
        std::printf("%s frames %u ms %u\n", name, platformPresentedFrames() - frames, platformTicks() - start);
        std::exit(0);
    };
    return s;
}

// Works on a surface the caller has already loaded and checked for null, and leaves it open. A
// pixel is lit when its channels add up to more than 60: (20, 20, 20) is still dark, (21, 20, 20)
// is lit.
int litPixels(SDL_Surface* frame, SDL_Rect area) {
    int count = 0;
    for (int y = area.y; y < area.y + area.h; y++)
        for (int x = area.x; x < area.x + area.w; x++) {
            FrameColour c = savedFramePixel(frame, x, y);
            if (c.r + c.g + c.b > 60) count++;
        }
    return count;
}

// The y at which the intro's ninth line starts: 620 and the gaps of lines 0 to 8.
int introLastLineStart() {
    // Each line of the file is a gap followed by text; getline drops the text so that the next
    // read finds a gap. Nine gaps of 20, for example, give 620 + 180 = 800. A gap of -1 ends the
    // list early, and a file that can't be opened leaves 620.
    std::ifstream in(std::string(QV_BINARY_DIR) + "/paktree/data/intro.txt");
    int y = 620, gap = 0;
    std::string text;
    for (int line = 0; line < 9 && in >> gap && gap != -1; line++) {
        std::getline(in, text);
        y += gap;
    }
    return y;
}

TEST(StoryPages, TheIntroRisesUntilItsLastLineArrives) {
    ASSERT_ENGINE_STARTS();
    Scenario whole = pageScenario(startupPackage(), "intro", playIntro);
    whole.inputs = {{.frame = 600, .kind = ScenarioInput::Screenshot}};
    whole.keepWorkDir = true;
    ScenarioResult r = runScenario(whole);
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    // The distance to y 450 at a quarter pixel a frame: a start at 800 gives 350 / 0.25 = 1400
    // frames. With 16 ms a frame, the time below must then be at least 22400 + 3000 = 25400 ms.
    const int rising = int((introLastLineStart() - 450) / 0.25f);
    PageRun intro = pageRun(r, "intro");
    EXPECT_NEAR(intro.frames, rising, 2) << "a quarter of a pixel a frame until the ninth line reaches y 450";
    EXPECT_GE(intro.ms, rising * 16 + 3000) << "then three seconds' pause";
    ASSERT_EQ(r.screenshots.size(), 1u);
    SDL_Surface* frame = loadSavedFrame(r.screenshots[0]);
    ASSERT_NE(frame, nullptr);
    int white = 0;
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++) {
            FrameColour c = savedFramePixel(frame, x, y);
            white += c.r > 200 && c.g > 200 && c.b > 200;
        }
    EXPECT_GT(white, 200) << "the first lines are on their way up";
    SDL_FreeSurface(frame);
    removeTree(r.workDir);
}

// Frames of the credits: the longest stretch of virtual time between two presented frames, and
// Escape once the text has started to scroll.
uint32_t lastFrameTicks, longestGap;
// The time condition stays true in later frames, so this flag keeps Escape and the printed gap to
// a single occurrence.
bool escapeSent;

// Called for each frame of the run. The first frame has no predecessor to measure from, so gaps
// count from the second on. The tick limit of 17000 lies beyond the 13 s opening, so Escape
// arrives during the roll; the gap is printed just before it, while the run is still going.
void watchTheCredits(int frame) {
    const uint32_t now = platformTicks();
    if (frame > 1 && now - lastFrameTicks > longestGap) longestGap = now - lastFrameTicks;
    lastFrameTicks = now;
    if (frame == 300) scenarioInject({.frame = frame, .kind = ScenarioInput::Screenshot, .path = "opening.png"});
    if (now > 1000 + 16000 && !escapeSent) {
        std::printf("longest gap %u ms\n", longestGap);
        scenarioPress(ScenarioInput::KeyDown, KEY_ESCAPE);
        escapeSent = true;
    }
}

// Two runs: the first measures the gaps between frames and leaves the roll with Escape, the second
// closes the window while the opening is still on screen.
TEST(StoryPages, TheCreditsOpeningKeepsPresentingFramesAndEscapeEndsTheRoll) {
    ASSERT_ENGINE_STARTS();
    Scenario s = pageScenario(startupPackage(), "credits", showCredits);
    s.onFrame = watchTheCredits;
    s.maxFrames = 5000;
    s.keepWorkDir = true;
    ScenarioResult r = runScenario(s);
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    unsigned gap = 0;
    size_t at = r.output.find("longest gap ");
    ASSERT_NE(at, std::string::npos) << r.output;
    std::sscanf(r.output.c_str() + at, "longest gap %u", &gap);
    EXPECT_LE(gap, 1100u) << "the opening page stays 13 s, and the window answers all the while";
    PageRun credits = pageRun(r, "credits");
    EXPECT_GE(credits.ms, 14000) << "the opening's wait is as long as before";
    EXPECT_GT(credits.frames, 0) << "Escape ends the roll";

    ASSERT_EQ(r.screenshots.size(), 1u) << "a picture asked for from the frame callback";
    SDL_Surface* opening = loadSavedFrame(r.screenshots[0]);
    ASSERT_NE(opening, nullptr);
    EXPECT_GT(litPixels(opening, {0, 240, 800, 120}), 500) << "the six opening lines";
    SDL_FreeSurface(opening);
    removeTree(r.workDir);

    Scenario quitting;
    quitting.package = startupPackage();
    quitting.entry = [] {
        startEngineForTests();
        campaignOptions.musicOn = 0;
        // The exit handler is a plain function pointer and can't capture, so the start time has to
        // be static. Printing from the handler also covers an exit from inside showCredits, after
        // which the lines below it are never reached.
        static uint32_t start = platformTicks();
        std::atexit([] { std::printf("quit after %u ms\n", platformTicks() - start); });
        showCredits();
        std::exit(0);
    };
    quitting.inputs = {{.frame = 20, .kind = ScenarioInput::Quit}};
    ScenarioResult quit = runScenario(quitting);
    EXPECT_EQ(quit.exitStatus, 0);
    // Stays this large when no time was printed, so the limit below fails instead of passing on a
    // missing line.
    unsigned quitAfter = 99999;
    at = quit.output.find("quit after ");
    if (at != std::string::npos) std::sscanf(quit.output.c_str() + at, "quit after %u", &quitAfter);
    EXPECT_LT(quitAfter, 2000u) << "closing the window during the opening ends the game at once\n" << quit.output;
}

TEST(StoryPages, TheGameOverPageShakesUntilAConfirmKey) {
    ASSERT_ENGINE_STARTS();
    const ScenarioInput presses[] = {
        {.frame = 40, .kind = ScenarioInput::KeyDown, .code = KEY_LCTRL},
        {.frame = 40, .kind = ScenarioInput::KeyDown, .code = KEY_SPACE},
        {.frame = 40, .kind = ScenarioInput::ButtonDown, .code = PAD_FIRE},
    };
    for (const ScenarioInput& press : presses) {
        Scenario s = pageScenario(startupPackage(), "game over", showGameOver);
        s.inputs = {press};
        // Ten times the frame of the press, so a page that ignored the key would run far past the
        // 42 frames allowed below.
        s.maxFrames = 400;
        s.keepWorkDir = true;
        for (int frame = 10; frame < 16; frame++)
            s.inputs.push_back({.frame = frame, .kind = ScenarioInput::Screenshot});
        ScenarioResult r = runScenario(s);
        ASSERT_EQ(r.exitStatus, 0) << r.output;
        PageRun page = pageRun(r, "game over");
        EXPECT_GE(page.frames, 40);
        EXPECT_LE(page.frames, 42) << "the page ends right after the press (code " << press.code << ")";

        // The picture sits in the middle of a black screen and moves by up to two pixels.
        ASSERT_EQ(r.screenshots.size(), 6u);
        // Counts pictures that differ from the one before. The first is compared with an empty
        // string and so counts as well; reaching 3 takes at least two changes among the six
        // consecutive frames.
        int distinct = 0;
        std::string previous;
        for (const std::string& shot : r.screenshots) {
            SDL_Surface* frame = loadSavedFrame(shot);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(litPixels(frame, {0, 0, 100, 100}), 0) << "the corners stay black";
            EXPECT_GT(litPixels(frame, {300, 250, 200, 100}), 500) << "the picture is in the middle";
            std::string pixels(static_cast<const char*>(frame->pixels), size_t(frame->pitch) * frame->h);
            distinct += pixels != previous;
            previous = pixels;
            SDL_FreeSurface(frame);
        }
        EXPECT_GE(distinct, 3) << "it shakes";
        removeTree(r.workDir);
    }
}

// A package whose cutscene 9 is the given file.
std::string packageWithCutscene(const std::string& folder, const std::string& file) {
    std::string tree = folder + "/tree";
    std::error_code error;
    fs::create_directories(tree, error);
    // The whole tree is copied first and the cutscene written afterwards, so the package holds
    // everything start-up needs plus the given file. If the build fails the result is an empty
    // path, which the test checks for.
    fs::copy(startupTree(), tree, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    writeFile(tree + "/data/cutscene9.dat", file);
    std::string package = folder + "/cutscene.pak";
    return buildPackage(tree, package) ? package : "";
}

std::string cutsceneFile(const std::string& captions) {
    // Rows 0 and 1 are written out and the loop adds 2 to 14, so fifteen numbered rows stand
    // before the captions. The captions are appended directly and must bring their own closing
    // @none@ line.
    std::string file = "gfx/spirit.jpg\n-0.5 0\n0 0 100 280 2\n1 2 -800 -560 -3\n";
    for (int slot = 2; slot < 15; slot++) file += std::to_string(slot) + " -1 0 0 0\n";
    return file + captions;
}

// pageScenario takes a function without arguments, so the cutscene number is fixed here.
void playCutsceneNine() { playCutscene(9); }

TEST(StoryPages, CutscenesShowTheirCaptionsInTurnAndEscapeEndsThem) {
    ASSERT_ENGINE_STARTS();
    std::string folder = makeTempDir("qv-cutscene");
    const std::string three = "FACE_RUZ Three captions, the first with Vur's face.\n"
                              "NOBODY The second without one.\n"
                              "FACE_REZIV And the third.\n"
                              "FACE_REZIV @none@\n";
    // loopFrames is the expected length without the black frames: 240 for the scene, and 420 + 120
    // for each caption, so three captions give 240 + 1260 + 360 = 1860. With Escape it is the
    // frame of the press.
    struct Case {
        const char* name;
        std::string captions;
        int escapeAt; // 0: none
        int loopFrames;
    } cases[] = {
        {"no captions", "FACE_REZIV @none@\n", 0, 240},
        {"three captions", three, 0, 240 + 3 * 420 + 3 * 120},
        {"escape", three, 100, 100},
    };
    for (const Case& c : cases) {
        // The folder is named after loopFrames, so a new case needs a value of its own or it would
        // share a tree with another.
        std::string package =
            packageWithCutscene(folder + "/" + std::to_string(c.loopFrames), cutsceneFile(c.captions));
        ASSERT_FALSE(package.empty());
        Scenario s = pageScenario(package, "cutscene", playCutsceneNine);
        if (c.escapeAt) s.inputs.push_back({.frame = c.escapeAt, .kind = ScenarioInput::KeyDown, .code = KEY_ESCAPE});
        // During the first caption (with a face) and the second (without).
        s.inputs.push_back({.frame = 240 + 200, .kind = ScenarioInput::Screenshot});
        // One caption takes 420 + 120 = 540 frames, so the second one's share starts at 780 and
        // this picture comes 200 frames into it.
        s.inputs.push_back({.frame = 240 + 540 + 200, .kind = ScenarioInput::Screenshot});
        s.keepWorkDir = true;
        ScenarioResult r = runScenario(s);
        ASSERT_EQ(r.exitStatus, 0) << c.name << "\n" << r.output;
        // A black frame before the scene and one after it.
        EXPECT_NEAR(pageRun(r, "cutscene").frames, c.loopFrames + 2, 1) << c.name;
        // Just the full three-caption run lasts long enough for both pictures; the other two end
        // near frames 242 and 102, before the first is due at 440.
        if (c.loopFrames > 1000) {
            ASSERT_EQ(r.screenshots.size(), 2u);
            SDL_Surface* withFace = loadSavedFrame(r.screenshots[0]);
            SDL_Surface* withoutFace = loadSavedFrame(r.screenshots[1]);
            ASSERT_TRUE(withFace && withoutFace);
            // Sampled at y 550, below the strip searched for text further down, to read the colour
            // of the box itself.
            FrameColour blue = savedFramePixel(withFace, 400, 550);
            EXPECT_EQ(blue.b, 170) << "a caption with a face has a blue box at y 500";
            FrameColour black = savedFramePixel(withoutFace, 400, 550);
            EXPECT_EQ(black.b, 0) << "one without a face a black box";
            EXPECT_GT(litPixels(withFace, {185, 505, 400, 16}), 100) << "the text beside the face";
            SDL_FreeSurface(withFace);
            SDL_FreeSurface(withoutFace);
        }
        removeTree(r.workDir);
    }
    removeTree(folder);
}

} // namespace
