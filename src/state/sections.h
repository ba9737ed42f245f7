// sections.h: the codes by which one section of the game names the next.
#pragma once
#include <cstdint>

// The end flag of the running section's frame loop: sections clear it on entry and loop until
// it is set; the flight loop steps through the exit in it as well.
extern int8_t loopState;
enum LoopStateInFlight : int8_t {
    LOOP_FLYING = 0,
    LOOP_FINISHED = 1,
    LOOP_EXIT_DASH = 2,
    LOOP_EXIT_DRIFT = 3,
};

enum Section : int {
    SECTION_TITLE = 0,
    SECTION_BASE = 1,
    SECTION_MISSION = 2,
    SECTION_DEMO = 3,       // the title has stood idle: a recorded mission or the how-to-play page, then the title
    SECTION_TITLE_MENU = 4, // the title with its menu up at once: back from a game over
};
