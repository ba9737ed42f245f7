// effects.cpp: code-drawn flight images. Colours are stepped through short ramps rather than
// blended smoothly, so the effects sit with the hand-shaded craft.
#include "effects.h"
#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;

// Steps must be stored from hottest to coldest, because fromRamp takes the first one that fits. In
// ascending order the coolest step would match nearly every heat and the brighter ones would never
// show.
struct RampStep {
    float from; // lowest heat that gets this colour
    Rgb colour;
};

// Walks down the ramp and returns the first step whose threshold the heat reaches, so colours
// change in hard bands. With kFire, a heat of 0.6 fails 1.00 and 0.78, then passes 0.56 and gives
// orange.
Rgb fromRamp(const std::vector<RampStep>& ramp, float heat) {
    for (const RampStep& s : ramp)
        if (heat >= s.from) return s.colour;
    // Heat below the last threshold, or an empty ramp, ends here with a default Rgb. With kFire
    // that is anything under 0.08.
    return {};
}

// The fire ramp, hottest first.
const std::vector<RampStep> kFire = {
    {1.00f, {255, 252, 220}}, {0.78f, {255, 226, 110}}, {0.56f, {252, 160, 44}},
    {0.38f, {222, 86, 26}},   {0.22f, {140, 42, 24}},   {0.08f, {74, 44, 40}},
};

// The light of a hot burst: white at the core through yellow and orange to a dim red rim, the
// rim torn by noise so no two frames read as the same disc.
Rgb fireAt(float heat) { return fromRamp(kFire, heat); }

// Each pixel's distance from the centre is measured in radii and pushed in or out by noise, then
// turned into a heat for fireAt. With heat 1.25 and neutral noise of 0.5, a pixel at d 0.2 gets
// 1.0 and is white, while one at d 0.5 gets 0.625 and is orange.
Canvas fireball(int size, float radius, float heat, float holes, uint32_t seed) {
    Canvas c(size, size);
    float mid = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float n = fractalNoise(x * 0.22f, y * 0.22f, seed, 3);
            float d = std::hypot(x + 0.5f - mid, y + 0.5f - mid) / radius + (n - 0.5f) * 0.55f;
            if (d >= 1.0f) continue;
            // The threshold grows with d, so gaps open towards the rim first and the core holds
            // longest. The offset seed keeps the holes from following the same noise as the ragged
            // edge. Zero holes skips the test.
            if (holes > 0 && fractalNoise(x * 0.3f, y * 0.3f, seed + 7, 2) < holes * d) continue;
            float h = (1.0f - d) * heat + (n - 0.5f) * 0.3f;
            c.set(x, y, fireAt(h));
        }
    floorDarkPixels(c);
    return c;
}

// Builds a cloud from four overlapping discs and shades each pixel by the disc it sits deepest in.
// Offsets and disc sizes all scale with radius, so calling it with the same seed and a larger
// radius grows the same cloud instead of drawing a new one.
Canvas smokePuffs(int size, float radius, Rgb light, Rgb dark, float holes, uint32_t seed) {
    Canvas c(size, size);
    Random rnd(seed);
    struct Puff {
        float x, y, r;
    };
    std::vector<Puff> puffs;
    // The braces evaluate in order, so each puff draws its x, y and radius from the generator in
    // that sequence. Reordering or adding a draw changes the layout for every existing seed.
    for (int i = 0; i < 4; ++i)
        puffs.push_back({size / 2.0f + (rnd.unit() - 0.5f) * radius, size / 2.0f + (rnd.unit() - 0.5f) * radius,
                         radius * (0.5f + rnd.unit() * 0.35f)});
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Starts beyond 1, the edge of a puff, so a pixel that no puff covers fails the test
            // below and stays unset.
            float best = 2;
            float lit = 0;
            for (const Puff& p : puffs) {
                float dx = (x + 0.5f - p.x) / p.r, dy = (y + 0.5f - p.y) / p.r;
                float d = std::sqrt(dx * dx + dy * dy);
                // Distances are relative to each puff's own radius, so the winner is the puff
                // whose centre is nearest in proportion to its size. Its lighting alone is used,
                // which leaves a visible seam between neighbouring puffs.
                if (d < best) {
                    best = d;
                    lit = -(dx + dy) * 0.5f; // upper-left side of each puff is lit
                }
            }
            if (best >= 1.0f) continue;
            if (holes > 0 && valueNoise(x * 0.6f, y * 0.6f, seed + 3) < holes * best) continue;
            // Turns the lighting into three flat tones. At dx and dy of -0.5, lit is 0.5 and t is
            // 0.2, giving light; at +0.5 each, t is 0.8, giving dark; a puff's centre has t 0.5
            // and gets the half mix.
            float t = std::clamp(0.5f - lit * 0.6f, 0.0f, 1.0f);
            Rgb col = t < 0.35f ? light : (t < 0.7f ? mixColour(light, dark, 0.5f) : dark);
            c.set(x, y, col);
        }
    floorDarkPixels(c);
    return c;
}

// Sparks thrown out of a burst: short streaks pointing away from the centre, hot at the tip.
void throwSparks(Canvas& c, int count, float inner, float outer, float heat, uint32_t seed) {
    Random rnd(seed);
    // Taken from the width and used for both axes, so the canvas has to be square for the burst to
    // be centred.
    float mid = c.width / 2.0f;
    for (int i = 0; i < count; ++i) {
        // Each spark owns an equal slice of the circle and is shifted by at most 60 percent of it,
        // so the sparks look irregular without bunching up.
        float angle = (i + rnd.unit() * 0.6f) * 2.0f * kPi / count;
        // The tip lands in the outer 40 percent of the span. With inner 9 and outer 14 it falls
        // between 12 and 14.
        float reach = inner + (outer - inner) * (0.6f + 0.4f * rnd.unit());
        // Half-pixel steps keep a slanted streak from breaking up. Running from tail to tip also
        // means that where two samples hit one pixel, the hotter one is written last and stays.
        for (float r = reach - 2.5f; r <= reach; r += 0.5f) {
            float t = (r - reach + 2.5f) / 2.5f; // 0 at the tail, 1 at the tip
            int x = static_cast<int>(mid + std::cos(angle) * r), y = static_cast<int>(mid + std::sin(angle) * r);
            c.set(x, y, fireAt(heat * (0.55f + 0.45f * t)));
        }
    }
}

// A torn hull plate tumbling out of the flash: dark metal with one lit edge, so the pieces a
// wreck throws read as pieces.
void drawShard(Canvas& c, int cx, int cy) {
    const char* shard[] = {"..lm..", ".lmmd.", "lmmdd.", ".mdd..", "..d..."};
    Rgb lit{200, 196, 188}, metal{104, 100, 104}, dark{52, 48, 56};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            char k = shard[y][x];
            // The offsets put the middle of the 6 by 5 pattern on the given point. For the blast's
            // 17, 15 it covers columns 14 to 19 and rows 13 to 17. Dots are skipped, so the flash
            // behind shows around the plate.
            if (k != '.') c.set(cx - 3 + x, cy - 2 + y, k == 'l' ? lit : k == 'm' ? metal : dark);
        }
}

// The large burst's four looks, in the order it plays them (and in which a debris trail shows
// them from its head back): a white flash with a shard in it, a fireball, the fireball breaking
// into smoke as sparks fly out, and the smoke thinning with the last embers in it.
Canvas blastFrame(int frame) {
    constexpr int kSize = 32;
    Canvas c(kSize, kSize);
    float mid = kSize / 2.0f;
    switch (frame) {
    case 0:
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                float d = std::hypot(x + 0.5f - mid, y + 0.5f - mid) / 9.0f +
                          (fractalNoise(x * 0.35f, y * 0.35f, 880, 2) - 0.5f) * 0.4f;
                // The heat runs from 1.5 at the centre to about 0.4 at the edge, so the flash is
                // white out to d 0.45 and stops at deep orange, without the two darkest ramp
                // colours.
                if (d < 1.0f) c.set(x, y, fireAt(1.5f - d * 1.1f));
            }
        // Sparks begin around the flash's 9-pixel radius and the shard is drawn last, so neither
        // the flash nor the sparks cover the plate.
        throwSparks(c, 8, 9.0f, 14.0f, 1.1f, 881);
        drawShard(c, 17, 15);
        break;
    case 1: c = fireball(kSize, 12.5f, 1.25f, 0.0f, 901); break;
    case 2: {
        Rgb ash{112, 100, 96}, soot{66, 58, 60};
        // The smoke is laid down before the fire so that the flames sit over it. The fire's lower
        // heat and its holes keep it from hiding the whole cloud, and the sparks go on after both.
        Canvas smoke = smokePuffs(kSize, 10.5f, ash, soot, 0.25f, 902);
        Canvas fire = fireball(kSize, 11.0f, 0.75f, 0.45f, 903);
        c = smoke;
        blitOver(c, fire, 0, 0);
        throwSparks(c, 6, 12.0f, 15.5f, 0.95f, 904);
        break;
    }
    // Any frame value other than 0, 1 or 2 also ends up here.
    default: {
        Rgb ash{96, 92, 96}, soot{54, 52, 60};
        c = smokePuffs(kSize, 12.0f, ash, soot, 0.8f, 905);
        Random rnd(906);
        // Embers are scattered up to 9 pixels either side of the middle on each axis, without
        // checking for smoke beneath them, so some can hang in the open. Heat 0.6 makes them
        // orange.
        for (int i = 0; i < 4; ++i)
            c.set(static_cast<int>(mid + (rnd.unit() - 0.5f) * 18), static_cast<int>(mid + (rnd.unit() - 0.5f) * 18),
                  fireAt(0.6f));
        break;
    }
    }
    // The helpers have already done this to their own canvases, but the flash, sparks, shard and
    // embers were added afterwards and need the pass too.
    floorDarkPixels(c);
    return c;
}

// A projectile's hit: a white star that is unmistakable for one moment, a ring of sparks,
// sparks flying apart, and the embers. The first frame is also the rock a breaking asteroid throws.
Canvas sparkFrame(int frame) {
    constexpr int kSize = 12;
    Canvas c(kSize, kSize);
    Rgb white{255, 255, 240}, pale{255, 244, 170}, yellow{255, 214, 80}, orange{250, 140, 40}, red{190, 60, 30};
    int m = kSize / 2;
    if (frame == 0) {
        // A white-hot chip flashing four short rays: a hit, or a glowing rock flying off.
        const char* chip[] = {"..pp..", ".pwwp.", "pwwwwy", "pwwwwy", ".ywwo.", "..oo.."};
        // The 6 by 6 chip fills columns and rows 3 to 8 of the 12-pixel canvas.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                char k = chip[y][x];
                Rgb col = k == 'w' ? white : k == 'p' ? pale : k == 'y' ? yellow : k == 'o' ? orange : Rgb{};
                if (k != '.') c.set(m - 3 + x, m - 3 + y, col);
            }
        // The canvas has an even size and so no single middle pixel. The rays are shared between
        // the two middle rows and columns like a pinwheel: right on row 5, left on row 6, down on
        // column 6, up on column 5. At i 4 they touch the chip's edge, and at i 5 they reach one
        // pixel further in the darker colour.
        for (int i = 4; i <= 5; ++i) {
            Rgb ray = i == 4 ? pale : yellow;
            c.set(m + i - 1, m - 1, ray);
            c.set(m - i, m, ray);
            c.set(m, m + i - 1, ray);
            c.set(m - 1, m - i, ray);
        }
    } else if (frame == 1) {
        for (int i = 0; i < 12; ++i) {
            float a = i * 2 * kPi / 12;
            // Twelve points 30 degrees apart alternate between radius 3.2 in pale and 4.6 in
            // yellow, so the ring looks like loose sparks and not a solid circle.
            float r = 3.2f + (i % 2) * 1.4f;
            c.set(m + static_cast<int>(std::round(std::cos(a) * r)), m + static_cast<int>(std::round(std::sin(a) * r)),
                  i % 2 ? yellow : pale);
        }
        c.set(m, m, pale);
        c.set(m - 1, m, yellow);
        c.set(m, m - 1, yellow);
    } else {
        Random rnd(40 + frame);
        int count = frame == 2 ? 9 : 5;
        // The last radius of 5.2 rounds to an offset of at most 5, so the embers stay within
        // columns and rows 1 to 11. From 5.5 upwards an offset could round to 6 and leave the
        // canvas.
        float r = frame == 2 ? 4.0f : 5.2f;
        for (int i = 0; i < count; ++i) {
            float a = i * 2 * kPi / count + rnd.unit() * 0.5f;
            int x = m + static_cast<int>(std::round(std::cos(a) * r));
            int y = m + static_cast<int>(std::round(std::sin(a) * r));
            c.set(x, y, frame == 2 ? yellow : red);
            // Adds an orange tail one pixel towards the middle column, so each spark seems to fly
            // outwards. The last frame has bare embers with no tail.
            if (frame == 2) c.set(x + (x > m ? -1 : 1), y, orange);
        }
    }
    floorDarkPixels(c);
    return c;
}

// The frame number indexes four-entry tables directly, so it must be 0 to 3.
Canvas flameFrame(int frame) {
    // Hottest and longest first; it is left behind as a trail, so it only shrinks.
    const float rx[4] = {4.6f, 3.4f, 2.3f, 1.4f}, ry[4] = {2.6f, 2.0f, 1.5f, 1.0f};
    const Rgb core[4] = {{255, 255, 230}, {255, 214, 100}, {236, 120, 40}, {150, 52, 26}};
    const Rgb edge[4] = {{255, 190, 60}, {236, 124, 36}, {170, 60, 28}, {96, 34, 22}};
    Canvas c(10, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) {
            float nx = (x + 0.5f - 5.0f) / rx[frame], ny = (y + 0.5f - 3.0f) / ry[frame];
            // This is the squared ellipse distance, so the core limit of 0.35 is about 0.59 of the
            // radius. In frame 0 the pixel at 9, 3 comes to about 0.99 and just counts as edge, so
            // the longest flame fills the full 10-pixel width.
            float d = nx * nx + ny * ny;
            if (d <= 1.0f) c.set(x, y, d < 0.35f ? core[frame] : edge[frame]);
        }
    floorDarkPixels(c);
    return c;
}

// A capsule of light: white core, bright middle, dim rim.
Canvas glowCapsule(int w, int h, Rgb colour, float coreSize = 0.45f) {
    Canvas c(w, h);
    Rgb core = mixColour(colour, Rgb{255, 255, 255}, 0.75f);
    Rgb rim = scaleColour(colour, 0.6f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float nx = (x + 0.5f - w / 2.0f) / (w / 2.0f), ny = (y + 0.5f - h / 2.0f) / (h / 2.0f);
            // Scaling each axis by its own half-size makes this an ellipse that fits the canvas
            // exactly. In a 5 by 5 pellet the centre and its four direct neighbours (d 0.4) are
            // core, the diagonals (0.57) take the plain colour, pixels two away (0.8) are rim, and
            // the corners (1.13) stay unset.
            float d = std::sqrt(nx * nx + ny * ny);
            if (d > 1.0f) continue;
            c.set(x, y, d < coreSize ? core : (d < 0.78f ? colour : rim));
        }
    floorDarkPixels(c);
    return c;
}

Canvas chargeBall(int w, int h, Rgb colour) {
    Canvas c = glowCapsule(w, h, colour, 0.5f);
    Rgb ring = mixColour(colour, Rgb{255, 255, 255}, 0.4f);
    // The bottom row is the top row turned half round, so the dashes do not line up vertically. At
    // width 14 the top gets columns 1, 4, 7 and 10, and the bottom 12, 9, 6 and 3.
    for (int x = 1; x < w - 1; x += 3) { // a crackling ring around the ball
        c.set(x, 0, ring);
        c.set(w - 1 - x, h - 1, ring);
    }
    floorDarkPixels(c);
    return c;
}

// Draws just three rows, the top, the middle and the bottom, so a height above 3 would leave
// unfilled rows between them.
Canvas beamSegment(int w, int h, Rgb colour) {
    Canvas c(w, h);
    for (int x = 0; x < w; ++x) {
        c.set(x, 0, scaleColour(colour, 0.65f));
        // Every fourth column is brighter. With a width that is a multiple of 4, such as 16, the
        // rhythm carries on unbroken when segments are laid end to end.
        c.set(x, h / 2, mixColour(colour, Rgb{255, 255, 255}, x % 4 == 0 ? 0.9f : 0.6f));
        c.set(x, h - 1, scaleColour(colour, 0.65f));
    }
    floorDarkPixels(c);
    return c;
}

Canvas laserLine(int w, Rgb colour) {
    Canvas c(w, 2);
    for (int x = 0; x < w; ++x) {
        // Runs from 0 at the left to 1 at the right, so the width must be at least 2 to avoid
        // dividing by zero. At width 24 the dim tail below 0.15 is columns 0 to 3, which makes the
        // line point right.
        float t = static_cast<float>(x) / (w - 1);
        Rgb top = mixColour(colour, Rgb{255, 255, 255}, 0.7f);
        if (t < 0.15f) top = scaleColour(colour, 0.7f);
        c.set(x, 0, top);
        c.set(x, 1, t < 0.15f ? scaleColour(colour, 0.5f) : colour);
    }
    floorDarkPixels(c);
    return c;
}

Canvas ionBolt(Rgb colour) {
    Canvas c(12, 6);
    // Values stay between 1 and 4 because the loop also draws one row below the core and, in every
    // third column, one row above. That uses rows 0 to 5, the full height.
    const int zig[12] = {3, 2, 1, 2, 3, 4, 3, 2, 1, 2, 3, 3};
    Rgb core = mixColour(colour, Rgb{255, 255, 255}, 0.7f);
    for (int x = 0; x < 12; ++x) {
        c.set(x, zig[x], core);
        c.set(x, zig[x] + 1, colour);
        if (x % 3 == 0) c.set(x, zig[x] - 1, scaleColour(colour, 0.6f));
    }
    floorDarkPixels(c);
    return c;
}

Canvas shockBomb(Rgb colour) {
    Canvas c(10, 10);
    Rgb core = mixColour(colour, Rgb{255, 255, 255}, 0.8f);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            float d = std::hypot(x + 0.5f - 5, y + 0.5f - 5);
            // Distances from 3 to 4 match no branch and leave a clear gap between the ball and its
            // outer ring. The parity test keeps every other pixel of that ring, so it looks like a
            // crackle.
            if (d < 2.0f)
                c.set(x, y, core);
            else if (d < 3.0f)
                c.set(x, y, colour);
            else if (d >= 4.0f && d < 5.0f && (x + y) % 2 == 0)
                c.set(x, y, scaleColour(colour, 0.8f));
        }
    floorDarkPixels(c);
    return c;
}

Canvas flameBolt(Rgb colour) {
    // A teardrop with its round head forward.
    Canvas c(12, 6);
    Rgb core = mixColour(colour, Rgb{255, 255, 220}, 0.75f);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x) {
            float t = x / 11.0f;
            // The half-height grows with the square of t, from 0.6 at the tail to about 2.6 at
            // column 10. That gives two rows at column 0, four at column 9 and all six at column
            // 10, and the last column is left unset.
            float half = 0.6f + 2.4f * t * t;
            float dy = std::fabs(y + 0.5f - 3.0f);
            if (dy > half || x > 10) continue;
            c.set(x, y, (dy < half * 0.4f && t > 0.5f) ? core : (t < 0.35f ? scaleColour(colour, 0.6f) : colour));
        }
    floorDarkPixels(c);
    return c;
}

struct ShotColours {
    Rgb friendly, enemy;
};

// Builds the image names from the shot's name plus _f or _e, so "plasma" yields shot_plasma_f and
// shot_plasma_e. Renaming a shot changes the names of both images.
void addPair(std::vector<NamedImage>& out, const std::string& name, Canvas friendly, Canvas enemy) {
    out.push_back({"shot_" + name + "_f", friendly});
    out.push_back({"shot_" + name + "_e", enemy});
}

// 3x5 letters, a row of three bits each, top row first.
const char* tinyGlyph(char ch) {
    // A new glyph needs exactly fifteen digits, because drawTinyText reads that many without
    // checking the length. In T, 111 is the top bar and the four 010 groups are the stem.
    switch (ch) {
    case '0': return "111101101101111";
    case '1': return "010110010010111";
    case '2': return "111001111100111";
    case '3': return "111001111001111";
    case '4': return "101101111001001";
    case '5': return "111100111001111";
    case '6': return "111100111101111";
    case '7': return "111001010010010";
    case '8': return "111101111101111";
    case '9': return "111101111001111";
    case 'A': return "010101111101101";
    case 'E': return "111100110100111";
    case 'G': return "111100101101111";
    case 'R': return "110101110101101";
    case 'T': return "111010010010010";
    case '/': return "001001010100100";
    default: return nullptr;
    }
}

// Rotates a seven-point arrow about the centre of the box and fills it with the letter A, which
// the caller's palette must define. The farthest point is the tip, 8.5 from the centre, so every
// rotation fits within the 18-pixel height.
Shape arrowShape(float angle) {
    Shape s;
    s.name = "arrow";
    s.width = 38;
    s.height = 18;
    s.cells.assign(static_cast<size_t>(s.width) * s.height, '.');
    // Pointing right at angle 0: a shaft and a broad head, centred on the box.
    const float pts[7][2] = {{-7, -2}, {1, -2}, {1, -6}, {8.5f, 0}, {1, 6}, {1, 2}, {-7, 2}};
    float ca = std::cos(angle), sa = std::sin(angle);
    std::vector<std::pair<float, float>> poly;
    // A plain rotation about 19, 9. Rows count downwards, so a growing angle turns the arrow
    // clockwise on screen.
    for (auto& p : pts) poly.push_back({19 + p[0] * ca - p[1] * sa, 9 + p[0] * sa + p[1] * ca});
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            bool in = false;
            // Even-odd test: each outline edge crossed to the right of the pixel's centre flips
            // the answer, so an odd number means inside. The first comparison passes only edges
            // that span this row, which also rules out level edges and keeps the divisor from
            // being zero.
            for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
                if ((poly[i].second > py) != (poly[j].second > py) &&
                    px < (poly[j].first - poly[i].first) * (py - poly[i].second) / (poly[j].second - poly[i].second) +
                             poly[i].first)
                    in = !in;
            if (in) s.set(x, y, 'A');
        }
    return s;
}

} // namespace

// Index i of a glyph is column i % 3 and row i / 3, with x and y as the top-left corner of the
// first letter.
void drawTinyText(Canvas& c, int x, int y, const std::string& text, Rgb colour) {
    for (char ch : text) {
        const char* g = tinyGlyph(ch);
        if (g)
            for (int i = 0; i < 15; ++i)
                if (g[i] == '1') c.set(x + i % 3, y + i / 3, colour);
        // Three pixels of letter and one of gap. This runs for characters without a glyph too, so
        // a space or an unsupported letter leaves a blank cell.
        x += 4;
    }
}

std::vector<NamedImage> drawExplosionFrames() {
    std::vector<NamedImage> out;
    // Image names count from 1 while the frame functions count from 0, so fx_hit1 is
    // sparkFrame(0).
    for (int f = 0; f < 4; ++f) out.push_back({"fx_hit" + std::to_string(f + 1), sparkFrame(f)});
    for (int f = 0; f < 4; ++f) out.push_back({"fx_blast" + std::to_string(f + 1), blastFrame(f)});
    for (int f = 0; f < 4; ++f) {
        float t = f / 3.0f;
        Rgb light = mixColour(Rgb{170, 168, 172}, Rgb{92, 90, 98}, t),
            dark = mixColour(Rgb{96, 94, 104}, Rgb{48, 46, 56}, t);
        // All four frames share seed 300, so the same puffs swell from radius 3.5 to 7.7 while
        // they darken and the holes widen from 0 to 0.6. A different seed per frame would make the
        // cloud jump.
        out.push_back(
            {"fx_smoke" + std::to_string(f + 1), smokePuffs(16, 3.5f + f * 1.4f, light, dark, t * 0.6f, 300)});
    }
    for (int f = 0; f < 4; ++f) out.push_back({"fx_flame" + std::to_string(f + 1), flameFrame(f)});
    for (int f = 0; f < 4; ++f) {
        float t = f / 3.0f;
        Rgb light = mixColour(Rgb{120, 104, 92}, Rgb{72, 64, 62}, t),
            dark = mixColour(Rgb{70, 60, 56}, Rgb{40, 36, 40}, t);
        // Works like the smoke above, with one shared seed, but smaller and browner.
        Canvas fume = smokePuffs(14, 3 + f * 1.2f, light, dark, t * 0.7f, 500);
        if (f == 0) { // a last spark as the systems die
            fume.set(7, 6, Rgb{255, 220, 110});
            fume.set(8, 6, Rgb{250, 150, 50});
        }
        out.push_back({"fx_fume" + std::to_string(f + 1), fume});
    }
    return out;
}

std::vector<NamedImage> drawShotGlows() {
    std::vector<NamedImage> out;
    const Rgb cyan{80, 200, 255}, red{255, 76, 48};
    // Both sides of a pair get the same shape and size and differ just in colour.
    addPair(out, "plasma", glowCapsule(12, 4, cyan), glowCapsule(12, 4, red));
    addPair(out, "heavy", glowCapsule(16, 6, Rgb{110, 170, 255}), glowCapsule(16, 6, Rgb{255, 110, 40}));
    addPair(out, "laser", laserLine(24, Rgb{90, 255, 120}), laserLine(24, Rgb{255, 64, 64}));
    addPair(out, "charge", chargeBall(14, 10, Rgb{170, 210, 255}), chargeBall(14, 10, Rgb{210, 110, 255}));
    addPair(out, "beam", beamSegment(16, 3, Rgb{90, 150, 255}), beamSegment(16, 3, Rgb{255, 60, 50}));
    addPair(out, "pellet", glowCapsule(5, 5, Rgb{150, 255, 150}, 0.5f), glowCapsule(5, 5, Rgb{255, 190, 60}, 0.5f));
    addPair(out, "flame", flameBolt(Rgb{255, 196, 70}), flameBolt(Rgb{255, 110, 40}));
    addPair(out, "shock", shockBomb(Rgb{120, 220, 255}), shockBomb(Rgb{255, 160, 60}));
    addPair(out, "ion", ionBolt(Rgb{110, 255, 140}), ionBolt(Rgb{255, 230, 80}));
    addPair(out, "needle", glowCapsule(10, 3, Rgb{190, 255, 255}, 0.6f), glowCapsule(10, 3, Rgb{255, 200, 120}, 0.6f));
    addPair(out, "super", glowCapsule(18, 10, Rgb{255, 236, 120}, 0.5f), glowCapsule(18, 10, Rgb{255, 90, 200}, 0.5f));
    addPair(out, "stream", glowCapsule(8, 3, Rgb{120, 230, 255}), glowCapsule(8, 3, Rgb{255, 150, 60}));
    return out;
}

std::vector<NamedImage> drawHudMarks() {
    std::vector<NamedImage> out;
    Palette pal;
    pal.outline = {48, 22, 12};
    pal.materials['A'] = {Shading::Metal, {250, 196, 56}};
    const char* names[8] = {"n", "ne", "e", "se", "s", "sw", "w", "nw"};
    for (int i = 0; i < 8; ++i) {
        // Step 0 is minus 90 degrees, which is up, and each step adds 45, so step 2 is angle 0 and
        // matches "e". The names array must keep this order.
        float angle = -kPi / 2 + i * kPi / 4; // clockwise from up, as the arrow table runs
        out.push_back({std::string("arrow_") + names[i], paintShape(arrowShape(angle), pal)});
    }
    Canvas marker(70, 14);
    Rgb frame{90, 200, 255}, text{255, 224, 96};
    for (int i = 0; i < 6; ++i) { // corner brackets around the word
        marker.set(1 + i, 1, frame);
        marker.set(68 - i, 1, frame);
        marker.set(1 + i, 12, frame);
        marker.set(68 - i, 12, frame);
    }
    for (int y = 1; y <= 12; ++y) {
        marker.set(1, y, frame);
        marker.set(68, y, frame);
    }
    // The word has its own canvas so that the rim test below sees letters only. Drawn straight
    // onto the marker, the brackets would be given a rim as well.
    Canvas word(70, 14);
    // Six letters take 23 pixels, columns 24 to 46, which leaves 24 free on the left and 23 on the
    // right.
    drawTinyText(word, 24, 4, "TARGET", text);
    for (int y = 0; y < 14; ++y) // a dark rim around each letter so it reads over stars
        for (int x = 0; x < 70; ++x) {
            if (!word.at(x, y).isEmpty()) continue;
            // Only the four direct neighbours count, so the rim has no diagonal corners. At the
            // borders this asks the canvas for coordinates one step outside it.
            bool near = !word.at(x - 1, y).isEmpty() || !word.at(x + 1, y).isEmpty() || !word.at(x, y - 1).isEmpty() ||
                        !word.at(x, y + 1).isEmpty();
            if (near) marker.set(x, y, Rgb{40, 30, 16});
        }
    blitOver(marker, word, 0, 0);
    floorDarkPixels(marker);
    out.push_back({"marker", marker});
    // A small bead lit from the upper left: a bright middle, mid grey above and to the left,
    // darker grey below and to the right. The corners stay unset to make it look round.
    Canvas link(3, 3);
    link.set(1, 0, Rgb{150, 150, 162});
    link.set(0, 1, Rgb{150, 150, 162});
    link.set(1, 1, Rgb{226, 226, 236});
    link.set(2, 1, Rgb{100, 100, 112});
    link.set(1, 2, Rgb{100, 100, 112});
    out.push_back({"towlink", link});
    return out;
}

Canvas drawAsteroid(int w, int h, uint32_t seed, const Palette& pal) {
    // Looks up a material's base colour and falls back to a built-in one, so a palette lacking R,
    // r or L still gives a complete rock.
    auto colour = [&](char m, Rgb fallback) {
        auto it = pal.materials.find(m);
        return it == pal.materials.end() ? fallback : it->second.base;
    };
    Rgb rock = colour('R', {130, 120, 110}), dark = colour('r', {70, 62, 58}), glint = colour('L', {200, 190, 170});
    // The count test comes first because at throws when the key is missing.
    bool glowingVeins = pal.materials.count('L') && pal.materials.at('L').shading == Shading::Glow;
    Canvas c(w, h);
    float cx = w / 2.0f, cy = h / 2.0f;
    Random rnd(seed);
    struct Crater {
        float x, y, r;
    };
    std::vector<Crater> craters;
    // Larger rocks get more and bigger craters. At width 36 there are 4, with radii from 1.5 up to
    // 5.5.
    for (int i = 0; i < 2 + w / 14; ++i)
        craters.push_back(
            {cx + (rnd.unit() - 0.5f) * w * 0.6f, cy + (rnd.unit() - 0.5f) * h * 0.6f, 1.5f + rnd.unit() * w / 9.0f});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The divisor is one pixel short of the half-size, which keeps a margin for the
            // outline added at the end. Width and height must be above 2, or it reaches zero.
            float nx = (x + 0.5f - cx) / (w / 2.0f - 1), ny = (y + 0.5f - cy) / (h / 2.0f - 1);
            float angle = std::atan2(ny, nx);
            // The noise is sampled around a circle and not by the angle itself, so the outline
            // joins up where atan2 jumps from pi to minus pi.
            float edge = 0.82f + 0.18f * valueNoise(std::cos(angle) * 2 + 3, std::sin(angle) * 2 + 3, seed);
            float d = std::sqrt(nx * nx + ny * ny);
            if (d > edge) continue;
            // Lambert light from the upper left on a squashed sphere, roughened by noise.
            float nz = std::sqrt(std::max(0.0f, 1 - (d / edge) * (d / edge)));
            float light = (-nx * 0.55f - ny * 0.65f + nz * 0.55f) +
                          (fractalNoise(x * 0.25f, y * 0.25f, seed + 5, 3) - 0.5f) * 0.5f;
            for (const Crater& k : craters) {
                float kd = std::hypot(x + 0.5f - k.x, y + 0.5f - k.y);
                // The crater floor is darkened, and its rim is dark on the upper left and bright
                // on the lower right, the reverse of the rock itself, so it looks sunken.
                // Overlapping craters add up.
                if (kd < k.r) light += (kd < k.r * 0.7f) ? -0.35f : 0.25f * ((k.x - x) + (k.y - y) > 0 ? -1 : 1);
            }
            Rgb col;
            // With glowing veins, L is the fire colour, so the lit side uses brightened rock
            // instead of being tinted with it.
            Rgb highlight = glowingVeins ? scaleColour(rock, 1.3f, 10) : mixColour(rock, glint, 0.5f);
            if (light > 0.75f)
                col = highlight;
            else if (light > 0.35f)
                col = rock;
            else if (light > 0.0f)
                col = mixColour(rock, dark, 0.55f);
            else
                col = dark;
            // Darkens a band about 1.5 pixels wide along the shadowed edge, with the pixel width
            // converted to the scale of d. The vein test comes later, so a crack can still cut
            // through it.
            if (d > edge - 1.5f / (w / 2.0f - 1) && light < 0.2f) col = scaleColour(dark, 0.7f);
            // Thin cracks of fire along the noise's middle contour, only on the shadowed side.
            if (glowingVeins && std::fabs(fractalNoise(x * 0.12f, y * 0.12f, seed + 11, 2) - 0.5f) < 0.035f &&
                light < 0.5f)
                col = glint;
            c.set(x, y, col);
        }
    // Outline like the craft, so rocks read over bright nebulae.
    Canvas outlined = c;
    Rgb line = pal.hasOutline ? pal.outline : scaleColour(dark, 0.4f);
    // Neighbours are read from c while the line goes into the copy. Writing into c would make each
    // new outline pixel count as rock and spread the line across the empty space.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (c.at(x, y).isEmpty() && (!c.at(x - 1, y).isEmpty() || !c.at(x + 1, y).isEmpty() ||
                                         !c.at(x, y - 1).isEmpty() || !c.at(x, y + 1).isEmpty()))
                outlined.set(x, y, line);
    floorDarkPixels(outlined);
    return outlined;
}
