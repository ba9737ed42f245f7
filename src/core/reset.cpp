// reset.cpp: the lists of reset steps, filled while the program loads.
#include "core/reset.h"
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int MAX_STEPS = 32;

// Zero-initialised before any registering initialiser runs, whatever the order of the files.
struct ResetList {
    ResetStep steps[MAX_STEPS];
    int count;
};
ResetList resetLists[RESET_GROUP_COUNT];

} // namespace

bool addReset(ResetGroup group, ResetStep step) {
    ResetList& list = resetLists[group];
    if (list.count == MAX_STEPS) {
        std::fprintf(stderr, "reset: more than %d reset steps in group %d; raise MAX_STEPS\n", MAX_STEPS, group);
        std::abort();
    }
    list.steps[list.count++] = step;
    return true;
}

void runResets(ResetGroup group) {
    const ResetList& list = resetLists[group];
    for (int i = 0; i < list.count; i++) list.steps[i]();
}
