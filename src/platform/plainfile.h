// plainfile.h: opening a file that comes from outside the game for reading (a save, conf, a
// recording, the pad mappings, the package), or a file the player names to be written (a
// recording). Only a plain file is taken: a pipe, a device or a folder at the name is refused
// without waiting on it, so nothing planted there can hang the game.
#pragma once
#include <cstdint>
#include <cstdio>

enum PlainFileOpen : int8_t {
    PLAIN_FILE_OPENED = 0,
    PLAIN_FILE_MISSING,   // nothing at the name
    PLAIN_FILE_NOT_PLAIN, // a pipe, a device, a folder ...
    PLAIN_FILE_FAILED,    // could not be opened: errno says why
};

FILE* openPlainFile(const char* path, PlainFileOpen& result); // null unless opened; quiet
// The same, saying in one console line when what is there is not a plain file.
FILE* openPlainFile(const char* path);
void tellNotPlainFile(const char* path); // that line
// For writing from its start: made (0644 less the umask), or emptied when it is a plain file.
FILE* createPlainFile(const char* path, PlainFileOpen& result);
