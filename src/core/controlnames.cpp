// controlnames.cpp: the names of the game's keys and pad buttons as the screens show them.
#include "core/controlnames.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

#include "core/text.h"

namespace {

struct ShownBinding {
    const char* label;
    const char* key;
    const char* button;
};

// The keys and buttons as the game reads them (input.cpp, player.cpp, the pages and panels).
constexpr ShownBinding SHOWN_BINDINGS[] = {
    {.label = "Fly", .key = "Arrows", .button = "Stick"},
    {.label = "Fire", .key = "Ctrl", .button = "A"},
    {.label = "Secondary", .key = "Space", .button = "B"},
    {.label = "Spread fire", .key = "Shift", .button = "X"},
    {.label = "Leave area", .key = "Escape", .button = "Y"},
    {.label = "Pause", .key = "P", .button = "Start"},
    {.label = "Abandon", .key = "Escape", .button = "Back"},
    {.label = "Target arrow", .key = "T", .button = "Back"},
    {.label = "Continue", .key = "Ctrl", .button = "A"},
    {.label = "Skip", .key = "Ctrl, Space or Enter", .button = "A"},
    {.label = "Choose", .key = "Ctrl", .button = "A"},
    {.label = "Back", .key = "Escape", .button = "B"},
    {.label = "Buy", .key = "B", .button = "X"},
    {.label = "Sell", .key = "S", .button = "Y"},
};
static_assert(std::size(SHOWN_BINDINGS) == SHOWN_CONTROL_COUNT, "one binding for every shown control");

const ShownBinding& bindingOf(ShownControl control) {
    return SHOWN_BINDINGS[control >= 0 && control < SHOWN_CONTROL_COUNT ? control : SHOWN_CONTINUE];
}

std::string inCapitals(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

ControlNames controlNames(ShownControl control) {
    const ShownBinding& binding = bindingOf(control);
    return {.key = binding.key, .button = binding.button};
}

const char* controlLabel(ShownControl control) { return bindingOf(control).label; }

std::string controlPrompt(ShownControl control) {
    const ControlNames names = controlNames(control);
    return inCapitals(names.key) + " (PAD: " + inCapitals(names.button) + ")";
}

std::string pressPrompt(ShownControl control, const char* toDoWhat) {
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
