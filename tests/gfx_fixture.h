// gfx_fixture.h: small in-process fixtures for the package, drawing, audio and HUD tests: the
// dummy video driver with an 800x600 display surface, packages written byte by byte, and a tiny
// font sheet whose glyph cells are easy to find on screen.
#pragma once
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/draw.h"
#include "scenario.h"
#include "core/engine.h"
#include "core/package.h"
#include "core/text.h"

namespace gfx {

using Entry = std::pair<std::string, std::string>;

inline void openVideo() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
}

inline SDL_Surface* makeSurface(int w, int h, Uint32 format) {
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format);
}

// The display in one of the formats the game meets: 32-bit desktop or 16-bit full screen.
inline void useDisplay(Uint32 format = SDL_PIXELFORMAT_XRGB8888) {
    if (canvas.display) SDL_FreeSurface(canvas.display);
    canvas.display = makeSurface(SCREEN_WIDTH, SCREEN_HEIGHT, format);
    SDL_FillRect(canvas.display, nullptr, 0);
}

inline uint32_t pixelAt(SDL_Surface* s, int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    switch (s->format->BytesPerPixel) {
    case 1: return *p;
    case 2: return *reinterpret_cast<const uint16_t*>(p);
    case 3: return p[0] | p[1] << 8 | p[2] << 16;
    default: return *reinterpret_cast<const uint32_t*>(p);
    }
}

inline SDL_Color colourAt(SDL_Surface* s, int x, int y) {
    SDL_Color c = {0, 0, 0, 255};
    SDL_GetRGB(pixelAt(s, x, y), s->format, &c.r, &c.g, &c.b);
    return c;
}

inline bool isBlack(SDL_Surface* s, int x, int y) { return pixelAt(s, x, y) == 0; }

// Columns of row y that are not black, from x0 to x1 exclusive.
inline std::vector<int> litColumns(SDL_Surface* s, int y, int x0 = 0, int x1 = -1) {
    if (x1 < 0) x1 = s->w;
    std::vector<int> lit;
    for (int x = x0; x < x1; x++)
        if (!isBlack(s, x, y)) lit.push_back(x);
    return lit;
}

inline std::string littleEndian32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

// One package entry as stored: the 56-byte name field, the size, the bytes.
inline std::string entryBytes(const std::string& name, const std::string& data) {
    std::string field(PACKAGE_NAME_FIELD, '\0');
    field.replace(0, std::min(name.size(), field.size()), name.substr(0, field.size()));
    return field + littleEndian32(uint32_t(data.size())) + data;
}

inline std::string packageBytes(const std::vector<Entry>& entries) {
    std::string bytes = "TEST";
    for (const Entry& e : entries) bytes += entryBytes(e.first, e.second);
    return bytes;
}

inline std::string tempPath(const std::string& leaf) {
    static std::string folder;
    if (folder.empty()) folder = makeTempDir("qv-gfx");
    return folder + "/" + leaf;
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

inline std::string readBytes(const std::string& path) {
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

// Points the game at a package made of these bytes for the rest of the test.
inline void usePackage(const std::string& bytes, const std::string& leaf = "test.pak") {
    static std::string path;
    path = tempPath(leaf);
    writeBytes(path, bytes);
    packagePath = path.c_str();
}

inline std::string surfaceAs(SDL_Surface* surface, bool png) {
    const std::string path = tempPath(png ? "encode.png" : "encode.bmp");
    if (png)
        IMG_SavePNG(surface, path.c_str());
    else
        SDL_SaveBMP(surface, path.c_str());
    return readBytes(path);
}

// A 32-bit image with a black (transparent) border around a solid block of colour.
inline SDL_Surface* framedBlock(int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* image = makeSurface(w, h, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(image, nullptr, 0);
    SDL_Rect inner = {1, 1, w - 2, h - 2};
    SDL_FillRect(image, &inner, SDL_MapRGB(image->format, r, g, b));
    return image;
}

inline std::string pngOf(int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* image = framedBlock(w, h, r, g, b);
    std::string bytes = surfaceAs(image, true);
    SDL_FreeSurface(image);
    return bytes;
}

// The font fixture: an 8-bit sheet with one cell per character from "!" on; each glyph lights
// columns 1..6 and rows 2..11 of its 8x14 cell, so glyphs stand apart on screen.
constexpr int FONT_GLYPHS = 94;
constexpr int GLYPH_LIT_FIRST = 1; // first lit column within a cell
constexpr int GLYPH_LIT_WIDTH = 6;
constexpr int GLYPH_ROW = 5; // a row that every glyph lights

inline std::string fontBmp() {
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, FONT_GLYPHS * 8, 14, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_Color palette[2] = {{0, 0, 0, 255}, {255, 255, 255, 255}};
    SDL_SetPaletteColors(sheet->format->palette, palette, 0, 2);
    SDL_FillRect(sheet, nullptr, 0);
    for (int g = 0; g < FONT_GLYPHS; g++) {
        // Cell g spans sheet columns 8g-1 .. 8g+6, so its column 1 is sheet column 8g.
        SDL_Rect lit = {8 * g, 2, GLYPH_LIT_WIDTH, 10};
        SDL_FillRect(sheet, &lit, 1);
    }
    std::string bytes = surfaceAs(sheet, false);
    SDL_FreeSurface(sheet);
    return bytes;
}

inline void freeGlyphSheets() {
    for (SDL_Surface*& sheet : imageTables.glyphSheet) {
        if (sheet) SDL_FreeSurface(sheet);
        sheet = nullptr;
    }
}

// Video, a display and the fixture font loaded through the real loader.
class DrawTest : public ::testing::Test {
protected:
    const char* savedPackagePath = nullptr;

    void SetUp() override {
        openVideo();
        savedPackagePath = packagePath;
        useDisplay(displayFormat());
        freeGlyphSheets();
        usePackage(packageBytes(fixtureEntries()));
        buildGlyphSheets();
        discardDirtyRects();
    }
    void TearDown() override {
        discardDirtyRects();
        packagePath = savedPackagePath;
    }
    virtual Uint32 displayFormat() const { return SDL_PIXELFORMAT_XRGB8888; }
    virtual std::vector<Entry> fixtureEntries() const { return {{"gfx/smallFont.bmp", fontBmp()}}; }

    int dirtyCount() const {
        int n = 0;
        for (DirtyRect* r = canvas.dirtyListHead->next; r; r = r->next) n++;
        return n;
    }
    static void clearDisplay() { SDL_FillRect(canvas.display, nullptr, 0); }
};

// Death tests must not hang if the code under test waits for input it will never get.
inline void dieWithin(unsigned seconds) {
    alarm(seconds);
    dup2(fileno(stderr), fileno(stdout)); // console lines reach the death-test matcher
    setvbuf(stdout, nullptr, _IONBF, 0);
}

} // namespace gfx
