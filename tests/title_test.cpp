// The title screen end to end: the logo sequence, the menus and their bar, what each choice
// returns, options and cheats, save slots, the typed words, all driven by scripted keys.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>
#include <utime.h>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include "state/gamestate.h"
#include "campaign/savegame.h"
#include "core/audio.h"
#include "core/engine.h"
#include "game/flightloop.h"
#include "game/startup.h"
#include "scenario.h"
#include "game/title.h"
#include "core/random.h"

namespace {

constexpr int KEY_SPACING = 4; // frames between scripted presses

bool isBright(FrameColour c) { return c.r >= 160 && c.g >= 160 && c.b >= 160; }

int brightPixels(SDL_Surface* frame, SDL_Rect area) {
    int count = 0;
    for (int y = area.y; y < area.y + area.h; y++)
        for (int x = area.x; x < area.x + area.w; x++)
            if (isBright(savedFramePixel(frame, x, y))) count++;
    return count;
}

// The highlight bar's top edge is one unbroken white line across the menu column.
int barTop(SDL_Surface* frame) {
    for (int y = 300; y < 560; y++) {
        bool line = true;
        for (int x = 292; x < 500 && line; x++) {
            FrameColour c = savedFramePixel(frame, x, y);
            line = c.r == 255 && c.g == 255 && c.b == 255;
        }
        if (line) return y;
    }
    return -1;
}

// Scripted presses (down, then up a frame later), KEY_SPACING frames apart. A press shows on
// the screen three frames later: polled, acted on, drawn, presented.
struct Script {
    int frame = 3; // the first loop frame after the entry's black screen
    std::vector<ScenarioInput> inputs;
    Script& press(int key) {
        inputs.push_back({.frame = frame, .kind = ScenarioInput::KeyDown, .code = key});
        inputs.push_back({.frame = frame + 1, .kind = ScenarioInput::KeyUp, .code = key});
        frame += KEY_SPACING;
        return *this;
    }
    Script& type(const char* word) {
        for (const char* c = word; *c; c++) press(*c);
        return *this;
    }
    Script& move(int x, int y) {
        inputs.push_back({.frame = frame, .kind = ScenarioInput::PointerMove, .x = x, .y = y});
        frame += KEY_SPACING;
        return *this;
    }
    Script& click(int x, int y) {
        inputs.push_back({.frame = frame, .kind = ScenarioInput::MouseDown, .code = 1, .x = x, .y = y});
        frame += KEY_SPACING;
        return *this;
    }
    // A finger: down, moved, lifted, each on a frame of its own.
    Script& touch(ScenarioInput::Kind kind, int x, int y) {
        inputs.push_back({.frame = frame, .kind = kind, .x = x, .y = y});
        frame += KEY_SPACING;
        return *this;
    }
    Script& tap(int x, int y) { return touch(ScenarioInput::TouchDown, x, y).touch(ScenarioInput::TouchUp, x, y); }
    Script& wait(int frames) {
        frame += frames;
        return *this;
    }
    // Saves the frame on which the last press has come out.
    Script& shot() {
        inputs.push_back({.frame = frame - 1, .kind = ScenarioInput::Screenshot});
        return *this;
    }
    Script& shotAt(int at) {
        inputs.push_back({.frame = at, .kind = ScenarioInput::Screenshot});
        return *this;
    }
};

struct TitleRun {
    std::function<void()> setup = [] {}; // in the child, after start-up, before the title
    Script script;
    std::function<void(int)> onFrame;
    int maxFrames = 0; // default: a little after the last press
};

// Runs the title once and prints what it returned and the campaign it left.
ScenarioResult runTitle(const TitleRun& run) {
    Scenario s;
    s.package = startupPackage();
    auto setup = run.setup;
    s.entry = [setup] {
        startEngineForTests();
        seedRandom(7); // the same ships every run, so they cross the menu in the same places
        setup();
        int next = runTitleScreen();
        std::printf("title returned %d, cash %d, system %d, planet %s\n", next, game.cash, game.system,
                    game.currentPlanetName);
        std::exit(0);
    };
    s.inputs = run.script.inputs;
    s.onFrame = run.onFrame;
    s.maxFrames = run.maxFrames ? run.maxFrames : run.script.frame + 10;
    s.keepWorkDir = true;
    return runScenario(s);
}

// A run that left the title printed what it returned, or, with nothing to print, quit through
// the shutdown.
void expectLeft(const ScenarioResult& r, const char* name, const char* printed) {
    EXPECT_EQ(r.exitStatus, 0) << name;
    if (printed) {
        EXPECT_NE(r.output.find(printed), std::string::npos) << name << ": " << r.output;
    } else {
        EXPECT_EQ(r.output.find("title returned"), std::string::npos) << name << ": " << r.output;
        EXPECT_NE(r.output.find("Cleaning Up..."), std::string::npos) << name << ": " << r.output;
    }
}

// Frames saved by a run, loaded; the work folder is removed afterwards.
struct Frames {
    std::vector<SDL_Surface*> images;
    explicit Frames(const ScenarioResult& r) {
        for (const std::string& path : r.screenshots) images.push_back(loadSavedFrame(path));
        if (!r.workDir.empty()) removeTree(r.workDir);
    }
    ~Frames() {
        for (SDL_Surface* image : images)
            if (image) SDL_FreeSurface(image);
    }
    SDL_Surface* operator[](size_t i) const { return i < images.size() ? images[i] : nullptr; }
};

// A save in the given slot holding the given cash, planet and age in seconds.
void writeSave(int slot, int cash, const char* planet, int ageSeconds) {
    game.cash = cash;
    game.system = 1;
    std::snprintf(game.currentPlanetName, sizeof game.currentPlanetName, "%s", planet);
    saveGame(slot);
    char path[32];
    std::snprintf(path, sizeof path, "save%.2d.dat", slot);
    struct utimbuf times = {.actime = time(nullptr) - ageSeconds, .modtime = time(nullptr) - ageSeconds};
    utime(path, &times);
}

// A run of the menu from past the logos: where the bar stands on each saved frame, and how the
// title is left.
struct MenuCase {
    const char* name;
    std::function<void(Script&)> script;
    std::vector<int> bars; // the bar on each saved frame
    const char* printed;   // null: the run quits
};

void expectMenuCase(const MenuCase& c, const std::function<void(Script&)>& pastTheLogos) {
    TitleRun run;
    pastTheLogos(run.script);
    c.script(run.script);
    run.maxFrames = run.script.frame + 30;
    ScenarioResult r = runTitle(run);
    expectLeft(r, c.name, c.printed);
    Frames f(r);
    ASSERT_EQ(f.images.size(), c.bars.size()) << c.name;
    for (size_t i = 0; i < c.bars.size(); i++) EXPECT_EQ(barTop(f[i]), c.bars[i]) << c.name << ", frame " << i;
}

} // namespace

// The bar's top on a menu line: 326 + 20 per line. With a save the main menu's items are its
// lines; without one OPTIONS moves up to line 2 and the items below it follow.
constexpr int barOnLine(int line) { return 326 + 20 * line; }
constexpr int BAR_ON_ITEM_1 = barOnLine(1);
constexpr int BAR_ON_ITEM_3 = barOnLine(3);
constexpr int BAR_ON_OPTIONS_BACK = barOnLine(10); // item 9, after the four pages, one line lower
const SDL_Rect VERSION_AREA = {695, 580, 9 * 11, 14};
const SDL_Rect LOGO_AREA = {150, 200, 500, 120};

TEST(TitleScreen, LogosRunOnTheClockThenTheMenuAppears) {
    ASSERT_ENGINE_STARTS();
    // 16 ms a frame: the maker logo at 3.2 s, PRESENTS at 9.4 s, the product logo at 26.2 s, the menu after 27.5 s.
    TitleRun run;
    run.script.shotAt(100).shotAt(200).shotAt(590).shotAt(1640).shotAt(1730);
    run.maxFrames = 1732;
    ScenarioResult r = runTitle(run);
    EXPECT_EQ(r.exitStatus, 0);
    Frames f(r);
    ASSERT_EQ(f.images.size(), 5u);
    const SDL_Rect presents = {364, 300, 9 * 8, 14};
    EXPECT_LT(brightPixels(f[0], LOGO_AREA), 1000) << "nothing yet at 1.6 s";
    EXPECT_GT(brightPixels(f[1], LOGO_AREA), 1000) << "the maker logo";
    EXPECT_GT(brightPixels(f[2], presents), 60);
    EXPECT_LT(brightPixels(f[2], LOGO_AREA), 1000) << "the maker logo is gone";
    EXPECT_GT(brightPixels(f[3], LOGO_AREA), 1000) << "the product logo";
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(barTop(f[i]), -1) << "frame " << i;
        EXPECT_LT(brightPixels(f[i], VERSION_AREA), 10) << "frame " << i;
    }
    EXPECT_EQ(barTop(f[4]), BAR_ON_ITEM_1);
    EXPECT_GT(brightPixels(f[4], VERSION_AREA), 40);
    EXPECT_GT(brightPixels(f[4], LOGO_AREA), 1000);
}

TEST(TitleScreen, ConfirmDuringTheLogosSkipsToTheMenu) {
    ASSERT_ENGINE_STARTS();
    for (const ScenarioInput& confirm : confirmPressesAt(3)) {
        TitleRun run;
        run.script.inputs = {confirm};
        run.script.shotAt(6).shotAt(60);
        run.maxFrames = 62;
        ScenarioResult r = runTitle(run);
        Frames f(r);
        ASSERT_EQ(f.images.size(), 2u);
        for (int i = 0; i < 2; i++) {
            EXPECT_EQ(barTop(f[i]), BAR_ON_ITEM_1) << "code " << confirm.code;
            EXPECT_GT(brightPixels(f[i], VERSION_AREA), 40);
            EXPECT_GT(brightPixels(f[i], LOGO_AREA), 1000);
        }
        // The skip press is used up: it does not also start a game.
        EXPECT_EQ(r.output.find("title returned"), std::string::npos);
    }
}

// Without a save the menu closes up where LOAD GAME and CONTINUE CURRENT GAME would be, and the
// bar still jumps from START NEW GAME to OPTIONS and back.
TEST(TitleScreen, WithoutASaveTheMenuClosesUpAndTheBarSkipsLoadAndContinue) {
    ASSERT_ENGINE_STARTS();
    TitleRun run;
    Script& s = run.script;
    s.press(KEY_LCTRL).shot();
    s.press(KEY_DOWN).shot().press(KEY_DOWN).shot().press(KEY_DOWN).shot();
    s.press(KEY_UP).shot().press(KEY_UP).shot().press(KEY_UP).shot();
    ScenarioResult r = runTitle(run);
    Frames f(r);
    const int expectedLines[] = {1, 2, 3, 1, 3, 2, 1};
    ASSERT_EQ(f.images.size(), std::size(expectedLines));
    for (size_t i = 0; i < std::size(expectedLines); i++)
        EXPECT_EQ(barTop(f[i]), barOnLine(expectedLines[i])) << "step " << i;
    // START NEW GAME, OPTIONS and QUIT on three lines in a row, nothing below them.
    const SDL_Rect options = {364, 370, 9 * 7, 14}, quit = {382, 390, 9 * 4, 14}, below = {290, 410, 215, 34};
    EXPECT_GT(brightPixels(f[0], options), 40) << "OPTIONS on the second line";
    EXPECT_GT(brightPixels(f[0], quit), 20) << "QUIT on the third line";
    EXPECT_LT(brightPixels(f[0], below), 10) << "an empty line";
}

TEST(TitleScreen, EachMainChoiceLeavesAsItShould) {
    ASSERT_ENGINE_STARTS();
    struct Case {
        const char* name;
        std::vector<int> keys;
        const char* printed; // null: the run quits
    } cases[] = {
        {"start", {KEY_LCTRL, KEY_LCTRL}, "title returned 2, cash 0"},
        {"quit", {KEY_LCTRL, KEY_UP, KEY_RCTRL}, nullptr},
        {"quit by pad", {KEY_LCTRL, KEY_DOWN, KEY_DOWN, KEY_SPACE}, nullptr},
    };
    for (const Case& c : cases) {
        TitleRun run;
        for (int key : c.keys) run.script.press(key);
        run.maxFrames = run.script.frame + 30;
        ScenarioResult r = runTitle(run);
        expectLeft(r, c.name, c.printed);
        removeTree(r.workDir);
    }
}

TEST(TitleScreen, SavesAreContinuedOrLoadedBySlot) {
    ASSERT_ENGINE_STARTS();
    // Slot 2 is the newest; slot 4 is empty.
    auto threeSaves = [] {
        writeSave(1, 100, "Hail", 300);
        writeSave(2, 200, "Nerod", 10);
        writeSave(3, 300, "Odeon", 200);
    };
    struct Case {
        const char* name;
        std::vector<int> keys;
        const char* printed;
    } cases[] = {
        {"continue the newest", {KEY_LCTRL, KEY_LCTRL}, "title returned 1, cash 200, system 1, planet Nerod"},
        {"load slot 3", {KEY_LCTRL, KEY_UP, KEY_LCTRL, KEY_DOWN, KEY_DOWN, KEY_LCTRL}, "title returned 1, cash 300"},
        {"back from the load menu",
         {KEY_LCTRL, KEY_UP, KEY_LCTRL, KEY_UP, KEY_LCTRL, KEY_LCTRL},
         "title returned 2, cash 0"},
    };
    for (const Case& c : cases) {
        TitleRun run;
        run.setup = threeSaves;
        run.script.press(KEY_LCTRL).shot();
        for (size_t i = 1; i < c.keys.size(); i++) run.script.press(c.keys[i]).shot();
        ScenarioResult r = runTitle(run);
        EXPECT_NE(r.output.find(c.printed), std::string::npos) << c.name << ": " << r.output;
        Frames f(r);
        ASSERT_GE(f.images.size(), 1u);
        EXPECT_EQ(barTop(f[0]), BAR_ON_ITEM_3) << c.name << ": the bar starts on CONTINUE CURRENT GAME";
        if (std::string(c.name) == "back from the load menu") {
            EXPECT_EQ(barTop(f[2]), BAR_ON_ITEM_1) << "the load menu opens at its first slot";
            EXPECT_EQ(barTop(f[3]), 466) << "up from the first slot: BACK, 40 below the last slot line";
            EXPECT_EQ(barTop(f[4]), BAR_ON_ITEM_1) << "back in the main menu at its first item";
        }
    }
}

// CONTINUE on a damaged newest save, and LOAD GAME on an empty slot, say why on the title and
// leave its menu working: START NEW GAME then starts one.
TEST(TitleScreen, ASaveThatDoesNotLoadIsToldOnTheTitleWhichStaysUsable) {
    ASSERT_ENGINE_STARTS();
    struct Case {
        const char* name;
        std::vector<int> choose; // after the press that skips the logos
        std::vector<int> thenStart;
        const char* told;
    } cases[] = {
        {"continue a damaged save", {KEY_LCTRL}, {KEY_UP, KEY_UP, KEY_LCTRL}, "[02 - Corrupt Game Data]"},
        {"load an empty slot",
         {KEY_UP, KEY_LCTRL, KEY_DOWN, KEY_DOWN, KEY_LCTRL},
         {KEY_ESCAPE, KEY_LCTRL},
         "[03 - Empty]"},
    };
    for (const Case& c : cases) {
        TitleRun run;
        run.setup = [] {
            writeSave(1, 100, "Hail", 300);
            writeFile("save02.dat", std::string(475, '\1'));
        };
        run.script.press(KEY_LCTRL);
        for (int key : c.choose) run.script.press(key);
        run.script.wait(3).shot();
        for (int key : c.thenStart) run.script.press(key);
        run.onFrame = [](int) {
            static std::string last;
            const std::string now = textLines.line[22].text;
            if (now != last) std::printf("[%s]", now.c_str());
            last = now;
        };
        ScenarioResult r = runTitle(run);
        EXPECT_NE(r.output.find(c.told), std::string::npos) << c.name << ": " << r.output;
        EXPECT_NE(r.output.find("title returned 2"), std::string::npos) << c.name << ": " << r.output;
        Frames f(r);
        ASSERT_EQ(f.images.size(), 1u) << c.name;
        int red = 0;
        for (int y = 510; y < 526; y++)
            for (int x = 250; x < 550; x++) {
                const FrameColour colour = savedFramePixel(f[0], x, y);
                red += colour.r > 150 && colour.g < 90 && colour.b < 90;
            }
        EXPECT_GT(red, 50) << c.name << ": the line under the menu";
    }
}

// Prints a text object whenever it changes, so a run shows every state a menu line went through.
std::function<void(int)> printTextChanges(std::vector<int> slots) {
    return [slots](int) {
        static std::string last[TEXT_LINE_COUNT];
        for (int slot : slots) {
            std::string now = textLines.line[slot].text;
            if (now != last[slot]) std::printf("[%s]", now.c_str());
            last[slot] = now;
        }
    };
}

// What printTextChanges printed, up to the title's end or the shutdown.
std::string printedLines(const std::string& output) {
    size_t end = std::min(output.find("title returned"), output.find("Cleaning Up..."));
    std::string lines = output.substr(0, end);
    size_t first = lines.find('[');
    return first == std::string::npos ? "" : lines.substr(first);
}

TEST(TitleScreen, AutoSaveSlotCyclesThroughNoneAndTheFiveSlots) {
    ASSERT_ENGINE_STARTS();
    TitleRun run;
    run.script.press(KEY_LCTRL).press(KEY_DOWN).press(KEY_LCTRL); // OPTIONS
    run.script.press(KEY_DOWN).press(KEY_DOWN).press(KEY_DOWN);
    for (int i = 0; i < 6; i++) run.script.press(KEY_LCTRL);
    run.onFrame = printTextChanges({11});
    ScenarioResult r = runTitle(run);
    EXPECT_EQ(printedLines(r.output),
              "[AUTO SAVE SLOT - NONE][AUTO SAVE SLOT - #1][AUTO SAVE SLOT - #2][AUTO SAVE SLOT - #3]"
              "[AUTO SAVE SLOT - #4][AUTO SAVE SLOT - #5][AUTO SAVE SLOT - NONE]");
    removeTree(r.workDir);
}

TEST(TitleScreen, SoundAndMusicChangeOnlyWithAudio) {
    ASSERT_ENGINE_STARTS();
    struct Case {
        int audioChannels;
        const char* lines;
    } cases[] = {
        {2, "[SOUND - ON][MUSIC - ON][FULLSCREEN - OFF][SOUND - OFF][MUSIC - OFF][FULLSCREEN - ON]"},
        {0, "[SOUND - OFF][MUSIC - OFF][FULLSCREEN - OFF][FULLSCREEN - ON]"},
    };
    for (const Case& c : cases) {
        TitleRun run;
        int channels = c.audioChannels;
        run.setup = [channels] {
            engine.audioChannels = int8_t(channels);
            campaignOptions.soundOn = campaignOptions.musicOn = 1;
            campaignOptions.fullScreen = 0;
        };
        run.script.press(KEY_LCTRL).press(KEY_DOWN).press(KEY_LCTRL); // OPTIONS
        run.script.press(KEY_LCTRL).press(KEY_DOWN).press(KEY_LCTRL).press(KEY_DOWN).press(KEY_LCTRL);
        run.onFrame = printTextChanges({8, 9, 10});
        ScenarioResult r = runTitle(run);
        EXPECT_EQ(printedLines(r.output), c.lines) << "audio channels " << c.audioChannels;
        removeTree(r.workDir);
    }
}

// Written as each changes, so a game that is killed or crashes later keeps it.
TEST(TitleScreen, EachSettingIsInConfAsSoonAsItChanges) {
    ASSERT_ENGINE_STARTS();
    TitleRun run;
    run.setup = [] { engine.audioChannels = 2; };
    run.script.press(KEY_LCTRL).press(KEY_DOWN).press(KEY_LCTRL); // OPTIONS, SOUND
    run.script.press(KEY_LCTRL).press(KEY_DOWN).press(KEY_LCTRL).press(KEY_DOWN).press(KEY_LCTRL);
    run.script.press(KEY_DOWN).press(KEY_LCTRL); // the autosave slot: not a setting of conf
    run.onFrame = [](int) {
        static std::string last;
        const std::string now = readFile("conf");
        if (now != last) std::printf("[conf %s]", now.substr(0, now.find('\n')).c_str());
        last = now;
    };
    ScenarioResult r = runTitle(run);
    EXPECT_EQ(printedLines(r.output), "[conf 0 0 1][conf 0 0 0][conf 1 0 0]");
    removeTree(r.workDir);
}

TEST(TitleScreen, MusicOffPausesTheTitleTrackAndOnResumesIt) {
    ASSERT_ENGINE_STARTS();
    TitleRun run;
    run.setup = [] { campaignOptions.musicOn = 1; };
    run.script.press(KEY_LCTRL).press(KEY_DOWN).press(KEY_LCTRL).press(KEY_DOWN); // OPTIONS, MUSIC
    run.script.press(KEY_LCTRL).wait(4).press(KEY_LCTRL).wait(4);
    run.onFrame = [](int) {
        static int last = -1;
        int now = (musicPlaying() ? 1 : 0) + (musicPaused() ? 2 : 0);
        if (now != last) std::printf("[music %s]", now == 1 ? "playing" : now == 2 ? "paused" : "silent");
        last = now;
    };
    ScenarioResult r = runTitle(run);
    // Silent through the black second of the entry, then the title track.
    EXPECT_EQ(printedLines(r.output), "[music silent][music playing][music paused][music playing]");
    removeTree(r.workDir);
}

TEST(TitleScreen, UpFromTheFirstOptionSelectsBack) {
    ASSERT_ENGINE_STARTS();
    TitleRun run;
    run.script.press(KEY_LCTRL).press(KEY_DOWN).press(KEY_LCTRL).shot(); // OPTIONS
    run.script.press(KEY_UP).shot().press(KEY_LCTRL).shot();
    ScenarioResult r = runTitle(run);
    Frames f(r);
    ASSERT_EQ(f.images.size(), 3u);
    EXPECT_EQ(barTop(f[0]), BAR_ON_ITEM_1);
    EXPECT_EQ(barTop(f[1]), BAR_ON_OPTIONS_BACK);
    EXPECT_EQ(barTop(f[2]), BAR_ON_ITEM_1);
    EXPECT_GT(brightPixels(f[2], {360, 370, 80, 14}), 40) << "OPTIONS is back: the main menu";
}

TEST(TitleScreen, TheTypedCodeOpensTheCheatMenu) {
    ASSERT_ENGINE_STARTS();
    TitleRun run;
    Script& s = run.script;
    s.press(KEY_LCTRL).type("quillfrogmazelyn").shot();
    s.press(KEY_UP).shot();                                              // QUIT, now item 6
    s.press(KEY_UP).press(KEY_LCTRL);                                    // CHEAT OPTIONS
    s.press(KEY_LCTRL).press(KEY_DOWN).press(KEY_DOWN).press(KEY_LCTRL); // shield and cash
    run.onFrame = printTextChanges({18, 19, 20, 21});
    ScenarioResult r = runTitle(run);
    EXPECT_EQ(printedLines(r.output),
              "[UNLIMITED SHIELD - OFF][UNLIMITED AMMO - OFF][UNLIMITED CASH - OFF][UNLIMITED TIME - OFF]"
              "[UNLIMITED SHIELD - ON][UNLIMITED CASH - ON]");
    Frames f(r);
    ASSERT_EQ(f.images.size(), 2u);
    EXPECT_GT(brightPixels(f[0], {342, 390, 9 * 13, 14}), 60) << "CHEAT OPTIONS, under OPTIONS";
    EXPECT_GT(brightPixels(f[0], {382, 410, 9 * 4, 14}), 20) << "QUIT, one line lower";
    EXPECT_EQ(barTop(f[1]), barOnLine(4));
}

TEST(TitleScreen, TypedCreditsPlayAndTheTitleComesBack) {
    ASSERT_ENGINE_STARTS();
    TitleRun run;
    // The credits' opening page stays 13 s, a frame every 16 ms.
    constexpr int CREDITS_OPENING_FRAMES = 13000 / 16;
    run.script.press(KEY_LCTRL).type("credits").wait(20 + CREDITS_OPENING_FRAMES).press(KEY_ESCAPE).wait(4).shot();
    run.script.press(KEY_DOWN).shot().press(KEY_UP).press(KEY_LCTRL);
    run.onFrame = [](int) {
        static bool inCredits;
        if (engine.creditsRequested && !inCredits) std::printf("[credits]");
        inCredits = engine.creditsRequested;
    };
    ScenarioResult r = runTitle(run);
    EXPECT_NE(r.output.find("[credits]title returned 2"), std::string::npos) << r.output;
    Frames f(r);
    ASSERT_EQ(f.images.size(), 2u);
    EXPECT_EQ(barTop(f[0]), BAR_ON_ITEM_1);
    EXPECT_GT(brightPixels(f[0], VERSION_AREA), 40);
    EXPECT_GT(brightPixels(f[0], LOGO_AREA), 1000);
    EXPECT_EQ(barTop(f[1]), barOnLine(2)) << "OPTIONS, where the credits were asked for";
}

TEST(TitleScreen, ReturnAndEnterChooseEscapeLeavesASubMenuAndTheMouseHighlightsAndChooses) {
    ASSERT_ENGINE_STARTS();
    // Without a save: START NEW GAME on line 1, OPTIONS on line 2, QUIT on line 3.
    const MenuCase cases[] = {
        {"return chooses", [](Script& s) { s.press(KEY_RETURN); }, {}, "title returned 2"},
        {"escape leaves the options for the main menu at its first item",
         [](Script& s) {
             s.press(KEY_DOWN).press(KEY_KP_ENTER).press(KEY_DOWN).shot().press(KEY_ESCAPE).shot().press(KEY_KP_ENTER);
         },
         {barOnLine(2), barOnLine(1)},
         "title returned 2"},
        {"the pointer highlights, a click chooses",
         [](Script& s) {
             s.move(400, 395).shot().move(400, 420).shot().move(100, 356).shot().move(400, 376).shot();
             // OPTIONS, not the LOAD GAME that is not there: SOUND, back out, then START by a click.
             s.press(KEY_RETURN).press(KEY_RETURN).press(KEY_ESCAPE).click(400, 350);
         },
         {barOnLine(3), barOnLine(3), barOnLine(3), barOnLine(2)},
         "title returned 2"},
        {"a click on QUIT quits", [](Script& s) { s.click(300, 395); }, {}, nullptr},
        {"a click beside the menu does nothing",
         [](Script& s) { s.click(600, 350).press(KEY_LCTRL); },
         {},
         "title returned 2"},
    };
    for (const MenuCase& c : cases) expectMenuCase(c, [](Script& s) { s.press(KEY_LCTRL); });
}

// Back from a game over the menu is up at once, as after a demo: no black second, no logos.
TEST(TitleScreen, AfterAGameOverTheMenuIsUpAtOnce) {
    ASSERT_ENGINE_STARTS();
    Scenario s;
    s.package = startupPackage();
    s.entry = [] {
        startEngineForTests();
        campaignOptions.musicOn = 0;
        runSections(runMission());
    };
    s.onFrame = [](int) {
        static int onScreen = 0, screen = SCREEN_NONE;
        onScreen = engine.screen == screen ? onScreen + 1 : 0;
        screen = engine.screen;
        // The briefing and the game-over page go on at Ctrl; the flight is abandoned at once.
        if ((screen == SCREEN_BRIEFING || screen == SCREEN_GAME_OVER) && onScreen == 5)
            scenarioPress(ScenarioInput::KeyDown, KEY_LCTRL);
        if (screen == SCREEN_FLIGHT && onScreen == 5) scenarioPress(ScenarioInput::KeyDown, KEY_P);
        if (screen == SCREEN_FLIGHT && onScreen == 7) scenarioPress(ScenarioInput::KeyDown, KEY_ESCAPE);
        if (screen == SCREEN_FLIGHT && onScreen == 9) scenarioPress(ScenarioInput::KeyDown, 'y');
        if (screen == SCREEN_TITLE && onScreen == 3) {
            scenarioInject({.frame = 0, .kind = ScenarioInput::Screenshot, .path = "title.png"});
            scenarioInject({.frame = 0, .kind = ScenarioInput::Quit});
        }
    };
    s.maxFrames = 3000;
    s.keepWorkDir = true;
    ScenarioResult r = runScenario(s);
    ASSERT_EQ(r.screenshots.size(), 1u) << r.output;
    Frames f(r);
    EXPECT_EQ(barTop(f[0]), BAR_ON_ITEM_1) << "the bar on START NEW GAME, three frames into the title";
    EXPECT_GT(brightPixels(f[0], LOGO_AREA), 1000) << "the product logo";
}

// A finger selects what it touches and chooses it only when lifted on it: one that slides off,
// or on to another item, chooses nothing, so a mis-tap can be taken back.
TEST(TitleScreen, ATapChoosesWhatItTouchedOnlyWhenLiftedOnIt) {
    ASSERT_ENGINE_STARTS();
    using K = ScenarioInput;
    // Without a save: START NEW GAME on line 1, OPTIONS on line 2, QUIT on line 3.
    const MenuCase cases[] = {
        {"a tap on START starts", [](Script& s) { s.tap(400, 350); }, {}, "title returned 2"},
        {"a tap on QUIT quits", [](Script& s) { s.tap(300, 395); }, {}, nullptr},
        {"a touch selects; slid off the menu and lifted, it chooses nothing",
         [](Script& s) {
             s.touch(K::TouchDown, 400, 395).shot().touch(K::TouchMove, 650, 395).touch(K::TouchUp, 650, 395).shot();
             s.tap(400, 350);
         },
         {barOnLine(3), barOnLine(3)},
         "title returned 2"},
        {"slid from QUIT on to START and lifted there, it chooses neither",
         [](Script& s) {
             s.touch(K::TouchDown, 400, 395).touch(K::TouchMove, 400, 352).shot().touch(K::TouchUp, 400, 350).shot();
             s.press(KEY_LCTRL);
         },
         {barOnLine(1), barOnLine(1)},
         "title returned 2"},
    };
    for (const MenuCase& c : cases) expectMenuCase(c, [](Script& s) { s.tap(400, 300); });
}
