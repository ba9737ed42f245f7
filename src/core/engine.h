// engine.h: the runtime record shared by every section, its lists and image tables.
#pragma once
#include <SDL.h>
#include <climits>
#include <cstdint>
#include "platform/platform.h"

struct Craft;
struct Collectable;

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

enum GlyphColour : int8_t {
    GLYPH_WHITE = 0,
    GLYPH_RED = 1,
    GLYPH_YELLOW = 2,
    GLYPH_GREEN = 3,
    GLYPH_CYAN = 4,
    GLYPH_OUTLINE = 5,
    GLYPH_SHEET_COUNT = 6,
};

enum LoopStateInFlight : int8_t {
    LOOP_FLYING = 0,
    LOOP_FINISHED = 1,
    LOOP_EXIT_DASH = 2,
    LOOP_EXIT_DRIFT = 3,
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

struct EngineState {
    // Input and loop control
    InputEvent lastEvent;
    int8_t loopState;
    SDL_RWops* extractedStream;
    float musicLevel;
    int8_t waveSlotCount;
    float scrollVelocityX, scrollVelocityY;
    bool currentMusic; // a track is loaded in the mixer
    Craft* projectileListHead;
    Craft* projectileListTail;
    Craft* explosionListHead;
    Craft* explosionListTail;
    Collectable* collectableListHead;
    Collectable* collectableListTail;
    Craft* debrisListHead;
    Craft* debrisListTail;
    int32_t pointerX, pointerY;
    int8_t commsPage;
    int8_t blinkCounter;
    int8_t shieldLowMark;
    int8_t shieldMidMark;
    float targetBarScale;
    int8_t targetSlot;
    int8_t arrowImage;
    int32_t arrowTimer;
    uint32_t missionEndTime;
    uint32_t nextClockTick;
    int32_t missionSeconds;
    int8_t timerActive;
    uint32_t nextTimerTick;
    int8_t timerSeconds;
    int8_t timerMinutes;
    int8_t enemiesCleared;
    int32_t reinforcementTimer;
    int8_t paused;
    int8_t inputMode;
    int8_t audioChannels;
    char homeDirectory[PATH_MAX]; // the saves' folder: as long a path as the system opens
    uint8_t keyHeld[KEY_CODE_COUNT];
    uint8_t buttonHeld[BUTTON_COUNT];
    int8_t cheatMenuUnlocked;
    int8_t infiniteShield, infiniteCash, infiniteAmmo, infiniteTime;
    int8_t creditsRequested;
    int8_t screen; // ScreenId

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
extern char typedText[26];
extern Star stars[STAR_COUNT];

void setEngineDefaults();         // initial values (the object lists: allocateObjectLists)
void prepareStars(unsigned seed); // seeds the generator, then fills the stars from it
void mapColourTable();            // maps the 13 colours to the display format
void freeGraphics();              // frees every image table slot (keeps display, backdrop, glyphs)
void clearHudLines();             // hides the radio line and the three info lines
// The record as at program load, with what it owned freed and every engine reset step run.
void resetEngineToLoadState();
