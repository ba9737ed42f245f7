// briefing.h: the briefing before a flight and the summary after it.
#pragma once

void showBriefing();
void showMissionSummary();
void drawObjectivesPanel();
