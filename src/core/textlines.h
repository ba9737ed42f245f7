// textlines.h: the pool of lines of text rendered once into images, which the info and radio
// lines, the briefing and the menus draw from, and the radio line's box.
#pragma once
#include <SDL.h>
#include <cstdint>

constexpr int TEXT_LINE_COUNT = 70;

// One pre-rendered text line of the textLines pool.
struct InfoLine {
    SDL_Surface* image;
    uint8_t life; // frames left on screen
    float x, y;
    int8_t glyphColour;
    char text[255];
};

struct TextLines {
    InfoLine line[TEXT_LINE_COUNT];
    SDL_Surface* radioBox;
};

extern TextLines textLines;

void clearHudLines(); // hides the radio line and the three info lines
