// platform.h: the only door to SDL2 for window, presentation, clock, events and the audio device.
// Game code draws into an 800x600 surface and reads translated events; everything else of SDL
// that game code uses (surfaces, blits, mixer chunks) goes through plain SDL calls on those objects.
#pragma once
#include <SDL.h>
#include <cstdint>

enum InputEventType : int8_t {
    EVENT_NONE = 0,
    EVENT_KEY_DOWN,
    EVENT_KEY_UP,
    EVENT_MOUSE_DOWN,   // button: 1 left, 3 right
    EVENT_MOUSE_MOTION, // x, y in 800x600 screen coordinates
    EVENT_BUTTON_DOWN,  // button: the handheld's numbering 0..19
    EVENT_BUTTON_UP,
    EVENT_QUIT,
};

// One translated input event: key codes are the game's own numbers (27 Escape, 273 up ...).
struct InputEvent {
    InputEventType type;
    int key;            // game key code, 0..349
    int button;         // joystick button or mouse button
    int x, y;           // pointer position for mouse events
    char keyName[32];   // the key's name for the typed-key buffer ("q", "space", ...)
};

// Game key codes used by name.
enum : int {
    KEY_ESCAPE = 27,
    KEY_SPACE = 32,
    KEY_P = 112,
    KEY_T = 116,
    KEY_UP = 273,
    KEY_DOWN = 274,
    KEY_RIGHT = 275,
    KEY_LEFT = 276,
    KEY_F11 = 292,
    KEY_F12 = 293,
    KEY_RSHIFT = 303,
    KEY_LSHIFT = 304,
    KEY_RCTRL = 305,
    KEY_LCTRL = 306,
    KEY_CODE_COUNT = 350,
};

bool platformInit();                       // SDL video, audio, joystick; false on failure
void platformQuit();
const char* platformError();
bool platformOpenWindow(bool fullScreen);  // opens the window and the 800x600 display surface
SDL_Surface* platformDisplay();
void platformPresent(SDL_Surface* display);
void platformSetFullScreen(bool on);
void platformSetIcon(SDL_Surface* icon);

uint32_t platformTicks();
void platformDelay(uint32_t ms);
void platformWaitUntil(uint32_t tick);     // sleeps most of the way, then waits out the rest
void platformUseVirtualClock(bool on);     // tests: delays advance time at once

bool platformPollEvent(InputEvent& event); // at most one translated event; false when none
void platformDropPendingEvents();

bool platformOpenAudio(int channels);      // 22050 Hz, signed 16-bit, 1024-sample buffer
void platformCloseAudio();

const char* platformMusicPath(const char* fileName); // private per-process folder for music files
void platformRemoveMusicFolder();
