// canvas.cpp: painting primitives, the seeded random source and value noise.
#include "canvas.h"

#include <algorithm>
#include <cmath>

// Supplies the drawing code beneath the screen images: colour helpers, pixel writes, random
// numbers, noise and shapes. The filled shapes and lines work out how much of a pixel they cover
// and pass that to Canvas::blend, which skips pixels off the canvas, mixes the colour and raises
// the coverage; glow goes through Canvas::add, which leaves coverage alone. Coverage then steers
// downsample and stamp, so a layer begun at coverage 0 can be laid over another picture. The noise
// keeps no state and hashes lattice points with a seed, while Random moves its own state on with
// each draw.
Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

Rgb hexColour(const std::string& hex) {
    // "ff8000" gives 255, 128, 0. Text that does not start as a hex number, such as one with a
    // leading #, makes stoul throw.
    unsigned long v = std::stoul(hex, nullptr, 16);
    return {static_cast<float>((v >> 16) & 255), static_cast<float>((v >> 8) & 255), static_cast<float>(v & 255)};
}

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

float smoothstep(float edge0, float edge1, float x) {
    // The edges must differ. With edge0 above edge1 the ramp falls instead of rising, which
    // callers use to fade things out.
    float t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

Canvas::Canvas(int width, int height, Rgb fill, float coverage)
    : w(width), h(height), px(static_cast<size_t>(width) * height, fill),
      cover(static_cast<size_t>(width) * height, coverage) {}

void Canvas::blend(int x, int y, Rgb c, float alpha) {
    if (!inside(x, y) || alpha <= 0) return;
    alpha = clamp01(alpha);
    size_t i = static_cast<size_t>(y) * w + x;
    px[i] = mix(px[i], c, alpha);
    // Coverage closes part of the remaining gap and so cannot fall: painting at 0.5 over 0.5 gives
    // 0.75.
    cover[i] = cover[i] + (1 - cover[i]) * alpha;
}

void Canvas::add(int x, int y, Rgb c) {
    if (!inside(x, y)) return;
    Rgb& p = at(x, y);
    // The sum is not clamped, so overlapping lights can take a channel above 255.
    p = p + c;
}

uint32_t Random::next() {
    // PCG-style output of a 64-bit LCG.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    uint32_t xorshifted = static_cast<uint32_t>(((state >> 18u) ^ state) >> 27u);
    uint32_t rot = static_cast<uint32_t>(state >> 59u);
    // A rotation to the right. The mask turns a left shift of 32, undefined for a 32-bit value,
    // into 0 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

// Only 24 bits are kept because a float holds them exactly; the largest result is
// 16777215/16777216, so it cannot round up to 1.
float Random::unit() { return static_cast<float>(next() >> 8) / 16777216.0f; }

static uint32_t hash2(int x, int y, uint32_t seed) {
    uint32_t h = seed * 0x27d4eb2du ^ static_cast<uint32_t>(x) * 0x85ebca6bu ^ static_cast<uint32_t>(y) * 0xc2b2ae35u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

static float lattice(int x, int y, uint32_t seed) {
    return static_cast<float>(hash2(x, y, seed) >> 8) / 8388608.0f - 1.0f;
}

float valueNoise(float x, float y, uint32_t seed) {
    // floor is needed for negative positions, where a plain cast rounds towards zero: -0.3 belongs
    // to cell -1 with tx = 0.7.
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    // This fade has zero slope and zero curvature at 0 and 1, so neighbouring cells join without a
    // visible crease.
    tx = tx * tx * tx * (tx * (tx * 6 - 15) + 10);
    ty = ty * ty * ty * (ty * (ty * 6 - 15) + 10);
    float a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    float c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float fbm(float x, float y, uint32_t seed, int octaves, float gain) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * valueNoise(x, y, seed + i * 101u);
        // norm collects the weights so that the final division keeps the range whatever the octave
        // count: four octaves at gain 0.5 add up to 0.9375. At least one octave is needed, or it
        // divides 0 by 0.
        norm += amp;
        // Rotate each octave so the lattice does not line up into visible rows.
        float nx = x * 1.6f - y * 1.2f, ny = x * 1.2f + y * 1.6f;
        // The turn above also doubles the frequency, since 1.6 squared plus 1.2 squared is 4. The
        // offset keeps the octaves from sharing a lattice point at the origin.
        x = nx + 17.3f;
        y = ny + 5.1f;
        amp *= gain;
    }
    return sum / norm;
}

float ridged(float x, float y, uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        // Folding the noise at zero puts the peaks where it changes sign, which makes connected
        // lines rather than blobs.
        float n = 1.0f - std::fabs(valueNoise(x, y, seed + i * 131u));
        sum += amp * n * n;
        norm += amp;
        float nx = x * 1.7f - y * 1.1f, ny = x * 1.1f + y * 1.7f;
        x = nx + 3.7f;
        y = ny + 9.2f;
        amp *= 0.5f;
    }
    return sum / norm;
}

void fillRect(Canvas& c, int x, int y, int w, int h, Rgb colour) {
    for (int j = std::max(0, y); j < std::min(c.h, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(c.w, x + w); ++i) c.blend(i, j, colour, 1);
}

void fillEllipse(Canvas& c, float cx, float cy, float rx, float ry, Rgb colour, float alpha) {
    int x0 = static_cast<int>(std::floor(cx - rx - 1)), x1 = static_cast<int>(std::ceil(cx + rx + 1));
    int y0 = static_cast<int>(std::floor(cy - ry - 1)), y1 = static_cast<int>(std::ceil(cy + ry + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            float d = std::sqrt(dx * dx + dy * dy);
            float edge = (1 - d) * std::min(rx, ry); // pixels inside the rim
            // A pixel centre on the rim gets half coverage. The distance is scaled by the smaller
            // radius, so with radii 9 and 5 the soft edge is 1 pixel wide at the top but 1.8 at
            // the sides.
            float a = clamp01(edge + 0.5f);
            if (a > 0) c.blend(x, y, colour, a * alpha);
        }
}

void fillDisc(Canvas& c, float cx, float cy, float radius, Rgb colour, float alpha) {
    fillEllipse(c, cx, cy, radius, radius, colour, alpha);
}

float segmentDistance(float px, float py, float x0, float y0, float x1, float y1) {
    float dx = x1 - x0, dy = y1 - y0;
    float len2 = dx * dx + dy * dy;
    // Clamping t measures to the nearer end beyond the segment, which gives drawLine its round
    // caps. A segment of no length counts as a point.
    float t = len2 > 0 ? clamp01(((px - x0) * dx + (py - y0) * dy) / len2) : 0;
    float ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

void drawLine(Canvas& c, float x0, float y0, float x1, float y1, float width, Rgb colour, float alpha) {
    float r = width * 0.5f;
    int minX = static_cast<int>(std::floor(std::min(x0, x1) - r - 1)),
        maxX = static_cast<int>(std::ceil(std::max(x0, x1) + r + 1));
    int minY = static_cast<int>(std::floor(std::min(y0, y1) - r - 1)),
        maxY = static_cast<int>(std::ceil(std::max(y0, y1) + r + 1));
    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x) {
            float d = segmentDistance(x + 0.5f, y + 0.5f, x0, y0, x1, y1);
            // For a width of 3 the line is solid up to 1 pixel from its axis and gone at 2.
            float a = clamp01(r - d + 0.5f);
            if (a > 0) c.blend(x, y, colour, a * alpha);
        }
}

void glow(Canvas& c, float cx, float cy, float radius, Rgb colour, float strength) {
    int x0 = std::max(0, static_cast<int>(cx - radius)), x1 = std::min(c.w - 1, static_cast<int>(cx + radius));
    int y0 = std::max(0, static_cast<int>(cy - radius)), y1 = std::min(c.h - 1, static_cast<int>(cy + radius));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float dx = (x + 0.5f - cx) / radius, dy = (y + 0.5f - cy) / radius;
            float d2 = dx * dx + dy * dy;
            if (d2 >= 1) continue;
            float k = (1 - d2);
            c.add(x, y, colour * (k * k * k * strength));
        }
}

void fillPolygon(Canvas& c, const std::vector<float>& xy, Rgb colour, float alpha) {
    // The list holds x, y pairs and an odd last number is ignored. An empty list paints nothing,
    // because minY then stays above maxY.
    size_t n = xy.size() / 2;
    float minY = 1e9f, maxY = -1e9f;
    for (size_t i = 0; i < n; ++i) {
        minY = std::min(minY, xy[2 * i + 1]);
        maxY = std::max(maxY, xy[2 * i + 1]);
    }
    // Four sub-rows per pixel row give soft top and bottom edges.
    for (int y = std::max(0, static_cast<int>(minY)); y <= std::min(c.h - 1, static_cast<int>(maxY)); ++y) {
        std::vector<float> rowCover(c.w, 0.0f);
        for (int s = 0; s < 4; ++s) {
            float sy = y + (s + 0.5f) / 4;
            std::vector<float> xs;
            for (size_t i = 0; i < n; ++i) {
                float ax = xy[2 * i], ay = xy[2 * i + 1];
                float bx = xy[2 * ((i + 1) % n)], by = xy[2 * ((i + 1) % n) + 1];
                // Each edge includes its upper end and leaves out its lower one, so a corner
                // exactly on the sub-row is not counted twice and the crossings come in pairs.
                // Level edges fail the test, which also keeps the division below from dividing by
                // zero.
                if ((ay <= sy && by > sy) || (by <= sy && ay > sy))
                    xs.push_back(ax + (sy - ay) / (by - ay) * (bx - ax));
            }
            std::sort(xs.begin(), xs.end());
            for (size_t k = 0; k + 1 < xs.size(); k += 2)
                for (int x = std::max(0, static_cast<int>(xs[k])); x <= std::min(c.w - 1, static_cast<int>(xs[k + 1]));
                     ++x) {
                    // Adds the exact width of the pixel inside the span. A span starting at 2.25
                    // and running past 3 gives pixel 2 0.1875 per sub-row, or 0.75 over the four.
                    float l = std::max(xs[k], static_cast<float>(x)), r = std::min(xs[k + 1], x + 1.0f);
                    if (r > l) rowCover[x] += (r - l) / 4;
                }
        }
        for (int x = 0; x < c.w; ++x)
            if (rowCover[x] > 0) c.blend(x, y, colour, rowCover[x] * alpha);
    }
}

static float brightness(Rgb p) { return 0.299f * p.r + 0.587f * p.g + 0.114f * p.b; }

void limitMeanBrightness(Canvas& c, float limit) {
    double sum = 0;
    for (const Rgb& p : c.px) sum += brightness(p);
    float mean = static_cast<float>(sum / c.px.size());
    if (mean <= limit) return;
    // Brightness is linear in the channels, so one factor is enough: a mean of 80 with a limit of
    // 60 scales by 0.75.
    float k = limit / mean;
    for (Rgb& p : c.px) p = p * k;
}

Canvas downsample(const Canvas& big, int factor) {
    // Columns and rows left over when the size is not a multiple of factor are dropped.
    Canvas out(big.w / factor, big.h / factor, {}, 0);
    float n = static_cast<float>(factor * factor);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            Rgb sum;
            float cov = 0;
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i) {
                    size_t k = static_cast<size_t>(y * factor + j) * big.w + (x * factor + i);
                    // Weighting by coverage keeps the colour of empty pixels out of the average:
                    // one covered pixel of 200 among four gives 200 at coverage 0.25, not 50.
                    sum = sum + big.px[k] * big.cover[k];
                    cov += big.cover[k];
                }
            out.at(x, y) = cov > 0 ? sum * (1.0f / cov) : Rgb{};
            out.coverAt(x, y) = cov / n;
        }
    return out;
}

void stamp(Canvas& dst, const Canvas& src, int x, int y) {
    for (int j = 0; j < src.h; ++j)
        for (int i = 0; i < src.w; ++i) {
            float a = src.cover[static_cast<size_t>(j) * src.w + i];
            if (a > 0) dst.blend(x + i, y + j, src.get(i, j), a);
        }
}
