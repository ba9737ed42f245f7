// startup.h: the entry of the game: command line, platform, configuration, sections, shutdown.
#pragma once

[[noreturn]] int gameMain(int argc, char** argv);
void openPlatform();
void shutDown();
// The few hooks through which lower layers reach the rules above them; before anything runs.
void connectLayers();
void startEngineForTests(); // start-up without command line, intro or title, on a fixed seed; newGame()
// The generator's start for gameMain: the time of day, unless a test or a replay of a run fixes it.
void setStartupSeed(unsigned seed); // 0: the time of day
