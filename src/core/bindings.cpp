// bindings.cpp: the action table with its default keys and buttons, what is held read through
// it, the names players read, and the rules of rebinding: which keys a context keeps for itself
// and how a clash is swapped or refused.
#include "core/bindings.h"
#include <cctype>
#include <cstring>
#include "core/engine.h"

namespace {

// Each context is one bit, so an action read in two places ors them: PAUSE / RESUME is 1 | 2 = 3,
// and sharesContext then pairs it with the flight actions as well as with ABANDON.
constexpr uint8_t FLIGHT = CONTEXT_FLIGHT;
constexpr uint8_t PAUSED = CONTEXT_PAUSED;
constexpr uint8_t MENUS = CONTEXT_MENUS;

// In Action order; the defaults are the keys and buttons the game always had.
constexpr ActionInfo ACTIONS[] = {
    {.id = "up", .label = "MOVE UP", .contexts = FLIGHT, .defaults = {KEY_UP, PAD_UP}},
    {.id = "down", .label = "MOVE DOWN", .contexts = FLIGHT, .defaults = {KEY_DOWN, PAD_DOWN}},
    {.id = "left", .label = "MOVE LEFT", .contexts = FLIGHT, .defaults = {KEY_LEFT, PAD_LEFT}},
    {.id = "right", .label = "MOVE RIGHT", .contexts = FLIGHT, .defaults = {KEY_RIGHT, PAD_RIGHT}},
    {.id = "fire", .label = "FIRE", .contexts = FLIGHT, .defaults = {KEY_LCTRL, PAD_FIRE}},
    {.id = "secondary", .label = "SECONDARY WEAPON", .contexts = FLIGHT, .defaults = {KEY_SPACE, PAD_SECONDARY}},
    {.id = "spread", .label = "SPREAD / CONCENTRATE", .contexts = FLIGHT, .defaults = {KEY_LSHIFT, PAD_SWITCH}},
    {.id = "leave", .label = "LEAVE THE AREA", .contexts = FLIGHT, .defaults = {KEY_ESCAPE, PAD_LEAVE}},
    {.id = "pause", .label = "PAUSE / RESUME", .contexts = FLIGHT | PAUSED, .defaults = {KEY_P, PAD_START}},
    {.id = "abandon", .label = "ABANDON (PAUSED)", .contexts = PAUSED, .defaults = {KEY_ESCAPE, PAD_BACK}},
    {.id = "target_arrow", .label = "TARGET ARROW", .contexts = FLIGHT, .defaults = {KEY_T, PAD_BACK}},
    {.id = "choose", .label = "MENU: CHOOSE", .contexts = MENUS, .defaults = {KEY_LCTRL, PAD_FIRE}},
    {.id = "back", .label = "MENU: BACK", .contexts = MENUS, .defaults = {KEY_ESCAPE, PAD_SECONDARY}},
};
// The table is indexed by the Action value, so a new action needs its row at the same position as
// its enum entry. This checks the number of rows only, not their order.
static_assert(sizeof ACTIONS / sizeof ACTIONS[0] == ACTION_COUNT, "one row per action");

constexpr int KEY_RALT = 307, KEY_LALT = 308, KEY_RSUPER = 309, KEY_LSUPER = 310;

// The right-hand key of a pair stands for the pair by its left-hand code.
int bothSides(int code) {
    // Bindings are stored and compared by the left-hand code, so both sides of a pair have to pass
    // through here before a comparison. A key with no twin comes back unchanged.
    switch (code) {
    case KEY_RCTRL: return KEY_LCTRL;
    case KEY_RSHIFT: return KEY_LSHIFT;
    case KEY_RALT: return KEY_LALT;
    case KEY_RSUPER: return KEY_LSUPER;
    default: return code;
    }
}

int otherSide(int code) {
    // Expects a code already folded by bothSides: a right-hand code falls to the default and gives
    // NO_KEY, just as a key without a twin does.
    switch (code) {
    case KEY_LCTRL: return KEY_RCTRL;
    case KEY_LSHIFT: return KEY_RSHIFT;
    case KEY_LALT: return KEY_RALT;
    case KEY_LSUPER: return KEY_RSUPER;
    default: return NO_KEY;
    }
}

bool validKey(int code) { return code > 0 && code < KEY_CODE_COUNT; }
bool validButton(int button) { return button >= 0 && button < BUTTON_COUNT; }
bool isDirection(int button) { return button >= PAD_UP && button <= PAD_UP_RIGHT; }

// The diagonals beside a direction of the stick: up takes up-left and up-right.
void diagonalsBeside(int button, int& first, int& second) {
    // The eight directions are numbered in a ring, so the neighbours are one step either way,
    // modulo 8. Left is 2 and gives 1 (Up-Left) and 3 (Down-Left); Up is 0 and wraps to 7
    // (Up-Right) and 1 (Up-Left).
    first = (button + 7) % 8;
    second = (button + 1) % 8;
}

// Indexed by button number, the ring of eight directions first. buttonFromName searches these same
// strings, so a changed spelling also changes which names it accepts.
const char* const BUTTON_NAMES[BUTTON_COUNT] = {
    "Up", "Up-Left", "Left", "Down-Left", "Down", "Down-Right", "Right",      "Up-Right",    "Start", "Y",
    "LB", "RB",      "X",    "A",         "B",    "Back",       "Left Stick", "Right Stick", "LT",    "RT",
};

std::string lowered(std::string text) {
    // The cast matters: tolower is undefined for a negative char, which is what a non-ASCII byte
    // can be.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Each word with a capital first, as the names are printed on the Controls page and in the file.
std::string capitalised(std::string text) {
    bool wordStart = true;
    for (char& c : text) {
        c = char(wordStart ? std::toupper(static_cast<unsigned char>(c)) : c);
        // A hyphen starts a word as a space does; letters inside a word keep the case they came
        // in.
        wordStart = c == ' ' || c == '-';
    }
    return text;
}

bool sharesContext(Action a, Action b) { return a != b && (ACTIONS[a].contexts & ACTIONS[b].contexts) != 0; }
bool isMenuAction(Action action) { return ACTIONS[action].contexts & MENUS; }

// The one other action sharing a context with `action` that `taken` says holds what it asks for.
template <typename Taken> bool findHolder(Action action, Taken taken, Action& holder) {
    // Stops at the first match in Action order. More than one action can match when the asking
    // action has two contexts: Escape is by default on both LEAVE THE AREA and ABANDON, and PAUSE
    // / RESUME shares a context with each.
    for (int other = 0; other < ACTION_COUNT; other++)
        if (sharesContext(action, Action(other)) && taken(bindings.of[other])) {
            holder = Action(other);
            return true;
        }
    return false;
}

// Sets `wanted` for the action, swapping with the action that held it when that is clean.
template <typename Field>
BindOutcome bindField(Action action, Field Binding::*field, Field wanted, std::string (*name)(int)) {
    // Works on one member of Binding, the key or the button, chosen by the member pointer; the
    // other keeps its value. The comparisons are exact, so a key must arrive folded to its
    // left-hand code, as bindKey sends it.
    Binding& mine = bindings.of[action];
    if (mine.*field == wanted) return {.result = BIND_UNCHANGED, .other = action, .reason = ""};
    Action holder = action;
    const bool taken = findHolder(
        action, [&](const Binding& b) { return b.*field == wanted; }, holder);
    // The change is tried on a copy. Giving FIRE the Space key hands SECONDARY WEAPON the old
    // Ctrl, and the whole table is then checked before anything is kept.
    Bindings candidate = bindings;
    if (taken) candidate.of[holder].*field = mine.*field;
    candidate.of[action].*field = wanted;
    Action first, second;
    // One swap cannot settle a key with two holders. PAUSE / RESUME asking for Escape gives P to
    // LEAVE THE AREA, but ABANDON still has Escape and shares the paused context, so the answer is
    // a refusal naming PAUSE / RESUME and ABANDON.
    if (findBindingClash(candidate, first, second)) {
        const Field shared = candidate.of[first].*field;
        return {.result = BIND_REFUSED,
                .other = holder,
                .reason = name(wanted) + " is on " + ACTIONS[holder].label + ": swapping would put " + name(shared) +
                          " on both " + ACTIONS[first].label + " and " + ACTIONS[second].label};
    }
    // Assigned only after the check, so a refusal leaves the live table as it was.
    bindings = candidate;
    return {.result = taken ? BIND_SWAPPED : BIND_DONE, .other = taken ? holder : action, .reason = ""};
}

std::string keyNameOfField(int code) { return keyName(code); }
std::string buttonNameOfField(int button) { return buttonName(button); }

} // namespace

// Filled before main runs; ACTIONS is constexpr, so its rows are ready by then.
Bindings bindings = defaultBindings();

namespace {

// What the touch controls hold, by action and apart from the engine's key and button flags. As a
// static array it starts all false.
bool touched[ACTION_COUNT];

} // namespace

const ActionInfo& actionInfo(Action action) { return ACTIONS[action]; }

Bindings defaultBindings() {
    Bindings table{};
    for (int a = 0; a < ACTION_COUNT; a++) table.of[a] = ACTIONS[a].defaults;
    return table;
}

void resetBindings() { bindings = defaultBindings(); }

bool keyIsBoundTo(Action action, int code) {
    const int bound = bindings.of[action].key;
    // Both codes are folded, so a binding to Ctrl answers to either Ctrl. An unbound action
    // matches nothing, and neither does a code out of range.
    return bound != NO_KEY && validKey(code) && bothSides(bound) == bothSides(code);
}

bool buttonIsBoundTo(Action action, int button) {
    const int bound = bindings.of[action].button;
    if (bound == NO_BUTTON || !validButton(button)) return false;
    if (bound == button) return true;
    // Only a straight direction widens to its neighbours: an action on Up also answers to Up-Left
    // and Up-Right, while any other button must match exactly.
    if (!isDirection(bound) || isDiagonal(bound)) return false;
    int first, second;
    diagonalsBeside(bound, first, second);
    return button == first || button == second;
}

bool actionHeld(Action action) {
    // Touch, key and button are tried in turn, and one of them is enough. The range checks come
    // before the engine's arrays are indexed, since NO_BUTTON is -1.
    if (touched[action]) return true;
    const Binding& bound = bindings.of[action];
    if (validKey(bound.key)) {
        const int side = otherSide(bothSides(bound.key));
        if (engine.keyHeld[bothSides(bound.key)] || (side != NO_KEY && engine.keyHeld[side])) return true;
    }
    if (!validButton(bound.button)) return false;
    if (engine.buttonHeld[bound.button]) return true;
    if (!isDirection(bound.button)) return false;
    int first, second;
    diagonalsBeside(bound.button, first, second);
    // A diagonal counts for both directions beside it, so a stick at Up-Right holds MOVE UP and
    // MOVE RIGHT together.
    return engine.buttonHeld[first] || engine.buttonHeld[second];
}

void releaseActionKey(Action action) {
    const int bound = bindings.of[action].key;
    if (!validKey(bound)) return;
    // The flag belongs to the key, not to the action: letting go FIRE's Ctrl also lets it go for
    // MENU: CHOOSE while both are bound to it. Both sides are cleared, or actionHeld would still
    // see the other one.
    engine.keyHeld[bothSides(bound)] = 0;
    // NO_KEY is 0, so a key without a twin skips this.
    if (const int side = otherSide(bothSides(bound))) engine.keyHeld[side] = 0;
}

void releaseActionButtons(Action action) {
    const int bound = bindings.of[action].button;
    if (!validButton(bound)) return;
    engine.buttonHeld[bound] = 0;
    if (!isDirection(bound)) return;
    int first, second;
    diagonalsBeside(bound, first, second);
    // The neighbours go too, because actionHeld reads them. Releasing MOVE UP at Up-Right
    // therefore takes that diagonal from MOVE RIGHT as well.
    engine.buttonHeld[first] = engine.buttonHeld[second] = 0;
}

void releaseAction(Action action) {
    releaseActionKey(action);
    releaseActionButtons(action);
    touched[action] = false;
}

void touchAction(Action action, bool held) {
    // The range test keeps ACTION_COUNT, or a negative value, from writing outside the array.
    if (action >= 0 && action < ACTION_COUNT) touched[action] = held;
}

void releaseTouchedActions() {
    for (bool& held : touched) held = false;
}

void pressAction(Action action) {
    const Binding& bound = bindings.of[action];
    // Sets the left-hand flag alone, which is enough for actionHeld, and releaseAction clears it
    // again. An action with neither key nor button is left unpressed.
    if (validKey(bound.key))
        engine.keyHeld[bothSides(bound.key)] = 1;
    else if (validButton(bound.button))
        engine.buttonHeld[bound.button] = 1;
}

bool menuChooseHeld() {
    return actionHeld(ACTION_CHOOSE) || engine.keyHeld[KEY_SPACE] || engine.keyHeld[KEY_RETURN] ||
           engine.keyHeld[KEY_KP_ENTER] || engine.buttonHeld[PAD_START];
}

void releaseMenuChoose() {
    // Has to clear everything menuChooseHeld reads; a key left out here would go on counting as
    // held after the release.
    releaseAction(ACTION_CHOOSE);
    engine.keyHeld[KEY_SPACE] = engine.keyHeld[KEY_RETURN] = engine.keyHeld[KEY_KP_ENTER] = 0;
    engine.buttonHeld[PAD_START] = 0;
}

bool menuBackHeld() { return actionHeld(ACTION_BACK) || engine.keyHeld[KEY_ESCAPE] || engine.buttonHeld[PAD_BACK]; }

void releaseMenuBack() {
    releaseAction(ACTION_BACK);
    engine.keyHeld[KEY_ESCAPE] = 0;
    engine.buttonHeld[PAD_BACK] = 0;
}

// In the ring the straight directions are even and the diagonals odd: 1, 3, 5 and 7.
bool isDiagonal(int button) { return isDirection(button) && button % 2 == 1; }

std::string keyRefusal(Action action, int code) {
    if (code == KEY_F11) return "F11 is kept for full screen";
    if (code == KEY_F12) return "F12 is kept for screenshots";
    // Past the two window keys, only menu actions are restricted. A menu action may also go
    // without a key, as the menus' fixed keys work whatever the bindings.
    if (!isMenuAction(action) || code == NO_KEY) return "";
    if (code >= 'a' && code <= 'z') return "Letters are kept for the codes typed on the title";
    if (code == KEY_UP || code == KEY_DOWN || code == KEY_LEFT || code == KEY_RIGHT)
        return "The arrow keys move through the menus";
    // What the menus always take as choose or back may be that action's own key too.
    if ((code == KEY_RETURN || code == KEY_KP_ENTER || code == KEY_SPACE) && action != ACTION_CHOOSE)
        return keyName(code) + " always chooses";
    if (code == KEY_ESCAPE && action != ACTION_BACK) return "Escape always goes back";
    if (code == KEY_BACKSPACE) return "Backspace gives a line of the Controls page its default";
    return "";
}

std::string buttonRefusal(Action action, int button) {
    // Tested before the menu check, so a diagonal is refused to flight actions too.
    if (isDiagonal(button)) return "A diagonal takes its part from the two directions beside it";
    if (!isMenuAction(action) || button == NO_BUTTON) return "";
    if (isDirection(button)) return "The stick moves through the menus";
    if (button == PAD_START && action != ACTION_CHOOSE) return "Start always chooses";
    if (button == PAD_BACK && action != ACTION_BACK) return "Back always goes back";
    return "";
}

bool findBindingClash(const Bindings& table, Action& first, Action& second) {
    for (int a = 0; a < ACTION_COUNT; a++)
        for (int b = a + 1; b < ACTION_COUNT; b++) {
            // The same key in separate contexts is no clash: Escape serves LEAVE THE AREA, ABANDON
            // and MENU: BACK by default. Unbound entries never clash, and `first` and `second` are
            // written only when a clash is found.
            if (!sharesContext(Action(a), Action(b))) continue;
            const Binding& x = table.of[a];
            const Binding& y = table.of[b];
            if ((x.key != NO_KEY && bothSides(x.key) == bothSides(y.key)) ||
                (x.button != NO_BUTTON && x.button == y.button)) {
                first = Action(a);
                second = Action(b);
                return true;
            }
        }
    return false;
}

std::string keyName(int code) {
    if (!validKey(code)) return "";
    switch (bothSides(code)) {
    case KEY_RETURN: return "Enter";
    case KEY_LCTRL: return "Ctrl";
    case KEY_LSHIFT: return "Shift";
    case KEY_LALT: return "Alt";
    case KEY_LSUPER: return "Super";
    default: break;
    }
    char name[32];
    gameKeyName(code, name, sizeof name);
    // A key the engine has no name for is shown by its number, as in "Key 200", which keyFromName
    // can read back.
    if (std::strcmp(name, "unknown key") == 0) return "Key " + std::to_string(code);
    return capitalised(name);
}

std::string buttonName(int button) { return validButton(button) ? BUTTON_NAMES[button] : ""; }

std::string actionKeyName(Action action) { return keyName(bindings.of[action].key); }
std::string actionButtonName(Action action) { return buttonName(bindings.of[action].button); }

bool keyFromName(const std::string& name, int& code) {
    const std::string wanted = lowered(name);
    if (wanted == "none") {
        code = NO_KEY;
        return true;
    }
    for (int candidate = 1; candidate < KEY_CODE_COUNT; candidate++) {
        if (candidate >= 'A' && candidate <= 'Z') continue; // no key sends a capital: letters come as 'a'..'z'
        char raw[32];
        gameKeyName(candidate, raw, sizeof raw);
        // Takes the name as printed or the engine's own raw name, and the lowest matching code
        // wins. Folding it makes "ctrl" give the left-hand code whichever side matched first.
        if (lowered(keyName(candidate)) == wanted || (std::strcmp(raw, "unknown key") != 0 && wanted == raw)) {
            code = bothSides(candidate);
            return true;
        }
    }
    return false;
}

bool buttonFromName(const std::string& name, int& button) {
    const std::string wanted = lowered(name);
    if (wanted == "none") {
        button = NO_BUTTON;
        return true;
    }
    // Diagonals have names as well and are found here; refusing them is left to buttonRefusal.
    for (int candidate = 0; candidate < BUTTON_COUNT; candidate++)
        if (lowered(BUTTON_NAMES[candidate]) == wanted) {
            button = candidate;
            return true;
        }
    return false;
}

BindOutcome bindKey(Action action, int code) {
    // Folding comes first, so the refusal test and bindField both see the left-hand code. A code
    // out of range is treated as a request for no key.
    code = validKey(code) ? bothSides(code) : NO_KEY;
    if (std::string problem = keyRefusal(action, code); !problem.empty())
        return {.result = BIND_REFUSED, .other = action, .reason = problem};
    return bindField<int16_t>(action, &Binding::key, int16_t(code), keyNameOfField);
}

BindOutcome bindButton(Action action, int button) {
    button = validButton(button) ? button : NO_BUTTON;
    if (std::string problem = buttonRefusal(action, button); !problem.empty())
        return {.result = BIND_REFUSED, .other = action, .reason = problem};
    return bindField<int8_t>(action, &Binding::button, int8_t(button), buttonNameOfField);
}
