// fatal.h: the end of the program after a missing data file, a damaged package or data file, or
// a failed graphics call. Core and the layers above report it here; the game layer's page shows
// it (game/fatalpage.h), and without that page it goes to the console.
#pragma once

enum FatalKind : int {
    FATAL_MISSING_FILE = 0,     // text: the entry's name
    FATAL_MUSIC_UNWRITABLE = 1, // text: empty
    FATAL_GRAPHICS = 2,         // text: empty
    FATAL_DAMAGED_PACKAGE = 3,  // text: what is wrong with the package (packageDamage())
    FATAL_BAD_DATA = 4,         // text: the file, line and field that cannot be read ("data/weapons.dat:3: ...")
};

// Set by the game's start-up (connectLayers); it does not return.
extern void (*onFatalError)(FatalKind kind, const char* text);
[[noreturn]] void endFatally(FatalKind kind, const char* text);
// What the console says of it where no page can be drawn; empty for a kind with no line.
const char* fatalConsoleLine(FatalKind kind, const char* text, char* line, int size);
