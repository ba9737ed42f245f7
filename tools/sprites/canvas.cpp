// canvas.cpp: colour arithmetic, mirroring, the darkness floor and PNG input/output.
#include "canvas.h"
#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>

// Does the colour arithmetic, copying and noise behind the sprites, and carries canvases to and
// from PNG files. Colour results pass through clampByte, so a sum beyond 0..255 saturates instead
// of wrapping round. Copying goes through Canvas::at and set, which ignore positions outside, so a
// blit may hang over an edge. fractalNoise layers valueNoise, which blends the corner values of
// hashToUnit; the result depends on position and seed alone.
static uint8_t clampByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

Rgb scaleColour(Rgb c, float factor, int lift) {
    return {clampByte(c.r * factor + lift), clampByte(c.g * factor + lift), clampByte(c.b * factor + lift)};
}

Rgb mixColour(Rgb a, Rgb b, float t) {
    return {clampByte(a.r + (b.r - a.r) * t), clampByte(a.g + (b.g - a.g) * t), clampByte(a.b + (b.b - a.b) * t)};
}

Rgb addColour(Rgb a, Rgb b) { return {clampByte(a.r + b.r), clampByte(a.g + b.g), clampByte(a.b + b.b)}; }

Canvas mirrorHorizontally(const Canvas& c) {
    Canvas out(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) out.set(c.width - 1 - x, y, c.at(x, y));
    return out;
}

void blitOver(Canvas& dst, const Canvas& src, int x, int y) {
    for (int sy = 0; sy < src.height; ++sy)
        for (int sx = 0; sx < src.width; ++sx) {
            Rgb p = src.at(sx, sy);
            if (!p.isEmpty()) dst.set(x + sx, y + sy, p);
        }
}

// A 16-bit display keeps 5 bits of red and blue and 6 of green: anything below these
// comes out as the colour key. The same floor keeps the half-red copy off its key (127,0,0).
static constexpr uint8_t kFloorRed = 12, kFloorGreen = 12, kFloorBlue = 20;

// Acts only when all three channels are under their floors: (5,5,5) becomes (12,12,20), while
// (0,0,30) stays. Empty pixels are skipped, or the background would turn visible.
void floorDarkPixels(Canvas& c) {
    for (Rgb& p : c.pixels) {
        if (p.isEmpty()) continue;
        if (p.r < kFloorRed && p.g < kFloorGreen && p.b < kFloorBlue) {
            p.r = std::max(p.r, kFloorRed);
            p.g = std::max(p.g, kFloorGreen);
            p.b = std::max(p.b, kFloorBlue);
        }
    }
}

bool savePng(const Canvas& c, const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.width, c.height, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) return false;
    for (int y = 0; y < c.height; ++y) {
        // Rows are found by pitch, since a surface may pad them beyond three bytes per pixel.
        uint8_t* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < c.width; ++x) {
            Rgb p = c.at(x, y);
            row[x * 3] = p.r;
            row[x * 3 + 1] = p.g;
            row[x * 3 + 2] = p.b;
        }
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

bool loadPng(const std::string& path, Canvas& out) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return false;
    // Converting first lets the loop below count on three bytes per pixel whatever the file holds;
    // transparency is dropped.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(raw);
    if (!s) return false;
    out = Canvas(s->w, s->h);
    for (int y = 0; y < s->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) out.set(x, y, {row[x * 3], row[x * 3 + 1], row[x * 3 + 2]});
    }
    SDL_FreeSurface(s);
    return true;
}

static float hashToUnit(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(h & 0xffffff) / 16777216.0f;
}

float valueNoise(float x, float y, uint32_t seed) {
    // floor, not a cast, so negative positions work: -0.3 lies in cell -1 at 0.7.
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    // The curve is flat at both ends, which hides creases along the cell borders.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = hashToUnit(x0, y0, seed), b = hashToUnit(x0 + 1, y0, seed);
    float c = hashToUnit(x0, y0 + 1, seed), d = hashToUnit(x0 + 1, y0 + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Each octave has half the weight and twice the detail. Dividing by the summed weights, 1.75 for
// three octaves, keeps the range; octaves must be at least 1.
float fractalNoise(float x, float y, uint32_t seed, int octaves) {
    float sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += valueNoise(x, y, seed + i * 101u) * amp;
        norm += amp;
        amp *= 0.5f;
        x *= 2;
        y *= 2;
    }
    return sum / norm;
}
