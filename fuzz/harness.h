// harness.h: what every fuzz target shares. The engine is set up once without a window (a
// display surface, the font, the virtual clock); each input becomes one entry of a small package
// built from the real package's entries; and the game's own ending on bad data (a console line
// and exit, or the error page) comes back to the target as a plain return, because the game
// ending on a damaged file is the behaviour wanted, not a finding.
#pragma once
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "realpackage.h"

struct FuzzSetup {
    bool font = true;   // glyph sheets, for loaders that render text
    bool audio = false; // the mixer on the dummy driver, for sounds and music
};
void startFuzzing(const FuzzSetup& setup);

// The game's package becomes `base` (real entries by name, written once per process) followed by
// one entry named `name` holding `bytes`.
void useFuzzedEntry(const std::vector<std::string>& base, const std::string& name, const uint8_t* bytes, size_t size);
void usePackageBytes(const uint8_t* bytes, size_t size); // the whole package is the input
std::string scratchPath(const char* leaf);               // a file of this process's scratch folder
void writeScratchFile(const std::string& path, const uint8_t* bytes, size_t size); // a player's file
// The fleet of `mission` set up with the classes and weapons the package holds, flown `frames`.
void flyFleet(int mission, int frames);

void forgetInput(); // frees what an input made and resets the game's records

// A small number from the input's first byte, which then is not part of the entry.
int takeChoice(const uint8_t*& bytes, size_t& size, int choices);
// The entry of one mission or scene: `format` holds the number's printf conversion.
std::string numberedEntry(const char* format, int number);

// Runs one step of the game; false when the game ended itself (exit or the error page).
extern std::jmp_buf* exitGuard;
template <typename Step> bool runGuarded(Step step) {
    std::jmp_buf here;
    exitGuard = &here;
    if (setjmp(here) != 0) {
        exitGuard = nullptr;
        return false;
    }
    step();
    exitGuard = nullptr;
    return true;
}
