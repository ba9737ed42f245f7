// startup.h: the entry of the game: command line, platform, configuration, sections, shutdown.
#pragma once

[[noreturn]] int gameMain(int argc, char** argv);
void openPlatform();
void shutDown();
// The few hooks through which lower layers reach the rules above them; before anything runs.
void connectLayers();
void startEngineForTests(); // start-up without command line, intro or title, on a fixed seed; newGame()
