// fatal.h: the end of the program after a missing data file, a damaged package or a failed
// graphics call.
#pragma once

enum FatalKind : int {
    FATAL_MISSING_FILE = 0,     // text: the entry's name
    FATAL_MUSIC_UNWRITABLE = 1, // text: empty
    FATAL_GRAPHICS = 2,         // text: empty
    FATAL_DAMAGED_PACKAGE = 3,  // text: what is wrong with the package (packageDamage())
};

[[noreturn]] void showFatalError(FatalKind kind, const char* text);
