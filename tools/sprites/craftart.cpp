// craftart.cpp: the craft source reader and the painter that shades it like hand-made
// pixel art: top-lit metal in three tones with a bright upper rim, glass with a glint,
// self-lit glows, and a dark outline that keeps every ship readable over any background.
#include "craftart.h"
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// Reads palettes and crafts from text into an ArtLibrary and paints a craft onto a canvas.
// readArtFile hands each block to readPalette or readCraft; they share one Reader, so its line
// count stays right for error messages. resolvePalette then merges the colours for one craft, and
// its error must be checked before paintShape, which looks materials up with at() and throws when
// one is absent. paintShape shades the cells, adds glints, then the outline, and wreckCanvas turns
// such a finished canvas into a burnt one.
struct Reader {
    std::ifstream in;
    std::string path;
    int lineNumber = 0;
    // Gives the next line with content, cut at '#' and stripped of trailing blanks and carriage
    // returns. Because of the cut, '#' cannot serve as a material letter. Leading blanks stay for
    // the caller to deal with.
    bool next(std::string& line) {
        while (std::getline(in, line)) {
            ++lineNumber;
            size_t hash = line.find('#');
            if (hash != std::string::npos) line.erase(hash);
            while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) line.pop_back();
            if (line.find_first_not_of(" \t") != std::string::npos) return true;
        }
        return false;
    }
    std::string where() const { return path + ":" + std::to_string(lineNumber) + ": "; }
};

bool parseShading(const std::string& word, Shading& out) {
    if (word == "metal")
        out = Shading::Metal;
    else if (word == "glass")
        out = Shading::Glass;
    else if (word == "glow")
        out = Shading::Glow;
    else if (word == "flat")
        out = Shading::Flat;
    else
        return false;
    return true;
}

// "MAT STYLE R G B" or "outline R G B"
bool parseColourLine(std::istringstream& words, const std::string& first, Palette& pal) {
    int r, g, b;
    if (first == "outline") {
        if (!(words >> r >> g >> b)) return false;
        pal.outline = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
        pal.hasOutline = true;
        return true;
    }
    std::string style;
    // A material is named by one character, since each grid cell holds one.
    if (first.size() != 1 || !(words >> style >> r >> g >> b)) return false;
    Material m;
    if (!parseShading(style, m.shading)) return false;
    m.base = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
    // A repeated letter replaces the earlier entry, which is how a palette changes a colour it
    // took over through "use".
    pal.materials[first[0]] = m;
    return true;
}

bool readPoint(const std::string& word, float& x, float& y) { return std::sscanf(word.c_str(), "%f,%f", &x, &y) == 2; }

// Even-odd test at pixel centres: a pixel is inside if a ray to its right crosses the edges an odd
// number of times. Starting j at the last point closes the polygon, so the list must not be empty.
void fillPolygon(Shape& s, char m, const std::vector<std::pair<float, float>>& pts) {
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            bool in = false;
            for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                auto [xi, yi] = pts[i];
                auto [xj, yj] = pts[j];
                // Comparing both ends with the same strict test counts a shared corner once, and
                // skips level edges, where the division would be by zero.
                if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
            }
            if (in) s.set(x, y, m);
        }
}

// Bresenham's line for any direction, both ends included. The two tests are independent, so one
// step can move diagonally: (0,0) to (3,1) sets (0,0), (1,0), (2,1), (3,1).
void drawLine(Shape& s, char m, int x0, int y0, int x1, int y1) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
    for (;;) {
        s.set(x0, y0, m);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Copies the top half onto the bottom half: most craft are seen from above and are
// symmetric about their long axis, so only the top half is authored.
void reflectDown(Shape& s) {
    // With an odd height the middle row stays as drawn: for 5 rows, 0 and 1 go to 4 and 3.
    for (int y = 0; y < s.height / 2; ++y)
        for (int x = 0; x < s.width; ++x) s.set(x, s.height - 1 - y, s.at(x, y));
}

// Reads up to the grid's own "end", separate from the one that closes the craft. The Reader skips
// blank lines, so an empty row has to be written with dots.
void readGrid(Reader& r, Shape& s, int ox, int oy) {
    std::string line;
    std::vector<std::string> rows;
    while (r.next(line)) {
        // Indentation is removed and does not count as cells, so empty cells at the left must be
        // dots.
        size_t start = line.find_first_not_of(" \t");
        std::string row = line.substr(start);
        if (row == "end") break;
        rows.push_back(row);
    }
    if (s.width == 0) { // a grid without "size" gives the craft its size
        for (auto& row : rows) s.width = std::max<int>(s.width, static_cast<int>(row.size()));
        s.height = static_cast<int>(rows.size());
        s.cells.assign(static_cast<size_t>(s.width) * s.height, '.');
    }
    // Dots and spaces leave the cell below as it was, so grids can be laid over each other; '_' is
    // the letter that clears.
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] != '.' && rows[y][x] != ' ') {
                if (rows[y][x] == '_')
                    s.set(ox + static_cast<int>(x), oy + static_cast<int>(y), '.');
                else
                    s.set(ox + static_cast<int>(x), oy + static_cast<int>(y), rows[y][x]);
            }
}

bool isFillOp(const std::string& op) {
    return op == "rect" || op == "ellipse" || op == "line" || op == "dot" || op == "poly";
}

// One filled shape: "rect M X Y W H", "ellipse M CX CY RX RY", "line M X0 Y0 X1 Y1", "dot M X Y"
// or "poly M X,Y X,Y ...". The letter "_" clears instead of filling.
bool applyFillOp(const std::string& op, std::istringstream& words, Shape& s) {
    std::string mat;
    // Filling needs cells to exist, so a "size" or a grid has to come earlier in the craft.
    if (!(words >> mat) || mat.size() != 1 || s.width == 0) return false;
    char m = mat[0] == '_' ? '.' : mat[0];
    if (op == "rect") {
        int x, y, w, h;
        if (!(words >> x >> y >> w >> h)) return false;
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx) s.set(xx, yy, m);
    } else if (op == "ellipse") {
        float cx, cy, rx, ry;
        if (!(words >> cx >> cy >> rx >> ry)) return false;
        for (int yy = 0; yy < s.height; ++yy)
            for (int xx = 0; xx < s.width; ++xx) {
                // Measured from pixel centres: with centre 4 and radius 4 in both directions, the
                // middle rows fill columns 0 to 7.
                float nx = (xx + 0.5f - cx) / rx, ny = (yy + 0.5f - cy) / ry;
                if (nx * nx + ny * ny <= 1.0f) s.set(xx, yy, m);
            }
    } else if (op == "line") {
        int x0, y0, x1, y1;
        if (!(words >> x0 >> y0 >> x1 >> y1)) return false;
        drawLine(s, m, x0, y0, x1, y1);
    } else if (op == "dot") {
        int x, y;
        if (!(words >> x >> y)) return false;
        s.set(x, y, m);
    } else {
        // The caller has let only known operations through, so what remains here is "poly".
        std::vector<std::pair<float, float>> pts;
        std::string w;
        while (words >> w) {
            float x, y;
            if (!readPoint(w, x, y)) return false;
            pts.push_back({x, y});
        }
        if (pts.size() < 3) return false;
        fillPolygon(s, m, pts);
    }
    return true;
}

// Everything between "craft NAME" and its "end".
bool readCraft(Reader& r, const std::string& name, ArtLibrary& lib, std::string& error) {
    // The craft is built in a local Shape and stored only at its "end", so one that fails to parse
    // does not enter the library. Operations run in file order on the cells drawn so far.
    Shape s;
    s.name = name;
    std::string line;
    while (r.next(line)) {
        std::istringstream words(line);
        std::string op;
        words >> op;
        if (op == "end") {
            if (s.width == 0) {
                error = r.where() + "craft " + name + " has no size";
                return false;
            }
            lib.shapes[name] = s;
            return true;
        }
        bool ok = true;
        if (op == "palette") {
            std::string p;
            while (words >> p) s.paletteNames.push_back(p);
        } else if (op == "colour") {
            std::string mat;
            ok = static_cast<bool>(words >> mat) && parseColourLine(words, mat, s.local);
        } else if (op == "size") {
            // Setting the size also clears the cells, so anything drawn before it is lost.
            ok = static_cast<bool>(words >> s.width >> s.height) && s.width > 0 && s.height > 0;
            if (ok) s.cells.assign(static_cast<size_t>(s.width) * s.height, '.');
        } else if (op == "grid") {
            int ox = 0, oy = 0;
            // Offsets are optional and stay 0 when absent.
            words >> ox >> oy;
            readGrid(r, s, ox, oy);
        } else if (op == "reflect") {
            // Only what is already drawn is mirrored; later lines can add details to one side.
            reflectDown(s);
        } else if (op == "flip") { // upside down: a part that hangs below instead of above
            // Works from a copy, because the second half would otherwise read rows already
            // overwritten.
            Shape copy = s;
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x) s.set(x, y, copy.at(x, s.height - 1 - y));
        } else {
            ok = isFillOp(op) && applyFillOp(op, words, s);
        }
        if (!ok) {
            error = r.where() + "cannot read \"" + line + "\" in craft " + name;
            return false;
        }
    }
    error = r.where() + "craft " + name + " has no end";
    return false;
}

bool readPalette(Reader& r, const std::string& name, ArtLibrary& lib, std::string& error) {
    Palette pal;
    std::string line;
    while (r.next(line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "end") {
            lib.palettes[name] = pal;
            return true;
        }
        // Replaces everything gathered so far, so it belongs first in the block, and the palette
        // it names must have been read already. It takes a copy, so changes here do not reach the
        // other palette.
        if (first == "use") { // start from another palette
            std::string base;
            words >> base;
            auto it = lib.palettes.find(base);
            if (it == lib.palettes.end()) {
                error = r.where() + "unknown palette " + base;
                return false;
            }
            pal = it->second;
            continue;
        }
        if (!parseColourLine(words, first, pal)) {
            error = r.where() + "cannot read colour \"" + line + "\"";
            return false;
        }
    }
    error = r.where() + "palette " + name + " has no end";
    return false;
}

// On a clash the later palette wins, but one without an outline leaves the earlier outline in
// place.
void mergePalette(Palette& into, const Palette& from) {
    if (from.hasOutline) {
        into.outline = from.outline;
        into.hasOutline = true;
    }
    for (auto& [k, v] : from.materials) into.materials[k] = v;
}

} // namespace

// Adds to whatever the library already holds, so a file can use palettes from one read before it.
// After a failure the blocks completed earlier remain in the library.
bool readArtFile(const std::string& path, ArtLibrary& lib, std::string& error) {
    Reader r;
    r.path = path;
    r.in.open(path);
    if (!r.in) {
        error = "cannot open " + path;
        return false;
    }
    std::string line;
    while (r.next(line)) {
        std::istringstream words(line);
        std::string kind, name;
        words >> kind >> name;
        bool ok;
        if (kind == "palette")
            ok = readPalette(r, name, lib, error);
        else if (kind == "craft")
            ok = readCraft(r, name, lib, error);
        else {
            error = r.where() + "expected palette or craft, found \"" + line + "\"";
            return false;
        }
        if (!ok) return false;
    }
    return true;
}

Palette resolvePalette(const ArtLibrary& lib, const Shape& shape, const std::vector<std::string>& paints,
                       std::string& error) {
    Palette pal;
    auto add = [&](const std::string& name) {
        auto it = lib.palettes.find(name);
        if (it == lib.palettes.end())
            error = "unknown palette " + name + " for " + shape.name;
        else
            mergePalette(pal, it->second);
    };
    // The order sets the priority: the craft's named palettes first, the paints over them, and the
    // craft's own colours last, so a paint cannot change those.
    for (auto& n : shape.paletteNames) add(n);
    for (auto& n : paints) add(n);
    mergePalette(pal, shape.local);
    // Checks that each cell has a colour, which paintShape depends on. Only the first gap is
    // reported, and failure shows solely as a non-empty error, so the caller has to pass an empty
    // string.
    for (char c : shape.cells)
        if (c != '.' && !pal.materials.count(c) && error.empty())
            error = std::string("material '") + c + "' has no colour in " + shape.name;
    return pal;
}

namespace {

// Holds references, so the shape and palette must outlive it. Neighbour tests step past the edges
// and need Shape::at to answer '.' there.
struct Painter {
    const Shape& s;
    const Palette& pal;
    bool filled(int x, int y) const { return s.at(x, y) != '.'; }
    Shading shadingOf(char m) const {
        auto it = pal.materials.find(m);
        return it == pal.materials.end() ? Shading::Flat : it->second.shading;
    }
    // The vertical extent of the solid run through (x, y), optionally of one material only.
    void run(int x, int y, bool sameMaterial, int& top, int& bottom) const {
        // The starting cell must be filled: from an empty one, a same-material search would run on
        // through the emptiness outside.
        char m = s.at(x, y);
        auto part = [&](int yy) { return sameMaterial ? s.at(x, yy) == m : filled(x, yy); };
        top = y;
        while (part(top - 1)) --top;
        bottom = y;
        while (part(bottom + 1)) ++bottom;
    }
};

// Tone follows the position in the whole solid column, whatever its materials, so a hull of
// several metals is lit as one body. In a column of 11 rows, row 0 is the bright rim, 1 and 2 are
// light, 3 to 6 plain, 7 to 9 dark and 10 the darkest. The top test comes first, so a column one
// pixel high is bright.
Rgb shadeMetal(const Painter& p, int x, int y, Rgb base) {
    int top, bottom;
    p.run(x, y, false, top, bottom);
    // Runs from 0 at the top to 1 at the bottom; the maximum avoids dividing by zero for a single
    // pixel.
    float f = static_cast<float>(y - top) / std::max(1, bottom - top);
    Rgb c;
    if (!p.filled(x, y - 1))
        c = scaleColour(base, 1.22f, 34);
    else if (!p.filled(x, y + 1))
        c = scaleColour(base, 0.52f);
    else if (f < 0.3f)
        c = scaleColour(base, 1.1f, 12);
    else if (f > 0.68f)
        c = scaleColour(base, 0.72f);
    else
        c = base;
    // Catches light on the left edge, except on the top rim, which is bright already.
    if (!p.filled(x - 1, y) && p.filled(x, y - 1)) c = scaleColour(c, 1.08f, 6);
    char above = p.s.at(x, y - 1);
    // A different metal directly above casts a slight shadow, which makes the seam between two
    // plates visible.
    if (above != '.' && above != p.s.at(x, y) && p.shadingOf(above) == Shading::Metal) c = scaleColour(c, 0.82f);
    return c;
}

// Uses the run of its own material, so a window has its full range of tones wherever it sits in
// the hull.
Rgb shadeGlass(const Painter& p, int x, int y, Rgb base) {
    int top, bottom;
    p.run(x, y, true, top, bottom);
    float f = static_cast<float>(y - top) / std::max(1, bottom - top);
    if (bottom == top) return scaleColour(base, 1.15f, 16);
    if (f < 0.34f) return scaleColour(base, 1.25f, 24);
    if (f > 0.67f) return scaleColour(base, 0.66f);
    return base;
}

// The glint: the first two pixels of the top row of each separate piece of glass.
void addGlints(const Shape& s, const Palette& pal, Canvas& out) {
    std::vector<bool> seen(s.cells.size(), false);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            char m = s.at(x, y);
            auto it = pal.materials.find(m);
            if (it == pal.materials.end() || it->second.shading != Shading::Glass || seen[y * s.width + x]) continue;
            // Flood fill over the four direct neighbours, so panes touching only at a corner count
            // as separate. The scan goes row by row, which makes (x, y) the leftmost pixel of the
            // piece's top row.
            std::vector<std::pair<int, int>> stack{{x, y}};
            seen[y * s.width + x] = true;
            int size = 0;
            while (!stack.empty()) {
                auto [cx, cy] = stack.back();
                stack.pop_back();
                ++size;
                const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (auto& d : dirs) {
                    int nx = cx + d[0], ny = cy + d[1];
                    // The material test has to stand first: it rules out positions outside the
                    // shape before they are used as an index into seen.
                    if (s.at(nx, ny) == m && !seen[ny * s.width + nx]) {
                        seen[ny * s.width + nx] = true;
                        stack.push_back({nx, ny});
                    }
                }
            }
            if (size < 3) continue; // a one-pixel window has no room for a glint
            Rgb white{240, 250, 255};
            // The canvas has a border of one pixel, hence the 1 added to each cell position.
            out.set(x + 1, y + 1, mixColour(out.at(x + 1, y + 1), white, 0.85f));
            if (s.at(x + 1, y) == m && size >= 6) out.set(x + 2, y + 1, mixColour(out.at(x + 2, y + 1), white, 0.5f));
        }
}

} // namespace

// The canvas is two pixels larger each way, leaving room for the outline round a craft that
// touches its edges. Each material in the shape must be in the palette.
Canvas paintShape(const Shape& s, const Palette& pal) {
    Canvas out(s.width + 2, s.height + 2);
    Painter p{s, pal};
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            char m = s.at(x, y);
            if (m == '.') continue;
            const Material& mat = pal.materials.at(m);
            Rgb c = mat.base;
            switch (mat.shading) {
            case Shading::Metal: c = shadeMetal(p, x, y, mat.base); break;
            case Shading::Glass: c = shadeGlass(p, x, y, mat.base); break;
            case Shading::Glow: {
                // A pixel surrounded by its own material is the hot core and goes towards white;
                // the edge keeps the plain colour.
                bool inner = s.at(x - 1, y) == m && s.at(x + 1, y) == m && s.at(x, y - 1) == m && s.at(x, y + 1) == m;
                c = inner ? mixColour(mat.base, Rgb{255, 255, 240}, 0.6f) : mat.base;
                break;
            }
            case Shading::Flat: break;
            }
            out.set(x + 1, y + 1, c);
        }
    // Glints blend with the shaded glass, so they come after the loop has painted it.
    addGlints(s, pal, out);
    // Outline on the empty pixels next to the craft; a glow gets a dim halo instead.
    Canvas outlined = out;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // A cell painted pure black counts as empty here too and takes the outline colour if
            // it has a solid neighbour.
            if (!out.at(x, y).isEmpty()) continue;
            const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            bool nearSolid = false, nearGlow = false;
            Rgb glow;
            for (auto& d : dirs) {
                char m = s.at(x + d[0] - 1, y + d[1] - 1);
                if (m == '.') continue;
                if (pal.materials.at(m).shading == Shading::Glow) {
                    nearGlow = true;
                    glow = pal.materials.at(m).base;
                } else {
                    nearSolid = true;
                }
            }
            // Solid wins over glow, so the dark outline stays unbroken where an engine flame meets
            // the hull.
            if (nearSolid)
                outlined.set(x, y, pal.outline);
            else if (nearGlow)
                outlined.set(x, y, scaleColour(glow, 0.45f));
        }
    // Comes last, because a dimmed halo or a dark outline may itself fall under the floor.
    floorDarkPixels(outlined);
    return outlined;
}

// Works on a copy, and the same canvas and seed give the same wreck. Holes draw their numbers from
// one sequence, so an extra draw would change those after it.
Canvas wreckCanvas(const Canvas& painted, uint32_t seed) {
    Canvas out = painted;
    Random rnd(seed);
    // Scorch: darken and brown everything, more so where the noise says it burned.
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            Rgb c = out.at(x, y);
            if (c.isEmpty()) continue;
            float burn = fractalNoise(x * 0.15f, y * 0.15f, seed, 3);
            Rgb grey{static_cast<uint8_t>((c.r + c.g + c.b) / 3), static_cast<uint8_t>((c.r + c.g + c.b) / 3),
                     static_cast<uint8_t>((c.r + c.g + c.b) / 3)};
            Rgb burnt = mixColour(scaleColour(grey, 0.55f), Rgb{60, 36, 24}, 0.35f);
            // Noise up to 0.45 leaves the burnt tone, 0.7 goes halfway to soot and 0.95 all the
            // way.
            out.set(x, y, mixColour(burnt, Rgb{24, 18, 16}, std::clamp((burn - 0.45f) * 2.0f, 0.0f, 1.0f)));
        }
    // Holes torn through the hull, with glowing rims.
    int holes = 3 + static_cast<int>(rnd.next() % 3);
    for (int i = 0; i < holes; ++i) {
        // Centres keep to the middle two thirds of the width and the middle half of the height,
        // where the hull is likeliest.
        int cx = rnd.range(out.width / 6, out.width * 5 / 6), cy = rnd.range(out.height / 4, out.height * 3 / 4);
        // For a canvas 24 high the radius runs from 2 to just under 6.
        float radius = 2.0f + rnd.unit() * out.height / 6.0f;
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                // The noise shifts the distance by up to 1.25 either way, which makes the edge
                // ragged instead of round.
                float d = std::hypot(x - cx, y - cy) + (valueNoise(x * 0.5f, y * 0.5f, seed + i) - 0.5f) * 2.5f;
                // Skipping empty pixels keeps the glowing rim off the background and out of holes
                // torn earlier.
                if (out.at(x, y).isEmpty()) continue;
                if (d < radius)
                    out.set(x, y, Rgb{});
                else if (d < radius + 1.2f)
                    out.set(x, y, Rgb{230, 110, 30});
            }
    }
    floorDarkPixels(out);
    return out;
}
