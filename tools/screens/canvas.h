// canvas.h: the float RGB canvas every screen image is painted on, with the few painting
// primitives, the seeded random source and the noise the generators share.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    float r = 0, g = 0, b = 0;
};

inline Rgb rgb(float r, float g, float b) { return Rgb{r, g, b}; }
inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
Rgb mix(Rgb a, Rgb b, float t);
Rgb hexColour(const std::string& hex); // "RRGGBB", 0..255 per channel
float clamp01(float v);
float smoothstep(float edge0, float edge1, float x);

// Channels are 0..255 floats; `cover` is 0 (transparent) to 1 (opaque). Images saved with
// transparency write uncovered pixels as pure black, the game's colour key.
struct Canvas {
    int w = 0, h = 0;
    std::vector<Rgb> px;
    std::vector<float> cover;
    Canvas() = default;
    Canvas(int width, int height, Rgb fill = {}, float coverage = 1.0f);
    Rgb& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
    Rgb get(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
    float& coverAt(int x, int y) { return cover[static_cast<size_t>(y) * w + x]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    void blend(int x, int y, Rgb c, float alpha); // paint with alpha, raising coverage
    void add(int x, int y, Rgb c);                // additive light
};

// Deterministic generator (fixed seeds give the same bytes on every build).
struct Random {
    uint64_t state;
    explicit Random(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint32_t next();
    float unit(); // 0 <= v < 1
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

float valueNoise(float x, float y, uint32_t seed);                          // -1..1
float fbm(float x, float y, uint32_t seed, int octaves, float gain = 0.5f); // about -1..1
float ridged(float x, float y, uint32_t seed, int octaves);                 // 0..1

// Painting helpers: positions in pixels, soft edges one pixel wide.
void fillRect(Canvas& c, int x, int y, int w, int h, Rgb colour);
void fillDisc(Canvas& c, float cx, float cy, float radius, Rgb colour, float alpha = 1.0f);
void fillEllipse(Canvas& c, float cx, float cy, float rx, float ry, Rgb colour, float alpha = 1.0f);
void drawLine(Canvas& c, float x0, float y0, float x1, float y1, float width, Rgb colour, float alpha = 1.0f);
void glow(Canvas& c, float cx, float cy, float radius, Rgb colour, float strength);
void fillPolygon(Canvas& c, const std::vector<float>& xy, Rgb colour, float alpha = 1.0f);
float segmentDistance(float px, float py, float x0, float y0, float x1, float y1);

// Scales every pixel so the image's mean brightness is at most `limit` (0..255).
void limitMeanBrightness(Canvas& c, float limit);
// Area-averaged reduction by an integer factor (painted at high resolution, shown small).
Canvas downsample(const Canvas& big, int factor);
// Copies `src` onto `dst` at (x, y) where src is covered.
void stamp(Canvas& dst, const Canvas& src, int x, int y);
