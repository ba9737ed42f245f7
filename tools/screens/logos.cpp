// logos.cpp: the maker and product logos, the game-over lettering and the window icon.
#include <algorithm>
#include <cmath>

#include "imagefiles.h"
#include "lettering.h"
#include "screens.h"

namespace {
// Builds four images from recipes: two logos, a piece of plain lettering and a small icon. A
// recipe's output name picks its painter, which draws on an oversized transparent canvas, reduces
// it and writes it under that same name. The lettering painters share one path: a recipe line
// becomes text and style, the text becomes a distance grid whose size helps to set the layout, and
// the grid is painted last over any backdrop. The stroke letters must be loaded before any of them
// runs.
constexpr int kSuper = 2; // logos are painted at twice their size and reduced

struct LetteringLine {
    std::string text;
    LetteringStyle style;
    Rgb top, bottom, rim;
};

// Expects the key and seven more words: text, unit, thickness, slant and three colours. A missing
// word makes at() throw.
LetteringLine readLettering(const std::vector<std::string>& l) {
    LetteringLine line;
    line.text = l.at(1);
    // Recipe lines are split at blanks, so the text writes its own blanks as underscores.
    std::replace(line.text.begin(), line.text.end(), '_', ' ');
    line.style.unit = std::stof(l.at(2)) * kSuper;
    line.style.thickness = std::stof(l.at(3)) * kSuper;
    // The slant is a ratio of x shift to height, so unlike the pixel sizes it is not multiplied by
    // kSuper.
    line.style.slant = std::stof(l.at(4));
    line.style.margin = 4 * kSuper;
    line.top = hexColour(l.at(5));
    line.bottom = hexColour(l.at(6));
    line.rim = hexColour(l.at(7));
    return line;
}

void paintLine(Canvas& c, const LetteringLine& line, const Lettering& l, int x, int y) {
    // The rim is 4 pixels here and 2 after the reduction. It has to stay below the margin of 4 *
    // kSuper, or the canvas edge would cut it.
    paintLettering(c, l, x, y, line.top, line.bottom, line.rim, 2.0f * kSuper);
}

bool save(const Canvas& big, const std::string& path) {
    Canvas small = downsample(big, kSuper);
    // The length test keeps size() - 4 from wrapping round on a short path. Any name not ending in
    // ".gif" is written as a PNG.
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".gif") == 0) return saveGif(small, path);
    return savePng(small, path, true);
}

// A ringed seal with a tower in it: the maker's mark.
void paintEmblem(Canvas& c, float cx, float cy, float r, Rgb light, Rgb dark, Rgb shine) {
    for (int y = static_cast<int>(cy - r - 4); y <= cy + r + 4; ++y)
        for (int x = static_cast<int>(cx - r - 4); x <= cx + r + 4; ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Signed distance to a band centred on 0.86 r with half-width 0.12 r, so the ring
            // covers 0.74 r to 0.98 r and a gap stays open around the inner disc.
            float ring = std::fabs(d - r * 0.86f) - r * 0.12f;
            if (ring < 1) {
                float t = clamp01((y - (cy - r)) / (2 * r));
                c.blend(x, y, mix(shine, dark, t), clamp01(0.5f - ring));
            }
        }
    fillDisc(c, cx, cy, r * 0.66f, dark * 0.5f);
    // The tower is drawn in units of a seal of radius 40, so it scales with r.
    float s = r / 40;
    // The tower: a stepped spire over a wide base.
    std::vector<float> tower = {cx - 20 * s, cy + 24 * s, cx - 8 * s,  cy + 24 * s, cx - 6 * s,  cy - 14 * s,
                                cx - 16 * s, cy - 14 * s, cx - 16 * s, cy - 22 * s, cx + 16 * s, cy - 22 * s,
                                cx + 16 * s, cy - 14 * s, cx + 6 * s,  cy - 14 * s, cx + 8 * s,  cy + 24 * s,
                                cx + 20 * s, cy + 24 * s, cx + 20 * s, cy + 30 * s, cx - 20 * s, cy + 30 * s};
    // Lifts the whole tower by 3 units. The facet and the glow below are written with the lift
    // already included: the shaft's -14 and 24 appear there as -17 and 21.
    for (size_t i = 0; i < tower.size(); i += 2) tower[i + 1] -= 3 * s;
    fillPolygon(c, tower, light);
    fillPolygon(c, {cx - 6 * s, cy - 17 * s, cx + 6 * s, cy - 17 * s, cx + 4 * s, cy + 21 * s, cx, cy + 21 * s}, shine,
                0.6f);
    glow(c, cx, cy - 25 * s, 14 * s, shine * (1 / 255.0f), 120);
}

bool makeMakerLogo(const Recipe& r, const Paths& paths) {
    LetteringLine line = readLettering(r.get("lettering"));
    Lettering l = letter(line.text, line.style);
    auto e = r.get("emblem");
    float emblem = 92 * kSuper;
    // The emblem's square and the lettering sit side by side. The taller of the two sets the
    // height, and both are centred on it.
    int w = static_cast<int>(emblem + l.w + 8 * kSuper), h = std::max(static_cast<int>(emblem), l.h) + 8 * kSuper;
    Canvas c(w, h, {}, 0);
    paintEmblem(c, emblem * 0.5f + 2 * kSuper, h * 0.5f, emblem * 0.46f, hexColour(e.at(1)), hexColour(e.at(2)),
                hexColour(e.at(3)));
    int lx = static_cast<int>(emblem + 4 * kSuper), ly = (h - l.h) / 2;
    paintLine(c, line, l, lx, ly);
    // An underline that fades out to the right.
    for (int x = lx + 8 * kSuper; x < w - 6 * kSuper; ++x) {
        // t runs from the lettering's left side to the canvas edge, so the line's opacity falls
        // from nearly 1 to about one half while its colour moves from top to bottom.
        float t = static_cast<float>(x - lx) / (w - lx);
        for (int k = 0; k < 2 * kSuper; ++k)
            c.blend(x, ly + l.h - 2 * kSuper + k, mix(line.top, line.bottom, t), 1 - t * 0.5f);
    }
    return save(c, paths.out(r.header.at(1)));
}

bool makeProductLogo(const Recipe& r, const Paths& paths) {
    auto lines = r.all("lettering");
    // Order matters: the first lettering line is the small text, the second the large name.
    LetteringLine small = readLettering(lines.at(0)), big = readLettering(lines.at(1));
    Lettering ls = letter(small.text, small.style), lb = letter(big.text, big.style);
    int w = static_cast<int>(r.number("size", 1, 620)) * kSuper,
        h = static_cast<int>(r.number("size", 2, 250)) * kSuper;
    Canvas c(w, h, {}, 0);
    auto o = r.get("orbit");
    Rgb hot = hexColour(o.at(1)), core = hexColour(o.at(2));
    int bx = (w - lb.w) / 2, by = 52 * kSuper;
    // An orbit swept behind the name, brightest at the front.
    float cx = w * 0.5f, cy = by + lb.h * 0.55f, rx = w * 0.47f, ry = lb.h * 0.62f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            // Scaling by ry makes this a pixel distance at the top and bottom. At the sides, where
            // rx is larger, the same value spans more pixels and the stroke looks wider.
            float d = (std::sqrt(dx * dx + dy * dy) - 1) * ry;
            float angle = std::atan2(dy, dx);
            // y grows downwards, so the sine is 1 at the bottom of the orbit: the half-width is
            // 3.8 * kSuper there and 1.2 * kSuper at the top.
            float width = (1.2f + 2.6f * (0.5f + 0.5f * std::sin(angle))) * kSuper;
            if (std::fabs(d) > width + 1) continue;
            float a = clamp01(width + 0.5f - std::fabs(d));
            c.blend(x, y, mix(hot, core, 1 - std::fabs(d) / (width + 1)), a);
        }
    paintLine(c, big, lb, bx, by);
    // The small text overlaps the top of the name's box by 8 * kSuper, which uses up part of both
    // margins.
    paintLine(c, small, ls, bx + 14 * kSuper, by - ls.h + 8 * kSuper);
    // A flare where the orbit passes in front on the right.
    float fx = cx + rx * 0.7f, fy = cy + ry * 0.71f;
    for (int k = -40; k <= 40; ++k) {
        float fade = 1 - std::fabs(k) / 40.0f;
        c.blend(static_cast<int>(fx) + k * kSuper, static_cast<int>(fy), core, fade);
        // The integer division gives the upright beam a third of the reach, 13 steps against 40,
        // and blends each of its pixels several times.
        c.blend(static_cast<int>(fx), static_cast<int>(fy) + k / 3 * kSuper, core, fade);
    }
    fillDisc(c, fx, fy, 3.0f * kSuper, rgb(255, 255, 240));
    return save(c, paths.out(r.header.at(1)));
}

bool makeLetteringOnly(const Recipe& r, const Paths& paths) {
    LetteringLine line = readLettering(r.get("lettering"));
    Lettering l = letter(line.text, line.style);
    Canvas c(l.w, l.h, {}, 0);
    paintLine(c, line, l, 0, 0);
    return save(c, paths.out(r.header.at(1)));
}

bool makeDevice(const Recipe& r, const Paths& paths) {
    auto d = r.get("device");
    Rgb bronze = hexColour(d.at(1)), dark = hexColour(d.at(2)), crystal = hexColour(d.at(3));
    // Painted at 256 pixels and reduced by 8. That differs from kSuper, so this painter does its
    // own reduction and does not go through save().
    const int size = 32, scale = 8, n = size * scale;
    Canvas c(n, n, {}, 0);
    float cx = n * 0.5f, cy = n * 0.5f;
    auto hexagon = [&](float radius) {
        std::vector<float> p;
        for (int i = 0; i < 6; ++i) {
            // Starting at 30 degrees puts corners at the top and bottom and upright sides left and
            // right.
            float a = (60.0f * i + 30) * 3.14159265f / 180;
            p.push_back(cx + radius * std::cos(a));
            p.push_back(cy + radius * std::sin(a));
        }
        return p;
    };
    // Each smaller hexagon covers the middle of the one before, which leaves a dark outline and a
    // bronze frame around the recess.
    fillPolygon(c, hexagon(n * 0.49f), dark);
    fillPolygon(c, hexagon(n * 0.44f), bronze);
    fillPolygon(c, hexagon(n * 0.36f), dark * 0.6f);
    // Light catches the frame's upper left.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (c.coverAt(x, y) > 0) c.at(x, y) = c.at(x, y) * (1.25f - 0.5f * (x + y) / (2.0f * n));
    std::vector<float> gem = {cx, cy - n * 0.3f, cx + n * 0.17f, cy, cx, cy + n * 0.3f, cx - n * 0.17f, cy};
    // The whole gem gets the dim tone first. The next two triangles brighten the upper right and
    // lower left quarters, so neighbouring facets differ.
    fillPolygon(c, gem, crystal * 0.55f);
    fillPolygon(c, {cx, cy - n * 0.3f, cx + n * 0.17f, cy, cx, cy}, crystal);
    fillPolygon(c, {cx - n * 0.17f, cy, cx, cy, cx, cy + n * 0.3f}, crystal * 0.8f);
    glow(c, cx, cy, n * 0.3f, crystal * (1 / 255.0f), 70);
    for (int i = 0; i < 6; ++i) {
        float a = (60.0f * i + 30) * 3.14159265f / 180;
        // A radius of 0.4 n is midway between the frame's edges at 0.36 n and 0.44 n.
        fillDisc(c, cx + n * 0.4f * std::cos(a), cy + n * 0.4f * std::sin(a), n * 0.035f, crystal);
    }
    return savePng(downsample(c, scale), paths.out(r.header.at(1)), true);
}
} // namespace

bool makeLogos(const Paths& paths) {
    if (!loadStrokeLetters(paths.in("strokes.txt"))) return false;
    std::vector<Recipe> logos = readRecipes(paths.in("logos.txt"), "logo");
    for (const Recipe& r : logos) {
        const std::string& name = r.header.at(1);
        bool ok = name == "gfx/tvlogo.gif"        ? makeMakerLogo(r, paths)
                  : name == "gfx/qvlogo.gif"      ? makeProductLogo(r, paths)
                  : name == "gfx/alienDevice.png" ? makeDevice(r, paths)
                                                  : makeLetteringOnly(r, paths);
        if (!ok) return false;
    }
    // Exactly four recipes must have been painted, so an unreadable or shortened recipe file
    // counts as a failure even though nothing went wrong in a painter.
    return logos.size() == 4;
}
