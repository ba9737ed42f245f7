// The looks of the fight: the player's mark round the ship alone, large bursts for large wrecks,
// the shake of the picture on a hit and a big wreck (and none with the switch off), and that none
// of it takes a number from the game's random generator.
#include <gtest/gtest.h>

#include "core/draw.h"
#include "core/random.h"
#include "flight/looks.h"
#include "flight/options.h"
#include "gfx_fixture.h"
#include "state/craft.h"

using namespace gfx;

namespace {

constexpr int EXPLOSION_FRAMES = 8; // the large explosion's four pictures start here
constexpr int SHIP_W = 12, SHIP_H = 8;

class Looks : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        for (int frame = 0; frame < 4; frame++)
            imageTables.sharedImage[EXPLOSION_FRAMES + frame] = framedBlock(32, 32, 255, 160, 40);
        imageTables.craftImage[0] = framedBlock(SHIP_W, SHIP_H, 90, 110, 140);
        player = Craft{};
        player.shield = player.maxShield = 50;
        player.x = 380;
        player.y = 290;
        flightOptions = FlightOptions{};
        clearDisplay();
        beginLooks();
    }
    void TearDown() override {
        resetLooksState();
        freeGraphics();
        DrawTest::TearDown();
    }
    // A large or small wreck whose picture is w x h, at (x, y).
    static Craft wreck(SDL_Surface* picture, float x, float y) {
        Craft craft{};
        craft.sprite[0] = craft.sprite[1] = picture;
        craft.x = x;
        craft.y = y;
        return craft;
    }
    // Frames in which a white dot drawn at (400, 300) before the looks was no longer there after.
    static int shakenFrames(int frames) {
        int shaken = 0;
        const uint32_t white = SDL_MapRGB(canvas.display->format, 255, 255, 255);
        for (int i = 0; i < frames; i++) {
            clearDisplay();
            putPixel(canvas.display, 400, 300, white);
            drawLooks();
            shaken += pixelAt(canvas.display, 400, 300) != white;
        }
        return shaken;
    }
    static int litPixels(SDL_Rect area) {
        int lit = 0;
        for (int y = area.y; y < area.y + area.h; y++)
            for (int x = area.x; x < area.x + area.w; x++) lit += !isBlack(canvas.display, x, y);
        return lit;
    }
};

TEST_F(Looks, AHitOrABigWreckShakesThePictureUnlessTheSwitchIsOff) {
    SDL_Surface* capital = framedBlock(150, 40, 120, 120, 120);
    SDL_Surface* fighter = framedBlock(40, 20, 120, 120, 120);
    struct Case {
        const char* what;
        std::function<void()> happen;
        bool shakeOn;
        bool shakes;
    } cases[] = {
        {"nothing happens", [] {}, true, false},
        {"the player is hit", [] { player.shield -= 3; }, true, true},
        {"a capital ship goes on the screen", [capital] { noteWreck(wreck(capital, 300, 200)); }, true, true},
        {"a capital ship goes far off it", [capital] { noteWreck(wreck(capital, 2000, 200)); }, true, false},
        {"a fighter goes", [fighter] { noteWreck(wreck(fighter, 300, 200)); }, true, false},
        {"a hit with the shake switched off", [] { player.shield -= 3; }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        beginLooks();
        flightOptions.screenShake = c.shakeOn;
        c.happen();
        const int shaken = shakenFrames(8);
        if (c.shakes)
            EXPECT_GE(shaken, 4);
        else
            EXPECT_EQ(shaken, 0);
    }
    SDL_FreeSurface(capital);
    SDL_FreeSurface(fighter);
}

TEST_F(Looks, AHitFlashesTheShieldBarAndADyingShipShakesOnceAsItGoes) {
    player.shield -= 2;
    int lit = 0;
    for (int i = 0; i < 20; i++) {
        drawLooks();
        lit += shieldFlashLit();
    }
    EXPECT_GT(lit, 0) << "the bar flashes";
    EXPECT_LT(lit, 20) << "briefly, blinking";
    EXPECT_FALSE(shieldFlashLit()) << "and it is over";

    player.shield = 0;
    EXPECT_GT(shakenFrames(20), 10) << "the ship goes: a long shake";
    // The dying ship's shield counts on below 0; that is no new hit.
    for (int i = 0; i < 40; i++) {
        player.shield--;
        drawLooks();
    }
    EXPECT_EQ(shakenFrames(5), 0);
}

TEST_F(Looks, ALargeWreckBurstsLargerThanAnExplosion) {
    SDL_Surface* station = framedBlock(90, 64, 120, 120, 120);
    noteWreck(wreck(station, 300, 200));
    flightOptions.screenShake = false;
    int widest = 0;
    for (int i = 0; i < 28; i++) {
        clearDisplay();
        drawLooks();
        widest = std::max(widest, litPixels({200, 100, 300, 300}));
    }
    EXPECT_GT(widest, 2 * 32 * 32) << "more than an explosion's 32 x 32";
    clearDisplay();
    for (int i = 0; i < 10; i++) drawLooks();
    EXPECT_EQ(litPixels({0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}), 0) << "and it is over";
    SDL_FreeSurface(station);
}

// The mark is a line round the ship's outside in a green of its own; the ship covers the rest.
TEST_F(Looks, ThePlayersMarkRunsRoundTheShip) {
    drawPlayerMark(0, 100, 100);
    const SDL_Color above = colourAt(canvas.display, 105, 100); // the block's solid part starts a pixel in
    EXPECT_GT(above.g, 200);
    EXPECT_LT(above.r, 100);
    EXPECT_TRUE(isBlack(canvas.display, 105, 104)) << "nothing inside the ship";
    EXPECT_TRUE(isBlack(canvas.display, 105, 98)) << "one pixel wide";
}

TEST_F(Looks, NoneOfItTakesANumberFromTheGamesGenerator) {
    seedRandom(77);
    const int expected = nextRandom();
    seedRandom(77);
    SDL_Surface* capital = framedBlock(150, 40, 120, 120, 120);
    noteWreck(wreck(capital, 300, 200));
    player.shield -= 5;
    for (int i = 0; i < 40; i++) {
        drawLooks();
        drawPlayerMark(0, 100, 100);
    }
    player.shield = 0;
    for (int i = 0; i < 40; i++) drawLooks();
    EXPECT_EQ(nextRandom(), expected);
    SDL_FreeSurface(capital);
}

} // namespace
