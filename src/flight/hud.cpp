// hud.cpp: the head-up display of a flight: the strips, bars and gauges, the target and its
// arrow, and the info lines and radio box as they scroll and fade.
#include "flight/hud.h"
#include "flight/flightstate.h"

#include <cstdio>
#include <cstring>

#include "state/gamestate.h"
#include "core/draw.h"
#include "core/engine.h"
#include "core/messages.h"
#include "state/craft.h"
#include "state/ids.h"
#include "platform/platform.h"
#include "state/mission.h"
#include "core/text.h"

HudState hud;

namespace {

constexpr int INFO_LINE_BOTTOM_Y = 525;
constexpr int INFO_LINE_SPACING = 20;

enum HudLabel : int {
    LABEL_SHIELD = 4,
    LABEL_PLASMA = 5,
    LABEL_SECONDARY = 6,
    LABEL_TARGET = 7,
    LABEL_CASH = 8,
    LABEL_OBJECTIVES = 9,
    LABEL_TIME = 10,
    LABEL_POWER = 11,
    LABEL_OUTPUT = 12,
    LABEL_COOLER = 13,
};

constexpr int FIRST_TARGETABLE_SLOT = 10; // the wave slots below it never get a target bar

constexpr int BAR_HEIGHT = 12;
constexpr int GAUGE_BOX_WIDTH = 25;
constexpr int GAUGE_SPACING = 30;
constexpr int GAUGE_Y = 571;

enum ArrowImage : int {
    ARROW_UP = 36,
    ARROW_UP_RIGHT = 37,
    ARROW_RIGHT = 38,
    ARROW_DOWN_RIGHT = 39,
    ARROW_DOWN = 40,
    ARROW_DOWN_LEFT = 41,
    ARROW_LEFT = 42,
    ARROW_UP_LEFT = 43,
    ARROW_TARGET_MARK = 44,
};
constexpr int ARROW_NEAR_Y = 300;
constexpr int ARROW_NEAR_X = 400;

void fillBox(int x, int y, int w, int h, uint32_t colour) {
    SDL_Rect area = {.x = x, .y = y, .w = w, .h = h};
    SDL_FillRect(engine.display, &area, colour);
}

void blitLabel(int slot) {
    const InfoLine& label = engine.textLines[slot];
    blitImage(label.image, int(label.x), int(label.y), engine.display);
}

void drawNumber(const char* format, int value, int x, int y, GlyphColour glyphColour) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    drawOutlinedText(text, x, y, glyphColour, NO_WRAP, engine.display);
}

void drawCountdown() {
    if (missionClock.timerMinutes < 0) return;
    blitLabel(LABEL_TIME);
    char text[16];
    std::snprintf(text, sizeof text, "%.2d:%.2d", missionClock.timerMinutes, missionClock.timerSeconds);
    GlyphColour colour = GLYPH_WHITE;
    if (missionClock.timerMinutes == 0) colour = missionClock.timerSeconds >= 30 ? GLYPH_YELLOW : GLYPH_RED;
    drawOutlinedText(text, 410, 21, colour, NO_WRAP, engine.display);
}

void drawTopStrip() {
    drawCountdown();
    if (game.missionNumber != MISSION_INTERCEPTION) {
        blitLabel(LABEL_OBJECTIVES);
        drawNumber("%d", mission.remainingPrimary + mission.remainingSecondary, 745, 21, GLYPH_WHITE);
    }
    blitLabel(LABEL_CASH);
    drawNumber("%.6d", game.cash, 90, 21, GLYPH_WHITE);
}

void drawPlasma() {
    blitLabel(LABEL_PLASMA);
    const int cells = player.ammo[0];
    GlyphColour colour = GLYPH_WHITE;
    if (cells >= 1 && cells <= 10)
        colour = GLYPH_RED;
    else if (cells >= 11 && cells <= 25)
        colour = GLYPH_YELLOW;
    drawNumber("%.3d", cells, 320, 551, colour);
}

void drawSecondary() {
    blitLabel(LABEL_SECONDARY);
    const int secondary = player.weapon[1];
    const int ammo = player.ammo[1];
    if (secondary != WEAPON_LASER && secondary != WEAPON_CHARGER) {
        drawNumber("%.3d", ammo, 465, 551, ammo == 1 ? GLYPH_RED : GLYPH_WHITE);
        return;
    }
    // Heat of the laser or charge of the charger.
    const uint32_t colour = ammo <= 100 ? engine.colourWhite : engine.colourRed;
    for (int i = 0; i < ammo / 5; i++) fillBox(450 + 2 * i, 550, 1, BAR_HEIGHT, colour);
}

void drawInfoLines() {
    for (int i = 0; i < INFO_LINE_COUNT; i++) {
        InfoLine& line = engine.textLines[i];
        if (line.life == 0) continue;
        line.y = float(INFO_LINE_BOTTOM_Y - INFO_LINE_SPACING * i);
        blitImage(line.image, int(line.x), int(line.y), engine.display);
        if (--line.life > 0) continue;
        for (int j = i; j < INFO_LINE_COUNT - 1; j++) copyInfoLine(j + 1, j);
        engine.textLines[INFO_LINE_COUNT - 1].life = 0;
    }
}

void drawRadioBox() {
    InfoLine& radio = engine.textLines[RADIO_SLOT];
    if (radio.life == 0 || !engine.radioBox) return;
    blitImage(engine.radioBox, (SCREEN_WIDTH - engine.radioBox->w) / 2, RADIO_BOX_Y, engine.display);
    radio.life--;
}

void drawTargetBar() {
    if (game.missionNumber == MISSION_ASTEROIDS) return;
    if (hud.targetSlot < FIRST_TARGETABLE_SLOT || hud.targetSlot >= ALIEN_SLOT_COUNT) return;
    const Craft& target = aliens[hud.targetSlot];
    if (target.shield <= 0) return;
    blitLabel(LABEL_TARGET);
    const float columns = float(target.shield) * hud.targetBarScale;
    for (int i = 0; i < columns; i++) {
        uint32_t colour = engine.colourGreen;
        if (i < 25)
            colour = engine.colourRed;
        else if (i <= 50)
            colour = engine.colourYellow;
        fillBox(620 + 2 * i, 550, 1, BAR_HEIGHT, colour);
    }
}

void drawGaugeBox(int x, int k, bool lit, uint32_t litColour, uint32_t dimColour) {
    fillBox(x + GAUGE_SPACING * k, GAUGE_Y, GAUGE_BOX_WIDTH, BAR_HEIGHT, lit ? litColour : dimColour);
}

void drawPowerUpGauges() {
    const Weapon& raised = weapons[WEAPON_PLASMA_POWERED];
    blitLabel(LABEL_POWER);
    for (int k = 0; k < game.powerupDamageLimit; k++)
        drawGaugeBox(80, k, k == 0 || raised.damage >= k + 1, engine.colourGreen, engine.colourDimGreen);
    blitLabel(LABEL_OUTPUT);
    for (int k = 0; k < game.powerupOutputLimit; k++)
        drawGaugeBox(315, k, k == 0 || raised.ammo[0] >= k + 1, engine.colourYellow, engine.colourDimYellow);
    blitLabel(LABEL_COOLER);
    const int fastest = game.powerupReloadLimit - 1;
    if (fastest > 14) return;
    for (int t = 15, k = 0; t > fastest; t -= 2, k++)
        drawGaugeBox(550, k, raised.reload[0] <= t, engine.colourBlue, engine.colourNavy);
}

void drawShield() {
    blitLabel(LABEL_SHIELD);
    if (player.shield <= 0) return;
    // A low shield blinks: shown 31 frames of every 61.
    if (flight.blinkCounter <= 29 && player.shield <= hud.shieldLowMark) return;
    const int step = player.maxShield <= 74 ? 2 : 1;
    for (int i = 0; i < player.shield; i++) {
        uint32_t colour = engine.colourGreen;
        if (i < hud.shieldLowMark)
            colour = engine.colourRed;
        else if (i < hud.shieldMidMark)
            colour = engine.colourYellow;
        fillBox(95 + step * i, 550, 1, BAR_HEIGHT, colour);
    }
}

} // namespace

int chooseArrowImage(int dx, int dy) {
    int image = -1;
    if (dy < -ARROW_NEAR_Y) image = ARROW_UP;
    if (dy > ARROW_NEAR_Y) image = ARROW_DOWN;
    if (dx < -ARROW_NEAR_X) image = ARROW_LEFT;
    if (dx > ARROW_NEAR_X) image = ARROW_RIGHT;
    if (dy < -ARROW_NEAR_Y && dx > ARROW_NEAR_X) image = ARROW_UP_RIGHT;
    if (dy > ARROW_NEAR_Y && dx > ARROW_NEAR_X) image = ARROW_DOWN_RIGHT;
    if (dy > ARROW_NEAR_Y && dx < -ARROW_NEAR_X) image = ARROW_DOWN_LEFT;
    if (dy < -ARROW_NEAR_Y && dx < -ARROW_NEAR_X) image = ARROW_UP_LEFT;
    return image;
}

void drawTargetArrow() {
    if (hud.arrowTimer == 0 || engine.textLines[RADIO_SLOT].life != 0) return;
    if (hud.targetSlot < 0 || hud.targetSlot >= ALIEN_SLOT_COUNT) return;
    const Craft& target = aliens[hud.targetSlot];
    if (target.shield <= 0 || (target.flags & CLOAKED)) return;
    hud.arrowImage = -1;
    if (hud.arrowTimer > 0) hud.arrowTimer--;
    const int dx = int(target.x - player.x);
    const int dy = int(target.y - player.y);
    hud.arrowImage = int8_t(chooseArrowImage(dx, dy));
    if (hud.arrowImage < 0) return;
    blitImage(engine.sharedImage[hud.arrowImage], 380, 50, engine.display);
    blitImage(engine.sharedImage[ARROW_TARGET_MARK], 365, 70, engine.display);
}

void drawHud() {
    addDirtyRect(0, 20, SCREEN_WIDTH, 25);
    addDirtyRect(0, 545, SCREEN_WIDTH, 25);
    drawTopStrip();
    drawTargetArrow();
    drawPlasma();
    drawSecondary();
    drawInfoLines();
    drawRadioBox();
    drawTargetBar();
    drawPowerUpGauges();
    drawShield();
}

void setHudTarget(int slot) {
    constexpr float TARGET_BAR_WIDTH = 85;
    hud.targetSlot = int8_t(slot);
    // A shield of 0 would give an infinite scale; the bar then simply shows nothing.
    const int shield = aliens[slot].shield;
    hud.targetBarScale = shield != 0 ? TARGET_BAR_WIDTH / float(shield) : 0;
    hud.arrowTimer = game.missionNumber == MISSION_ASTEROIDS ? 0 : -1;
}
