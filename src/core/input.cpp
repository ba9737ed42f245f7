// input.cpp: one platform event per frame into the held key and button flags, the menu pointer,
// a finger on a touch screen and its controls, the typed-key buffer with its two secret words,
// the pause step, and the two keys that belong to the window rather than to a screen (F11 full
// screen, F12 screenshot).
#include "core/input.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include "core/bindings.h"
#include "core/engine.h"
#include "core/locations.h"
#include "core/messages.h"
#include "core/replay.h"

void (*onFullScreenKey)() = nullptr;

namespace {

constexpr int TYPED_LENGTH = 25;
constexpr int POINTER_STEP = 5;
const char CHEAT_WORD[] = "quillfrogmazelyn";
const char CREDITS_WORD[] = "credits";

// The pointer's hot box lies 13 to 19 pixels right of and below it: a finger points with the
// box's middle, where a mouse's pointer is drawn from its tip.
constexpr int FINGER_HOT_SPOT = 16;
// A finger lifted further than this from where it touched was moving the pointer, not tapping.
constexpr int TAP_SLOP = 12;

MouseReport mouseReport;

// The finger on the screen since the last drain, and where it went down.
struct Touch {
    bool down;
    int x, y;
};
Touch touch;
// Until the first press: whether the screen is touched first.
enum LastUsed : int8_t { LAST_UNKNOWN = -1, LAST_OTHER = 0, LAST_TOUCH = 1 };
LastUsed lastUsed = LAST_UNKNOWN;

void reportMouse(const InputEvent& event) {
    mouseReport.x = event.x;
    mouseReport.y = event.y;
    if (event.type == EVENT_MOUSE_MOTION) {
        mouseReport.moved = true;
    } else if (event.button == MOUSE_BUTTON_LEFT) {
        mouseReport.clicked = true;
        mouseReport.pressX = event.x;
        mouseReport.pressY = event.y;
    } else if (event.button == MOUSE_BUTTON_RIGHT) {
        mouseReport.rightClicked = true;
    }
}

// Outside pointer mode a finger is the mouse's report: touching and moving point, lifting clicks.
void reportTouch(const InputEvent& event) {
    mouseReport.x = event.x;
    mouseReport.y = event.y;
    if (event.type != EVENT_TOUCH_UP) {
        mouseReport.moved = true;
    } else if (touch.down) {
        mouseReport.clicked = true;
        mouseReport.pressX = touch.x;
        mouseReport.pressY = touch.y;
    }
}

// In pointer mode the pointer follows the finger, and a tap (a finger lifted where it touched)
// chooses as a click does.
void pointWithFinger(const InputEvent& event) {
    engine.pointerX = event.x - FINGER_HOT_SPOT;
    engine.pointerY = event.y - FINGER_HOT_SPOT;
    if (event.type == EVENT_TOUCH_UP && touch.down && std::abs(event.x - touch.x) <= TAP_SLOP &&
        std::abs(event.y - touch.y) <= TAP_SLOP)
        pressAction(ACTION_CHOOSE);
}

void takeTouch(const InputEvent& event) {
    if (engine.inputMode == INPUT_POINTER)
        pointWithFinger(event);
    else
        reportTouch(event);
    if (event.type == EVENT_TOUCH_DOWN) touch = {.down = true, .x = event.x, .y = event.y};
    if (event.type == EVENT_TOUCH_UP) touch.down = false;
}

bool isControl(const InputEvent& event) { return event.button >= 0 && event.button < ACTION_COUNT; }

void clearTypedText() {
    std::memset(typedText, ' ', TYPED_LENGTH);
    typedText[TYPED_LENGTH] = '\0';
}

// Into the player's screenshot folder. What came of it is told on the console (the file, or the
// folder that would not take it) and, in flight, on the HUD: other screens keep texts of their
// own in the info lines' slots, and only the HUD shows them.
void takeScreenshot() {
    const std::string folder = screenshotFolder();
    const char* written = preparePlayerFolder(folder) ? platformSaveScreenshot(canvas.display, folder.c_str()) : "";
    if (written[0]) {
        std::error_code unknown;
        const std::filesystem::path where = std::filesystem::absolute(written, unknown);
        std::printf("Screenshot saved as %s\n", unknown ? written : where.c_str());
        if (engine.screen == SCREEN_FLIGHT) showInfoLine("Screenshot saved", GLYPH_WHITE);
        return;
    }
    std::fprintf(stderr, "Couldn't save a screenshot in %s\n",
                 folder.empty() ? "the working directory" : folder.c_str());
    if (engine.screen == SCREEN_FLIGHT) showInfoLine("Could not save the screenshot", GLYPH_RED);
}

void windowKey(int code) {
    if (code == KEY_F11) {
        if (onFullScreenKey) onFullScreenKey();
    } else if (code == KEY_F12) {
        takeScreenshot();
    }
}

// Keyboard players have no stick: in pointer mode the arrow keys stand in for it.
void movePointer() {
    const uint8_t* key = engine.keyHeld;
    const uint8_t* button = engine.buttonHeld;
    if (button[PAD_UP] || key[KEY_UP])
        engine.pointerY -= POINTER_STEP;
    else if (button[PAD_DOWN] || key[KEY_DOWN])
        engine.pointerY += POINTER_STEP;
    if (button[PAD_RIGHT] || key[KEY_RIGHT])
        engine.pointerX += POINTER_STEP;
    else if (button[PAD_LEFT] || key[KEY_LEFT])
        engine.pointerX -= POINTER_STEP;
}

// Returns false when the poll ends without moving the pointer.
bool handleEvent(const InputEvent& event) {
    const bool plain = engine.inputMode == INPUT_PLAIN;
    switch (event.type) {
    case EVENT_KEY_DOWN:
        if (event.key <= 0 || event.key >= KEY_CODE_COUNT) return true;
        if (engine.inputMode == INPUT_TYPED) addTypedKey(event.keyName);
        engine.keyHeld[event.key] = 1;
        if (!plain) engine.paused = 0;
        windowKey(event.key);
        return !plain;
    case EVENT_KEY_UP:
        // The pause key stays held until the pause logic takes it, so one press pauses exactly once.
        if (event.key > 0 && event.key < KEY_CODE_COUNT && !keyIsBoundTo(ACTION_PAUSE, event.key))
            engine.keyHeld[event.key] = 0;
        return true;
    case EVENT_MOUSE_DOWN:
        if (engine.inputMode != INPUT_POINTER) {
            reportMouse(event);
            return false;
        }
        if (event.button == MOUSE_BUTTON_LEFT) pressAction(ACTION_CHOOSE);
        if (event.button == MOUSE_BUTTON_RIGHT) engine.keyHeld[KEY_SPACE] = 1;
        engine.pointerX = event.x;
        engine.pointerY = event.y;
        return true;
    case EVENT_MOUSE_MOTION:
        reportMouse(event);
        if (engine.inputMode == INPUT_POINTER) {
            engine.pointerX = event.x;
            engine.pointerY = event.y;
        }
        return true;
    case EVENT_BUTTON_DOWN:
        if (event.button < 0 || event.button >= BUTTON_COUNT) return true;
        engine.buttonHeld[event.button] = 1;
        if (!plain) engine.paused = 0;
        return !plain;
    case EVENT_BUTTON_UP:
        // The pause button, like its key, stays held until consumed.
        if (event.button >= 0 && event.button < BUTTON_COUNT && !buttonIsBoundTo(ACTION_PAUSE, event.button))
            engine.buttonHeld[event.button] = 0;
        return true;
    case EVENT_TOUCH_DOWN:
    case EVENT_TOUCH_MOTION:
    case EVENT_TOUCH_UP: takeTouch(event); return true;
    case EVENT_CONTROL_DOWN:
        if (!isControl(event)) return true;
        touchAction(Action(event.button), true);
        if (!plain) engine.paused = 0;
        return !plain;
    case EVENT_CONTROL_UP:
        // The pause control too stays held until consumed.
        if (isControl(event) && event.button != ACTION_PAUSE) touchAction(Action(event.button), false);
        return true;
    // Closing the error page is its way out too, and the game still ended on an error.
    case EVENT_QUIT: std::exit(engine.screen == SCREEN_FATAL ? 1 : 0);
    case EVENT_PAUSE_REQUEST:
        // The player has gone from the window or lost the pad: the fight waits for them, as if
        // they had pressed P, and it is theirs to resume when they are back.
        if (engine.screen == SCREEN_FLIGHT && plain) engine.paused = 1;
        return true;
    default: return true;
    }
}

} // namespace

// Which kind of input the player's last press came from.
void noteInputKind(const InputEvent& event) {
    if (event.type == EVENT_TOUCH_DOWN || event.type == EVENT_CONTROL_DOWN)
        lastUsed = LAST_TOUCH;
    else if (event.type == EVENT_KEY_DOWN || event.type == EVENT_BUTTON_DOWN || event.type == EVENT_MOUSE_DOWN)
        lastUsed = LAST_OTHER;
}

bool pollInput() {
    InputEvent event;
    if (!takeInputEvent(event)) {
        if (engine.inputMode == INPUT_POINTER) movePointer();
        return false;
    }
    engine.lastEvent = event;
    noteInputKind(event);
    const bool handled = event.type == EVENT_KEY_DOWN || event.type == EVENT_BUTTON_DOWN ||
                         event.type == EVENT_MOUSE_DOWN || event.type == EVENT_MOUSE_MOTION ||
                         event.type == EVENT_TOUCH_DOWN || event.type == EVENT_TOUCH_MOTION ||
                         event.type == EVENT_TOUCH_UP || event.type == EVENT_CONTROL_DOWN;
    if (handleEvent(event) && engine.inputMode == INPUT_POINTER) movePointer();
    return handled;
}

MouseReport takeMouseReport() {
    const MouseReport report = mouseReport;
    mouseReport.moved = mouseReport.clicked = mouseReport.rightClicked = false;
    return report;
}

void drainInput() {
    mouseReport.moved = mouseReport.clicked = mouseReport.rightClicked = false;
    // A finger that touched the screen before stays on it, but its lifting chooses nothing here.
    touch.down = false;
    std::memset(engine.keyHeld, 0, sizeof engine.keyHeld);
    std::memset(engine.buttonHeld, 0, sizeof engine.buttonHeld);
    releaseTouchedActions();
    dropPendingInput();
}

PauseResult pauseStep() {
    pollInput();
    if (actionHeld(ACTION_ABANDON)) {
        engine.paused = 0;
        return PAUSE_ABANDONED;
    }
    if (actionHeld(ACTION_PAUSE)) {
        releaseAction(ACTION_PAUSE);
        engine.paused = 0;
    }
    return PAUSE_GOES_ON;
}

void addTypedKey(const char* keyName) {
    if (!keyName || std::strlen(keyName) != 1) return;
    char* space = std::strchr(typedText, ' ');
    if (space && space < typedText + TYPED_LENGTH) {
        *space = keyName[0];
    } else {
        std::memmove(typedText, typedText + 1, TYPED_LENGTH - 1);
        typedText[TYPED_LENGTH - 1] = keyName[0];
    }
    if (std::strstr(typedText, CHEAT_WORD)) {
        engine.cheatMenuUnlocked = 1;
        clearTypedText();
    }
    if (std::strstr(typedText, CREDITS_WORD)) {
        engine.creditsRequested = 1;
        clearTypedText();
    }
}

bool touchInUse() { return lastUsed == LAST_UNKNOWN ? platformTouchFirst() : lastUsed == LAST_TOUCH; }

void resetInputState() {
    mouseReport = MouseReport{};
    lastUsed = LAST_UNKNOWN;
    touch = Touch{};
    releaseTouchedActions();
}
