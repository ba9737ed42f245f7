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

// Holds the art read from the .spr files and carries out manifest lines with it, so lib must be
// filled and gfx set before the first line runs. Trouble is reported in two ways: a line that
// can't be carried out returns false with a message and stops the run, while a repeated name or a
// failed save only sets failed, so that one run can report several of them.
struct Generator {
    ArtLibrary lib;
    fs::path gfx;
    std::map<std::string, Canvas> made; // everything written so far, by name
    bool failed = false;

    // A repeated name is reported but still stored and saved, so the later image replaces the
    // earlier one both in made and on disk.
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

    // error must come in empty, because a palette failure is recognised by the text left in it.
    // out is assigned only on success.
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

    // The first word picks the operation and the fixed fields follow in order. Where paints are
    // allowed they come last, as their number is open.
    bool runManifestLine(const std::string& line, std::string& error) {
        std::istringstream words(line);
        std::string op;
        words >> op;
        // Drains whatever words are left, so each branch must read its fixed fields in an earlier
        // statement before calling this.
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
            // A missing or non-numeric size ends up as 0, which the check below turns away
            // together with negative sizes.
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
            // Only images already written can be mirrored, so the source's line has to come
            // earlier in the manifest. The effects drawn by code are written after the manifest
            // and can't be named here. The check also keeps made[of] from inserting an empty
            // canvas.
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

// Loads all the art, then runs the manifest, then adds the effects drawn by code. An early return
// leaves the images written so far in the tree.
int generate(const fs::path& source, const fs::path& tree) {
    Generator gen;
    gen.gfx = tree / "gfx";
    fs::create_directories(gen.gfx);
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(source))
        if (e.path().extension() == ".spr") files.push_back(e.path());
    // directory_iterator gives no particular order, so without the sort the load order could
    // differ between machines.
    std::sort(files.begin(), files.end()); // palettes may build on earlier files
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
        // The comment is cut before the blank test, so a line holding only a comment is skipped
        // too. The counter has already moved on, which keeps reported numbers equal to those in
        // the file. The \r in the test covers blank lines with Windows endings.
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::string error;
        if (!gen.runManifestLine(line, error)) {
            std::fprintf(stderr, "gen_sprites: manifest.txt:%d: %s\n", number, error.c_str());
            return 1;
        }
    }
    // These go through write as well, so an effect whose name the manifest already used is
    // reported as made twice.
    for (auto* group : {&drawExplosionFrames, &drawShotGlows, &drawHudMarks})
        for (auto& img : (*group)()) gen.write(img.name, img.image);
    return gen.failed ? 1 : 0;
}

// Integer division repeats each pixel as a factor by factor block: with factor 2, output columns 0
// and 1 read column 0, and 2 and 3 read column 1.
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
    // Reading stops at index -1, at the end of the file or at the first entry that doesn't parse.
    while (in >> index >> name && index != -1) {
        Canvas c;
        if (!loadPng((tree / name).string(), c)) {
            std::fprintf(stderr, "gen_sprites: cannot load %s\n", name.c_str());
            continue;
        }
        images.push_back({index, c});
    }
    // The layout is done at the unscaled size and enlarged on saving: scale 2 gives a 400 pixel
    // layout and an 800 pixel file. The max keeps a scale of 0 from dividing by zero.
    const int sheetWidth = 800 / std::max(scale, 1); // the sheet always comes out 800 wide
    int x = 4, y = 4, rowHeight = 0;
    std::vector<std::pair<int, int>> places;
    for (auto& [i, c] : images) {
        // Each cell is at least 12 wide to leave room for the index, plus a gap of 8. At sheet
        // width 800, images 92 wide take 100 each and start at 4, 104 and so on up to 604; the
        // eighth would reach 804 and wraps.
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
    // The height is known only once every image has a place, hence the separate layout and drawing
    // passes. Images sit 6 below their row's top, under the 5 pixel high index, so 12 leaves 6
    // free at the bottom.
    Canvas sheet(sheetWidth, y + rowHeight + 12);
    std::string system = list.stem().string();
    // resources_sol.dat gives "sol". Without an underscore, npos + 1 wraps to 0 and the whole stem
    // is kept.
    system = system.substr(system.find('_') + 1);
    Canvas backdrop;
    if (loadPng((tree / "gfx" / (system + ".jpg")).string(), backdrop)) {
        // The backdrop repeats in both directions, since a long list can make the sheet taller
        // than the picture.
        for (int yy = 0; yy < sheet.height; ++yy)
            for (int xx = 0; xx < sheet.width; ++xx)
                sheet.set(xx, yy, backdrop.at(xx % backdrop.width, yy % backdrop.height));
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
    // Files that can't be read are left out without a message, and a repeated index keeps the last
    // image loaded.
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

// The picture being built and its two image tables, which have separate numbering: the same index
// means different images in craft and shared.
struct Scene {
    Canvas canvas;
    std::map<int, Canvas> craft, shared;
    void put(std::map<int, Canvas>& table, int i, int x, int y) {
        // Absent images are skipped. Without the count test, operator[] would add an empty canvas
        // that later looks like a loaded one.
        if (table.count(i)) blitOver(canvas, table[i], x, y);
    }
    // Flames left behind a moving craft, the oldest furthest back.
    void trail(const Canvas& ship, int x, int y, bool facingLeft) {
        // Facing right with x 200, the flames land at 200, 193, 186 and 179; facing left, they
        // start at the ship's right edge and move right. Every second one sits a pixel lower.
        for (int k = 0; k < 4; ++k) {
            int fx = facingLeft ? x + ship.width + k * 7 : x - k * 7;
            put(shared, 16 + k, fx, y + ship.height / 2 - 3 + (k % 2));
        }
    }
};

// The multi-part craft facing right, each part hung on its owner as the fleet set-up does.
void placeCapital(Scene& scene, const std::string& system, int bx, int by) {
    // dx is subtracted and dy added, so a negative dx moves a part to the right. owner is an index
    // into parts, or -1 for the body, and an owner must stand before its parts because places are
    // worked out in list order.
    struct Part {
        int sprite, dx, dy, owner;
    };
    int body = system == "mordor" ? 48 : 33, a = body + 2, b = body + 4;
    std::vector<Part> parts;
    if (system == "spirit")
        parts = {{b, -20, 37, -1}, {a, -25, -21, -1}};
    else if (system == "sol")
        parts = {{a, 0, -16, -1}, {b, 0, 20, -1}};
    else
        parts = {{a, 15, 22, -1}, {a, 15, -22, -1}, {b, -35, 20, 0}, {b, -35, -12, 1}};
    // With the body at 470,150, the last layout puts part 0 at 455,172, and part 2, hung on it, at
    // 455 + 35 = 490 and 172 + 20 = 192.
    std::vector<std::pair<int, int>> placed(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        int ox = parts[i].owner < 0 ? bx : placed[parts[i].owner].first;
        int oy = parts[i].owner < 0 ? by : placed[parts[i].owner].second;
        placed[i] = {ox - parts[i].dx, oy + parts[i].dy};
    }
    for (size_t i = 0; i < parts.size(); ++i) // the lower slots, owned by parts, are drawn first
        if (parts[i].owner >= 0) scene.put(scene.craft, parts[i].sprite, placed[i].first, placed[i].second);
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].owner < 0) scene.put(scene.craft, parts[i].sprite, placed[i].first, placed[i].second);
    // The body goes last, so it covers its parts where they overlap.
    scene.put(scene.craft, body, bx, by);
}

void placeEffects(Scene& scene) {
    struct Mark {
        int image, x, y;
    };
    const Mark marks[] = {{51, 260, 309}, {51, 300, 309}, {51, 340, 309}, {55, 300, 330}, {52, 560, 390},
                          {52, 500, 340}, {54, 480, 455}, {59, 380, 280}, {61, 420, 300}, {63, 330, 360},
                          {10, 600, 250}, {8, 640, 270},  {9, 700, 420},  {11, 730, 440}, {5, 520, 200},
                          {6, 575, 190},  {14, 180, 290}, {21, 690, 310}, {38, 380, 50},  {44, 365, 70}};
    for (const Mark& m : marks) scene.put(scene.shared, m.image, m.x, m.y);
    const int pickups[] = {24, 25, 26, 27, 28, 29, 31, 45, 46, 47, 48, 49, 50};
    // The bound must match the length of pickups. The row runs from x 60 to 372, with y stepping
    // through 560, 546 and 532.
    for (int i = 0; i < 13; ++i) scene.put(scene.shared, pickups[i], 60 + i * 26, 560 - (i % 3) * 14);
    // A freighter's pod on its tow line.
    int podX = 420, podY = 555;
    // Ten links run from the pod towards 330,520 without reaching it: the last is at 420 - 81 =
    // 339 and 555 - 31 = 524. The pod is drawn afterwards so that it covers the near end.
    for (int i = 0; i < 10; ++i)
        scene.put(scene.shared, 30, podX - i * (podX - 330) / 10, podY - i * (podY - 520) / 10);
    scene.put(scene.shared, 32, podX, podY);
}

// A made-up moment of a fight over a system's background: the look of the sprites in play.
int flightScene(const fs::path& tree, const std::string& system, const fs::path& out) {
    Scene scene;
    scene.craft = loadList(tree, tree / "data" / ("resources_" + system + ".dat"));
    scene.shared = loadList(tree, tree / "data/resources_all.dat");
    // The background itself becomes the canvas, so it must be loaded before anything is placed.
    // The fixed positions used from here on suit an 800 by 600 picture.
    if (!loadPng((tree / "gfx" / (system + ".jpg")).string(), scene.canvas)) scene.canvas = Canvas(800, 600);
    placeCapital(scene, system, 470, 150);
    struct Ship {
        int sprite, x, y;
    };
    const Ship ships[] = {{3, 620, 380},  {5, 560, 450}, {7, 700, 300}, {9, 520, 330}, {11, 250, 420}, {15, 330, 520},
                          {19, 640, 500}, {42, 80, 80},  {39, 150, 60}, {40, 40, 150}, {44, 680, 210}, {32, 420, 120}};
    for (const Ship& s : ships) {
        scene.put(scene.craft, s.sprite, s.x, s.y);
        // Sprites from 39 up get no flames. Below that, odd numbers are taken as facing left; 32
        // is the only even one in the list.
        if (scene.craft.count(s.sprite) && s.sprite < 39)
            scene.trail(scene.craft[s.sprite], s.x, s.y, s.sprite % 2 == 1);
    }
    Canvas player;
    if (loadPng((tree / "gfx/razirud1.png").string(), player)) {
        blitOver(scene.canvas, player, 200, 300);
        scene.trail(player, 200, 300, false);
    }
    placeEffects(scene);
    return savePng(scene.canvas, out.string()) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--scene") return flightScene(argv[2], argv[3], argv[4]);
    // atoi gives 0 for a scale that isn't a number, and the sheet is then saved unenlarged.
    if (argc >= 5 && std::string(argv[1]) == "--sheet")
        return contactSheet(argv[2], argv[3], argv[4], argc > 5 ? std::atoi(argv[5]) : 1);
    // Wrong usage exits with 2, while a run that fails exits with 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen_sprites SOURCE TREE | gen_sprites --sheet TREE LIST OUT [SCALE]\n");
        return 2;
    }
    return generate(argv[1], argv[2]);
}
