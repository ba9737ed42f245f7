// images.cpp: images out of the package: telling the four formats apart, decoding into the
// display's format with black as the transparent colour, the backdrop, the red hit-flash
// copies, and the resource lists that fill the image tables.
#include "core/images.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "core/draw.h"
#include "core/canvas.h"
#include "core/imagetables.h"
#include "core/fatal.h"
#include "core/gif.h"
#include "core/jpeg.h"
#include "core/datafile.h"
#include "core/package.h"
#include "core/png.h"

const DataField RESOURCE_FIELDS[] = {
    {"index", FIELD_INTEGER, 0, CRAFT_IMAGE_COUNT - 1,
     "the slot of the image table (shared images 0..99, a system's craft images 0..59); -1 ends the list"},
    {"image", FIELD_WORD, 0, PACKAGE_NAME_FIELD - 1, "the picture's name in the package"},
};
const DataSchema RESOURCE_FILE = {"data/resources_<list>.dat", "an image of the list",
                                  "pairs until the index -1; a pair outside the table is skipped", RESOURCE_FIELDS,
                                  int(std::size(RESOURCE_FIELDS))};

namespace {

constexpr int SYSTEM_IMAGE_LIMIT = HIT_FLASH_OFFSET; // craftImage 60.. hold the hit-flash copies
constexpr int LIST_END = -1;
const char* const PLAYER_SHIP_RIGHT = "gfx/razirud1.png";
const char* const PLAYER_SHIP_LEFT = "gfx/razirud2.png";
const char* const SHARED_RESOURCE_LIST = "data/resources_all.dat";

uint32_t readRawPixel(const SDL_Surface* surface, int x, int y) {
    const uint8_t* p =
        static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * surface->format->BytesPerPixel;
    switch (surface->format->BytesPerPixel) {
    case 1: return *p;
    case 2: return *reinterpret_cast<const uint16_t*>(p);
    case 3: return p[0] | p[1] << 8 | p[2] << 16;
    default: return *reinterpret_cast<const uint32_t*>(p);
    }
}

uint8_t halfWayTo(uint8_t from, uint8_t to) { return uint8_t((from * 127 + to * 128) / 255); }

// The hit-flash copy: every pixel half-way to pure red, transparent exactly where the source is.
// Built pixel by pixel because the blend that SDL would do rounds black differently per format
// and blit path; the key must match the transparent pixels exactly, and no opaque pixel may
// land on the key.
SDL_Surface* makeHitFlashCopy(SDL_Surface* source) {
    SDL_Surface* copy = createDisplaySurface(source->w, source->h);
    const uint32_t flashKey = SDL_MapRGB(copy->format, 127, 0, 0);
    const uint32_t nudgedKey = SDL_MapRGB(copy->format, 127, 8, 0);
    uint32_t sourceKey = 0;
    const bool sourceKeyed = SDL_GetColorKey(source, &sourceKey) == 0;
    SDL_LockSurface(source);
    SDL_LockSurface(copy);
    // Sprites are mostly runs of one colour: the last conversion is kept for the next pixel.
    uint32_t lastPixel = 0, lastOut = 0;
    bool converted = false;
    for (int y = 0; y < source->h; y++) {
        for (int x = 0; x < source->w; x++) {
            const uint32_t pixel = readRawPixel(source, x, y);
            uint32_t out = flashKey;
            if (converted && pixel == lastPixel) {
                out = lastOut;
            } else if (!sourceKeyed || pixel != sourceKey) {
                uint8_t r, g, b;
                SDL_GetRGB(pixel, source->format, &r, &g, &b);
                out = SDL_MapRGB(copy->format, halfWayTo(r, 255), halfWayTo(g, 0), halfWayTo(b, 0));
                if (out == flashKey) out = nudgedKey;
            }
            lastPixel = pixel;
            lastOut = out;
            converted = true;
            putPixel(copy, x, y, out);
        }
    }
    SDL_UnlockSurface(copy);
    SDL_UnlockSurface(source);
    SDL_SetColorKey(copy, SDL_TRUE, flashKey);
    SDL_SetSurfaceRLE(copy, 1);
    return copy;
}

// [SECTION] Telling the formats apart

// Only the four formats of the package reach a decoder, and only with a size the game could
// show, read from the header before any decoder allocates for it.
enum PictureKind : int { PICTURE_PNG = 0, PICTURE_JPEG = 1, PICTURE_GIF = 2, PICTURE_BMP = 3 };

uint32_t bigEndian(const uint8_t* at, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; i++) value = value << 8 | at[i];
    return value;
}

int32_t littleEndian(const uint8_t* at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; i--) value = value << 8 | at[i];
    return bytes == 2 ? int16_t(value) : int32_t(value);
}

// The frame size of a JPEG: the first start-of-frame marker before the scan.
bool jpegSize(const uint8_t* bytes, size_t size, long& w, long& h) {
    for (size_t at = 2; at + 4 <= size;) {
        if (bytes[at] != 0xFF) return false;
        const uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {
            at++;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        const size_t length = bigEndian(bytes + at + 2, 2);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && length >= 7 && at + 9 <= size) {
            h = long(bigEndian(bytes + at + 5, 2));
            w = long(bigEndian(bytes + at + 7, 2));
            return true;
        }
        if (marker == 0xDA || length < 2) return false;
        at += 2 + length;
    }
    return false;
}

bool probePicture(const uint8_t* bytes, size_t size, PictureKind& kind, const char*& problem) {
    static const uint8_t PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    long w = 0, h = 0;
    bool sized = false;
    if (size >= 24 && std::memcmp(bytes, PNG_SIGNATURE, 8) == 0 && std::memcmp(bytes + 12, "IHDR", 4) == 0) {
        kind = PICTURE_PNG;
        w = long(bigEndian(bytes + 16, 4));
        h = long(bigEndian(bytes + 20, 4));
        sized = true;
    } else if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        kind = PICTURE_JPEG;
        sized = jpegSize(bytes, size, w, h);
    } else if (size >= 6 && std::memcmp(bytes, "GIF8", 4) == 0) {
        kind = PICTURE_GIF; // the GIF decoder checks its own sizes
        return true;
    } else if (size >= 26 && bytes[0] == 'B' && bytes[1] == 'M') {
        kind = PICTURE_BMP;
        const bool core = littleEndian(bytes + 14, 4) == 12; // the old OS/2 header keeps 16-bit sizes
        w = core ? littleEndian(bytes + 18, 2) : littleEndian(bytes + 18, 4);
        h = core ? littleEndian(bytes + 20, 2) : littleEndian(bytes + 22, 4);
        if (h < 0 && h > -PICTURE_SIDE_MOST - 1) h = -h; // rows stored top down
        sized = true;
    } else {
        problem = "not a PNG, JPEG, GIF or BMP picture";
        return false;
    }
    if (!sized || w <= 0 || h <= 0 || w > PICTURE_SIDE_MOST || h > PICTURE_SIDE_MOST) {
        problem = "the picture's size is missing or larger than the game draws";
        return false;
    }
    return true;
}

// Pairs up to the index -1 into table[index]; an index outside 0..limit-1 is skipped, since a list
// could otherwise write past the table.
void readResourceList(const char* listName, SDL_Surface** table, int limit) {
    DataReader file = openDataReader(openPackageEntry(listName, true), listName);
    DataField index = RESOURCE_FIELDS[0];
    index.most = limit - 1;
    int at = 0;
    char name[PACKAGE_NAME_FIELD];
    while (true) {
        file.quiet = true; // the list's end, -1, is outside the range too
        const FieldRead read = readInteger(file, index, at);
        file.quiet = false;
        if (read == READ_MISSING || at == LIST_END) break;
        if (readWord(file, RESOURCE_FIELDS[1], name, sizeof name) == READ_MISSING) break;
        if (read == READ_OUT_OF_RANGE) {
            char what[64];
            std::snprintf(what, sizeof what, "index %d is outside 0..%d, skipped", at, limit - 1);
            tellProblem(file, what);
            continue;
        }
        storeImage(table[at], decodePackedImage(name));
    }
    closeDataReader(file);
}

} // namespace

void storeImage(SDL_Surface*& slot, SDL_Surface* image) {
    if (slot) SDL_FreeSurface(slot);
    slot = image;
}

SDL_Surface* decodePackedImage(const char* name) {
    extractFromPackage(name, EXTRACT_IMAGE);
    closeExtractedStream();
    size_t size = 0;
    const uint8_t* bytes = extractedBytes(size);
    const char* problem = nullptr;
    SDL_Surface* decoded = decodePicture(bytes, size, problem);
    releaseExtractedData();
    if (!decoded) {
        std::fprintf(stderr, "Couldn't load %s: %s\n", name, problem);
        endFatally(FATAL_MISSING_FILE, name);
    }
    return keyedDisplayImage(decoded);
}

SDL_Surface* decodePicture(const uint8_t* bytes, size_t size, const char*& problem) {
    problem = nullptr;
    PictureKind kind;
    if (!probePicture(bytes, size, kind, problem)) return nullptr;
    switch (kind) {
    case PICTURE_PNG: return decodePng(bytes, size, problem);
    case PICTURE_JPEG: return decodeJpeg(bytes, size, problem);
    case PICTURE_GIF: return decodeGif(bytes, size, problem);
    case PICTURE_BMP: break;
    }
    SDL_Surface* bmp = SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes, int(size)), 1);
    if (!bmp) problem = "the BMP data is damaged";
    return bmp;
}

SDL_Surface* keyedDisplayImage(SDL_Surface* decoded) {
    // The PNG and JPEG decoders write the display's format already.
    if (canvas.display && decoded->format->format != canvas.display->format->format) {
        if (SDL_Surface* converted = SDL_ConvertSurface(decoded, canvas.display->format, 0)) {
            SDL_FreeSurface(decoded);
            decoded = converted;
        }
    }
    SDL_SetColorKey(decoded, SDL_TRUE, SDL_MapRGB(decoded->format, 0, 0, 0));
    SDL_SetSurfaceRLE(decoded, 1);
    return decoded;
}

void replaceBackdrop(const char* name) {
    // The old one goes first: with it, the decoded picture and its display copy, three
    // screen-sized images would be held at once, the program's peak.
    storeImage(canvas.backdrop, nullptr);
    canvas.backdrop = decodePackedImage(name);
    SDL_SetColorKey(canvas.backdrop, SDL_FALSE, 0);
    // A new backdrop ends a screen's loading: the pictures and decoders freed on the way leave
    // free pages inside the heap, which the C library keeps unless asked to give them back.
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void loadImageSet(const char* systemList, const char* background, HitFlashCopies copies) {
    freeGraphics();
    storeImage(imageTables.craftImage[0], decodePackedImage(PLAYER_SHIP_RIGHT));
    storeImage(imageTables.craftImage[1], decodePackedImage(PLAYER_SHIP_LEFT));
    readResourceList(systemList, imageTables.craftImage, SYSTEM_IMAGE_LIMIT);
    for (int i = 0; i < SYSTEM_IMAGE_LIMIT && copies == WITH_HIT_FLASH; i++) {
        if (imageTables.craftImage[i])
            storeImage(imageTables.craftImage[i + HIT_FLASH_OFFSET], makeHitFlashCopy(imageTables.craftImage[i]));
    }
    readResourceList(SHARED_RESOURCE_LIST, imageTables.sharedImage, SHARED_IMAGE_COUNT);
    replaceBackdrop(background);
}
