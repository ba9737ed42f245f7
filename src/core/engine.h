// engine.h: the runtime record shared by every section, its lists and image tables.
#pragma once
#include <SDL.h>
#include <climits>
#include <cstdint>
#include "core/glyphcolour.h"
#include "platform/platform.h"

// One pre-rendered text line of the textLines pool.
struct InfoLine {
    SDL_Surface* image;
    uint8_t life; // frames left on screen
    float x, y;
    int8_t glyphColour;
    char text[255];
};

struct Star {
    float x, y;
    int8_t speed; // 1..3
};

struct DirtyRect {
    int32_t x, y, w, h;
    DirtyRect* next;
};

// The screen that runs the frame loop now; the harness and the test pilots read it, as a player
// reads what is in front of them.
enum ScreenId : int8_t {
    SCREEN_NONE = 0,
    SCREEN_INTRO,
    SCREEN_TITLE,
    SCREEN_CREDITS,
    SCREEN_CUTSCENE,
    SCREEN_BRIEFING,
    SCREEN_FLIGHT,
    SCREEN_SUMMARY,
    SCREEN_GAME_OVER,
    SCREEN_BASE,
    SCREEN_FATAL,
    SCREEN_HOW_TO_PLAY,
    SCREEN_OPTIONS, // a page of OPTIONS, over the title or the base screen
};

enum InputMode : int8_t {
    INPUT_TYPED = 0,
    INPUT_POINTER = 1,
    INPUT_PLAIN = 2,
};

constexpr int SHARED_IMAGE_COUNT = 100;
constexpr int CRAFT_IMAGE_COUNT = 120;
constexpr int HIT_FLASH_OFFSET = 60;
constexpr int SHOP_PANEL_COUNT = 6;
constexpr int TEXT_LINE_COUNT = 70;
constexpr int STAR_COUNT = 200;
constexpr int BUTTON_COUNT = 20;
constexpr int SCREEN_WIDTH = 800;
constexpr int SCREEN_HEIGHT = 600;

// What core itself uses: input, audio, the display and the image tables. The records of the
// layers above are theirs (docs/architecture.md has the picture).
struct EngineState {
    // Input and audio
    InputEvent lastEvent;
    SDL_RWops* extractedStream;
    float musicLevel;
    float scrollVelocityX, scrollVelocityY; // the star field's drift, which flight makes the world's
    bool currentMusic;                      // a track is loaded in the mixer
    int32_t pointerX, pointerY;
    int8_t paused; // the flight is paused: P and Start set it, and so does losing the focus
    int8_t inputMode;
    int8_t audioChannels;
    char homeDirectory[PATH_MAX]; // the saves' folder: as long a path as the system opens
    uint8_t keyHeld[KEY_CODE_COUNT];
    uint8_t buttonHeld[BUTTON_COUNT];
    int8_t cheatMenuUnlocked; // typed on the title screen
    int8_t creditsRequested;  // likewise
    int8_t screen;            // ScreenId

    // Screen, colours and images
    uint32_t colourRed, colourDimRed, colourYellow, colourDimYellow, colourGreen, colourDimGreen, colourBlue,
        colourMidBlue, colourNavy, colourBlack, colourWhite, colourLightGrey, colourGrey;
    SDL_Surface* display;
    SDL_Surface* backdrop;
    SDL_Surface* sharedImage[SHARED_IMAGE_COUNT];
    SDL_Surface* craftImage[CRAFT_IMAGE_COUNT];
    SDL_Surface* glyphSheet[GLYPH_SHEET_COUNT];
    SDL_Surface* shopPanel[SHOP_PANEL_COUNT];
    DirtyRect* dirtyListHead;
    DirtyRect* dirtyListTail;
    InfoLine textLines[TEXT_LINE_COUNT];
    SDL_Rect blitArea;
    SDL_Surface* radioBox;
};

extern EngineState engine;

// What of the engine record play depends on: the input as the game holds it and the star field's
// drift. The display, the images and the audio are what is seen and heard of it.
template <typename Walk> void walkPlayFields(const EngineState& e, Walk& walk) {
    walk.value(e.scrollVelocityX);
    walk.value(e.scrollVelocityY);
    walk.value(e.musicLevel);
    walk.value(e.pointerX);
    walk.value(e.pointerY);
    walk.value(e.paused);
    walk.value(e.inputMode);
    walk.value(e.keyHeld);
    walk.value(e.buttonHeld);
    walk.value(e.cheatMenuUnlocked);
}
extern char typedText[26];
extern Star stars[STAR_COUNT];

void setEngineDefaults();         // initial values (the object lists: allocateObjectLists)
void prepareStars(unsigned seed); // seeds the generator, then fills the stars from it
void mapColourTable();            // maps the 13 colours to the display format
void freeGraphics();              // frees every image table slot (keeps display, backdrop, glyphs)
void clearHudLines();             // hides the radio line and the three info lines
// The record as at program load, with what it owned freed and every engine reset step run.
void resetEngineToLoadState();
