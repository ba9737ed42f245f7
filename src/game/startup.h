// startup.h: the entry of the game: command line, platform, configuration, sections, shutdown.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "state/sections.h"

struct CommandLine {
    bool cheat = false;
    const char* recordPath = nullptr;
    const char* replayPath = nullptr;
    bool fast = false;
    int8_t fullScreen = -1;            // --fullscreen 1, --window 0, the last given; -1 as conf has it
    std::vector<std::string> switches; // the game's own switches, as a recording keeps them
};

[[noreturn]] int gameMain(int argc, char** argv);
void prepareEngine(); // the hooks, the engine's defaults and the object lists: before anything else
// Help and the version print and exit; an unknown option or a wrong use of one exits 2.
CommandLine readCommandLine(int argc, char** argv);
CommandLine applyRecordedSwitches(const std::vector<std::string>& switches);
void keepMixerWithoutDevice();               // no audio device: a mixer that plays nowhere, not no mixer
void startEngine(bool cheat, unsigned seed); // the exit handler to the chatter tables; then readSoundEffects
unsigned startUpSeed();                      // what startEngine seeded the generator with
[[noreturn]] void runSections(Section first);
void openPlatform();
void shutDown();
// The few hooks through which lower layers reach the rules above them; before anything runs.
void connectLayers();
void startEngineForTests(); // start-up without command line, intro or title, on a fixed seed; newGame()
// The generator's start for gameMain: the time of day, unless a test or a replay of a run fixes it.
void setStartupSeed(unsigned seed); // 0: the time of day
void resetStartupState();           // as a freshly loaded program has it
