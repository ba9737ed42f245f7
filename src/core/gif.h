// gif.h: the first picture of a GIF file as an 8-bit surface with its palette, decoded here
// because the image library's own GIF decoder crashes on damaged LZW data.
#pragma once
#include <SDL.h>
#include <cstddef>
#include <cstdint>

// Null for anything that is not a whole GIF picture; `problem` then says what is wrong.
SDL_Surface* decodeGif(const uint8_t* bytes, size_t size, const char*& problem);
