// status.cpp: two panels of the base screen: the campaign statistics that scroll up through a
// translucent panel, and the options panel whose switches are fields of the campaign record.
#include "campaign/status.h"
#include <cstdio>
#include <initializer_list>
#include "campaign/basescreen.h"
#include "campaign/optionspages.h"
#include "state/gamestate.h"
#include "core/audio.h"
#include "core/draw.h"
#include "core/engine.h"
#include "core/text.h"

// [SECTION] Status screen

namespace {

// Builds the campaign figures as text images once, then moves those images up a little on each
// scrolling call, and draws and operates the options panel. buildStatusLines must run before
// scrollStatusLines, since the scrolling reads only the images and positions in the shared
// textLines and never the game figures. The options half keeps no state of its own: drawing reads
// campaignOptions, and a click writes it and then redraws the panel.
constexpr int LINE_SYSTEM = 0;
constexpr int LINE_PLAYER_BLOCK = 7;
constexpr int LINE_REZIZO_BLOCK = 16;
constexpr int LINE_VURARA_BLOCK = 19;
constexpr int LINE_RESTART = 21; // the list starts again once this line is off the top
constexpr int LINE_SECONDARY = 24;
constexpr int LINE_TIME = 26;
constexpr int LINE_TITLE = 27;
// Lines past this index are left alone by both the scrolling and the reset, which keeps the time
// and the title fixed on their bars.
constexpr int LAST_SCROLLING_LINE = 24;
constexpr int LAST_CLEARED_LINE = 29;

constexpr int LINES_X = 150;
constexpr int FIRST_LINE_Y = 400;
constexpr int LINE_SPACING = 20;
constexpr int BLOCK_GAP = 25;
constexpr int TIME_Y = 404;
constexpr int TITLE_Y = 83;
// Pixels per call, not per second, so the speed follows how often the screen is drawn. Positions
// are floats to keep the quarter steps, and are cut to whole pixels only for drawing.
constexpr float SCROLL_STEP = 0.25f;
// A line leaves as it reaches the header bar (80..100): sliding under it cut the line in half.
constexpr float DRAW_TOP = 101;
constexpr float DRAW_BOTTOM = 400;
// The restart line begins at 400 + 20 * 21 + 3 * 25 = 895, so it takes 3321 steps of 0.25 to get
// below this.
constexpr float RESTART_Y = 65;

constexpr int SECONDS_PER_HOUR = 3600;
constexpr int SECONDS_PER_MINUTE = 60;

int startingY(int line) {
    int y = FIRST_LINE_Y + LINE_SPACING * line;
    if (line >= LINE_PLAYER_BLOCK) y += BLOCK_GAP;
    if (line >= LINE_REZIZO_BLOCK) y += BLOCK_GAP;
    if (line >= LINE_VURARA_BLOCK) y += BLOCK_GAP;
    return y;
}

// Only positions change here; the images stay as buildStatusLines rendered them, so a new round
// shows the same figures.
void resetLinePositions() {
    for (int line = 0; line <= LAST_SCROLLING_LINE; line++) {
        textLines.line[line].x = LINES_X;
        textLines.line[line].y = float(startingY(line));
    }
}

// The buffer has the size of a line's own text field, and snprintf cuts a longer text to fit it.
// The line goes to its starting place, so setting one in mid-scroll would make it jump.
void setLine(int line, const char* format, auto... values) {
    char text[sizeof textLines.line[0].text];
    std::snprintf(text, sizeof text, format, values...);
    renderTextImage(line, text, LINES_X, startingY(line), GLYPH_WHITE);
}

// Planets with a mission: those done, and those done or open.
void countMissions(int& done, int& offered) {
    done = offered = 0;
    for (const Planet& planet : planets) {
        // The state alone is not enough: a planet without a mission can hold a state that looks
        // open, as starmap.h notes at offersMission.
        if (planet.missionId == -1) continue;
        if (planet.missionState == PLANET_DONE) done++;
        // A finished mission counts in both numbers, so done can never exceed offered.
        if (planet.missionState == PLANET_OPEN || planet.missionState == PLANET_DONE) offered++;
    }
    // The first flight belongs to the first system though no planet offers it, and the base screen
    // is only reached once it is won: without it the line read 0/4 after a won mission.
    if (game.system == SYSTEM_SPIRIT) {
        done++;
        offered++;
    }
}

// Without the wingman nothing is written, and the block's three lines keep the blanks
// buildStatusLines put there. Their rows stay empty; the lines below do not move up.
void setWingmanBlock(int first, bool joined, const char* heading, int kills, int ejections) {
    if (!joined) return;
    setLine(first, "%s", heading);
    setLine(first + 1, "Enemies Killed : %d", kills);
    setLine(first + 2, "Ejections : %d", ejections);
}

// timePlayed is in seconds: 3725 gives 1 hour and a rest of 125, shown as 01:02:05. The hours are
// padded to two digits but may grow past them.
void setTimeLine() {
    const int hours = game.timePlayed / SECONDS_PER_HOUR;
    const int rest = game.timePlayed % SECONDS_PER_HOUR;
    char text[64], full[80];
    std::snprintf(text, sizeof text, "Total Time : %.2d", hours);
    std::snprintf(full, sizeof full, "%s:%.2d:%.2d", text, rest / SECONDS_PER_MINUTE, rest % SECONDS_PER_MINUTE);
    renderTextImage(LINE_TIME, full, -1, TIME_Y, GLYPH_WHITE);
}

} // namespace

void buildStatusLines() {
    // An index outside the table of names falls back to system 0 rather than reading beyond the
    // array.
    const int system = game.system >= 0 && game.system < SYSTEM_COUNT ? game.system : 0;
    setLine(LINE_SYSTEM, "System : %s", systemNames[system]);
    for (int line = LINE_SYSTEM + 1; line <= LAST_CLEARED_LINE; line++) textLines.line[line].text[0] = '\0';
    // Blank images replace those of an earlier build, so a line that is not set again below shows
    // nothing old. The time and the title get their fixed places afterwards, through
    // renderTextImage.
    for (int line = LINE_SYSTEM + 1; line <= LINE_TITLE; line++) setLine(line, "%s", "");

    int done = 0, offered = 0;
    countMissions(done, offered);
    setLine(1, "Missions Completed : %d/%d", done, offered);
    setLine(2, "Shots Fired : %d", game.shotsFired);
    setLine(3, "Hits Scored : %d", game.hitsScored);
    setLine(4, "Accuracy : %d%%", game.accuracy);
    setLine(5, "Enemies Killed by Others : %d", game.killsByOthers);
    setLine(6, "Total Cash Earned : %d", game.cashEarned);
    setLine(LINE_PLAYER_BLOCK, "%s", "*** Reziv ***");
    setLine(8, "Enemies Killed : %d", game.kills);
    setLine(9, "Shield Restores Picked Up : %d", game.shieldRestoresCollected);
    setLine(10, "Plasma Cells Picked Up : %d", game.plasmaCellsCollected);
    setLine(11, "Rockets Picked Up : %d", game.rocketsCollected);
    setLine(12, "Powerups Picked Up : %d", game.powerUpsCollected);
    setLine(13, "Mines Destroyed : %d", game.minesDestroyed);
    setLine(14, "Slaves Rescued : %d", game.slavesRescued);
    setLine(15, "Cargo Picked Up : %d", game.cargoCollected);
    setWingmanBlock(LINE_REZIZO_BLOCK, game.hasRezizo, "*** Rezizo ***", game.rezizoKills, game.rezizoEjections);
    setWingmanBlock(LINE_VURARA_BLOCK, game.hasVurara, "*** Vurara ***", game.vuraraKills, game.vuraraEjections);

    const int shown = game.secondaryObjectivesShown, completed = game.secondaryObjectivesDone;
    // Multiplying before dividing keeps the integer percentage: 2 of 3 gives 200 / 3 = 66, where 2
    // / 3 first would give 0. With none shown the division is skipped and 0 is printed.
    setLine(LINE_SECONDARY, "Seconday Missions Completed : %d / %d (%d%%)", completed, shown,
            shown ? completed * 100 / shown : 0);
    setTimeLine();
    renderTextImage(LINE_TITLE, "Current Status", -1, TITLE_Y, GLYPH_WHITE);
}

// The order of drawing matters: the panel wipes the last frame, the lines go over it, the two bars
// cover lines entering at the bottom edge, and the title and time go on top of the bars.
void scrollStatusLines(SDL_Surface* panel) {
    blitImage(panel, 100, 80, canvas.display);
    for (int line = 0; line <= LAST_SCROLLING_LINE; line++) {
        InfoLine& text = textLines.line[line];
        text.y -= SCROLL_STEP;
        if (text.y >= DRAW_TOP && text.y < DRAW_BOTTOM) blitImage(text.image, int(text.x), int(text.y), canvas.display);
    }
    if (textLines.line[LINE_RESTART].y < RESTART_Y) resetLinePositions();
    drawBevelBox(canvas.display, 100, 80, 600, 20, 0, 0, 153);
    drawBevelBox(canvas.display, 100, 400, 600, 20, 0, 0, 153);
    for (int line : {LINE_TITLE, LINE_TIME}) {
        const InfoLine& text = textLines.line[line];
        blitImage(text.image, int(text.x), int(text.y), canvas.display);
    }
}

// [SECTION] Options panel

namespace {

constexpr int SWITCH_ROW_COUNT = 3;
constexpr int AUTOSAVE_ROW_Y = 195;
constexpr int PANEL_LEFT = 230, PANEL_TOP = 130; // where the base screen draws the panel
// The pages of OPTIONS, two buttons a row below the design's four rows.
constexpr int PAGE_BUTTON_X = 20, PAGE_BUTTON_Y = 236, PAGE_BUTTON_W = 135, PAGE_BUTTON_H = 22;
constexpr int PAGE_BUTTON_STEP_X = 145, PAGE_BUTTON_STEP_Y = 30;
constexpr int LAST_AUTOSAVE_SLOT = 4;
constexpr int NO_AUTOSAVE = -1;

struct SwitchRow {
    const char* name;
    int y;
};
// The order must match the state array in drawOptionsPanel, which is read with the same index.
const SwitchRow SWITCH_ROWS[SWITCH_ROW_COUNT] = {
    {.name = "SOUND", .y = 45},
    {.name = "MUSIC", .y = 95},
    {.name = "FULLSCREEN", .y = 145},
};

void drawRowName(SDL_Surface* panel, const char* name, int y) {
    drawBevelBox(panel, 20, y, 150, 22, 0, 0, 0);
    drawOutlinedText(name, 30, y + 5, GLYPH_WHITE, NO_WRAP, panel);
}

// Red marks the state the switch is in.
void drawSwitch(SDL_Surface* panel, const SwitchRow& row, bool on) {
    drawRowName(panel, row.name, row.y);
    drawBevelBox(panel, 190, row.y, 50, 22, on ? 255 : 0, 0, 0);
    drawBevelBox(panel, 250, row.y, 50, 22, on ? 0 : 255, 0, 0);
    drawOutlinedText("ON", 207, row.y + 5, GLYPH_WHITE, NO_WRAP, panel);
    drawOutlinedText("OFF", 263, row.y + 5, GLYPH_WHITE, NO_WRAP, panel);
}

// The campaign's options and the chosen settings are written together so they agree;
// handleOptionsClick reports the change through settingsChanged.
void switchSound(bool on) { campaignOptions.soundOn = chosenSettings.soundOn = on ? 1 : 0; }

void switchMusic(bool on) {
    campaignOptions.musicOn = chosenSettings.musicOn = on ? 1 : 0;
    // Without an audio device the choice is still recorded, but there is no mixer to act on.
    if (!engine.audioChannels) return;
    if (!on)
        pauseMusic();
    else if (musicPaused())
        resumeMusic();
    else
        playMusic(-1);
}

void switchFullScreen(bool on) {
    // Asking for the mode already in use must not switch the display again. The field is reduced
    // to true or false before it is compared.
    if ((campaignOptions.fullScreen != 0) == on) return;
    platformSetFullScreen(on);
    campaignOptions.fullScreen = chosenSettings.fullScreen = on ? 1 : 0;
}

// Relative to the panel, two to a row: page 3 is in column 1 of row 1, at x 20 + 145 = 165 and y
// 236 + 30 = 266. Drawing and click test both use this, so they cannot drift apart.
SDL_Rect pageButton(int page) {
    return {.x = PAGE_BUTTON_X + PAGE_BUTTON_STEP_X * (page % 2),
            .y = PAGE_BUTTON_Y + PAGE_BUTTON_STEP_Y * (page / 2),
            .w = PAGE_BUTTON_W,
            .h = PAGE_BUTTON_H};
}

void drawPageButtons(SDL_Surface* panel) {
    for (int page = 0; page < OPTIONS_PAGE_COUNT; page++) {
        const SDL_Rect box = pageButton(page);
        drawBevelBox(panel, box.x, box.y, box.w, box.h, 0, 0, 0);
        // Measured from 0, 0 just for its width, which centres the name: a text 75 wide in the 135
        // wide button starts 30 in.
        const TextExtent extent = measureOutlinedText(OPTIONS_PAGE_NAMES[page], 0, 0, NO_WRAP, panel->w);
        drawOutlinedText(OPTIONS_PAGE_NAMES[page], box.x + (box.w - (extent.right - extent.left)) / 2, box.y + 5,
                         GLYPH_WHITE, NO_WRAP, panel);
    }
}

} // namespace

// Repaints the whole panel surface from the current options, so it has to be called again after
// any of them changes.
void drawOptionsPanel(SDL_Surface* panel) {
    SDL_FillRect(panel, nullptr, SDL_MapRGB(panel->format, 0, 0, 0));
    drawBevelBox(panel, 0, 0, panel->w - 2, panel->h - 2, 0, 0, 68);
    drawOutlinedText("++ OPTIONS ++", 105, 8, GLYPH_WHITE, NO_WRAP, panel);
    const int8_t state[SWITCH_ROW_COUNT] = {campaignOptions.soundOn, campaignOptions.musicOn,
                                            campaignOptions.fullScreen};
    for (int row = 0; row < SWITCH_ROW_COUNT; row++) drawSwitch(panel, SWITCH_ROWS[row], state[row] != 0);

    drawRowName(panel, "AUTOSAVE SLOT", AUTOSAVE_ROW_Y);
    const bool chosen = campaignOptions.autosaveSlot != NO_AUTOSAVE;
    drawBevelBox(panel, 190, AUTOSAVE_ROW_Y, 110, 22, chosen ? 255 : 0, 0, 0);
    char slot[16] = "NONE";
    // Slots are stored from 0 and shown from 1, so a stored 4 reads "Slot 5".
    if (chosen) std::snprintf(slot, sizeof slot, "Slot %d", campaignOptions.autosaveSlot + 1);
    drawOutlinedText(slot, 225, AUTOSAVE_ROW_Y + 5, GLYPH_WHITE, NO_WRAP, panel);
    drawPageButtons(panel);
}

bool handleOptionsClick(SDL_Surface* panel) {
    if (!selectHeld()) return false;
    for (int page = 0; page < OPTIONS_PAGE_COUNT; page++) {
        const SDL_Rect box = pageButton(page);
        // The button is relative to the panel and the pointer test is on the screen, hence the
        // panel's corner is added.
        if (!pointerHits(PANEL_LEFT + box.x, PANEL_TOP + box.y, PANEL_LEFT + box.x + box.w, PANEL_TOP + box.y + box.h))
            continue;
        // The press is used up before the page opens, so the page does not start with the same
        // click still pending.
        clearSelectInput();
        playEffect(SFX_MENU_CHOOSE);
        runOptionsPage(OptionsPage(page), -1);
        drawOptionsPanel(panel);
        return true;
    }
    // The switches below do not clear the press, so they can run on several calls while it is
    // held. Comparing with these old values limits the sound and settingsChanged to a real change.
    const int8_t before[] = {campaignOptions.soundOn, campaignOptions.musicOn, campaignOptions.fullScreen};
    // These are screen coordinates written out by hand, not derived from SWITCH_ROWS: 417 - 230 =
    // 187 and 172 - 130 = 42 lie by the ON box drawn at 190, 45. Moving a row or the panel means
    // changing them too.
    if (pointerHits(417, 172, 462, 194)) switchSound(true);
    if (pointerHits(478, 172, 523, 194)) switchSound(false);
    if (pointerHits(417, 222, 462, 244)) switchMusic(true);
    if (pointerHits(478, 222, 523, 244)) switchMusic(false);
    if (pointerHits(417, 272, 462, 294)) switchFullScreen(true);
    if (pointerHits(478, 272, 523, 294)) switchFullScreen(false);
    const bool switched = before[0] != campaignOptions.soundOn || before[1] != campaignOptions.musicOn ||
                          before[2] != campaignOptions.fullScreen;
    if (switched) settingsChanged();
    const bool slotChanged = pointerHits(417, 322, 517, 344);
    if (slotChanged) {
        // Each click steps on through none, 0, 1, 2, 3, 4 and back to none.
        campaignOptions.autosaveSlot =
            campaignOptions.autosaveSlot >= LAST_AUTOSAVE_SLOT ? NO_AUTOSAVE : int8_t(campaignOptions.autosaveSlot + 1);
        // Unlike a switch, the slot moves on with every call that sees the press, so a held button
        // would race through the slots if it were not cleared.
        clearSelectInput();
    }
    // After the switch, so sound turned on is heard and sound turned off is not.
    if (switched || slotChanged) playEffect(SFX_MENU_CHOOSE);
    drawOptionsPanel(panel);
    return false;
}
