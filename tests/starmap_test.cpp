// The planet files and the system map: what the loader keeps, which planets the map shows,
// where they turn, and what choosing one does in the first system and in the others.
#include <algorithm>
#include <cmath>
#include <span>
#include <cstring>
#include <string>
#include <vector>

#include "campaign/basescreen.h"
#include "state/gamestate.h"
#include "campaign/progress.h"
#include "campaign/starmap.h"
#include "game/startup.h"
#include "core/messages.h"
#include "gfx_fixture.h"
#include "platform/platform.h"
#include "scenario.h"

using namespace gfx;

namespace {

constexpr int FIRST_PLANET_IMAGE = 40; // planet k of the fixtures shows image 40 + k
constexpr int PLANET_SIZE = 24;
constexpr int NO_IMAGE = 150; // outside the image table

// Red climbs by 20 a planet, from 40 to 220 for planet 9, so it still fits a byte and no two
// planets share a colour. None is the grey of the orbits or the yellow of a mission mark, so a
// pixel's value alone tells what was drawn there.
SDL_Color planetColour(int k) { return {Uint8(40 + 20 * k), 200, Uint8(10 + k), 255}; }

// A planet file: ten orbit lines from the steps, then ten message blocks.
std::string planetFile(const std::vector<int>& steps, int image = -1) {
    std::string text;
    // steps is read at indices 0 to PLANET_COUNT - 1, so a caller must pass at least that many.
    // With image left at -1 planet k gets its own picture, 40 + k; otherwise the ten share the one
    // given.
    for (int k = 0; k < PLANET_COUNT; k++)
        text += std::to_string(steps[k]) + " Planet" + std::to_string(k) + " " +
                std::to_string(image >= 0 ? image : FIRST_PLANET_IMAGE + k) + "\n";
    for (int k = 0; k < PLANET_COUNT; k++) text += std::to_string(k) + " -1 NONE\nSubject\nMessage\n";
    return text;
}

// The map starts at radius 50 and adds each later step, so planet k circles at 50 + 20 * k: 50 for
// planet 0 and 230 for planet 9, which keeps the whole system on the map.
const std::string evenOrbits = planetFile({0, 20, 20, 20, 20, 20, 20, 20, 20, 20});

// Feeds made-up planet files to the loader and judges the map by the pixels it leaves on
// canvas.display. A planet's image is a bare pointer into the shared image table and is not
// cleared between tests, so a test must load a system before it draws.
class StarmapTest : public DrawTest {
protected:
    std::vector<Entry> fixtureEntries() const override {
        // Each odd entry tries one rule of the loader: a name too long for its field, a step of
        // -1, an image index past the table, words after the face, a face that does not exist and
        // a block with CR LF endings. The tenth block is filled in too, so a reader that lost its
        // place earlier shows up there.
        const std::string loaderFile =
            "0 Aa 31\n"
            "30 A_name_much_longer_than_the_fifty_one_characters_a_planet_can_keep 32\n"
            "-1 Cc 150\n"
            "5 Dd 33\n5 Ee 33\n5 Ff 33\n5 Gg 33\n5 Hh 33\n5 Ii 33\n5 Jj 34\n"
            "12 2 FACE_VUDEV trailing words are skipped\n"
            "The subject, spaces and all\n"
            "The message line, also whole\n"
            "3 -1 FACE_NOBODY\nS1\nM1\n"
            "4 1 FACE_CREW\r\nS2\r\nM2\r\n"
            "0 -1 NONE\nS\nM\n0 -1 NONE\nS\nM\n0 -1 NONE\nS\nM\n0 -1 NONE\nS\nM\n"
            "0 -1 NONE\nS\nM\n0 -1 NONE\nS\nM\n9 3 FACE_REZIZO\nLast subject\nLast message\n";
        // game.system picks the file: 0 is the loader's odd one, 1 has ten planets on the map, 2
        // breaks off at planet 3 and 3 runs out of room after four orbits.
        return {{"gfx/smallFont.bmp", fontBmp()},
                {"data/planets_spirit.dat", loaderFile},
                {"data/planets_eyananth.dat", evenOrbits},
                {"data/planets_mordor.dat", planetFile({0, 30, 30, -1, 30, 30, 30, 30, 30, 30})},
                {"data/planets_sol.dat", planetFile({0, 83, 83, 83, 83, 83, 83, 83, 83, 83})}};
    }
    void SetUp() override {
        DrawTest::SetUp();
        for (int k = 0; k < PLANET_COUNT; k++) {
            SDL_Color c = planetColour(k);
            imageTables.sharedImage[FIRST_PLANET_IMAGE + k] = framedBlock(PLANET_SIZE, PLANET_SIZE, c.r, c.g, c.b);
        }
        // The game and the engine's input are globals that outlive a test. A key left held, or a
        // pointer left over a planet, would choose one in the next test. The mission fields of the
        // planets are not reset here.
        game = {};
        std::memset(engine.keyHeld, 0, sizeof engine.keyHeld);
        std::memset(engine.buttonHeld, 0, sizeof engine.buttonHeld);
        engine.pointerX = engine.pointerY = 0;
    }
    void TearDown() override {
        for (int k = 0; k < PLANET_COUNT; k++) {
            SDL_FreeSurface(imageTables.sharedImage[FIRST_PLANET_IMAGE + k]);
            // Emptied as well as freed, so nothing can draw or free the old surface through the
            // table.
            imageTables.sharedImage[FIRST_PLANET_IMAGE + k] = nullptr;
        }
        DrawTest::TearDown();
    }

    // The drawn block of planet k: its left and top edges including the transparent border.
    static bool findPlanet(int k, int& x, int& y) {
        // Scans row by row, so the first hit is the block's top left coloured pixel; one less each
        // way gives the corner of its transparent border. A hit at (342, 257) gives (341, 256).
        // That corner must not be covered by another planet. x and y stay untouched when the
        // planet is not found.
        const SDL_Color c = planetColour(k);
        const uint32_t pixel = SDL_MapRGB(canvas.display->format, c.r, c.g, c.b);
        for (int py = 0; py < SCREEN_HEIGHT; py++)
            for (int px = 0; px < SCREEN_WIDTH; px++)
                if (pixelAt(canvas.display, px, py) == pixel) {
                    x = px - 1;
                    y = py - 1;
                    return true;
                }
        return false;
    }
    static int visiblePlanets() {
        int count = 0, x, y;
        for (int k = 0; k < PLANET_COUNT; k++) count += findPlanet(k, x, y) ? 1 : 0;
        return count;
    }
    static bool orbitDrawn(int radius) {
        const uint32_t grey = SDL_MapRGB(canvas.display->format, 153, 153, 153);
        // Looks at the top, bottom, left and right of the circle about (400, 250). One grey point
        // is enough, since a planet may cover another and a wide orbit leaves the screen: at
        // radius 299 the top point would be at y = -49, while the bottom one is at 549.
        const int points[4][2] = {{400, 250 - radius}, {400, 250 + radius}, {400 - radius, 250}, {400 + radius, 250}};
        for (const auto& p : points)
            if (p[1] >= 0 && p[1] < SCREEN_HEIGHT && pixelAt(canvas.display, p[0], p[1]) == grey) return true;
        return false;
    }
    static void loadSystem(int system) {
        // loadPlanets takes no argument and goes by game.system, so this must be set first.
        game.system = int8_t(system);
        loadPlanets();
    }
    // Pointer so that its hot box lies over the middle of planet k as drawn in the last frame.
    void pointAtPlanet(int k) {
        int x = 0, y = 0;
        ASSERT_TRUE(findPlanet(k, x, y)) << "planet " << k;
        // The hot box lies down and to the right of the pointer position, with its middle about 16
        // pixels along each axis. For a planet drawn at x = 341 the pointer goes to 341 + 12 - 16
        // = 337.
        engine.pointerX = x + PLANET_SIZE / 2 - 16;
        engine.pointerY = y + PLANET_SIZE / 2 - 16;
    }
};

TEST_F(StarmapTest, LoaderKeepsEachFieldAndLeavesTheMissionsAlone) {
    // Set before loading, so that the last two checks can tell whether the loader wrote over them.
    planets[1].missionId = 7;
    planets[1].missionState = -2;
    // The complaint about image 150 goes to stderr, so the capture has to surround the load.
    testing::internal::CaptureStderr();
    loadSystem(0);
    const std::string printed = testing::internal::GetCapturedStderr();

    EXPECT_EQ(planets[0].orbit, 0);
    EXPECT_STREQ(planets[0].name, "Aa");
    EXPECT_EQ(planets[0].image, imageTables.sharedImage[31]);
    EXPECT_EQ(planets[1].orbit, 30);
    EXPECT_EQ(std::strlen(planets[1].name), sizeof planets[1].name - 1) << "a long name is cut to the field";
    EXPECT_EQ(planets[2].orbit, -1);
    EXPECT_EQ(planets[2].image, nullptr) << "an index past the image table gives no picture";
    EXPECT_NE(printed.find("data/planets_spirit.dat:3: image 150 is outside 0..99"), std::string::npos) << printed;
    // The bad index in the third line must not stop the reading: the tenth orbit line still gets
    // its picture.
    EXPECT_EQ(planets[9].image, imageTables.sharedImage[34]);

    EXPECT_EQ(planets[0].briefNumber, 12);
    EXPECT_EQ(planets[0].messageRow, 2);
    EXPECT_EQ(planets[0].face, FACE_VUDEV);
    EXPECT_STREQ(planets[0].subject, "The subject, spaces and all");
    EXPECT_STREQ(planets[0].message, "The message line, also whole");
    EXPECT_EQ(planets[1].face, -1) << "a word that names no face";
    EXPECT_EQ(planets[2].face, FACE_CREW);
    EXPECT_STREQ(planets[2].subject, "S2") << "a line ending in CR LF";
    // The last block comes out right only if the extra words in the first one and the CR LF
    // endings in the third did not shift the lines read after them.
    EXPECT_EQ(planets[9].briefNumber, 9);
    EXPECT_EQ(planets[9].messageRow, 3);
    EXPECT_STREQ(planets[9].message, "Last message");

    EXPECT_EQ(planets[1].missionId, 7);
    EXPECT_EQ(planets[1].missionState, -2);
}

TEST_F(StarmapTest, MapShowsPlanetsUpToTheFirstOffTheMapOrPastTheLastOrbit) {
    // Radii are running sums from 50. System 2 gives 50, 80 and 110, then the step of -1 ends the
    // map although the steps after it are 30 again. System 3 gives 50, 133, 216 and 299, and the
    // next, 382, lies past the last orbit.
    struct Case {
        const char* what;
        int system;
        int visible;
        std::vector<int> drawnRadii, missingRadii;
    } cases[] = {
        {"ten planets 20 apart", 1, 10, {50, 90, 230}, {250}},
        {"planet 3 has step -1", 2, 3, {50, 80, 110}, {140}},
        {"a radius of 299 is drawn, 382 is not", 3, 4, {50, 133, 216, 299}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadSystem(c.system);
        // The display keeps the previous case's picture, whose planets and orbits would otherwise
        // be counted again.
        clearDisplay();
        // 0 means that no planet was chosen: SetUp left the pointer in the corner and no key held.
        EXPECT_EQ(drawSystemMap(300.0f, 300.0f), 0);
        EXPECT_EQ(visiblePlanets(), c.visible);
        for (int r : c.drawnRadii) EXPECT_TRUE(orbitDrawn(r)) << "radius " << r;
        for (int r : c.missingRadii) EXPECT_FALSE(orbitDrawn(r)) << "radius " << r;
    }
}

TEST_F(StarmapTest, EachPlanetOutwardTurnsAtThreeQuartersOfTheSpeedInside) {
    loadSystem(1);
    for (float angle : {300.0f, 300.01f, 301.5f}) {
        clearDisplay();
        drawSystemMap(angle, angle);
        float a = angle;
        for (int k = 0; k < 3; k++) {
            // The innermost planet is slowed too: 300 becomes 225 for planet 0, 168.75 for planet
            // 1 and 126.5625 for planet 2. The product stays a float, because another rounding
            // could move a planet by a pixel.
            a *= 0.75f;
            const int radius = 50 + 20 * k;
            int x = 0, y = 0;
            ASSERT_TRUE(findPlanet(k, x, y));
            // Sine gives x and cosine y, so angle 0 is straight below the sun. The point is cut to
            // a whole pixel before half the picture is taken off: at 300 planet 0 has sin(225) *
            // 50 + 400 = 353.5, cut to 353, and its left edge is at 341.
            EXPECT_EQ(x, int(std::sin(double(a)) * radius + 400) - PLANET_SIZE / 2)
                << "planet " << k << " at " << angle;
            EXPECT_EQ(y, int(std::cos(double(a)) * radius + 250) - PLANET_SIZE / 2)
                << "planet " << k << " at " << angle;
        }
    }
}

TEST_F(StarmapTest, HoveringShowsTheNameAndSelectChoosesThePlanet) {
    struct Case {
        const char* what;
        int system;
    } cases[] = {{"Spirit: the player is there at once", 0}, {"elsewhere: only the destination", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadSystem(c.system);
        // The first system's file names pictures 31 to 34 and one that does not exist, so the
        // coloured blocks are put in here for findPlanet to recognise.
        for (Planet& p : planets) p.image = imageTables.sharedImage[FIRST_PLANET_IMAGE + (&p - planets)];
        std::snprintf(planets[1].name, sizeof planets[1].name, "Twenty_four_letters_long");
        planets[1].missionId = 4;
        // Known values for where the player is, so the second case can show that choosing a
        // destination leaves them as they were.
        game.currentPlanet = 0;
        game.missionNumber = 1;
        std::snprintf(game.currentPlanetName, sizeof game.currentPlanetName, "Aa");

        clearDisplay();
        // The first drawing only shows where planet 1 is; the pointer can be aimed after that, and
        // the second drawing sees it hovering.
        drawSystemMap(300.0f, 300.0f);
        pointAtPlanet(1);
        clearDisplay();
        EXPECT_EQ(drawSystemMap(300.0f, 300.0f), 0) << "hovering alone chooses nothing";
        const std::vector<int> label = litColumns(canvas.display, HOVER_LABEL_Y + GLYPH_ROW, 0, SCREEN_WIDTH);
        ASSERT_FALSE(label.empty()) << "the name shows under the map";
        // 24 letters of 9 pixels are 216 wide, so the centred name starts at (800 - 216) / 2 =
        // 292. The 3 columns of slack allow for a first letter whose ink begins inside its cell.
        const int centredX = (800 - 9 * 24) / 2;
        EXPECT_LE(std::abs(label.front() - centredX), 3);

        engine.keyHeld[KEY_RCTRL] = 1;
        EXPECT_EQ(drawSystemMap(300.0f, 300.0f), 1);
        // Were the key still held, the next frame would choose again from the same press.
        EXPECT_EQ(engine.keyHeld[KEY_RCTRL], 0) << "the select input is used up";
        EXPECT_EQ(game.targetPlanet, 1);
        if (c.system == 0) {
            EXPECT_EQ(game.currentPlanet, 1);
            // In the first system the planet's missionId becomes the mission to fly in the same
            // step.
            EXPECT_EQ(game.missionNumber, 4);
            EXPECT_STREQ(game.currentPlanetName, "Twenty_four_letters") << "19 characters are kept";
        } else {
            EXPECT_EQ(game.currentPlanet, 0);
            EXPECT_EQ(game.missionNumber, 1);
            EXPECT_STREQ(game.currentPlanetName, "Aa");
            EXPECT_STREQ(game.targetPlanetName, "Twenty_four_letters");
        }
    }
}

// Every planet is named under it without a pointer on it; a planet with a mission to fly now is
// marked in yellow, its name too, and a locked or finished one is not.
TEST_F(StarmapTest, PlanetsAreNamedAndThoseWithAMissionMarked) {
    loadSystem(3); // orbits 83 pixels apart: no planet's mark or name lies near another
    for (Planet& p : planets) p.image = imageTables.sharedImage[FIRST_PLANET_IMAGE + (&p - planets)];
    // The loader leaves mission fields alone, so those of an earlier test could still be set and
    // would mark the wrong planets.
    for (Planet& p : planets) p.missionId = -1;
    planets[0].missionId = 7; // open
    planets[0].missionState = PLANET_OPEN;
    planets[1].missionId = 8; // locked
    planets[1].missionState = -1;
    planets[2].missionId = 9; // done
    planets[2].missionState = PLANET_DONE;
    clearDisplay();
    drawSystemMap(300.0f, 300.0f);
    const uint32_t yellow = SDL_MapRGB(canvas.display->format, 255, 255, 0);
    for (int k = 0; k < 3; k++) {
        int x = 0, y = 0;
        ASSERT_TRUE(findPlanet(k, x, y)) << "planet " << k;
        int yellowPixels = 0, lit = 0;
        // The window reaches 8 pixels above the picture, 30 below it and 20 to either side, enough
        // for the mark and the name while staying clear of the next orbit's planet.
        for (int py = y - 8; py < y + PLANET_SIZE + 30; py++)
            for (int px = x - 20; px < x + PLANET_SIZE + 20; px++) {
                // A planet near the edge pushes the window off the screen, where there are no
                // pixels to read.
                if (px < 0 || py < 0 || px >= SCREEN_WIDTH || py >= SCREEN_HEIGHT) continue;
                yellowPixels += pixelAt(canvas.display, px, py) == yellow;
                // Counted only from below the picture's bottom edge, so the planet itself does not
                // pass for its name.
                lit += py >= y + PLANET_SIZE + 1 && !isBlack(canvas.display, px, py);
            }
        EXPECT_GT(lit, 20) << "planet " << k << " is named under it";
        if (k == 0)
            EXPECT_GT(yellowPixels, 40) << "the open mission's planet is marked";
        else
            EXPECT_EQ(yellowPixels, 0) << "planet " << k << " has no mission to fly now";
    }
}

TEST_F(StarmapTest, ThePointerHotBoxTouchingAnEdgeCounts) {
    loadSystem(1);
    clearDisplay();
    drawSystemMap(300.0f, 300.0f);
    int x = 0, y = 0;
    ASSERT_TRUE(findPlanet(0, x, y));
    // Level with the planet's top the hot box falls within its height, so the result turns on x
    // alone.
    engine.pointerY = y;
    // For a planet at x = 341, 24 wide, pointer positions 322 to 352 choose it and 321 and 353
    // just miss. The pairs sit on both sides of each limit, so a change of < to <= in the overlap
    // test would show.
    for (auto [pointerX, chosen] : {std::pair{x - 19, 1}, std::pair{x - 20, 0}, std::pair{x + PLANET_SIZE - 13, 1},
                                    std::pair{x + PLANET_SIZE - 12, 0}}) {
        engine.pointerX = pointerX;
        engine.buttonHeld[PAD_FIRE] = 1;
        EXPECT_EQ(drawSystemMap(300.0f, 300.0f), chosen) << "pointer x " << pointerX << ", planet x " << x;
        // A miss may leave the button held, so it is let go here and each position starts from a
        // fresh press.
        engine.buttonHeld[PAD_FIRE] = 0;
    }
}

} // namespace

// [SECTION] The planet files of the package

namespace {

// Runs the same loader on the planet files of the built package. Plain blocks fill picture slots
// 30 to 34, which is enough for tests that only ask which slot a planet's picture came from.
class PlanetFilesTest : public ::testing::Test {
protected:
    const char* savedPackagePath = nullptr;
    void SetUp() override {
        openVideo();
        useDisplay();
        savedPackagePath = packagePath;
        packagePath = QV_PAK_FILE;
        for (SDL_Surface*& picture : pictures()) picture = framedBlock(8, 8, 200, 200, 200);
    }
    void TearDown() override {
        packagePath = savedPackagePath;
        for (SDL_Surface*& picture : pictures()) {
            SDL_FreeSurface(picture);
            picture = nullptr;
        }
    }
    // The sun and the four planet pictures, as the base screen loads them.
    static std::span<SDL_Surface*> pictures() { return {imageTables.sharedImage + 30, 5}; }
    static void loadSystem(int system) {
        game.system = int8_t(system);
        loadPlanets();
        // Must follow every load: loadPlanets does not touch the missions, so those of the system
        // before would stay on the planets.
        assignSystemMissions(system);
    }
    // Planets 0..k-1 are on the map: before the first step of -1 and within the last orbit.
    static int planetsOnMap() {
        // Planet 0 is taken as on the map without reading its step. With steps of 83 the radius
        // goes 133, 216, 299, then 382 at k = 4, so 4 planets are on the map.
        int radius = 50;
        for (int k = 1; k < PLANET_COUNT; k++) {
            if (planets[k].orbit == -1) return k;
            radius += planets[k].orbit;
            if (radius > 299) return k;
        }
        return PLANET_COUNT;
    }
};

TEST_F(PlanetFilesTest, MissionPlanetsHaveTheirStoryNamesAndAreOnTheMap) {
    struct Named {
        int system, planet;
        const char* name;
    } named[] = {
        {0, 0, "Hail"},   {0, 1, "Pelimor"}, {0, 2, "Oskrel"},  {0, 3, "Vandu"},  {0, 4, "Kethra"},  {1, 0, "Nerod"},
        {1, 1, "Sholat"}, {1, 2, "Irrun"},   {1, 3, "Fennix"},  {1, 4, "Caliva"}, {1, 9, "Dovrel"},  {2, 0, "Odeon"},
        {2, 1, "Mortis"}, {2, 2, "Gharak"},  {2, 3, "Sulphen"}, {2, 4, "Tarvos"}, {2, 5, "Nyx"},     {2, 9, "Ashfall"},
        {3, 8, "Pluto"},  {3, 7, "Neptune"}, {3, 6, "Uranus"},  {3, 5, "Saturn"}, {3, 4, "Jupiter"}, {3, 3, "Mars"},
        {3, 2, "Earth"},  {3, 1, "Venus"},
    };
    for (const Named& n : named) {
        loadSystem(n.system);
        EXPECT_STREQ(planets[n.planet].name, n.name) << "system " << n.system << " planet " << n.planet;
    }
    for (int system = 0; system < SYSTEM_COUNT; system++) {
        loadSystem(system);
        const int onMap = planetsOnMap();
        for (int k = 0; k < PLANET_COUNT; k++) {
            SCOPED_TRACE(std::string(systemNames[system]) + " " + planets[k].name);
            // Pictures are compared by address. The search starts one past the first slot, because
            // that one holds the sun, which no planet may use.
            const auto picture = std::find(pictures().begin() + 1, pictures().end(), planets[k].image);
            EXPECT_NE(picture, pictures().end()) << "one of the four planet pictures";
            // The two hunting tasks are won in interceptions, so their planets stay off the map.
            const int mission = planets[k].missionId;
            const bool wonOnTheLanes = mission == 6 || mission == 12;
            if (mission != -1) {
                // Tested both ways: a mission planet off the map fails, and so does a hunting
                // task's planet that can be reached on it.
                EXPECT_EQ(k < onMap, !wonOnTheLanes);
            }
        }
    }
}

TEST_F(PlanetFilesTest, MessagesOpenTogetherTakeDifferentRowsAndFitTheirBoxes) {
    for (int system = 0; system < SYSTEM_COUNT; system++) {
        SCOPED_TRACE(systemNames[system]);
        loadSystem(system);
        for (const Planet& p : planets) {
            if (p.messageRow == -1) continue;
            EXPECT_NE(p.missionId, -1) << p.name << ": a message from a planet that offers nothing never shows";
            // Text starts at x = 80 with 9 pixels a letter, so a subject may have 30 letters (80 +
            // 270 = 350) and a message 41 (80 + 369 = 449).
            EXPECT_LE(80 + 9 * int(std::strlen(p.subject)), 350) << p.subject << ": runs into INCOMPLETE";
            EXPECT_LE(80 + 9 * int(std::strlen(p.message)), 449) << p.message;
            EXPECT_TRUE(p.messageRow >= 0 && p.messageRow <= 3) << p.name;
            EXPECT_NE(p.face, -1) << p.name;
        }
        // Missions open in waves: each wave must be done before the next unlocks.
        for (int wave = 0; wave < 8; wave++) {
            // One bit for each message row: rows 1 and 3 in use make 2 + 8 = 10, and a second
            // message on row 3 finds its bit already set.
            unsigned rowsUsed = 0;
            bool anyOpen = false;
            for (Planet& p : planets) {
                if (p.missionState != 0 || p.missionId == -1) continue;
                anyOpen = true;
                if (p.messageRow == -1) continue;
                EXPECT_FALSE(rowsUsed & (1u << p.messageRow)) << p.name << " shares row " << int(p.messageRow);
                rowsUsed |= 1u << p.messageRow;
                // Only state 0 counts as open here, so this takes the planet out of the wave and
                // lets unlockNextMissions bring in those that wait for it.
                p.missionState = 1;
            }
            if (!anyOpen) break;
            unlockNextMissions();
        }
    }
}

// Drawn where it passes under the header, neither an orbit nor the planet on it may touch the
// "System : ..." line.
TEST_F(PlanetFilesTest, NoOrbitNorItsPlanetReachesTheSystemHeader) {
    // This test needs the real heights, so the blocks make way for the package's pictures. Freeing
    // comes first, as loading would overwrite the pointers, and both come before loadSystem, which
    // hands the pictures to the planets.
    for (SDL_Surface*& picture : pictures()) {
        SDL_FreeSurface(picture);
        picture = nullptr;
    }
    loadMapPictures();
    const int headerBottom = BASE_SYSTEM_LABEL_Y + TEXT_IMAGE_HEIGHT;
    for (int system = 0; system < SYSTEM_COUNT; system++) {
        loadSystem(system);
        for (int k = 0; k < PLANET_COUNT; k++) {
            const int radius = mapOrbitRadius(k);
            // A negative radius means the planet is not on the map and has nothing to keep clear
            // of the header.
            if (radius < 0) continue;
            ASSERT_NE(planets[k].image, nullptr) << planets[k].name;
            // Half the height is rounded up, so a picture 25 pixels high counts 13 above the
            // orbit.
            const int planetTop = MAP_CENTRE_Y - radius - (planets[k].image->h + 1) / 2;
            EXPECT_GE(MAP_CENTRE_Y - radius, headerBottom)
                << systemNames[system] << ": the orbit of " << planets[k].name;
            EXPECT_GE(planetTop, headerBottom + 2) << systemNames[system] << ": " << planets[k].name << " at the top";
        }
    }
}

// [SECTION] The map on the base screen

// Where planet k is drawn now, found by trying the angles the map can have reached.
bool locatePlanet(int k, int& centreX, int& centreY) {
    SDL_Surface* image = planets[k].image;
    SDL_LockSurface(image); // run-length encoded until locked
    // Two pixels are compared, since the middle one alone could match a star or another planet.
    // The values are raw, so picture and display must share a pixel format.
    const uint32_t middle = pixelAt(image, image->w / 2, image->h / 2);
    const uint32_t nearMiddle = pixelAt(image, image->w / 2 - 3, image->h / 2 + 2);
    SDL_UnlockSurface(image);
    int radius = 50;
    for (int i = 1; i <= k; i++) radius += planets[i].orbit;
    float angle = 300.0f;
    // Tries angles from 300 up to just under 302 in steps of 0.005, slowing each for planet k as
    // the map does: for planet 2, 300 becomes 126.5625.
    for (int turned = 0; turned < 400; turned++, angle += 0.005f) {
        float a = angle;
        for (int i = 0; i <= k; i++) a *= 0.75f;
        // Drawn at the truncated orbit point less half the image, so its middle pixel lands here.
        const int x = int(std::sin(double(a)) * radius + 400);
        const int y = int(std::cos(double(a)) * radius + 250);
        // Keeps both reads, at (x, y) and at (x - 3, y + 2), inside the screen.
        if (x < 3 || x >= SCREEN_WIDTH || y < 0 || y + 2 >= SCREEN_HEIGHT) continue;
        if (pixelAt(canvas.display, x, y) == middle && pixelAt(canvas.display, x - 3, y + 2) == nearMiddle) {
            centreX = x;
            centreY = y;
            return true;
        }
    }
    return false;
}

TEST(StarmapEndToEnd, InSpiritClickingAPlanetStationsThePlayerThere) {
    std::string why;
    ASSERT_TRUE(engineStarts(&why)) << why;
    const std::string folder = makeTempDir("qv-starmap");
    Scenario s;
    s.args = {"-noaudio"};
    s.entry = [] {
        startEngineForTests();
        game.missionNumber = 0;
        advanceCampaign(); // stationed at Hail after the first mission
        runBaseScreen();
        std::exit(0);
    };
    // The steps are spaced some frames apart so that an input is handled and drawn before the next
    // step relies on it. The map must be on the screen by frame 25, when locatePlanet reads the
    // display.
    s.onFrame = [folder](int frame) {
        if (frame == 20) scenarioInject({.frame = 0, .kind = ScenarioInput::MouseDown, .code = MOUSE_BUTTON_RIGHT});
        // Static, because the place found at frame 25 is needed again for the click at frame 28,
        // in a later call.
        static int x = 0, y = 0;
        if (frame == 25) {
            if (!locatePlanet(2, x, y)) std::printf("Oskrel not found\n");
            scenarioInject({.frame = 0, .kind = ScenarioInput::PointerMove, .x = x - 16, .y = y - 16});
        }
        if (frame == 28) {
            platformSavePng(canvas.display, (folder + "/hover.png").c_str());
            scenarioInject(
                {.frame = 0, .kind = ScenarioInput::MouseDown, .code = MOUSE_BUTTON_LEFT, .x = x - 16, .y = y - 16});
        }
        if (frame == 32) {
            platformSavePng(canvas.display, (folder + "/chosen.png").c_str());
            std::printf("stationed %d %s, target %d, mission %d\n", game.currentPlanet, game.currentPlanetName,
                        game.targetPlanet, game.missionNumber);
        }
    };
    // Two more than the last step at frame 32; a later step would need this raised.
    s.maxFrames = 34;
    ScenarioResult r = runScenario(s);
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    // The text printed at frame 32 carries the result out of the scenario, so the two formats must
    // change together.
    EXPECT_NE(r.output.find("stationed 2 Oskrel, target 2, mission 3\n"), std::string::npos) << r.output;
    SDL_Surface* hover = IMG_Load((folder + "/hover.png").c_str());
    ASSERT_NE(hover, nullptr);
    // Oskrel is 6 letters, 54 pixels wide, so centred it runs from 373 to 427, well inside the
    // columns searched.
    EXPECT_FALSE(litColumns(hover, HOVER_LABEL_Y + 7, 340, 460).empty()) << "the planet's name under the map";
    SDL_FreeSurface(hover);
    // When the variable names a folder both pictures are copied there, which has to happen before
    // the temporary folder is removed.
    if (const char* keep = std::getenv("QV_SCENARIO_FRAMES")) {
        for (const char* name : {"hover.png", "chosen.png"})
            writeFile(std::string(keep) + "/StarmapEndToEnd-" + name, readFile(folder + "/" + name));
    }
    removeTree(folder);
}

} // namespace
