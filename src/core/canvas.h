// canvas.h: the picture the game draws into: the display surface, the backdrop it is restored
// from, the colours mapped to its format, and the rectangles a frame has drawn over.
#pragma once
#include <SDL.h>
#include <cstdint>

constexpr int SCREEN_WIDTH = 800;
constexpr int SCREEN_HEIGHT = 600;

struct DirtyRect {
    int32_t x, y, w, h;
    DirtyRect* next;
};

struct Canvas {
    SDL_Surface* display;
    SDL_Surface* backdrop;
    uint32_t colourRed, colourDimRed, colourYellow, colourDimYellow, colourGreen, colourDimGreen, colourBlue,
        colourMidBlue, colourNavy, colourBlack, colourWhite, colourLightGrey, colourGrey;
    DirtyRect* dirtyListHead;
    DirtyRect* dirtyListTail;
    SDL_Rect blitArea;
};

extern Canvas canvas;

void mapColourTable(); // maps the 13 colours to the display format
