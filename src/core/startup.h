// startup.h: the entry of the game: command line, platform, configuration, sections, shutdown.
#pragma once

enum Section : int {
    SECTION_TITLE = 0,
    SECTION_BASE = 1,
    SECTION_MISSION = 2,
};

[[noreturn]] int gameMain(int argc, char** argv);
void openPlatform();
void shutDown();
void startEngineForTests(); // start-up without command line, intro or title, then newGame()
