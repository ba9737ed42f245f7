// text.h: the bitmap font: six coloured glyph sheets, plain and outlined text, and text
// rendered once into images for lines that stay on screen.
#pragma once
#include <SDL.h>
#include <cstdint>
#include "core/glyphcolour.h"

// Whether text breaks onto the next line at a space once it is 70 pixels from the right edge.
enum TextWrap : int8_t {
    NO_WRAP = 0,
    WRAP = 1,
};

constexpr int GLYPH_ADVANCE = 9;      // pixels from one character to the next
constexpr int TEXT_IMAGE_HEIGHT = 16; // of the images renderTextImage and makeOutlinedTextImage make

void buildGlyphSheets();
// Both return the y of the last line drawn. x = -1 centres outlined text (and never wraps it).
int drawText(const char* text, int x, int y, GlyphColour colour, TextWrap wrap, SDL_Surface* dest);
int drawOutlinedText(const char* text, int x, int y, GlyphColour colour, TextWrap wrap, SDL_Surface* dest);
void renderTextImage(int slot, const char* text, int x, int y, GlyphColour colour); // into textLines[slot]

// Where a text lands, laid out by the same steps that draw it: the pixels its glyph cells cover
// (right and bottom exclusive; right == left for a text that shows nothing) and the y of its last
// line. surfaceWidth is the width of the surface it is drawn on, which sets where it wraps.
struct TextExtent {
    int left, top, right, bottom;
    int lastLineY;
};
TextExtent measureText(const char* text, int x, int y, TextWrap wrap, int surfaceWidth);
TextExtent measureOutlinedText(const char* text, int x, int y, TextWrap wrap, int surfaceWidth);
SDL_Surface* makeOutlinedTextImage(const char* text, GlyphColour colour);

// A line of help at the foot of a page, such as how to skip it: made once, drawn every frame
// with a dirty rectangle, so the page's own restore takes it away when it goes.
constexpr int PROMPT_Y = 582;
SDL_Surface* makePromptImage(const char* text); // the caller frees it
void drawPrompt(SDL_Surface* prompt, int y = PROMPT_Y);
void resetTextState(); // as a freshly loaded program has it
