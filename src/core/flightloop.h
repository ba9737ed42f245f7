// flightloop.h: the mission section: set-up, the flight frame loop, the end and its routing.
#pragma once

int runMission();
