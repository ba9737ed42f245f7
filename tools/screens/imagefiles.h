// imagefiles.h: writes canvases as the file formats the game reads (PNG, JPEG, BMP, GIF).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

struct Rgb8 {
    uint8_t r, g, b;
};

// A covered pixel as stored: rounded, and lifted off black so that neither the 32-bit nor the
// 16-bit display format turns it into the transparent colour key.
Rgb8 opaquePixel(Rgb p);

// `keyed` images write pixels with less than half coverage as pure black (the colour key).
bool savePng(const Canvas& c, const std::string& path, bool keyed);
bool saveJpg(const Canvas& c, const std::string& path, int quality);
bool saveBmp(const Canvas& c, const std::string& path, bool keyed);
bool saveGif(const Canvas& c, const std::string& path); // always keyed, palette index 0 black
bool saveIndexedBmp(int w, int h, const std::vector<uint8_t>& indices, const std::vector<Rgb8>& palette,
                    const std::string& path);

// Median-cut palette of at most `count` colours for the given pixels.
std::vector<Rgb8> medianCutPalette(const std::vector<Rgb8>& pixels, int count);
