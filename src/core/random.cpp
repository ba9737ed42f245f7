// random.cpp: the game's generator, step for step glibc's random_r of degree 31 (the TYPE_3
// state srand() sets up), so that every draw the tuning was made with comes out as before.
#include "core/random.h"
#include <cstdint>

namespace {

constexpr int DEGREE = 31;
constexpr int SEPARATION = 3;
constexpr int DISCARDED = 10 * DEGREE;

struct Generator {
    int32_t state[DEGREE];
    int front, rear;
};

Generator generator;

uint32_t step() {
    Generator& g = generator;
    const uint32_t value = uint32_t(g.state[g.front]) + uint32_t(g.state[g.rear]);
    g.state[g.front] = int32_t(value);
    if (++g.front >= DEGREE) {
        g.front = 0;
        ++g.rear;
    } else if (++g.rear >= DEGREE) {
        g.rear = 0;
    }
    return value >> 1;
}

// A program starts as if seeded with 1.
[[maybe_unused]] const bool seeded = (seedRandom(1), true);

} // namespace

void seedRandom(unsigned seed) {
    Generator& g = generator;
    if (seed == 0) seed = 1;
    g.state[0] = int32_t(seed);
    int32_t word = int32_t(seed);
    for (int i = 1; i < DEGREE; i++) {
        // 16807 * word mod (2^31 - 1), without overflowing 31 bits (Schrage's method).
        const long hi = word / 127773, lo = word % 127773;
        word = int32_t(16807 * lo - 2836 * hi);
        if (word < 0) word += 2147483647;
        g.state[i] = word;
    }
    g.front = SEPARATION;
    g.rear = 0;
    for (int i = 0; i < DISCARDED; i++) step();
}

int nextRandom() { return int(step()); }
