// browser.h: the platform's calls into the page when the game runs in a browser (browser.cpp).
#pragma once

void browserSetFullScreen(bool on);
