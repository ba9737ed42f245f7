// The briefing and summary pages, drawn by the real game in a headless child: what each page
// shows for a mission with a time limit, absent wingmen and a won summary. The pages are kept
// as PNGs in $QV_SCREEN_DIR when it is set.
#include <gtest/gtest.h>
#include <SDL_image.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "state/gamestate.h"
#include "core/engine.h"
#include "game/startup.h"
#include "state/craft.h"
#include "mission_fixtures.h"
#include "scenario.h"
#include "story/briefing.h"
#include "state/mission.h"

namespace {

namespace fs = std::filesystem;

// The page the child is waiting on: the briefing first, then the summary.
const char* pageFiles[] = {"briefing.png", "summary.png"};
// An index into pageFiles, and -1 while neither page is up, which keeps confirmEachPage idle
// through start-up and mission set-up.
int pageShown = -1;
// Set back to 0 before the summary: the count has already reached 6 on the briefing, and
// confirmEachPage acts only when it equals 6.
int framesOnPage = 0;

// Writes the definition straight into missionTable in place of a mission file, so it has to run
// before beginMission is asked for the same mission.
void defineBriefedMission() {
    MissionState& d = missionTable[MISSION_DISABLE_SHIPS];
    std::memset(&d, 0, sizeof d);
    const char* primaries[] = {"Disable the ore freighters", "Keep the freighters in one piece", ""};
    for (int i = 0; i < OBJECTIVES_PER_GROUP; i++) {
        std::snprintf(d.primary[i].text, OBJECTIVE_TEXT_SIZE, "%s", primaries[i]);
        d.primary[i].kind = i == 0 ? OBJECTIVE_DISABLE : i == 1 ? OBJECTIVE_KEEP_ALIVE : OBJECTIVE_NONE;
        d.primary[i].status = i == 2 ? STATUS_ACHIEVED : STATUS_OPEN;
        // Only the first primary is timed. -2 means no limit; 0 would count as a limit and -1
        // would fail at the first time check.
        d.primary[i].timeLimit = static_cast<int8_t>(i == 0 ? 4 : -2);
        d.secondary[i].timeLimit = -2;
        // Every secondary starts out achieved here, and the lines after the loop reopen slot 0, so
        // they must stay below it.
        d.secondary[i].status = STATUS_ACHIEVED;
        d.primary[i].count = 3;
    }
    std::snprintf(d.secondary[0].text, OBJECTIVE_TEXT_SIZE, "Destroy the escort fighters");
    d.secondary[0].kind = OBJECTIVE_DESTROY;
    d.secondary[0].status = STATUS_OPEN;
    d.secondary[0].count = 6;
    d.reinforcementPeriod = -1;
}

// The child's entry. Each page call holds until confirmEachPage presses Ctrl, and the process ends
// here with exit(0). The parent test sees only the printed lines and the two PNGs.
void flyBriefingAndSummary() {
    startEngineForTests();
    campaignOptions.musicOn = 0;
    game.missionNumber = MISSION_DISABLE_SHIPS;
    game.hasVurara = 1;
    defineBriefedMission();
    beginMission(MISSION_DISABLE_SHIPS);
    pageShown = 0;
    showBriefing();

    // No flight takes place, so the won state is set by hand in the running mission, not in
    // missionTable. With a shield of 48 and 300 in cash the test expects 780 afterwards: 480 more,
    // ten times the shield.
    mission.primary[0].status = mission.primary[1].status = STATUS_ACHIEVED;
    mission.secondary[0].status = STATUS_ACHIEVED;
    mission.remainingPrimary = mission.remainingSecondary = 0;
    player.shield = 48;
    missionClock.seconds = 245;
    game.cash = 300;
    pageShown = 1;
    framesOnPage = 0;
    showMissionSummary();
    std::printf("cash after summary: %d\n", game.cash);
    std::printf("secondary objectives done %d of %d\n", game.secondaryObjectivesDone, game.secondaryObjectivesShown);
    std::exit(0);
}

// Waits a few frames on each page, keeps a picture of it and confirms with Ctrl.
void confirmEachPage(int) {
    // Testing for exactly 6 makes the picture and the key press happen once a page, however many
    // frames follow. The picture comes first because the press ends the page.
    if (pageShown < 0 || ++framesOnPage != 6) return;
    const char* folder = std::getenv("QV_PAGE_DIR");
    platformSavePng(canvas.display, (std::string(folder) + "/" + pageFiles[pageShown]).c_str());
    scenarioPress(ScenarioInput::KeyDown, KEY_LCTRL);
}

struct Rgb {
    int r, g, b;
};

// Owns two temporary folders: tree is what the package is built from, pages receives the package
// and the child's PNGs.
class Pages : public ::testing::Test {
protected:
    std::string tree = makeTempDir("qv-pages-tree");
    std::string pages = makeTempDir("qv-pages");

    // The copy has to come before pages is removed. It takes the whole folder, so pages.pak lands
    // beside the pictures.
    void TearDown() override {
        removeTree(tree);
        const char* keep = std::getenv("QV_SCREEN_DIR");
        if (keep) fs::copy(pages, keep, fs::copy_options::overwrite_existing | fs::copy_options::recursive);
        removeTree(pages);
    }

    // Returns the package's path, or an empty string when the build fails. The output lies outside
    // tree, so the package cannot pack itself.
    std::string package() {
        fs::copy(startupTree(), tree, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        addFlightStandIns(tree);
        std::string output = pages + "/pages.pak";
        return buildPackage(tree, output) ? output : "";
    }

    // The point must lie inside the page, as nothing checks it. Rows are stepped by pitch because
    // they may be padded, and only BytesPerPixel bytes are copied because a PNG may load with
    // three bytes a pixel.
    static Rgb colourAt(SDL_Surface* page, int x, int y) {
        Uint8 r, g, b;
        const Uint8* p = static_cast<const Uint8*>(page->pixels) + y * page->pitch + x * page->format->BytesPerPixel;
        Uint32 pixel = 0;
        std::memcpy(&pixel, p, page->format->BytesPerPixel);
        SDL_GetRGB(pixel, page->format, &r, &g, &b);
        return {r, g, b};
    }
    // Pixels of a box whose colour is mostly of one channel: text drawn in red, green or white.
    static int countLit(SDL_Surface* page, int x0, int y0, int w, int h, bool (*lit)(Rgb)) {
        int count = 0;
        for (int y = y0; y < y0 + h; y++)
            for (int x = x0; x < x0 + w; x++) count += lit(colourAt(page, x, y));
        return count;
    }
};

bool isRed(Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; }
bool isGreenText(Rgb c) { return c.g > 200 && c.r < 60 && c.b < 60; }
bool isWhite(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }

TEST_F(Pages, BriefingListsTheObjectivesAndSummaryMarksThemCompleted) {
    std::string pak = package();
    ASSERT_FALSE(pak.empty());
    // Must be set before runScenario, since the child reads the folder from its environment.
    setenv("QV_PAGE_DIR", pages.c_str(), 1);
    Scenario s;
    s.package = pak;
    s.entry = flyBriefingAndSummary;
    s.onFrame = confirmEachPage;
    s.maxFrames = 2000;
    ScenarioResult r = runScenario(s);
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    EXPECT_NE(r.output.find("cash after summary: 780"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("secondary objectives done 1 of 1\n"), std::string::npos)
        << "the panel is drawn twice, the objective counts once\n"
        << r.output;

    SDL_Surface* briefing = IMG_Load((pages + "/briefing.png").c_str());
    ASSERT_NE(briefing, nullptr) << r.output;
    Rgb primaryBar = colourAt(briefing, 630, 80);
    EXPECT_EQ(primaryBar.g, 119);
    Rgb secondaryBar = colourAt(briefing, 630, 240);
    EXPECT_EQ(secondaryBar.b, 119) << "a first secondary objective opens its box";
    // Boxes are sized at nine pixels a character: this text has 26, hence 9 * 26. The count shows
    // that something white is drawn there, not what it says.
    EXPECT_GT(countLit(briefing, 160, 114, 9 * 26, 14, isWhite), 30) << "the first objective's text";
    EXPECT_EQ(countLit(briefing, 160, 174, 9 * 10, 14, isWhite), 0) << "an empty slot is not listed";
    EXPECT_GT(countLit(briefing, 0, 500, 800, 14, isRed), 30) << "the time limit line";
    EXPECT_GT(countLit(briefing, 160, 450, 9 * 31, 14, isWhite), 30) << "Vurara stays behind";
    EXPECT_GT(countLit(briefing, 160, 480, 9 * 40, 14, isWhite), 30) << "Vur flies along";
    SDL_FreeSurface(briefing);

    SDL_Surface* summary = IMG_Load((pages + "/summary.png").c_str());
    ASSERT_NE(summary, nullptr);
    EXPECT_GT(countLit(summary, 550, 114, 9 * 9, 14, isGreenText), 20);
    EXPECT_GT(countLit(summary, 550, 144, 9 * 9, 14, isGreenText), 20);
    // Rows lie 30 pixels apart, so 174 is the third slot. Its status is achieved from the
    // definition, yet an empty slot must not be marked.
    EXPECT_EQ(countLit(summary, 550, 174, 9 * 9, 14, isGreenText), 0);
    EXPECT_GT(countLit(summary, 550, 274, 9 * 9, 14, isGreenText), 20);
    EXPECT_GT(countLit(summary, 0, 430, 800, 14, isWhite), 30) << "the shield bonus line";
    EXPECT_GT(countLit(summary, 0, 500, 800, 14, isWhite), 30) << "the mission time line";
    SDL_FreeSurface(summary);
}

} // namespace
