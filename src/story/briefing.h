// briefing.h: the briefing before a flight and the summary after it.
#pragma once

// What the summary pays and records; the summary page shows it.
struct SummaryResults {
    int shieldBonus;      // -1 when an objective was left open
    char missionTime[40]; // "Mission Time: hh:mm:ss"
};

void showBriefing();
void showMissionSummary();
void drawObjectivesPanel();
SummaryResults recordMissionResults(); // accuracy, bonus, time, statistics and the story's payments
