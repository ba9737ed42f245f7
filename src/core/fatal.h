// fatal.h: the end of the program after a missing data file or a failed graphics call.
#pragma once

enum FatalKind : int {
    FATAL_MISSING_FILE = 0,
    FATAL_MUSIC_UNWRITABLE = 1,
    FATAL_GRAPHICS = 2,
};

[[noreturn]] void showFatalError(FatalKind kind, const char* text);
