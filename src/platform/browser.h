// browser.h: the platform's calls into the page when the game runs in a browser (browser.cpp).
#pragma once

void browserStart(); // first thing in platformInit, after the game's exit handler is registered
void browserSetFullScreen(bool on);
bool browserStorePlayerFiles(); // waits until the browser's storage holds the player's files
