// hud.cpp: the head-up display of a flight: the strips, bars and gauges, the target and its
// arrow, and the info lines and radio box as they scroll and fade.
#include "flight/hud.h"
#include "flight/looks.h"
#include "flight/flightstate.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

#include "state/gamestate.h"
#include "core/draw.h"
#include "core/canvas.h"
#include "core/imagetables.h"
#include "core/textlines.h"
#include "core/glyphcolour.h"
#include "core/messages.h"
#include "state/craft.h"
#include "state/ids.h"
#include "platform/platform.h"
#include "state/mission.h"
#include "core/text.h"

// Draws the flight display from the state of the player, the targeted craft, the mission clock and
// the text lines. drawHud is the entry for a frame: it shades the bands, then lets each part draw
// over them. Drawing also moves time on, since info lines, the radio box and a running arrow timer
// lose one unit of life as they are drawn, so it belongs once in a frame. setHudTarget picks the
// craft that the arrow and the target bar follow, and fixes the scale of that bar.
HudState hud;

namespace {

constexpr int INFO_LINE_BOTTOM_Y = 525;
constexpr int INFO_LINE_SPACING = 20;

// Slots of textLines.line that hold the fixed captions; blitLabel draws each at the position
// stored with it.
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

// The bars are meters read at a glance at 1x: a dark well in a light frame, filled from the left
// in one colour that says how things stand, where they were strips of one-pixel lines.
struct Meter {
    int x, y, w, h;
};
constexpr Meter SHIELD_METER = {.x = 94, .y = 549, .w = 148, .h = 14};
constexpr Meter HEAT_METER = {.x = 449, .y = 549, .w = 94, .h = 14};
constexpr Meter TARGET_METER = {.x = 619, .y = 549, .w = 172, .h = 14};
constexpr int HEAT_FULL = 200;    // the charger's full charge, and the laser's heat once it is overheated
constexpr int HEAT_HOT = 100;     // above it the bar is red
constexpr float TARGET_FULL = 85; // a freshly targeted craft's bar
// Measured on the bar's scale of 85, not in percent: 25 is about 29 percent of a full bar.
constexpr int TARGET_LOW = 25, TARGET_MID = 50;

// Dark bands under the strips, so that their text and meters read over any fight.
constexpr SDL_Rect TOP_BAND = {.x = 0, .y = 17, .w = SCREEN_WIDTH, .h = 26};
constexpr SDL_Rect BOTTOM_BAND = {.x = 0, .y = 545, .w = SCREEN_WIDTH, .h = SCREEN_HEIGHT - 545};
constexpr uint8_t BAND_SHADE = 150;
constexpr int GAUGE_BOX_WIDTH = 25;
constexpr int GAUGE_SPACING = 30;
constexpr int GAUGE_Y = 571;

// Indices into the shared images, clockwise from up; the mark is drawn along with whichever arrow
// is chosen.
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
    SDL_FillRect(canvas.display, &area, colour);
}

void drawMeter(const Meter& meter, float share, uint32_t colour) {
    fillBox(meter.x, meter.y, meter.w, meter.h, canvas.colourLightGrey);
    fillBox(meter.x + 1, meter.y + 1, meter.w - 2, meter.h - 2, canvas.colourBlack);
    // The share is clamped so that a value above full cannot spill over the frame, and the half
    // rounds to the nearest pixel: a quarter of the shield meter's 146 inner pixels is 36.5 and
    // fills 37.
    const int filled = int(float(meter.w - 2) * std::clamp(share, 0.0f, 1.0f) + 0.5f);
    fillBox(meter.x + 1, meter.y + 1, filled, meter.h - 2, colour);
}

// A number in the middle of a meter, outlined so that it reads over the fill and the well.
void labelMeter(const Meter& meter, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    const int x = meter.x + (meter.w - GLYPH_ADVANCE * int(std::strlen(text))) / 2;
    drawOutlinedText(text, x, meter.y + 1, GLYPH_WHITE, NO_WRAP, canvas.display);
}

void blitLabel(int slot) {
    const InfoLine& label = textLines.line[slot];
    blitImage(label.image, int(label.x), int(label.y), canvas.display);
}

void drawNumber(const char* format, int value, int x, int y, GlyphColour glyphColour) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    drawOutlinedText(text, x, y, glyphColour, NO_WRAP, canvas.display);
}

void drawCountdown() {
    // Negative minutes mean that the mission has no countdown.
    if (missionClock.timerMinutes < 0) return;
    blitLabel(LABEL_TIME);
    char text[16];
    std::snprintf(text, sizeof text, "%.2d:%.2d", missionClock.timerMinutes, missionClock.timerSeconds);
    GlyphColour colour = GLYPH_WHITE;
    if (missionClock.timerMinutes == 0) colour = missionClock.timerSeconds >= 30 ? GLYPH_YELLOW : GLYPH_RED;
    drawOutlinedText(text, 410, 21, colour, NO_WRAP, canvas.display);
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
    // For these two weapons the ammo field holds heat or charge, not a count, so it goes on a
    // meter: 120 of 200 is red and fills 55 of the 92 inner pixels.
    if (secondary != WEAPON_LASER && secondary != WEAPON_CHARGER) {
        drawNumber("%.3d", ammo, 465, 551, ammo == 1 ? GLYPH_RED : GLYPH_WHITE);
        return;
    }
    // Heat of the laser or charge of the charger.
    const uint32_t colour = ammo <= HEAT_HOT ? canvas.colourWhite : canvas.colourRed;
    drawMeter(HEAT_METER, float(ammo) / HEAT_FULL, colour);
}

void drawInfoLines() {
    for (int i = 0; i < INFO_LINE_COUNT; i++) {
        InfoLine& line = textLines.line[i];
        if (line.life == 0) continue;
        // Worked out anew from the index each frame, so a line that has moved down a place is
        // drawn 20 pixels lower.
        line.y = float(INFO_LINE_BOTTOM_Y - INFO_LINE_SPACING * i);
        blitImage(line.image, int(line.x), int(line.y), canvas.display);
        if (--line.life > 0) continue;
        // Closes the gap from the low end up, so each line is copied before it is overwritten. The
        // last place would then hold a second copy, hence its life is set to 0.
        for (int j = i; j < INFO_LINE_COUNT - 1; j++) copyInfoLine(j + 1, j);
        textLines.line[INFO_LINE_COUNT - 1].life = 0;
    }
}

void drawRadioBox() {
    InfoLine& radio = textLines.line[RADIO_SLOT];
    // Life runs down only while there is a box to draw, and as long as it lasts drawTargetArrow
    // shows nothing.
    if (radio.life == 0 || !textLines.radioBox) return;
    blitImage(textLines.radioBox, (SCREEN_WIDTH - textLines.radioBox->w) / 2, RADIO_BOX_Y, canvas.display);
    radio.life--;
}

void drawTargetBar() {
    if (game.missionNumber == MISSION_ASTEROIDS) return;
    // Also catches -1, which stands for no target.
    if (hud.targetSlot < FIRST_TARGETABLE_SLOT || hud.targetSlot >= ALIEN_SLOT_COUNT) return;
    const Craft& target = aliens[hud.targetSlot];
    if (target.shield <= 0) return;
    blitLabel(LABEL_TARGET);
    // On a scale where 85 is the shield at the time of targeting: a craft targeted at 200 and now
    // at 60 gives 25.5, just above red, and fills 51 of the 170 inner pixels.
    const float left = float(target.shield) * hud.targetBarScale;
    uint32_t colour = canvas.colourGreen;
    if (left <= TARGET_LOW)
        colour = canvas.colourRed;
    else if (left <= TARGET_MID + 1)
        colour = canvas.colourYellow;
    drawMeter(TARGET_METER, left / TARGET_FULL, colour);
}

void drawGaugeBox(int x, int k, bool lit, uint32_t litColour, uint32_t dimColour) {
    fillBox(x + GAUGE_SPACING * k, GAUGE_Y, GAUGE_BOX_WIDTH, BAR_HEIGHT, lit ? litColour : dimColour);
}

void drawPowerUpGauges() {
    const Weapon& raised = weapons[WEAPON_PLASMA_POWERED];
    blitLabel(LABEL_POWER);
    // The first box is lit whatever the weapon has; with a damage of 3 the first three are.
    for (int k = 0; k < game.powerupDamageLimit; k++)
        drawGaugeBox(80, k, k == 0 || raised.damage >= k + 1, canvas.colourGreen, canvas.colourDimGreen);
    blitLabel(LABEL_OUTPUT);
    for (int k = 0; k < game.powerupOutputLimit; k++)
        drawGaugeBox(315, k, k == 0 || raised.shots >= k + 1, canvas.colourYellow, canvas.colourDimYellow);
    blitLabel(LABEL_COOLER);
    const int fastest = game.powerupReloadLimit - 1;
    if (fastest > 14) return;
    // A shorter reload is better, so the boxes count down in steps of 2. A limit of 8 gives four
    // boxes, for 15, 13, 11 and 9, and a reload of 11 lights the first three.
    for (int t = 15, k = 0; t > fastest; t -= 2, k++)
        drawGaugeBox(550, k, raised.reload <= t, canvas.colourBlue, canvas.colourNavy);
}

void drawShield() {
    blitLabel(LABEL_SHIELD);
    if (player.shield <= 0) return;
    const bool low = player.shield <= hud.shieldLowMark;
    uint32_t colour = canvas.colourGreen;
    if (low)
        colour = canvas.colourRed;
    else if (player.shield < hud.shieldMidMark)
        colour = canvas.colourYellow;
    // A hit flashes the bar white; a low shield blinks, shown 31 frames of every 61.
    if (shieldFlashLit()) colour = canvas.colourWhite;
    const bool shown = flight.blinkCounter > 29 || !low;
    // A blinked-out bar is drawn with a share of 0, so its frame and well stay and the number
    // below remains readable. The test of maxShield keeps the division from a zero.
    drawMeter(SHIELD_METER, shown && player.maxShield > 0 ? float(player.shield) / float(player.maxShield) : 0, colour);
    labelMeter(SHIELD_METER, player.shield);
}

} // namespace

// Later tests override earlier ones, so the diagonals must come last: dx 500 and dy -350 give up,
// then right, then up-right. Within 400 across and 300 down, limits included, the target counts as
// near and the result is -1.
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
    // A timer of 0 switches the arrow off, a positive one counts down to that, and a negative one
    // keeps it on for good.
    if (hud.arrowTimer == 0 || textLines.line[RADIO_SLOT].life != 0) return;
    if (hud.targetSlot < 0 || hud.targetSlot >= ALIEN_SLOT_COUNT) return;
    const Craft& target = aliens[hud.targetSlot];
    if (target.shield <= 0 || (target.flags & CLOAKED)) return;
    hud.arrowImage = -1;
    if (hud.arrowTimer > 0) hud.arrowTimer--;
    const int dx = int(target.x - player.x);
    const int dy = int(target.y - player.y);
    hud.arrowImage = int8_t(chooseArrowImage(dx, dy));
    if (hud.arrowImage < 0) return;
    blitImage(imageTables.sharedImage[hud.arrowImage], 380, 50, canvas.display);
    blitImage(imageTables.sharedImage[ARROW_TARGET_MARK], 365, 70, canvas.display);
}

void drawHud() {
    addDirtyRect(0, 20, SCREEN_WIDTH, 25);
    addDirtyRect(0, 545, SCREEN_WIDTH, 25);
    // The shading darkens what is already on the canvas, so it has to come before the texts and
    // meters.
    shadeArea(TOP_BAND.x, TOP_BAND.y, TOP_BAND.w, TOP_BAND.h, BAND_SHADE);
    shadeArea(BOTTOM_BAND.x, BOTTOM_BAND.y, BOTTOM_BAND.w, BOTTOM_BAND.h, BAND_SHADE);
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

// The slot must be a real index, as the craft is read at once; setUpFleet clears the target by
// writing -1 itself. The shield at this moment becomes the full bar, so set it before calling.
void setHudTarget(int slot) {
    constexpr float TARGET_BAR_WIDTH = 85;
    hud.targetSlot = int8_t(slot);
    // A shield of 0 would give an infinite scale; the bar then simply shows nothing.
    const int shield = aliens[slot].shield;
    hud.targetBarScale = shield != 0 ? TARGET_BAR_WIDTH / float(shield) : 0;
    // The arrow stays on until the target changes, except on the asteroid mission, which has none.
    hud.arrowTimer = game.missionNumber == MISSION_ASTEROIDS ? 0 : -1;
}
