// imagetables.h: the images the running system and screen have loaded: the shared images, the
// craft images with their hit-flash copies, the glyph sheets and the shop's panels.
#pragma once
#include <SDL.h>
#include "core/glyphcolour.h"

constexpr int SHARED_IMAGE_COUNT = 100;
constexpr int CRAFT_IMAGE_COUNT = 120;
constexpr int HIT_FLASH_OFFSET = 60;
constexpr int SHOP_PANEL_COUNT = 6;

struct ImageTables {
    SDL_Surface* sharedImage[SHARED_IMAGE_COUNT];
    SDL_Surface* craftImage[CRAFT_IMAGE_COUNT];
    SDL_Surface* glyphSheet[GLYPH_SHEET_COUNT];
    SDL_Surface* shopPanel[SHOP_PANEL_COUNT];
};

extern ImageTables imageTables;

void freeGraphics(); // frees the loaded images and the text lines' (keeps the glyph sheets)
