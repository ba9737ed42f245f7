// pausepage.cpp: the pause page over the frozen flight: PAUSED, what resumes it and what abandons
// the mission, and the question asked once before abandoning, which ends the game.
#include "game/pausepage.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/bindings.h"
#include "core/controlnames.h"
#include "core/draw.h"
#include "core/engine.h"
#include "core/input.h"
#include "core/text.h"

namespace {

constexpr char PAUSED_TEXT[] = "PAUSED";
constexpr int PAUSED_Y = 270;
constexpr int PAUSE_PROMPT_Y = 292;
constexpr int PAUSE_WARNING_Y = 310;
constexpr int NOTICE_MARGIN = 6;
constexpr uint8_t NOTICE_SHADE = 160;

constexpr char QUESTION[] = "Abandon the mission? This ends the game";
constexpr SDL_Rect DIALOG = {.x = 180, .y = 340, .w = 440, .h = 100};
constexpr int QUESTION_Y = DIALOG.y + 12;
constexpr int HINT_Y = DIALOG.y + 76;
constexpr int ANSWER_W = 110, ANSWER_H = 26, ANSWER_Y = DIALOG.y + 40;
constexpr int ANSWER_TEXT_Y = ANSWER_Y + 6;

enum Answer : int8_t {
    ANSWER_NO = 0,
    ANSWER_YES = 1,
    ANSWER_COUNT = 2,
};
// YES on the left and NO on the right, as such questions put them; the bar starts on NO, so that
// a slip of the finger keeps the mission.
constexpr SDL_Rect ANSWER_BOXES[ANSWER_COUNT] = {
    {.x = DIALOG.x + DIALOG.w / 2 + 20, .y = ANSWER_Y, .w = ANSWER_W, .h = ANSWER_H},
    {.x = DIALOG.x + DIALOG.w / 2 - 20 - ANSWER_W, .y = ANSWER_Y, .w = ANSWER_W, .h = ANSWER_H},
};
constexpr const char* ANSWER_TEXTS[ANSWER_COUNT] = {"NO (N)", "YES (Y)"};

constexpr int KEY_N = 'n', KEY_Y = 'y';

void centredText(const char* text, int y, GlyphColour colour) {
    SDL_Surface* image = makeOutlinedTextImage(text, colour);
    blitImage(image, (SCREEN_WIDTH - image->w) / 2, y, canvas.display);
    SDL_FreeSurface(image);
}

void drawQuestion(Answer chosen) {
    drawBevelBox(canvas.display, DIALOG.x, DIALOG.y, DIALOG.w, DIALOG.h, 70, 0, 0);
    centredText(QUESTION, QUESTION_Y, GLYPH_WHITE);
    for (int answer = 0; answer < ANSWER_COUNT; answer++) {
        const SDL_Rect& box = ANSWER_BOXES[answer];
        const int shade = answer == chosen ? 200 : 40;
        const int rest = answer == chosen ? 0 : shade;
        drawBevelBox(canvas.display, box.x, box.y, box.w, box.h, shade, rest, rest);
        const int textX = box.x + (box.w - GLYPH_ADVANCE * int(std::strlen(ANSWER_TEXTS[answer]))) / 2;
        drawOutlinedText(ANSWER_TEXTS[answer], textX, ANSWER_TEXT_Y, GLYPH_WHITE, NO_WRAP, canvas.display);
    }
    const std::string hint = "OR CHOOSE WITH " + controlPrompt(SHOWN_CHOOSE);
    centredText(hint.c_str(), HINT_Y, GLYPH_CYAN);
}

bool inside(const SDL_Rect& box, int x, int y) {
    return x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
}

bool takeKey(int key) {
    if (!engine.keyHeld[key]) return false;
    engine.keyHeld[key] = 0;
    return true;
}

bool takeAction(Action action, int alsoKey) {
    if (!actionHeld(action) && !engine.keyHeld[alsoKey]) return false;
    releaseAction(action);
    engine.keyHeld[alsoKey] = 0;
    return true;
}

// One frame's input: the answer when one was given, else ANSWER_COUNT; `chosen` follows the
// arrows and the pointer.
Answer readAnswer(Answer& chosen) {
    if (takeKey(KEY_Y)) return ANSWER_YES;
    if (takeKey(KEY_N)) return ANSWER_NO;
    // The arrows keep moving the bar whatever left and right are bound to, as in every menu.
    if (takeAction(ACTION_LEFT, KEY_LEFT) || takeAction(ACTION_RIGHT, KEY_RIGHT))
        chosen = chosen == ANSWER_YES ? ANSWER_NO : ANSWER_YES;
    if (menuBackHeld()) {
        releaseMenuBack();
        return ANSWER_NO;
    }
    if (menuChooseHeld()) {
        releaseMenuChoose();
        return chosen;
    }
    const MouseReport mouse = takeMouseReport();
    for (int answer = 0; answer < ANSWER_COUNT; answer++) {
        if (!inside(ANSWER_BOXES[answer], mouse.x, mouse.y)) continue;
        if (mouse.clicked) return Answer(answer);
        if (mouse.moved) chosen = Answer(answer);
    }
    return ANSWER_COUNT;
}

} // namespace

void drawPauseNotice() {
    SDL_Surface* paused = makeOutlinedTextImage(PAUSED_TEXT, GLYPH_YELLOW);
    const std::string resume = "PRESS " + controlPrompt(SHOWN_PAUSE) + " TO RESUME";
    const std::string abandon = controlPrompt(SHOWN_ABANDON) + " ABANDONS THE MISSION: THIS ENDS THE GAME";
    SDL_Surface* prompt = makePromptImage(resume.c_str());
    SDL_Surface* warning = makeOutlinedTextImage(abandon.c_str(), GLYPH_RED);
    // The lines read over whatever the fight left under them.
    const int widest = std::max(prompt->w, warning->w);
    shadeArea((SCREEN_WIDTH - widest) / 2 - NOTICE_MARGIN, PAUSED_Y - NOTICE_MARGIN, widest + 2 * NOTICE_MARGIN,
              PAUSE_WARNING_Y + TEXT_IMAGE_HEIGHT - PAUSED_Y + 2 * NOTICE_MARGIN, NOTICE_SHADE);
    blitImage(paused, (SCREEN_WIDTH - paused->w) / 2, PAUSED_Y, canvas.display);
    drawPrompt(prompt, PAUSE_PROMPT_Y);
    drawPrompt(warning, PAUSE_WARNING_Y);
    SDL_FreeSurface(paused);
    SDL_FreeSurface(prompt);
    SDL_FreeSurface(warning);
}

bool abandonConfirmed(uint32_t& frameStart) {
    // The frozen flight under the question, to be put back when the answer is no.
    SDL_Surface* under = createDisplaySurface(DIALOG.w + 1, DIALOG.h + 1);
    SDL_Rect area = {.x = DIALOG.x, .y = DIALOG.y, .w = DIALOG.w + 1, .h = DIALOG.h + 1};
    SDL_BlitSurface(canvas.display, &area, under, nullptr);
    // The press that asked must not answer too.
    releaseAction(ACTION_ABANDON);
    releaseMenuBack();
    Answer chosen = ANSWER_NO, shown = ANSWER_COUNT, answer = ANSWER_COUNT;
    while (answer == ANSWER_COUNT) {
        if (chosen != shown) drawQuestion(shown = chosen);
        showFrame();
        pollInput();
        answer = readAnswer(chosen);
        paceFrame(frameStart);
    }
    SDL_BlitSurface(under, nullptr, canvas.display, &area);
    SDL_FreeSurface(under);
    return answer == ANSWER_YES;
}
