// imagefiles.cpp: PNG and JPEG through SDL2_image, BMP through SDL, GIF through giflib.
#include "imagefiles.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

// Writes pictures to disk, creating the target folder first. PNG, JPEG and BMP share one path: the
// canvas is copied to a 24-bit surface, encoded and freed, and the result is reported. In keyed
// output pure black is reserved for uncovered pixels, so covered pixels pass through opaquePixel
// to stay off it. The indexed BMP takes ready-made indices and a palette instead of a canvas. The
// GIF writer reduces the covered pixels to 255 colours with medianCutPalette and keeps index 0 for
// the rest.
static void makeParentFolder(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
}

// Rounds first, then clamps, so 254.6 gives 255 and 300 or -3 cannot wrap around in the cast to a
// byte.
static uint8_t channel(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0l, 255l)); }

// Keeps a covered pixel from turning into key black, even after a cut to 16 bits. (4, 4, 4)
// becomes (10, 10, 16), which RGB565 stores as 1, 2, 2. One channel at its limit is enough to
// leave the colour alone, so (0, 0, 16) is unchanged.
Rgb8 opaquePixel(Rgb p) {
    Rgb8 q{channel(p.r), channel(p.g), channel(p.b)};
    // RGB565 drops the low 3 (red, blue) and 2 (green) bits: keep something above them.
    if (q.r < 10 && q.g < 10 && q.b < 16) q = {std::max<uint8_t>(q.r, 10), std::max<uint8_t>(q.g, 10), 16};
    return q;
}

// Keyed output has no partial cover: below one half is black, anything else fully opaque. Without
// the key, cover is ignored.
static Rgb8 storedPixel(const Canvas& c, size_t i, bool keyed) {
    if (keyed) return c.cover[i] < 0.5f ? Rgb8{0, 0, 0} : opaquePixel(c.px[i]);
    return {channel(c.px[i].r), channel(c.px[i].g), channel(c.px[i].b)};
}

// The caller frees the surface. Null means SDL could not create it.
static SDL_Surface* toSurface(const Canvas& c, bool keyed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) return nullptr;
    for (int y = 0; y < c.h; ++y) {
        // Rows are stepped by pitch because SDL may pad them: 5 pixels need 15 bytes but can
        // occupy 16.
        uint8_t* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; x < c.w; ++x) {
            Rgb8 p = storedPixel(c, static_cast<size_t>(y) * c.w + x, keyed);
            row[3 * x] = p.r;
            row[3 * x + 1] = p.g;
            row[3 * x + 2] = p.b;
        }
    }
    return s;
}

// Hands ok back, so a save function can report and return in one statement.
static bool report(bool ok, const std::string& path) {
    if (!ok) std::fprintf(stderr, "gen_screens: cannot write %s: %s\n", path.c_str(), SDL_GetError());
    return ok;
}

bool savePng(const Canvas& c, const std::string& path, bool keyed) {
    makeParentFolder(path);
    SDL_Surface* s = toSurface(c, keyed);
    // A null surface skips the encoder, and SDL_FreeSurface accepts null, so failure needs no
    // separate path.
    bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return report(ok, path);
}

bool saveJpg(const Canvas& c, const std::string& path, int quality) {
    makeParentFolder(path);
    // Never keyed: JPEG is lossy and would not keep an exact black.
    SDL_Surface* s = toSurface(c, false);
    bool ok = s && IMG_SaveJPG(s, path.c_str(), quality) == 0;
    SDL_FreeSurface(s);
    return report(ok, path);
}

bool saveBmp(const Canvas& c, const std::string& path, bool keyed) {
    makeParentFolder(path);
    SDL_Surface* s = toSurface(c, keyed);
    bool ok = s && SDL_SaveBMP(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return report(ok, path);
}

// Indices run row by row from the top and must hold at least w * h entries. Palette entries past
// 256 are ignored and missing ones become black.
bool saveIndexedBmp(int w, int h, const std::vector<uint8_t>& indices, const std::vector<Rgb8>& palette,
                    const std::string& path) {
    makeParentFolder(path);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
    if (!s) return report(false, path);
    std::vector<SDL_Color> colours(256, SDL_Color{0, 0, 0, 255});
    for (size_t i = 0; i < palette.size() && i < 256; ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b, 255};
    // Always passes 256 entries, which is why the list above is filled to full length first.
    SDL_SetPaletteColors(s->format->palette, colours.data(), 0, 256);
    for (int y = 0; y < h; ++y)
        std::copy_n(indices.begin() + static_cast<long>(y) * w, w,
                    static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
    bool ok = SDL_SaveBMP(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return report(ok, path);
}

namespace {
struct Box {
    std::vector<Rgb8> colours;
    // Finds the channel with the widest range and returns that range through span. Ties go to red,
    // then green. A box of one repeated colour gives 0.
    int longestAxis(int& span) const {
        uint8_t lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
        for (const Rgb8& c : colours) {
            const uint8_t v[3] = {c.r, c.g, c.b};
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], v[k]);
                hi[k] = std::max(hi[k], v[k]);
            }
        }
        int axis = 0;
        span = -1;
        for (int k = 0; k < 3; ++k)
            if (hi[k] - lo[k] > span) {
                span = hi[k] - lo[k];
                axis = k;
            }
        return axis;
    }
};
uint8_t component(const Rgb8& c, int axis) { return axis == 0 ? c.r : axis == 1 ? c.g : c.b; }
} // namespace

// Starts with one box of all pixels and keeps halving the most worthwhile box. Repeated pixels
// count each time, so common colours pull the palette towards them. The result can be shorter than
// count when nothing is left to split.
std::vector<Rgb8> medianCutPalette(const std::vector<Rgb8>& pixels, int count) {
    std::vector<Box> boxes(1);
    boxes[0].colours = pixels;
    // Without this, the single empty box would be averaged with a division by zero.
    if (pixels.empty()) return {};
    while (static_cast<int>(boxes.size()) < count) {
        int best = -1, bestScore = 0, bestAxis = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            int span;
            int axis = boxes[i].longestAxis(span);
            // The range is weighed by the root of the pixel count, so large areas matter without
            // drowning small ones: range 40 over 10000 pixels scores 4000 and beats range 200 over
            // 100 pixels at 2000.
            int score = span * static_cast<int>(std::sqrt(static_cast<double>(boxes[i].colours.size())));
            if (boxes[i].colours.size() > 1 && span > 0 && score > bestScore) {
                best = static_cast<int>(i);
                bestScore = score;
                bestAxis = axis;
            }
        }
        if (best < 0) break;
        std::vector<Rgb8>& cs = boxes[best].colours;
        // Ties are broken by the whole colour, so the split is the same whatever order the pixels
        // came in.
        std::sort(cs.begin(), cs.end(), [&](const Rgb8& a, const Rgb8& b) {
            uint8_t va = component(a, bestAxis), vb = component(b, bestAxis);
            if (va != vb) return va < vb;
            return (a.r << 16 | a.g << 8 | a.b) < (b.r << 16 | b.g << 8 | b.b);
        });
        // The upper half is copied out before the lower is cut down; 5 pixels split into 2 and 3.
        // Both steps must precede push_back, which can move the boxes and leave cs dangling.
        Box upper;
        upper.colours.assign(cs.begin() + static_cast<long>(cs.size() / 2), cs.end());
        cs.resize(cs.size() / 2);
        boxes.push_back(std::move(upper));
    }
    std::vector<Rgb8> palette;
    for (const Box& b : boxes) {
        double r = 0, g = 0, bl = 0;
        for (const Rgb8& c : b.colours) {
            r += c.r;
            g += c.g;
            bl += c.b;
        }
        double n = static_cast<double>(b.colours.size());
        // The average is lifted again because it can be darker than its parts: (0, 0, 16) and (0,
        // 16, 0) average to (0, 8, 8), which becomes (10, 10, 16).
        palette.push_back(
            opaquePixel({static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(bl / n)}));
    }
    return palette;
}

bool saveGif(const Canvas& c, const std::string& path) {
    makeParentFolder(path);
    std::vector<Rgb8> opaque;
    for (size_t i = 0; i < c.px.size(); ++i)
        if (c.cover[i] >= 0.5f) opaque.push_back(opaquePixel(c.px[i]));
    // Asks for 255 colours, not 256, since palette entry i is stored at i + 1 to leave slot 0
    // free.
    std::vector<Rgb8> palette = medianCutPalette(opaque, 255);
    std::vector<GifColorType> colours(256, GifColorType{0, 0, 0});
    for (size_t i = 0; i < palette.size(); ++i) colours[i + 1] = {palette[i].r, palette[i].g, palette[i].b};

    // Starts at 0, so uncovered pixels need no further work.
    std::vector<GifPixelType> indices(c.px.size(), 0);
    for (size_t i = 0; i < c.px.size(); ++i) {
        if (c.cover[i] < 0.5f) continue;
        Rgb8 p = opaquePixel(c.px[i]);
        int best = 0, bestDist = 1 << 30;
        for (size_t k = 0; k < palette.size(); ++k) {
            int dr = p.r - palette[k].r, dg = p.g - palette[k].g, db = p.b - palette[k].b;
            // Squared distance with green weighted most and blue least: a difference of 10 costs
            // 400 in green, 300 in red and 200 in blue.
            int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (d < bestDist) {
                bestDist = d;
                best = static_cast<int>(k);
            }
        }
        indices[i] = static_cast<GifPixelType>(best + 1);
    }

    int error = 0;
    // The false argument lets an existing file be overwritten.
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif) {
        std::fprintf(stderr, "gen_screens: cannot write %s: %s\n", path.c_str(), GifErrorString(error));
        return false;
    }
    // giflib wants a power of two here, so the full 256 entries are passed even when fewer are
    // used. The map belongs to this function and is freed below.
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    // giflib expects the screen, then the image, then its lines. The null colour map makes the
    // image use the screen's.
    bool ok = EGifPutScreenDesc(gif, c.w, c.h, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, c.w, c.h, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < c.h; ++y)
        ok = EGifPutLine(gif, indices.data() + static_cast<size_t>(y) * c.w, c.w) == GIF_OK;
    // The close comes first in the expression so that it runs even after a failed write; it also
    // releases the gif handle.
    ok = (EGifCloseFile(gif, &error) == GIF_OK) && ok;
    GifFreeMapObject(map);
    if (!ok) std::fprintf(stderr, "gen_screens: cannot write %s: %s\n", path.c_str(), GifErrorString(error));
    return ok;
}
