// browser.cpp: the game's half of the platform in a browser page (emscripten): full screen is the
// page's, and the page sends F11 to the game when its button is pressed or the browser itself
// leaves full screen, so the game's switch stays true; a player's file counts as written only once
// the browser's storage holds it. The page's half is browser.js.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <sys/stat.h>
#include <cstdlib>
#include "platform/browser.h"
#include "platform/platform.h"

namespace {

EM_JS(void, askPageForFullScreen, (int on), { Module.setFullScreen(on != 0); });

EM_ASYNC_JS(int, storePlayerFiles, (), { return await Module.storePlayerFiles() ? 1 : 0; });

// The exit handlers run in a call of their own from the page, which cannot wait for a store:
// there the page stores what they wrote once they are done (browser.js).
bool exiting;

void noteExit() { exiting = true; }

} // namespace

void browserStart() {
    // The browser's C library starts with every permission masked (0777), so each new file
    // would be unreadable; the game, like any program, expects the usual mask.
    umask(022);
    // Registered after the game's own exit handler, so it runs before it.
    std::atexit(noteExit);
}

void browserSetFullScreen(bool on) { askPageForFullScreen(on); }

bool browserStorePlayerFiles() { return exiting || storePlayerFiles() != 0; }

extern "C" EMSCRIPTEN_KEEPALIVE void platformPressFullScreenKey() {
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = SDL_SCANCODE_F11;
    event.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    SDL_PushEvent(&event);
}

#endif
