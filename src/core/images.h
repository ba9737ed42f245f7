// images.h: images out of the data package and the image sets that fill the engine's tables.
#pragma once
#include <SDL.h>

SDL_Surface* decodePackedImage(const char* name); // a missing or undecodable entry is fatal
// Takes a decoded image into the display format with black transparent; frees or returns it.
SDL_Surface* keyedDisplayImage(SDL_Surface* decoded);
void replaceBackdrop(const char* name);
void storeImage(SDL_Surface*& slot, SDL_Surface* image); // frees what the slot held
// Frees the tables, then loads the player's ship, a star system's craft list (with a red
// hit-flash copy of each), the shared list and the system's backdrop.
void loadImageSet(const char* systemList, const char* background);
