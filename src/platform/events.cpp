// events.cpp: SDL events turned into the game's own: the key table, the handheld's raw joystick
// buttons, any standard game controller mapped onto the same numbers (hot-plugged), the mouse
// and the first finger on a touch screen through the letterbox, a touch screen's own controls,
// the quit request, and the queue that the scenario harness feeds.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include "platform/browser.h"
#include "platform/plainfile.h"
#include "platform/platform.h"

namespace {

// SDL events come in here and leave as InputEvent records. platformPollEvent serves injected
// events first, then leftovers of an earlier translation, and only then asks SDL, passing each
// event through translateSdlEvent. That function writes into a caller's array and returns a count,
// because one stick or d-pad change can be a release plus a press, while device events may yield
// nothing. Pad slots and the raw joystick handle keep state between calls, so even events about to
// be thrown away must be translated.
struct KeyMapping {
    SDL_Keycode sdl;
    int game;
};

// Keys outside the printable range; printable keys keep their character code.
const KeyMapping KEY_TABLE[] = {
    {SDLK_UP, 273},
    {SDLK_DOWN, 274},
    {SDLK_RIGHT, 275},
    {SDLK_LEFT, 276},
    {SDLK_INSERT, 277},
    {SDLK_HOME, 278},
    {SDLK_END, 279},
    {SDLK_PAGEUP, 280},
    {SDLK_PAGEDOWN, 281},
    {SDLK_F1, 282},
    {SDLK_F2, 283},
    {SDLK_F3, 284},
    {SDLK_F4, 285},
    {SDLK_F5, 286},
    {SDLK_F6, 287},
    {SDLK_F7, 288},
    {SDLK_F8, 289},
    {SDLK_F9, 290},
    {SDLK_F10, 291},
    {SDLK_F11, KEY_F11},
    {SDLK_F12, KEY_F12},
    {SDLK_F13, 294},
    {SDLK_F14, 295},
    {SDLK_F15, 296},
    {SDLK_NUMLOCKCLEAR, 300},
    {SDLK_CAPSLOCK, 301},
    {SDLK_SCROLLLOCK, 302},
    {SDLK_RSHIFT, KEY_RSHIFT},
    {SDLK_LSHIFT, KEY_LSHIFT},
    {SDLK_RCTRL, KEY_RCTRL},
    {SDLK_LCTRL, KEY_LCTRL},
    {SDLK_RALT, 307},
    {SDLK_LALT, 308},
    {SDLK_RGUI, 309},
    {SDLK_LGUI, 310},
    {SDLK_MODE, 313},
    {SDLK_HELP, 315},
    {SDLK_PRINTSCREEN, 316},
    {SDLK_SYSREQ, 317},
    {SDLK_PAUSE, 19},
    {SDLK_MENU, 319},
    {SDLK_KP_0, 256},
    {SDLK_KP_1, 257},
    {SDLK_KP_2, 258},
    {SDLK_KP_3, 259},
    {SDLK_KP_4, 260},
    {SDLK_KP_5, 261},
    {SDLK_KP_6, 262},
    {SDLK_KP_7, 263},
    {SDLK_KP_8, 264},
    {SDLK_KP_9, 265},
    {SDLK_KP_PERIOD, 266},
    {SDLK_KP_DIVIDE, 267},
    {SDLK_KP_MULTIPLY, 268},
    {SDLK_KP_MINUS, 269},
    {SDLK_KP_PLUS, 270},
    {SDLK_KP_ENTER, 271},
    {SDLK_KP_EQUALS, 272},
};

struct PadButtonMapping {
    SDL_GameControllerButton sdl;
    int button;
};

// The shoulders, the sticks' clicks and the triggers (below) do nothing until a player binds them.
const PadButtonMapping PAD_BUTTON_TABLE[] = {
    {SDL_CONTROLLER_BUTTON_A, PAD_FIRE},
    {SDL_CONTROLLER_BUTTON_B, PAD_SECONDARY},
    {SDL_CONTROLLER_BUTTON_X, PAD_SWITCH},
    {SDL_CONTROLLER_BUTTON_Y, PAD_LEAVE},
    {SDL_CONTROLLER_BUTTON_START, PAD_START},
    {SDL_CONTROLLER_BUTTON_BACK, PAD_BACK},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PAD_LEFT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PAD_RIGHT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, PAD_LEFT_STICK},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PAD_RIGHT_STICK},
};

// Half way out on an axis counts as pushed, so a stick held at 45 degrees gives a diagonal.
constexpr int STICK_THRESHOLD = 16384;
constexpr int MAX_PADS = 8;

// One bit per arm, so two held arms fit in one int: up and right give 1 | 8 = 9, and letting go of
// up leaves 9 & ~1 = 8.
enum DpadBit { DPAD_UP = 1, DPAD_DOWN = 2, DPAD_LEFT = 4, DPAD_RIGHT = 8 };

// One controller's directions: the d-pad and the left stick together give one of 0..7.
struct Pad {
    bool used;
    SDL_JoystickID id;
    SDL_GameController* controller;
    int dpad; // DpadBit flags
    int stickX, stickY;
    int direction;                  // button now held for the direction, -1 none
    bool leftTrigger, rightTrigger; // pulled past the threshold
};

Pad pads[MAX_PADS];
SDL_Joystick* rawJoystick;
SDL_JoystickID rawJoystickId = -1;
// The pad the player's last press or move came from; none once the keyboard is used.
constexpr SDL_JoystickID NO_PAD = -1;
SDL_JoystickID padInUse = NO_PAD;
std::deque<InputEvent> injected;
// The rest of a translation that gave more than one event; platformPollEvent hands these out
// before it reads SDL again.
std::deque<InputEvent> pending;

Pad* findPad(SDL_JoystickID id, bool create) {
    for (Pad& pad : pads)
        if (pad.used && pad.id == id) return &pad;
    if (!create) return nullptr;
    for (Pad& pad : pads)
        if (!pad.used) {
            pad = Pad{.used = true,
                      .id = id,
                      .controller = nullptr,
                      .dpad = 0,
                      .stickX = 0,
                      .stickY = 0,
                      .direction = -1,
                      .leftTrigger = false,
                      .rightTrigger = false};
            return &pad;
        }
    return nullptr;
}

InputEvent buttonEvent(InputEventType type, int button) {
    InputEvent event = {};
    event.type = type;
    event.button = button;
    return event;
}

// Counts the event even when the array is full, so the result can exceed capacity. Callers must
// bound their loops by the array size as well as by the count.
int emit(InputEvent* out, int capacity, int count, const InputEvent& event) {
    if (count < capacity) out[count] = event;
    return count + 1;
}

// Re-derives the pad's direction and reports the change as a release and a press.
int updatePadDirection(Pad& pad, InputEvent* out, int capacity, int count) {
    bool up = (pad.dpad & DPAD_UP) || pad.stickY <= -STICK_THRESHOLD;
    bool down = (pad.dpad & DPAD_DOWN) || pad.stickY >= STICK_THRESHOLD;
    bool left = (pad.dpad & DPAD_LEFT) || pad.stickX <= -STICK_THRESHOLD;
    bool right = (pad.dpad & DPAD_RIGHT) || pad.stickX >= STICK_THRESHOLD;
    int direction = padDirectionButton(up, down, left, right);
    if (direction == pad.direction) return count;
    // Release goes before press, so the game never sees two directions of one pad held at once.
    // Going from up to up-right gives PAD_UP released, then PAD_UP_RIGHT pressed.
    if (pad.direction >= 0) count = emit(out, capacity, count, buttonEvent(EVENT_BUTTON_UP, pad.direction));
    if (direction >= 0) count = emit(out, capacity, count, buttonEvent(EVENT_BUTTON_DOWN, direction));
    pad.direction = direction;
    return count;
}

int dpadBit(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return DPAD_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return DPAD_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return DPAD_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return DPAD_RIGHT;
    default: return 0;
    }
}

// Input from a pad makes it the one in use.
int fromPad(SDL_JoystickID id, int count) {
    if (count > 0) padInUse = id;
    return count;
}

// D-pad buttons only change the stored bits and let updatePadDirection decide what to report, so
// pressing a second arm becomes a diagonal rather than a second button.
int translateControllerButton(const SDL_ControllerButtonEvent& e, bool down, InputEvent* out, int capacity) {
    Pad* pad = findPad(e.which, true);
    if (!pad) return 0;
    if (int bit = dpadBit(e.button)) {
        pad->dpad = down ? (pad->dpad | bit) : (pad->dpad & ~bit);
        return updatePadDirection(*pad, out, capacity, 0);
    }
    for (const PadButtonMapping& mapping : PAD_BUTTON_TABLE)
        if (mapping.sdl == e.button)
            return emit(out, capacity, 0, buttonEvent(down ? EVENT_BUTTON_DOWN : EVENT_BUTTON_UP, mapping.button));
    return 0;
}

// A trigger is a button to the game: pressed once pulled half way, released below that.
int translateTrigger(bool& pulled, int value, int button, InputEvent* out, int capacity) {
    const bool now = value >= STICK_THRESHOLD;
    if (now == pulled) return 0;
    pulled = now;
    return emit(out, capacity, 0, buttonEvent(now ? EVENT_BUTTON_DOWN : EVENT_BUTTON_UP, button));
}

int translateControllerAxis(const SDL_ControllerAxisEvent& e, InputEvent* out, int capacity) {
    Pad* pad = findPad(e.which, true);
    if (!pad) return 0;
    if (e.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT)
        return translateTrigger(pad->leftTrigger, e.value, PAD_LEFT_TRIGGER, out, capacity);
    if (e.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
        return translateTrigger(pad->rightTrigger, e.value, PAD_RIGHT_TRIGGER, out, capacity);
    if (e.axis == SDL_CONTROLLER_AXIS_LEFTX)
        pad->stickX = e.value;
    else if (e.axis == SDL_CONTROLLER_AXIS_LEFTY)
        pad->stickY = e.value;
    else
        return 0;
    return updatePadDirection(*pad, out, capacity, 0);
}

void openController(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // A slot may already exist if an input event with this id came first; it is then completed
    // here. With no slot left the controller is closed again, since nothing would keep its handle.
    if (Pad* pad = findPad(id, true))
        pad->controller = controller;
    else
        SDL_GameControllerClose(controller);
}

// The player's pad pulled out mid-fight asks for the pause that the player can no longer press.
int padGone(SDL_JoystickID id, InputEvent* out, int capacity, int count) {
    if (id != padInUse) return count;
    padInUse = NO_PAD;
    return emit(out, capacity, count, buttonEvent(EVENT_PAUSE_REQUEST, 0));
}

// A pulled-out pad lets go of whatever direction it held.
int closeController(SDL_JoystickID id, InputEvent* out, int capacity) {
    Pad* pad = findPad(id, false);
    if (!pad) return 0;
    int count = 0;
    if (pad->direction >= 0) count = emit(out, capacity, 0, buttonEvent(EVENT_BUTTON_UP, pad->direction));
    if (pad->controller) SDL_GameControllerClose(pad->controller);
    *pad = Pad{};
    return padGone(id, out, capacity, count);
}

// The handheld's own controls are a plain joystick whose buttons already carry the game's numbers.
void openRawJoystick(int deviceIndex) {
    // Only the first plain joystick is taken. Devices SDL knows as game controllers are left to
    // the controller events, otherwise their presses would be reported twice.
    if (rawJoystick || SDL_IsGameController(deviceIndex)) return;
    rawJoystick = SDL_JoystickOpen(deviceIndex);
    if (rawJoystick) rawJoystickId = SDL_JoystickInstanceID(rawJoystick);
}

int translateKey(const SDL_KeyboardEvent& e, bool down, InputEvent* out, int capacity) {
    if (e.repeat) return 0;
    int code = translateKeycode(e.keysym.sym);
    if (code <= 0) return 0;
    padInUse = NO_PAD;
    return emit(out, capacity, 0, platformMakeKeyEvent(down ? EVENT_KEY_DOWN : EVENT_KEY_UP, code));
}

InputEvent pointerEvent(InputEventType type, int button, int windowX, int windowY) {
    InputEvent event = {};
    event.type = type;
    event.button = button;
    int w, h;
    platformWindowSize(w, h);
    windowToScreen(windowX, windowY, w, h, event.x, event.y, platformScale());
    return event;
}

bool isQuit(const InputEvent& event) { return event.type == EVENT_QUIT; }

// Only the first finger points: the others of a hand resting on the screen are not the player's
// aim. SDL's own imitation of a mouse by that finger is dropped, so a touch is never a click too.
bool fingerOnScreen;
SDL_FingerID pointingFinger;

int translateFinger(const SDL_TouchFingerEvent& e, InputEvent* out, int capacity) {
    InputEventType type;
    if (e.type == SDL_FINGERDOWN) {
        if (fingerOnScreen) return 0;
        fingerOnScreen = true;
        pointingFinger = e.fingerId;
        type = EVENT_TOUCH_DOWN;
    } else {
        if (!fingerOnScreen || e.fingerId != pointingFinger) return 0;
        if (e.type == SDL_FINGERUP) fingerOnScreen = false;
        type = e.type == SDL_FINGERUP ? EVENT_TOUCH_UP : EVENT_TOUCH_MOTION;
    }
    padInUse = NO_PAD;
    int w, h;
    platformWindowSize(w, h);
    // SDL gives the finger as a share of the window's width and height.
    return emit(out, capacity, 0, pointerEvent(type, 0, int(e.x * float(w)), int(e.y * float(h))));
}

// The page's controls reach the game through SDL's queue, in order with the keys and fingers.
Uint32 controlEventType = 0;

int translateControl(const SDL_UserEvent& e, InputEvent* out, int capacity) {
    return emit(out, capacity, 0, buttonEvent(e.data1 ? EVENT_CONTROL_DOWN : EVENT_CONTROL_UP, e.code));
}

// The next queued event is the same finger's motion, which the one taken now may skip over.
bool nextIsSameMotion(const SDL_Event& taken) {
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) return false;
    return next.type == SDL_FINGERMOTION && taken.type == SDL_FINGERMOTION &&
           next.tfinger.fingerId == taken.tfinger.fingerId;
}

} // namespace

// Codes 1 to 127 pass unchanged; others need a KEY_TABLE entry. 0 means the game has no such key,
// and translateKey then makes no event.
int translateKeycode(SDL_Keycode key) {
    if (key > 0 && key < 128) return key;
    for (const KeyMapping& mapping : KEY_TABLE)
        if (mapping.sdl == key) return mapping.game;
    return 0;
}

void gameKeyName(int code, char* out, size_t size) {
    if (size == 0) return;
    if ((code >= 'a' && code <= 'z') || (code >= '0' && code <= '9')) {
        std::snprintf(out, size, "%c", code);
        return;
    }
    SDL_Keycode key = code > 0 && code < 128 ? code : SDLK_UNKNOWN;
    // The table is searched even for codes below 128, since it holds one of those too: 19 becomes
    // SDLK_PAUSE. Code 273 becomes SDLK_UP, whose name ends up as "up".
    for (const KeyMapping& mapping : KEY_TABLE)
        if (mapping.game == code) key = mapping.sdl;
    std::snprintf(out, size, "%s", key == SDLK_UNKNOWN ? "unknown key" : SDL_GetKeyName(key));
    // SDL2 capitalises its names; the typed-key buffer expects them in lower case.
    for (char* c = out; *c; c++) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
}

InputEvent platformMakeKeyEvent(InputEventType type, int code) {
    InputEvent event = {};
    event.type = type;
    event.key = code;
    gameKeyName(code, event.keyName, sizeof event.keyName);
    return event;
}

int padDirectionButton(bool up, bool down, bool left, bool right) {
    // Opposite directions cancel before anything is chosen, so up, down and left together give
    // PAD_LEFT, and up with down alone gives -1.
    if (up && down) up = down = false;
    if (left && right) left = right = false;
    if (up) return left ? PAD_UP_LEFT : right ? PAD_UP_RIGHT : PAD_UP;
    if (down) return left ? PAD_DOWN_LEFT : right ? PAD_DOWN_RIGHT : PAD_DOWN;
    if (left) return PAD_LEFT;
    if (right) return PAD_RIGHT;
    return -1;
}

int translateSdlEvent(const SDL_Event& event, InputEvent* out, int capacity) {
    switch (event.type) {
    case SDL_KEYDOWN: return translateKey(event.key, true, out, capacity);
    case SDL_KEYUP: return translateKey(event.key, false, out, capacity);
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) return 0;
        return emit(out, capacity, 0, pointerEvent(EVENT_MOUSE_MOTION, 0, event.motion.x, event.motion.y));
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.which == SDL_TOUCH_MOUSEID) return 0;
        return emit(out, capacity, 0,
                    pointerEvent(EVENT_MOUSE_DOWN, event.button.button, event.button.x, event.button.y));
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        if (event.jbutton.which != rawJoystickId || event.jbutton.button >= PAD_BUTTON_COUNT) return 0;
        return fromPad(rawJoystickId,
                       emit(out, capacity, 0,
                            buttonEvent(event.type == SDL_JOYBUTTONDOWN ? EVENT_BUTTON_DOWN : EVENT_BUTTON_UP,
                                        event.jbutton.button)));
    case SDL_CONTROLLERBUTTONDOWN:
        return fromPad(event.cbutton.which, translateControllerButton(event.cbutton, true, out, capacity));
    case SDL_CONTROLLERBUTTONUP:
        return fromPad(event.cbutton.which, translateControllerButton(event.cbutton, false, out, capacity));
    case SDL_CONTROLLERAXISMOTION:
        return fromPad(event.caxis.which, translateControllerAxis(event.caxis, out, capacity));
    case SDL_CONTROLLERDEVICEADDED: openController(event.cdevice.which); return 0;
    case SDL_CONTROLLERDEVICEREMOVED: return closeController(event.cdevice.which, out, capacity);
    case SDL_JOYDEVICEADDED: openRawJoystick(event.jdevice.which); return 0;
    case SDL_JOYDEVICEREMOVED:
        if (!rawJoystick || event.jdevice.which != rawJoystickId) return 0;
        SDL_JoystickClose(rawJoystick);
        rawJoystick = nullptr;
        rawJoystickId = -1;
        return padGone(event.jdevice.which, out, capacity, 0);
    case SDL_WINDOWEVENT:
        if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return 0;
        return emit(out, capacity, 0, buttonEvent(EVENT_PAUSE_REQUEST, 0));
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: return translateFinger(event.tfinger, out, capacity);
    case SDL_QUIT: return emit(out, capacity, 0, buttonEvent(EVENT_QUIT, 0));
    default:
        if (controlEventType != 0 && event.type == controlEventType) return translateControl(event.user, out, capacity);
        return 0;
    }
}

int platformAddPadMappings(const char* path) {
    PlainFileOpen opened;
    FILE* file = openPlainFile(path, opened);
    if (!file) {
        SDL_SetError(opened == PLAIN_FILE_NOT_PLAIN ? "it is not a regular file" : "it cannot be opened");
        return -1;
    }
    SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
    if (!stream) std::fclose(file);
    return stream ? SDL_GameControllerAddMappingsFromRW(stream, 1) : -1;
}

void platformShowTouchControls(const TouchControl* controls, int count) {
#ifdef __EMSCRIPTEN__
    browserShowTouchControls(controls, count);
#else
    (void)controls;
    (void)count;
#endif
}

namespace {

bool touchFirstSet = false;

} // namespace

void platformSetTouchFirst(bool on) { touchFirstSet = on; }

bool platformTouchFirst() {
#ifdef __EMSCRIPTEN__
    if (browserTouchFirst()) return true;
#endif
    return touchFirstSet;
}

void platformPressControl(int control, bool down) {
    if (controlEventType == 0) controlEventType = SDL_RegisterEvents(1);
    if (controlEventType == Uint32(-1)) return;
    SDL_Event event = {};
    event.type = controlEventType;
    event.user.code = control;
    event.user.data1 = reinterpret_cast<void*>(uintptr_t(down));
    SDL_PushEvent(&event);
}

void platformInjectEvent(const InputEvent& event) { injected.push_back(event); }

// Drops a waiting quit as well, unlike platformDropPendingEvents, and leaves SDL's own queue and
// the pad states alone.
void platformForgetEvents() {
    injected.clear();
    pending.clear();
}

// SDL_PollEvent stops at a mark where its last pump ended, and an event that came after a poll
// which took the one before it lies beyond that mark: a second look takes it now, where it would
// wait for the next frame (or outlast a drain of pending input).
namespace {
bool takeSdlEvent(SDL_Event& event) { return SDL_PollEvent(&event) || SDL_PollEvent(&event); }
} // namespace

bool platformPollEvent(InputEvent& event) {
    for (std::deque<InputEvent>* queue : {&injected, &pending}) {
        if (!queue->empty()) {
            event = queue->front();
            queue->pop_front();
            return true;
        }
    }
    SDL_Event sdlEvent;
    // Events the game has no use for (window, device, repeats) are skipped here, so they
    // do not use up a frame's one event.
    while (takeSdlEvent(sdlEvent)) {
        // Only where the pointer is now matters: older motion is dropped rather than queued.
        if (sdlEvent.type == SDL_MOUSEMOTION) {
            SDL_Event later;
            while (SDL_PeepEvents(&later, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION) == 1) sdlEvent = later;
        }
        // A finger's motion the same way, but only up to its next touch or lift.
        while (nextIsSameMotion(sdlEvent)) SDL_PeepEvents(&sdlEvent, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        InputEvent made[4];
        int count = translateSdlEvent(sdlEvent, made, 4);
        if (count <= 0) continue;
        for (int i = 1; i < count && i < 4; i++) pending.push_back(made[i]);
        event = made[0];
        return true;
    }
    return false;
}

void platformDropPendingEvents() {
    bool quit = false;
    for (const InputEvent& event : injected) quit = quit || isQuit(event);
    for (const InputEvent& event : pending) quit = quit || isQuit(event);
    injected.clear();
    pending.clear();
    SDL_Event sdlEvent;
    while (takeSdlEvent(sdlEvent)) {
        InputEvent made[4];
        int count = translateSdlEvent(sdlEvent, made, 4);
        for (int i = 0; i < count && i < 4; i++) quit = quit || isQuit(made[i]);
    }
    // Closing the window must still end the game, even at the moment a screen changes.
    if (quit) pending.push_back(buttonEvent(EVENT_QUIT, 0));
}
