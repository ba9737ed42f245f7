// optionspages.h: the four pages of OPTIONS, opened from the title's menu and from the base
// screen's options panel: Controls (every action's key and pad button, rebound by the next press),
// Audio (the switches and the two levels), Game (autofire, the target arrow, screen shake) and
// Display (full screen, the scale). Each is a screen of its own that keys, a pad or a mouse work
// alone; what changes is written to the settings at once.
#pragma once
#include <cstdint>

enum OptionsPage : int8_t {
    PAGE_CONTROLS = 0,
    PAGE_AUDIO,
    PAGE_GAME,
    PAGE_DISPLAY,
    OPTIONS_PAGE_COUNT,
};

extern const char* const OPTIONS_PAGE_NAMES[OPTIONS_PAGE_COUNT]; // "CONTROLS", ...

// Runs the page until the player backs out of it, over the screen's backdrop; the caller draws its
// own screen again afterwards. Music switched on starts the caller's track with `musicLoops`.
void runOptionsPage(OptionsPage page, int musicLoops);
void resetOptionsPagesState(); // as a freshly loaded program has it
