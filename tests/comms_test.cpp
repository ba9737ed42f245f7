// The comms panel: which planets list a message, which conversation a row opens, how a
// conversation lays faces beside its paragraphs, and the clicks between the two pages.
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "campaign/basescreen.h"
#include "campaign/comms.h"
#include "state/gamestate.h"
#include "campaign/progress.h"
#include "campaign/starmap.h"
#include "game/startup.h"
#include "core/messages.h"
#include "gfx_fixture.h"
#include "platform/platform.h"
#include "scenario.h"
#include "core/images.h"
#include "core/text.h"

using namespace gfx;

namespace {

// The test surfaces have the size that the fit test below gives as the real panel's, so positions
// counted up from the bottom, such as the return label at 400 - 25 = 375, match what a player
// sees.
constexpr int PANEL_W = 450;
constexpr int PANEL_H = 400;
constexpr int FACE_SIZE = 50;

// Red climbs by 25 for each face id, so a pixel's colour tells which face was drawn: FACE_REZIV
// has 60, the next id 85. The byte holds seven steps (60 + 175 = 235); an eighth would wrap round.
SDL_Color faceColour(int face) { return {Uint8(60 + 25 * (face - FACE_REZIV)), 180, 90, 255}; }

// Builds a conversation as the package stores it: the talker's name, a line starting with the
// count, then the lines. The count takes in the face names too, so a face and one paragraph give
// "2 lines follow".
std::string conversation(const std::string& name, const std::vector<std::string>& lines) {
    std::string text = name + "\n" + std::to_string(lines.size()) + " lines follow\n";
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// 25 five-character words: wraps into four lines on the panel (seven words a line).
std::string fourLineParagraph() {
    // At seven words a line, 25 words fill 7 + 7 + 7 + 4, which is the fourth line that the face
    // position test relies on.
    std::string text;
    for (int i = 0; i < 25; i++) text += "word ";
    return text;
}

// Gives each test a small package of made-up conversations, a plain coloured block for each shared
// face, and a game in which no planet sends anything. Tests add senders with sendMessage, call the
// panel code on the surface, and then read single pixels back.
class CommsTest : public DrawTest {
protected:
    SDL_Surface* panel = nullptr;

    std::vector<Entry> fixtureEntries() const override {
        // Each conversation serves a particular case. The one in brief10 is written out by hand
        // because its count, 2, must be smaller than its three lines, which the conversation
        // helper would never produce.
        return {
            {"gfx/smallFont.bmp", fontBmp()},
            {"gfx/face_crew.png", pngOf(FACE_SIZE, FACE_SIZE, 10, 240, 240)},
            {"data/brief3.txt", conversation("Vur Derido", {"FACE_RUZ", "From planet one."})},
            {"data/brief7.txt", conversation("Zodadiv", {"FACE_VUDEV", "From planet four."})},
            {"data/brief8.txt", conversation("Two faces", {"FACE_RUZ", "Short.", "FACE_REZIV", "Short too."})},
            {"data/brief9.txt", conversation("Long first", {"FACE_RUZ", fourLineParagraph(), "FACE_REZIV", "Short."})},
            {"data/brief10.txt", "Counted\n2\nFACE_RUZ\nSaid.\nFACE_VUDEV\n"},
            {"data/brief11.txt", conversation("Crewman", {"FACE_CREW", "Cargo talk."})}};
    }
    void SetUp() override {
        DrawTest::SetUp();
        for (int face = FACE_REZIV; face < FACE_CREW; face++) {
            const SDL_Color c = faceColour(face);
            imageTables.sharedImage[face] = framedBlock(FACE_SIZE, FACE_SIZE, c.r, c.g, c.b);
        }
        // The crewman's picture starts out unloaded, so the test that expects it to be fetched
        // can't pass on an image left by an earlier test.
        imageTables.sharedImage[FACE_CREW] = nullptr;
        panel = createDisplaySurface(PANEL_W, PANEL_H);
        // The game, the planets, the held inputs and the page are globals that outlive a test, so
        // all of them are put back here. Otherwise results would depend on the order in which the
        // tests run.
        game = {};
        game.currentPlanet = 0;
        for (Planet& p : planets) {
            p = {};
            // Row -1 means that the planet sends nothing and state 1 that its mission is done.
            // Either keeps it off the list, so a planet shows only after sendMessage has changed
            // both.
            p.messageRow = -1;
            p.missionState = 1;
            p.face = -1;
        }
        // Has to follow the loop, which clears the whole planet, its name included.
        std::snprintf(planets[0].name, sizeof planets[0].name, "Hail");
        std::memset(engine.keyHeld, 0, sizeof engine.keyHeld);
        std::memset(engine.buttonHeld, 0, sizeof engine.buttonHeld);
        // Page 0 is the list of messages and page 1 an open conversation.
        commsPage = 0;
    }
    void TearDown() override {
        SDL_FreeSurface(panel);
        freeGraphics();
        DrawTest::TearDown();
    }

    // Makes the planet a sender with an open mission. It sets missionState to 0 each time, so a
    // test that wants a finished mission must change the state after this call.
    void sendMessage(int planet, int row, int brief, int face) {
        Planet& p = planets[planet];
        p.messageRow = int8_t(row);
        p.missionState = 0;
        p.briefNumber = int8_t(brief);
        p.face = int8_t(face);
        std::snprintf(p.subject, sizeof p.subject, "Subject %d", planet);
        std::snprintf(p.message, sizeof p.message, "Message %d", planet);
    }
    // Maps the colour into the panel's own pixel format first and then compares whole pixels, so
    // the match is exact and has no tolerance.
    bool colourAtIs(int x, int y, SDL_Color c) const {
        return pixelAt(panel, x, y) == SDL_MapRGB(panel->format, c.r, c.g, c.b);
    }
    // Looks for text, whose lit pixels depend on the letter shapes: one pixel of the colour
    // anywhere from x0 up to but not including x1 is enough.
    bool colourInRow(int y, int x0, int x1, SDL_Color c) const {
        for (int x = x0; x < x1; x++)
            if (colourAtIs(x, y, c)) return true;
        return false;
    }
    // Takes the top left corner where the face should be and samples its centre, well away from
    // the block's frame.
    bool faceAt(int face, int x, int y) const {
        return colourAtIs(x + FACE_SIZE / 2, y + FACE_SIZE / 2, faceColour(face));
    }
    // The top of the face image drawn in the conversation's face column, searching down from y.
    int faceTopFrom(int face, int fromY) const {
        // Searches down column 35, the middle of a face drawn at x 10. The block's frame is one
        // pixel thick and not in the face's colour, so the first match lies one row below the top:
        // a match at 51 gives 50. Without a match the result is -1.
        for (int y = fromY; y < PANEL_H; y++)
            if (colourAtIs(10 + FACE_SIZE / 2, y, faceColour(face))) return y - 1;
        return -1;
    }
    // The pointer with its hot box over this screen point.
    static void pointAt(int x, int y) {
        // The stored pointer position lies 16 pixels left of and above the point that counts for a
        // click.
        engine.pointerX = x - 16;
        engine.pointerY = y - 16;
    }
};

TEST_F(CommsTest, ListShowsTheMessagesOfOpenMissionsInTheirRows) {
    sendMessage(0, 0, 3, FACE_RUZ);
    sendMessage(1, 1, 3, FACE_VUDEV);
    // Must come after sendMessage, which has just marked the mission as open.
    planets[1].missionState = 1;        // its mission is done
    sendMessage(2, 2, 3, -1);           // no face
    sendMessage(3, -1, 3, FACE_VURARA); // sends nothing
    // Starting from the conversation page shows that drawing the list itself switches back to page
    // 0.
    commsPage = 1;
    drawCommsList(panel);

    EXPECT_EQ(commsPage, 0);
    const SDL_Color rowBlue = {0, 0, 119, 255};
    const SDL_Color panelBlue = {0, 0, 37, 255};
    // The rows are 60 pixels apart, so the samples at 106, 166 and 226 fall at the same place in
    // rows 0, 1 and 2.
    EXPECT_TRUE(colourAtIs(5, 106, rowBlue)) << "row 0";
    EXPECT_TRUE(colourAtIs(5, 166, panelBlue)) << "row 1 belongs to a done mission";
    EXPECT_TRUE(colourAtIs(5, 226, rowBlue)) << "row 2";
    EXPECT_TRUE(faceAt(FACE_RUZ, 20, 110));
    EXPECT_TRUE(colourAtIs(20 + FACE_SIZE / 2, 230 + FACE_SIZE / 2, rowBlue)) << "face -1 draws no face";
    // Column 45 runs through the centre of the faces in the list (20 + 25). Scanning its full
    // height shows that neither face was drawn, in whatever row.
    for (int face : {FACE_VUDEV, FACE_VURARA})
        for (int y = 0; y < PANEL_H; y++) ASSERT_FALSE(colourAtIs(45, y, faceColour(face))) << "face " << face;
    EXPECT_TRUE(colourInRow(110 + GLYPH_ROW, 350, 440, SDL_Color{255, 0, 0, 255})) << "INCOMPLETE beside row 0";
    EXPECT_TRUE(faceAt(FACE_REZIV, 20, 15)) << "the header with the player's face";
    EXPECT_TRUE(colourAtIs(440, 40, SDL_Color{0, 34, 0, 255})) << "the header box";
}

// Both halves look at the same pixel: it stays black while a conversation is open and is painted
// once the list is the current page, so the first check can't pass merely because the header never
// reaches that spot.
TEST_F(CommsTest, HeaderIsNotDrawnOverAConversation) {
    commsPage = 1;
    drawCommsHeader(panel);
    EXPECT_TRUE(isBlack(panel, 440, 40));
    commsPage = 0;
    drawCommsHeader(panel);
    EXPECT_FALSE(isBlack(panel, 440, 40));
}

// Planets 1 and 4 share row 1, and planet 4 has the higher index. Its conversation, brief7, shows
// FACE_VUDEV where brief3 would show FACE_RUZ, so the face tells which file was opened.
TEST_F(CommsTest, TwoPlanetsInOneRowOpenTheLaterPlanetsConversation) {
    sendMessage(1, 1, 3, FACE_RUZ);
    sendMessage(4, 1, 7, FACE_VUDEV);
    openConversation(panel, 1);
    EXPECT_EQ(commsPage, 1);
    EXPECT_TRUE(faceAt(FACE_VUDEV, 10, 50));
    EXPECT_FALSE(faceAt(FACE_RUZ, 10, 50));
    EXPECT_TRUE(colourInRow(PANEL_H - 25 + GLYPH_ROW, 15, 180, SDL_Color{255, 255, 255, 255})) << "the return label";
}

// The first face is at 50. After a short paragraph the next one comes 60 lower, at 110. A fourth
// text line starts at 50 + 3 * 16 = 98 and the next face 25 below that, at 123. In brief10 the
// count of 2 is used up by FACE_RUZ and "Said.", so FACE_VUDEV is not drawn.
TEST_F(CommsTest, ConversationPutsEachFaceBesideTheParagraphAfterIt) {
    struct Case {
        const char* what;
        int brief;
        int secondFace;
        int secondFaceY; // -1: not drawn
    } cases[] = {
        {"short paragraphs keep the full face height", 8, FACE_REZIV, 110},
        {"a four-line paragraph pushes the next face below it", 9, FACE_REZIV, 50 + 3 * 16 + 25},
        {"faces count towards the number of lines", 10, FACE_VUDEV, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sendMessage(0, 0, c.brief, FACE_RUZ);
        // Wipes the faces of the previous case, so that a match can only come from the
        // conversation opened next.
        SDL_FillRect(panel, nullptr, 0);
        openConversation(panel, 0);
        EXPECT_EQ(faceTopFrom(FACE_RUZ, 0), 50);
        EXPECT_EQ(faceTopFrom(c.secondFace, 60), c.secondFaceY);
    }
}

// SetUp leaves the crewman's slot empty, so drawing a list row that names him has to load the
// picture. The colour checked is the one given to face_crew.png in the fixture's package.
TEST_F(CommsTest, CrewmanFaceIsFetchedWhenAMessageNeedsIt) {
    sendMessage(0, 0, 11, FACE_CREW);
    drawCommsList(panel);
    ASSERT_NE(imageTables.sharedImage[FACE_CREW], nullptr);
    EXPECT_TRUE(colourAtIs(20 + FACE_SIZE / 2, 110 + FACE_SIZE / 2, SDL_Color{10, 240, 240, 255}));
}

TEST_F(CommsTest, ClicksOpenARowAndReturnToTheList) {
    sendMessage(2, 1, 3, FACE_RUZ);
    drawCommsList(panel);

    // Clicks are in screen coordinates, and the panel's corner is at (170, 70) on the screen.
    // Screen y 200 is therefore panel y 130, in row 0, and 260 is 190, in row 1.
    pointAt(400, 200); // screen row 0: no message there
    handleCommsClick(panel);
    EXPECT_EQ(commsPage, 0) << "no select input, no click";
    engine.keyHeld[KEY_LCTRL] = 1;
    handleCommsClick(panel);
    EXPECT_EQ(commsPage, 0) << "an empty row opens nothing";
    EXPECT_EQ(engine.keyHeld[KEY_LCTRL], 0);

    pointAt(400, 260); // screen row 1
    // The key has to be pressed again, because the click on the empty row used it up.
    engine.keyHeld[KEY_LCTRL] = 1;
    handleCommsClick(panel);
    EXPECT_EQ(commsPage, 1);
    EXPECT_TRUE(faceAt(FACE_RUZ, 10, 50));

    // Panel x is 230 here, to the right of the return button, while 250 on the screen is 80 and
    // hits it. Both are at panel y 380.
    pointAt(400, 450); // beside the return button
    engine.buttonHeld[PAD_FIRE] = 1;
    handleCommsClick(panel);
    EXPECT_EQ(commsPage, 1);
    EXPECT_EQ(engine.buttonHeld[PAD_FIRE], 1) << "a miss leaves the select input";
    pointAt(250, 450);
    // No new press is needed: the miss left the button held, and this hit clears it.
    handleCommsClick(panel);
    EXPECT_EQ(commsPage, 0);
    EXPECT_EQ(engine.buttonHeld[PAD_FIRE], 0);
    EXPECT_TRUE(faceAt(FACE_RUZ, 20, 170)) << "the list is back";
}

} // namespace

// [SECTION] The conversations of the package and the panel on the base screen

namespace {

// Runs the panel against the game's real package instead of a made-up one.
class ConversationFilesTest : public ::testing::Test {
protected:
    const char* savedPackagePath = nullptr;
    void SetUp() override {
        openVideo();
        useDisplay();
        // The path is a global that other tests use too, so it is kept here and put back in
        // TearDown.
        savedPackagePath = packagePath;
        packagePath = QV_PAK_FILE;
        // Sheets built earlier may hold another package's font. They are dropped and built anew,
        // after the path has changed, so that text is drawn and measured in the real font.
        freeGlyphSheets();
        buildGlyphSheets();
    }
    void TearDown() override {
        freeGraphics();
        discardDirtyRects();
        packagePath = savedPackagePath;
    }
};

// Drawn on a panel taller than the real one, a conversation must leave empty the band that the
// real panel gives to the return button and below, or its last lines would be lost.
TEST_F(ConversationFilesTest, EveryMessageOpensAConversationThatFitsThePanel) {
    const int realHeight = 400, returnButtonTop = realHeight - 28;
    SDL_Surface* tall = createDisplaySurface(450, 1000);
    const uint32_t background = SDL_MapRGB(tall->format, 0, 0, 37);
    int opened = 0;
    for (int system = 0; system < SYSTEM_COUNT; system++) {
        // The system must be set before loadPlanets, which fills the planets for the current one.
        game.system = int8_t(system);
        loadPlanets();
        for (int k = 0; k < PLANET_COUNT; k++) {
            const Planet& sender = planets[k];
            if (sender.messageRow == -1) continue;
            char name[32];
            std::snprintf(name, sizeof name, "data/brief%d.txt", sender.briefNumber);
            SCOPED_TRACE(name);
            ASSERT_NE(findInPackage(name, false), -1);
            // With all other missions done, only this planet can answer for its row, even where
            // two planets share one.
            for (Planet& p : planets) p.missionState = 1;
            planets[k].missionState = 0;
            commsPage = 0;
            openConversation(tall, sender.messageRow);
            ASSERT_EQ(commsPage, 1);
            opened++;
            int overflowRow = -1;
            // Scans from row 370 to 959 and stops at the first row with a foreign pixel. The last
            // 40 rows are left out because the tall surface's own return button is there, and the
            // outermost columns are skipped as well.
            for (int y = returnButtonTop - 2; y < tall->h - 40 && overflowRow < 0; y++)
                for (int x = 1; x < tall->w - 1; x++)
                    if (pixelAt(tall, x, y) != background) overflowRow = y;
            EXPECT_EQ(overflowRow, -1) << "text reaches the return button";
            FILE* in = openPackageEntry(name, true);
            char talker[128] = "";
            std::fgets(talker, sizeof talker, in);
            std::fclose(in);
            const std::string title = std::string("+++ Communication with ") + talker;
            // The name still ends in the newline that fgets keeps, hence the - 1; the 4 allows for
            // what follows the name. At 9 pixels a character 446 pixels hold 49, and the opening
            // words take 23, which leaves 22 for the name.
            EXPECT_LE(9 * int(title.size() - 1 + 4), 450 - 4) << talker << ": the title is wider than the panel";
        }
    }
    // Guards against a loop that passes because it found no senders.
    EXPECT_EQ(opened, 26);
    SDL_FreeSurface(tall);
}

// The list's header in the game's own font, letter for letter as it must read.
TEST_F(ConversationFilesTest, TheListsHeaderIsSpelledRight) {
    SDL_Surface* panel = createDisplaySurface(450, 400);
    SDL_Surface* wanted = createDisplaySurface(450, 400);
    // Without senders no row is drawn, and only the header is left to compare.
    for (Planet& p : planets) p.messageRow = -1;
    drawCommsList(panel);
    SDL_FillRect(wanted, nullptr, SDL_MapRGB(wanted->format, 0, 0, 37));
    // Draws the expected words at the header's position on the same background. Rows 78 to 99 must
    // then agree pixel for pixel, so a single wrong letter shows.
    drawText("+++ RECEIVED MESSAGES +++", 115, 80, GLYPH_GREEN, NO_WRAP, wanted);
    int differing = 0;
    for (int y = 78; y < 100; y++)
        for (int x = 1; x < 449; x++) differing += pixelAt(panel, x, y) != pixelAt(wanted, x, y);
    EXPECT_EQ(differing, 0);
    SDL_FreeSurface(panel);
    SDL_FreeSurface(wanted);
}

// Plays the whole path from the base screen to an open message and back. The checks use what the
// run leaves behind: its exit status, its printed lines and two saved pictures.
TEST(CommsEndToEnd, OpeningAMessageOnTheBaseScreenAndReturning) {
    std::string why;
    ASSERT_TRUE(engineStarts(&why)) << why;
    const std::string folder = makeTempDir("qv-comms");
    Scenario s;
    s.args = {"-noaudio"};
    s.entry = [] {
        startEngineForTests();
        game.missionNumber = 0;
        advanceCampaign();
        runBaseScreen();
        std::exit(0);
    };
    // The pointer moves two frames before the button goes down, so it is already in place when the
    // press is handled.
    auto click = [](int frame, int x, int y) {
        return std::vector<ScenarioInput>{
            {.frame = frame, .kind = ScenarioInput::PointerMove, .x = x - 16, .y = y - 16},
            {.frame = frame + 2,
             .kind = ScenarioInput::MouseDown,
             .code = MOUSE_BUTTON_LEFT,
             .x = x - 16,
             .y = y - 16}};
    };
    // The presses come at frames 12, 22 and 42: open the panel, open the message in row 2 (320 -
    // 70 = 250, within 226 to 285) and return. The page is recorded in between, at 18, 30 and 50,
    // so a change of timing here must keep that order.
    for (auto [frame, x, y] : {std::tuple{10, 546, 516}, {20, 400, 320}, {40, 250, 450}})
        for (const ScenarioInput& input : click(frame, x, y)) s.inputs.push_back(input);
    s.onFrame = [folder](int frame) {
        if (frame == 18) platformSavePng(canvas.display, (folder + "/list.png").c_str());
        if (frame == 30) platformSavePng(canvas.display, (folder + "/conversation.png").c_str());
        if (frame == 18 || frame == 30 || frame == 50) std::printf("frame %d page %d\n", frame, commsPage);
    };
    // Leaves room for the last record at frame 50.
    s.maxFrames = 52;
    ScenarioResult r = runScenario(s);
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    EXPECT_NE(r.output.find("frame 18 page 0\nframe 30 page 1\nframe 50 page 0\n"), std::string::npos) << r.output;

    SDL_Surface* page = IMG_Load((folder + "/conversation.png").c_str());
    ASSERT_NE(page, nullptr);
    // The message of Oskrel, in row 2, is a crewman's: his face beside the first paragraph.
    SDL_Surface* crew = nullptr;
    {
        // The reference face is decoded from the real package, and the path is restored for the
        // tests that follow.
        const char* saved = packagePath;
        packagePath = QV_PAK_FILE;
        openVideo();
        useDisplay();
        crew = decodePackedImage("gfx/face_crew.png");
        packagePath = saved;
    }
    SDL_LockSurface(crew);
    // Compares the centre of the face. On the screen that is the panel's corner, plus the face's
    // place in the panel, plus half its size: (170 + 10 + 25, 70 + 50 + 25) = (205, 145).
    const SDL_Color want = colourAt(crew, 25, 25), got = colourAt(page, 170 + 10 + 25, 70 + 50 + 25);
    SDL_UnlockSurface(crew);
    // The three channel differences may add up to 5 at most, which allows for slight rounding.
    EXPECT_TRUE(std::abs(want.r - got.r) + std::abs(want.g - got.g) + std::abs(want.b - got.b) < 6);
    SDL_FreeSurface(crew);
    SDL_FreeSurface(page);
    // When the variable names a folder, the pictures are copied there before the temporary folder
    // is removed.
    if (const char* keep = std::getenv("QV_SCENARIO_FRAMES")) {
        for (const char* name : {"list.png", "conversation.png"})
            writeFile(std::string(keep) + "/CommsEndToEnd-" + name, readFile(folder + "/" + name));
    }
    removeTree(folder);
}

} // namespace
