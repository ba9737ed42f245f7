// status.h: the scrolling campaign statistics and the options panel of the base screen.
#pragma once
#include <SDL.h>

void buildStatusLines();
void scrollStatusLines(SDL_Surface* panel);
void drawOptionsPanel(SDL_Surface* panel);
bool handleOptionsClick(SDL_Surface* panel); // true when a page of OPTIONS was opened and the screen is to be drawn again
