// draw.cpp: the image blit with its dirty rectangles and their restore from the backdrop,
// showing and pacing frames, boxes, pixels, the on-screen test and the star field.
#include "core/draw.h"

#include <cstdio>

#include "core/engine.h"
#include "core/graphicsfailure.h"
#include "platform/platform.h"
#include "core/replay.h"
#include "core/reset.h"

namespace {

constexpr uint32_t FRAME_MS = 16;
constexpr int EDGE_STEP_LIMIT = 1000;
constexpr int STAR_SPEED_FAST = 3;
constexpr int STAR_SPEED_MID = 2;

[[noreturn]] void blitFailed() {
    std::printf("BlitSurface error: %s\n", SDL_GetError());
    exitAfterGraphicsFailure();
}

void lockOrDie(SDL_Surface* surface) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) < 0) {
        std::printf("Can't lock screen: %s\n", SDL_GetError());
        exitAfterGraphicsFailure();
    }
}

void unlock(SDL_Surface* surface) {
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

// One bevel edge, from (x, y) one pixel at a time towards (endX, endY), stopping before the end.
void drawEdge(SDL_Surface* dest, int x, int y, int endX, int endY, uint32_t colour) {
    const int stepX = endX > x ? 1 : endX < x ? -1 : 0;
    const int stepY = endY > y ? 1 : endY < y ? -1 : 0;
    lockOrDie(dest);
    for (int steps = 0; x != endX || y != endY; steps++) {
        if (steps == EDGE_STEP_LIMIT) {
            std::printf("Loop Error!\n");
            break;
        }
        putPixel(dest, x, y, colour);
        x += stepX;
        y += stepY;
    }
    unlock(dest);
}

uint32_t starColour(int speed) {
    if (speed == STAR_SPEED_FAST) return engine.colourWhite;
    if (speed == STAR_SPEED_MID) return engine.colourLightGrey;
    return engine.colourGrey;
}

float wrapped(float value, float last) {
    if (value < 0) return last;
    if (value > last) return 0;
    return value;
}

} // namespace

SDL_Surface* createDisplaySurface(int w, int h) {
    SDL_Surface* surface = SDL_CreateRGBSurface(0, w, h, 32, 0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000);
    if (surface && engine.display) {
        SDL_Surface* converted = SDL_ConvertSurface(surface, engine.display->format, 0);
        SDL_FreeSurface(surface);
        surface = converted;
    }
    if (!surface) {
        std::printf("CreateRGBSurface failed: %s\n", SDL_GetError());
        exitAfterGraphicsFailure();
    }
    return surface;
}

void blitImage(SDL_Surface* image, int x, int y, SDL_Surface* dest) {
    // An empty slot draws nothing: a weapon or class may legitimately have no sprite.
    if (!image) return;
    engine.blitArea = {.x = int16_t(x), .y = int16_t(y), .w = image->w, .h = image->h};
    if (SDL_BlitSurface(image, nullptr, dest, &engine.blitArea) < 0) blitFailed();
    addDirtyRect(engine.blitArea.x, engine.blitArea.y, engine.blitArea.w, engine.blitArea.h);
}

void addDirtyRect(int x, int y, int w, int h) {
    DirtyRect* node = new DirtyRect{.x = x, .y = y, .w = w, .h = h, .next = nullptr};
    engine.dirtyListTail->next = node;
    engine.dirtyListTail = node;
}

void restoreDirtyRects() {
    for (DirtyRect* node = engine.dirtyListHead->next; node; node = node->next) {
        SDL_Rect area = {.x = node->x, .y = node->y, .w = node->w, .h = node->h};
        SDL_Rect target = area;
        if (engine.backdrop && SDL_BlitSurface(engine.backdrop, &area, engine.display, &target) < 0) blitFailed();
    }
    discardDirtyRects();
}

[[maybe_unused]] const bool dirtyListResets = addReset(RESET_ENGINE, discardDirtyRects);

void discardDirtyRects() {
    if (!engine.dirtyListHead) return; // after shut-down
    DirtyRect* node = engine.dirtyListHead->next;
    while (node) {
        DirtyRect* next = node->next;
        delete node;
        node = next;
    }
    engine.dirtyListHead->next = nullptr;
    engine.dirtyListTail = engine.dirtyListHead;
}

void showFrame() {
    frameBegins();
    platformPresent(engine.display);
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

void putPixel(SDL_Surface* dest, int x, int y, uint32_t colour) {
    // Plots outside the surface would write into whatever memory follows it.
    if (x < 0 || y < 0 || x >= dest->w || y >= dest->h) return;
    uint8_t* p = static_cast<uint8_t*>(dest->pixels) + y * dest->pitch + x * dest->format->BytesPerPixel;
    switch (dest->format->BytesPerPixel) {
    case 1: *p = uint8_t(colour); break;
    case 2: *reinterpret_cast<uint16_t*>(p) = uint16_t(colour); break;
    case 3:
        p[0] = uint8_t(colour);
        p[1] = uint8_t(colour >> 8);
        p[2] = uint8_t(colour >> 16);
        break;
    default: *reinterpret_cast<uint32_t*>(p) = colour; break;
    }
}

bool overlapsScreen(int x, int y, int w, int h) {
    return x < SCREEN_WIDTH && x + w > 0 && y < SCREEN_HEIGHT && y + h > 0;
}

void drawStars() {
    lockOrDie(engine.display);
    for (Star& star : stars) {
        star.x = wrapped(star.x + star.speed * engine.scrollVelocityX, SCREEN_WIDTH - 1);
        star.y = wrapped(star.y + star.speed * engine.scrollVelocityY, SCREEN_HEIGHT - 1);
        const int x = int(star.x), y = int(star.y);
        putPixel(engine.display, x, y, starColour(star.speed));
        addDirtyRect(x, y, 1, 1);
    }
    unlock(engine.display);
}
