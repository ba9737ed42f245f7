// bodies.cpp: sphere shading with noise surfaces, atmospheres and rings.
#include "bodies.h"

#include <algorithm>
#include <cmath>

// Paints a planet, moon or sun as a sphere shaded pixel by pixel. paintBody lays down the far half
// of the ring, then the disc with its halo, then the near half, so that the ring passes behind the
// ball and comes round in front of it. For a pixel on the disc it rebuilds the surface normal, has
// surface turn that into a height from 0 to 1, mixes the dark and light colours by the height and
// then applies the light.
static float surface(const Body& b, float nx, float ny, float nz) {
    switch (b.kind) {
    case BODY_BANDS: {
        float warp = fbm(nx * 2.5f + nz, ny * 3.0f, b.seed + 7, 4) * 0.35f;
        return 0.5f + 0.5f * fbm(0.3f * nx, ny * 7.0f + warp * 4, b.seed, 4, 0.55f);
    }
    case BODY_ICE: {
        float n = fbm(nx * 3 + nz * 1.3f, ny * 3 - nz * 0.7f, b.seed, 6);
        // The ridged noise peaks along thin lines, and squaring it thins them further, so the
        // subtraction below draws dark cracks and leaves the ice between them almost alone.
        float cracks = ridged(nx * 5 + nz, ny * 5, b.seed + 3, 4);
        return clamp01(0.55f + 0.45f * n - 0.25f * cracks * cracks);
    }
    case BODY_LAVA: {
        float r = ridged(nx * 4 + nz, ny * 4 - nz, b.seed, 5);
        return clamp01(r * 1.3f - 0.2f);
    }
    case BODY_STAR:
    case BODY_DARK_STAR: return 0.5f + 0.5f * fbm(nx * 6 + nz * 2, ny * 6, b.seed, 4);
    case BODY_ROCK:
    default: {
        float n = fbm(nx * 2.2f + nz * 1.1f, ny * 2.2f - nz * 0.9f, b.seed, 6);
        float craters = ridged(nx * 6 + nz * 2, ny * 6, b.seed + 5, 3);
        return clamp01(0.5f + 0.6f * n + 0.15f * craters);
    }
    }
}

static void paintRingHalf(Canvas& c, const Body& b, bool front) {
    if (b.ringOuter <= 0) return;
    float outer = b.ringOuter * b.radius, inner = b.ringInner * b.radius;
    int x0 = static_cast<int>(b.x - outer - 2), x1 = static_cast<int>(b.x + outer + 2);
    int y0 = static_cast<int>(b.y - outer * b.ringTilt - 2), y1 = static_cast<int>(b.y + outer * b.ringTilt + 2);
    for (int y = std::max(0, y0); y <= std::min(c.h - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(c.w - 1, x1); ++x) {
            // Dividing by the tilt turns the squashed ellipse back into a circle, so d can be
            // compared with the two radii. At tilt 0.25 a pixel 5 below the centre lies 20 out in
            // the ring. The tilt must not be 0.
            float dx = x + 0.5f - b.x, dy = (y + 0.5f - b.y) / b.ringTilt;
            bool isFront = dy > 0;
            if (isFront != front) continue;
            float d = std::sqrt(dx * dx + dy * dy);
            if (d < inner || d > outer) continue;
            float t = (d - inner) / (outer - inner);
            float bands = 0.55f + 0.45f * valueNoise(t * 28, 0.5f, b.seed + 11);
            // The second smoothstep has its edges reversed and so falls: it gives 1 at t = 0.9, a
            // half at 0.95 and 0 at the outer rim.
            float edge = smoothstep(0, 0.06f, t) * smoothstep(1, 0.9f, t);
            // The planet's shadow falls on the ring behind the night side.
            float lit = 1;
            float la = b.lightAngle * 3.14159265f / 180;
            float side = dx * std::cos(la) + (y + 0.5f - b.y) * std::sin(la);
            // In the ring's own plane dy is depth: only the part that lies behind the planet, seen
            // from the light, is in its shadow.
            float across = -dx * std::sin(la) + (y + 0.5f - b.y) * std::cos(la);
            float depth = dy * std::sqrt(1 - b.ringTilt * b.ringTilt);
            if (side < 0)
                lit = 0.25f + 0.75f * smoothstep(b.radius * 0.95f, b.radius * 1.05f,
                                                 std::sqrt(across * across + depth * depth));
            c.blend(x, y, b.ringColour * ((0.6f + 0.4f * bands) * lit), 0.9f * edge * (0.5f + 0.5f * bands));
        }
}

void paintBody(Canvas& c, const Body& b) {
    paintRingHalf(c, b, false);
    float la = b.lightAngle * 3.14159265f / 180;
    // Light direction: towards the light in screen space, a little from the viewer.
    float lz = b.lightZ, planar = std::sqrt(std::max(0.0f, 1 - lz * lz));
    float lx = std::cos(la) * planar, ly = std::sin(la) * planar;
    // The factor 1.12 must match the one in the halo's smoothstep, or the halo is cut off square
    // or pixels are visited for nothing.
    float reach = b.radius * (b.atmosphere.r + b.atmosphere.g + b.atmosphere.b > 0 ? 1.12f : 1.0f) + 2;
    for (int y = std::max(0, static_cast<int>(b.y - reach)); y <= std::min(c.h - 1, static_cast<int>(b.y + reach)); ++y)
        for (int x = std::max(0, static_cast<int>(b.x - reach)); x <= std::min(c.w - 1, static_cast<int>(b.x + reach));
             ++x) {
            float dx = (x + 0.5f - b.x) / b.radius, dy = (y + 0.5f - b.y) / b.radius;
            float r2 = dx * dx + dy * dy;
            float r = std::sqrt(r2);
            // Pixels off the ball have to leave the loop in this branch, because the normal's
            // square root further down needs r2 below 1.
            if (r >= 1) {
                // Atmosphere halo, lit on the day side only.
                if (b.atmosphere.r + b.atmosphere.g + b.atmosphere.b <= 0) continue;
                float halo = 1 - smoothstep(1, 1.12f, r);
                float day = clamp01((dx * lx + dy * ly) / r * 0.8f + 0.35f);
                c.add(x, y, b.atmosphere * (halo * halo * day * 0.7f));
                continue;
            }
            float nz = std::sqrt(1 - r2);
            float lambert = dx * lx + dy * ly + nz * lz;
            float s = surface(b, dx, dy, nz);
            Rgb ground = mix(b.dark, b.light, s);
            Rgb colour;
            if (b.kind == BODY_STAR) {
                float limb = 0.6f + 0.4f * nz;
                colour = ground * limb;
            } else if (b.kind == BODY_DARK_STAR) {
                colour = ground * (0.15f + 0.1f * s);
            } else {
                float lit = clamp01(lambert);
                float terminator = smoothstep(-0.05f, 0.25f, lambert);
                colour = ground * (b.ambient + lit * terminator * 1.05f);
                // The glow is added after the light, so it shows on the night side too. It belongs
                // to low ground: s = 0 adds half the colour, s = 0.5 only 1/128 of it.
                if (b.kind == BODY_LAVA) colour = colour + rgb(255, 90, 20) * (std::pow(1 - s, 6.0f) * 0.5f);
                if (b.atmosphere.r + b.atmosphere.g + b.atmosphere.b > 0) {
                    float rim = std::pow(1 - nz, 3.0f);
                    colour = colour + b.atmosphere * (rim * clamp01(lambert + 0.3f) * 0.8f);
                }
            }
            // Measured in pixels from the rim: opaque from half a pixel inwards, about half
            // covered right at the rim.
            float edge = clamp01((1 - r) * b.radius + 0.5f);
            c.blend(x, y, colour, edge);
        }
    paintRingHalf(c, b, true);
}
