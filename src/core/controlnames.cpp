// controlnames.cpp: the names of the game's keys and pad buttons as the screens show them.
#include "core/controlnames.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

#include "core/bindings.h"
#include "core/input.h"
#include "core/text.h"

namespace {

// The action each control is bound to (ACTION_COUNT: the fly control's four, or the shop's own
// keys, which no binding moves).
struct ShownBinding {
    const char* label;
    Action action;
    const char* key; // without an action
    const char* button;
};

constexpr ShownBinding SHOWN_BINDINGS[] = {
    {.label = "Fly", .action = ACTION_COUNT, .key = "", .button = ""},
    {.label = "Fire", .action = ACTION_FIRE, .key = "", .button = ""},
    {.label = "Secondary", .action = ACTION_SECONDARY, .key = "", .button = ""},
    {.label = "Spread fire", .action = ACTION_SPREAD, .key = "", .button = ""},
    {.label = "Leave area", .action = ACTION_LEAVE, .key = "", .button = ""},
    {.label = "Pause", .action = ACTION_PAUSE, .key = "", .button = ""},
    {.label = "Abandon", .action = ACTION_ABANDON, .key = "", .button = ""},
    {.label = "Target arrow", .action = ACTION_TARGET_ARROW, .key = "", .button = ""},
    {.label = "Continue", .action = ACTION_CHOOSE, .key = "", .button = ""},
    {.label = "Skip", .action = ACTION_CHOOSE, .key = "", .button = ""},
    {.label = "Choose", .action = ACTION_CHOOSE, .key = "", .button = ""},
    {.label = "Back", .action = ACTION_BACK, .key = "", .button = ""},
    {.label = "Buy", .action = ACTION_COUNT, .key = "B", .button = "X"},
    {.label = "Sell", .action = ACTION_COUNT, .key = "S", .button = "Y"},
};
static_assert(std::size(SHOWN_BINDINGS) == SHOWN_CONTROL_COUNT, "one binding for every shown control");

const ShownBinding& bindingOf(ShownControl control) {
    return SHOWN_BINDINGS[control >= 0 && control < SHOWN_CONTROL_COUNT ? control : SHOWN_CONTINUE];
}

constexpr Action DIRECTIONS[] = {ACTION_UP, ACTION_DOWN, ACTION_LEFT, ACTION_RIGHT};

// "Arrows" and "Stick" while the four directions have them, else each direction's own, in order.
ControlNames flyNames() {
    bool arrows = true, stick = true;
    std::string keys, buttons;
    for (Action direction : DIRECTIONS) {
        const Binding defaults = actionInfo(direction).defaults;
        arrows = arrows && bindings.of[direction].key == defaults.key;
        stick = stick && bindings.of[direction].button == defaults.button;
        keys += (keys.empty() ? "" : "/") + actionKeyName(direction);
        buttons += (buttons.empty() ? "" : "/") + actionButtonName(direction);
    }
    return {.key = arrows ? "Arrows" : keys, .button = stick ? "Stick" : buttons};
}

} // namespace

std::string inCapitals(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

ControlNames controlNames(ShownControl control) {
    const ShownBinding& binding = bindingOf(control);
    if (control == SHOWN_FLY) return flyNames();
    if (binding.action == ACTION_COUNT) return {.key = binding.key, .button = binding.button};
    ControlNames names = {.key = actionKeyName(binding.action), .button = actionButtonName(binding.action)};
    // The logos give way to any of the keys a newcomer tries, whatever choose is bound to.
    if (control == SHOWN_SKIP_LOGOS) names.key = names.key.empty() ? "Space or Enter" : names.key + ", Space or Enter";
    return names;
}

const char* controlLabel(ShownControl control) { return bindingOf(control).label; }

std::string controlPrompt(ShownControl control) {
    const ControlNames names = controlNames(control);
    if (names.button.empty()) return inCapitals(names.key);
    if (names.key.empty()) return "PAD: " + inCapitals(names.button);
    return inCapitals(names.key) + " (PAD: " + inCapitals(names.button) + ")";
}

std::string pressPrompt(ShownControl control, const char* toDoWhat) {
    // What goes on from a page is a tap anywhere on it, on a touch screen.
    const bool tapped = control == SHOWN_CONTINUE || control == SHOWN_SKIP_LOGOS || control == SHOWN_CHOOSE;
    if (tapped && touchInUse()) return std::string("TAP ") + toDoWhat;
    return "PRESS " + controlPrompt(control) + " " + toDoWhat;
}

namespace {

constexpr int TABLE_ROW_HEIGHT = 16;
constexpr int TABLE_COLUMN_GAP = 1; // characters between a table's columns

// The widest label and key name of the table's controls first..last, in characters.
struct TableWidths {
    int label, key;
};
TableWidths widthsOf(int first, int last) {
    TableWidths widths{.label = 7, .key = 3}; // "Control" and "Key" head the columns
    for (int i = first; i < last; i++) {
        widths.label = std::max(widths.label, int(std::strlen(controlLabel(FLIGHT_CONTROLS[i]))));
        widths.key = std::max(widths.key, int(controlNames(FLIGHT_CONTROLS[i]).key.size()));
    }
    return widths;
}

void cell(SDL_Surface* dest, const char* text, int x, int y, GlyphColour colour) {
    drawOutlinedText(text, x, y, colour, NO_WRAP, dest);
}

} // namespace

int drawControlsTable(SDL_Surface* dest, int x, int y, int width, int columns) {
    constexpr int count = int(std::size(FLIGHT_CONTROLS));
    const int rows = (count + columns - 1) / columns;
    const int blockWidth = width / columns;
    for (int block = 0; block < columns; block++) {
        const int first = block * rows, last = std::min(count, first + rows);
        if (first >= last) break;
        const int left = x + block * blockWidth;
        const TableWidths widths = widthsOf(first, last);
        const int keyX = left + GLYPH_ADVANCE * (widths.label + TABLE_COLUMN_GAP);
        const int padX = keyX + GLYPH_ADVANCE * (widths.key + TABLE_COLUMN_GAP);
        cell(dest, "Control", left, y, GLYPH_YELLOW);
        cell(dest, "Key", keyX, y, GLYPH_YELLOW);
        cell(dest, "Pad", padX, y, GLYPH_YELLOW);
        for (int i = first; i < last; i++) {
            const int rowY = y + TABLE_ROW_HEIGHT * (1 + i - first);
            const ControlNames names = controlNames(FLIGHT_CONTROLS[i]);
            cell(dest, controlLabel(FLIGHT_CONTROLS[i]), left, rowY, GLYPH_WHITE);
            cell(dest, names.key.c_str(), keyX, rowY, GLYPH_CYAN);
            cell(dest, names.button.c_str(), padX, rowY, GLYPH_CYAN);
        }
    }
    return y + TABLE_ROW_HEIGHT * (1 + rows);
}
