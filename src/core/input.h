// input.h: level-based input: held keys and buttons, the menu pointer, the typed-key buffer.
#pragma once
#include <cstdint>

bool pollInput(); // true when it took a press of a key or button, the mouse's move or click, or a touch
void drainInput();
void addTypedKey(const char* keyName);

// Outside pointer mode the mouse sets no flags; the title menu and the option pages read it here
// instead: whether it moved or was clicked since the last look, and where it is now (800x600).
// A finger reports the same way: touching the screen and moving on it move the pointer, and
// lifting it is the click, at the point it left; `pressX`, `pressY` is where that click began
// (where the finger went down; a mouse's click begins and ends in one place), so that a menu
// chooses only what was touched and a finger that slid off it chooses nothing.
struct MouseReport {
    bool moved, clicked;
    bool rightClicked; // the options' way back
    int x, y;
    int pressX, pressY;
};
MouseReport takeMouseReport(); // and forgets the motion and the click
// The player uses a touch screen: their last press was a finger's or an on-screen control's, or
// none has come yet on a screen that is touched first. What to press is told as a tap then.
bool touchInUse();

// One frame of the paused flight: the pause action resumes (P, Start), abandon ends the mission
// (Escape, Back).
enum PauseResult : int8_t {
    PAUSE_GOES_ON = 0,
    PAUSE_ABANDONED = 1,
};
PauseResult pauseStep();

// F11 flips the full-screen switch, which the campaign record keeps; the game sets this.
extern void (*onFullScreenKey)();
void resetInputState(); // as a freshly loaded program has it
