// clock.cpp: millisecond ticks and delays, the frame deadline wait, and the virtual clock of the
// tests, on which every delay advances time at once.
#include <time.h>
#include "platform/platform.h"

namespace {

bool virtualClock;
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
    timespec span = {static_cast<time_t>(nanoseconds / 1000000000LL), static_cast<long>(nanoseconds % 1000000000LL)};
    while (nanosleep(&span, &span) != 0) {}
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

} // namespace

uint32_t platformTicks() { return virtualClock ? virtualNow : SDL_GetTicks(); }

void platformDelay(uint32_t ms) {
    if (virtualClock)
        virtualNow += ms;
    else
        SDL_Delay(ms);
}

void platformWaitUntil(uint32_t tick) {
    if (virtualClock) {
        if (static_cast<int32_t>(tick - virtualNow) > 0) virtualNow = tick;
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
    if (on && !virtualClock) virtualNow = VIRTUAL_START;
    virtualClock = on;
}
