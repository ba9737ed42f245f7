// looks.h: what gives the fight its weight on the screen beyond the sprites: the player's own mark,
// large bursts when large craft go, a short shake of the picture when the player is hit or a big
// wreck goes, and the shield bar's flash on a hit. All of it is drawing: it changes nothing that
// happens, takes no number from the game's random generator (it has one of its own) and is kept
// out of the records a recording checks, so replays stay exact.
#pragma once
#include <SDL.h>
#include <cstdint>

struct Craft;

constexpr int MOST_BURSTS = 24;
constexpr int BURST_SCALES = 2; // twice and three times an explosion's size

struct Burst {
    float x, y; // the centre
    int age;    // frames shown so far; it waits while negative
    int8_t scale;
};

struct LooksState {
    uint32_t draws;     // the looks' own generator: where bursts sit, which way the picture shakes
    int previousShield; // the player's at the last frame: a drop is a hit
    int shakeFrames, shakeLength, shakeStrength;
    int flashFrames; // the shield bar's flash after a hit
    Burst bursts[MOST_BURSTS];
    int burstCount;
    SDL_Surface* burstSource[4];              // the explosion frames the enlarged ones were made from
    SDL_Surface* burstImage[BURST_SCALES][4]; // enlarged, in the display's format with alpha
    SDL_Surface* markSource[2];               // the player's sprites the marks were made for, by facing
    SDL_Surface* markImage[2];
    SDL_Surface* shakenPicture; // the frame being moved, only while a shake lasts
};
extern LooksState looks;

void beginLooks();                             // at launch: nothing bursting or shaking, the generator seeded
void noteWreck(const Craft& craft);            // a craft has just gone: a large one bursts large and shakes the screen
void drawLooks();                              // each flight frame after the explosions: a hit, the bursts, the shake
void drawPlayerMark(int facing, int x, int y); // under the player's sprite at (x, y)
bool shieldFlashLit();                         // the shield bar shows its flash this frame
void resetLooksState();                        // as a freshly loaded program has it
