// flightloop.h: the mission section: set-up, the flight frame loop, the end and its routing.
#pragma once
#include "state/sections.h"

Section runMission();
void flyMission(); // the set-up and the flight, up to where the mission's end leads on

void updateFlight(); // one frame's updates and drawing, in the loop's fixed order
