// browser.cpp: the game's half of the platform in a browser page (emscripten): full screen is the
// page's, and the page sends F11 to the game when its button is pressed or the browser itself
// leaves full screen, so the game's switch stays true. The page's half is browser.js.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include "platform/browser.h"
#include "platform/platform.h"

namespace {

EM_JS(void, askPageForFullScreen, (int on), { Module.setFullScreen(on != 0); });

} // namespace

void browserSetFullScreen(bool on) { askPageForFullScreen(on); }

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
