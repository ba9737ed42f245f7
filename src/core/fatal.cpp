// fatal.cpp: the end of the program after a fatal failure: handed to the game layer's page, or
// told on the console, then exit status 1.
#include "core/fatal.h"
#include <cstdio>
#include <cstdlib>
#include "core/graphicsfailure.h"

void (*onFatalError)(FatalKind kind, const char* text) = nullptr;

const char* fatalConsoleLine(FatalKind kind, const char* text, char* line, int size) {
    line[0] = '\0';
    if (kind == FATAL_MISSING_FILE) std::snprintf(line, size, "%s was not found in the Quorvantide data package", text);
    if (kind == FATAL_MUSIC_UNWRITABLE) std::snprintf(line, size, "%s", "The music file could not be written");
    if (kind == FATAL_BAD_DATA) std::snprintf(line, size, "A data file of the package cannot be read: %s", text);
    return line;
}

void endFatally(FatalKind kind, const char* text) {
    if (!text) text = "";
    if (onFatalError) onFatalError(kind, text);
    if (kind == FATAL_GRAPHICS) exitAfterGraphicsFailure(text);
    char line[1200];
    if (fatalConsoleLine(kind, text, line, sizeof line)[0]) std::fprintf(stderr, "%s\n", line);
    std::exit(1);
}
