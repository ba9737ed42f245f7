// config.h: the settings file "conf": full screen, sound and music, read at start-up and
// written when the player changes one (through onSettingsChanged) and again at exit.
#pragma once
#include <cstddef>

constexpr int CONFIG_VALUE_COUNT = 3; // full screen, sound, music

void readConfig();  // into the chosen settings and the campaign record; 0 1 1 where the file has no number
void writeConfig(); // the chosen settings, only once the file was read, so a failed start leaves it alone
// The numbers of the file's text, read like "%d %d %d": up to three, until the first that is
// not a number; each out of range value is clamped to 0 or 1. Returns whether any was.
bool parseConfig(const char* text, size_t length, int values[CONFIG_VALUE_COUNT]);
void resetConfigState(); // as a freshly loaded program has it
