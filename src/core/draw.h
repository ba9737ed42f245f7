// draw.h: image blits with dirty rectangles, frames and their pacing, boxes, pixels, stars.
#pragma once
#include <SDL.h>
#include <cstdint>
#include <vector>

// A new black w x h surface in the displays format; a failure is fatal (kind 2).
SDL_Surface* createDisplaySurface(int w, int h);
void blitImage(SDL_Surface* image, int x, int y, SDL_Surface* dest);
void addDirtyRect(int x, int y, int w, int h);
void restoreDirtyRects();
// Darkens the display's rectangle towards black by darkness / 255 and records it: a backing that
// text reads against over a busy picture, and what passes under it shows dimmed.
void shadeArea(int x, int y, int w, int h, uint8_t darkness);
// shadeArea for an area shaded at the same place every frame over much the same picture (the
// title's menu): what it shaded last is remembered, and where the display shows the same again
// the shade costs a copy. The same pixels as shadeArea's.
void shadeOverBackdrop(int x, int y, int w, int h, uint8_t darkness);

// Where the display may have changed since the end of the last frame, in cells of 8 x 4 pixels:
// every area the last restore put back and every rectangle recorded since. Something still that
// a screen draws every frame without recording it (a grid, orbits) needs drawing again only in
// the marked cells, and drawing it in more cells than that is harmless.
constexpr int DAMAGE_CELL_WIDTH = 8;
constexpr int DAMAGE_CELL_HEIGHT = 4;
struct DirtyRect;
struct DamageMask {
    SDL_Rect area; // in display coordinates
    int wordsPerRow;
    std::vector<uint64_t> bits;  // a row of words for each row of cells
    const DirtyRect* lastMarked; // the list's last rectangle marked so far

    void mark(const SDL_Rect& rect) {
        // Most rectangles of a frame miss a kept image's area altogether: told here, without a call.
        if (rect.x >= area.x + area.w || rect.y >= area.y + area.h || rect.x + rect.w <= area.x ||
            rect.y + rect.h <= area.y)
            return;
        markOverlapping(rect);
    }
    void markOverlapping(const SDL_Rect& rect);
    bool marked(int x, int y) const {
        const int column = (x - area.x) / DAMAGE_CELL_WIDTH, row = (y - area.y) / DAMAGE_CELL_HEIGHT;
        return bits[size_t(row) * size_t(wordsPerRow) + size_t(column / 64)] >> (column % 64) & 1;
    }
    // Calls draw(y, fromX, toX) for every display row of every run of marked cells.
    template <typename Draw> void forEachSpan(Draw draw) const {
        for (int row = 0; row * DAMAGE_CELL_HEIGHT < area.h; row++) {
            const uint64_t* words = &bits[size_t(row) * size_t(wordsPerRow)];
            const int top = area.y + row * DAMAGE_CELL_HEIGHT;
            const int bottom = top + DAMAGE_CELL_HEIGHT < area.y + area.h ? top + DAMAGE_CELL_HEIGHT : area.y + area.h;
            for (int word = 0; word < wordsPerRow; word++) {
                // A run that goes on into the next word comes in two pieces.
                for (uint64_t left = words[word]; left;) {
                    const int first = __builtin_ctzll(left);
                    const uint64_t fromFirst = left >> first;
                    const int length = ~fromFirst ? __builtin_ctzll(~fromFirst) : 64 - first;
                    left &= length + first >= 64 ? 0 : ~uint64_t{0} << (first + length);
                    const int from = area.x + (word * 64 + first) * DAMAGE_CELL_WIDTH;
                    const int end = from + length * DAMAGE_CELL_WIDTH;
                    const int to = end < area.x + area.w ? end : area.x + area.w;
                    for (int y = top; y < bottom; y++) draw(y, from, to);
                }
            }
        }
    }
};
void startDamage(DamageMask& mask, const SDL_Rect& area); // marks what may have changed so far
void catchUpDamage(DamageMask& mask);                     // and what has been recorded since

// A still image that a screen draws at one place, at the same point of every frame, until the
// screen ends (a logo). It is not restored and drawn whole every frame but drawn again only where
// something was restored or recorded over it since, which shows the same picture. What the
// screen draws under it must be recorded in the dirty list.
struct KeptImage {
    SDL_Surface* image;
    int x, y;
    unsigned generation; // of the dirty list when it was drawn whole; every discard starts a new one
    // The image's runs of pixels that are not its key, row by row: [start, end) pairs of columns.
    std::vector<uint16_t> runs;
    std::vector<uint32_t> rowRuns; // where each row's pairs begin in runs, one more at the end
};
void blitKeptImage(KeptImage& kept, SDL_Surface* image, int x, int y);
void discardDirtyRects();
void resetDrawState(); // as a freshly loaded program has it: no dirty rectangles, no shade strip
void showFrame();
void drawBevelBox(SDL_Surface* dest, int x, int y, int w, int h, int red, int green, int blue);
// Writes one pixel in the surface's own pixel size; plots outside the surface are dropped. Inline:
// the star field, the bevel edges and the map's orbits plot thousands of pixels a frame.
inline void putPixel(SDL_Surface* dest, int x, int y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= dest->w || y >= dest->h) return;
    uint8_t* p = static_cast<uint8_t*>(dest->pixels) + y * dest->pitch + x * dest->format->BytesPerPixel;
    switch (dest->format->BytesPerPixel) {
    case 1: *p = uint8_t(colour); break;
    case 2: *reinterpret_cast<uint16_t*>(p) = uint16_t(colour); break;
    case 3:
        p[0] = uint8_t(colour);
        p[1] = uint8_t(colour >> 8);
        p[2] = uint8_t(colour >> 16);
        break;
    default: *reinterpret_cast<uint32_t*>(p) = colour; break;
    }
}
// SDL_FillRect, written straight into a four-byte surface: SDL fills a rectangle row by row, so
// a line one pixel wide costs a call for every pixel.
void fillArea(SDL_Surface* dest, const SDL_Rect& area, uint32_t colour);
bool overlapsScreen(int x, int y, int w, int h);
void drawStars();
void paceFrame(uint32_t& frameStart); // waits until 16 ms after frameStart, then restarts it
