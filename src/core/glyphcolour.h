// glyphcolour.h: the colours text is drawn in, one glyph sheet each; what a line's colour is
// named by where the engine's record is not needed.
#pragma once
#include <cstdint>

enum GlyphColour : int8_t {
    GLYPH_WHITE = 0,
    GLYPH_RED = 1,
    GLYPH_YELLOW = 2,
    GLYPH_GREEN = 3,
    GLYPH_CYAN = 4,
    GLYPH_OUTLINE = 5,
    GLYPH_SHEET_COUNT = 6,
};
