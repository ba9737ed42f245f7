// images.h: images out of the data package and the image sets that fill the engine's tables.
#pragma once
#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include "core/datafile.h"

// The package's pictures are PNG, JPEG, GIF or BMP, none wider or taller than this.
constexpr int PICTURE_SIDE_MOST = 4096;

SDL_Surface* decodePackedImage(const char* name); // a missing or undecodable entry is fatal
// A picture's bytes decoded as they are; null with `problem` set for another format, a size
// past PICTURE_SIDE_MOST or damaged data.
SDL_Surface* decodePicture(const uint8_t* bytes, size_t size, const char*& problem);
// Takes a decoded image into the display format with black transparent; frees or returns it.
SDL_Surface* keyedDisplayImage(SDL_Surface* decoded);
void replaceBackdrop(const char* name);
void storeImage(SDL_Surface*& slot, SDL_Surface* image); // frees what the slot held
// Frees the tables, then loads the player's ship, a star system's craft list (with a red
// hit-flash copy of each), the shared list and the system's backdrop.
enum HitFlashCopies : bool { WITHOUT_HIT_FLASH = false, WITH_HIT_FLASH = true };
void loadImageSet(const char* systemList, const char* background, HitFlashCopies copies);

extern const DataSchema RESOURCE_FILE; // data/resources_all.dat and each system's list
