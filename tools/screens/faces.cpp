// faces.cpp: the radio portraits: shaded head-and-shoulders pictures from the character
// descriptions in content/screens/faces.txt.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "imagefiles.h"
#include "screens.h"

namespace {
// Turns the recipes in faces.txt into one portrait image each. makeFaces hands every recipe its
// own seed, and paintFaceFile reads it into a Character, scales a Head to suit and paints at four
// times the final size. The figure is built from back to front on a transparent layer, from back
// hair to headgear, so each painter may cover what the earlier ones left. That layer's coverage
// then shows where the rim light and the ink outline go, before the figure is stamped on the
// backing, reduced and saved. The first portrait that cannot be saved ends the run.
constexpr int kSize = 50; // fits the 60-pixel radio box with its 5-pixel margin
constexpr int kScale = 4; // painted at 200x200
// The painters below place their shapes by literal positions on this 200-pixel square, so changing
// either factor means moving those as well.
constexpr int kPaint = kSize * kScale;
// y grows downwards, so the negative y points up. The length is about 0.996, close enough to 1 for
// the dot product with a unit normal to serve as the cosine.
const float kLight[3] = {-0.52f, -0.62f, 0.58f}; // from the upper left, towards the viewer

using Clip = std::function<bool(float, float)>;

float shadeFactor(float nx, float ny, float nz) { return clamp01(nx * kLight[0] + ny * kLight[1] + nz * kLight[2]); }

// Runs from 0.38 of the base colour in shadow to 1.05 of it at a lambert of 0.75. From 0.86 a warm
// highlight comes in, at most 35 percent strong, so a bright spot still keeps some of the base
// colour.
Rgb shade(Rgb base, float lambert) {
    Rgb dark = base * 0.38f;
    Rgb c = mix(dark, base * 1.05f, smoothstep(0.05f, 0.75f, lambert));
    return mix(c, rgb(255, 250, 240), smoothstep(0.86f, 1.0f, lambert) * 0.35f);
}

// A shaded ellipse; `narrow` pulls the lower half in (a jaw), `clip` keeps only some pixels.
void shadedEllipse(Canvas& c, float cx, float cy, float rx, float ry, Rgb base, const Clip& clip = nullptr,
                   float narrow = 0, float alpha = 1) {
    for (int y = std::max(0, static_cast<int>(cy - ry - 2)); y <= std::min(c.h - 1, static_cast<int>(cy + ry + 2)); ++y)
        for (int x = std::max(0, static_cast<int>(cx - rx - 2)); x <= std::min(c.w - 1, static_cast<int>(cx + rx + 2));
             ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            // The clip cuts hard at pixel centres but does not alter the shading, so a clipped
            // piece is lit as part of the whole ellipse.
            if (clip && !clip(px, py)) continue;
            float dyn = (py - cy) / ry;
            // Above the centre the smoothstep is 0 and the width stays full. With narrow at 0.22,
            // a half-width of 41 shrinks to about 32 at the chin. narrow has to stay below 1, or
            // rxAt reaches 0.
            float rxAt = rx * (1 - narrow * smoothstep(0.0f, 1.0f, dyn));
            float dxn = (px - cx) / rxAt;
            float r2 = dxn * dxn + dyn * dyn;
            float edge = (1 - std::sqrt(r2)) * std::min(rxAt, ry);
            float a = clamp01(edge + 0.5f);
            if (a <= 0) continue;
            // The soft edge reaches slightly outside the ellipse, where 1 - r2 is negative; those
            // pixels take a normal lying flat to the picture.
            float nz = std::sqrt(std::max(0.0f, 1 - r2));
            c.blend(x, y, shade(base, shadeFactor(dxn, dyn, nz)), a * alpha);
        }
}

// A quadratic Bezier curve drawn as 16 straight pieces. The middle point pulls the curve but does
// not lie on it: the eyelid has its ends at y + 0.5 and its middle point at y - 5.5, and peaks at
// y - 2.5.
void curve(Canvas& c, float x0, float y0, float xm, float ym, float x1, float y1, float width, Rgb colour,
           float alpha = 1) {
    const int steps = 16;
    float px = x0, py = y0;
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / steps;
        float x = (1 - t) * (1 - t) * x0 + 2 * (1 - t) * t * xm + t * t * x1;
        float y = (1 - t) * (1 - t) * y0 + 2 * (1 - t) * t * ym + t * t * y1;
        drawLine(c, px, py, x, y, width, colour, alpha);
        px = x;
        py = y;
    }
}

struct Character {
    Rgb backInner, backOuter, skin, hair, iris, suit;
    std::string hairStyle, collar;
    // browAngle and mouthCurve are 0 for a level face, and paintFace turns them into pixels.
    // mouthWidth, headW and headH are factors around 1, while browWidth is a line width in painted
    // pixels.
    float browAngle = 0, browWidth = 4, mouthCurve = 0, mouthWidth = 1, headW = 1, headH = 1;
    std::set<std::string> extras;
    bool has(const std::string& e) const { return extras.count(e) > 0; }
};

Character readCharacter(const Recipe& r) {
    Character ch;
    auto l = r.get("backing");
    // Entries are read with at, so a recipe line with too few words throws instead of painting a
    // portrait with missing colours.
    ch.backInner = hexColour(l.at(1));
    ch.backOuter = hexColour(l.at(2));
    ch.skin = hexColour(r.get("skin").at(1));
    l = r.get("hair");
    ch.hair = hexColour(l.at(1));
    ch.hairStyle = l.at(2);
    ch.iris = hexColour(r.get("eyes").at(1));
    ch.browAngle = r.number("brows", 1, 0);
    ch.browWidth = r.number("brows", 2, 4);
    ch.mouthCurve = r.number("mouth", 1, 0);
    ch.mouthWidth = r.number("mouth", 2, 1);
    l = r.get("suit");
    ch.suit = hexColour(l.at(1));
    ch.collar = l.at(2);
    ch.headW = r.number("head", 1, 1);
    ch.headH = r.number("head", 2, 1);
    for (const auto& e : r.get("extras")) ch.extras.insert(e);
    // The list also carries the line's own key word, which is not an extra.
    ch.extras.erase("extras");
    return ch;
}

// The default head in painted pixels. Eye spacing and mouth height follow the radii, so scaling rx
// and ry moves those features along; eye height depends on cy alone. With the defaults the mouth
// sits at about 118.
struct Head {
    float cx = 100, cy = 84, rx = 41, ry = 52;
    float eyeY() const { return cy + 4; }
    float eyeDx() const { return rx * 0.42f; }
    float mouthY() const { return cy + ry * 0.66f; }
};

void paintBacking(Canvas& c, const Character& ch) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            // The gradient starts up and to the left of the middle. The farthest corner is about
            // 191 pixels away, so the outer colour is reached only there.
            float d = std::hypot(x - 70.0f, y - 60.0f) / 190.0f;
            Rgb p = mix(ch.backInner, ch.backOuter, clamp01(d));
            // Faint scan lines: the picture is a video feed.
            if ((y / kScale) % 2 == 0) p = p * 0.96f;
            // A scan line is kScale painted rows high and so becomes exactly one row of the
            // finished picture; thinner lines would be averaged away by the reduction.
            c.at(x, y) = p;
        }
}

// Works from the shoulders up to the neck and then the collar, which has to overlap the neck. That
// is why "armour" is tested twice: its shoulder plates go under the neck and its collar over it.
// An unknown collar leaves just the suit and the neck.
void paintBody(Canvas& c, const Character& ch, const Head& h) {
    Rgb suit = ch.suit;
    shadedEllipse(c, 100, 232, 96, 78, suit);
    if (ch.collar == "armour") {
        shadedEllipse(c, 40, 178, 34, 22, suit * 1.15f);
        shadedEllipse(c, 160, 178, 34, 22, suit * 1.15f);
        fillRect(c, 96, 170, 8, 30, suit * 0.5f);
    }
    // Neck.
    shadedEllipse(c, 100, h.cy + h.ry * 0.95f, 19 * ch.headW, 30, ch.skin * 0.82f);
    if (ch.collar == "flight") {
        shadedEllipse(c, 100, 168, 38, 12, suit * 0.7f);
        drawLine(c, 100, 176, 100, 200, 3, suit * 0.45f);
        fillRect(c, 140, 185, 18, 10, rgb(200, 200, 210));
        fillRect(c, 142, 187, 14, 6, rgb(160, 40, 30));
    } else if (ch.collar == "jacket") {
        fillPolygon(c, {62, 160, 96, 200, 70, 200}, suit * 1.25f);
        fillPolygon(c, {138, 160, 104, 200, 130, 200}, suit * 1.25f);
        fillPolygon(c, {86, 160, 100, 192, 114, 160}, rgb(60, 52, 44));
    } else if (ch.collar == "uniform") {
        // The ellipse would reach up to y = 136; cutting it at 138 gives the collar a straight
        // upper edge.
        shadedEllipse(c, 100, 160, 34, 24, suit, [&](float, float y) { return y > 138; });
        drawLine(c, 70, 150, 130, 150, 2.5f, rgb(170, 30, 36));
        fillRect(c, 120, 178, 20, 6, rgb(210, 170, 60));
        fillRect(c, 124, 186, 12, 4, rgb(210, 170, 60));
    } else if (ch.collar == "shirt") {
        fillPolygon(c, {82, 158, 100, 184, 118, 158}, ch.skin * 0.75f);
    } else if (ch.collar == "overalls") {
        fillPolygon(c, {80, 160, 100, 180, 120, 160}, rgb(170, 170, 160));
        drawLine(c, 70, 168, 76, 200, 8, suit * 1.3f);
        drawLine(c, 130, 168, 124, 200, 8, suit * 1.3f);
        fillDisc(c, 75, 192, 3, rgb(220, 200, 120));
        fillDisc(c, 125, 192, 3, rgb(220, 200, 120));
    } else if (ch.collar == "armour") {
        shadedEllipse(c, 100, 162, 32, 14, suit * 0.8f, [&](float, float y) { return y > 150; });
    }
}

// Tests for the outline that paintHead draws, so the 0.22 here and there must stay the same. The
// lambda holds its own copy of the head and stays valid after the caller's Head is gone. grow
// widens both radii by that many pixels.
Clip insideHead(const Head& h, float grow = 0) {
    return [h, grow](float x, float y) {
        float dyn = (y - h.cy) / (h.ry + grow);
        float rxAt = (h.rx + grow) * (1 - 0.22f * smoothstep(0.0f, 1.0f, dyn));
        float dxn = (x - h.cx) / rxAt;
        return dxn * dxn + dyn * dyn < 1;
    };
}

// Runs before the body and the head, which then hide the middle of this hair and leave only what
// sticks out round them. Styles other than these two have nothing behind the head.
void paintHairBack(Canvas& c, const Character& ch, const Head& h) {
    if (ch.hairStyle == "long")
        shadedEllipse(c, 100, h.cy + 30, h.rx + 20, h.ry + 48, ch.hair, [](float, float y) { return y < 200; });
    if (ch.hairStyle == "tied") shadedEllipse(c, h.cx + h.rx * 0.85f, h.cy - h.ry * 0.55f, 15, 14, ch.hair);
}

// The ears go first so that the head covers their inner halves.
void paintHead(Canvas& c, const Character& ch, const Head& h) {
    shadedEllipse(c, h.cx - h.rx + 1, h.cy + 6, 7, 12, ch.skin * 0.9f);
    shadedEllipse(c, h.cx + h.rx - 1, h.cy + 6, 7, 12, ch.skin * 0.9f);
    shadedEllipse(c, h.cx, h.cy, h.rx, h.ry, ch.skin, nullptr, 0.22f);
}

// Each layer lies on the one before it, from the socket's shadow to the upper lid, which comes
// last to cut across the top of the white. The small highlight sits up and to the left, in line
// with kLight.
void paintEye(Canvas& c, const Character& ch, float x, float y) {
    fillEllipse(c, x, y - 2, 9, 5, ch.skin * 0.78f, 0.6f); // the socket's shadow
    fillEllipse(c, x, y, 7, 3.6f, rgb(236, 230, 222));
    fillDisc(c, x + 0.5f, y, 3.4f, ch.iris);
    fillDisc(c, x + 0.5f, y, 1.6f, rgb(20, 16, 18));
    fillDisc(c, x - 0.8f, y - 1.2f, 0.9f, rgb(255, 255, 255));
    curve(c, x - 7.5f, y + 0.5f, x, y - 5.5f, x + 7.5f, y + 0.5f, 2.2f, ch.skin * 0.35f);
}

// Random numbers are drawn only for stubble and freckles, so the seed makes no difference to a
// face with neither.
void paintFace(Canvas& c, const Character& ch, const Head& h, Random& r) {
    float ey = h.eyeY(), ex = h.eyeDx();
    bool implant = ch.has("implant");
    paintEye(c, ch, h.cx - ex, ey);
    // The implant takes the place of the eye on the picture's right; its housing is painted at the
    // end of the method.
    if (!implant) paintEye(c, ch, h.cx + ex, ey);
    Rgb browColour = ch.hairStyle == "bald" ? ch.skin * 0.5f : ch.hair * 0.85f;
    // A positive angle lowers the inner ends and lifts the outer ones, for a scowl. At 0.5, a is
    // 5, so the inner ends sit at ey - 5 and the outer ones at ey - 10.5.
    float a = ch.browAngle * 10;
    drawLine(c, h.cx - ex - 8, ey - 9 - a * 0.3f, h.cx - ex + 7, ey - 10 + a, ch.browWidth, browColour);
    drawLine(c, h.cx + ex - 7, ey - 10 + a, h.cx + ex + 8, ey - 9 - a * 0.3f, ch.browWidth, browColour);
    // Nose: a shadow down the far side of the bridge, a light edge on the near side.
    drawLine(c, h.cx + 3, ey + 2, h.cx + 5, ey + 19, 3, ch.skin * 0.62f, 0.7f);
    drawLine(c, h.cx - 2, ey + 3, h.cx - 1, ey + 16, 2, ch.skin * 1.18f, 0.5f);
    fillEllipse(c, h.cx - 3, ey + 21, 2.4f, 1.5f, ch.skin * 0.45f);
    fillEllipse(c, h.cx + 5, ey + 21, 2.4f, 1.5f, ch.skin * 0.45f);
    // Mouth.
    float my = h.mouthY(), mw = 12 * ch.mouthWidth, k = ch.mouthCurve * 9;
    Rgb lip = mix(ch.skin * 0.45f, rgb(140, 40, 44), 0.35f);
    // A positive mouthCurve lifts the corners and pulls the middle down, for a smile: 0.5 makes k
    // 4.5, so the corners rise by 4.5 pixels. A negative one turns the mouth down.
    curve(c, h.cx - mw, my - k, h.cx, my + k * 0.5f, h.cx + mw, my - k, 3.6f, lip);
    curve(c, h.cx - mw * 0.6f, my + 3.5f, h.cx, my + 5.5f, h.cx + mw * 0.6f, my + 3.5f, 1.6f, ch.skin * 1.15f, 0.5f);
    drawLine(c, h.cx - 8, h.cy + h.ry * 0.88f, h.cx + 8, h.cy + h.ry * 0.88f, 2, ch.skin * 0.8f, 0.4f); // chin
    if (ch.has("stubble")) {
        Clip head = insideHead(h);
        for (int i = 0; i < 520; ++i) {
            // Points are drawn in a box over the lower face, and those off the head or on the lips
            // are thrown away. Fewer than 520 dots may appear, but the number of draws stays
            // fixed, so the freckles do not depend on how many were rejected.
            float x = h.cx + r.range(-h.rx, h.rx), y = h.cy + r.range(h.ry * 0.35f, h.ry);
            if (head(x, y) && std::fabs(y - my) > 2.5f) fillDisc(c, x, y, 0.9f, ch.skin * 0.5f, 0.5f);
        }
    }
    if (ch.has("freckles"))
        for (int i = 0; i < 26; ++i) {
            // Alternating sides puts 13 freckles on each cheek.
            float side = (i % 2) ? 1 : -1;
            fillDisc(c, h.cx + side * r.range(6, 24), ey + r.range(8, 20), 1.2f, mix(ch.skin, rgb(150, 70, 30), 0.5f),
                     0.8f);
        }
    if (ch.has("moustache")) curve(c, h.cx - 15, my - 1, h.cx, my - 9, h.cx + 15, my - 1, 5.5f, ch.hair);
    if (ch.has("wrinkles")) {
        for (int i = 0; i < 2; ++i)
            drawLine(c, h.cx - 16, ey - 20 - 5 * i, h.cx + 16, ey - 21 - 5 * i, 1.2f, ch.skin * 0.7f, 0.6f);
        drawLine(c, h.cx - ex - 10, ey + 2, h.cx - ex - 14, ey + 5, 1.2f, ch.skin * 0.6f, 0.7f);
        drawLine(c, h.cx + ex + 10, ey + 2, h.cx + ex + 14, ey + 5, 1.2f, ch.skin * 0.6f, 0.7f);
        curve(c, h.cx - 16, my - 14, h.cx - 19, my - 4, h.cx - 15, my + 3, 1.3f, ch.skin * 0.65f, 0.6f);
    }
    if (ch.has("scar")) {
        // The wide dark line goes first and the thin pale one on top, so the dark shows along both
        // sides as the edge of the scar.
        drawLine(c, h.cx + 16, ey - 14, h.cx + 26, ey + 20, 3.4f, ch.skin * 0.6f);
        drawLine(c, h.cx + 16, ey - 14, h.cx + 26, ey + 20, 1.6f, mix(ch.skin, rgb(240, 170, 170), 0.5f));
    }
    // Comes last so that the housing covers the brow and whatever part of a scar runs beneath it.
    if (implant) {
        float x = h.cx + ex, y = ey;
        fillPolygon(c, {x - 11, y - 9, x + 12, y - 11, x + 14, y + 8, x - 9, y + 9}, rgb(120, 124, 130));
        drawLine(c, x - 11, y - 9, x + 12, y - 11, 1.5f, rgb(200, 204, 210));
        fillDisc(c, x, y, 5.5f, rgb(70, 10, 8));
        fillDisc(c, x, y, 3.5f, rgb(255, 40, 20));
        fillDisc(c, x - 1, y - 1, 1.2f, rgb(255, 220, 180));
        glow(c, x, y, 14, rgb(255, 40, 10), 0.5f);
    }
}

void paintHairFront(Canvas& c, const Character& ch, const Head& h) {
    const std::string& s = ch.hairStyle;
    // Leaving here skips the grey streak at the end as well, so a bald character never shows one.
    if (s == "bald") return;
    float top = h.cy - h.ry;
    // Each style sets a hairline, and a single cap of hair is then painted wherever fringe is
    // true. Styles not named in the branches, such as "long" and "tied", share the last one.
    Clip fringe;
    if (s == "short" || s == "spiky") {
        fringe = [h](float x, float y) {
            float dx = std::fabs(x - h.cx);
            if (dx > h.rx * 0.78f) return y < h.cy - 2; // down to the top of the ears
            // The sine makes scallops about 14 pixels wide and 5 deep, so the hairline looks cut
            // rather than ruled.
            return y < h.cy - 24 + 5 * std::fabs(std::sin(x * 0.22f));
        };
    } else if (s == "slick") {
        fringe = [h](float x, float y) {
            return y < h.cy - 27 + 0.18f * (x - h.cx) + (std::fabs(x - h.cx) > h.rx * 0.8f ? 14 : 0);
        };
    } else {
        fringe = [h](float x, float y) {
            float dx = std::fabs(x - h.cx);
            // A hairline that rises towards the middle of the forehead: with rx at 41 it lies
            // about 28 pixels above cy there and about 21 above it just before the temples, where
            // the extra 20 brings it down beside the face.
            return y < h.cy - 22 - 0.25f * (h.rx - dx) + (dx > h.rx * 0.72f ? 20 : 0) + 4;
        };
    }
    shadedEllipse(c, h.cx, h.cy - 10, h.rx + 5, h.ry - 2, ch.hair, fringe);
    if (s == "spiky")
        for (int i = 0; i < 7; ++i) {
            float x = h.cx - 30 + i * 10;
            // The remainders by 2 and by 3 vary the lean and the height of the tips out of step,
            // so the row of seven does not look regular.
            fillPolygon(c, {x - 7, top + 16, x + 3 + (i % 2) * 3, top - 7 - (i % 3) * 3, x + 8, top + 16},
                        ch.hair * (0.9f + 0.1f * (i % 2)));
        }
    if (s == "slick")
        for (int i = 0; i < 4; ++i)
            curve(c, h.cx - 28 + i * 6, h.cy - 26, h.cx - 6 + i * 8, top + 2, h.cx + 24 + i * 4, top + 10, 1.6f,
                  ch.hair * 1.25f, 0.55f);
    if (s == "long") {
        // Keeps the side locks off the cheeks, since they are painted over the finished face.
        Clip outside = [h](float x, float) { return std::fabs(x - h.cx) > h.rx * 0.84f; };
        shadedEllipse(c, h.cx - h.rx - 5, h.cy + 30, 13, 60, ch.hair, outside);
        shadedEllipse(c, h.cx + h.rx + 5, h.cy + 30, 13, 60, ch.hair, outside);
    }
    if (s != "spiky")
        for (int i = 0; i < 6; ++i) {
            float x = h.cx - h.rx * 0.8f + i * h.rx * 0.32f;
            // The outer strands start lower, by 7.5 pixels at either end against 1.5 in the
            // middle, to follow the curve of the skull.
            curve(c, x - 4, top + 6 + std::fabs(i - 2.5f) * 3, x + 2, top + 14, x + 6, h.cy - 24, 1.4f, ch.hair * 1.35f,
                  0.4f);
        }
    if (ch.has("greystreak"))
        curve(c, h.cx - 26, h.cy - 22, h.cx - 8, top - 2, h.cx + 22, top + 8, 4, rgb(210, 206, 200), 0.8f);
}

// Runs after the front hair so that the gear lies on top of it. The pieces are tested separately
// and may be combined; the helmet comes last and covers much of the other two.
void paintHeadgear(Canvas& c, const Character& ch, const Head& h) {
    if (ch.has("headset")) {
        curve(c, h.cx - h.rx - 4, h.cy, h.cx, h.cy - h.ry - 18, h.cx + h.rx + 4, h.cy, 5, rgb(54, 56, 62));
        shadedEllipse(c, h.cx - h.rx - 3, h.cy + 6, 10, 13, rgb(70, 72, 80));
        fillDisc(c, h.cx - h.rx - 3, h.cy + 6, 4, rgb(60, 200, 90));
        curve(c, h.cx - h.rx, h.cy + 14, h.cx - h.rx + 4, h.mouthY() + 6, h.cx - 14, h.mouthY() + 2, 2.6f,
              rgb(50, 52, 58));
        fillDisc(c, h.cx - 13, h.mouthY() + 2, 3.2f, rgb(30, 30, 34));
    }
    if (ch.has("cap")) {
        shadedEllipse(c, h.cx, h.cy - 16, h.rx + 6, h.ry - 4, ch.suit * 0.9f,
                      [h](float, float y) { return y < h.cy - 22; });
        shadedEllipse(c, h.cx - 6, h.cy - 22, h.rx + 16, 7, ch.suit * 0.6f);
        fillDisc(c, h.cx, h.cy - 40, 5, rgb(220, 190, 90));
    }
    if (ch.has("helmet")) {
        // True where the shell is to be painted: outside the oval of the face opening, or above
        // the brow line even within it.
        Clip open = [h](float x, float y) {
            float dx = (x - h.cx) / (h.rx * 0.86f), dy = (y - (h.cy + 16)) / (h.ry * 0.7f);
            return dx * dx + dy * dy > 1 || y < h.eyeY() - 14;
        };
        shadedEllipse(c, h.cx, h.cy - 4, h.rx + 13, h.ry + 12, ch.suit, open);
        // The visor: tinted glass across the eyes, with one hard reflection.
        fillRect(c, static_cast<int>(h.cx - h.rx - 4), static_cast<int>(h.eyeY() - 12), static_cast<int>(2 * h.rx + 8),
                 20, rgb(30, 60, 64));
        // Darkens the glass just painted. at makes no bounds check, unlike blend, so the head's rx
        // must not exceed 96 or the visor leaves the 200-pixel canvas.
        for (int y = static_cast<int>(h.eyeY() - 12); y < static_cast<int>(h.eyeY() + 8); ++y)
            for (int x = static_cast<int>(h.cx - h.rx - 4); x < static_cast<int>(h.cx + h.rx + 4); ++x)
                c.at(x, y) = c.at(x, y) * 0.8f;
        drawLine(c, h.cx - h.rx + 2, h.eyeY() + 4, h.cx - h.rx + 18, h.eyeY() - 10, 3, rgb(170, 220, 220), 0.6f);
        drawLine(c, h.cx - h.rx - 4, h.eyeY() - 12, h.cx + h.rx + 4, h.eyeY() - 12, 3, ch.suit * 1.3f);
        float x = h.cx + h.eyeDx(), y = h.eyeY();
        fillDisc(c, x, y, 3.5f, rgb(255, 50, 24));
        glow(c, x, y, 12, rgb(255, 40, 10), 0.7f);
        drawLine(c, h.cx + h.rx + 8, h.cy + 4, h.cx + h.rx + 8, h.cy + 30, 4, rgb(200, 60, 40)); // a comms light strip
    }
}

// A cool edge light on the right, from the screen the pilot is looking at.
void rimLight(Canvas& figure, Rgb light) {
    const int reach = 2 * kScale;
    Canvas lit = figure;
    for (int y = 0; y < figure.h; ++y)
        for (int x = 0; x < figure.w - reach; ++x) {
            size_t i = static_cast<size_t>(y) * figure.w + x;
            // Picks covered pixels that have nothing covered 8 pixels to their right, which leaves
            // a strip along the right-hand edges. The column loop stops that far short of the
            // border so that i + reach stays in the same row.
            if (figure.cover[i] < 0.5f || figure.cover[i + reach] >= 0.5f) continue;
            lit.px[i] = mix(figure.px[i], light, 0.45f);
        }
    figure = lit;
}

void outlineFigure(Canvas& dst, const Canvas& figure, Rgb ink) {
    const int reach = kScale; // one pixel of the finished portrait
    for (int y = 0; y < figure.h; ++y)
        for (int x = 0; x < figure.w; ++x) {
            if (figure.cover[static_cast<size_t>(y) * figure.w + x] >= 0.5f) continue;
            bool nearFigure = false;
            // Searches the square around an uncovered pixel and stops at the first covered one.
            // The inside test must come before the lookup, or the index would run into a
            // neighbouring row or out of the buffer.
            for (int j = -reach; j <= reach && !nearFigure; ++j)
                for (int i = -reach; i <= reach && !nearFigure; ++i)
                    nearFigure = figure.inside(x + i, y + j) &&
                                 figure.cover[static_cast<size_t>(y + j) * figure.w + x + i] >= 0.5f;
            if (nearFigure) dst.blend(x, y, ink, 1);
        }
}

bool paintFaceFile(const Recipe& recipe, const Paths& paths, uint32_t seed) {
    Character ch = readCharacter(recipe);
    Head h;
    // Has to happen before the first painter runs, since they all place their shapes by these
    // radii.
    h.rx *= ch.headW;
    h.ry *= ch.headH;
    Random random(seed);
    // The figure is painted on its own layer so that it can get the dark contour line of
    // hand-drawn portraits before it goes onto the backing.
    Canvas c(kPaint, kPaint, {}, 0);
    paintHairBack(c, ch, h);
    paintBody(c, ch, h);
    paintHead(c, ch, h);
    paintFace(c, ch, h, random);
    paintHairFront(c, ch, h);
    paintHeadgear(c, ch, h);
    Canvas portrait(kPaint, kPaint);
    paintBacking(portrait, ch);
    rimLight(c, mix(ch.backInner, rgb(255, 255, 255), 0.35f));
    // The ink goes on the portrait and under the figure, so the figure's half-covered edge pixels
    // blend into the line and not into the backing.
    outlineFigure(portrait, c, ch.backOuter * 0.35f);
    stamp(portrait, c, 0, 0);
    Canvas small = downsample(portrait, kScale);
    return savePng(small, paths.out(recipe.header.at(1)), true);
}
} // namespace

bool makeFaces(const Paths& paths) {
    std::vector<Recipe> faces = readRecipes(paths.in("faces.txt"), "face");
    // Raised before each use, so the first face gets 901. The seed depends on the place in the
    // file: putting a recipe in the middle changes the stubble and freckles of those after it.
    uint32_t seed = 900;
    for (const Recipe& r : faces)
        if (!paintFaceFile(r, paths, ++seed)) return false;
    // The run counts as a success only with exactly seven recipes, so adding or removing a face
    // means changing this number. By this point the images have already been written.
    return faces.size() == 7;
}
