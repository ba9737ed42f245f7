// lettering.cpp: stroke letters rasterised as distance fields and painted as bevelled metal.
#include "lettering.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "screens.h"

// Turns text into bevelled lettering in two steps. The letter table is filled from the authored
// stroke file and shared by later calls, so loading has to come before any text is laid out.
// Layout places the strokes along a pen and stores each pixel's distance to the nearest stroke
// edge. Painting works from that distance grid alone: its sign gives the ink, its slope the bevel
// light and its value outside the strokes the rim.
static std::map<std::string, StrokeLetter> letters;

bool loadStrokeLetters(const std::string& path) {
    letters.clear();
    for (const std::string& line : readAuthoredLines(path)) {
        std::istringstream in(line);
        std::string name;
        StrokeLetter l;
        in >> name >> l.advance;
        std::string token;
        while (in >> token) {
            if (token == "|") {
                l.polylines.emplace_back();
                continue;
            }
            float x, y;
            // A point ahead of the first "|" has no polyline to join, so it is refused like a
            // malformed pair.
            if (l.polylines.empty() || std::sscanf(token.c_str(), "%f,%f", &x, &y) != 2) {
                std::fprintf(stderr, "gen_screens: strokes.txt: bad point '%s' in '%s'\n", token.c_str(), name.c_str());
                return false;
            }
            l.polylines.back().push_back(x);
            l.polylines.back().push_back(y);
        }
        // Names are read as words, so a blank has to be spelled "space". A repeated name replaces
        // the earlier letter.
        letters[name == "space" ? " " : name] = l;
    }
    return !letters.empty();
}

Lettering letter(const std::string& text, const LetteringStyle& s) {
    struct Segment {
        float x0, y0, x1, y1;
    };
    std::vector<Segment> segments;
    float pen = 0;
    for (char ch : text) {
        auto it = letters.find(std::string(1, ch));
        if (it == letters.end()) {
            std::fprintf(stderr, "gen_screens: no stroke letter for '%c'\n", ch);
            continue;
        }
        for (const auto& line : it->second.polylines)
            for (size_t i = 0; i + 3 < line.size(); i += 2) {
                auto place = [&](float gx, float gy, float& px, float& py) {
                    // Grid y runs down to 6 at the baseline, so the lean is zero there and largest
                    // at the top: unit 8 and slant 0.25 move gy = 0 right by 12 pixels.
                    px = (pen + gx) * s.unit + (6 - gy) * s.unit * s.slant;
                    py = gy * s.unit;
                };
                Segment seg;
                place(line[i], line[i + 1], seg.x0, seg.y0);
                place(line[i + 2], line[i + 3], seg.x1, seg.y1);
                segments.push_back(seg);
            }
        pen += it->second.advance + s.gap;
    }
    pen -= s.gap;
    // Strokes reach half a thickness past their centre lines; the padding covers that and keeps
    // the margin free for the rim.
    float pad = s.margin + s.thickness;
    Lettering l;
    l.w = static_cast<int>(std::ceil(pen * s.unit + 6 * s.unit * s.slant + 2 * pad));
    l.h = static_cast<int>(std::ceil(6 * s.unit + 2 * pad));
    l.edge.assign(static_cast<size_t>(l.w) * l.h, 1e6f);
    for (int y = 0; y < l.h; ++y)
        for (int x = 0; x < l.w; ++x) {
            float px = x + 0.5f - pad, py = y + 0.5f - pad;
            float best = 1e6f;
            for (const Segment& seg : segments)
                best = std::min(best, segmentDistance(px, py, seg.x0, seg.y0, seg.x1, seg.y1));
            l.edge[static_cast<size_t>(y) * l.w + x] = best - s.thickness * 0.5f;
        }
    return l;
}

void paintLettering(Canvas& c, const Lettering& l, int ox, int oy, Rgb top, Rgb bottom, Rgb rim, float outline) {
    int firstInk = l.h, lastInk = 0;
    float deepest = 0;
    for (float e : l.edge) deepest = std::min(deepest, e);
    // A pixel on a stroke's centre line holds minus half the thickness, so a deepest value of -3
    // means strokes 6 pixels wide.
    const float thicknessGuess = -2 * deepest; // the stroke width, from its deepest point
    for (int y = 0; y < l.h; ++y)
        for (int x = 0; x < l.w; ++x)
            if (l.at(x, y) < 0) {
                firstInk = std::min(firstInk, y);
                lastInk = std::max(lastInk, y);
            }
    for (int y = 0; y < l.h; ++y)
        for (int x = 0; x < l.w; ++x) {
            float d = l.at(x, y);
            if (d > outline + 0.5f) continue;
            float t = clamp01(static_cast<float>(y - firstInk) / std::max(1, lastInk - firstInk));
            // A bright band just above the middle: the horizon line of chrome lettering.
            Rgb body = t < 0.52f ? mix(top, mix(top, bottom, 0.5f), t / 0.52f)
                                 : mix(bottom * 0.7f, bottom, (t - 0.52f) / 0.48f);
            // Light from the upper left: the gradient of the distance field gives the slope.
            float gx = l.at(x + 1, y) - l.at(x - 1, y), gy = l.at(x, y + 1) - l.at(x, y - 1);
            // Distance changes by at most about 2 across two pixels, so the half brings this to
            // -1..1. On a top edge gy is near -2, which gives 0.8: lit.
            float facing = (gx * -0.6f + gy * -0.8f) * 0.5f;
            float light = clamp01(facing), shade = clamp01(-facing);
            float nearEdge = 1 - smoothstep(0.0f, 0.35f * thicknessGuess, -d); // 1 at the stroke's edge
            if (d < 0) body = mix(body, rgb(255, 255, 255), light * nearEdge * 0.8f);
            if (d < 0) body = mix(body, body * 0.45f, shade * nearEdge * 0.8f);
            // Ink fades into the rim over one pixel centred on the edge: d = 0 is an even mix, d =
            // 0.5 is all rim.
            float inkAlpha = clamp01(0.5f - d);
            Rgb colour = mix(rim, body, inkAlpha);
            float cover = clamp01(outline + 0.5f - d);
            c.blend(ox + x, oy + y, colour, cover);
        }
}
