// The status screen's statistics lines and their scroll, and the options panel's switches.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "campaign/basescreen.h"
#include "state/gamestate.h"
#include "campaign/progress.h"
#include "campaign/status.h"
#include "core/audio.h"
#include "gfx_fixture.h"
#include "state/mission.h"

namespace {

class StatusScreen : public gfx::DrawTest {
protected:
    SDL_Surface* panel = nullptr;

    void SetUp() override {
        gfx::DrawTest::SetUp();
        std::memset(&game, 0, sizeof game);
        game.system = 1;
        assignSystemMissions(1);
        panel = createDisplaySurface(600, 330);
    }
    void TearDown() override {
        SDL_FreeSurface(panel);
        for (InfoLine& line : textLines.line) {
            if (line.image) SDL_FreeSurface(line.image);
            line.image = nullptr;
        }
        gfx::DrawTest::TearDown();
    }
    static std::string line(int n) { return textLines.line[n].text; }
};

TEST_F(StatusScreen, LinesShowTheCampaignStatistics) {
    planets[9].missionState = 1; // Eyananth: 6 done; 7 and 8 open; 9, 10, 11 still locked
    game.secondaryObjectivesShown = 4;
    game.secondaryObjectivesDone = 3;
    game.timePlayed = 3725;
    game.accuracy = 42;
    game.kills = 12;
    game.hasVurara = 1;
    game.vuraraEjections = 2;
    buildStatusLines();

    EXPECT_EQ(line(0), "System : Eyananth");
    EXPECT_EQ(line(1), "Missions Completed : 1/3");
    EXPECT_EQ(line(4), "Accuracy : 42%");
    EXPECT_EQ(line(7), "*** Reziv ***");
    EXPECT_EQ(line(8), "Enemies Killed : 12");
    EXPECT_EQ(line(24), "Seconday Missions Completed : 3 / 4 (75%)");
    EXPECT_EQ(line(26), "Total Time : 01:02:05");
    EXPECT_EQ(line(27), "Current Status");
    // Rezizo has not joined: her block stays empty but keeps its place before Vurara's.
    for (int n = 16; n <= 18; n++) EXPECT_EQ(line(n), "") << n;
    EXPECT_EQ(line(19), "*** Vurara ***");
    EXPECT_EQ(line(21), "Ejections : 2");

    struct Place {
        int line;
        float y;
    } places[] = {{0, 400}, {6, 520}, {7, 565}, {15, 725}, {16, 770}, {19, 855}, {21, 895}, {24, 955}};
    for (const Place& p : places) {
        EXPECT_FLOAT_EQ(textLines.line[p.line].y, p.y) << "line " << p.line;
        EXPECT_FLOAT_EQ(textLines.line[p.line].x, 150) << "line " << p.line;
    }
    EXPECT_FLOAT_EQ(textLines.line[26].y, 404);
    EXPECT_FLOAT_EQ(textLines.line[26].x, (800 - 9 * 21) / 2);
    EXPECT_FLOAT_EQ(textLines.line[27].y, 83);
}

TEST_F(StatusScreen, TheFirstSystemCountsTheFirstFlight) {
    game.system = 0;
    game.missionNumber = MISSION_FIRST;
    game.currentPlanet = -1;
    assignSystemMissions(0);
    advanceCampaign(); // the first flight won: at Hail, four missions open and the finale locked
    buildStatusLines();
    EXPECT_EQ(line(1), "Missions Completed : 1/5");

    planets[0].missionState = PLANET_DONE;
    buildStatusLines();
    EXPECT_EQ(line(1), "Missions Completed : 2/5");
}

TEST_F(StatusScreen, NothingShownGivesZeroPercent) {
    buildStatusLines();
    EXPECT_EQ(line(24), "Seconday Missions Completed : 0 / 0 (0%)");
    EXPECT_EQ(line(26), "Total Time : 00:00:00");
}

TEST_F(StatusScreen, ListStartsAgainOnceTheEmptyLine21PassesY65) {
    buildStatusLines(); // no wingmen: line 21 is empty and still steers the restart
    ASSERT_EQ(line(21), "");
    // From 895 at a quarter pixel a frame, line 21 reaches 65 after 3320 frames.
    for (int frame = 0; frame < 3320; frame++) scrollStatusLines(panel);
    EXPECT_FLOAT_EQ(textLines.line[21].y, 65);
    EXPECT_FLOAT_EQ(textLines.line[0].y, 400 - 830);
    scrollStatusLines(panel);
    EXPECT_FLOAT_EQ(textLines.line[21].y, 895);
    EXPECT_FLOAT_EQ(textLines.line[0].y, 400);
}

TEST_F(StatusScreen, ScrollDrawsOnlyTheLinesInsideThePanel) {
    game.kills = 5;
    buildStatusLines();
    for (int frame = 0; frame < 400; frame++) scrollStatusLines(panel); // line 0 at 300, line 8 at 485
    discardDirtyRects();
    clearDisplay();
    scrollStatusLines(panel);
    const int lineZeroRow = 300 + 5, lineEightRow = 485 + 5;
    EXPECT_FALSE(gfx::litColumns(canvas.display, lineZeroRow - 1, 150, 400).empty());
    // Below the panel nothing of line 8 is drawn, though it has moved.
    EXPECT_TRUE(gfx::litColumns(canvas.display, lineEightRow, 150, 400).empty());
}

// A line that has risen into the header bar is gone: none of it shows under the bar's edge.
TEST_F(StatusScreen, ALineLeavesAsItReachesTheHeaderBar) {
    buildStatusLines();
    for (int frame = 0; frame < 1232; frame++) scrollStatusLines(panel); // line 0 at 92, line 1 at 112
    discardDirtyRects();
    clearDisplay();
    scrollStatusLines(panel);
    EXPECT_TRUE(gfx::litColumns(canvas.display, 104, 150, 400).empty()) << "the lower half of line 0";
    EXPECT_FALSE(gfx::litColumns(canvas.display, 117, 150, 400).empty()) << "line 1, whole below the bar";
}

class OptionsPanel : public StatusScreen {
protected:
    SDL_Surface* options = nullptr;
    void SetUp() override {
        StatusScreen::SetUp();
        options = createDisplaySurface(320, 240);
        engine.audioChannels = 0;
    }
    void TearDown() override {
        SDL_FreeSurface(options);
        engine.audioChannels = 2;
        StatusScreen::TearDown();
    }
    // A click with the hot box's centre on the screen point (x, y).
    void clickAt(int x, int y) {
        engine.pointerX = x - 16;
        engine.pointerY = y - 16;
        engine.keyHeld[KEY_LCTRL] = 1;
        handleOptionsClick(options);
        clearSelectInput();
    }
    // Whether a box of the panel is drawn red, read inside its fill.
    bool redAt(int x, int y) {
        SDL_Color c = gfx::colourAt(options, x, y);
        return c.r == 255 && c.g == 0 && c.b == 0;
    }
};

TEST_F(OptionsPanel, SwitchesSetTheirFieldsAndRedMarksTheState) {
    campaignOptions.soundOn = 0;
    clickAt(440, 183);
    EXPECT_EQ(campaignOptions.soundOn, 1);
    EXPECT_TRUE(redAt(192, 64)); // ON box of the SOUND row
    EXPECT_FALSE(redAt(252, 64));
    clickAt(500, 183);
    EXPECT_EQ(campaignOptions.soundOn, 0);
    EXPECT_TRUE(redAt(252, 64));

    // Without an audio device MUSIC ON is remembered but plays nothing.
    clickAt(440, 233);
    EXPECT_EQ(campaignOptions.musicOn, 1);
    EXPECT_FALSE(musicPlaying());

    // ON while already full screen changes nothing; OFF switches it off.
    campaignOptions.fullScreen = 1;
    clickAt(440, 283);
    EXPECT_EQ(campaignOptions.fullScreen, 1);
    clickAt(500, 283);
    EXPECT_EQ(campaignOptions.fullScreen, 0);
}

int settingsWrites;

TEST_F(OptionsPanel, AClickThatChangesASettingHasItWrittenAtOnce) {
    void (*const writer)() = onSettingsChanged;
    onSettingsChanged = [] { settingsWrites++; };
    settingsWrites = 0;
    campaignOptions.soundOn = campaignOptions.musicOn = 1;
    campaignOptions.fullScreen = 0;
    clickAt(440, 183); // SOUND ON, as it is
    clickAt(500, 283); // FULLSCREEN OFF, as it is
    clickAt(460, 333); // the autosave slot is the campaign's, not a setting
    EXPECT_EQ(settingsWrites, 0);
    clickAt(500, 183);
    clickAt(500, 233);
    clickAt(440, 283);
    EXPECT_EQ(settingsWrites, 3);
    onSettingsChanged = writer;
}

TEST_F(OptionsPanel, AutosaveRowCyclesFromNoneThroughFiveSlotsBackToNone) {
    campaignOptions.autosaveSlot = -1;
    const int expected[] = {0, 1, 2, 3, 4, -1};
    for (int slot : expected) {
        clickAt(460, 333);
        EXPECT_EQ(campaignOptions.autosaveSlot, slot);
        EXPECT_EQ(redAt(192, 214), slot != -1) << "slot " << slot;
    }
}

TEST_F(OptionsPanel, NothingChangesWithoutTheSelectInput) {
    campaignOptions.soundOn = 0;
    engine.pointerX = 440 - 16;
    engine.pointerY = 183 - 16;
    handleOptionsClick(options);
    EXPECT_EQ(campaignOptions.soundOn, 0);
}

} // namespace
