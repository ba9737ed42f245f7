// text.cpp: the bitmap font: six coloured glyph sheets, plain and outlined text, and text
// rendered once into images for lines that stay on screen.
#include "core/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/draw.h"
#include "core/canvas.h"
#include "core/imagetables.h"
#include "core/textlines.h"
#include "core/glyphcolour.h"
#include "core/graphicsfailure.h"
#include "core/package.h"
#include "core/images.h"

namespace {

constexpr const char* FONT_ENTRY = "gfx/smallFont.bmp";
constexpr int GLYPH_WIDTH = 8;
constexpr int GLYPH_HEIGHT = 14;
constexpr int LINE_HEIGHT = 16;
constexpr int WRAP_MARGIN = 70;
constexpr int FIRST_GLYPH = 33; // "!"; space is never drawn

struct SheetColour {
    Uint8 r, g, b;
};
// Sheet 0 keeps the file's own colours.
constexpr SheetColour SHEET_COLOURS[GLYPH_SHEET_COUNT] = {
    {255, 255, 255}, {255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255}, {0, 0, 10},
};

struct Offset {
    int dx, dy;
};
// The dark outline is the text drawn six times around its place, then the text itself on top.
constexpr Offset OUTLINE_PASSES[] = {{0, -1}, {0, 1}, {0, 2}, {-1, 0}, {-2, 0}, {1, 0}};

void recolourSheet(SDL_Surface* sheet, const SheetColour& colour) {
    SDL_Palette* palette = sheet->format->palette;
    if (!palette) return;
    SDL_Color colours[256];
    colours[0] = {.r = 0, .g = 0, .b = 0, .a = 255};
    for (int i = 1; i < palette->ncolors; i++) colours[i] = {.r = colour.r, .g = colour.g, .b = colour.b, .a = 255};
    SDL_SetPaletteColors(palette, colours, 0, palette->ncolors);
}

int textLength(const char* text) { return int(std::strlen(text)); }

void freeGlyphSheets() {
    for (SDL_Surface*& sheet : imageTables.glyphSheet) {
        if (sheet) SDL_FreeSurface(sheet);
        sheet = nullptr;
    }
}

} // namespace

void buildGlyphSheets() {
    for (int i = 0; i < GLYPH_SHEET_COUNT; i++) {
        extractFromPackage(FONT_ENTRY, EXTRACT_FONT);
        closeExtractedStream();
        size_t size = 0;
        const uint8_t* bytes = extractedBytes(size);
        const char* problem = nullptr;
        SDL_Surface* decoded = decodePicture(bytes, size, problem);
        releaseExtractedData();
        if (!decoded) {
            std::fprintf(stderr, "Couldn't load game font! (%s) Exitting.\n", problem);
            std::exit(1);
        }
        if (i > 0) recolourSheet(decoded, SHEET_COLOURS[i]);
        SDL_Surface* sheet = keyedDisplayImage(decoded);
        // Glyphs are small parts of a wide sheet: SDL2's run-length blit walks every run to the
        // left of the part on every row, which made text the dearest drawing of a frame.
        SDL_SetSurfaceRLE(sheet, 0);
        if (imageTables.glyphSheet[i]) SDL_FreeSurface(imageTables.glyphSheet[i]);
        imageTables.glyphSheet[i] = sheet;
    }
}

namespace {

// The sheet's width as the font file makes it, before the sheets are built.
constexpr int DEFAULT_SHEET_WIDTH = (126 - FIRST_GLYPH + 1) * GLYPH_WIDTH;

int sheetWidth() { return imageTables.glyphSheet[0] ? imageTables.glyphSheet[0]->w : DEFAULT_SHEET_WIDTH; }

// Lays the glyphs of a text out one by one, the way SDL's blit places them, and hands each glyph
// that shows to visit(source, place). A cell cut by the sheet's left edge (the cell of "!" starts
// one pixel left of it) or a glyph cut by the surface's left or top edge is moved to that edge,
// and the next glyph advances from there. The place keeps its whole width and height: what runs
// past the right or bottom edge is cut by the blit, and measured as it is. Returns the y of the
// last line.
template <typename Visit>
int layOutGlyphs(const char* text, int x, int y, TextWrap wrap, int surfaceWidth, Visit visit) {
    SDL_Rect place = {.x = x, .y = y, .w = GLYPH_WIDTH, .h = GLYPH_HEIGHT};
    const int sheetW = sheetWidth();
    for (const char* p = text; *p; p++) {
        const int c = static_cast<unsigned char>(*p);
        if (c != ' ') {
            SDL_Rect source = {.x = (c - FIRST_GLYPH) * GLYPH_WIDTH - 1, .y = 0, .w = GLYPH_WIDTH, .h = GLYPH_HEIGHT};
            if (source.x < 0) {
                source.w += source.x;
                place.x -= source.x;
                source.x = 0;
            }
            source.w = std::min(source.w, sheetW - source.x);
            if (place.x < 0) {
                source.x -= place.x;
                source.w += place.x;
                place.x = 0;
            }
            if (place.y < 0) {
                source.y -= place.y;
                source.h += place.y;
                place.y = 0;
            }
            if (source.w > 0 && source.h > 0) visit(source, SDL_Rect{place.x, place.y, source.w, source.h});
        }
        place.x = int16_t(place.x + GLYPH_ADVANCE);
        if (wrap && c == ' ' && place.x > surfaceWidth - WRAP_MARGIN) {
            place.x = x;
            place.y += LINE_HEIGHT;
        }
    }
    return place.y;
}

int centredX(const char* text, int surfaceWidth) {
    return int(std::floor((surfaceWidth - GLYPH_ADVANCE * textLength(text)) / 2.0));
}

void widen(TextExtent& extent, const SDL_Rect& glyph) {
    if (extent.right <= extent.left) {
        extent = {glyph.x, glyph.y, glyph.x + glyph.w, glyph.y + glyph.h, extent.lastLineY};
        return;
    }
    extent.left = std::min(extent.left, glyph.x);
    extent.top = std::min(extent.top, glyph.y);
    extent.right = std::max(extent.right, glyph.x + glyph.w);
    extent.bottom = std::max(extent.bottom, glyph.y + glyph.h);
}

} // namespace

int drawText(const char* text, int x, int y, GlyphColour glyphColour, TextWrap wrap, SDL_Surface* dest) {
    // Without a surface the blit fails below, which is the graphics failure it reports.
    return layOutGlyphs(text, x, y, wrap, dest ? dest->w : 0, [&](SDL_Rect source, SDL_Rect place) {
        if (SDL_BlitSurface(imageTables.glyphSheet[glyphColour], &source, dest, &place) < 0) {
            std::fprintf(stderr, "BlitSurface error: %s\n", SDL_GetError());
            exitAfterGraphicsFailure();
        }
    });
}

int drawOutlinedText(const char* text, int x, int y, GlyphColour glyphColour, TextWrap wrap, SDL_Surface* dest) {
    if (x == -1) {
        x = centredX(text, dest ? dest->w : 0);
        wrap = NO_WRAP;
    }
    for (const Offset& pass : OUTLINE_PASSES) drawText(text, x + pass.dx, y + pass.dy, GLYPH_OUTLINE, wrap, dest);
    return drawText(text, x, y, glyphColour, wrap, dest);
}

TextExtent measureText(const char* text, int x, int y, TextWrap wrap, int surfaceWidth) {
    TextExtent extent = {x, y, x, y, y};
    extent.lastLineY =
        layOutGlyphs(text, x, y, wrap, surfaceWidth, [&](SDL_Rect, SDL_Rect place) { widen(extent, place); });
    return extent;
}

TextExtent measureOutlinedText(const char* text, int x, int y, TextWrap wrap, int surfaceWidth) {
    if (x == -1) {
        x = centredX(text, surfaceWidth);
        wrap = NO_WRAP;
    }
    TextExtent extent = measureText(text, x, y, wrap, surfaceWidth);
    for (const Offset& pass : OUTLINE_PASSES) {
        const TextExtent outline = measureText(text, x + pass.dx, y + pass.dy, wrap, surfaceWidth);
        if (outline.right > outline.left)
            widen(extent, {outline.left, outline.top, outline.right - outline.left, outline.bottom - outline.top});
    }
    return extent;
}

SDL_Surface* makeOutlinedTextImage(const char* text, GlyphColour glyphColour) {
    SDL_Surface* image = createDisplaySurface(GLYPH_ADVANCE * textLength(text), TEXT_IMAGE_HEIGHT);
    drawOutlinedText(text, 1, 1, glyphColour, NO_WRAP, image);
    SDL_SetColorKey(image, SDL_TRUE, SDL_MapRGB(image->format, 0, 0, 0));
    SDL_SetSurfaceRLE(image, 1);
    return image;
}

void renderTextImage(int slot, const char* text, int x, int y, GlyphColour glyphColour) {
    InfoLine& line = textLines.line[slot];
    std::snprintf(line.text, sizeof line.text, "%s", text);
    line.x = float(x);
    line.y = float(y);
    line.glyphColour = int8_t(glyphColour);
    if (line.image) SDL_FreeSurface(line.image);
    line.image = makeOutlinedTextImage(line.text, glyphColour);
    if (x == -1) line.x = float((SCREEN_WIDTH - line.image->w) / 2);
}

SDL_Surface* makePromptImage(const char* text) { return makeOutlinedTextImage(text, GLYPH_CYAN); }

void drawPrompt(SDL_Surface* prompt, int y) {
    if (prompt) blitImage(prompt, (SCREEN_WIDTH - prompt->w) / 2, y, canvas.display);
}

void resetTextState() { freeGlyphSheets(); }
