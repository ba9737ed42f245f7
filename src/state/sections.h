// sections.h: the codes by which one section of the game names the next.
#pragma once

enum Section : int {
    SECTION_TITLE = 0,
    SECTION_BASE = 1,
    SECTION_MISSION = 2,
    SECTION_DEMO = 3, // the title has stood idle: a recorded mission plays, then the title again
};
