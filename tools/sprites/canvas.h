// canvas.h: the RGB pixel canvas every sprite is painted on, and its PNG output.
// Pure black (0,0,0) is the game's transparent colour, so "empty" and "black" are the same.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool isEmpty() const { return r == 0 && g == 0 && b == 0; }
};

struct Canvas {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    Canvas() = default;
    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {}
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Rgb at(int x, int y) const { return inside(x, y) ? pixels[static_cast<size_t>(y) * width + x] : Rgb{}; }
    void set(int x, int y, Rgb c) {
        if (inside(x, y)) pixels[static_cast<size_t>(y) * width + x] = c;
    }
};

Rgb scaleColour(Rgb c, float factor, int lift = 0);
Rgb mixColour(Rgb a, Rgb b, float t); // t = 0 gives a, 1 gives b
Rgb addColour(Rgb a, Rgb b);          // additive light, clamped

Canvas mirrorHorizontally(const Canvas& c);
void blitOver(Canvas& dst, const Canvas& src, int x, int y); // empty source pixels stay see-through

// Lifts every painted pixel above the darkness that would turn it transparent once the game
// converts it to a 16-bit display or makes its half-red hit-flash copy.
void floorDarkPixels(Canvas& c);

bool savePng(const Canvas& c, const std::string& path);
bool loadPng(const std::string& path, Canvas& out); // for the contact sheet

// A small fixed-seed generator, so that every build draws the same pixels.
struct Random {
    uint32_t state;
    explicit Random(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float unit() { return static_cast<float>(next() & 0xffffff) / 16777216.0f; } // 0..1
    int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo + 1)); }
};

// Smooth value noise in 0..1, the same for the same seed.
float valueNoise(float x, float y, uint32_t seed);
float fractalNoise(float x, float y, uint32_t seed, int octaves);
