// bindings.h: the actions of flight and of the menus, each bound to one key and one pad button.
// Every screen reads what is held through its actions, so a rebinding reaches all of them; the
// defaults are the game's own keys and buttons. The Controls page rebinds, the settings file
// keeps them, a recording carries them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

enum Action : int8_t {
    ACTION_UP = 0,
    ACTION_DOWN,
    ACTION_LEFT,
    ACTION_RIGHT,
    ACTION_FIRE,
    ACTION_SECONDARY,
    ACTION_SPREAD,
    ACTION_LEAVE,
    ACTION_PAUSE, // pauses in flight and resumes in the pause
    ACTION_ABANDON,
    ACTION_TARGET_ARROW,
    ACTION_CHOOSE,
    ACTION_BACK,
    ACTION_COUNT,
};

// Where an action is read: two actions that share a context cannot share a key or a button.
enum ActionContext : uint8_t {
    CONTEXT_FLIGHT = 1,
    CONTEXT_PAUSED = 2,
    CONTEXT_MENUS = 4,
};

constexpr int NO_KEY = 0;
constexpr int NO_BUTTON = -1;

// A key stands for both of its sides (either Ctrl, either Shift); a direction of the stick takes
// its two diagonals too, as the handheld's eight directions always did.
struct Binding {
    int16_t key;   // the game's key code, NO_KEY for none
    int8_t button; // the pad's button number, NO_BUTTON for none
};

struct ActionInfo {
    const char* id;    // its name in the settings file: "fire"
    const char* label; // on the Controls page: "FIRE"
    uint8_t contexts;
    Binding defaults;
};

struct Bindings {
    Binding of[ACTION_COUNT];
};
extern Bindings bindings;

const ActionInfo& actionInfo(Action action);
Bindings defaultBindings();
void resetBindings(); // every action back to its default

bool actionHeld(Action action);    // by its key, its button or its touch control
void releaseAction(Action action); // clears its key's, button's and touch control's held flags
void releaseActionKey(Action action);
void releaseActionButtons(Action action); // the button, and a direction's diagonals
// A touch screen's controls hold actions themselves, never a key or a button, so a rebinding
// never moves them and a key held beside them is never let go by them.
void touchAction(Action action, bool held);
void releaseTouchedActions();
// The left mouse button counts as the choose action wherever the pointer chooses: it sets the
// choose key's flag (its button's when it has no key).
void pressAction(Action action);
// The menus also take the keys a newcomer tries first, whatever the bindings: Enter, the
// keypad's Enter, Space and Start choose; Escape and Back go back.
bool menuChooseHeld();
void releaseMenuChoose();
bool menuBackHeld();
void releaseMenuBack();
bool keyIsBoundTo(Action action, int code);
bool buttonIsBoundTo(Action action, int button);

// Names as the player reads them ("Ctrl", "Space", "Up", "A", "Start"), "" for none; the screens
// name what to press through core/controlnames, which asks here.
std::string keyName(int code);
std::string buttonName(int button);
std::string actionKeyName(Action action);
std::string actionButtonName(Action action);
// The key or button a name stands for, any case; false when it names none. "none" reads as none.
bool keyFromName(const std::string& name, int& code);
bool buttonFromName(const std::string& name, int& button);

// What came of binding a key or a button to an action.
enum BindResult : int8_t {
    BIND_DONE = 0,
    BIND_UNCHANGED, // it was already this action's
    BIND_SWAPPED,   // the other action of its context that had it takes this action's old one
    BIND_REFUSED,   // `reason` says why; nothing changed
};
struct BindOutcome {
    BindResult result;
    Action other;       // BIND_SWAPPED: the action it came from
    std::string reason; // BIND_REFUSED: a sentence
};
// The key (either side of it) or the button for `action`; a clash is swapped when the swap
// leaves no two actions of any context on one key or button, and refused otherwise.
BindOutcome bindKey(Action action, int code);
BindOutcome bindButton(Action action, int button);
// A diagonal of the stick, which takes its part from the two directions beside it.
bool isDiagonal(int button);
// Why the key or button can never go to the action (a window key, a key the menus keep for
// themselves), "" when it can.
std::string keyRefusal(Action action, int code);
std::string buttonRefusal(Action action, int button);
// Two actions of one context on one key or button in `table`; false when there are none.
bool findBindingClash(const Bindings& table, Action& first, Action& second);
