// draw.cpp: the image blit with its dirty rectangles and their restore from the backdrop,
// showing and pacing frames, boxes, pixels, the on-screen test and the star field.
#include "core/draw.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/engine.h"
#include "core/graphicsfailure.h"
#include "core/touchcontrols.h"
#include "platform/platform.h"
#include "core/replay.h"

namespace {

constexpr uint32_t FRAME_MS = 16;
constexpr int EDGE_STEP_LIMIT = 1000;
constexpr int STAR_SPEED_FAST = 3;
constexpr int STAR_SPEED_MID = 2;

[[noreturn]] void blitFailed() {
    std::fprintf(stderr, "BlitSurface error: %s\n", SDL_GetError());
    exitAfterGraphicsFailure();
}

void lockOrDie(SDL_Surface* surface) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) < 0) {
        std::fprintf(stderr, "Can't lock screen: %s\n", SDL_GetError());
        exitAfterGraphicsFailure();
    }
}

void unlock(SDL_Surface* surface) {
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void fillEdge(SDL_Surface* dest, int x, int y, int endX, int endY, uint32_t colour);

// One bevel edge, from (x, y) one pixel at a time towards (endX, endY), stopping before the end.
void drawEdge(SDL_Surface* dest, int x, int y, int endX, int endY, uint32_t colour) {
    const int stepX = endX > x ? 1 : endX < x ? -1 : 0;
    const int stepY = endY > y ? 1 : endY < y ? -1 : 0;
    // A right or downward edge that ends within the step limit is the same pixels as one line:
    // the menus' highlight bar draws four of them every frame.
    const int length = std::abs(endX - x) + std::abs(endY - y);
    if (stepX >= 0 && stepY >= 0 && (stepX == 0 || stepY == 0) && length <= EDGE_STEP_LIMIT && !SDL_MUSTLOCK(dest)) {
        fillEdge(dest, x, y, endX, endY, colour);
        return;
    }
    lockOrDie(dest);
    for (int steps = 0; x != endX || y != endY; steps++) {
        if (steps == EDGE_STEP_LIMIT) {
            std::fprintf(stderr, "Loop Error!\n");
            break;
        }
        putPixel(dest, x, y, colour);
        x += stepX;
        y += stepY;
    }
    unlock(dest);
}

// The surface's clip rectangle is the whole surface (the game sets no other), so filling the line
// clipped to it draws what plotting each pixel inside the surface does.
void fillEdge(SDL_Surface* dest, int x, int y, int endX, int endY, uint32_t colour) {
    if (endX == x && endY == y) return;
    const SDL_Rect line = {x, y, endX > x ? endX - x : 1, endY > y ? endY - y : 1};
    fillArea(dest, line, colour);
}

uint32_t starColour(int speed) {
    if (speed == STAR_SPEED_FAST) return canvas.colourWhite;
    if (speed == STAR_SPEED_MID) return canvas.colourLightGrey;
    return canvas.colourGrey;
}

float wrapped(float value, float last) {
    if (value < 0) return last;
    if (value > last) return 0;
    return value;
}

} // namespace

SDL_Surface* createDisplaySurface(int w, int h) {
    SDL_Surface* surface = SDL_CreateRGBSurface(0, w, h, 32, 0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000);
    if (surface && canvas.display) {
        SDL_Surface* converted = SDL_ConvertSurface(surface, canvas.display->format, 0);
        SDL_FreeSurface(surface);
        surface = converted;
    }
    if (!surface) {
        std::fprintf(stderr, "CreateRGBSurface failed: %s\n", SDL_GetError());
        exitAfterGraphicsFailure();
    }
    return surface;
}

namespace {

// SDL_BlitSurface of a whole image, clipped here as SDL clips it: a frame draws a few hundred
// small sprites, and SDL's own entry point repeats checks each time that these do once.
int blitWhole(SDL_Surface* image, SDL_Surface* dest, SDL_Rect& area) {
    if (!dest || image->locked || dest->locked) return SDL_BlitSurface(image, nullptr, dest, &area);
    int sourceX = 0, sourceY = 0, x = area.x, y = area.y, w = image->w, h = image->h;
    const SDL_Rect& clip = dest->clip_rect;
    if (clip.x > x) {
        w -= clip.x - x;
        sourceX += clip.x - x;
        x = clip.x;
    }
    w -= std::max(0, x + w - clip.x - clip.w);
    if (clip.y > y) {
        h -= clip.y - y;
        sourceY += clip.y - y;
        y = clip.y;
    }
    h -= std::max(0, y + h - clip.y - clip.h);
    if (w <= 0 || h <= 0) {
        area.w = area.h = 0;
        return 0;
    }
    SDL_Rect source = {sourceX, sourceY, w, h};
    area = {x, y, w, h};
    return SDL_LowerBlit(image, &source, dest, &area);
}

} // namespace

void blitImage(SDL_Surface* image, int x, int y, SDL_Surface* dest) {
    // An empty slot draws nothing: a weapon or class may legitimately have no sprite.
    if (!image) return;
    canvas.blitArea = {.x = int16_t(x), .y = int16_t(y), .w = image->w, .h = image->h};
    if (blitWhole(image, dest, canvas.blitArea) < 0) blitFailed();
    addDirtyRect(canvas.blitArea.x, canvas.blitArea.y, canvas.blitArea.w, canvas.blitArea.h);
}

namespace {

// One black strip, blended over the display as many times as an area is high.
constexpr int SHADE_STRIP_HEIGHT = 64;
SDL_Surface* shadeStrip;

} // namespace

namespace {

// SDL's blend of a black surface at alpha a over a channel c gives c - ceil(c * a / 256), for
// every a but 128 and 255 (its own cases: a halving that clears the filler byte, and a copy).
bool darkensByFormula(const SDL_Surface* display, uint8_t darkness) {
    const SDL_PixelFormat* format = display->format;
    return darkness != 128 && darkness != 255 && format->BytesPerPixel == 4 && format->Amask == 0 &&
           (format->Rmask | format->Gmask | format->Bmask) == 0xffffff && !SDL_MUSTLOCK(display);
}

uint32_t darkenPixel(uint32_t pixel, uint8_t darkness) {
    uint32_t result = pixel & 0xff000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t channel = pixel >> shift & 0xff;
        result |= (channel - ((channel * darkness + 255) >> 8)) << shift;
    }
    return result;
}

// The same sums as SDL's blend, written here: SDL's blitter costs six instructions a pixel and
// the title's menu shades 35 000 pixels a frame. The filler byte is left as it is, as SDL leaves it.
void darkenPixels(uint32_t* pixels, int count, uint8_t darkness) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set_epi16(0, darkness, darkness, darkness, 0, darkness, darkness, darkness);
    const __m128i round = _mm_set1_epi16(255);
    for (; i + 4 <= count; i += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
        __m128i low = _mm_unpacklo_epi8(four, zero), high = _mm_unpackhi_epi8(four, zero);
        low = _mm_sub_epi16(low, _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(low, alpha), round), 8));
        high = _mm_sub_epi16(high, _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(high, alpha), round), 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; i++) pixels[i] = darkenPixel(pixels[i], darkness);
}

uint32_t* displayRow(SDL_Surface* surface, const SDL_Rect& area, int row) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + (area.y + row) * surface->pitch +
                                       area.x * 4);
}

void darkenArea(SDL_Surface* display, const SDL_Rect& area, uint8_t darkness) {
    for (int row = 0; row < area.h; row++) darkenPixels(displayRow(display, area, row), area.w, darkness);
}

// An area shaded at one place every frame, over what is mostly the same from frame to frame (the
// backdrop restored under it and a kept image): each pixel as it last came to be shaded and what
// shading made of it. Where the display holds the remembered pixel, the remembered result is what
// the sums give; anywhere else they are worked out and remembered. So the picture is the same
// whatever the display holds.
struct ShadeMemory {
    SDL_Rect area{};
    uint8_t darkness = 0;
    std::vector<uint32_t> before, after; // row after row, area.w pixels each
};
ShadeMemory shadeMemory;

void darkenRemembered(SDL_Surface* display, const SDL_Rect& area, uint8_t darkness) {
    ShadeMemory& memory = shadeMemory;
    if (memory.before.empty() || !SDL_RectEquals(&memory.area, &area) || memory.darkness != darkness) {
        memory.area = area;
        memory.darkness = darkness;
        memory.before.resize(size_t(area.w) * size_t(area.h));
        memory.after.resize(memory.before.size());
        for (int row = 0; row < area.h; row++) {
            const size_t at = size_t(row) * size_t(area.w);
            std::memcpy(&memory.before[at], displayRow(display, area, row), size_t(area.w) * 4);
            darkenPixels(displayRow(display, area, row), area.w, darkness);
            std::memcpy(&memory.after[at], displayRow(display, area, row), size_t(area.w) * 4);
        }
        return;
    }
    for (int row = 0; row < area.h; row++) {
        uint32_t* pixels = displayRow(display, area, row);
        uint32_t* before = &memory.before[size_t(row) * size_t(area.w)];
        uint32_t* after = &memory.after[size_t(row) * size_t(area.w)];
        int i = 0;
#if defined(__SSE2__)
        constexpr int GROUP = 16; // pixels compared at once
        for (; i + GROUP <= area.w; i += GROUP) {
            auto four = [&](int k) {
                return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i + k)),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(before + i + k)));
            };
            const __m128i same = _mm_and_si128(_mm_and_si128(four(0), four(4)), _mm_and_si128(four(8), four(12)));
            if (_mm_movemask_epi8(same) != 0xffff) {
                std::memcpy(before + i, pixels + i, GROUP * 4);
                std::memcpy(after + i, pixels + i, GROUP * 4);
                darkenPixels(after + i, GROUP, darkness);
            }
            std::memcpy(pixels + i, after + i, GROUP * 4);
        }
#endif
        for (; i < area.w; i++) {
            if (pixels[i] != before[i]) {
                before[i] = pixels[i];
                after[i] = darkenPixel(pixels[i], darkness);
            }
            pixels[i] = after[i];
        }
    }
}

// Shades by the game's own sums where the display takes them (false: SDL's blend must do it).
bool shadeBySums(int x, int y, int w, int h, uint8_t darkness,
                 void (*darken)(SDL_Surface*, const SDL_Rect&, uint8_t)) {
    SDL_Surface* display = canvas.display;
    if (!display || !darkensByFormula(display, darkness)) return false;
    SDL_Rect area = {x, y, std::min(w, SCREEN_WIDTH), h}, visible;
    if (SDL_IntersectRect(&area, &display->clip_rect, &visible)) darken(display, visible, darkness);
    addDirtyRect(x, y, w, h);
    return true;
}

} // namespace

void shadeOverBackdrop(int x, int y, int w, int h, uint8_t darkness) {
    if (!shadeBySums(x, y, w, h, darkness, darkenRemembered)) shadeArea(x, y, w, h, darkness);
}

void shadeArea(int x, int y, int w, int h, uint8_t darkness) {
    if (shadeBySums(x, y, w, h, darkness, darkenArea)) return;
    if (!shadeStrip) {
        shadeStrip = createDisplaySurface(SCREEN_WIDTH, SHADE_STRIP_HEIGHT);
        SDL_SetSurfaceBlendMode(shadeStrip, SDL_BLENDMODE_BLEND);
    }
    SDL_SetSurfaceAlphaMod(shadeStrip, darkness);
    for (int top = y; top < y + h; top += SHADE_STRIP_HEIGHT) {
        SDL_Rect from = {
            .x = 0, .y = 0, .w = std::min(w, SCREEN_WIDTH), .h = std::min(SHADE_STRIP_HEIGHT, y + h - top)};
        SDL_Rect to = {.x = x, .y = top, .w = from.w, .h = from.h};
        if (SDL_BlitSurface(shadeStrip, &from, canvas.display, &to) < 0) blitFailed();
    }
    addDirtyRect(x, y, w, h);
}

namespace {

// The list's nodes come from a pool that is kept from frame to frame: a screen records a few
// hundred rectangles every frame, and a heap node each was most of what recording cost.
constexpr int POOL_CHUNK = 1024;
std::vector<std::unique_ptr<DirtyRect[]>> poolChunks;
// The list's nodes are taken from the pool in order: the next one, and where its chunk ends.
DirtyRect* nextNode;
DirtyRect* chunkEnd;
size_t chunksUsed;

// What the last restore copied back, for the kept images: each is drawn again where this changed.
std::vector<SDL_Rect> restoredAreas;
// A discard means the screen is being drawn afresh, so no kept image may trust what it left.
unsigned listGeneration;

void emptyList() {
    nextNode = chunkEnd = nullptr;
    chunksUsed = 0;
    if (!canvas.dirtyListHead) return; // after shut-down
    canvas.dirtyListHead->next = nullptr;
    canvas.dirtyListTail = canvas.dirtyListHead;
}

DirtyRect* takeNode() {
    if (nextNode == chunkEnd) {
        if (chunksUsed == poolChunks.size()) poolChunks.push_back(std::make_unique<DirtyRect[]>(POOL_CHUNK));
        nextNode = poolChunks[chunksUsed++].get();
        chunkEnd = nextNode + POOL_CHUNK;
    }
    return nextNode++;
}

// A rectangle clipped the way SDL clips a blit whose source and destination rectangles are both
// `area`: to the source surface first, then to the destination's clip rectangle.
bool clipRestoreArea(const SDL_Surface* source, const SDL_Surface* dest, SDL_Rect& area) {
    int x = area.x, y = area.y, w = area.w, h = area.h;
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    w = std::min(w, source->w - x);
    h = std::min(h, source->h - y);
    const SDL_Rect& clip = dest->clip_rect;
    if (clip.x > x) {
        w -= clip.x - x;
        x = clip.x;
    }
    if (clip.y > y) {
        h -= clip.y - y;
        y = clip.y;
    }
    w -= std::max(0, x + w - clip.x - clip.w);
    h -= std::max(0, y + h - clip.y - clip.h);
    area = {x, y, w, h};
    return w > 0 && h > 0;
}

// Whether the backdrop can be copied into the display byte for byte: what a blit would do
// between two surfaces of one format without keys, blending or modulation.
bool plainCopyFits(SDL_Surface* source, SDL_Surface* dest) {
    SDL_BlendMode blend;
    Uint8 alpha, red, green, blue;
    return source->format->format == dest->format->format && !SDL_MUSTLOCK(source) && !SDL_MUSTLOCK(dest) &&
           !SDL_HasColorKey(source) && SDL_GetSurfaceBlendMode(source, &blend) == 0 && blend == SDL_BLENDMODE_NONE &&
           SDL_GetSurfaceAlphaMod(source, &alpha) == 0 && alpha == 255 &&
           SDL_GetSurfaceColorMod(source, &red, &green, &blue) == 0 && red == 255 && green == 255 && blue == 255;
}

void copyArea(const SDL_Surface* source, SDL_Surface* dest, const SDL_Rect& area) {
    const int bytes = source->format->BytesPerPixel;
    const auto* from = static_cast<const uint8_t*>(source->pixels) + area.y * source->pitch + area.x * bytes;
    auto* to = static_cast<uint8_t*>(dest->pixels) + area.y * dest->pitch + area.x * bytes;
    const size_t rowBytes = size_t(area.w) * size_t(bytes);
    for (int row = 0; row < area.h; row++, from += source->pitch, to += dest->pitch) std::memcpy(to, from, rowBytes);
}

void copyPixel(const SDL_Surface* source, SDL_Surface* dest, int x, int y) {
    const int bytes = source->format->BytesPerPixel;
    const auto* from = static_cast<const uint8_t*>(source->pixels) + y * source->pitch + x * bytes;
    auto* to = static_cast<uint8_t*>(dest->pixels) + y * dest->pitch + x * bytes;
    std::memcpy(to, from, size_t(bytes));
}

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Rectangles this large are checked for holding the others: restoring one inside another
// would copy the same pixels twice. Most rectangles are a star's pixel or a small sprite.
constexpr int LARGE_AREA = 64 * 64;
constexpr int LARGE_LIMIT = 16;

} // namespace

void addDirtyRect(int x, int y, int w, int h) {
    DirtyRect* node = takeNode();
    *node = DirtyRect{.x = x, .y = y, .w = w, .h = h, .next = nullptr};
    canvas.dirtyListTail->next = node;
    canvas.dirtyListTail = node;
}

// Every rectangle is restored from the same backdrop, so their order does not matter and one
// that lies inside another needs no copy of its own. Between surfaces of one format the copy is
// the row copy a blit would make, without a blit call for each star.
void restoreDirtyRects() {
    SDL_Surface* backdrop = canvas.backdrop;
    SDL_Surface* display = canvas.display;
    if (!backdrop || !display) {
        discardDirtyRects();
        return;
    }
    const bool plain = plainCopyFits(backdrop, display);
    restoredAreas.clear();
    SDL_Rect large[LARGE_LIMIT];
    const DirtyRect* largeNode[LARGE_LIMIT];
    int largeCount = 0;
    for (const DirtyRect* node = canvas.dirtyListHead->next; node && largeCount < LARGE_LIMIT; node = node->next) {
        SDL_Rect area = {.x = node->x, .y = node->y, .w = node->w, .h = node->h};
        if (node->w * node->h >= LARGE_AREA && clipRestoreArea(backdrop, display, area)) {
            largeNode[largeCount] = node;
            large[largeCount++] = area;
        }
    }
    const SDL_Rect& clip = display->clip_rect;
    for (const DirtyRect* node = canvas.dirtyListHead->next; node; node = node->next) {
        // A star's pixel, most of every list: copied at once, with no clipping or cover to work
        // out (a pixel put back twice is put back as once).
        if (plain && node->w == 1 && node->h == 1 && node->x >= clip.x && node->y >= clip.y &&
            node->x < clip.x + clip.w && node->y < clip.y + clip.h && node->x < backdrop->w && node->y < backdrop->h) {
            restoredAreas.push_back({node->x, node->y, 1, 1});
            copyPixel(backdrop, display, node->x, node->y);
            continue;
        }
        SDL_Rect area = {.x = node->x, .y = node->y, .w = node->w, .h = node->h};
        if (!clipRestoreArea(backdrop, display, area)) continue;
        bool covered = false;
        for (int i = 0; i < largeCount && !covered; i++)
            covered = largeNode[i] != node && contains(large[i], area) &&
                      // Of two equal rectangles the first is restored.
                      (!contains(area, large[i]) || std::less<const DirtyRect*>()(largeNode[i], node));
        if (covered) continue;
        restoredAreas.push_back(area);
        if (plain) {
            // The rectangles are scattered over both surfaces: asking for every first row now
            // lets the memory fetch them together instead of one after another in the copies.
            for (int row = 0; row < area.h; row++) {
                __builtin_prefetch(static_cast<const uint8_t*>(backdrop->pixels) + (area.y + row) * backdrop->pitch +
                                   area.x * 4);
                __builtin_prefetch(
                    static_cast<const uint8_t*>(display->pixels) + (area.y + row) * display->pitch + area.x * 4, 1);
            }
        } else {
            SDL_Rect target = area;
            if (SDL_BlitSurface(backdrop, &area, display, &target) < 0) blitFailed();
        }
    }
    if (plain)
        for (const SDL_Rect& area : restoredAreas) copyArea(backdrop, display, area);
    emptyList();
}

void discardDirtyRects() {
    emptyList();
    // A screen drawn afresh has a backdrop of its own.
    shadeMemory = {};
    restoredAreas.clear();
    listGeneration++;
}

namespace {

bool intersect(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& out) {
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
    out = {left, top, right - left, bottom - top};
    return out.w > 0 && out.h > 0;
}

// Drawing a colour-keyed image twice over the same pixels leaves what drawing it once does, so
// the parts of a kept image can be drawn again in any order and overlap.
bool drawnByKeyOnly(SDL_Surface* image) {
    SDL_BlendMode blend;
    Uint8 alpha, red, green, blue;
    return SDL_GetSurfaceBlendMode(image, &blend) == 0 && blend == SDL_BLENDMODE_NONE &&
           SDL_GetSurfaceAlphaMod(image, &alpha) == 0 && alpha == 255 &&
           SDL_GetSurfaceColorMod(image, &red, &green, &blue) == 0 && red == 255 && green == 255 && blue == 255;
}

bool readableInDisplayFormat(SDL_Surface* image, Uint32& key) {
    const SDL_Surface* display = canvas.display;
    return image->format->format == display->format->format && image->format->BytesPerPixel == 4 &&
           SDL_GetColorKey(image, &key) == 0 && !SDL_MUSTLOCK(image) && !SDL_MUSTLOCK(display);
}

// A colour-keyed blit between surfaces of one four-byte format copies every pixel that is not
// the key as it is: the kept image remembers where those pixels are, so that drawing a part of
// it again is a copy of the runs in that part.
void findRuns(KeptImage& kept) {
    kept.runs.clear();
    kept.rowRuns.clear();
    SDL_Surface* image = kept.image;
    Uint32 key = 0;
    if (!readableInDisplayFormat(image, key)) return;
    const Uint32 colourBits = ~image->format->Amask;
    key &= colourBits;
    for (int row = 0; row < image->h; row++) {
        kept.rowRuns.push_back(uint32_t(kept.runs.size()));
        const auto* pixels =
            reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(image->pixels) + row * image->pitch);
        for (int column = 0; column < image->w;) {
            while (column < image->w && (pixels[column] & colourBits) == key) column++;
            const int start = column;
            while (column < image->w && (pixels[column] & colourBits) != key) column++;
            if (column > start) {
                kept.runs.push_back(uint16_t(start));
                kept.runs.push_back(uint16_t(column));
            }
        }
    }
    kept.rowRuns.push_back(uint32_t(kept.runs.size()));
}

// Draws the kept image again over columns [from, to) of one display row.
void redrawSpan(const KeptImage& kept, int row, int from, int to) {
    SDL_Surface* display = canvas.display;
    SDL_Surface* image = kept.image;
    const int imageRow = row - kept.y;
    if (kept.rowRuns.empty()) {
        SDL_Rect source = {from - kept.x, imageRow, to - from, 1};
        SDL_Rect target = {from, row, to - from, 1};
        if (SDL_BlitSurface(image, &source, display, &target) < 0) blitFailed();
        return;
    }
    const auto* source = static_cast<const uint8_t*>(image->pixels) + imageRow * image->pitch;
    auto* target = static_cast<uint8_t*>(display->pixels) + row * display->pitch + kept.x * 4;
    const int left = from - kept.x, right = to - kept.x;
    // A logo's row has dozens of runs and most spans are a cell or two wide: the first run that
    // ends past the span's left is found by halving, and the walk stops at its right.
    uint32_t first = kept.rowRuns[size_t(imageRow)], last = kept.rowRuns[size_t(imageRow) + 1];
    for (uint32_t count = (last - first) / 2; count > 0;) {
        const uint32_t half = count / 2, middle = first + 2 * half;
        if (kept.runs[middle + 1] <= left) {
            first = middle + 2;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    for (uint32_t i = first; i < last && kept.runs[i] < right; i += 2) {
        const int start = std::max<int>(kept.runs[i], left), end = std::min<int>(kept.runs[i + 1], right);
        if (start < end) std::memcpy(target + start * 4, source + start * 4, size_t(end - start) * 4);
    }
}

DamageMask keptDamage;

} // namespace

void blitKeptImage(KeptImage& kept, SDL_Surface* image, int x, int y) {
    if (!image) return;
    SDL_Surface* display = canvas.display;
    const bool same = kept.image == image && kept.x == x && kept.y == y && kept.generation == listGeneration;
    if (!same || !drawnByKeyOnly(image)) {
        // Without run-length coding the image's pixels stay readable for redrawing its parts.
        if (SDL_HasSurfaceRLE(image)) SDL_SetSurfaceRLE(image, 0);
        SDL_Rect area = {x, y, image->w, image->h};
        if (SDL_BlitSurface(image, nullptr, display, &area) < 0) blitFailed();
        kept.image = image;
        kept.x = x;
        kept.y = y;
        kept.generation = listGeneration;
        findRuns(kept);
        return;
    }
    SDL_Rect whole = {x, y, image->w, image->h}, visible;
    if (!intersect(whole, display->clip_rect, visible)) return;
    // Drawing a cell of it that was not damaged is harmless: nothing lies over it there.
    startDamage(keptDamage, visible);
    keptDamage.forEachSpan([&kept](int row, int from, int to) { redrawSpan(kept, row, from, to); });
}

void DamageMask::markOverlapping(const SDL_Rect& rect) {
    if (rect.w == 1 && rect.h == 1) {
        const int column = rect.x - area.x, row = rect.y - area.y;
        if (column < 0 || row < 0 || column >= area.w || row >= area.h) return;
        const int cell = column / DAMAGE_CELL_WIDTH;
        bits[size_t(row / DAMAGE_CELL_HEIGHT) * size_t(wordsPerRow) + size_t(cell / 64)] |= uint64_t{1} << (cell % 64);
        return;
    }
    SDL_Rect part;
    if (!intersect(rect, area, part)) return;
    const int first = (part.x - area.x) / DAMAGE_CELL_WIDTH, last = (part.x + part.w - 1 - area.x) / DAMAGE_CELL_WIDTH;
    const int top = (part.y - area.y) / DAMAGE_CELL_HEIGHT,
              bottom = (part.y + part.h - 1 - area.y) / DAMAGE_CELL_HEIGHT;
    for (int row = top; row <= bottom; row++) {
        uint64_t* words = &bits[size_t(row) * size_t(wordsPerRow)];
        for (int word = first / 64; word <= last / 64; word++) {
            const int low = std::max(first, word * 64) - word * 64, high = std::min(last, word * 64 + 63) - word * 64;
            words[word] |= (~uint64_t{0} >> (63 - high)) & (~uint64_t{0} << low);
        }
    }
}

void startDamage(DamageMask& mask, const SDL_Rect& area) {
    mask.area = area;
    mask.wordsPerRow = (area.w / DAMAGE_CELL_WIDTH + 64) / 64;
    mask.bits.assign(size_t(mask.wordsPerRow) * size_t(area.h / DAMAGE_CELL_HEIGHT + 1), 0);
    for (const SDL_Rect& restored : restoredAreas) mask.mark(restored);
    mask.lastMarked = canvas.dirtyListHead;
    catchUpDamage(mask);
}

void catchUpDamage(DamageMask& mask) {
    for (const DirtyRect* node = mask.lastMarked->next; node; node = node->next) {
        mask.mark({node->x, node->y, node->w, node->h});
        mask.lastMarked = node;
    }
}

void showFrame() {
    frameBegins();
    updateTouchControls();
    platformPresent(canvas.display);
    platformDelay(1);
}

void paceFrame(uint32_t& frameStart) {
    platformWaitUntil(frameStart + FRAME_MS);
    frameStart = platformTicks();
}

void drawBevelBox(SDL_Surface* dest, int x, int y, int w, int h, int red, int green, int blue) {
    SDL_Rect area = {.x = x, .y = y, .w = w, .h = h};
    SDL_FillRect(dest, &area, SDL_MapRGB(dest->format, Uint8(red), Uint8(green), Uint8(blue)));
    const uint32_t light = SDL_MapRGB(dest->format, 255, 255, 255);
    const uint32_t shade = SDL_MapRGB(dest->format, 128, 128, 128);
    drawEdge(dest, x, y, x + w, y, light);
    drawEdge(dest, x, y, x, y + h, light);
    drawEdge(dest, x, y + h, x + w, y + h, shade);
    drawEdge(dest, x + w, y + 1, x + w, y + h, shade);
}

void fillArea(SDL_Surface* dest, const SDL_Rect& area, uint32_t colour) {
    SDL_Rect clipped;
    if (!SDL_IntersectRect(&area, &dest->clip_rect, &clipped)) return;
    if (dest->format->BytesPerPixel != 4 || SDL_MUSTLOCK(dest)) {
        SDL_FillRect(dest, &clipped, colour);
        return;
    }
    auto* row = static_cast<uint8_t*>(dest->pixels) + clipped.y * dest->pitch + clipped.x * 4;
    if (clipped.w == 1) {
        for (int y = 0; y < clipped.h; y++, row += dest->pitch) *reinterpret_cast<uint32_t*>(row) = colour;
        return;
    }
    for (int y = 0; y < clipped.h; y++, row += dest->pitch)
        std::fill_n(reinterpret_cast<uint32_t*>(row), clipped.w, colour);
}

bool overlapsScreen(int x, int y, int w, int h) {
    return x < SCREEN_WIDTH && x + w > 0 && y < SCREEN_HEIGHT && y + h > 0;
}

void drawStars() {
    lockOrDie(canvas.display);
    for (Star& star : stars) {
        star.x = wrapped(star.x + star.speed * engine.scrollVelocityX, SCREEN_WIDTH - 1);
        star.y = wrapped(star.y + star.speed * engine.scrollVelocityY, SCREEN_HEIGHT - 1);
        const int x = int(star.x), y = int(star.y);
        putPixel(canvas.display, x, y, starColour(star.speed));
        addDirtyRect(x, y, 1, 1);
    }
    unlock(canvas.display);
}

void resetDrawState() {
    discardDirtyRects();
    if (shadeStrip) SDL_FreeSurface(shadeStrip);
    shadeStrip = nullptr;
}
