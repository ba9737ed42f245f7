// browser.h: the platform's calls into the page when the game runs in a browser (browser.cpp).
#pragma once

void browserStart(); // first thing in platformInit, after the game's exit handler is registered
void browserSetFullScreen(bool on);
void browserSetScale(int scale); // the page scales the canvas: SCALE_FIT, SCALE_WHOLE or a multiple
// The touch screen's controls the page shows, none when count is 0 (platformShowTouchControls).
struct TouchControl;
void browserShowTouchControls(const TouchControl* controls, int count);
bool browserTouchFirst(); // the page's pointer is a finger (a coarse one) before all else
void browserShowError(const char* title, const char* message); // a message over the picture
// Waits until the browser's storage holds every change to the player's files (each file goes
// there alone, as it is put in place); false when the browser refused one.
bool browserStorePlayerFiles();
