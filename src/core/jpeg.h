// jpeg.h: JPEG pictures decoded with libjpeg-turbo straight into the display's pixel format.
#pragma once
#include <SDL.h>
#include <cstddef>
#include <cstdint>

// An XRGB8888 surface (the filler byte zero), decoded with the library's default settings; null
// for damaged data or a colour space other than grey or YCbCr, `problem` then says which.
SDL_Surface* decodeJpeg(const uint8_t* bytes, size_t size, const char*& problem);
