// lettering.h: large display lettering from the stroke letters of content/screens/strokes.txt.
#pragma once
#include <string>
#include <vector>

#include "canvas.h"

struct StrokeLetter {
    float advance = 0;
    std::vector<std::vector<float>> polylines; // x, y pairs in grid units
};

// Per-pixel signed distance to the lettering's edge: negative inside the strokes.
struct Lettering {
    int w = 0, h = 0;
    std::vector<float> edge;
    float at(int x, int y) const {
        return (x < 0 || y < 0 || x >= w || y >= h) ? 1e6f : edge[static_cast<size_t>(y) * w + x];
    }
};

struct LetteringStyle {
    float unit = 8;      // pixels per grid unit (letters are 6 units high)
    float thickness = 6; // stroke width in pixels
    float gap = 1.6f;    // units between letters
    float slant = 0;     // forward lean: x shift per unit of height above the baseline
    float margin = 6;    // empty pixels around the text
};

bool loadStrokeLetters(const std::string& path);
Lettering letter(const std::string& text, const LetteringStyle& style);
// Paints metal-look lettering: vertical gradient from `top` to `bottom`, a bright bevel on
// the upper edges, and a dark rim `outline` pixels wide.
void paintLettering(Canvas& c, const Lettering& l, int x, int y, Rgb top, Rgb bottom, Rgb rim, float outline);
