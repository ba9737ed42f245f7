// controlnames.h: how the screens name what to press: the key and the pad button of each control,
// as the player reads them, and the prompts and control lists made from them. Every screen that
// tells the player a key asks here, so the names follow the bindings from one place.
#pragma once
#include <SDL.h>
#include <string>

enum ShownControl : int {
    SHOWN_FLY = 0,
    SHOWN_FIRE,
    SHOWN_SECONDARY,
    SHOWN_SPREAD,
    SHOWN_LEAVE,
    SHOWN_PAUSE,
    SHOWN_ABANDON,
    SHOWN_TARGET_ARROW,
    SHOWN_CONTINUE,   // goes on from a page that waits: the briefing, the summary
    SHOWN_SKIP_LOGOS, // the title's logos give way to any of the keys a newcomer tries
    SHOWN_CHOOSE,     // chooses in a menu or on the base screen
    SHOWN_BACK,
    SHOWN_BUY,
    SHOWN_SELL,
    SHOWN_CONTROL_COUNT,
};

struct ControlNames {
    std::string key;    // "Ctrl", "Arrows"
    std::string button; // "A", "Stick"
};
ControlNames controlNames(ShownControl control);
const char* controlLabel(ShownControl control); // "Fire", "Spread fire"

// "CTRL (PAD: A)": the key and the button as a prompt names them.
std::string controlPrompt(ShownControl control);
std::string inCapitals(std::string text); // as prompts print names
// "PRESS CTRL (PAD: A) TO CONTINUE": a prompt line with the verb after the names.
std::string pressPrompt(ShownControl control, const char* toDoWhat);

// The controls a pilot needs in flight, in the order the briefing and the how-to-play page list
// them.
constexpr ShownControl FLIGHT_CONTROLS[] = {SHOWN_FLY,   SHOWN_FIRE,  SHOWN_SECONDARY,   SHOWN_SPREAD,
                                            SHOWN_PAUSE, SHOWN_LEAVE, SHOWN_TARGET_ARROW};

// The flight controls as a table, `columns` blocks side by side across `width` pixels from (x, y):
// each block a heading row ("Control", "Key", "Pad") in yellow, then its controls' labels in white and their
// key and button in cyan. Returns the y below the last row.
int drawControlsTable(SDL_Surface* dest, int x, int y, int width, int columns);
