// appicon.cpp: the desktop icon at the sizes of the hicolor theme: the window icon's device of
// the old ones (a green crystal in a bronze hexagon), drawn afresh at each size with real
// transparency instead of scaled up from the 32-pixel window icon, so every size stays sharp.
// Usage: appicon OUTPUT_FOLDER NAME SIZE...; writes OUTPUT_FOLDER/SIZExSIZE/apps/NAME.png.
#include <SDL.h>
#include <SDL_image.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Colour {
    float r, g, b;
};
Colour scaled(Colour c, float k) { return {c.r * k, c.g * k, c.b * k}; }

// The window icon's colours (content/screens/logos.txt, "device").
constexpr Colour BRONZE = {192, 138, 64}, DARK = {74, 44, 16}, CRYSTAL = {96, 255, 176};
constexpr float PI = 3.14159265f;
constexpr int SUPERSAMPLE = 4; // per axis: 16 samples a pixel give smooth edges at 16 px

struct Point {
    float x, y;
};

// RGBA in 0..1 with premultiplied colour, so soft edges blend without dark fringes.
struct Picture {
    int size;
    std::vector<float> rgba;
    explicit Picture(int s) : size(s), rgba(size_t(s) * s * 4, 0.0f) {}
    void paint(int x, int y, Colour c, float alpha) {
        float* p = &rgba[(size_t(y) * size + x) * 4];
        for (int i = 0; i < 3; i++) p[i] = p[i] * (1 - alpha) + (&c.r)[i] / 255.0f * alpha;
        p[3] = p[3] * (1 - alpha) + alpha;
    }
};

bool insidePolygon(const std::vector<Point>& shape, float x, float y) {
    bool inside = false;
    for (size_t i = 0, j = shape.size() - 1; i < shape.size(); j = i++) {
        const Point &a = shape[i], &b = shape[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// Shapes are given in units of the icon's width (0..1); `shade` may vary the colour by position.
template <typename Shade> void fill(Picture& pic, const std::vector<Point>& shape, Shade shade) {
    for (int y = 0; y < pic.size; y++)
        for (int x = 0; x < pic.size; x++) {
            int hits = 0;
            for (int sy = 0; sy < SUPERSAMPLE; sy++)
                for (int sx = 0; sx < SUPERSAMPLE; sx++)
                    hits += insidePolygon(shape, (x + (sx + 0.5f) / SUPERSAMPLE) / pic.size,
                                          (y + (sy + 0.5f) / SUPERSAMPLE) / pic.size);
            if (hits)
                pic.paint(x, y, shade((x + 0.5f) / pic.size, (y + 0.5f) / pic.size),
                          float(hits) / (SUPERSAMPLE * SUPERSAMPLE));
        }
}

void fill(Picture& pic, const std::vector<Point>& shape, Colour colour) {
    fill(pic, shape, [colour](float, float) { return colour; });
}

std::vector<Point> hexagon(float radius) {
    std::vector<Point> shape;
    for (int i = 0; i < 6; i++) {
        const float a = (60.0f * i + 30) * PI / 180;
        shape.push_back({0.5f + radius * std::cos(a), 0.5f + radius * std::sin(a)});
    }
    return shape;
}

std::vector<Point> disc(float cx, float cy, float radius) {
    std::vector<Point> shape;
    for (int i = 0; i < 24; i++)
        shape.push_back({cx + radius * std::cos(i * PI / 12), cy + radius * std::sin(i * PI / 12)});
    return shape;
}

// The light catches the frame's upper left.
Colour lit(Colour c, float x, float y) { return scaled(c, 1.25f - 0.5f * (x + y) / 2); }

void drawDevice(Picture& pic) {
    fill(pic, hexagon(0.49f), [](float x, float y) { return lit(DARK, x, y); });
    fill(pic, hexagon(0.44f), [](float x, float y) { return lit(BRONZE, x, y); });
    fill(pic, hexagon(0.36f), [](float x, float y) { return lit(scaled(DARK, 0.6f), x, y); });
    // The crystal's glow on the dark inner plate.
    const std::vector<Point> plate = hexagon(0.36f);
    for (int y = 0; y < pic.size; y++)
        for (int x = 0; x < pic.size; x++) {
            const float dx = (x + 0.5f) / pic.size - 0.5f, dy = (y + 0.5f) / pic.size - 0.5f;
            const float d = std::sqrt(dx * dx + dy * dy) / 0.3f;
            if (d < 1 && insidePolygon(plate, (x + 0.5f) / pic.size, (y + 0.5f) / pic.size))
                pic.paint(x, y, CRYSTAL, 0.35f * (1 - d) * (1 - d));
        }
    const float top = 0.2f, bottom = 0.8f, left = 0.33f, right = 0.67f, mid = 0.5f;
    fill(pic, {{mid, top}, {right, mid}, {mid, bottom}, {left, mid}}, scaled(CRYSTAL, 0.55f));
    fill(pic, {{mid, top}, {right, mid}, {mid, mid}}, CRYSTAL);
    fill(pic, {{left, mid}, {mid, mid}, {mid, bottom}}, scaled(CRYSTAL, 0.8f));
    for (int i = 0; i < 6; i++) {
        const float a = (60.0f * i + 30) * PI / 180;
        fill(pic, disc(0.5f + 0.4f * std::cos(a), 0.5f + 0.4f * std::sin(a), 0.035f), CRYSTAL);
    }
}

bool savePicture(const Picture& pic, const std::string& path) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, pic.size, pic.size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    for (int y = 0; y < pic.size; y++) {
        auto* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < pic.size; x++) {
            const float* p = &pic.rgba[(size_t(y) * pic.size + x) * 4];
            const float alpha = p[3] > 1 ? 1 : p[3];
            for (int i = 0; i < 4; i++) {
                const float v = i == 3 ? alpha : alpha > 0 ? p[i] / alpha : 0;
                row[x * 4 + i] = Uint8(std::lround((v < 0 ? 0 : v > 1 ? 1 : v) * 255));
            }
        }
    }
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: appicon OUTPUT_FOLDER NAME SIZE...\n");
        return 2;
    }
    for (int i = 3; i < argc; i++) {
        const int size = std::atoi(argv[i]);
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "appicon: bad size %s\n", argv[i]);
            return 2;
        }
        const std::string folder = std::string(argv[1]) + "/" + argv[i] + "x" + argv[i] + "/apps";
        std::filesystem::create_directories(folder);
        Picture pic(size);
        drawDevice(pic);
        const std::string path = folder + "/" + argv[2] + ".png";
        if (!savePicture(pic, path)) {
            std::fprintf(stderr, "appicon: cannot write %s: %s\n", path.c_str(), SDL_GetError());
            return 1;
        }
    }
    return 0;
}
