// The base screen's save panel: choosing a slot, SAVE, CANCEL and DELETE, where the pointer
// hits, and what the panel shows in each state.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <string>
#include "campaign/basescreen.h"
#include "state/savefile.h"
#include "state/gamestate.h"
#include "campaign/progress.h"
#include "campaign/savegame.h"
#include "core/draw.h"
#include "core/engine.h"
#include "game/startup.h"
#include "file_obstacles.h"
#include "gfx_fixture.h"
#include "scenario.h"

namespace {

namespace fs = std::filesystem;

// Screen points inside each control's hit rectangle, for the pointer's hot box to cover.
struct Point {
    int x, y;
};
// Rows are 30 pixels apart, so row 2 is clicked at y 187. A click in row 0 covers y 124 to 130,
// well inside its band of 115 to 140.
Point slotRow(int i) { return {300, 127 + 30 * i}; }
constexpr Point SAVE_BUTTON = {265, 377}, CANCEL_BUTTON = {385, 377}, DELETE_BUTTON = {500, 377};

class SavePanel : public gfx::DrawTest {
protected:
    fs::path folder = fs::temp_directory_path() / ("qv_savepanel_" + std::to_string(getpid()));
    SDL_Surface* panel = nullptr;
    // The panel keeps no choice of its own between clicks: what one call returns is handed to the
    // next, and clickAt stores it here.
    int selection = SAVE_PANEL_NO_SELECTION;

    void SetUp() override {
        gfx::DrawTest::SetUp();
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::snprintf(engine.homeDirectory, sizeof engine.homeDirectory, "%s/", folder.c_str());
        engine.inputMode = INPUT_POINTER;
        // A campaign as the game starts one, so that what is saved can be loaded.
        const char* fixturePackage = packagePath;
        // The real package is needed only to start the campaign. The fixture's own is put back
        // right after, before anything is drawn.
        packagePath = QV_PAK_FILE;
        newGame();
        packagePath = fixturePackage;
        std::snprintf(game.currentPlanetName, sizeof game.currentPlanetName, "Hail");
        // The slot texts are global and may still hold those of an earlier test, so the empty
        // folder is scanned before the first drawing.
        scanSaveSlots();
        panel = createDisplaySurface(350, 300);
        drawSavePanel(panel, selection);
    }
    void TearDown() override {
        SDL_FreeSurface(panel);
        engine.homeDirectory[0] = '\0';
        fs::remove_all(folder);
        gfx::DrawTest::TearDown();
    }

    // One frame of the panel with the select input pressed at a point (hot box centred on it).
    void clickAt(Point at) {
        // The hot box runs from 13 to 19 pixels past the pointer, so 16 is its middle. A click at
        // x 300 sets the pointer to 284 and covers 297 to 303.
        engine.pointerX = at.x - 16;
        engine.pointerY = at.y - 16;
        // The handler clears the key once it has used the click, so it is pressed anew for each
        // one.
        engine.keyHeld[KEY_LCTRL] = 1;
        selection = handleSavePanelClick(panel, selection);
    }
    fs::path file(int slot) const {
        char name[16];
        std::snprintf(name, sizeof name, "save%.2d.dat", slot);
        return folder / name;
    }
    int storedCash(int slot) const {
        std::string bytes = gfx::readBytes(file(slot).string());
        // Anything but exactly one record is told as -1 and never decoded, because the decoder
        // reads a full record from the buffer.
        if (bytes.size() != size_t(SAVE_RECORD_SIZE)) return -1;
        SaveRecord stored;
        restoreSaveRecord(stored, reinterpret_cast<const uint8_t*>(bytes.data()));
        return stored.campaign.cash;
    }

    // What the panel shows: which rows are red, whether the buttons are there, which line of
    // text is lit.
    bool rowIsRed(int i) const {
        // One pixel stands for the row: for row 2 it is at y 82. A chosen row has 153 in red and
        // the others have it in blue.
        SDL_Color c = gfx::colourAt(panel, 30, 10 + 30 * i + 12);
        // A pixel of some third colour would otherwise count as "not red" and let a wrong drawing
        // pass.
        EXPECT_TRUE(c.r == 153 || c.b == 153) << "row " << i << " is neither colour";
        return c.r == 153;
    }
    bool buttonsShown() const { return gfx::colourAt(panel, 10, 285).g == 153; }
    bool textLitAt(int x, int y, int characters) const {
        // Characters are 9 pixels wide, so 35 of them from x 17 reach to 332. One lit column is
        // enough, so this tells that there is text, not what it says.
        return !gfx::litColumns(panel, y + gfx::GLYPH_ROW, x, x + 9 * characters).empty();
    }
};

TEST_F(SavePanel, ChoosingASlotAndSavingItTwice) {
    EXPECT_TRUE(textLitAt(17, 200, 35)) << "First click a Save game slot to use";
    EXPECT_FALSE(buttonsShown());

    // Rows count from 0 and slots from 1: row 2 is slot 3, which is why the save is looked for in
    // file 3.
    clickAt(slotRow(2));
    EXPECT_EQ(selection, 2);
    EXPECT_TRUE(rowIsRed(2));
    EXPECT_FALSE(rowIsRed(1));
    EXPECT_TRUE(buttonsShown());
    EXPECT_EQ(engine.keyHeld[KEY_LCTRL], 0) << "the click is used up";

    game.cash = 1234;
    clickAt(SAVE_BUTTON);
    EXPECT_EQ(storedCash(3), 1234);
    EXPECT_EQ(selection, 2) << "the slot stays chosen behind the message";
    for (int i = 0; i < SAVE_SLOT_COUNT; i++) EXPECT_FALSE(rowIsRed(i)) << i;
    EXPECT_FALSE(buttonsShown());
    EXPECT_TRUE(textLitAt(130, 200, 10)) << "Game Saved";
    // Twelve characters from x 17 end at 125, just short of the message at 130, so the message
    // itself cannot light this stretch.
    EXPECT_FALSE(textLitAt(17, 200, 12)) << "no help line beside the message";
    EXPECT_STREQ(saveSlotText[2], "03 - Spirit, Hail") << "the list shows the new save";

    game.cash = 99;
    // Clicked while the message covers the panel and the buttons are not drawn; the slot kept in
    // the selection is what makes it work.
    clickAt(SAVE_BUTTON);
    EXPECT_EQ(storedCash(3), 99) << "SAVE works again on the same slot";
}

TEST_F(SavePanel, CancelUnselectsSoTheButtonsStopWorking) {
    clickAt(slotRow(0));
    clickAt(CANCEL_BUTTON);
    EXPECT_EQ(selection, SAVE_PANEL_NO_SELECTION);
    EXPECT_FALSE(rowIsRed(0));
    EXPECT_FALSE(buttonsShown());

    // Both buttons are tried at their usual places with no slot chosen, and neither may act.
    clickAt(SAVE_BUTTON);
    clickAt(DELETE_BUTTON);
    EXPECT_EQ(selection, SAVE_PANEL_NO_SELECTION);
    EXPECT_TRUE(fs::is_empty(folder)) << "nothing saved after CANCEL";
}

TEST_F(SavePanel, DeleteRemovesTheFileAndTellsSo) {
    saveGame(5);
    clickAt(slotRow(4));
    clickAt(DELETE_BUTTON);
    EXPECT_FALSE(fs::exists(file(5)));
    EXPECT_STREQ(saveSlotText[4], "05 - Empty");
    EXPECT_EQ(selection, 4);
    EXPECT_TRUE(textLitAt(130, 200, 12)) << "Save Deleted";

    clickAt(DELETE_BUTTON);
    EXPECT_EQ(selection, 4) << "deleting an empty slot is no error";
    EXPECT_TRUE(textLitAt(130, 200, 12));
}

TEST_F(SavePanel, ADeleteThatFailsSaysSoAndKeepsTheSave) {
    ASSERT_TRUE(saveGame(2));
    const std::string save = bytesOf(file(2));
    clickAt(slotRow(1));
    ObstacleScene scene{.folder = folder, .target = file(2)};
    scene.place(Obstacle::ReadOnlyFolder, save);
    std::string console;
    // The restriction applies to the process that sets it, so the click happens in a child. The
    // child's panel and selection are lost when it ends, and the answer comes back as its exit
    // status, with its messages in console.
    const int shown = inChild(
        [&] {
            scene.restrictWriter(Obstacle::ReadOnlyFolder);
            clickAt(DELETE_BUTTON);
            SDL_Surface* expected = createDisplaySurface(panel->w, panel->h);
            drawSavePanel(expected, SAVE_PANEL_DELETE_FAILED);
            // Both surfaces come from the same function with the same size, so their rows are
            // equally long and all pixels can be compared at once.
            const bool same = std::memcmp(expected->pixels, panel->pixels, size_t(panel->pitch) * panel->h) == 0;
            SDL_FreeSurface(expected);
            return same ? 0 : 1;
        },
        console);
    EXPECT_EQ(shown, 0) << "\"Delete Failed\", not \"Save Deleted\"";
    EXPECT_EQ(console, "Error Deleting Save in Slot 2: Permission denied\n");
    scene.expectUnchanged("a read-only folder");
}

TEST_F(SavePanel, AFailedSaveShowsSaveFailedAndKeepsTheOldSaveByteForByte) {
    game.cash = 111;
    ASSERT_TRUE(saveGame(2));
    const std::string oldSave = bytesOf(file(2));
    // The slot is chosen once, here in the parent. Each child starts from this state, and what its
    // click changes does not come back, so the cases do not affect each other.
    clickAt(slotRow(1));
    for (const ObstacleCase& c : OBSTACLES) {
        ObstacleScene scene{.folder = folder, .target = file(2)};
        scene.place(c.obstacle, oldSave);
        // Differs from the 111 in the old save, so a write that got through would change the
        // bytes.
        game.cash = 222;
        std::string console;
        const int shown = inChild(
            [&] {
                scene.restrictWriter(c.obstacle);
                clickAt(SAVE_BUTTON);
                // The panel shows exactly the failure page, and nothing of the success one.
                SDL_Surface* expected = createDisplaySurface(panel->w, panel->h);
                drawSavePanel(expected, SAVE_PANEL_SAVE_FAILED);
                const bool same = std::memcmp(expected->pixels, panel->pixels, size_t(panel->pitch) * panel->h) == 0;
                SDL_FreeSurface(expected);
                // The two results share one exit status: 1 for a wrong picture, 2 for a lost
                // selection, 3 for both.
                return (same ? 0 : 1) + (selection == 1 ? 0 : 2);
            },
            console);
        EXPECT_EQ(shown, 0) << c.name << ": \"Save Failed\" is shown and the slot stays chosen";
        // The slot list, scanned again, tells of the folder it will not read.
        const std::string notPlain = c.obstacle == Obstacle::FolderAtTarget
                                         ? "Not reading " + file(2).string() + ": it is not a regular file\n"
                                         : "";
        EXPECT_EQ(console, "Error Saving Game to Slot 2\n" + notPlain) << c.name;
        scene.expectUnchanged(c.name);
        // The target may be a folder by now, which a plain remove would leave if it had content.
        // The old save is then put back as the start of the next case.
        fs::remove_all(file(2));
        putBytes(file(2), oldSave);
    }
}

// The slot is chosen and the pointer is on SAVE, so the missing key is the only thing that holds
// the save back.
TEST_F(SavePanel, NothingHappensWithoutTheSelectInput) {
    selection = 1;
    engine.pointerX = SAVE_BUTTON.x - 16;
    engine.pointerY = SAVE_BUTTON.y - 16;
    EXPECT_EQ(handleSavePanelClick(panel, selection), 1);
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(SavePanel, PointerHitsTheRowsByItsHotBox) {
    // The hot box spans pointer + 13 .. + 19; rows are hit from x 201 to 549, y 115 + 30 i to 140 + 30 i.
    const struct {
        const char* name;
        int pointerX, pointerY;
        int chosen;
    } cases[] = {
        {"just above row 0", 300, 95, SAVE_PANEL_NO_SELECTION},
        {"top edge of row 0", 300, 96, 0},
        {"bottom of row 0", 300, 125, 0},
        {"on rows 0 and 1 the later wins", 300, 126, 1},
        {"left edge", 182, 110, 0},
        {"left of the rows", 181, 110, SAVE_PANEL_NO_SELECTION},
        {"right edge", 536, 110, 0},
        {"right of the rows", 537, 110, SAVE_PANEL_NO_SELECTION},
        {"bottom row", 300, 230, 4},
    };
    // Worked from the hot box: pointer y 95 reaches down to 114 and misses row 0, while 96 reaches
    // 115 and hits it. At 126 the box covers 139 to 145 and touches both the end of row 0 at 140
    // and the start of row 1 at 145. Sideways, 182 reaches 201 and 536 begins at 549, the last
    // hits on either side.
    for (const auto& c : cases) {
        engine.pointerX = c.pointerX;
        engine.pointerY = c.pointerY;
        // The right control key selects as well as the left one that clickAt uses.
        engine.keyHeld[KEY_RCTRL] = 1;
        EXPECT_EQ(handleSavePanelClick(panel, SAVE_PANEL_NO_SELECTION), c.chosen) << c.name;
    }
}

// [SECTION] In the real game: saving from the base screen.

fs::path file(const std::string& folder, int slot) {
    char name[16];
    std::snprintf(name, sizeof name, "save%.2d.dat", slot);
    return fs::path(folder) / name;
}

// The button goes down two frames after the move, so a click given for frame 5 is pressed at frame
// 7. Frames given to later calls must leave room for that.
void click(std::vector<ScenarioInput>& inputs, int frame, Point at) {
    inputs.push_back({.frame = frame, .kind = ScenarioInput::PointerMove, .x = at.x - 16, .y = at.y - 16});
    inputs.push_back({.frame = frame + 2,
                      .kind = ScenarioInput::MouseDown,
                      .code = MOUSE_BUTTON_LEFT,
                      .x = at.x - 16,
                      .y = at.y - 16});
}

// The added 16 cancels the one click takes off, so the pointer itself lands on 350, 500 and 710,
// 500.
constexpr Point SAVE_ICON = {350 + 16, 500 + 16}, EXIT_ICON = {710 + 16, 500 + 16};

TEST(SavePanelOnScreen, SavingFromTheBaseScreenWritesTheChosenSlot) {
    Scenario s;
    s.entry = [] {
        startEngineForTests();
        campaignOptions.musicOn = 0;
        game.cash = 4321;
        std::snprintf(game.currentPlanetName, sizeof game.currentPlanetName, "Hail");
        int section = runBaseScreen();
        // Printed so that the test can find the base screen's return value in the output, as the
        // entry function has no other way to pass it on.
        std::printf("section %d\n", section);
        std::exit(0);
    };
    click(s.inputs, 5, SAVE_ICON);
    click(s.inputs, 15, SAVE_BUTTON); // no slot chosen yet: nothing happens
    click(s.inputs, 25, slotRow(1));
    s.inputs.push_back({.frame = 35, .kind = ScenarioInput::Screenshot, .path = "chosen.png"});
    click(s.inputs, 40, SAVE_BUTTON);
    s.inputs.push_back({.frame = 50, .kind = ScenarioInput::Screenshot, .path = "message.png"});
    click(s.inputs, 55, EXIT_ICON);
    // The save is read after the game has ended, so the folder has to outlast the run; the test
    // removes it at the end.
    s.keepWorkDir = true;
    // The last click is pressed at frame 57, so the limit matters only when EXIT does not end the
    // screen.
    s.maxFrames = 200;
    ScenarioResult r = runScenario(s);
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    EXPECT_NE(r.output.find("section 0"), std::string::npos) << r.output;
    std::string saved = readFile(file(r.workDir, 2).string());
    ASSERT_EQ(saved.size(), size_t(SAVE_RECORD_SIZE)) << "only slot 2 is written";
    SaveRecord stored;
    restoreSaveRecord(stored, reinterpret_cast<const uint8_t*>(saved.data()));
    EXPECT_EQ(stored.campaign.cash, 4321);
    EXPECT_STREQ(stored.campaign.currentPlanetName, "Hail");
    for (int slot : {1, 3, 4, 5}) EXPECT_FALSE(fs::exists(file(r.workDir, slot))) << slot;
    removeTree(r.workDir);
}

} // namespace
