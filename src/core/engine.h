// engine.h: the runtime record shared by every section: input and audio, the star field.
#pragma once
#include <SDL.h>
#include <climits>
#include <cstdint>
#include "core/canvas.h"
#include "core/glyphcolour.h"
#include "core/imagetables.h"
#include "core/textlines.h"
#include "platform/platform.h"

struct Star {
    float x, y;
    int8_t speed; // 1..3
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

constexpr int STAR_COUNT = 200;
constexpr int BUTTON_COUNT = 20;

// What core itself uses: input and audio. The picture drawn into is the canvas's (canvas.h),
// the images the image tables' (imagetables.h), the lines of text the text lines' (textlines.h);
// the records of the layers above are theirs (docs/architecture.md has the picture).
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
// The record as at program load, with what it owned freed and every engine reset step run.
void resetEngineToLoadState();
