// crandom.cpp: the C library's random generator as the desktop's (glibc) draws it. The game takes
// every random number from rand(), and its missions are tuned to that exact sequence; the
// browser's C library draws another one, so there rand() and srand() are these.
#include "platform/platform.h"

namespace {

// An additive feedback generator over 31 words, seeded by a multiplicative one, whose first
// 310 results are thrown away.
constexpr int DEGREE = 31;
constexpr int SEPARATION = 3;
constexpr int DISCARDED = 310;

struct FeedbackState {
    uint32_t word[DEGREE];
    int front, rear;
    bool seeded;
};

FeedbackState feedback;

} // namespace

void seedGlibcRandom(unsigned seed) {
    int32_t word = seed == 0 ? 1 : static_cast<int32_t>(seed);
    feedback.word[0] = static_cast<uint32_t>(word);
    for (int i = 1; i < DEGREE; i++) {
        // 16807 * word mod (2^31 - 1), without overflow (Schrage).
        int32_t high = word / 127773, low = word % 127773;
        word = 16807 * low - 2836 * high;
        if (word < 0) word += 2147483647;
        feedback.word[i] = static_cast<uint32_t>(word);
    }
    feedback.front = SEPARATION;
    feedback.rear = 0;
    feedback.seeded = true;
    for (int i = 0; i < DISCARDED; i++) nextGlibcRandom();
}

int nextGlibcRandom() {
    if (!feedback.seeded) seedGlibcRandom(1); // as an unseeded C library starts
    uint32_t value = feedback.word[feedback.front] += feedback.word[feedback.rear];
    feedback.front = (feedback.front + 1) % DEGREE;
    feedback.rear = (feedback.rear + 1) % DEGREE;
    return static_cast<int>(value >> 1);
}

#ifdef __EMSCRIPTEN__
extern "C" int rand(void) { return nextGlibcRandom(); }
extern "C" void srand(unsigned seed) { seedGlibcRandom(seed); }
#endif
