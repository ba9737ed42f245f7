// draw.h: image blits with dirty rectangles, frames and their pacing, boxes, pixels, stars.
#pragma once
#include <SDL.h>
#include <cstdint>

// A new black w x h surface in the displays format; a failure is fatal (kind 2).
SDL_Surface* createDisplaySurface(int w, int h);
void blitImage(SDL_Surface* image, int x, int y, SDL_Surface* dest);
void addDirtyRect(int x, int y, int w, int h);
void restoreDirtyRects();
void discardDirtyRects();
void showFrame();
void drawBevelBox(SDL_Surface* dest, int x, int y, int w, int h, int red, int green, int blue);
void putPixel(SDL_Surface* dest, int x, int y, uint32_t colour);
bool overlapsScreen(int x, int y, int w, int h);
void drawStars();
void paceFrame(uint32_t& frameStart); // waits until 16 ms after frameStart, then restarts it
