// skies.cpp: the full-screen backgrounds: nebulae, dust, stars, suns and planets, from the
// recipes in content/screens/skies.txt.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <thread>

#include "bodies.h"
#include "imagefiles.h"
#include "screens.h"

namespace {
// Paints each sky recipe on its own canvas and saves it as a JPEG, several recipes at once on
// separate threads. Gas, dust, bands and stars are painted by kind in a fixed order, because the
// gas and bands leave behind a density map that decides where stars gather. Suns, planets and
// chart marks follow in the order of their recipe lines. Edge darkening, clipping, the brightness
// limit and grain finish the picture. Randomness comes from the recipe's seed, so the thread that
// paints a sky has no influence on it.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kJpegQuality = 95;

const std::map<std::string, BodyKind> kBodyKinds = {
    {"rock", BODY_ROCK}, {"bands", BODY_BANDS}, {"ice", BODY_ICE},
    {"lava", BODY_LAVA}, {"star", BODY_STAR},   {"darkstar", BODY_DARK_STAR},
};

// Word i of a recipe line as a number, with the key at 0. A missing or non-numeric word throws.
float f(const std::vector<std::string>& l, size_t i) { return std::stof(l.at(i)); }

void paintNebula(Canvas& c, std::vector<float>& density, const std::vector<std::string>& l, uint32_t seed) {
    Rgb dark = hexColour(l.at(1)), mid = hexColour(l.at(2)), bright = hexColour(l.at(3));
    float scale = f(l, 4), strength = f(l, 5);
    // The noise level where gas begins; a lower value fills more of the sky.
    float threshold = l.size() > 6 ? f(l, 6) : 0.42f;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            float px = x * scale, py = y * scale;
            // Domain warping gives the folded, streaming look of gas clouds.
            float wx = fbm(px + 3.1f, py + 7.7f, seed + 1, 4), wy = fbm(px - 5.3f, py + 1.9f, seed + 2, 4);
            float v = 0.5f + 0.5f * fbm(px + 1.8f * wx, py + 1.8f * wy, seed, 6, 0.55f);
            // With threshold 0.42, v = 0.66 is halfway to 0.9. The smoothstep gives 0.5 and the
            // power about 0.38, so thin gas is pushed further towards black.
            float d = std::pow(smoothstep(threshold, 0.9f, v), 1.4f);
            float detail = 0.7f + 0.3f * fbm(px * 6, py * 6, seed + 9, 3);
            Rgb colour = d < 0.5f ? mix(dark, mid, d * 2) : mix(mid, bright, (d - 0.5f) * 2);
            c.add(x, y, colour * (d * detail * strength));
            // Density leaves out strength and detail, so a faint nebula attracts as many stars as
            // a bright one of the same shape. Several nebulae add up and can pass 1.
            density[static_cast<size_t>(y) * c.w + x] += d;
        }
}

// Dust multiplies what is already on the canvas, so it darkens the gradient and the gas but not
// the bands and stars painted after it.
void paintDust(Canvas& c, const std::vector<std::string>& l, uint32_t seed) {
    float scale = f(l, 1), amount = f(l, 2);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            // The factor 1.3 squeezes the noise vertically, so the clouds come out wider than
            // tall.
            float v = 0.5f + 0.5f * fbm(x * scale + 11, y * scale * 1.3f - 4, seed + 40, 5);
            float a = smoothstep(0.5f, 0.75f, v) * amount;
            c.at(x, y) = c.at(x, y) * (1 - a);
        }
}

// Uses one random number: 45% of the stars are white, 25% bluish, 18% yellowish and 12% orange.
// Channels run to 1 here because the caller multiplies them by a brightness.
Rgb starTint(Random& r) {
    float t = r.unit();
    if (t < 0.45f) return rgb(1, 1, 1);
    if (t < 0.7f) return rgb(0.75f, 0.85f, 1);
    if (t < 0.88f) return rgb(1, 0.95f, 0.75f);
    return rgb(1, 0.75f, 0.55f);
}

// A larger magnitude means a brighter star here: 0 peaks at 30 and 1 at 255. Side pixels, a glow
// and spikes join in as it passes 0.55, 0.8 and 0.93.
void paintStar(Canvas& c, float x, float y, float magnitude, Rgb tint) {
    float peak = 30 + 225 * magnitude;
    int ix = static_cast<int>(x), iy = static_cast<int>(y);
    c.add(ix, iy, tint * peak);
    if (magnitude > 0.55f) {
        float side = peak * 0.35f * magnitude;
        // The comparisons count as 0 or 1, so k = 0 to 3 steps right, left, down and up.
        for (int k = 0; k < 4; ++k) c.add(ix + (k == 0) - (k == 1), iy + (k == 2) - (k == 3), tint * side);
    }
    if (magnitude > 0.8f) glow(c, x, y, 3 + 6 * magnitude, tint * 60, magnitude);
    if (magnitude > 0.93f) {
        // Diffraction spikes on the brightest few.
        for (int k = 2; k < 9; ++k) {
            // Spikes start at k = 2 because the side pixels already fill distance 1. They fade
            // from a quarter of the peak to a sixteenth at k = 8.
            float fade = peak * 0.5f / k;
            c.add(ix + k, iy, tint * fade);
            c.add(ix - k, iy, tint * fade);
            c.add(ix, iy + k, tint * fade);
            c.add(ix, iy - k, tint * fade);
        }
    }
}

// Reads the finished density map, so gas and bands must be painted first. The order of draws from
// r matters: one more draw would change every later star and the grain.
void paintStars(Canvas& c, const std::vector<float>& density, const std::vector<std::string>& l, Random& r,
                const std::vector<std::vector<std::string>>& bands) {
    int count = static_cast<int>(f(l, 1));
    float brightness = f(l, 2);
    for (int i = 0; i < count; ++i) {
        float x = 0, y = 0;
        // Stars gather in the bright gas and in the band, thin out in the dark.
        for (int attempt = 0; attempt < 6; ++attempt) {
            x = r.range(0, c.w);
            y = r.range(0, c.h);
            float d = density[static_cast<size_t>(y) * c.w + static_cast<size_t>(x)];
            for (const auto& b : bands) {
                float dist = segmentDistance(x, y, f(b, 1), f(b, 2), f(b, 3), f(b, 4));
                // Adds 2 on the band's line and about 0.74 at one width from it, on top of the
                // share paintBand already put into the map.
                d += 2.0f * std::exp(-dist * dist / (f(b, 5) * f(b, 5)));
            }
            // A place with no density is accepted 35% of the time, one with d = 0.4 61% and one
            // with d of 1 or more practically always. After six refusals the last place is used,
            // so the star count stays exact.
            if (r.unit() < 0.35f + 0.65f * std::min(1.0f, d)) break;
        }
        // Cubing makes bright stars rare: m = 0.5 becomes 0.125, and at brightness 1 only m above
        // about 0.976 earns spikes.
        float m = r.unit();
        paintStar(c, x, y, m * m * m * brightness, starTint(r));
    }
}

// Words 1 to 4 are the ends of the band's centre line, 5 its width and 6 its colour. Light falls
// off as a bell curve to 1/e at one width from the line.
void paintBand(Canvas& c, std::vector<float>& density, const std::vector<std::string>& l, uint32_t seed) {
    Rgb colour = hexColour(l.at(6));
    float width = f(l, 5);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            float dist = segmentDistance(x + 0.5f, y + 0.5f, f(l, 1), f(l, 2), f(l, 3), f(l, 4));
            float k = std::exp(-dist * dist / (width * width));
            float mottle = 0.5f + 0.5f * fbm(x * 0.012f, y * 0.012f, seed + 70, 5);
            c.add(x, y, colour * (k * mottle * 0.16f));
            density[static_cast<size_t>(y) * c.w + x] += k * 0.5f;
        }
}

void paintCorona(Canvas& c, const std::vector<std::string>& l) {
    float cx = f(l, 1), cy = f(l, 2), radius = f(l, 3), strength = f(l, 5), width = f(l, 6);
    Rgb colour = hexColour(l.at(4)) * (1 / 255.0f);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - radius;
            // At eight widths the light is down to about 0.0003 of its strength, so the rest is
            // skipped.
            if (d < -1 || d > width * 8) continue;
            // The noise follows the angle quickly and the distance slowly, which draws it out into
            // rays. The fixed seed gives coronas the same noise field.
            float flicker = 0.7f + 0.3f * fbm(std::atan2(y - cy, x - cx) * 6, d * 0.05f, 77, 3);
            // In the last pixel inside the rim, d + 1 climbs from 0 to 1, which softens the inner
            // edge.
            c.add(x, y, colour * (strength * std::exp(-d / width) * flicker * (d < 0 ? d + 1 : 1)));
        }
}

// [SECTION] Chart marks: the lines a navigator's star chart draws over the sky, added as light.

// An orbit: an ellipse of horizontal radius RADIUS squashed by TILT, broken into dashes when
// DASH (in degrees) is given.
void paintOrbit(Canvas& c, const std::vector<std::string>& l) {
    float cx = f(l, 1), cy = f(l, 2), radius = f(l, 3), tilt = f(l, 4);
    Rgb colour = hexColour(l.at(5)) * (f(l, 6) / 255.0f);
    float dash = l.size() > 7 ? f(l, 7) : 0.0f;
    // Eight steps per pixel of radius keep each piece about 0.8 pixels long: a radius of 100 gives
    // 800 steps.
    int steps = static_cast<int>(radius * 8);
    for (int i = 0; i < steps; ++i) {
        float a0 = 2.0f * 3.14159265f * i / steps, a1 = 2.0f * 3.14159265f * (i + 1) / steps;
        // Odd-numbered stretches are left out. With a dash of 5, angles from 0 to 5 degrees are
        // drawn and 5 to 10 are not; 0 draws the full line.
        if (dash > 0 && static_cast<int>(a0 * 57.2958f / dash) % 2) continue;
        drawLine(c, cx + radius * std::cos(a0), cy + radius * tilt * std::sin(a0), cx + radius * std::cos(a1),
                 cy + radius * tilt * std::sin(a1), 1.0f, colour);
    }
}

// A plotted course: dashes between the waypoints, a dot on each.
void paintRoute(Canvas& c, const std::vector<std::string>& l) {
    Rgb colour = hexColour(l.at(1)) * (f(l, 2) / 255.0f);
    // Waypoints are x, y pairs from word 3 on. A leg needs two complete points, so a single
    // waypoint gets only its dot.
    for (size_t i = 3; i + 3 < l.size(); i += 2) {
        float x0 = f(l, i), y0 = f(l, i + 1), x1 = f(l, i + 2), y1 = f(l, i + 3);
        float length = std::hypot(x1 - x0, y1 - y0);
        for (float t = 0; t < length; t += 12.0f) {
            // Each 12 pixel period has a 7 pixel dash, cut short at the waypoint: a leg of 30
            // gives 0-7, 12-19 and 24-30. A leg of length 0 never enters the loop, so nothing
            // divides by zero.
            float t1 = std::min(length, t + 7.0f);
            drawLine(c, x0 + (x1 - x0) * t / length, y0 + (y1 - y0) * t / length, x0 + (x1 - x0) * t1 / length,
                     y0 + (y1 - y0) * t1 / length, 1.2f, colour);
        }
    }
    for (size_t i = 3; i + 1 < l.size(); i += 2) fillDisc(c, f(l, i), f(l, i + 1), 2.5f, colour * 1.6f);
}

// A target reticle: a ring with four ticks pointing in.
void paintReticle(Canvas& c, const std::vector<std::string>& l) {
    float cx = f(l, 1), cy = f(l, 2), radius = f(l, 3);
    Rgb colour = hexColour(l.at(4)) * (f(l, 5) / 255.0f);
    // Borrows the orbit painter by building a line for it: tilt 1 makes a circle, and leaving out
    // the dash word keeps it unbroken.
    paintOrbit(c, {"orbit", l.at(1), l.at(2), l.at(3), "1", l.at(4), l.at(5)});
    for (int k = 0; k < 4; ++k) {
        float dx = k == 0 ? 1.0f : k == 1 ? -1.0f : 0.0f, dy = k == 2 ? 1.0f : k == 3 ? -1.0f : 0.0f;
        // Each tick crosses the ring, from 6 pixels outside to 4 inside.
        drawLine(c, cx + dx * (radius + 6), cy + dy * (radius + 6), cx + dx * (radius - 4), cy + dy * (radius - 4),
                 1.4f, colour);
    }
}

// Scale ticks along the edges of the chart, longer every hundred pixels: a frame, not a grid.
void paintFrame(Canvas& c, const std::vector<std::string>& l) {
    Rgb colour = hexColour(l.at(1)) * (f(l, 2) / 255.0f);
    constexpr float kInset = 8.0f;
    drawLine(c, kInset, kInset, c.w - kInset, kInset, 1.0f, colour);
    drawLine(c, kInset, c.h - kInset, c.w - kInset, c.h - kInset, 1.0f, colour);
    drawLine(c, kInset, kInset, kInset, c.h - kInset, 1.0f, colour);
    drawLine(c, c.w - kInset, kInset, c.w - kInset, c.h - kInset, 1.0f, colour);
    // Stops short of the far corner: a width of 800 has ticks from 20 to 780, with the long ones
    // at 100, 200 and so on.
    for (int x = 20; x < c.w - 10; x += 20) {
        float tick = x % 100 == 0 ? 9.0f : 4.0f;
        drawLine(c, x, kInset, x, kInset + tick, 1.0f, colour);
        drawLine(c, x, c.h - kInset, x, c.h - kInset - tick, 1.0f, colour);
    }
    for (int y = 20; y < c.h - 10; y += 20) {
        float tick = y % 100 == 0 ? 9.0f : 4.0f;
        drawLine(c, kInset, y, kInset + tick, y, 1.0f, colour);
        drawLine(c, c.w - kInset, y, c.w - kInset - tick, y, 1.0f, colour);
    }
}

// Needs nine values after the key. A tenth replaces the default lightZ, and an unknown kind is
// painted as rock.
Body readBody(const std::vector<std::string>& l) {
    Body b;
    b.x = f(l, 1);
    b.y = f(l, 2);
    b.radius = f(l, 3);
    b.dark = hexColour(l.at(4));
    b.light = hexColour(l.at(5));
    b.atmosphere = hexColour(l.at(6));
    b.lightAngle = f(l, 7);
    auto kind = kBodyKinds.find(l.at(8));
    b.kind = kind == kBodyKinds.end() ? BODY_ROCK : kind->second;
    b.seed = static_cast<uint32_t>(std::stoul(l.at(9)));
    if (l.size() > 10) b.lightZ = f(l, 10);
    return b;
}

void vignette(Canvas& c) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            float dx = (x - c.w * 0.5f) / (c.w * 0.5f), dy = (y - c.h * 0.5f) / (c.h * 0.5f);
            // The middle keeps its full light, the centre of each edge 85% and the corners 70%.
            c.at(x, y) = c.at(x, y) * (1 - 0.3f * (dx * dx + dy * dy) * 0.5f);
        }
}

bool paintSky(const Recipe& recipe, const Paths& paths) {
    uint32_t seed = static_cast<uint32_t>(std::stoul(recipe.header.at(2)));
    Random random(seed);
    std::vector<std::string> base = recipe.get("base");
    Rgb top = hexColour(base.at(1)), bottom = hexColour(base.at(2));
    Canvas c(kWidth, kHeight);
    // The gradient leans: x counts for 0.3 of y, so it runs from the top left corner to the bottom
    // right.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) c.at(x, y) = mix(top, bottom, (y + 0.3f * x) / (kHeight + 0.3f * kWidth));
    std::vector<float> density(static_cast<size_t>(kWidth) * kHeight, 0.0f);
    uint32_t layer = 0;
    // Layer seeds lie 1000 apart, well beyond the small offsets paintNebula adds, so layers do not
    // share noise.
    for (const auto& l : recipe.all("nebula")) paintNebula(c, density, l, seed + 1000 * ++layer);
    for (const auto& l : recipe.all("dust")) paintDust(c, l, seed);
    for (const auto& l : recipe.all("band")) paintBand(c, density, l, seed);
    for (const auto& l : recipe.all("stars")) paintStars(c, density, l, random, recipe.all("band"));
    // A body is held back until the next body, a corona or the end, because ring lines after it
    // still change it. Glows and chart marks do not release it, so those listed directly after a
    // body end up beneath it.
    Body last;
    bool haveBody = false;
    for (const auto& l : recipe.lines) {
        if (l[0] == "glow") {
            glow(c, f(l, 1), f(l, 2), f(l, 3), hexColour(l.at(4)) * (1 / 255.0f), f(l, 5));
        } else if (l[0] == "body") {
            if (haveBody) paintBody(c, last);
            last = readBody(l);
            haveBody = true;
        } else if (l[0] == "corona") {
            if (haveBody) paintBody(c, last);
            // The corona has to lie over its finished body, so the body is painted now, and a ring
            // line after the corona no longer applies to it.
            haveBody = false;
            paintCorona(c, l);
        } else if (l[0] == "orbit") {
            paintOrbit(c, l);
        } else if (l[0] == "route") {
            paintRoute(c, l);
        } else if (l[0] == "reticle") {
            paintReticle(c, l);
        } else if (l[0] == "frame") {
            paintFrame(c, l);
        } else if (l[0] == "ring" && haveBody) {
            last.ringInner = f(l, 1);
            last.ringOuter = f(l, 2);
            last.ringTilt = f(l, 3);
            last.ringColour = hexColour(l.at(4));
        }
    }
    if (haveBody) paintBody(c, last);
    vignette(c);
    // Clip highlights first, so the brightness cap does not dim the picture because of a sun.
    for (Rgb& p : c.px) p = {std::min(p.r, 255.0f), std::min(p.g, 255.0f), std::min(p.b, 255.0f)};
    // Without a "mean" line the limit is 30.
    limitMeanBrightness(c, recipe.number("mean", 1, 30));
    // A trace of grain hides banding in the smooth gradients.
    for (Rgb& p : c.px) {
        // Up to one level either way, the same for all three channels so that the grain stays
        // grey. It comes after the brightness limit, which would otherwise scale it.
        float n = (random.unit() - 0.5f) * 2.0f;
        p = {p.r + n, p.g + n, p.b + n};
    }
    return saveJpg(c, paths.out(recipe.header.at(1)), kJpegQuality);
}
} // namespace

bool makeSkies(const Paths& paths) {
    std::vector<Recipe> skies = readRecipes(paths.in("skies.txt"), "sky");
    if (skies.empty()) return false;
    // The skies are independent and dominate the run time: paint them side by side.
    std::atomic<size_t> next{0};
    // Workers only ever set this to false, so one failed sky cannot be hidden by a later success.
    // The other skies are still painted.
    std::atomic<bool> ok{true};
    // hardware_concurrency() may return 0, hence the minimum of one; more threads than skies would
    // have nothing to do.
    unsigned workers = std::max(1u, std::min(std::thread::hardware_concurrency(), static_cast<unsigned>(skies.size())));
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < workers; ++i)
        threads.emplace_back([&] {
            // The atomic increment hands each index to exactly one worker, and a worker that
            // finishes early takes the next sky.
            for (size_t k = next++; k < skies.size(); k = next++)
                if (!paintSky(skies[k], paths)) ok = false;
        });
    // The threads use this function's locals by reference, so they must all end before it returns.
    for (std::thread& t : threads) t.join();
    return ok;
}
