// platform.h: the only door to SDL2 for window, presentation, clock, events and the audio device.
// Game code draws into an 800x600 surface and reads translated events; everything else of SDL
// that game code uses (surfaces and blits) goes through plain SDL calls on those objects.
#pragma once
#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>

enum InputEventType : int8_t {
    EVENT_NONE = 0,
    EVENT_KEY_DOWN,
    EVENT_KEY_UP,
    EVENT_MOUSE_DOWN,   // button: 1 left, 3 right
    EVENT_MOUSE_MOTION, // x, y in 800x600 screen coordinates
    EVENT_BUTTON_DOWN,  // button: the handheld's numbering 0..19
    EVENT_BUTTON_UP,
    EVENT_QUIT,
    EVENT_PAUSE_REQUEST, // the window lost the focus, or the pad being played with was unplugged
    EVENT_TOUCH_DOWN,    // x, y in 800x600 screen coordinates: the first finger on the screen
    EVENT_TOUCH_MOTION,  // that finger moved
    EVENT_TOUCH_UP,      // that finger left the screen
    EVENT_CONTROL_DOWN,  // button: a touch screen's own control of the game's numbering (below)
    EVENT_CONTROL_UP,
};

// One translated input event: key codes are the game's own numbers (27 Escape, 273 up ...).
struct InputEvent {
    InputEventType type;
    int key;          // game key code, 0..349
    int button;       // joystick button or mouse button
    int x, y;         // pointer position for mouse events
    char keyName[32]; // the key's name for the typed-key buffer ("q", "space", ...)
};

// Game key codes used by name.
enum : int {
    KEY_BACKSPACE = 8,
    KEY_RETURN = 13,
    KEY_ESCAPE = 27,
    KEY_SPACE = 32,
    KEY_B = 98,
    KEY_P = 112,
    KEY_S = 115,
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
    KEY_KP_ENTER = 271,
    KEY_CODE_COUNT = 350,
};

// The handheld's button numbers; a standard game controller is mapped onto them.
enum : int {
    PAD_UP = 0,
    PAD_UP_LEFT = 1,
    PAD_LEFT = 2,
    PAD_DOWN_LEFT = 3,
    PAD_DOWN = 4,
    PAD_DOWN_RIGHT = 5,
    PAD_RIGHT = 6,
    PAD_UP_RIGHT = 7,
    PAD_START = 8,
    PAD_LEAVE = 9,           // controller Y
    PAD_LEFT_SHOULDER = 10,  // controller LB
    PAD_RIGHT_SHOULDER = 11, // controller RB
    PAD_SWITCH = 12,         // controller X
    PAD_FIRE = 13,           // controller A
    PAD_SECONDARY = 14,      // controller B
    PAD_BACK = 15,           // controller Back
    PAD_LEFT_STICK = 16,     // the left stick pressed in
    PAD_RIGHT_STICK = 17,
    PAD_LEFT_TRIGGER = 18, // pulled half way
    PAD_RIGHT_TRIGGER = 19,
    PAD_BUTTON_COUNT = 20,
};

enum : int {
    MOUSE_BUTTON_LEFT = 1,
    MOUSE_BUTTON_RIGHT = 3,
};

bool platformInit(); // SDL video, audio, joystick; false on failure
void platformQuit();
const char* platformError();
// False when SDL fell back to a video driver that shows nothing (offscreen, dummy) that
// SDL_VIDEODRIVER did not ask for; `reason` then says why the real drivers failed.
bool platformHasDisplay(char* reason, size_t size);
const char* platformBasePath(); // the executable's folder with a trailing '/', "" when unknown
// A message box for errors met before the game has a window or a font; nothing when there is
// no display or a headless driver was asked for. Returns when the player closes it.
void platformShowErrorBox(const char* title, const char* message);
// How the 800x600 picture fills the window or the screen: to fit, keeping its shape, at any size;
// or by whole multiples only, sharp and even, with black bars. A chosen multiple is also the
// window's size (no larger than the desktop has room for); "whole" opens it at the largest.
enum : int {
    SCALE_WHOLE = -1,
    SCALE_FIT = 0,
    SCALE_MOST = 8, // the largest multiple that can be chosen
};
#ifdef __EMSCRIPTEN__
constexpr int SCALE_DEFAULT = SCALE_WHOLE; // what the page always did
#else
constexpr int SCALE_DEFAULT = SCALE_FIT;
#endif
void platformSetScale(int scale); // SCALE_FIT, SCALE_WHOLE or 1..SCALE_MOST; at once on an open window
int platformScale();
int platformLargestScale();               // the largest whole multiple that fits the desktop, 1 at least
bool platformOpenWindow(bool fullScreen); // opens the window and the 800x600 display surface
SDL_Surface* platformDisplay();
void platformPresent(SDL_Surface* display);
void platformSetFullScreen(bool on);
void platformSetIcon(SDL_Surface* icon);
void platformWindowSize(int& w, int& h);                      // in window coordinates, as mouse events give them
bool platformSavePng(SDL_Surface* surface, const char* path); // an 8-bit RGB PNG
bool platformWritePng(SDL_Surface* surface, FILE* out);       // the same into an open stream
// "screenshot%03d.png" at the first free number in `folder` ("" the working directory, else
// ending in '/'); the path written, or "" when nothing could be written.
const char* platformSaveScreenshot(SDL_Surface* surface, const char* folder);

uint32_t platformTicks();
void platformDelay(uint32_t ms);
void platformWaitUntil(uint32_t tick); // sleeps most of the way, then waits out the rest
void platformUseVirtualClock(bool on); // tests: delays advance time at once

// Virtual time moves only with the game's delays and waits, so what happens cannot depend on how
// fast the machine is; the paced clock also sleeps so that it keeps step with real time.
enum ClockMode : int8_t {
    CLOCK_REAL = 0,
    CLOCK_VIRTUAL = 1,
    CLOCK_PACED = 2,
};
void platformSetClock(ClockMode mode, uint32_t tick); // tick: where virtual time stands now
ClockMode platformClockMode();

bool platformPollEvent(InputEvent& event); // at most one translated event; false when none
// A touch screen's controls of its own (the page's, beside or over the picture, while the game
// asks for them): a stick, whose four directions each hold a control, and buttons. The game
// numbers them; their presses and releases come back as EVENT_CONTROL_DOWN and _UP with that
// number, in order with the other events. The desktop shows none.
enum TouchControlKind : int8_t {
    TOUCH_STICK_UP = 0,
    TOUCH_STICK_DOWN,
    TOUCH_STICK_LEFT,
    TOUCH_STICK_RIGHT,
    TOUCH_MAIN_BUTTON, // the one the thumb rests on: the largest
    TOUCH_BUTTON,
};
struct TouchControl {
    int control;
    TouchControlKind kind;
    const char* label;
};
void platformShowTouchControls(const TouchControl* controls, int count); // count 0: none
bool platformTouchFirst();                         // played by touch before all else: a phone's or a tablet's page
void platformPressControl(int control, bool down); // what the page's controls call
// Adds the pad mappings of an SDL "gamecontrollerdb.txt" file; the number added, -1 when the
// file is missing or unreadable.
int platformAddPadMappings(const char* path);
void platformDropPendingEvents(); // a pending quit request survives

// The audio device plays what `fill` writes: `count` interleaved signed 16-bit samples, called
// on SDL's audio thread. `rate` is a wish: the device's own rate is taken when it has another, up
// to `highestRate`, above which SDL converts. The game's thread changes what `fill` reads only
// between platformLockAudio and platformUnlockAudio.
using AudioFill = void (*)(int16_t* samples, int count);
struct AudioFormat {
    int rate;
    int channels;
};
bool platformOpenAudio(int channels, int rate, int highestRate, AudioFill fill, AudioFormat& opened);
// The same device on SDL's dummy driver: the mixer runs as usual and its output is thrown away.
bool platformOpenSilentAudio(int channels, int rate, int highestRate, AudioFill fill, AudioFormat& opened);
void platformCloseAudio();
bool platformAudioOpen();
void platformLockAudio();
void platformUnlockAudio();

// Pure pieces of the layer, exposed so they can be checked without a window.
struct ScreenRect {
    int x, y, w, h;
};
int windowScaleFor(int usableWidth, int usableHeight); // largest whole multiple of 800x600 that fits
ScreenRect letterboxRect(int outputWidth, int outputHeight);
// Where the picture goes in an output of that size at a scale setting: letterboxed to fit, or the
// largest whole multiple that fits (letterboxed when not even 1x does).
ScreenRect pictureRect(int outputWidth, int outputHeight, int scale);
void windowToScreen(int windowX, int windowY, int windowWidth, int windowHeight, int& x, int& y, int scale = SCALE_FIT);
int translateKeycode(SDL_Keycode key); // game key code, 0 when the game has none
void gameKeyName(int code, char* out, size_t size);
int padDirectionButton(bool up, bool down, bool left, bool right);            // PAD_UP.., -1 centred
int translateSdlEvent(const SDL_Event& event, InputEvent* out, int capacity); // events made

// Hooks for the scenario harness.
void platformInjectEvent(const InputEvent& event); // delivered by the next polls, in order
void platformForgetEvents();                       // empties the queues, quit requests included
InputEvent platformMakeKeyEvent(InputEventType type, int code);
void platformSetPresentHook(void (*hook)(SDL_Surface* display));
void platformSetHeadless(bool on); // present counts frames but uploads nothing
void platformSetTouchFirst(bool on); // a run on a touch screen: platformTouchFirst() says so
bool platformHeadless();
uint32_t platformPresentedFrames();
