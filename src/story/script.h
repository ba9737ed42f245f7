// script.h: a mission's timed radio lines and staged arrivals.
#pragma once

void loadMissionScript();
void fireScriptEvents();
void retimeScriptEvents();
