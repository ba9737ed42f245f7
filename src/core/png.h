// png.h: PNG pictures decoded with libpng straight into the display's pixel format.
#pragma once
#include <SDL.h>
#include <cstddef>
#include <cstdint>

// An XRGB8888 surface (the filler byte zero, as SDL's own conversion leaves it) holding the
// picture's colours as they are stored, transparency dropped: the game's pictures are keyed by
// black. Null for damaged data; `problem` then says what is wrong.
SDL_Surface* decodePng(const uint8_t* bytes, size_t size, const char*& problem);
