// fatalpage.cpp: the end of the program after a missing data file, a damaged package or data
// file, an unwritable music file or a failed graphics call: a page of explanation where one can
// be drawn, then exit status 1.
#include "game/fatalpage.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "core/draw.h"
#include "core/engine.h"
#include "core/graphicsfailure.h"
#include "core/input.h"
#include "core/package.h"
#include "core/text.h"

namespace {

struct PageLine {
    const char* text;
    int x, y;
    GlyphColour colour;
};

const PageLine HEADER = {"A file error has occurred", 287, 200, GLYPH_RED};

const PageLine LOAD_ERROR_PAGE[] = {
    {"Project: Quorvantide encountered an error whilst", 184, 250, GLYPH_WHITE},
    {"attempting to load game data. Please try running", 184, 275, GLYPH_WHITE},
    {"the game again. If the errors persist, reinstall the game", 143, 300, GLYPH_WHITE},
};

const PageLine NOT_FOUND_TAIL[] = {
    {"Please try again. If this error persists, contact Tavrenholt", 94, 275, GLYPH_WHITE},
    {"or reinstall the game", 305, 300, GLYPH_WHITE},
};

const PageLine FOOTER[] = {
    {"Project: Quorvantide will now exit", 247, 450, GLYPH_WHITE},
    {"Press Start to continue", 296, 475, GLYPH_WHITE},
};

struct Offset {
    int dx, dy;
};
const Offset OUTLINE_PASSES[] = {{0, -1}, {0, 1}, {0, 2}, {-1, 0}, {-2, 0}, {1, 0}};

void drawPageLine(const char* text, int x, int y, GlyphColour colour) {
    for (const Offset& pass : OUTLINE_PASSES)
        drawText(text, x + pass.dx, y + pass.dy, GLYPH_OUTLINE, NO_WRAP, canvas.display);
    drawText(text, x, y, colour, NO_WRAP, canvas.display);
}

void drawPageLine(const PageLine& line) { drawPageLine(line.text, line.x, line.y, line.colour); }

void drawCentredLine(const char* text, int y) {
    drawPageLine(text, (SCREEN_WIDTH - 9 * static_cast<int>(std::strlen(text))) / 2, y, GLYPH_WHITE);
}

// The page is drawn with the font: before the glyph sheets are loaded (the window icon is read
// first) the page's message goes to the console instead.
bool pageCanBeDrawn() {
    return canvas.display && imageTables.glyphSheet[GLYPH_OUTLINE] && imageTables.glyphSheet[GLYPH_WHITE] &&
           imageTables.glyphSheet[GLYPH_RED];
}

// The kind's own lines: the not-found line names the entry, the damage lines the package.
void drawKindLines(FatalKind kind, const char* text) {
    char line[1100];
    if (kind == FATAL_MUSIC_UNWRITABLE) {
        for (const PageLine& pageLine : LOAD_ERROR_PAGE) drawPageLine(pageLine);
        return;
    }
    if (kind == FATAL_DAMAGED_PACKAGE) {
        std::snprintf(line, sizeof line, "The data package %s is damaged:", packagePath);
        drawCentredLine(line, 225);
        drawCentredLine(text, 250);
    } else if (kind == FATAL_BAD_DATA) {
        drawCentredLine("A data file of the package cannot be read:", 225);
        drawCentredLine(text, 250);
    } else {
        std::snprintf(line, sizeof line, "%s was not found in the Quorvantide data package", text);
        drawCentredLine(line, 250);
    }
    for (const PageLine& pageLine : NOT_FOUND_TAIL) drawPageLine(pageLine);
}

[[noreturn]] void exitWithoutPage(FatalKind kind, const char* text) {
    char line[1200];
    if (fatalConsoleLine(kind, text, line, sizeof line)[0]) std::fprintf(stderr, "%s\n", line);
    std::exit(1);
}

} // namespace

void showFatalError(FatalKind kind, const char* text) {
    engine.screen = SCREEN_FATAL;
    if (!text) text = "";
    if (canvas.display) SDL_FillRect(canvas.display, nullptr, canvas.colourBlack);
    if (kind == FATAL_GRAPHICS) exitAfterGraphicsFailure(text);
    if (!pageCanBeDrawn()) exitWithoutPage(kind, text);
    drawPageLine(HEADER);
    drawKindLines(kind, text);
    for (const PageLine& line : FOOTER) drawPageLine(line);

    engine.keyHeld[KEY_SPACE] = 0;
    engine.buttonHeld[PAD_START] = 0;
    // Paced like any screen, so a page left open does not keep a core busy.
    uint32_t frameStart = platformTicks();
    // A click or a tap closes it too: a touch screen has neither key.
    takeMouseReport();
    while (!engine.keyHeld[KEY_SPACE] && !engine.buttonHeld[PAD_START] && !takeMouseReport().clicked) {
        pollInput();
        showFrame();
        paceFrame(frameStart);
    }
    std::exit(1);
}
