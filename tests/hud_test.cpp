// The flight HUD: the info-line queue, the radio box, faces, the target arrow and bar, the
// shield bar and laser cooling, and the elapsed-time clock.
#include <cstring>
#include <memory>

#include "state/gamestate.h"
#include "flight/flightstate.h"
#include "flight/hud.h"
#include "flight/looks.h"
#include "story/clocks.h"
#include "story/missions.h"
#include "state/craft.h"
#include "game/flightloop.h"
#include "game/startup.h"
#include "gfx_fixture.h"
#include "platform/platform.h"
#include "scenario.h"
#include "state/mission.h"
#include "story/script.h"

using namespace gfx;

namespace {

// Exercises the flight HUD by posting messages or setting craft state, running one draw or clock
// step, and reading back the text slots and the pixels. Slots 0 to 2 of the text lines are the
// info rows from the bottom up, and slot 3 is the radio box; a slot is free once its life is 0.
// The tests rely on the fixture's 9-pixel character step and 800x600 display to work out exact
// columns. The last test instead flies a real mission and inspects two saved frames.
struct Rgb {
    uint32_t red, yellow, green, white;
};

class HudTest : public DrawTest {
protected:
    void SetUp() override {
        // The base must run first, because the colours below are mapped to the format of the
        // display it creates.
        DrawTest::SetUp();
        canvas.colourRed = SDL_MapRGB(canvas.display->format, 255, 0, 0);
        canvas.colourYellow = SDL_MapRGB(canvas.display->format, 255, 255, 0);
        canvas.colourGreen = SDL_MapRGB(canvas.display->format, 0, 255, 0);
        canvas.colourWhite = SDL_MapRGB(canvas.display->format, 255, 255, 255);
        for (int slot : {0, 1, 2, 3}) textLines.line[slot].life = 0;
        // A zeroed alien has shield 0 and so counts as dead, which keeps the target arrow and bar
        // off until a test sets up a target.
        std::memset(aliens, 0, sizeof aliens);
        player = {};
        player.shield = player.maxShield = 100;
        player.x = 400;
        player.y = 300;
        hud.shieldLowMark = 33;
        hud.shieldMidMark = 66;
        missionClock.timerMinutes = -1;
        hud.targetSlot = 0;
        // 0 switches the arrow off; a negative timer would keep it on.
        hud.arrowTimer = 0;
        flight.blinkCounter = 60;
        game = {};
        mission = {};
        // One open objective, so the mission is not complete and its clock runs.
        mission.primary[0].kind = OBJECTIVE_DESTROY;
        mission.primary[0].target = 1;
        mission.primary[0].count = 5;
        missionClock.endTime = 1; // keeps the scripted events out of these tests
        // The largest tick value puts the next clock step out of reach, so the seconds stand still
        // until a test sets this itself.
        missionClock.nextClockTick = ~0u;
        // Covers the arrow pictures, 36 to 43, with white blocks where no image is loaded, so a
        // chosen arrow has something to draw.
        for (int i = 36; i <= 44; i++) {
            if (!imageTables.sharedImage[i]) imageTables.sharedImage[i] = framedBlock(4, 4, 255, 255, 255);
        }
    }
    void TearDown() override {
        freeGraphics();
        DrawTest::TearDown();
    }
    // Returns a string so that the checks compare the text and not the address of the buffer.
    static std::string lineText(int slot) { return textLines.line[slot].text; }
    static int lineLife(int slot) { return textLines.line[slot].life; }
};

// --- info lines -------------------------------------------------------------------------------

TEST_F(HudTest, AFourthInfoLineDropsTheOldest) {
    showInfoLine("first", GLYPH_WHITE);
    showInfoLine("second", GLYPH_RED);
    showInfoLine("third", GLYPH_GREEN);
    EXPECT_EQ(lineText(0), "first");
    EXPECT_EQ(lineText(2), "third");
    // Gives the second line a life unlike the fresh 240, so it can be recognised after it moves to
    // row 0.
    textLines.line[1].life = 100;
    showInfoLine("fourth", GLYPH_YELLOW);
    EXPECT_EQ(lineText(0), "second");
    EXPECT_EQ(textLines.line[0].glyphColour, GLYPH_RED);
    EXPECT_EQ(lineLife(0), 100) << "a moved line keeps its remaining life";
    EXPECT_EQ(lineText(1), "third");
    EXPECT_EQ(lineText(2), "fourth");
    EXPECT_EQ(lineLife(2), 240);
    const InfoLine& newest = textLines.line[2];
    ASSERT_NE(newest.image, nullptr);
    // Six characters at 9 pixels make 54, and centring that on 800 puts the line at x 373.
    EXPECT_EQ(newest.image->w, 9 * 6);
    EXPECT_EQ(newest.x, float((800 - 54) / 2));
}

TEST_F(HudTest, AnExpiringLineLetsTheLinesAboveItMoveDown) {
    showInfoLine("oldest", GLYPH_WHITE);
    showInfoLine("middle", GLYPH_WHITE);
    showInfoLine("newest", GLYPH_WHITE);
    showRadioMessage(-1, "radio", false);
    // With a life of 1 the middle line runs out during the next draw, while the others have plenty
    // left.
    textLines.line[1].life = 1;
    drawHud();
    EXPECT_EQ(lineText(0), "oldest");
    EXPECT_EQ(lineLife(0), 239);
    // The lines are drawn from row 0 up. When row 1 runs out, the newest line slides into it after
    // that row's turn and so keeps its 240, while the oldest has dropped to 239.
    EXPECT_EQ(lineText(1), "newest") << "line 2 moved down to row 1";
    EXPECT_EQ(lineLife(1), 240) << "not drawn again in the frame it moved";
    EXPECT_EQ(lineLife(2), 0) << "row 2 is free";
    EXPECT_EQ(lineLife(3), 239) << "the radio box is not affected";
    showInfoLine("next", GLYPH_WHITE);
    EXPECT_EQ(lineText(2), "next") << "the free row takes the next line";
}

// A count's line takes the place of its own last one while that shows, in its row and with a
// fresh life, wherever the lines have moved it; another count and plain lines stack as usual.
TEST_F(HudTest, ACountReplacesItsOwnLineInPlace) {
    // The numbers identify the counts and are not row numbers: the line for count 4 turns up in
    // rows 2, 1 and 0 below.
    constexpr int KILLS = 0, PODS = 4;
    showCountLine(KILLS, "5 more to go...", GLYPH_CYAN);
    showInfoLine("Laser Overheat!!", GLYPH_WHITE);
    // Lowered so that the 240 found after the replacement proves that the life was renewed.
    textLines.line[0].life = 30;
    showCountLine(KILLS, "Destroy 4 more...", GLYPH_CYAN);
    EXPECT_EQ(lineText(0), "Destroy 4 more...") << "not over the 5 left before";
    EXPECT_EQ(lineLife(0), 240);
    EXPECT_EQ(lineText(1), "Laser Overheat!!");
    EXPECT_EQ(lineLife(2), 0);

    showCountLine(PODS, "Collect 2 more...", GLYPH_YELLOW);
    EXPECT_EQ(lineText(2), "Collect 2 more...") << "another count has a line of its own";

    // The oldest gives way to a fourth line; the pods' line has moved down and is still theirs.
    showInfoLine("Warning: Mine damage to shield!!", GLYPH_RED);
    EXPECT_EQ(lineText(0), "Laser Overheat!!");
    // The pods' line now sits in row 1, below the warning, so a replacement that remembered row 2
    // would overwrite the warning.
    showCountLine(PODS, "1 more to go...", GLYPH_YELLOW);
    EXPECT_EQ(lineText(1), "1 more to go...");
    EXPECT_EQ(lineText(2), "Warning: Mine damage to shield!!");

    // Once its line is gone, a count starts a line again.
    for (int slot : {0, 1, 2}) textLines.line[slot].life = 0;
    // Row 1 still holds the pods' old text but its life is 0, so it must not be matched; the new
    // line starts in row 0.
    showCountLine(PODS, "Collect 1 more...", GLYPH_YELLOW);
    EXPECT_EQ(lineText(0), "Collect 1 more...");
    EXPECT_EQ(lineLife(1), 0);
}

TEST_F(HudTest, InfoLinesAreDrawnCentredFromTheBottomRowUp) {
    showInfoLine("AAAA", GLYPH_WHITE);
    showInfoLine("BB", GLYPH_WHITE);
    drawHud();
    // The rows are 20 pixels apart, with row 0 lowest on the screen.
    EXPECT_EQ(textLines.line[0].y, 525.0f);
    EXPECT_EQ(textLines.line[1].y, 505.0f);
    const std::vector<int> row = litColumns(canvas.display, 525 + 1 + GLYPH_ROW);
    ASSERT_FALSE(row.empty());
    // Four characters take 36 pixels, so the line starts at 382, and with the offsets here the
    // first lit column is 382 as well.
    EXPECT_EQ(row.front(), (800 - 36) / 2 + 1 - 2 + GLYPH_LIT_FIRST);
}

// --- the radio box ----------------------------------------------------------------------------

TEST_F(HudTest, ARadioMessageWithoutForceIsLostWhileAnotherShows) {
    showRadioMessage(-1, "first", false);
    EXPECT_EQ(lineLife(3), 240);
    // Kept to show that the refused message does not even rebuild the box.
    SDL_Surface* box = textLines.radioBox;
    // A value other than 240 reveals whether the refused message renewed the life.
    textLines.line[3].life = 50;
    showRadioMessage(-1, "lost", false);
    EXPECT_EQ(lineText(3), "first");
    EXPECT_EQ(lineLife(3), 50);
    EXPECT_EQ(textLines.radioBox, box);
    showRadioMessage(-1, "urgent", true);
    EXPECT_EQ(lineText(3), "urgent");
    EXPECT_EQ(lineLife(3), 240);
    textLines.line[3].life = 0;
    showRadioMessage(-1, "after", false);
    EXPECT_EQ(lineText(3), "after") << "once the box is gone a plain message shows";
}

TEST_F(HudTest, TheRadioBoxIsBlueWithAFaceAndBlackWithout) {
    imageTables.sharedImage[FACE_RUZ] = framedBlock(50, 50, 0, 200, 0);
    showRadioMessage(FACE_RUZ, "Reziv, on me.", true);
    ASSERT_NE(textLines.radioBox, nullptr);
    EXPECT_EQ(textLines.radioBox->w, 550);
    EXPECT_EQ(textLines.radioBox->h, 60);
    // The box is half transparent when drawn on the display. The colour checks below read its own
    // surface, where the values are still unblended.
    Uint8 alpha = 0;
    SDL_GetSurfaceAlphaMod(textLines.radioBox, &alpha);
    EXPECT_EQ(alpha, 128);
    // A point right of the face and below the first text line, so it shows plain background.
    EXPECT_EQ(colourAt(textLines.radioBox, 300, 55).b, 170);
    EXPECT_EQ(colourAt(textLines.radioBox, 30, 30).g, 200) << "the face at (5, 5)";
    EXPECT_EQ(colourAt(textLines.radioBox, 60 + GLYPH_LIT_FIRST, 5 + GLYPH_ROW).r, 255) << "text from x 60";
    // Column 549 is the last one of the 550-pixel box.
    EXPECT_EQ(colourAt(textLines.radioBox, 549, 30).r, 128) << "grey right edge inside the box";

    showRadioMessage(-1, "No face.", true);
    EXPECT_EQ(colourAt(textLines.radioBox, 300, 55).b, 0);
    EXPECT_EQ(colourAt(textLines.radioBox, 10 + GLYPH_LIT_FIRST, 5 + GLYPH_ROW).r, 255) << "text from x 10";
}

TEST_F(HudTest, LongRadioTextWrapsInsideTheBox) {
    std::string text;
    // At 9 pixels each, 60 characters need 540 pixels, more than one line of the box can take.
    for (int i = 0; i < 12; i++) text += "word "; // 60 characters from x 10 pass 480
    showRadioMessage(-1, text.c_str(), true);
    // The second line lies 16 pixels under the first, so its lit row is 26. Columns 0 and 549 are
    // left out because the box's edge would count as text.
    EXPECT_FALSE(litColumns(textLines.radioBox, 5 + 16 + GLYPH_ROW, 1, 549).empty()) << "a second line";
}

// The match is exact, including case, and the numbers are positions in the shared image table.
TEST(Faces, NamesMapToTheirImagesAndAnythingElseToMinusOne) {
    struct Case {
        const char* name;
        int index;
    } cases[] = {
        {"FACE_REZIV", 90},  {"FACE_RUZ", 91},  {"FACE_VOVUZ", 92}, {"FACE_VUDEV", 93}, {"FACE_REZIZO", 94},
        {"FACE_VURARA", 95}, {"FACE_CREW", 96}, {"face_crew", -1},  {"FACE_", -1},      {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(findFaceIndex(c.name), c.index) << c.name;
}

// --- the target arrow and bar -----------------------------------------------------------------

TEST(TargetArrow, LaterRulesOverrideEarlierOnes) {
    // dx and dy run from the player to the target. An arrow is needed only beyond 400 across or
    // 300 down, half the screen each way, so exactly 400 and 300 give -1. The images run clockwise
    // from 36 for up to 43 for up and left; at (-401, -300) only the horizontal limit is passed,
    // which gives 42.
    struct Case {
        int dx, dy, image;
    } cases[] = {
        {0, 0, -1},       {400, 300, -1},   {-400, -300, -1}, {0, -301, 36},  {0, 301, 40},
        {-401, 0, 42},    {401, 0, 38},     {401, -301, 37},  {401, 301, 39}, {-401, 301, 41},
        {-401, -301, 43}, {-401, -300, 42}, {5, 1000, 40},
    };
    for (const Case& c : cases) EXPECT_EQ(chooseArrowImage(c.dx, c.dy), c.image) << c.dx << "," << c.dy;
}

TEST_F(HudTest, TheArrowShowsOnlyForAVisibleLiveTargetWithNoRadioBox) {
    Craft& target = aliens[12];
    target.shield = 10;
    // 1000 to the right at the same height is off the screen and calls for image 38.
    target.x = player.x + 1000;
    target.y = player.y;
    hud.targetSlot = 12;
    struct Case {
        const char* what;
        int arrowTimer;
        int shield;
        uint32_t flags;
        bool radio;
        int expectedImage;
        int timerAfter;
    } cases[] = {
        {"always on", -1, 10, 0, false, 38, -1},
        {"counting down", 5, 10, 0, false, 38, 4},
        {"off", 0, 10, 0, false, -7, 0},
        {"target dead", -1, 0, 0, false, -7, -1},
        {"target cloaked", -1, 10, CLOAKED, false, -7, -1},
        {"radio box showing", -1, 10, 0, true, -7, -1},
    };
    for (const Case& c : cases) {
        // chooseArrowImage does not return -7 for any offset, so finding it afterwards means that
        // no arrow was chosen.
        hud.arrowImage = -7;
        // A negative timer stays as it is, a positive one drops by one per draw, and 0 means off.
        hud.arrowTimer = c.arrowTimer;
        target.shield = c.shield;
        target.flags = c.flags;
        textLines.line[3].life = c.radio ? 10 : 0;
        // Empties the list so that the count below covers this draw alone.
        discardDirtyRects();
        drawTargetArrow();
        EXPECT_EQ(hud.arrowImage, c.expectedImage) << c.what;
        EXPECT_EQ(hud.arrowTimer, c.timerAfter) << c.what;
        EXPECT_EQ(dirtyCount(), c.expectedImage >= 0 ? 2 : 0) << c.what;
    }
}

TEST_F(HudTest, OnlyTargetsOutsideTheWaveSlotsGetATargetBar) {
    // The scale turns a shield of 40 into 85, half of the 170 pixels that the full bar covers.
    hud.targetBarScale = 85.0f / 40;
    // 9 and 10 lie on either side of the limit: slots below 10 get no bar.
    for (int slot : {0, 9, 10, 24}) {
        clearDisplay();
        aliens[slot].shield = 40;
        hud.targetSlot = int8_t(slot);
        drawHud();
        const bool bar = !isBlack(canvas.display, 620, 555);
        EXPECT_EQ(bar, slot >= 10) << "slot " << slot;
        if (!bar) continue;
        EXPECT_EQ(pixelAt(canvas.display, 620, 555), canvas.colourGreen) << "fresh: full and green";
        // The bar starts at x 620, so its 170th pixel is at 789.
        EXPECT_EQ(pixelAt(canvas.display, 620 + 169, 555), canvas.colourGreen) << "170 pixels when fresh";
        // A quarter left, in red: the bar is as long as what is left.
        clearDisplay();
        aliens[slot].shield = 10;
        drawHud();
        // A quarter of 170 is about 42 pixels, so x 625 is still lit while x 700 is already dark.
        EXPECT_EQ(pixelAt(canvas.display, 625, 555), canvas.colourRed);
        EXPECT_TRUE(isBlack(canvas.display, 700, 555));
    }
    clearDisplay();
    // The target is still the live craft in slot 24, so only the mission number can be what
    // removes the bar.
    game.missionNumber = 10;
    drawHud();
    EXPECT_TRUE(isBlack(canvas.display, 620, 555)) << "mission 10 shows no target bar";
}

// --- the shield bar, laser cooling, the clock -------------------------------------------------

// The shield bar is as long as the shield's share of the full one, all in the colour of how it
// stands: green, yellow under the middle mark, red at the low mark and under, where it blinks;
// white in the flash of a hit.
TEST_F(HudTest, TheShieldBarShowsItsShareInTheColourOfItsState) {
    // The end column follows the shield's share: 100 of 100 ends at 240, 80 at 211 and 60 at 182,
    // about 29 pixels for each 20 points.
    struct Case {
        const char* what;
        int shield, maxShield, blink;
        bool flash;
        // A pointer to a member lets a row say which colour it expects, while the pixel value
        // comes from the display's format.
        uint32_t Rgb::*colour; // at the bar's start; null: nothing there
        int lastLit;           // the bar's last pixel (the number sits at 159..179)
    } cases[] = {
        {"full", 100, 100, 10, false, &Rgb::green, 240},
        {"four fifths", 80, 100, 10, false, &Rgb::green, 211},
        {"under the middle mark", 60, 100, 10, false, &Rgb::yellow, 182},
        {"low, in the lit part of the blink", 20, 100, 30, false, &Rgb::red, 123},
        {"low, in the dark part of the blink", 20, 100, 10, false, nullptr, 0},
        {"a smaller shield", 30, 74, 10, false, &Rgb::yellow, 153},
        {"hit", 80, 100, 10, true, &Rgb::white, 211},
    };
    const Rgb colours = {canvas.colourRed, canvas.colourYellow, canvas.colourGreen, canvas.colourWhite};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearDisplay();
        player.shield = c.shield;
        player.maxShield = c.maxShield;
        // The marks follow the full shield. For 74 they are 24 and 49, so a shield of 30 is
        // yellow; against the marks for 100 it would be red.
        hud.shieldLowMark = int8_t(c.maxShield / 3);
        hud.shieldMidMark = int8_t(2 * c.maxShield / 3);
        flight.blinkCounter = int8_t(c.blink);
        // A hit overrides the state's colour: the shield of 80 is green in an earlier row and
        // white here.
        looks.flashFrames = c.flash ? 3 : 0;
        drawHud();
        if (!c.colour) {
            // In the dark part of the blink even the start of the bar must be black.
            EXPECT_TRUE(isBlack(canvas.display, 100, 555));
            continue;
        }
        EXPECT_EQ(pixelAt(canvas.display, 100, 555), colours.*c.colour);
        EXPECT_EQ(pixelAt(canvas.display, c.lastLit, 552), colours.*c.colour);
        // The lit pixel and the black one right after it fix the length exactly.
        EXPECT_TRUE(isBlack(canvas.display, c.lastLit + 1, 552));
    }
    looks.flashFrames = 0;
}

TEST_F(HudTest, TheMissionClockCountsWholeSecondsWhileTheMissionIsOpen) {
    // Time now moves through platformDelay, so the tick comparisons below do not depend on the
    // speed of the machine.
    platformUseVirtualClock(true);
    missionClock.seconds = 0;
    // Makes the clock due at once, so the first run counts a second without any delay.
    missionClock.nextClockTick = platformTicks();
    runMissionClocks();
    EXPECT_EQ(missionClock.seconds, 1);
    EXPECT_EQ(missionClock.nextClockTick, platformTicks() + 1000);
    // No time has passed and the next tick is 1000 ahead, so this run must not count.
    runMissionClocks();
    EXPECT_EQ(missionClock.seconds, 1) << "not before the next second";
    platformDelay(1000);
    runMissionClocks();
    EXPECT_EQ(missionClock.seconds, 2);

    // This was the only open objective. The delay that follows makes a tick due, so an unchanged
    // count shows that the clock has stopped.
    mission.primary[0].kind = OBJECTIVE_NONE; // nothing left: the mission is complete
    platformDelay(1000);
    runMissionClocks();
    EXPECT_EQ(missionClock.seconds, 2) << "the clock stops once the mission is complete";
    // The virtual clock is a global switch, so it is turned off for the tests that follow.
    platformUseVirtualClock(false);
}

// --- in a real flight ------------------------------------------------------------------------

// Bright pixels (all channels 160 or more) inside a rectangle of a saved frame.
int brightPixels(const std::string& png, int x0, int y0, int w, int h) {
    // A file that does not load gives -1, which no count of pixels can be.
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) return -1;
    // Converted so that the pixel reads do not depend on the format the picture was saved in. The
    // conversion makes a new surface, so both have to be freed.
    SDL_Surface* frame = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0);
    SDL_FreeSurface(loaded);
    int count = 0;
    for (int y = y0; y < y0 + h; y++)
        for (int x = x0; x < x0 + w; x++) {
            const SDL_Color c = colourAt(frame, x, y);
            if (c.r >= 160 && c.g >= 160 && c.b >= 160) count++;
        }
    SDL_FreeSurface(frame);
    return count;
}

// The first mission flown headless: a line posted in flight shows centred above the bottom
// strip for 240 frames and is then restored away; the strips carry their labels throughout.
TEST(HudInFlight, AnInfoLineShowsForItsLifeAndTheStripsStay) {
    std::string why;
    ASSERT_TRUE(engineStarts(&why)) << why;
    // The saved frames in this folder are how the pictures get from the flight to the checks after
    // the run.
    const std::string folder = makeTempDir("qv-hud");
    Scenario s;
    s.package = startupPackage();
    // An upper limit in case the briefing never gives way to the flight; the normal end comes at
    // flight frame 262.
    s.maxFrames = 3000;
    s.entry = [] {
        startEngineForTests();
        campaignOptions.musicOn = 0;
        game.missionNumber = 1;
        runMission();
        std::exit(0);
    };
    constexpr int NOT_YET = -1;
    // Counts frames from the start of the flight and not of the program. It is held by pointer
    // because the callback cannot change a value it has captured by copy.
    auto flightFrame = std::make_shared<int>(NOT_YET);
    s.onFrame = [flightFrame, folder](int frame) {
        // The flight has begun once the player has a sprite and input is back in plain mode. Until
        // then the control key goes down and up in turn every two frames, so each confirm is a
        // separate press.
        if (*flightFrame == NOT_YET && player.sprite[0] && engine.inputMode == INPUT_PLAIN) *flightFrame = 0;
        if (*flightFrame == NOT_YET) {
            // The briefing waits for a confirm.
            if (frame % 4 == 0)
                scenarioPress(ScenarioInput::KeyDown, KEY_LCTRL);
            else if (frame % 4 == 2)
                scenarioPress(ScenarioInput::KeyUp, KEY_LCTRL);
            return;
        }
        const int now = (*flightFrame)++;
        // Nothing else may take the line's rows while it is checked.
        for (int slot = 0; slot < 3; slot++)
            if (now < 300 && textLines.line[slot].life && std::strcmp(textLines.line[slot].text, "HUDHUDHUDHUD"))
                textLines.line[slot].life = 0;
        // Posted at frame 10 with a life of 240, the line ends around frame 250: frame 20 shows it
        // and frame 260 comes after it is gone.
        if (now == 10) showInfoLine("HUDHUDHUDHUD", GLYPH_WHITE);
        if (now == 20) platformSavePng(canvas.display, (folder + "/showing.png").c_str());
        if (now == 260) platformSavePng(canvas.display, (folder + "/gone.png").c_str());
        // Leaves two frames after the last picture, and the status of 0 is what the test expects
        // back.
        if (now == 262) std::exit(0);
    };
    const ScenarioResult r = runScenario(s);
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    const std::string showing = folder + "/showing.png", gone = folder + "/gone.png";
    // "HUDHUDHUDHUD" is 108 pixels wide, centred: x 346 to 454, drawn at y 525.
    EXPECT_GT(brightPixels(showing, 346, 526, 108, 14), 150);
    EXPECT_LT(brightPixels(gone, 346, 526, 108, 14), 20) << "restored from the backdrop once its life ran out";
    // Both frames are checked, because clearing the line must not take the labels of the strips
    // with it.
    for (const std::string& frame : {showing, gone}) {
        EXPECT_GT(brightPixels(frame, 20, 551, 60, 14), 30) << "the \"Shield\" label, " << frame;
        EXPECT_GT(brightPixels(frame, 20, 21, 60, 14), 30) << "the \"Cash: $\" label, " << frame;
    }
    removeTree(folder);
}

} // namespace
