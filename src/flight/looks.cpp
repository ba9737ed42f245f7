// looks.cpp: the player's mark, the large bursts of large wrecks, the shake of the picture and the
// shield bar's flash: drawn only, from a generator of their own.
#include "flight/looks.h"

#include <algorithm>
#include <cstdlib>

#include "core/draw.h"
#include "core/engine.h"
#include "flight/explosions.h"
#include "flight/options.h"
#include "state/craft.h"

LooksState looks;

namespace {

// The looks' generator starts from the same number every launch, so that a flight shows the same
// frames every time it is played: a replay and the browser's page draw what the desktop drew.
constexpr uint32_t LOOKS_SEED = 0x2545F491u;

// A craft whose picture is this long on its longer side bursts large, and far larger again.
constexpr int LARGE_CRAFT = 64;
constexpr int HUGE_CRAFT = 120;
constexpr int BURST_SPACING = 48;   // along a long wreck, one burst for every so many pixels
constexpr int BURST_STAGGER = 4;    // frames between the bursts of one wreck
constexpr int BURST_FRAME_TIME = 7; // as an explosion's: four pictures of seven frames
constexpr int BURST_LIFE = 4 * BURST_FRAME_TIME;

struct Shake {
    int strength; // pixels at its start
    int frames;
};
constexpr Shake HIT_SHAKE = {.strength = 2, .frames = 8};
constexpr Shake HARD_HIT_SHAKE = {.strength = 4, .frames = 10};
constexpr int HARD_HIT = 10; // shield points lost in one frame
constexpr Shake LARGE_WRECK_SHAKE = {.strength = 3, .frames = 14};
constexpr Shake HUGE_WRECK_SHAKE = {.strength = 6, .frames = 22};
constexpr Shake DEATH_SHAKE = {.strength = 7, .frames = 26};
constexpr int FLASH_FRAMES = 12;
constexpr int FLASH_BLINK = 2; // frames lit, then as many unlit

// No other craft wears this green: the player's ship is told from wingmen and enemies by it.
constexpr uint8_t MARK_RED = 70, MARK_GREEN = 255, MARK_BLUE = 110;

uint32_t nextDraw() {
    // xorshift32: a sequence of its own, apart from the game's.
    uint32_t x = looks.draws;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return looks.draws = x;
}

int drawBetween(int low, int high) { return low + int(nextDraw() % uint32_t(high - low + 1)); }

void freeSurface(SDL_Surface*& surface) {
    if (surface) SDL_FreeSurface(surface);
    surface = nullptr;
}

// An ARGB copy of a keyed picture: the key's black is clear, everything else solid.
SDL_Surface* clearCopy(SDL_Surface* picture) {
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!copy) return nullptr;
    auto* pixels = static_cast<uint32_t*>(copy->pixels);
    for (int i = 0; i < copy->w * copy->h; i++) pixels[i] = (pixels[i] & 0xFFFFFF) == 0 ? 0 : pixels[i] | 0xFF000000u;
    return copy;
}

SDL_Surface* blended(SDL_Surface* surface) {
    if (surface) SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
    return surface;
}

// The picture `factor` times as large, pixel for pixel: the explosions are pixel art.
SDL_Surface* enlarged(SDL_Surface* picture, int factor) {
    SDL_Surface* clear = clearCopy(picture);
    if (!clear) return nullptr;
    SDL_Surface* large =
        SDL_CreateRGBSurfaceWithFormat(0, clear->w * factor, clear->h * factor, 32, SDL_PIXELFORMAT_ARGB8888);
    if (large) {
        const auto* from = static_cast<const uint32_t*>(clear->pixels);
        auto* to = static_cast<uint32_t*>(large->pixels);
        for (int y = 0; y < large->h; y++)
            for (int x = 0; x < large->w; x++)
                to[y * large->pitch / 4 + x] = from[(y / factor) * clear->pitch / 4 + x / factor];
    }
    SDL_FreeSurface(clear);
    return blended(large);
}

// A line one pixel wide round the picture's solid pixels, outside them.
SDL_Surface* outlineOf(SDL_Surface* picture) {
    SDL_Surface* clear = clearCopy(picture);
    if (!clear) return nullptr;
    SDL_Surface* outline = SDL_CreateRGBSurfaceWithFormat(0, clear->w + 2, clear->h + 2, 32, SDL_PIXELFORMAT_ARGB8888);
    if (outline) {
        const auto solid = [clear](int x, int y) {
            return x >= 0 && y >= 0 && x < clear->w && y < clear->h &&
                   (static_cast<const uint32_t*>(clear->pixels)[y * clear->pitch / 4 + x] >> 24) != 0;
        };
        const uint32_t mark = SDL_MapRGBA(outline->format, MARK_RED, MARK_GREEN, MARK_BLUE, 255);
        auto* to = static_cast<uint32_t*>(outline->pixels);
        for (int y = 0; y < outline->h; y++)
            for (int x = 0; x < outline->w; x++) {
                const int sx = x - 1, sy = y - 1;
                const bool edge = !solid(sx, sy) &&
                                  (solid(sx - 1, sy) || solid(sx + 1, sy) || solid(sx, sy - 1) || solid(sx, sy + 1));
                to[y * outline->pitch / 4 + x] = edge ? mark : 0;
            }
    }
    SDL_FreeSurface(clear);
    return blended(outline);
}

// The enlarged explosion pictures, made again when the flight's own have been replaced.
SDL_Surface* burstPicture(int scale, int frame) {
    SDL_Surface* source = imageTables.sharedImage[EXPLOSION_LARGE + frame];
    if (!source) return nullptr;
    if (looks.burstSource[frame] != source) {
        for (auto& images : looks.burstImage) freeSurface(images[frame]);
        looks.burstSource[frame] = source;
    }
    SDL_Surface*& image = looks.burstImage[scale - 2][frame];
    if (!image) image = enlarged(source, scale);
    return image;
}

void startShake(const Shake& shake) {
    // A stronger shake takes over; a weaker one does not cut a strong one short.
    if (looks.shakeFrames > 0 && looks.shakeStrength * looks.shakeFrames / looks.shakeLength > shake.strength) return;
    looks.shakeStrength = shake.strength;
    looks.shakeFrames = looks.shakeLength = shake.frames;
}

void addBurst(float x, float y, int delay, int scale) {
    if (looks.burstCount == MOST_BURSTS) return;
    looks.bursts[looks.burstCount++] = {.x = x, .y = y, .age = -delay, .scale = int8_t(scale)};
}

// Bursts along a wreck w pixels long, the middle one the largest.
void burstAlong(float centreX, float centreY, int w, int h, int scale) {
    const int count = std::max(1, w / BURST_SPACING);
    for (int i = 0; i < count; i++) {
        const float x = centreX + (float(i) - float(count - 1) / 2) * float(w) / float(count);
        const float y = centreY + float(drawBetween(-h / 4, h / 4));
        const bool middle = 2 * i == count - 1 || 2 * i == count;
        addBurst(x, y, i * BURST_STAGGER, middle ? scale : 2);
    }
}

void feelTheHit() {
    const int shield = player.shield;
    const int before = looks.previousShield;
    looks.previousShield = shield;
    if (shield >= before) return;
    if (shield <= 0) {
        // The dying ship's shield counts on down below 0: only the moment it goes counts.
        if (before <= 0) return;
        // The ship goes: its wreck bursts as a large craft's does.
        const SDL_Surface* sprite = imageTables.craftImage[player.facing];
        const float w = sprite ? float(sprite->w) : 0, h = sprite ? float(sprite->h) : 0;
        addBurst(player.x + w / 2, player.y + h / 2, 0, 3);
        startShake(DEATH_SHAKE);
        return;
    }
    looks.flashFrames = FLASH_FRAMES;
    startShake(before - shield >= HARD_HIT ? HARD_HIT_SHAKE : HIT_SHAKE);
}

void drawBursts() {
    int kept = 0;
    for (int i = 0; i < looks.burstCount; i++) {
        Burst burst = looks.bursts[i];
        burst.x += engine.scrollVelocityX;
        burst.y += engine.scrollVelocityY;
        if (burst.age >= 0) {
            if (SDL_Surface* picture = burstPicture(burst.scale, burst.age / BURST_FRAME_TIME)) {
                const int x = int(burst.x) - picture->w / 2, y = int(burst.y) - picture->h / 2;
                if (overlapsScreen(x, y, picture->w, picture->h)) blitImage(picture, x, y, canvas.display);
            }
        }
        if (++burst.age < BURST_LIFE) looks.bursts[kept++] = burst;
    }
    looks.burstCount = kept;
}

// The picture so far moves by a few pixels, less and less; the HUD, drawn after it, stays put.
// What the move uncovers shows the backdrop, and the whole screen is put back next frame.
void shakeThePicture() {
    if (looks.shakeFrames <= 0) return;
    const int strength = std::max(1, looks.shakeStrength * looks.shakeFrames / looks.shakeLength);
    looks.shakeFrames--;
    const int dx = drawBetween(-strength, strength), dy = drawBetween(-strength, strength);
    if (flightOptions.screenShake && canvas.display) {
        if (!looks.shakenPicture) looks.shakenPicture = createDisplaySurface(SCREEN_WIDTH, SCREEN_HEIGHT);
        SDL_BlitSurface(canvas.display, nullptr, looks.shakenPicture, nullptr);
        if (canvas.backdrop)
            SDL_BlitSurface(canvas.backdrop, nullptr, canvas.display, nullptr);
        else
            SDL_FillRect(canvas.display, nullptr, canvas.colourBlack);
        SDL_Rect moved = {.x = dx, .y = dy, .w = SCREEN_WIDTH, .h = SCREEN_HEIGHT};
        SDL_BlitSurface(looks.shakenPicture, nullptr, canvas.display, &moved);
        addDirtyRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    }
    if (looks.shakeFrames == 0) freeSurface(looks.shakenPicture);
}

} // namespace

void beginLooks() {
    // The pictures the enlargements and marks were made from are the last flight's, let go since.
    resetLooksState();
    looks.draws = LOOKS_SEED;
    looks.previousShield = player.shield;
}

void noteWreck(const Craft& craft) {
    const SDL_Surface* sprite = craft.sprite[0];
    if (!sprite) return;
    const int longest = std::max(sprite->w, sprite->h);
    if (longest < LARGE_CRAFT) return;
    const float centreX = craft.x + float(sprite->w) / 2, centreY = craft.y + float(sprite->h) / 2;
    const bool huge = longest >= HUGE_CRAFT;
    burstAlong(centreX, centreY, sprite->w, sprite->h, huge ? 3 : 2);
    if (overlapsScreen(int(craft.x), int(craft.y), sprite->w, sprite->h))
        startShake(huge ? HUGE_WRECK_SHAKE : LARGE_WRECK_SHAKE);
}

void drawLooks() {
    feelTheHit();
    drawBursts();
    shakeThePicture();
    if (looks.flashFrames > 0) looks.flashFrames--;
}

void drawPlayerMark(int facing, int x, int y) {
    SDL_Surface* sprite = facing == 0 || facing == 1 ? imageTables.craftImage[facing] : nullptr;
    if (!sprite) return;
    // The hit flash's pictures have the same outline as these two.
    if (looks.markSource[facing] != sprite) {
        freeSurface(looks.markImage[facing]);
        looks.markSource[facing] = sprite;
        looks.markImage[facing] = outlineOf(sprite);
    }
    if (looks.markImage[facing]) blitImage(looks.markImage[facing], x - 1, y - 1, canvas.display);
}

bool shieldFlashLit() { return looks.flashFrames > 0 && (looks.flashFrames / FLASH_BLINK) % 2 == 1; }

void resetLooksState() {
    for (auto& images : looks.burstImage)
        for (SDL_Surface*& image : images) freeSurface(image);
    for (SDL_Surface*& image : looks.markImage) freeSurface(image);
    freeSurface(looks.shakenPicture);
    looks = LooksState{};
}
