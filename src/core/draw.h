// draw.h: image blits with dirty rectangles, frames and their pacing, boxes, pixels, stars.
#pragma once
#include <SDL.h>
#include <cstdint>

// A new black w x h surface in the displays format; a failure is fatal (kind 2).
SDL_Surface* createDisplaySurface(int w, int h);
void blitImage(SDL_Surface* image, int x, int y, SDL_Surface* dest);
void addDirtyRect(int x, int y, int w, int h);
void restoreDirtyRects();

// A still image that a screen draws at one place, at the same point of every frame, until the
// screen ends (a logo). It is not restored and drawn whole every frame but drawn again only where
// something was restored or recorded over it since, which shows the same picture. What the
// screen draws under it must be recorded in the dirty list.
struct KeptImage {
    SDL_Surface* image;
    int x, y;
    unsigned generation; // of the dirty list when it was drawn whole; every discard starts a new one
};
void blitKeptImage(KeptImage& kept, SDL_Surface* image, int x, int y);
void discardDirtyRects();
void showFrame();
void drawBevelBox(SDL_Surface* dest, int x, int y, int w, int h, int red, int green, int blue);
void putPixel(SDL_Surface* dest, int x, int y, uint32_t colour);
bool overlapsScreen(int x, int y, int w, int h);
void drawStars();
void paceFrame(uint32_t& frameStart); // waits until 16 ms after frameStart, then restarts it
