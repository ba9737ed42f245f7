// status.h: the scrolling campaign statistics and the options panel of the base screen.
#pragma once
#include <SDL.h>

void buildStatusLines();
void scrollStatusLines(SDL_Surface* panel);
void drawOptionsPanel(SDL_Surface* panel);
void handleOptionsClick(SDL_Surface* panel);
