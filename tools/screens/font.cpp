// font.cpp: the game's bitmap font sheet, 94 glyph columns of 8x14, from the text grids.
#include <cstdio>
#include <vector>

#include "imagefiles.h"
#include "screens.h"

namespace {
constexpr int kFirstChar = 33;
constexpr int kGlyphCount = 94;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 14;
// The game shows a cell's last column as the first one of the next glyph, so ink stops here.
constexpr int kInkColumns = 7;
// Glyph ink is indexed by row, so the font's own colours can shade downward a little.
constexpr int kShadeFirst = 1;
} // namespace

bool makeFont(const Paths& paths) {
    std::vector<std::string> lines = readAuthoredLines(paths.in("font.txt"));
    const int sheetWidth = kGlyphCount * kCellWidth;
    std::vector<uint8_t> sheet(static_cast<size_t>(sheetWidth) * kCellHeight, 0);
    std::vector<bool> seen(kGlyphCount, false);
    for (size_t i = 0; i < lines.size();) {
        const std::string& head = lines[i];
        if (head.rfind("glyph ", 0) != 0 || head.size() != 7) {
            std::fprintf(stderr, "gen_screens: font.txt: expected 'glyph C', got '%s'\n", head.c_str());
            return false;
        }
        int code = static_cast<unsigned char>(head[6]);
        int glyph = code - kFirstChar;
        if (glyph < 0 || glyph >= kGlyphCount || i + kCellHeight >= lines.size() + 1) {
            std::fprintf(stderr, "gen_screens: font.txt: bad glyph '%c'\n", head[6]);
            return false;
        }
        for (int row = 0; row < kCellHeight; ++row) {
            const std::string& r = lines[i + 1 + row];
            if (r.rfind("glyph ", 0) == 0 || r.size() > kInkColumns) {
                std::fprintf(stderr, "gen_screens: font.txt: glyph '%c' row %d is wrong: '%s'\n", head[6], row,
                             r.c_str());
                return false;
            }
            for (size_t col = 0; col < r.size(); ++col)
                if (r[col] == '#')
                    sheet[static_cast<size_t>(row) * sheetWidth + glyph * kCellWidth + col] =
                        static_cast<uint8_t>(kShadeFirst + row);
        }
        seen[glyph] = true;
        i += 1 + kCellHeight;
    }
    for (int g = 0; g < kGlyphCount; ++g)
        if (!seen[g]) {
            std::fprintf(stderr, "gen_screens: font.txt has no glyph for '%c'\n", g + kFirstChar);
            return false;
        }
    // White at the top easing to a cool light grey at the baseline.
    std::vector<Rgb8> palette(256, Rgb8{0, 0, 0});
    for (int row = 0; row < kCellHeight; ++row) {
        float t = row < 3 ? 0.0f : (row - 3) / 8.0f;
        if (t > 1) t = 1;
        palette[kShadeFirst + row] = {static_cast<uint8_t>(255 - 40 * t), static_cast<uint8_t>(255 - 32 * t),
                                      static_cast<uint8_t>(255 - 16 * t)};
    }
    return saveIndexedBmp(sheetWidth, kCellHeight, sheet, palette, paths.out("gfx/smallFont.bmp"));
}
