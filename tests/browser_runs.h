// browser_runs.h: scripted runs of the game that the browser test plays in the page, with real
// key presses and clicks, and that the native suite plays through the scenario harness, so that
// their frames can be compared pixel for pixel. Both start from the test start-up (a fixed seed)
// on the virtual clock, and each step happens after the same number of presented frames.
#pragma once

struct BrowserStep {
    int frame; // after this many presented frames
    // Touch...: a finger on the picture; Control...: a touch control of the page, the stick's
    // directions by a finger on the stick, the buttons by one on theirs.
    enum Kind { Press, Click, Screenshot, TouchDown, TouchMove, TouchUp, ControlDown, ControlUp } kind;
    int key;          // Press: the game's key code, pressed and released; Control...: the action
    int x, y;         // Click: the pointer moves here (800x600 screen coordinates), then the left button
    const char* name; // Screenshot: the frame's name
};

struct BrowserRun {
    const char* name;
    void (*entry)(); // runs the game from the test start-up; ends with exit(0)
    const BrowserStep* steps;
    int stepCount;
    int frames;          // the harness ends the run after this many frames
    const char* prints;  // a line the run prints when it went as scripted, or null
    const char* follows; // runs in the folder that run left (in the page: reloaded after it), or null
    bool touch;          // played on a touch screen
};

// A run of the whole game that the native suite records into the reference folder, for the
// browser test to replay in the page with "Replay a file".
constexpr const char* BROWSER_RECORDING = "native-run.qvr";

// The whole campaign as its player (campaign_player.h) plays it with the cheats, from the first
// frame to the credits and QUIT: the native suite (QV_BROWSER_CAMPAIGN=1) keeps every input the
// player gave and its pictures of each screen in the reference folder, and the browser test gives
// the page the same inputs by the browser's own key and pointer events, the page's run being
// playWholeGame with the same seed.
constexpr const char* BROWSER_CAMPAIGN = "whole-campaign";
constexpr const char* BROWSER_CAMPAIGN_INPUTS = "campaign-inputs.txt";
constexpr const char* BROWSER_CAMPAIGN_PICTURES = "campaign";
constexpr unsigned BROWSER_CAMPAIGN_SEED = 1;
// The game from its first frame as the scenario harness starts it: a fixed seed, no sound.
[[noreturn]] void playWholeGame(unsigned seed);

extern const BrowserRun BROWSER_RUNS[];
extern const int BROWSER_RUN_COUNT;
const BrowserRun* findBrowserRun(const char* name);
