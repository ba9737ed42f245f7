// basescreen.h: the base screen between missions.
#pragma once

int runBaseScreen();
