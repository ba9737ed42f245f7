// clock.cpp: millisecond ticks and delays, the frame deadline wait, the virtual clock of the
// tests, on which every delay advances time at once, and the paced clock of recordings and
// replays: virtual time, so that only the game's own waits move it, kept in step with real time.
#include <time.h>
#include "platform/platform.h"

namespace {

ClockMode mode = CLOCK_REAL;
uint32_t virtualNow;
// A fixed start keeps runs repeatable; not 0, which several clocks use for "unset".
constexpr uint32_t VIRTUAL_START = 1000;

constexpr int64_t MS = 1000000;
// Woken this long after the predicted tick, so that the tick has surely arrived.
constexpr int64_t PAST_TICK_NS = 30000;
constexpr int64_t SHORTEST_NAP_NS = 50000;

int64_t rawNanoseconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC_RAW, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

void nap(int64_t nanoseconds) {
#ifdef __EMSCRIPTEN__
    // A page must hand the browser its thread back to be drawn and to get input: SDL_Delay does
    // (ASYNCIFY), where nanosleep would spin. Browser timers count whole milliseconds at best.
    SDL_Delay(static_cast<uint32_t>((nanoseconds + MS - 1) / MS));
#else
    timespec span = {static_cast<time_t>(nanoseconds / 1000000000LL), static_cast<long>(nanoseconds % 1000000000LL)};
    while (nanosleep(&span, &span) != 0) {}
#endif
}

// Where SDL's millisecond ticks turn over, on the raw monotonic clock: tick t begins at
// tickStart + (t - knownTick) ms. Every look at the clock narrows it, so a frame wait needs one
// sleep to the right moment instead of a spin or a string of short naps through the last ms.
struct TickPhase {
    bool known;
    uint32_t knownTick;
    int64_t tickStart;

    int64_t startOf(uint32_t tick) const { return tickStart + static_cast<int32_t>(tick - knownTick) * MS; }

    void observe(uint32_t tick, int64_t raw) {
        if (!known) {
            *this = {.known = true, .knownTick = tick, .tickStart = raw};
            return;
        }
        int64_t start = startOf(tick);
        if (start > raw)
            tickStart -= start - raw; // the tick has begun by now
        else if (start + MS <= raw)
            tickStart += raw - start - MS + 1; // the next one has not
    }
};

TickPhase phase;

// The paced clock: virtual tick virtualAnchor fell on raw time realAnchor. A wait sleeps until
// its virtual moment comes round in real time; when the game has fallen further behind than
// this (a slow frame, a stopped process), it goes on from where it is instead of rushing.
int64_t realAnchor;
uint32_t virtualAnchor;
constexpr int64_t LATEST_CATCH_UP_NS = 20 * MS;

void anchorPace() {
    realAnchor = rawNanoseconds();
    virtualAnchor = virtualNow;
}

void keepPace() {
    int64_t due = realAnchor + static_cast<int64_t>(virtualNow - virtualAnchor) * MS;
    int64_t now = rawNanoseconds();
    if (due > now)
        nap(due - now);
    else if (now - due > LATEST_CATCH_UP_NS)
        anchorPace();
}

void advanceVirtual(uint32_t tick) {
    if (static_cast<int32_t>(tick - virtualNow) <= 0) return;
    virtualNow = tick;
    if (mode == CLOCK_PACED) keepPace();
}

} // namespace

uint32_t platformTicks() { return mode == CLOCK_REAL ? SDL_GetTicks() : virtualNow; }

void platformDelay(uint32_t ms) {
    if (mode == CLOCK_REAL)
        SDL_Delay(ms);
    else
        advanceVirtual(virtualNow + ms);
}

void platformWaitUntil(uint32_t tick) {
    if (mode != CLOCK_REAL) {
        advanceVirtual(tick);
        return;
    }
    for (;;) {
        uint32_t now = SDL_GetTicks();
        int64_t raw = rawNanoseconds();
        phase.observe(now, raw);
        int32_t left = static_cast<int32_t>(tick - now);
        if (left <= 0) return;
        int64_t sleep = phase.startOf(tick) + PAST_TICK_NS - raw;
        // Never trust the estimate beyond what the tick count itself allows.
        if (sleep > left * MS) sleep = left * MS;
        if (sleep < SHORTEST_NAP_NS) sleep = SHORTEST_NAP_NS;
        nap(sleep);
    }
}

void platformUseVirtualClock(bool on) {
    if (on && mode == CLOCK_REAL) virtualNow = VIRTUAL_START;
    mode = on ? CLOCK_VIRTUAL : CLOCK_REAL;
}

void platformSetClock(ClockMode newMode, uint32_t tick) {
    virtualNow = tick;
    mode = newMode;
    anchorPace();
}

ClockMode platformClockMode() { return mode; }
