// The planet files and the system map: what the loader keeps, which planets the map shows,
// where they turn, and what choosing one does in the first system and in the others.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "campaign/gamestate.h"
#include "campaign/starmap.h"
#include "core/hud.h"
#include "gfx_fixture.h"

using namespace gfx;

namespace {

constexpr int FIRST_PLANET_IMAGE = 40;   // planet k of the fixtures shows image 40 + k
constexpr int PLANET_SIZE = 24;
constexpr int NO_IMAGE = 150;            // outside the image table

SDL_Color planetColour(int k) { return {Uint8(40 + 20 * k), 200, Uint8(10 + k), 255}; }

// A planet file: ten orbit lines from the steps, then ten message blocks.
std::string planetFile(const std::vector<int>& steps, int image = -1) {
    std::string text;
    for (int k = 0; k < PLANET_COUNT; k++)
        text += std::to_string(steps[k]) + " Planet" + std::to_string(k) + " " +
                std::to_string(image >= 0 ? image : FIRST_PLANET_IMAGE + k) + "\n";
    for (int k = 0; k < PLANET_COUNT; k++) text += std::to_string(k) + " -1 NONE\nSubject\nMessage\n";
    return text;
}

const std::string evenOrbits = planetFile({0, 20, 20, 20, 20, 20, 20, 20, 20, 20});

class StarmapTest : public DrawTest {
protected:
    std::vector<Entry> fixtureEntries() const override {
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
            engine.sharedImage[FIRST_PLANET_IMAGE + k] = framedBlock(PLANET_SIZE, PLANET_SIZE, c.r, c.g, c.b);
        }
        game = {};
        std::memset(engine.keyHeld, 0, sizeof engine.keyHeld);
        std::memset(engine.buttonHeld, 0, sizeof engine.buttonHeld);
        engine.pointerX = engine.pointerY = 0;
    }
    void TearDown() override {
        for (int k = 0; k < PLANET_COUNT; k++) {
            SDL_FreeSurface(engine.sharedImage[FIRST_PLANET_IMAGE + k]);
            engine.sharedImage[FIRST_PLANET_IMAGE + k] = nullptr;
        }
        DrawTest::TearDown();
    }

    // The drawn block of planet k: its left and top edges including the transparent border.
    static bool findPlanet(int k, int& x, int& y) {
        const SDL_Color c = planetColour(k);
        const uint32_t pixel = SDL_MapRGB(engine.display->format, c.r, c.g, c.b);
        for (int py = 0; py < SCREEN_HEIGHT; py++)
            for (int px = 0; px < SCREEN_WIDTH; px++)
                if (pixelAt(engine.display, px, py) == pixel) {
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
        const uint32_t grey = SDL_MapRGB(engine.display->format, 153, 153, 153);
        const int points[4][2] = {{400, 250 - radius}, {400, 250 + radius}, {400 - radius, 250}, {400 + radius, 250}};
        for (const auto& p : points)
            if (p[1] >= 0 && p[1] < SCREEN_HEIGHT && pixelAt(engine.display, p[0], p[1]) == grey) return true;
        return false;
    }
    static void loadSystem(int system) {
        game.system = int8_t(system);
        loadPlanets();
    }
    // Pointer so that its hot box lies over the middle of planet k as drawn in the last frame.
    void pointAtPlanet(int k) {
        int x = 0, y = 0;
        ASSERT_TRUE(findPlanet(k, x, y)) << "planet " << k;
        engine.pointerX = x + PLANET_SIZE / 2 - 16;
        engine.pointerY = y + PLANET_SIZE / 2 - 16;
    }
};

TEST_F(StarmapTest, LoaderKeepsEachFieldAndLeavesTheMissionsAlone) {
    planets[1].missionId = 7;
    planets[1].missionState = -2;
    testing::internal::CaptureStdout();
    loadSystem(0);
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_EQ(planets[0].orbit, 0);
    EXPECT_STREQ(planets[0].name, "Aa");
    EXPECT_EQ(planets[0].image, engine.sharedImage[31]);
    EXPECT_EQ(planets[1].orbit, 30);
    EXPECT_EQ(std::strlen(planets[1].name), sizeof planets[1].name - 1) << "a long name is cut to the field";
    EXPECT_EQ(planets[2].orbit, -1);
    EXPECT_EQ(planets[2].image, nullptr) << "an index past the image table gives no picture";
    EXPECT_NE(printed.find("image index 150"), std::string::npos) << printed;
    EXPECT_EQ(planets[9].image, engine.sharedImage[34]);

    EXPECT_EQ(planets[0].briefNumber, 12);
    EXPECT_EQ(planets[0].messageRow, 2);
    EXPECT_EQ(planets[0].face, FACE_VUDEV);
    EXPECT_STREQ(planets[0].subject, "The subject, spaces and all");
    EXPECT_STREQ(planets[0].message, "The message line, also whole");
    EXPECT_EQ(planets[1].face, -1) << "a word that names no face";
    EXPECT_EQ(planets[2].face, FACE_CREW);
    EXPECT_STREQ(planets[2].subject, "S2") << "a line ending in CR LF";
    EXPECT_EQ(planets[9].briefNumber, 9);
    EXPECT_EQ(planets[9].messageRow, 3);
    EXPECT_STREQ(planets[9].message, "Last message");

    EXPECT_EQ(planets[1].missionId, 7);
    EXPECT_EQ(planets[1].missionState, -2);
}

TEST_F(StarmapTest, MapShowsPlanetsUpToTheFirstOffTheMapOrPastTheLastOrbit) {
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
        clearDisplay();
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
            a *= 0.75f;
            const int radius = 50 + 20 * k;
            int x = 0, y = 0;
            ASSERT_TRUE(findPlanet(k, x, y));
            EXPECT_EQ(x, int(std::sin(double(a)) * radius + 400) - PLANET_SIZE / 2) << "planet " << k << " at " << angle;
            EXPECT_EQ(y, int(std::cos(double(a)) * radius + 250) - PLANET_SIZE / 2) << "planet " << k << " at " << angle;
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
        for (Planet& p : planets) p.image = engine.sharedImage[FIRST_PLANET_IMAGE + (&p - planets)];
        std::snprintf(planets[1].name, sizeof planets[1].name, "Twenty_four_letters_long");
        planets[1].missionId = 4;
        game.currentPlanet = 0;
        game.missionNumber = 1;
        std::snprintf(game.currentPlanetName, sizeof game.currentPlanetName, "Aa");

        clearDisplay();
        drawSystemMap(300.0f, 300.0f);
        pointAtPlanet(1);
        clearDisplay();
        EXPECT_EQ(drawSystemMap(300.0f, 300.0f), 0) << "hovering alone chooses nothing";
        const std::vector<int> label = litColumns(engine.display, 545 + GLYPH_ROW, 0, SCREEN_WIDTH);
        ASSERT_FALSE(label.empty()) << "the name shows under the map";
        const int centredX = (800 - 9 * 24) / 2;
        EXPECT_LE(std::abs(label.front() - centredX), 3);

        engine.keyHeld[KEY_RCTRL] = 1;
        EXPECT_EQ(drawSystemMap(300.0f, 300.0f), 1);
        EXPECT_EQ(engine.keyHeld[KEY_RCTRL], 0) << "the select input is used up";
        EXPECT_EQ(game.targetPlanet, 1);
        if (c.system == 0) {
            EXPECT_EQ(game.currentPlanet, 1);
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

TEST_F(StarmapTest, ThePointerHotBoxTouchingAnEdgeCounts) {
    loadSystem(1);
    clearDisplay();
    drawSystemMap(300.0f, 300.0f);
    int x = 0, y = 0;
    ASSERT_TRUE(findPlanet(0, x, y));
    engine.pointerY = y;
    for (auto [pointerX, chosen] : {std::pair{x - 19, 1}, std::pair{x - 20, 0}, std::pair{x + PLANET_SIZE - 13, 1},
                                    std::pair{x + PLANET_SIZE - 12, 0}}) {
        engine.pointerX = pointerX;
        engine.buttonHeld[PAD_FIRE] = 1;
        EXPECT_EQ(drawSystemMap(300.0f, 300.0f), chosen) << "pointer x " << pointerX << ", planet x " << x;
        engine.buttonHeld[PAD_FIRE] = 0;
    }
}

} // namespace
