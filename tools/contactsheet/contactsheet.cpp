// contactsheet: decodes every image of the data package (or of a package tree folder) and
// lays them out with their names on one PNG, for looking at all the art at once.
// Usage: contactsheet PACKAGE_OR_TREE OUTPUT.png [ZOOM [FONT_PACKAGE_OR_TREE]] (ZOOM enlarges
// everything but backgrounds; the labels' font comes from the input, or else from FONT_...)
// Small images are enlarged, backgrounds reduced; black (the transparent colour) shows as a
// checkerboard. Names are written in the game's own font with its outline, as in the HUD.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The width is fixed and the height follows from the layout. The label height is reserved above
// each picture, and the padding separates both columns and rows.
constexpr int kSheetWidth = 1700;
constexpr int kPad = 10;
constexpr int kLabelHeight = 18;
constexpr int kNameField = 56;

// The bytes are still in the encoded file format; decode() turns them into pixels.
struct Entry {
    std::string name;
    std::vector<char> bytes;
};

// The length test keeps the subtraction from wrapping and rejects a bare extension. The comparison
// is case-sensitive.
bool isImage(const std::string& n) {
    for (const char* ext : {".png", ".jpg", ".gif", ".bmp"})
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ext) == 0) return true;
    return false;
}

// After four leading bytes the package is a run of records: a 56-byte name, a 4-byte length with
// the lowest byte first, then the data. Images keep their package order.
std::vector<Entry> readPackage(const std::string& path) {
    std::vector<Entry> entries;
    std::ifstream in(path, std::ios::binary);
    in.seekg(4);
    char name[kNameField];
    unsigned char size[4];
    // A short read of the name or length ends the loop, which is how the end of the package is
    // found.
    while (in.read(name, kNameField) && in.read(reinterpret_cast<char*>(size), 4)) {
        // The top byte is cast first, since shifting 128 or more by 24 would overflow a signed
        // int. For example 0x10, 0x02, 0, 0 gives 528.
        uint32_t n = size[0] | size[1] << 8 | size[2] << 16 | static_cast<uint32_t>(size[3]) << 24;
        // A name that fills the whole field has no terminating zero, hence the bounded length.
        Entry e{std::string(name, strnlen(name, kNameField)), std::vector<char>(n)};
        // Read for non-images too, so that the stream stands at the next record.
        in.read(e.bytes.data(), n);
        if (isImage(e.name)) entries.push_back(std::move(e));
    }
    return entries;
}

std::vector<Entry> readTree(const std::string& root) {
    std::vector<Entry> entries;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        // Forward slashes on every platform, so names can be compared with the font's path in
        // main().
        std::string name = fs::relative(item.path(), root).generic_string();
        if (!item.is_regular_file() || !isImage(name)) continue;
        std::ifstream in(item.path(), std::ios::binary);
        entries.push_back(
            {name, std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())});
    }
    // Directory iteration has no defined order; sorting makes the sheet the same each time.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

// Returns a 32-bit surface that the caller must free, or null if decoding fails. The fixed format
// is what lets pixel() read whole 32-bit values.
SDL_Surface* decode(const Entry& e) {
    SDL_Surface* raw = IMG_Load_RW(SDL_RWFromConstMem(e.bytes.data(), static_cast<int>(e.bytes.size())), 1);
    if (!raw) return nullptr;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return rgb;
}

// The pitch is in bytes and may include padding, so rows are stepped by it and not by the width.
uint32_t pixel(SDL_Surface* s, int x, int y) { return static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x]; }

// Draws `s` scaled by num/den at (x, y); pure black shows the checkerboard when `keyed`.
void drawScaled(SDL_Surface* dst, SDL_Surface* s, int x, int y, int num, int den, bool keyed) {
    int w = s->w * num / den, h = s->h * num / den;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // Takes the nearest source pixel: at 3/1 the columns 0 to 2 all read source column 0,
            // at 1/2 column 5 reads column 10.
            uint32_t p = pixel(s, i * den / num, j * den / num) & 0xFFFFFF;
            // The squares are 4 pixels of the sheet, whatever the image's scale.
            if (keyed && p == 0) p = (((i / 4) + (j / 4)) % 2) ? 0x3A3A3A : 0x262626;
            // Only the right and bottom edges are clipped, so x and y must not be negative.
            if (x + i < dst->w && y + j < dst->h)
                static_cast<uint32_t*>(dst->pixels)[(y + j) * (dst->pitch / 4) + x + i] = 0xFF000000 | p;
        }
}

// A null sheet is allowed: drawGlyphs() then draws nothing and the images appear without labels.
struct Font {
    SDL_Surface* sheet = nullptr;
};

// A colour of 0 keeps the font's own colours; another value paints the whole glyph in it.
void drawGlyphs(SDL_Surface* dst, const Font& f, const std::string& text, int x, int y, uint32_t colour) {
    if (!f.sheet) return;
    for (size_t k = 0; k < text.size(); ++k) {
        int c = static_cast<unsigned char>(text[k]);
        // Skipped characters still take up space, because the position comes from the index k.
        if (c <= 32 || c > 126) continue;
        // Glyphs start at '!' (33) in cells of 8 pixels, shifted left by one: 'A' (65) begins at
        // 255. For '!' this gives -1, so the column is checked below.
        int sx = (c - 33) * 8 - 1;
        for (int j = 0; j < 14; ++j)
            for (int i = 0; i < 8; ++i) {
                if (sx + i < 0 || sx + i >= f.sheet->w) continue;
                uint32_t p = pixel(f.sheet, sx + i, j) & 0xFFFFFF;
                int px = x + static_cast<int>(k) * 9 + i, py = y + j;
                if (p && px >= 0 && py >= 0 && px < dst->w && py < dst->h)
                    static_cast<uint32_t*>(dst->pixels)[py * (dst->pitch / 4) + px] =
                        0xFF000000 | (colour ? colour : p);
            }
    }
}

// The outline passes the game uses for HUD and menu text.
void drawOutlined(SDL_Surface* dst, const Font& f, const std::string& text, int x, int y) {
    const int offsets[6][2] = {{0, -1}, {0, 1}, {0, 2}, {-1, 0}, {-2, 0}, {1, 0}};
    // The outline goes first so the glyph covers its middle. Its near-black is not 0, which would
    // mean the font's own colours.
    for (const auto& o : offsets) drawGlyphs(dst, f, text, x + o[0], y + o[1], 0x00000A);
    drawGlyphs(dst, f, text, x, y, 0);
}

int extraZoom = 1;

// The scale is num/den. With a zoom of 2, a 32x32 image gets 6/1 and an 80x80 one 4/1; both sides
// must be within the limit.
void scaleFor(SDL_Surface* s, int& num, int& den) {
    num = extraZoom;
    den = 1;
    if (s->w >= 640)
        den = 2;
    else if (s->w <= 40 && s->h <= 40)
        num *= 3;
    else if (s->w <= 100 && s->h <= 100)
        num *= 2;
}
} // namespace

int main(int argc, char** argv) {
    // atoi() gives 0 for text that is no number, so such a zoom is refused along with zero and
    // negative ones.
    if (argc < 3 || argc > 5 || (argc >= 4 && std::atoi(argv[3]) <= 0)) {
        std::fprintf(stderr, "usage: contactsheet PACKAGE_OR_TREE OUTPUT.png [ZOOM [FONT_PACKAGE_OR_TREE]]\n");
        return 2;
    }
    if (argc >= 4) extraZoom = std::atoi(argv[3]);
    // No subsystem is started: the work is done on surfaces in memory and needs no display.
    SDL_Init(0);
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    auto read = [](const char* path) { return fs::is_directory(path) ? readTree(path) : readPackage(path); };
    std::vector<Entry> entries = read(argv[1]);
    Font font;
    // When a separate font source is given, only that one is searched; otherwise the font is
    // looked for among the images already read.
    for (const Entry& e : argc == 5 ? read(argv[4]) : entries)
        if (e.name == "gfx/smallFont.bmp") font.sheet = decode(e);

    // Lay out in rows first, to know the sheet's height.
    struct Placed {
        // Kept from the layout pass until the image has been drawn, then freed in the drawing
        // loop.
        SDL_Surface* image;
        std::string name;
        int x, y, num, den;
        bool keyed;
    };
    std::vector<Placed> placed;
    // The 90 pixels at the top leave room for the three header lines at 8, 30 and 52.
    int x = kPad, y = 90, rowHeight = 0, failures = 0;
    for (const Entry& e : entries) {
        SDL_Surface* s = decode(e);
        if (!s) {
            std::fprintf(stderr, "contactsheet: cannot decode %s: %s\n", e.name.c_str(), IMG_GetError());
            // A broken image is left out and the sheet is still made, but the exit code becomes 1.
            ++failures;
            continue;
        }
        int num, den;
        scaleFor(s, num, den);
        // Room for the wider of image and label. A 17-character name asks for 113 pixels, more
        // than a 16-pixel icon enlarged to 48. The cast to int lets short names go negative
        // instead of wrapping.
        int w = std::max(s->w * num / den, static_cast<int>(e.name.size()) * 9 - 40),
            h = s->h * num / den + kLabelHeight;
        if (x + w > kSheetWidth - kPad) {
            x = kPad;
            y += rowHeight + kPad;
            rowHeight = 0;
        }
        // Backgrounds and screenshots are opaque: their black is black, not the transparent colour.
        bool keyed = s->w < 640 && (e.name.size() < 4 || e.name.compare(e.name.size() - 4, 4, ".jpg") != 0);
        // Drops the first folder from the label. Without a slash, npos + 1 wraps to 0 and the full
        // name remains.
        placed.push_back({s, e.name.substr(e.name.find('/') + 1), x, y, num, den, keyed});
        x += w + kPad;
        // The tallest image so far decides where the next row starts.
        rowHeight = std::max(rowHeight, h);
    }
    int height = y + rowHeight + kPad;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, kSheetWidth, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(sheet, nullptr, 0xFF101418);
    drawOutlined(sheet, font, "Quorvantide images: " + std::to_string(placed.size()) + " entries", kPad, 8);
    std::string all;
    for (int c = 33; c < 127; ++c) all += static_cast<char>(c);
    drawOutlined(sheet, font, all, kPad, 30);
    drawOutlined(sheet, font, "The quick brown fox jumps over the lazy dog. Cash: $001250  Shield  Plasma: 045", kPad,
                 52);
    for (const Placed& p : placed) {
        drawScaled(sheet, p.image, p.x, p.y + kLabelHeight, p.num, p.den, p.keyed);
        drawOutlined(sheet, font, p.name, p.x + 2, p.y);
        SDL_FreeSurface(p.image);
    }
    int rc = IMG_SavePNG(sheet, argv[2]) == 0 && failures == 0 ? 0 : 1;
    std::printf("contactsheet: %zu images into %s%s\n", placed.size(), argv[2], failures ? " (some failed)" : "");
    SDL_FreeSurface(sheet);
    if (font.sheet) SDL_FreeSurface(font.sheet);
    IMG_Quit();
    SDL_Quit();
    return rc;
}
