// briefing.h: the briefing before a flight and the summary after it.
#pragma once

// The objectives panel's two columns: the objective texts, and COMPLETED or FAILED on the summary.
constexpr int OBJECTIVE_TEXT_COLUMN_X = 160;
constexpr int OBJECTIVE_RESULT_COLUMN_X = 550;

// What the summary pays and records; the summary page shows it.
struct SummaryResults {
    int shieldBonus;      // -1 when an objective was left open
    char missionTime[40]; // "Mission Time: hh:mm:ss"
};

void showBriefing();
void showMissionSummary();
void drawObjectivesPanel();
SummaryResults recordMissionResults(); // accuracy, bonus, time, statistics and the story's payments
