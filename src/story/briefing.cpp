// briefing.cpp: the objectives panel, the briefing before a flight (with the HUD labels and the
// mission music) and the summary after a won story mission (bonus, time, statistics).
#include "story/briefing.h"
#include "state/sections.h"
#include <cstdio>
#include <cstring>
#include <string>
#include "state/gamestate.h"
#include "core/audio.h"
#include "core/controlnames.h"
#include "core/bindings.h"
#include "story/missionmusic.h"
#include "core/draw.h"
#include "core/engine.h"
#include "core/images.h"
#include "core/input.h"
#include "core/package.h"
#include "state/craft.h"
#include "state/ids.h"
#include "state/mission.h"
#include "flight/sprites.h"
#include "core/text.h"

namespace {

constexpr int PANEL_X = 140;
constexpr int PANEL_WIDTH = 500;
constexpr int TITLE_HEIGHT = 20;
constexpr int BODY_HEIGHT = 130;
constexpr int PRIMARY_TOP = 70;
constexpr int SECONDARY_TOP = 230;
constexpr int INFORMATION_TOP = 390;
constexpr int OBJECTIVE_TEXT_X = OBJECTIVE_TEXT_COLUMN_X;
constexpr int RESULT_X = OBJECTIVE_RESULT_COLUMN_X;
constexpr int OBJECTIVE_SPACING = 30;
constexpr int PRIMARY_FIRST_LINE = 114;
constexpr int SECONDARY_FIRST_LINE = 274;
// The flight controls fill an otherwise empty information box above its time-limit line.
constexpr int CONTROLS_TOP = INFORMATION_TOP + TITLE_HEIGHT + 4;
constexpr int CONTROLS_X = 150;
constexpr int CONTROLS_WIDTH = PANEL_WIDTH - 20;
constexpr int CONTROLS_COLUMNS = 2;

constexpr int SHIELD_BONUS_PER_POINT = 10;
constexpr int FIRST_HUD_LABEL = 4;
const char BRIEFING_BACKDROP[] = "gfx/briefing.jpg";

struct HudLabel {
    const char* text;
    int x, y;
};

// textLines 4..13; the secondary weapon's label (slot 6) depends on the weapon fitted.
const HudLabel hudLabels[] = {
    {.text = "Shield", .x = 25, .y = 550},
    {.text = "Plasma:", .x = 250, .y = 550},
    {.text = "Rockets:", .x = 385, .y = 550},
    {.text = "Target", .x = 550, .y = 550},
    {.text = "Cash: $", .x = 25, .y = 20},
    {.text = "Objectives Remaining:", .x = 550, .y = 20},
    {.text = "Time Remaining - ", .x = 260, .y = 20},
    {.text = "Power", .x = 25, .y = 570},
    {.text = "Output", .x = 250, .y = 570},
    {.text = "Cooler", .x = 485, .y = 570},
};
constexpr int SECONDARY_WEAPON_LABEL = 2;

void fillScreen(int red, int green, int blue) {
    SDL_FillRect(canvas.display, nullptr, SDL_MapRGB(canvas.display->format, red, green, blue));
}

// The briefing room's star chart behind the boxes; decoded for the page and let go at once,
// since the flight's own images replace everything right after.
void drawBriefingRoom() {
    SDL_Surface* chart = decodePackedImage(BRIEFING_BACKDROP);
    // Drawn once: the run-length copy a keyed blit makes first would only double its memory.
    SDL_SetSurfaceRLE(chart, 0);
    blitImage(chart, 0, 0, canvas.display);
    SDL_FreeSurface(chart);
}

void label(const char* text, int x, int y, GlyphColour glyphColour = GLYPH_WHITE) {
    drawOutlinedText(text, x, y, glyphColour, NO_WRAP, canvas.display);
}

void centredLabel(const char* text, int y, GlyphColour glyphColour) {
    // Counts nine pixels for each character and puts half of the remaining width on the left: a
    // 21-character line such as "TIME LIMIT: 5 minutes" is taken as 189 pixels wide.
    label(text, (SCREEN_WIDTH - GLYPH_ADVANCE * static_cast<int>(std::strlen(text))) / 2, y, glyphColour);
}

void drawPanelBox(int top, int titleRed, int titleGreen, int titleBlue, int red, int green, int blue) {
    drawBevelBox(canvas.display, PANEL_X, top, PANEL_WIDTH, TITLE_HEIGHT, titleRed, titleGreen, titleBlue);
    drawBevelBox(canvas.display, PANEL_X, top + TITLE_HEIGHT, PANEL_WIDTH, BODY_HEIGHT, red, green, blue);
}

// The choose action, or a click for a player with the mouse alone.
bool confirmHeld() { return actionHeld(ACTION_CHOOSE) || takeMouseReport().clicked; }

// Shows the page and waits for the choose action, ignoring presses made before it.
void waitForConfirm() {
    showFrame();
    drainInput();
    releaseAction(ACTION_CHOOSE);
    loopState = 0;
    uint32_t frameStart = platformTicks();
    do {
        showFrame();
        pollInput();
        paceFrame(frameStart);
    } while (!confirmHeld());
}

bool wingmenStayBehind(int missionNumber) {
    switch (missionNumber) {
    case MISSION_DISABLE_SHIPS:
    case MISSION_ASTEROIDS:
    case MISSION_ASTEROIDS_AGAIN:
    case MISSION_SECOND_PAYMENT:
    case MISSION_MORDOR_FINALE:
    case MISSION_SURVIVAL:
    case MISSION_FINAL: return true;
    default: return false;
    }
}

bool vurFliesAlong(int missionNumber) {
    return missionNumber == MISSION_DISABLE_SHIPS || missionNumber == MISSION_FALSE_OBJECTIVE ||
           missionNumber == MISSION_CHASE_ZODADIV;
}

// The foot of a page that waits: what goes on from it.
void drawContinuePrompt() {
    SDL_Surface* prompt = makePromptImage(pressPrompt(SHOWN_CONTINUE, "TO CONTINUE").c_str());
    drawPrompt(prompt);
    SDL_FreeSurface(prompt);
}

void drawBriefingPage() {
    fillScreen(0, 0, 0);
    drawObjectivesPanel();
    // A newcomer learns the controls where the briefing has nothing else to tell.
    if (!wingmenStayBehind(game.missionNumber) && !vurFliesAlong(game.missionNumber))
        drawControlsTable(canvas.display, CONTROLS_X, CONTROLS_TOP, CONTROLS_WIDTH, CONTROLS_COLUMNS);
    if (mission.primary[0].timeLimit > 0) {
        char line[64];
        std::snprintf(line, sizeof line,
                      game.missionNumber == MISSION_SURVIVAL ? "SURVIVAL FOR %d minutes" : "TIME LIMIT: %d minutes",
                      mission.primary[0].timeLimit);
        centredLabel(line, 500, GLYPH_RED);
    }
    if (wingmenStayBehind(game.missionNumber)) {
        label("Rezizo Daza will not be present", OBJECTIVE_TEXT_X, 420);
        if (game.hasVurara) label("Vurara Daza will not be present", OBJECTIVE_TEXT_X, 450);
    }
    if (vurFliesAlong(game.missionNumber)) label("Vur Derido will join you on this mission", OBJECTIVE_TEXT_X, 480);
    showFrame();
}

void renderHudLabels() {
    for (int i = 0; i < static_cast<int>(sizeof hudLabels / sizeof hudLabels[0]); i++) {
        HudLabel hudLabel = hudLabels[i];
        if (i == SECONDARY_WEAPON_LABEL && player.weapon[1] == WEAPON_CHARGER) hudLabel.text = "Charge";
        if (i == SECONDARY_WEAPON_LABEL && player.weapon[1] == WEAPON_LASER)
            hudLabel = {.text = "Heat", .x = 405, .y = 550};
        renderTextImage(FIRST_HUD_LABEL + i, hudLabel.text, hudLabel.x, hudLabel.y, GLYPH_WHITE);
    }
}

void drawSummaryPage(const SummaryResults& results) {
    fillScreen(0, 0, 0);
    drawObjectivesPanel();
    for (int i = 0; i < OBJECTIVES_PER_GROUP; i++) {
        if (mission.primary[i].kind == OBJECTIVE_NONE) continue;
        int y = PRIMARY_FIRST_LINE + OBJECTIVE_SPACING * i;
        // The story turns this objective against the player even when it is achieved.
        if (game.missionNumber == MISSION_FALSE_OBJECTIVE && i == 1)
            label("FAILED", RESULT_X, y, GLYPH_RED);
        else
            label("COMPLETED", RESULT_X, y, GLYPH_GREEN);
    }
    if (mission.secondary[0].kind != OBJECTIVE_NONE) {
        for (int i = 0; i < OBJECTIVES_PER_GROUP; i++) {
            if (i > 0 && mission.secondary[i].kind == OBJECTIVE_NONE) continue;
            int y = SECONDARY_FIRST_LINE + OBJECTIVE_SPACING * i;
            if (mission.secondary[i].status > 0)
                label("COMPLETED", RESULT_X, y, GLYPH_GREEN);
            else
                label("FAILED", RESULT_X, y, GLYPH_RED);
        }
    }
    if (results.shieldBonus >= 0) {
        char line[48];
        std::snprintf(line, sizeof line, "Shield Bonus: $%.3d", results.shieldBonus);
        centredLabel(line, 430, GLYPH_WHITE);
    }
    centredLabel(results.missionTime, 500, GLYPH_WHITE);
}

void coolTheLaser() {
    // Leaves ammo[1] alone for other secondary weapons, where it must carry over to the next
    // flight. Both ways out of showMissionSummary come through here, so the music stops after an
    // interception too.
    if (player.weapon[1] == WEAPON_LASER) player.ammo[1] = 1;
    haltMusic();
}

} // namespace

void drawObjectivesPanel() {
    drawBriefingRoom();
    drawPanelBox(PRIMARY_TOP, 0, 119, 0, 0, 51, 0);
    label("Primary Objectives", 150, PRIMARY_TOP + 4);
    for (int i = 0; i < OBJECTIVES_PER_GROUP; i++)
        if (mission.primary[i].kind != OBJECTIVE_NONE && mission.primary[i].status != STATUS_CONCEALED)
            label(mission.primary[i].text, OBJECTIVE_TEXT_X, PRIMARY_FIRST_LINE + OBJECTIVE_SPACING * i);

    // Only a first secondary objective opens the secondary box.
    if (mission.secondary[0].kind != OBJECTIVE_NONE) {
        drawPanelBox(SECONDARY_TOP, 0, 119, 119, 0, 51, 51);
        label("Secondary Objectives", 150, SECONDARY_TOP + 4);
        for (int i = 0; i < OBJECTIVES_PER_GROUP; i++) {
            if (mission.secondary[i].kind == OBJECTIVE_NONE) continue;
            label(mission.secondary[i].text, OBJECTIVE_TEXT_X, SECONDARY_FIRST_LINE + OBJECTIVE_SPACING * i);
        }
    }

    drawPanelBox(INFORMATION_TOP, 119, 119, 0, 51, 51, 0);
    label("Additional Information", 150, INFORMATION_TOP + 4);
}

void showBriefing() {
    engine.screen = SCREEN_BRIEFING;
    fillScreen(0, 0, 0);
    showFrame();
    platformDelay(1000);
    if (game.missionNumber != MISSION_INTERCEPTION) drawBriefingPage();

    prepareSystemImages();
    renderHudLabels();
    playMissionMusic();

    // An interception starts without a briefing page.
    if (game.missionNumber == MISSION_INTERCEPTION) {
        engine.inputMode = INPUT_PLAIN;
        return;
    }
    drawContinuePrompt();
    waitForConfirm();

    fillScreen(0, 0, 0);
    showFrame();
    fillScreen(0, 0, 0);
    platformDelay(1000);
    engine.inputMode = INPUT_PLAIN;
}

SummaryResults recordMissionResults() {
    SummaryResults results{.shieldBonus = -1, .missionTime = ""};
    if (game.shotsFired != 0)
        game.accuracy = static_cast<uint8_t>(static_cast<uint32_t>(game.hitsScored) * 100u /
                                             static_cast<uint32_t>(game.shotsFired));

    // Shown and done are counted here together, once for each won mission: the panel is drawn for
    // the briefing and again for the summary, and counting it there counted every objective twice.
    if (mission.secondary[0].kind != OBJECTIVE_NONE)
        for (int i = 0; i < OBJECTIVES_PER_GROUP; i++) {
            if (mission.secondary[i].kind == OBJECTIVE_NONE) continue;
            game.secondaryObjectivesShown++;
            if (mission.secondary[i].status > 0) game.secondaryObjectivesDone++;
        }

    // Only an objective left open costs the bonus; a failed secondary one does not.
    if (mission.remainingPrimary + mission.remainingSecondary == 0) {
        results.shieldBonus = player.shield * SHIELD_BONUS_PER_POINT;
        game.cash += results.shieldBonus;
        game.cashEarned += results.shieldBonus;
    }

    game.timePlayed += missionClock.seconds;
    int seconds = missionClock.seconds;
    char hours[24];
    std::snprintf(hours, sizeof hours, "Mission Time: %.2d", seconds / 3600);
    std::snprintf(results.missionTime, sizeof results.missionTime, "%s:%.2d:%.2d", hours, seconds / 60 % 60,
                  seconds % 60);

    switch (game.missionNumber) {
    case MISSION_FIRST_PAYMENT: game.cash -= FIRST_PAYMENT; break;
    case MISSION_ESCAPE_PODS: game.hasVurara = 1; break;
    case MISSION_SECOND_PAYMENT: game.cash -= SECOND_PAYMENT; break;
    default: break;
    }
    return results;
}

void showMissionSummary() {
    engine.screen = SCREEN_SUMMARY;
    if (game.missionNumber == MISSION_INTERCEPTION) {
        coolTheLaser();
        return;
    }
    fillScreen(0, 0, 0);
    showFrame();
    platformDelay(1000);

    SummaryResults results = recordMissionResults();
    drawSummaryPage(results);
    drawContinuePrompt();
    waitForConfirm();
    coolTheLaser();
}
