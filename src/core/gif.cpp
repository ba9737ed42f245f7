// gif.cpp: GIF87a/GIF89a decoding of the first picture: the palettes, the LZW code stream and
// interlaced rows. Every read is bounded by the file and every code by the table, so a damaged
// file fails instead of running over memory. The result is what the image library gives for a
// whole file: the picture's own size, 8 bits per pixel, its palette, the transparent index as
// the colour key.
#include "core/gif.h"
#include "core/images.h"
#include <cstring>
#include <vector>

namespace {

constexpr int MAX_CODE_BITS = 12;
constexpr int TABLE_SIZE = 1 << MAX_CODE_BITS;
constexpr uint8_t EXTENSION = 0x21, PICTURE = 0x2C, CONTROL_EXTENSION = 0xF9;
constexpr uint8_t HAS_PALETTE = 0x80, INTERLACED = 0x40;

struct Reader {
    const uint8_t* bytes;
    size_t size, at = 0;
    bool failed = false;

    uint8_t byte() {
        if (at >= size) {
            failed = true;
            return 0;
        }
        return bytes[at++];
    }
    int word() {
        const int low = byte();
        return low | byte() << 8;
    }
    const uint8_t* take(size_t count) {
        if (count > size - at || at > size) {
            failed = true;
            return nullptr;
        }
        at += count;
        return bytes + at - count;
    }
};

struct Palette {
    SDL_Color colours[256];
    int count = 0;
};

bool readPalette(Reader& in, uint8_t flags, Palette& palette) {
    palette.count = 2 << (flags & 7);
    const uint8_t* rgb = in.take(size_t(3 * palette.count));
    if (!rgb) return false;
    for (int i = 0; i < palette.count; i++)
        palette.colours[i] = {.r = rgb[3 * i], .g = rgb[3 * i + 1], .b = rgb[3 * i + 2], .a = 255};
    return true;
}

// Sub-blocks up to the empty one; into `data` when given, else skipped.
bool readSubBlocks(Reader& in, std::vector<uint8_t>* data) {
    for (uint8_t length = in.byte(); length != 0 && !in.failed; length = in.byte()) {
        const uint8_t* block = in.take(length);
        if (!block) return false;
        if (data) data->insert(data->end(), block, block + length);
    }
    return !in.failed;
}

// Codes are packed least significant bit first, in a byte stream.
struct CodeReader {
    const std::vector<uint8_t>& data;
    size_t at = 0;
    uint32_t buffer = 0;
    int buffered = 0;
    int next(int bits) { // -1 past the end
        while (buffered < bits) {
            if (at >= data.size()) return -1;
            buffer |= uint32_t(data[at++]) << buffered;
            buffered += 8;
        }
        const int code = int(buffer & ((1u << bits) - 1));
        buffer >>= bits;
        buffered -= bits;
        return code;
    }
};

// The LZW stream into `pixels`; false when a code names nothing in the table. A stream that
// ends early leaves the rest of the picture at index 0, as a short file draws.
bool decodeLzw(const std::vector<uint8_t>& data, int minimumBits, std::vector<uint8_t>& pixels) {
    const int clear = 1 << minimumBits, end = clear + 1;
    uint16_t prefix[TABLE_SIZE];
    uint8_t suffix[TABLE_SIZE], stack[TABLE_SIZE + 1];
    for (int i = 0; i < clear; i++) suffix[i] = uint8_t(i);
    CodeReader codes{data};
    int bits = minimumBits + 1, next = clear + 2, previous = -1;
    uint8_t first = 0;
    size_t out = 0;
    while (out < pixels.size()) {
        int code = codes.next(bits);
        if (code < 0 || code == end) break;
        if (code == clear) {
            bits = minimumBits + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (previous < 0) {
            if (code >= clear) return false;
            pixels[out++] = first = uint8_t(code);
            previous = code;
            continue;
        }
        const int read = code;
        int depth = 0;
        if (code >= next) {
            if (code > next) return false;
            stack[depth++] = first;
            code = previous;
        }
        while (code >= clear) {
            if (code >= next || depth >= TABLE_SIZE) return false;
            stack[depth++] = suffix[code];
            code = prefix[code];
        }
        first = uint8_t(code);
        stack[depth++] = first;
        while (depth > 0 && out < pixels.size()) pixels[out++] = stack[--depth];
        if (next < TABLE_SIZE) {
            prefix[next] = uint16_t(previous);
            suffix[next] = first;
            next++;
            if (next == 1 << bits && bits < MAX_CODE_BITS) bits++;
        }
        previous = read;
    }
    return true;
}

// Interlaced rows come in four passes: every 8th from 0, every 8th from 4, every 4th from 2,
// every 2nd from 1.
int interlacedRow(int index, int height) {
    static const int START[] = {0, 4, 2, 1}, STEP[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; pass++) {
        const int rows = (height - START[pass] + STEP[pass] - 1) / STEP[pass];
        if (index < rows) return START[pass] + index * STEP[pass];
        index -= rows > 0 ? rows : 0;
    }
    return 0;
}

SDL_Surface* makeSurface(int w, int h, bool interlaced, const std::vector<uint8_t>& pixels, const Palette& palette,
                         int transparent) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
    if (!surface) return nullptr;
    SDL_SetPaletteColors(surface->format->palette, palette.colours, 0, palette.count);
    for (int row = 0; row < h; row++) {
        const int y = interlaced ? interlacedRow(row, h) : row;
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, &pixels[size_t(row) * w], size_t(w));
    }
    if (transparent >= 0) SDL_SetColorKey(surface, SDL_TRUE, uint32_t(transparent));
    return surface;
}

} // namespace

SDL_Surface* decodeGif(const uint8_t* bytes, size_t size, const char*& problem) {
    Reader in{.bytes = bytes, .size = size};
    const uint8_t* signature = in.take(6);
    if (!signature || (std::memcmp(signature, "GIF87a", 6) != 0 && std::memcmp(signature, "GIF89a", 6) != 0)) {
        problem = "not a GIF file";
        return nullptr;
    }
    in.word(); // the logical screen: the first picture is drawn on its own
    in.word();
    const uint8_t screenFlags = in.byte();
    in.take(2);
    Palette global, local;
    if ((screenFlags & HAS_PALETTE) && !readPalette(in, screenFlags, global)) in.failed = true;
    int transparent = -1;
    while (!in.failed) {
        const uint8_t block = in.byte();
        if (block == EXTENSION) {
            const uint8_t label = in.byte();
            if (label != CONTROL_EXTENSION) {
                readSubBlocks(in, nullptr);
                continue;
            }
            std::vector<uint8_t> control;
            if (readSubBlocks(in, &control) && control.size() >= 4 && (control[0] & 1)) transparent = control[3];
        } else if (block == PICTURE) {
            in.take(4); // where on the screen
            const int w = in.word(), h = in.word();
            const uint8_t flags = in.byte();
            if ((flags & HAS_PALETTE) && !readPalette(in, flags, local)) break;
            const int minimumBits = in.byte();
            std::vector<uint8_t> data;
            if (in.failed || !readSubBlocks(in, &data)) break;
            if (w <= 0 || h <= 0 || w > PICTURE_SIDE_MOST || h > PICTURE_SIDE_MOST || minimumBits < 1 ||
                minimumBits > 11) {
                problem = "the GIF picture's size or code size is impossible";
                return nullptr;
            }
            std::vector<uint8_t> pixels(size_t(w) * size_t(h), 0);
            if (!decodeLzw(data, minimumBits, pixels)) {
                problem = "the GIF picture's data is damaged";
                return nullptr;
            }
            return makeSurface(w, h, flags & INTERLACED, pixels, (flags & HAS_PALETTE) ? local : global, transparent);
        } else {
            break; // the trailer, or a block that is no block
        }
    }
    problem = "the GIF file ends before its picture";
    return nullptr;
}
