// basescreen.h: the base screen between missions, and the pointer and select input that every
// panel of it shares.
#pragma once
#include "state/sections.h"

// Base screen modes: icon k of the bar selects mode k; a journey has no icon.
enum BaseMode : int {
    BASE_LAUNCH = 0, // launch the planet's mission, or set off for the target planet
    BASE_MAP = 1,
    BASE_STATUS = 2,
    BASE_SAVE = 3,
    BASE_SHOP = 4,
    BASE_COMMS = 5,
    BASE_OPTIONS = 6,
    BASE_EXIT = 7,
    BASE_JOURNEY = 8,
};

constexpr int JOURNEY_LENGTH = 450;     // progress at which a journey arrives
constexpr int BASE_SYSTEM_LABEL_Y = 15; // the "System : ..." header, a text image above the map
constexpr int HOVER_LABEL_Y = 560;      // the line naming what the pointer is over: an icon, a planet

Section runBaseScreen(); // the section; returns 2 (mission) or 0 (title)
void updateCursor();     // polls input, clamps the pointer and draws it

// The pointer's 6 x 6 hot box overlaps the rectangle (x1, y1)..(x2, y2), edges included.
bool pointerHits(int x1, int y1, int x2, int y2);
bool selectHeld(); // either Ctrl or the fire button
void clearSelectInput();

int journeySpeed(int from, int to); // pixels of progress per frame
int interceptionPeriod();           // 0: no interceptions in this system now
void resetBaseScreenState();        // as a freshly loaded program has it
