// clock.cpp: millisecond ticks and delays, the frame deadline wait, and the virtual clock of the
// tests, on which every delay advances time at once.
#include <time.h>
#include "platform/platform.h"

namespace {

bool virtualClock;
uint32_t virtualNow;

// The last millisecond before a deadline is waited out in naps this short: late by at most
// about this much, at a small fraction of the CPU a spin would burn.
constexpr long FINAL_NAP_NS = 100000;
constexpr uint32_t VIRTUAL_START = 1000;

void nap(long nanoseconds) {
    timespec span = {nanoseconds / 1000000000L, nanoseconds % 1000000000L};
    while (nanosleep(&span, &span) != 0) {}
}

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
        int32_t left = static_cast<int32_t>(tick - SDL_GetTicks());
        if (left <= 0) return;
        if (left >= 2)
            nap((left - 1) * 1000000L);
        else
            nap(FINAL_NAP_NS);
    }
}

void platformUseVirtualClock(bool on) {
    // A fixed start keeps runs repeatable; not 0, which several clocks use for "unset".
    if (on && !virtualClock) virtualNow = VIRTUAL_START;
    virtualClock = on;
}
