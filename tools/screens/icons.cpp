// icons.cpp: the base screen's icon bar, the shop item icons, the buy and sell buttons and
// the pointer, from content/screens/icons.txt. Symbols are drawn as shapes at eight times
// the icon size and reduced.
#include <cmath>
#include <cstdio>
#include <map>

#include "imagefiles.h"
#include "screens.h"

namespace {
// Builds every picture named in icons.txt. makeIcons first collects the named tile colours and the
// small letter shapes, then hands each remaining record to one of three painters, which read its
// words by position and save a keyed BMP. Icons are a bevelled tile with a symbol on top and the
// pointer is bare lines, both drawn through Pen on the enlarged canvas and reduced last. Buttons
// go the other way: the tile is reduced first and the letters are stamped at final size. A painter
// that returns false ends the run.
constexpr int kIconScale = 8;
constexpr float kPi = 3.14159265f;

// Two ends of a tile's vertical blend. The bevel comes from them too: the lit rim is light mixed
// halfway to white, the shaded rim is dark at 0.6.
struct Tile {
    Rgb light, dark;
};

// Drawing in icon pixels on the enlarged canvas.
struct Pen {
    // Borrowed, not owned, so the canvas must outlive the pen.
    Canvas& c;
    // Tile size in icon pixels, not canvas pixels; drawSymbol halves these to find the centre.
    float w, h;
    // Every coordinate, radius and width passes through here exactly once: 2.5 icon pixels become
    // 20 canvas pixels.
    float s(float v) const { return v * kIconScale; }
    void line(float x0, float y0, float x1, float y1, float width, Rgb col, float a = 1) {
        drawLine(c, s(x0), s(y0), s(x1), s(y1), s(width), col, a);
    }
    void disc(float x, float y, float r, Rgb col, float a = 1) { fillDisc(c, s(x), s(y), s(r), col, a); }
    void ellipse(float x, float y, float rx, float ry, Rgb col, float a = 1) {
        fillEllipse(c, s(x), s(y), s(rx), s(ry), col, a);
    }
    // Points are a flat list of x, y pairs. The list is taken by value because it is scaled in
    // place.
    void poly(std::vector<float> p, Rgb col, float a = 1) {
        for (float& v : p) v = s(v);
        fillPolygon(c, p, col, a);
    }
    void rect(float x, float y, float rw, float rh, Rgb col) {
        poly({x, y, x + rw, y, x + rw, y + rh, x, y + rh}, col);
    }
    // Approximates an arc by 40 straight chords, 9 degrees each for a full circle. Angles are in
    // radians from the right-hand side, and since y grows downward they increase clockwise on
    // screen, so negative angles lie in the upper half.
    void ring(float x, float y, float r, float width, Rgb col, float from = 0, float to = 2 * kPi) {
        const int steps = 40;
        for (int i = 0; i < steps; ++i) {
            float a0 = from + (to - from) * i / steps, a1 = from + (to - from) * (i + 1) / steps;
            line(x + r * std::cos(a0), y + r * std::sin(a0), x + r * std::cos(a1), y + r * std::sin(a1), width, col);
        }
    }
    // The colour is passed on as fractions of 255 and the strength k is left unscaled: yellow's
    // 255, 220, 80 becomes about 1, 0.86, 0.31.
    void glowAt(float x, float y, float r, Rgb col, float k) { glow(c, s(x), s(y), s(r), col * (1 / 255.0f), k); }
};

const Rgb kWhite = rgb(240, 244, 250), kCyan = rgb(90, 230, 255), kYellow = rgb(255, 220, 80),
          kOrange = rgb(255, 140, 40);
const Rgb kRed = rgb(240, 60, 50), kGrey = rgb(170, 176, 186), kDarkGrey = rgb(70, 74, 84), kGreen = rgb(110, 240, 120);

// The tip is one pixel above y and the arms drop to y + 5, four pixels to each side. At (10, 8) it
// covers x 6 to 14 and y 7 to 13.
void chevronUp(Pen& p, float x, float y, Rgb col) {
    p.poly({x - 4, y + 3, x, y - 1, x + 4, y + 3, x + 4, y + 5, x, y + 1, x - 4, y + 5}, col);
}

// Points right at angle 0; a negative angle lifts the nose. The length covers the body only, as
// the flame reaches 0.85 of it behind the centre. With len 18 at x 17 the picture runs from 1.7 to
// 26, which matters when fitting one into a tile.
void rocket(Pen& p, float x, float y, float len, Rgb body, float angle = 0) {
    float ca = std::cos(angle), sa = std::sin(angle);
    // Takes a point with u along the body and v across it, turns it by the angle and moves it to
    // the rocket's centre.
    auto at = [&](float u, float v, std::vector<float>& out) {
        out.push_back(x + u * ca - v * sa);
        out.push_back(y + u * sa + v * ca);
    };
    std::vector<float> shape;
    // Half the body's thickness: len 18 gives 2.88, and the fins at 2.2 times that span about 12.7
    // pixels.
    float r = len * 0.16f;
    for (auto uv : std::vector<std::pair<float, float>>{
             {-len / 2, -r}, {len * 0.25f, -r}, {len / 2, 0}, {len * 0.25f, r}, {-len / 2, r}})
        at(uv.first, uv.second, shape);
    p.poly(shape, body);
    // Painted after the body, so the last quarter of the hull turns red along with the fins.
    std::vector<float> fin;
    for (auto uv : std::vector<std::pair<float, float>>{
             {-len / 2, -r * 2.2f}, {-len * 0.25f, -r}, {-len * 0.25f, r}, {-len / 2, r * 2.2f}})
        at(uv.first, uv.second, fin);
    p.poly(fin, kRed);
    std::vector<float> flame;
    for (auto uv : std::vector<std::pair<float, float>>{{-len / 2, -r * 0.7f}, {-len * 0.85f, 0}, {-len / 2, r * 0.7f}})
        at(uv.first, uv.second, flame);
    p.poly(flame, kOrange);
}

// A dashed quadratic curve whose control point is the midpoint moved down by bend. The curve
// itself is displaced by only half of that: from (8, 22) to (19, 12) with bend 6, its middle is at
// (13.5, 20), not 23.
void trail(Pen& p, float x0, float y0, float x1, float y1, float bend) {
    float mx = (x0 + x1) / 2, my = (y0 + y1) / 2 + bend;
    float px = x0, py = y0;
    for (int i = 1; i <= 10; ++i) {
        float t = i / 10.0f;
        float x = (1 - t) * (1 - t) * x0 + 2 * (1 - t) * t * mx + t * t * x1,
              y = (1 - t) * (1 - t) * y0 + 2 * (1 - t) * t * my + t * t * y1;
        // Odd steps are drawn and even ones skipped, giving five dashes with a gap before the end
        // point. The previous point must still advance on skipped steps, or a dash would stretch
        // back across the gap.
        if (i % 2) p.line(px, py, x, y, 1.2f, kWhite, 0.7f);
        px = x;
        py = y;
    }
}

// The white core sits a little ahead of centre, from -0.2 to +0.4 of the length, so it stays
// inside the coloured ellipse and suggests movement to the right.
void bolt(Pen& p, float x, float y, float len, Rgb col) {
    p.ellipse(x, y, len / 2, 1.4f, col);
    p.ellipse(x + len * 0.1f, y, len * 0.3f, 0.7f, kWhite);
}

// Size is the full height; the width is 0.6 of it, so size 20 is 12 wide. The outline is symmetric
// about (x, y).
void lightning(Pen& p, float x, float y, float size, Rgb col) {
    float k = size / 10;
    p.poly({x + 1 * k, y - 5 * k, x - 3 * k, y + 1 * k, x, y + 1 * k, x - 1 * k, y + 5 * k, x + 3 * k, y - 1 * k, x,
            y - 1 * k},
           col);
}

// Later shapes cover earlier ones, so the order within a branch matters. Only map, options and
// exit follow the tile's centre. The other symbols use fixed coordinates, so a new size in the
// text file neither moves nor rescales them. A name that matches no branch prints a message and
// adds nothing to the tile.
void drawSymbol(Pen& p, const std::string& name) {
    float cx = p.w / 2, cy = p.h / 2;
    if (name == "launch") {
        p.poly({8, 12, 22, 16, 8, 20, 10, 16}, kGrey);
        p.poly({11, 12, 16, 9, 18, 14}, kGrey);
        p.poly({11, 20, 16, 23, 18, 18}, kGrey);
        p.poly({16, 15, 20, 16, 16, 17}, kCyan);
        p.poly({8, 14, 3, 16, 8, 18}, kOrange);
        p.poly({23, 11, 28, 16, 23, 21, 23, 18, 21, 18, 21, 14, 23, 14}, kGreen);
    } else if (name == "map") {
        p.ring(cx, cy, 11, 0.8f, rgb(140, 150, 170));
        p.ring(cx, cy, 6.5f, 0.8f, rgb(140, 150, 170));
        p.glowAt(cx, cy, 7, kYellow, 160);
        p.disc(cx, cy, 3.2f, kYellow);
        // 0.7 is close to the cosine of 45 degrees, which puts this planet on the inner ring. The
        // next one lies about 10.8 from the centre, on the outer ring of 11.
        p.disc(cx + 6.5f * 0.7f, cy - 6.5f * 0.7f, 1.8f, rgb(90, 200, 110));
        p.disc(cx - 11 * 0.85f, cy + 11 * 0.5f, 2.3f, rgb(80, 140, 255));
    } else if (name == "status") {
        p.rect(6, 24, 20, 1.2f, kGrey);
        // Each bar's top and height add up to 24, so all three stand on the base line.
        p.rect(8, 17, 4, 7, rgb(80, 200, 255));
        p.rect(14, 11, 4, 13, kGreen);
        p.rect(20, 14, 4, 10, kYellow);
        p.line(7, 14, 13, 8, 1.2f, kWhite);
        p.line(13, 8, 19, 11, 1.2f, kWhite);
        p.line(19, 11, 26, 5, 1.2f, kWhite);
    } else if (name == "save") {
        p.poly({7, 6, 23, 6, 26, 9, 26, 26, 7, 26}, rgb(60, 90, 170));
        p.rect(11, 6, 10, 7, kGrey);
        p.rect(17, 7, 2.5f, 5, kDarkGrey);
        p.rect(10, 16, 13, 8, kWhite);
        p.rect(11.5f, 18, 10, 1, kDarkGrey);
        p.rect(11.5f, 21, 7, 1, kDarkGrey);
    } else if (name == "upgrade") {
        p.line(8, 24, 19, 13, 3.4f, kGrey);
        p.disc(21, 11, 5.5f, kGrey);
        // The jaw is a dark wedge painted over the grey head, not a real hole, so it must follow
        // the disc.
        p.poly({21, 11, 27, 5, 29, 9, 24, 14}, rgb(30, 36, 50));
        p.disc(21, 11, 1.8f, rgb(30, 36, 50));
        p.disc(8, 24, 2.2f, kDarkGrey);
        chevronUp(p, 10, 8, kGreen);
    } else if (name == "comms") {
        p.line(12, 26, 15, 15, 2, kGrey);
        p.line(18, 26, 15, 15, 2, kGrey);
        p.ellipse(13, 13, 6, 3, kGrey);
        p.disc(15, 14, 1.5f, kRed);
        // Both arcs run from -81 to 9 degrees, opening to the upper right.
        p.ring(16, 12, 6, 1.2f, kCyan, -kPi * 0.45f, kPi * 0.05f);
        p.ring(16, 12, 10, 1.2f, kCyan, -kPi * 0.45f, kPi * 0.05f);
    } else if (name == "options") {
        std::vector<float> gear;
        for (int i = 0; i < 48; ++i) {
            float a = 2 * kPi * i / 48;
            // Three points at one radius, then three at the other: 48 points make eight teeth of
            // radius 11 and eight gaps of 8.5.
            float r = (i / 3) % 2 ? 8.5f : 11;
            gear.push_back(cx + r * std::cos(a + kPi / 16));
            gear.push_back(cy + r * std::sin(a + kPi / 16));
        }
        p.poly(gear, kGrey);
        p.disc(cx, cy, 4, rgb(30, 36, 50));
        p.ring(cx, cy, 6, 0.8f, kWhite);
    } else if (name == "exit") {
        // Sweeps from -59 degrees clockwise through the bottom to 239, leaving a gap of about 61
        // degrees at the top for the upright stroke.
        p.ring(cx, cy + 1, 9, 2.6f, kRed, -kPi * 0.33f, kPi * 1.33f);
        p.line(cx, cy - 10, cx, cy + 1, 2.8f, kRed);
    } else if (name == "travel") {
        p.disc(24, 10, 5, rgb(80, 150, 255));
        p.ring(24, 10, 5, 0.8f, rgb(180, 220, 255), -kPi * 0.9f, -kPi * 0.2f);
        p.disc(7, 24, 2.5f, kYellow);
        trail(p, 8, 22, 19, 12, 6);
        p.poly({17, 10, 21, 12, 17, 15}, kGreen);
    } else if (name == "output") {
        bolt(p, 11, 8, 9, kCyan);
        bolt(p, 11, 12.5f, 9, kCyan);
        bolt(p, 11, 17, 9, kCyan);
        chevronUp(p, 23, 11, kGreen);
        chevronUp(p, 23, 16, kGreen);
    } else if (name == "condenser") {
        p.glowAt(12, 12.5f, 8, kCyan, 140);
        p.disc(12, 12.5f, 5, rgb(40, 160, 220));
        p.disc(11, 11.5f, 2.2f, kWhite);
        p.ring(12, 12.5f, 7.5f, 0.9f, kCyan);
        chevronUp(p, 25, 12, kGreen);
    } else if (name == "nitrogen") {
        p.rect(8, 5, 9, 16, rgb(190, 210, 230));
        p.rect(10, 3, 5, 2.5f, kGrey);
        p.rect(8, 11, 9, 4, rgb(60, 120, 220));
        // Three strokes through one centre, 60 degrees apart, make a six-armed snowflake.
        for (int i = 0; i < 3; ++i) {
            float a = kPi * i / 3;
            p.line(24 - 5 * std::cos(a), 12 - 5 * std::sin(a), 24 + 5 * std::cos(a), 12 + 5 * std::sin(a), 1.2f,
                   rgb(180, 240, 255));
        }
    } else if (name == "cells") {
        for (int i = 0; i < 3; ++i) {
            float x = 8 + i * 6.5f;
            p.rect(x, 7, 5, 13, rgb(60, 200, 140));
            p.rect(x + 1.5f, 5.5f, 2, 1.6f, kGrey);
            // Repaints the top three rows of the cell just drawn, so it has to come after the
            // body.
            p.rect(x, 7, 5, 3, rgb(150, 255, 200));
        }
    } else if (name == "rocket") {
        rocket(p, 17, 12.5f, 18, kGrey);
    } else if (name == "cannons") {
        p.rect(5, 9, 13, 2.5f, kGrey);
        p.rect(5, 14, 13, 2.5f, kGrey);
        p.rect(3, 7, 5, 12, kDarkGrey);
        bolt(p, 23, 10, 7, kCyan);
        bolt(p, 23, 15, 7, kCyan);
    } else if (name == "power") {
        p.glowAt(16, 12.5f, 10, kYellow, 100);
        lightning(p, 16, 12.5f, 20, kYellow);
    } else if (name == "cooler") {
        p.disc(16, 12.5f, 9.5f, kDarkGrey);
        // Blades start 72 degrees apart and are 0.8 radians, about 46 degrees, wide, which leaves
        // gaps of 26. The hub drawn afterwards hides where their points meet.
        for (int i = 0; i < 5; ++i) {
            float a = 2 * kPi * i / 5;
            p.poly({16, 12.5f, 16 + 8 * std::cos(a), 12.5f + 8 * std::sin(a), 16 + 8 * std::cos(a + 0.8f),
                    12.5f + 8 * std::sin(a + 0.8f)},
                   rgb(130, 200, 255));
        }
        p.disc(16, 12.5f, 2, kWhite);
    } else if (name == "capacity") {
        p.ellipse(13, 5.5f, 6, 2, rgb(100, 220, 240));
        // Starts at the lid's middle and covers its lower half, leaving just the upper curve
        // visible.
        p.rect(7, 5.5f, 12, 14, rgb(40, 140, 170));
        p.ellipse(13, 19.5f, 6, 2, rgb(40, 140, 170));
        p.rect(9, 7, 2, 11, rgb(150, 240, 255));
        p.rect(22, 11, 7, 2, kGreen);
        p.rect(24.5f, 8.5f, 2, 7, kGreen);
    } else if (name == "rack") {
        for (int i = 0; i < 3; ++i) rocket(p, 14, 6 + i * 6.5f, 14, kGrey);
        p.rect(23, 11, 7, 2, kGreen);
        p.rect(25.5f, 8.5f, 2, 7, kGreen);
    } else if (name == "doublerockets") {
        rocket(p, 17, 8, 17, kGrey);
        rocket(p, 17, 17, 17, kGrey);
    } else if (name == "microrockets") {
        // Alternates between x 12 and 20 while stepping down 3.7, so neighbours are staggered.
        for (int i = 0; i < 5; ++i) rocket(p, 12 + (i % 2) * 8, 5 + i * 3.7f, 9, kGrey);
    } else if (name == "laser") {
        p.rect(3, 9, 8, 7, kDarkGrey);
        p.rect(11, 11, 3, 3, kGrey);
        p.glowAt(21, 12.5f, 9, kRed, 120);
        p.line(14, 12.5f, 30, 12.5f, 1.8f, rgb(255, 80, 70));
        p.line(14, 12.5f, 30, 12.5f, 0.7f, kWhite);
    } else if (name == "homing") {
        p.ring(25, 8, 4, 0.8f, kGreen);
        p.disc(25, 8, 1, kGreen);
        trail(p, 3, 21, 12, 14, 3);
        rocket(p, 16, 12, 12, kGrey, -0.5f);
    } else if (name == "charger") {
        p.glowAt(16, 12.5f, 11, rgb(200, 120, 255), 150);
        p.disc(16, 12.5f, 5.5f, rgb(150, 90, 240));
        p.disc(15, 11.5f, 2.5f, rgb(235, 220, 255));
        lightning(p, 7, 12, 10, rgb(230, 200, 255));
        lightning(p, 25, 13, 10, rgb(230, 200, 255));
    } else if (name == "doublehoming") {
        p.ring(27, 6, 3, 0.7f, kGreen);
        trail(p, 2, 16, 11, 10, 3);
        rocket(p, 15, 8, 11, kGrey, -0.45f);
        trail(p, 2, 24, 11, 19, 3);
        rocket(p, 15, 17, 11, kGrey, -0.45f);
    } else if (name == "microhoming") {
        p.ring(27, 6, 3, 0.7f, kGreen);
        for (int i = 0; i < 4; ++i) {
            float y = 6 + i * 4.5f;
            trail(p, 2, y + 4, 9, y + 1, 1.5f);
            rocket(p, 13 + (i % 2) * 5, y, 8, kGrey, -0.35f);
        }
    } else {
        std::fprintf(stderr, "gen_screens: unknown icon symbol '%s'\n", name.c_str());
    }
}

// A bevelled tile: light upper-left edge, dark lower-right, a soft sheen.
void paintTile(Canvas& c, const Tile& t, int w, int h) {
    // Corner radius, 3 icon pixels or 24 canvas pixels.
    float r = 3.0f * kIconScale;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            // qx and qy are how far the pixel's centre lies into the corner zones, and 0 between
            // them. In the very corner both are 23.5, a distance of 33.2, so the pixel is 9.2
            // outside the curve and is skipped.
            float qx = std::max(0.0f, std::max(r - x - 0.5f, x + 0.5f - (c.w - r)));
            float qy = std::max(0.0f, std::max(r - y - 0.5f, y + 0.5f - (c.h - r)));
            float outside = std::sqrt(qx * qx + qy * qy) - r;
            // Full cover from half a pixel inside the outline, fading to none half a pixel outside
            // it.
            float a = clamp01(0.5f - outside);
            if (a <= 0) continue;
            float ix = static_cast<float>(x) / c.w, iy = static_cast<float>(y) / c.h;
            Rgb base = mix(t.light, t.dark, clamp01(0.25f + 0.75f * iy));
            // Distance to the nearest side in icon pixels, so the rim widths below don't depend on
            // the scale.
            float edge = std::min(std::min(x, y), std::min(c.w - 1 - x, c.h - 1 - y)) / static_cast<float>(kIconScale);
            // The outer 1.2 icon pixels form the rim. The expression c.w * h / w equals the canvas
            // height, so the top and left rims are lit while x + y stays below it. On a 32 by 32
            // tile that changes over at the top-right and bottom-left corners. The next 1.2 pixels
            // are a dark groove.
            if (edge < 1.2f)
                base = (x + y < c.w * h / static_cast<float>(w) + 0 && (x < kIconScale * 1.2f || y < kIconScale * 1.2f))
                           ? mix(t.light, kWhite, 0.5f)
                           : t.dark * 0.6f;
            else if (edge < 2.4f)
                base = base * 0.55f;
            // The sheen is strongest on the diagonal from upper left to lower right, where it
            // brightens by under 4 percent, and is gone half a tile away.
            base = mix(base, base * 1.25f, clamp01(0.5f - std::fabs(ix - iy)) * 0.3f);
            c.blend(x, y, base, a);
        }
}

// Words: 1 output path, 2 and 3 size, 4 tile name, 5 symbol. An unknown tile name returns false,
// while a missing word or a size that is not a number throws.
bool paintIcon(const std::vector<std::string>& l, const std::map<std::string, Tile>& tiles, const Paths& paths) {
    int w = std::stoi(l.at(2)), h = std::stoi(l.at(3));
    auto tile = tiles.find(l.at(4));
    if (tile == tiles.end()) return false;
    Canvas c(w * kIconScale, h * kIconScale, {}, 0);
    paintTile(c, tile->second, w, h);
    Pen p{c, static_cast<float>(w), static_cast<float>(h)};
    drawSymbol(p, l.at(5));
    // Keyed saving stores pixels with less than half cover as pure black, which is how the rounded
    // corners are cut out.
    return saveBmp(downsample(c, kIconScale), paths.out(l.at(1)), true);
}

// Words: 1 output path, 2 and 3 size, 4 and 5 the light and dark colours given directly, 6 the
// label.
bool paintButton(const std::vector<std::string>& l, const std::map<char, std::vector<std::string>>& mini,
                 const Paths& paths) {
    int w = std::stoi(l.at(2)), h = std::stoi(l.at(3));
    Tile t{hexColour(l.at(4)), hexColour(l.at(5))};
    Canvas big(w * kIconScale, h * kIconScale, {}, 0);
    paintTile(big, t, w, h);
    // Reduced before lettering, so the 3 by 5 letters land on whole pixels and stay sharp.
    Canvas c = downsample(big, kIconScale);
    const std::string& text = l.at(6);
    // Each letter takes 3 columns plus 1 of space, and the + 1 discounts the space after the last.
    // Four letters on a width of 32 start at (32 - 16 + 1) / 2 = 8 and end at column 22.
    int x = (w - static_cast<int>(text.size()) * 4 + 1) / 2, y = (h - 5) / 2;
    for (char ch : text) {
        auto g = mini.find(ch);
        if (g == mini.end()) return false;
        // Rows are indexed directly, so a mini letter needs five rows of at least three
        // characters.
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (g->second[row][col] == '#') {
                    // The shadow falls one pixel down and right, on a cell this loop visits later.
                    // If that cell has ink, white replaces the shadow, so letters are never
                    // darkened by their own shadow.
                    c.blend(x + col + 1, y + row + 1, rgb(20, 24, 20), 1); // drop shadow
                    c.blend(x + col, y + row, kWhite, 1);
                }
        x += 4;
    }
    return saveBmp(c, paths.out(l.at(1)), true);
}

// Words 4 and 5 are the bright and rim colours. The shape is fixed around (16, 16) and reaches
// from 2 to 30, so the size in the record should leave room for that.
bool paintCursor(const std::vector<std::string>& l, const Paths& paths) {
    int w = std::stoi(l.at(2)), h = std::stoi(l.at(3));
    Rgb bright = hexColour(l.at(4)), rim = hexColour(l.at(5));
    Canvas c(w * kIconScale, h * kIconScale, {}, 0);
    Pen p{c, static_cast<float>(w), static_cast<float>(h)};
    // Drawn twice: a dark rim so it reads over any background, then the bright lines.
    for (int pass = 0; pass < 2; ++pass) {
        Rgb col = pass ? bright : rim;
        // The rim stroke is 1.8 wider than the bright one, so 0.9 pixels of it show on each side.
        float wd = pass ? 1.2f : 3.0f;
        p.ring(16, 16, 7, wd, col);
        p.line(16, 2, 16, 10, wd, col);
        p.line(16, 22, 16, 30, wd, col);
        p.line(2, 16, 10, 16, wd, col);
        p.line(22, 16, 30, 16, wd, col);
        p.disc(16, 16, pass ? 1.0f : 2.0f, col);
    }
    return saveBmp(downsample(c, kIconScale), paths.out(l.at(1)), true);
}

} // namespace

// Definitions are gathered before anything is painted, so tile and mini records may stand anywhere
// in the text. A repeated name replaces the earlier one.
bool makeIcons(const Paths& paths) {
    std::map<std::string, Tile> tiles;
    std::map<char, std::vector<std::string>> mini;
    std::vector<std::vector<std::string>> jobs;
    for (const std::string& line : readAuthoredLines(paths.in("icons.txt"))) {
        std::vector<std::string> w = splitWords(line);
        if (w[0] == "tile")
            tiles[w.at(1)] = Tile{hexColour(w.at(2)), hexColour(w.at(3))};
        else if (w[0] == "mini")
            mini[w.at(1)[0]] = std::vector<std::string>(w.begin() + 2, w.end());
        else
            jobs.push_back(w);
    }
    int icons = 0;
    for (const auto& j : jobs) {
        // Any record that is not a tile, mini, icon or button is treated as the pointer.
        bool ok = j[0] == "icon"     ? paintIcon(j, tiles, paths)
                  : j[0] == "button" ? paintButton(j, mini, paths)
                                     : paintCursor(j, paths);
        // Stops at the first failure; pictures already saved stay on disk.
        if (!ok) {
            std::fprintf(stderr, "gen_screens: icons.txt: cannot make %s\n", j.at(1).c_str());
            return false;
        }
        icons += j[0] == "icon";
    }
    // Buttons and the pointer are not counted. The total matches the number of symbols drawSymbol
    // knows, so adding or removing an icon record means changing it here, or the step reports
    // failure.
    return icons == 26;
}
