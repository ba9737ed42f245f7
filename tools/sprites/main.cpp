// gen_sprites: draws the craft, shots, pickups and effects of flight into the package tree.
//   gen_sprites SOURCE TREE              reads SOURCE/*.spr and SOURCE/manifest.txt, writes TREE/gfx/*.png
//   gen_sprites --sheet TREE LIST OUT [SCALE]  a contact sheet of every image a resource list
//                                        names, over that system's background, for looking at
//   gen_sprites --scene TREE SYSTEM OUT  a made-up flight moment over the system's background
#include "canvas.h"
#include "craftart.h"
#include "effects.h"
#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct Generator {
    ArtLibrary lib;
    fs::path gfx;
    std::map<std::string, Canvas> made;   // everything written so far, by name
    bool failed = false;

    void write(const std::string& name, const Canvas& c) {
        if (made.count(name)) {
            std::fprintf(stderr, "gen_sprites: %s is made twice\n", name.c_str());
            failed = true;
        }
        made[name] = c;
        if (!savePng(c, (gfx / (name + ".png")).string())) {
            std::fprintf(stderr, "gen_sprites: cannot write %s: %s\n", name.c_str(), SDL_GetError());
            failed = true;
        }
    }

    bool paint(const std::string& shapeName, const std::vector<std::string>& paints, Canvas& out, std::string& error) {
        auto it = lib.shapes.find(shapeName);
        if (it == lib.shapes.end()) {
            error = "unknown craft " + shapeName;
            return false;
        }
        Palette pal = resolvePalette(lib, it->second, paints, error);
        if (!error.empty()) return false;
        out = paintShape(it->second, pal);
        return true;
    }

    bool runManifestLine(const std::string& line, std::string& error) {
        std::istringstream words(line);
        std::string op;
        words >> op;
        auto rest = [&]() {
            std::vector<std::string> v;
            std::string w;
            while (words >> w) v.push_back(w);
            return v;
        };
        Canvas c;
        if (op == "pair") {
            std::string right, left, shape;
            words >> right >> left >> shape;
            if (!paint(shape, rest(), c, error)) return false;
            write(right, c);
            write(left, mirrorHorizontally(c));
        } else if (op == "single") {
            std::string name, shape;
            words >> name >> shape;
            if (!paint(shape, rest(), c, error)) return false;
            write(name, c);
        } else if (op == "wreck") {
            std::string name, shape;
            uint32_t seed = 0;
            words >> name >> shape >> seed;
            if (!paint(shape, rest(), c, error)) return false;
            write(name, wreckCanvas(c, seed));
        } else if (op == "asteroid") {
            std::string name, palette;
            int w = 0, h = 0;
            uint32_t seed = 0;
            words >> name >> w >> h >> seed >> palette;
            auto it = lib.palettes.find(palette);
            if (it == lib.palettes.end() || w <= 0 || h <= 0) {
                error = "bad asteroid line";
                return false;
            }
            write(name, drawAsteroid(w, h, seed, it->second));
        } else if (op == "mirror") {
            std::string name, of;
            words >> name >> of;
            if (!made.count(of)) {
                error = "mirror of " + of + ", which is not made yet";
                return false;
            }
            write(name, mirrorHorizontally(made[of]));
        } else {
            error = "unknown manifest line";
            return false;
        }
        return true;
    }
};

int generate(const fs::path& source, const fs::path& tree) {
    Generator gen;
    gen.gfx = tree / "gfx";
    fs::create_directories(gen.gfx);
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(source))
        if (e.path().extension() == ".spr") files.push_back(e.path());
    std::sort(files.begin(), files.end());   // palettes may build on earlier files
    for (auto& f : files) {
        std::string error;
        if (!readArtFile(f.string(), gen.lib, error)) {
            std::fprintf(stderr, "gen_sprites: %s\n", error.c_str());
            return 1;
        }
    }
    std::ifstream manifest(source / "manifest.txt");
    if (!manifest) {
        std::fprintf(stderr, "gen_sprites: no manifest.txt in %s\n", source.c_str());
        return 1;
    }
    std::string line;
    int number = 0;
    while (std::getline(manifest, line)) {
        ++number;
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::string error;
        if (!gen.runManifestLine(line, error)) {
            std::fprintf(stderr, "gen_sprites: manifest.txt:%d: %s\n", number, error.c_str());
            return 1;
        }
    }
    for (auto* group : {&drawExplosionFrames, &drawShotGlows, &drawHudMarks})
        for (auto& img : (*group)()) gen.write(img.name, img.image);
    return gen.failed ? 1 : 0;
}

Canvas scaleUp(const Canvas& c, int factor) {
    Canvas out(c.width * factor, c.height * factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.set(x, y, c.at(x / factor, y / factor));
    return out;
}

// Lays out every image of one resource list with its index, over the system's background.
int contactSheet(const fs::path& tree, const fs::path& list, const fs::path& out, int scale) {
    std::ifstream in(list);
    if (!in) {
        std::fprintf(stderr, "gen_sprites: cannot read %s\n", list.c_str());
        return 1;
    }
    std::vector<std::pair<int, Canvas>> images;
    int index;
    std::string name;
    while (in >> index >> name && index != -1) {
        Canvas c;
        if (!loadPng((tree / name).string(), c)) {
            std::fprintf(stderr, "gen_sprites: cannot load %s\n", name.c_str());
            continue;
        }
        images.push_back({index, c});
    }
    const int sheetWidth = 800 / std::max(scale, 1);   // the sheet always comes out 800 wide
    int x = 4, y = 4, rowHeight = 0;
    std::vector<std::pair<int, int>> places;
    for (auto& [i, c] : images) {
        int w = std::max(c.width, 12) + 8;
        if (x + w > sheetWidth) {
            x = 4;
            y += rowHeight + 10;
            rowHeight = 0;
        }
        places.push_back({x, y});
        x += w;
        rowHeight = std::max(rowHeight, c.height);
    }
    Canvas sheet(sheetWidth, y + rowHeight + 12);
    std::string system = list.stem().string();
    system = system.substr(system.find('_') + 1);
    Canvas backdrop;
    if (loadPng((tree / "gfx" / (system + ".jpg")).string(), backdrop)) {
        for (int yy = 0; yy < sheet.height; ++yy)
            for (int xx = 0; xx < sheet.width; ++xx) sheet.set(xx, yy, backdrop.at(xx % backdrop.width, yy % backdrop.height));
    } else {
        for (Rgb& p : sheet.pixels) p = {10, 12, 26};
    }
    for (size_t k = 0; k < images.size(); ++k) {
        blitOver(sheet, images[k].second, places[k].first, places[k].second + 6);
        drawTinyText(sheet, places[k].first, places[k].second, std::to_string(images[k].first), Rgb{255, 255, 120});
    }
    if (!savePng(scale > 1 ? scaleUp(sheet, scale) : sheet, out.string())) return 1;
    return 0;
}

// The images of one resource list by index.
std::map<int, Canvas> loadList(const fs::path& tree, const fs::path& list) {
    std::map<int, Canvas> out;
    std::ifstream in(list);
    int index;
    std::string name;
    while (in >> index >> name && index != -1) {
        Canvas c;
        if (loadPng((tree / name).string(), c)) out[index] = c;
    }
    return out;
}

// A made-up moment of a fight over a system's background: the look of the sprites in play,
// including the multi-part craft hung on their arrangement offsets.
int flightScene(const fs::path& tree, const std::string& system, const fs::path& out) {
    std::map<int, Canvas> craft = loadList(tree, tree / "data" / ("resources_" + system + ".dat"));
    std::map<int, Canvas> shared = loadList(tree, tree / "data/resources_all.dat");
    Canvas c;
    if (!loadPng((tree / "gfx" / (system + ".jpg")).string(), c)) c = Canvas(800, 600);
    Canvas player;
    loadPng((tree / "gfx/razirud1.png").string(), player);
    auto put = [&](std::map<int, Canvas>& table, int i, int x, int y) {
        if (table.count(i)) blitOver(c, table[i], x, y);
    };
    auto flame = [&](const Canvas& ship, int x, int y, bool facingLeft) {
        for (int k = 0; k < 4; ++k) {
            int fx = facingLeft ? x + ship.width + k * 7 : x - k * 7;
            put(shared, 16 + k, fx, y + ship.height / 2 - 3 + (k % 2));
        }
    };
    // The multi-part craft, facing right, with its parts placed as the fleet set-up does.
    struct Part { int sprite, dx, dy, owner; };
    int body = system == "mordor" ? 48 : 33, a = body + 2, b = body + 4;
    std::vector<Part> parts;
    if (system == "spirit") parts = {{b, -20, 37, -1}, {a, -25, -21, -1}};
    else if (system == "sol") parts = {{a, 0, -16, -1}, {b, 0, 20, -1}};
    else parts = {{a, 15, 22, -1}, {a, 15, -22, -1}, {b, -35, 20, 0}, {b, -35, -12, 1}};
    int bx = 470, by = 150;
    std::vector<std::pair<int, int>> placed(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        int ox = parts[i].owner < 0 ? bx : placed[parts[i].owner].first;
        int oy = parts[i].owner < 0 ? by : placed[parts[i].owner].second;
        placed[i] = {ox - parts[i].dx, oy + parts[i].dy};
    }
    for (int i = static_cast<int>(parts.size()) - 1; i >= 0; --i)   // lower slots are drawn first
        if (parts[i].owner >= 0) put(craft, parts[i].sprite, placed[i].first, placed[i].second);
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].owner < 0) put(craft, parts[i].sprite, placed[i].first, placed[i].second);
    put(craft, body, bx, by);
    struct Ship { int sprite, x, y; };
    const Ship ships[] = {{3, 620, 380}, {5, 560, 450}, {7, 700, 300}, {9, 520, 330}, {11, 250, 420},
                          {15, 330, 520}, {19, 640, 500}, {42, 80, 80}, {39, 150, 60}, {40, 40, 150},
                          {44, 680, 210}, {32, 420, 120}};
    for (const Ship& s : ships) {
        put(craft, s.sprite, s.x, s.y);
        if (craft.count(s.sprite) && s.sprite < 39) flame(craft[s.sprite], s.x, s.y, s.sprite % 2 == 1);
    }
    blitOver(c, player, 200, 300);
    flame(player, 200, 300, false);
    // The freighter's pod on its tow line.
    int podX = 420, podY = 555;
    for (int i = 0; i < 10; ++i) put(shared, 30, podX - i * (podX - 330) / 10, podY - i * (podY - 520) / 10);
    put(shared, 32, podX, podY);
    // Shots, hits, fire and smoke.
    for (int i = 0; i < 3; ++i) put(shared, 51, 260 + i * 40, 309);
    put(shared, 55, 300, 330);
    put(shared, 52, 560, 390);
    put(shared, 52, 500, 340);
    put(shared, 54, 480, 455);
    put(shared, 59, 380, 280);
    put(shared, 61, 420, 300);
    put(shared, 63, 330, 360);
    put(shared, 10, 600, 250);
    put(shared, 8, 640, 270);
    put(shared, 9, 700, 420);
    put(shared, 11, 730, 440);
    put(shared, 5, 520, 200);
    put(shared, 6, 575, 190);
    put(shared, 14, 180, 290);
    put(shared, 21, 690, 310);
    // Pickups.
    int pickup[] = {24, 25, 26, 27, 28, 29, 31, 45, 46, 47, 48, 49, 50};
    for (int i = 0; i < 13; ++i) put(shared, pickup[i], 60 + i * 26, 560 - (i % 3) * 14);
    put(shared, 38, 380, 50);
    put(shared, 44, 365, 70);
    return savePng(c, out.string()) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--scene") return flightScene(argv[2], argv[3], argv[4]);
    if (argc >= 5 && std::string(argv[1]) == "--sheet")
        return contactSheet(argv[2], argv[3], argv[4], argc > 5 ? std::atoi(argv[5]) : 1);
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen_sprites SOURCE TREE | gen_sprites --sheet TREE LIST OUT [SCALE]\n");
        return 2;
    }
    return generate(argv[1], argv[2]);
}
