// reset.cpp: the resets of the layers above state, in the order the start-up added them.
#include "core/reset.h"
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int MAX_STEPS = 8;
ResetStep steps[MAX_STEPS];
int stepCount;

} // namespace

void addReset(ResetStep step) {
    for (int i = 0; i < stepCount; i++)
        if (steps[i] == step) return;
    if (stepCount == MAX_STEPS) {
        std::fprintf(stderr, "reset: more than %d layers' resets; raise MAX_STEPS\n", MAX_STEPS);
        std::abort();
    }
    steps[stepCount++] = step;
}

void runResets() {
    for (int i = 0; i < stepCount; i++) steps[i]();
}
