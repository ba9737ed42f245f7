// fatal.cpp: the end of the program after a missing data file, an unwritable music file or a
// failed graphics call: a page of explanation where one can be drawn, then exit status 1.
#include "core/fatal.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "core/draw.h"
#include "core/engine.h"
#include "core/graphicsfailure.h"
#include "core/input.h"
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
        drawText(text, x + pass.dx, y + pass.dy, GLYPH_OUTLINE, NO_WRAP, engine.display);
    drawText(text, x, y, colour, NO_WRAP, engine.display);
}

void drawPageLine(const PageLine& line) { drawPageLine(line.text, line.x, line.y, line.colour); }

} // namespace

void showFatalError(FatalKind kind, const char* text) {
    if (!text) text = "";
    if (engine.display) SDL_FillRect(engine.display, nullptr, engine.colourBlack);
    if (kind == FATAL_GRAPHICS) exitAfterGraphicsFailure(text);
    drawPageLine(HEADER);
    if (kind == FATAL_MUSIC_UNWRITABLE) {
        for (const PageLine& line : LOAD_ERROR_PAGE) drawPageLine(line);
    } else {
        char notFound[1100];
        std::snprintf(notFound, sizeof notFound, "%s was not found in the Quorvantide data package", text);
        drawPageLine(notFound, (800 - 9 * static_cast<int>(std::strlen(notFound))) / 2, 250, GLYPH_WHITE);
        for (const PageLine& line : NOT_FOUND_TAIL) drawPageLine(line);
    }
    for (const PageLine& line : FOOTER) drawPageLine(line);

    engine.keyHeld[KEY_SPACE] = 0;
    engine.buttonHeld[PAD_START] = 0;
    // Paced like any screen, so a page left open does not keep a core busy.
    uint32_t frameStart = platformTicks();
    while (!engine.keyHeld[KEY_SPACE] && !engine.buttonHeld[PAD_START]) {
        pollInput();
        showFrame();
        paceFrame(frameStart);
    }
    std::exit(1);
}
