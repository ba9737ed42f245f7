// pages.cpp: the full-screen pages outside the flight: the rising intro text at start-up, the
// credits roll, the shaking game-over page, and the how-to-play page of the attract loop.
#include "story/pages.h"
#include "state/sections.h"
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>
#include "state/gamestate.h"
#include "core/audio.h"
#include "core/bindings.h"
#include "core/controlnames.h"
#include "core/draw.h"
#include "core/engine.h"
#include "core/input.h"
#include "core/datafile.h"
#include "core/package.h"
#include "state/mission.h"
#include "core/random.h"
#include "core/images.h"
#include "core/text.h"

namespace {

// Only the first nine lines move and are drawn, though more may be loaded; the ninth decides when
// the page ends.
constexpr int INTRO_SHOWN_LINES = 9;
// The gaps add up from here: with gaps of 30 the first line starts at 650, the second at 680.
constexpr int INTRO_START_Y = 620;
// A quarter of a pixel each frame, so the positions must be floats. A ninth line that starts at
// 820 needs (820 - 450) / 0.25 = 1480 frames to arrive.
constexpr float INTRO_RISE = 0.25f;
constexpr float INTRO_END_Y = 450.0f;
constexpr int INTRO_END_PAUSE_MS = 3000;
constexpr int INTRO_PROMPT_Y = 10; // the text rises up from the foot of the page, not this high

constexpr int CREDITS_OPENING_LINES = 6;
constexpr int CREDITS_OPENING_Y = 240;
constexpr int CREDITS_SCROLL_START_Y = 510;
constexpr float CREDITS_RISE = 0.3f;
// The roll stops for good once its last line has risen to this height.
constexpr float CREDITS_STOP_Y = 400.0f;
constexpr float CREDITS_TOP = 80.0f;
constexpr float CREDITS_BOTTOM = 500.0f;

constexpr uint32_t CREDITS_OPENING_MS = 3000 + 10000;

// Counts the closing zero, so a line holds 254 characters at most.
constexpr int PAGE_TEXT_SIZE = 255;
constexpr int LINE_GAP_MOST = SCREEN_HEIGHT; // a gap between lines: a page at most, never below 0

} // namespace

// readIntroLines picks these by index, 0 for the gap and 1 for the text, so the order matters.
const DataField INTRO_FIELDS[] = {
    {"gap", FIELD_INTEGER, 0, LINE_GAP_MOST,
     "pixels down from the line before; kept within the range; -1 ends the page"},
    {"text", FIELD_TEXT, 0, PAGE_TEXT_SIZE - 1, "the line, centred; cut to fit"},
};
const DataSchema INTRO_FILE = {"data/intro.txt", "a line of the intro's page", "lines until a gap of -1, at most 70",
                               INTRO_FIELDS, int(std::size(INTRO_FIELDS))};
// readCredits uses these by index, in the order the file has them.
const DataField CREDITS_FIELDS[] = {
    {"opening", FIELD_TEXT, 0, PAGE_TEXT_SIZE - 1, "one of the six lines that stand while the credits roll"},
    {"count", FIELD_INTEGER, 0, INT_MAX, "how many rolling lines follow"},
    {"gap", FIELD_INTEGER, 0, LINE_GAP_MOST, "a rolling line: pixels down from the one before; kept within the range"},
    {"text", FIELD_TEXT, 0, PAGE_TEXT_SIZE - 1, "the line, centred; cut to fit"},
};
const DataSchema CREDITS_FILE = {"data/credits.txt", "a line of the credits",
                                 "six opening lines, then the count of rolling lines on a line, then each rolling "
                                 "line's gap and text",
                                 CREDITS_FIELDS, int(std::size(CREDITS_FIELDS))};

namespace {

// The image is a plain pointer with no destructor behind it: copies share it, and showCredits
// frees each one once after the roll.
struct CreditLine {
    SDL_Surface* image;
    float x, y;
};

bool musicAvailable() { return campaignOptions.musicOn && engine.audioChannels != 0; }

// Names the fixed keys scrollCredits tests, so the two must change together.
const char CREDITS_PROMPT[] = "PRESS ESCAPE (PAD: BACK) TO SKIP";

// The choose action and the keys a newcomer tries first (menuChooseHeld), or a click.
bool confirmHeld() { return menuChooseHeld() || takeMouseReport().clicked; }

void releaseConfirmKeys() { releaseMenuChoose(); }

// Every page starts from empty image tables and no leftover rectangles.
void startPage() {
    discardDirtyRects();
    freeGraphics();
}

// Leaves the canvas black for whatever is drawn next. Input is not polled during the wait;
// holdPage does that for long ones.
void blankScreenThenWait(uint32_t ms) {
    SDL_FillRect(canvas.display, nullptr, canvas.colourBlack);
    showFrame();
    SDL_FillRect(canvas.display, nullptr, canvas.colourBlack);
    platformDelay(ms);
}

// Keeps the page on the screen for a while, a frame at a time, so that the window goes on taking
// its events (a window manager calls a window that does not "not responding", and a quit request
// is answered). What is pressed meanwhile is dropped by the caller.
void holdPage(uint32_t ms) {
    // The limit is in time, not in frames, so a slow machine does not hold the page longer than
    // about one frame past it.
    const uint32_t until = platformTicks() + ms;
    uint32_t frameStart = platformTicks();
    while (platformTicks() < until) {
        showFrame();
        pollInput();
        paceFrame(frameStart);
    }
}

// A line's text, up to its end; an empty line reads as empty text, a longer one is cut.
void readPageText(DataReader& file, const DataField& field, char (&text)[PAGE_TEXT_SIZE]) {
    // Callers reuse one buffer, so without this a missing line would repeat the text before it.
    if (readText(file, field, text, sizeof text) == READ_MISSING) text[0] = 0;
}

// A gap and the white space after it, as "%d " reads: the text begins at the next word.
bool readGap(DataReader& file, const DataField& field, int& gap) {
    // False means only that no number was there. A gap of -1 is returned as read, and the caller
    // decides whether it ends the page.
    if (readInteger(file, field, gap) == READ_MISSING) return false;
    skipSpaces(file);
    return true;
}

// The count is set to 0 before the file is opened, so a missing file gives an empty page, which
// playIntro ends after its pause.
void readIntroLines(int& count) {
    count = 0;
    FILE* in = openPackageEntry(INTRO_FILE.file, true);
    if (!in) return;
    DataReader file = openDataReader(in, INTRO_FILE.file);
    int y = INTRO_START_Y;
    char text[PAGE_TEXT_SIZE];
    int gap = 0;
    file.quiet = true; // the -1 that ends the file is outside the gaps' range
    // The count is tested first so that a full table is not written past its end. The -1 must be
    // caught here, before the clamp below would turn it into a gap of 0.
    while (count < TEXT_LINE_COUNT && readGap(file, INTRO_FIELDS[0], gap) && gap != -1) {
        // Only the read of the gap is quiet; the text is read with reports on.
        file.quiet = false;
        readPageText(file, INTRO_FIELDS[1], text);
        y += clampInt(gap, 0, LINE_GAP_MOST);
        renderTextImage(count, text, -1, y, GLYPH_WHITE);
        ++count;
        file.quiet = true;
    }
    closeDataReader(file);
}

// Draws the opening lines straight onto the display, so the backdrop must be there already, and
// turns the rolling lines into images that the caller must free.
std::vector<CreditLine> readCredits(DataReader& file) {
    char text[PAGE_TEXT_SIZE];
    for (int k = 0; k < CREDITS_OPENING_LINES; ++k) {
        readPageText(file, CREDITS_FIELDS[0], text);
        drawOutlinedText(text, -1, CREDITS_OPENING_Y + 20 * k, GLYPH_WHITE, NO_WRAP, canvas.display);
    }
    int count = 0;
    // A missing or negative count means no rolling lines; the opening ones still show.
    if (readInteger(file, CREDITS_FIELDS[1], count) == READ_MISSING || count < 0) count = 0;
    if (file.in && std::fgetc(file.in) == '\n') file.line++;
    std::vector<CreditLine> lines;
    int y = CREDITS_SCROLL_START_Y;
    // The count is only an upper bound: a file that ends early stops the loop at the first missing
    // gap, and the lines read so far are kept.
    for (int j = 0; j < count; ++j) {
        int gap = 0;
        if (!readGap(file, CREDITS_FIELDS[2], gap)) break;
        readPageText(file, CREDITS_FIELDS[3], text);
        y += clampInt(gap, 0, LINE_GAP_MOST);
        SDL_Surface* image = makeOutlinedTextImage(text, GLYPH_WHITE);
        lines.push_back({image, float((SCREEN_WIDTH - image->w) / 2), float(y)});
    }
    return lines;
}

// Runs until Escape, Back or a click; it does not end by itself when the roll stops. With no lines
// it shows just the prompt.
void scrollCredits(std::vector<CreditLine>& lines) {
    SDL_Surface* prompt = makePromptImage(CREDITS_PROMPT);
    uint32_t frameStart = platformTicks();
    for (;;) {
        showFrame();
        restoreDirtyRects();
        pollInput();
        if (engine.keyHeld[KEY_ESCAPE] || engine.buttonHeld[PAD_BACK] || takeMouseReport().clicked) break;
        for (CreditLine& line : lines) {
            // Lines outside the window are not drawn but still move, so those below come into view
            // in their turn.
            if (line.y > CREDITS_TOP && line.y < CREDITS_BOTTOM)
                blitImage(line.image, int(line.x), int(line.y), canvas.display);
            // The last line moves last, so all lines in a pass see the same answer and their
            // spacing holds. From 1000 down to 400 at 0.3 a frame takes about 2000 frames.
            if (lines.back().y > CREDITS_STOP_Y) line.y -= CREDITS_RISE;
        }
        // The two black bands lie over the edges of the window, so a line slides behind them
        // instead of popping in and out. They must be filled after the lines are drawn.
        SDL_Rect top = {0, int(CREDITS_TOP), SCREEN_WIDTH, 20};
        SDL_Rect bottom = {0, int(CREDITS_BOTTOM), SCREEN_WIDTH, 20};
        SDL_FillRect(canvas.display, &top, canvas.colourBlack);
        SDL_FillRect(canvas.display, &bottom, canvas.colourBlack);
        drawPrompt(prompt);
        paceFrame(frameStart);
    }
    SDL_FreeSurface(prompt);
}

} // namespace

// startPage has to come before readIntroLines, because it empties the image tables the lines are
// rendered into.
void playIntro() {
    engine.screen = SCREEN_INTRO;
    startPage();
    int count = 0;
    readIntroLines(count);
    replaceBackdrop("gfx/startUp.jpg");
    SDL_BlitSurface(canvas.backdrop, nullptr, canvas.display, nullptr);
    discardDirtyRects();
    // Input left from before the page is dropped, or a key still down would skip the intro at
    // once.
    drainInput();
    releaseConfirmKeys();

    SDL_Surface* prompt = makePromptImage(pressPrompt(SHOWN_SKIP_LOGOS, "TO SKIP").c_str());
    uint32_t frameStart = platformTicks();
    for (;;) {
        showFrame();
        restoreDirtyRects();
        pollInput();
        if (confirmHeld()) break;
        // Fewer than nine lines leave the last one unset: it counts as having arrived.
        InfoLine& last = textLines.line[INTRO_SHOWN_LINES - 1];
        // The count is tested first, so the position of an unset ninth line has no say.
        if (count < INTRO_SHOWN_LINES || last.y <= INTRO_END_Y) {
            platformDelay(INTRO_END_PAUSE_MS);
            break;
        }
        // All nine lines are loaded by now. A line without an image still rises, only nothing is
        // drawn for it.
        for (int i = 0; i < INTRO_SHOWN_LINES; ++i) {
            InfoLine& line = textLines.line[i];
            line.y -= INTRO_RISE;
            if (line.image) blitImage(line.image, int(line.x), int(line.y), canvas.display);
        }
        drawPrompt(prompt, INTRO_PROMPT_Y);
        paceFrame(frameStart);
    }
    SDL_FreeSurface(prompt);
}

// The track is made ready before the black pause and started once the text is drawn, so music and
// opening lines come together. Without the credits file the page still runs, with an empty roll.
void showCredits() {
    engine.screen = SCREEN_CREDITS;
    replaceBackdrop("gfx/credits.jpg");
    startPage();
    if (musicAvailable()) prepareMusicTrack("music/Solace.s3m");
    blankScreenThenWait(1000);
    blitImage(canvas.backdrop, 0, 0, canvas.display);

    FILE* in = openPackageEntry(CREDITS_FILE.file, true);
    std::vector<CreditLine> lines;
    if (in) {
        DataReader file = openDataReader(in, CREDITS_FILE.file);
        lines = readCredits(file);
        closeDataReader(file);
    }
    if (musicAvailable()) {
        // Set before the track starts, so that it does not begin at the level the last one was
        // left at.
        setMusicVolume(100);
        playMusic(1);
    }
    holdPage(CREDITS_OPENING_MS);

    // Paints the backdrop over the six opening lines before the roll begins.
    blitImage(canvas.backdrop, 0, 0, canvas.display);
    loopState = 0;
    // scrollCredits looks at the held state, so an Escape pressed during the opening would
    // otherwise end the roll on its first frame.
    engine.keyHeld[KEY_ESCAPE] = 0;
    drainInput();
    scrollCredits(lines);
    for (CreditLine& line : lines) SDL_FreeSurface(line.image);
}

// Input is cleared twice, before and after the black pause, so a press made before the picture
// appears does not dismiss it.
void showGameOver() {
    engine.screen = SCREEN_GAME_OVER;
    startPage();
    // Each frame the old picture is wiped from the backdrop, so the backdrop must be black for the
    // shake to leave no traces.
    if (canvas.backdrop) SDL_FillRect(canvas.backdrop, nullptr, canvas.colourBlack);
    releaseConfirmKeys();
    engine.inputMode = INPUT_POINTER;
    prepareMusicTrack("music/Wybierak.mod");
    SDL_Surface* image = decodePackedImage("gfx/gameover.png");
    blankScreenThenWait(1000);
    if (musicAvailable()) {
        setMusicVolume(100);
        playMusic(1);
    }
    showFrame();
    drainInput();
    releaseConfirmKeys();
    // The loop tests confirmHeld before its own first poll, so the state has to be fresh here.
    pollInput();

    SDL_Surface* prompt = makePromptImage(pressPrompt(SHOWN_SKIP_LOGOS, "TO CONTINUE").c_str());
    uint32_t frameStart = platformTicks();
    while (!confirmHeld()) {
        showFrame();
        restoreDirtyRects();
        // The page shakes by up to two pixels each way.
        int x = (SCREEN_WIDTH - image->w) / 2 + 2 - randomMod(5);
        // randomMod(5) gives 0 to 4, so the offset runs from 2 down to -2; y has its own draw and
        // moves independently of x.
        int y = (SCREEN_HEIGHT - image->h) / 2 + 2 - randomMod(5);
        blitImage(image, x, y, canvas.display);
        drawPrompt(prompt);
        paceFrame(frameStart);
        pollInput();
    }
    // The press that closed the page must not count again on the next screen.
    releaseConfirmKeys();
    SDL_FreeSurface(prompt);
    SDL_FreeSurface(image);
    if (musicAvailable()) haltMusic();
    discardDirtyRects();
}

namespace {

constexpr uint32_t HOW_TO_PLAY_MS = 20000;
const char HOW_TO_PLAY_BACKDROP[] = "gfx/briefing.jpg";
const char HOW_TO_PLAY_MUSIC[] = "music/Platinum.mod"; // the title's: the page is part of its loop
constexpr SDL_Rect HOW_TO_PLAY_PANEL = {.x = 70, .y = 50, .w = 660, .h = 430};
constexpr uint8_t HOW_TO_PLAY_SHADE = 180;
constexpr int HOW_TO_PLAY_TITLE_Y = 66;
constexpr int HOW_TO_PLAY_TEXT_Y = 106;
constexpr int HOW_TO_PLAY_LINE = 22;
constexpr int HOW_TO_PLAY_TABLE_X = 100, HOW_TO_PLAY_TABLE_W = 600;

const char* const ABOUT_THE_GAME[] = {
    "You fly the RAZIRUD through 28 missions across four star systems.",
    "Each briefing lists the mission's objectives; the HUD counts them down.",
    "The shield is at the bottom left: once it is gone, so are you.",
    "Between missions, at the base: travel, buy upgrades, read messages, save.",
};

// An x of -1 asks drawOutlinedText to centre the line.
void centred(const std::string& text, int y, GlyphColour colour) {
    drawOutlinedText(text.c_str(), -1, y, colour, NO_WRAP, canvas.display);
}

// One y runs down the page, each part placed from where the last ended: four lines from 106 end at
// 194, the next heading stands at 216 and the table starts at 238.
void drawHowToPlay() {
    SDL_BlitSurface(canvas.backdrop, nullptr, canvas.display, nullptr);
    // The shade goes on before the text, which would otherwise be darkened with the backdrop.
    shadeArea(HOW_TO_PLAY_PANEL.x, HOW_TO_PLAY_PANEL.y, HOW_TO_PLAY_PANEL.w, HOW_TO_PLAY_PANEL.h, HOW_TO_PLAY_SHADE);
    centred("HOW TO PLAY", HOW_TO_PLAY_TITLE_Y, GLYPH_YELLOW);
    int y = HOW_TO_PLAY_TEXT_Y;
    for (const char* line : ABOUT_THE_GAME) {
        centred(line, y, GLYPH_WHITE);
        y += HOW_TO_PLAY_LINE;
    }
    y += HOW_TO_PLAY_LINE;
    centred("IN FLIGHT", y, GLYPH_YELLOW);
    // The table returns the y where it ends, so what follows moves down when the table grows.
    y = drawControlsTable(canvas.display, HOW_TO_PLAY_TABLE_X, y + HOW_TO_PLAY_LINE, HOW_TO_PLAY_TABLE_W, 2);
    y += HOW_TO_PLAY_LINE;
    centred("IN THE MENUS AND AT THE BASE", y, GLYPH_YELLOW);
    y += HOW_TO_PLAY_LINE;
    centred("The arrows or the stick move, or the mouse;", y, GLYPH_WHITE);
    y += HOW_TO_PLAY_LINE;
    centred(controlPrompt(SHOWN_CHOOSE) + " chooses, " + controlPrompt(SHOWN_BACK) + " goes back.", y, GLYPH_CYAN);
    y += 2 * HOW_TO_PLAY_LINE;
    centred("While paused, " + controlPrompt(SHOWN_ABANDON) + " abandons the mission and ends the game.", y,
            GLYPH_WHITE);
}

} // namespace

// The page is drawn only once; each frame then puts back and redraws just the prompt.
void showHowToPlay() {
    engine.screen = SCREEN_HOW_TO_PLAY;
    startPage();
    replaceBackdrop(HOW_TO_PLAY_BACKDROP);
    drawHowToPlay();
    // The page is the backdrop from now on: the prompt's rectangle is put back from it.
    SDL_BlitSurface(canvas.display, nullptr, canvas.backdrop, nullptr);
    discardDirtyRects();
    SDL_Surface* prompt = makePromptImage(pressPrompt(SHOWN_SKIP_LOGOS, "TO GO BACK TO THE MENU").c_str());
    if (musicAvailable()) {
        prepareMusicTrack(HOW_TO_PLAY_MUSIC);
        playMusic(1);
    }
    // A press left from the menu would otherwise close the page on its first frame.
    drainInput();
    const uint32_t until = platformTicks() + HOW_TO_PLAY_MS;
    uint32_t frameStart = platformTicks();
    // Like a demo, the page gives way to the first press of anything.
    bool pressed = false;
    while (!pressed && platformTicks() < until) {
        showFrame();
        restoreDirtyRects();
        drawPrompt(prompt);
        paceFrame(frameStart);
        // Polled last in the pass, so the loop condition sees a press before another frame is
        // drawn.
        pressed = pollInput();
    }
    // Drops the rest of the closing press, so the menu does not act on it.
    drainInput();
    SDL_FreeSurface(prompt);
    if (musicAvailable()) haltMusic();
    discardDirtyRects();
}
