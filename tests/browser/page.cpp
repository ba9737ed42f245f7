// page.cpp: the browser test's page. It lists the runs of browser_runs.h for the test
// (Module.runs), then plays the one the address names (qv_browser_test.html?new-game) on the
// virtual clock, and after each presented frame it holds until the test allows more frames, so
// that the test's key presses and clicks arrive after the same frames as the harness's.
#include <emscripten.h>
#include <cstdio>
#include <cstring>
#include "browser_runs.h"
#include "core/locations.h"
#include "platform/platform.h"

namespace {

EM_JS(void, listRun, (const char* name, const char* prints, const char* follows, int touch), {
    (Module.runs = Module.runs || []).push({
        name : UTF8ToString(name),
        prints : prints ? UTF8ToString(prints) : null,
        follows : follows ? UTF8ToString(follows) : null,
        touch : touch != 0,
        steps : [],
    });
});

EM_JS(void, listStep, (int frame, int kind, int key, int x, int y, const char* name), {
    Module.runs[Module.runs.length - 1].steps.push({
        frame : frame,
        kind :
            [ 'press', 'click', 'screenshot', 'touch-down', 'touch-move', 'touch-up', 'control-down', 'control-up' ][kind],
        key : key, x : x, y : y, name : name ? UTF8ToString(name) : null,
    });
});

EM_JS(int, framesAllowed, (), { return Module.framesAllowed || 0; });
EM_JS(void, reportFrame, (int frame), { Module.presentedFrames = frame; });

void listRuns() {
    for (int i = 0; i < BROWSER_RUN_COUNT; i++) {
        const BrowserRun& run = BROWSER_RUNS[i];
        listRun(run.name, run.prints, run.follows, run.touch);
        for (int k = 0; k < run.stepCount; k++) {
            const BrowserStep& step = run.steps[k];
            listStep(step.frame, step.kind, step.key, step.x, step.y, step.name);
        }
    }
}

void holdAfterFrame(SDL_Surface*) {
    int frame = int(platformPresentedFrames());
    reportFrame(frame);
    while (frame >= framesAllowed()) emscripten_sleep(1);
}

} // namespace

int main(int argc, char** argv) {
    listRuns();
    if (argc < 2) return 0;
    const BrowserRun* run = findBrowserRun(argv[1]);
    const bool campaign = std::strcmp(argv[1], BROWSER_CAMPAIGN) == 0;
    if (!run && !campaign) {
        std::printf("No run named %s\n", argv[1]);
        return 1;
    }
    // As the game does at its start: the package in the page's file system, the player's folders.
    if (!locatePackage()) return 1;
    platformUseVirtualClock(true);
    platformSetPresentHook(holdAfterFrame);
    if (campaign) playWholeGame(BROWSER_CAMPAIGN_SEED);
    run->entry();
    return 0;
}
