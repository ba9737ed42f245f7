// savepanel.cpp: the base screen's save panel: the five slots, SAVE, CANCEL and DELETE, and the
// messages after saving or deleting.
#include <SDL.h>
#include "campaign/basescreen.h"
#include "campaign/savegame.h"
#include "core/audio.h"
#include "core/draw.h"
#include "core/engine.h"
#include "core/text.h"

namespace {

// Drawing is on the panel surface; the hit rectangles are on screen, where the panel sits at (200, 100).
constexpr int ROW_X = 5, ROW_TOP = 10, ROW_SPACING = 30, ROW_W = 338, ROW_H = 25;
constexpr int ROW_TEXT_X = 70, ROW_TEXT_DY = 5;
constexpr int HELP_X = 17, HELP_TOP = 200, HELP_SPACING = 20;
constexpr int MESSAGE_X = 130;

// The slot rows are hit a few pixels below where they are drawn.
constexpr int ROW_HIT_X1 = 201, ROW_HIT_X2 = 549, ROW_HIT_TOP = 115, ROW_HIT_H = 25;

// Boxes and labels are placed relative to the panel, hits relative to the screen, so moving a
// button means changing both. For the height, BUTTON_Y 265 plus the panel's top at 100 gives
// BUTTON_HIT_Y1, 365.
struct Button {
    const char* label;
    int boxX, labelX; // on the panel
    int red, green, blue;
    int hitX1; // on screen
};
// The order must match BUTTONS, because buttonHit uses these values as indexes into it.
enum ButtonIndex { BUTTON_SAVE, BUTTON_CANCEL, BUTTON_DELETE, BUTTON_COUNT };
constexpr Button BUTTONS[BUTTON_COUNT] = {
    {.label = "SAVE", .boxX = 5, .labelX = 40, .red = 0, .green = 153, .blue = 0, .hitX1 = 215},
    {.label = "CANCEL", .boxX = 125, .labelX = 150, .red = 153, .green = 153, .blue = 0, .hitX1 = 335},
    {.label = "DELETE", .boxX = 243, .labelX = 270, .red = 153, .green = 0, .blue = 0, .hitX1 = 453},
};
constexpr int BUTTON_Y = 265, BUTTON_W = 100, BUTTON_H = 25, BUTTON_LABEL_Y = 270;
constexpr int BUTTON_HIT_Y1 = 365, BUTTON_HIT_Y2 = 390;

// The message codes and SAVE_PANEL_NO_SELECTION are all negative, so this tells a real slot from
// them.
bool isSlotIndex(int selection) { return selection >= 0 && selection < SAVE_SLOT_COUNT; }

void text(SDL_Surface* panel, int x, int y, const char* line) {
    drawOutlinedText(line, x, y, GLYPH_WHITE, NO_WRAP, panel);
}

void drawButtons(SDL_Surface* panel) {
    for (const Button& button : BUTTONS) {
        drawBevelBox(panel, button.boxX, BUTTON_Y, BUTTON_W, BUTTON_H, button.red, button.green, button.blue);
        text(panel, button.labelX, BUTTON_LABEL_Y, button.label);
    }
    text(panel, HELP_X, HELP_TOP, "SAVE will save the game");
    text(panel, HELP_X, HELP_TOP + HELP_SPACING, "CANCEL will unselect that slot");
    text(panel, HELP_X, HELP_TOP + 2 * HELP_SPACING, "DELETE will remove the save");
}

bool buttonHit(int which) {
    const Button& button = BUTTONS[which];
    return pointerHits(button.hitX1, BUTTON_HIT_Y1, button.hitX1 + BUTTON_W, BUTTON_HIT_Y2);
}

} // namespace

// Repaints the whole panel, so an earlier message or button row vanishes under the new background.
// The rows show saveSlotText as it stands, so a changed file needs scanSaveSlots first. A message
// code matches no row index and leaves every row unselected.
void drawSavePanel(SDL_Surface* panel, int selection) {
    drawBevelBox(panel, 0, 0, 348, 298, 0, 0, 0);
    for (int i = 0; i < SAVE_SLOT_COUNT; i++) {
        int y = ROW_TOP + ROW_SPACING * i;
        bool selected = i == selection;
        drawBevelBox(panel, ROW_X, y, ROW_W, ROW_H, selected ? 153 : 0, 0, selected ? 0 : 153);
        text(panel, ROW_TEXT_X, y + ROW_TEXT_DY, saveSlotText[i]);
    }
    text(panel, 120, 170, "*** HELP ***");
    if (isSlotIndex(selection))
        drawButtons(panel);
    else if (selection == SAVE_PANEL_NO_SELECTION)
        text(panel, HELP_X, HELP_TOP, "First click a Save game slot to use");
    else if (selection == SAVE_PANEL_SAVED)
        text(panel, MESSAGE_X, HELP_TOP, "Game Saved");
    else if (selection == SAVE_PANEL_DELETED)
        text(panel, MESSAGE_X, HELP_TOP, "Save Deleted");
    else if (selection == SAVE_PANEL_SAVE_FAILED)
        text(panel, MESSAGE_X, HELP_TOP, "Save Failed");
    else if (selection == SAVE_PANEL_DELETE_FAILED)
        text(panel, MESSAGE_X, HELP_TOP, "Delete Failed");
    // Every redraw also clears the select input, so handleSavePanelClick tests selectHeld once,
    // before it draws anything.
    clearSelectInput();
}

int handleSavePanelClick(SDL_Surface* panel, int selection) {
    if (!selectHeld()) return selection;
    int clickedRow = SAVE_PANEL_NO_SELECTION;
    for (int i = 0; i < SAVE_SLOT_COUNT; i++) {
        // Row 2 is hit from 115 + 60 = 175 to 200. The last row ends at 260, well above the
        // buttons at 365.
        int top = ROW_HIT_TOP + ROW_SPACING * i;
        if (pointerHits(ROW_HIT_X1, top, ROW_HIT_X2, top + ROW_HIT_H)) {
            drawSavePanel(panel, i);
            clickedRow = i;
            playEffect(SFX_MENU_CHOOSE);
        }
    }
    // The buttons answer to the slot chosen before this frame, so one click never does both.
    if (isSlotIndex(selection)) {
        // The hit spans, 215 to 315, 335 to 435 and 453 to 553, must stay apart: CANCEL sets
        // selection to -1, and a DELETE passing in the same call would then ask for slot 0.
        if (buttonHit(BUTTON_SAVE)) {
            // Selections count from 0 and slots from 1. saveGame rescans the slots itself, so the
            // redraw already shows the new line.
            const bool saved = saveGame(selection + 1);
            drawSavePanel(panel, saved ? SAVE_PANEL_SAVED : SAVE_PANEL_SAVE_FAILED);
            playEffect(saved ? SFX_SAVE : SFX_REFUSED);
        }
        if (buttonHit(BUTTON_CANCEL)) {
            drawSavePanel(panel, SAVE_PANEL_NO_SELECTION);
            selection = SAVE_PANEL_NO_SELECTION;
            playEffect(SFX_MENU_CHOOSE);
        }
        if (buttonHit(BUTTON_DELETE)) {
            const bool deleted = deleteSave(selection + 1);
            // deleteSave leaves saveSlotText alone; without this scan the row would still name the
            // deleted campaign. An empty slot also counts as deleted, since a missing file is no
            // error.
            scanSaveSlots();
            drawSavePanel(panel, deleted ? SAVE_PANEL_DELETED : SAVE_PANEL_DELETE_FAILED);
            playEffect(deleted ? SFX_MENU_CHOOSE : SFX_REFUSED);
        }
    }
    // A row clicked in this frame replaces the old selection; otherwise the old one stands, or -1
    // after CANCEL.
    return isSlotIndex(clickedRow) ? clickedRow : selection;
}
