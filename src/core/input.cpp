// input.cpp: one platform event per frame into the held key and button flags, the menu pointer,
// the typed-key buffer with its two secret words, the pause step, and the two keys that belong
// to the window rather than to a screen (F11 full screen, F12 screenshot).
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

MouseReport mouseReport;

void reportMouse(const InputEvent& event) {
    mouseReport.x = event.x;
    mouseReport.y = event.y;
    if (event.type == EVENT_MOUSE_MOTION)
        mouseReport.moved = true;
    else if (event.button == MOUSE_BUTTON_LEFT)
        mouseReport.clicked = true;
    else if (event.button == MOUSE_BUTTON_RIGHT)
        mouseReport.rightClicked = true;
}

void clearTypedText() {
    std::memset(typedText, ' ', TYPED_LENGTH);
    typedText[TYPED_LENGTH] = '\0';
}

// Into the player's screenshot folder. What came of it is told on the console (the file, or the
// folder that would not take it) and, in flight, on the HUD: other screens keep texts of their
// own in the info lines' slots, and only the HUD shows them.
void takeScreenshot() {
    const std::string folder = screenshotFolder();
    const char* written = preparePlayerFolder(folder) ? platformSaveScreenshot(engine.display, folder.c_str()) : "";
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

bool pollInput() {
    InputEvent event;
    if (!takeInputEvent(event)) {
        if (engine.inputMode == INPUT_POINTER) movePointer();
        return false;
    }
    engine.lastEvent = event;
    const bool handled = event.type == EVENT_KEY_DOWN || event.type == EVENT_BUTTON_DOWN ||
                         event.type == EVENT_MOUSE_DOWN || event.type == EVENT_MOUSE_MOTION;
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
    std::memset(engine.keyHeld, 0, sizeof engine.keyHeld);
    std::memset(engine.buttonHeld, 0, sizeof engine.buttonHeld);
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

void resetInputState() { mouseReport = MouseReport{}; }
