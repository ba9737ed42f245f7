// browser.cpp: the game's half of the platform in a browser page (emscripten): full screen is the
// page's, and the page sends F11 to the game when its button is pressed or the browser itself
// leaves full screen, so the game's switch stays true; a player's file counts as written only once
// the browser's storage holds it; an error box is a message in the page; the page's Stop button
// is the window's close; a touch screen's controls are the page's, and their presses come back
// here. The page's half is browser.js, browsertouch.js, browserstorage.js and browserrun.js.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <sys/stat.h>
#include <cstdlib>
#include <string>
#include "platform/browser.h"
#include "platform/platform.h"

namespace {

EM_JS(void, askPageForFullScreen, (int on), { Module.setFullScreen(on != 0); });

EM_JS(void, showErrorInPage, (const char* title, const char* message),
      { Module.pageShowsError(UTF8ToString(title), UTF8ToString(message)); });

EM_JS(void, askPageForScale, (int scale), { Module.setScale(scale); });

// One control a line: its number, its kind and its label, separated by tabs.
EM_JS(int, pageIsTouchFirst, (), { return Module.touchFirst ? 1 : 0; });

EM_JS(void, askPageForControls, (const char* controls), { Module.showTouchControls(UTF8ToString(controls)); });

EM_ASYNC_JS(int, waitForPlayerFiles, (), { return await Module.playerFilesStored() ? 1 : 0; });

// The exit handlers run in a call of their own from the page, which cannot wait: what they write
// is on its way into the browser's storage all the same (browserstorage.js).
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

bool browserStorePlayerFiles() { return exiting || waitForPlayerFiles() != 0; }

void browserShowError(const char* title, const char* message) { showErrorInPage(title, message); }

// Stops a recording or a replay as closing the desktop's window does: the run ends as it stands.
extern "C" EMSCRIPTEN_KEEPALIVE void browserRequestQuit() {
    SDL_Event event = {};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

void browserSetScale(int scale) { askPageForScale(scale); }

void browserShowTouchControls(const TouchControl* controls, int count) {
    std::string lines;
    for (int i = 0; i < count; i++)
        lines += std::to_string(controls[i].control) + "\t" + std::to_string(int(controls[i].kind)) + "\t" +
                 controls[i].label + "\n";
    askPageForControls(lines.c_str());
}

bool browserTouchFirst() { return pageIsTouchFirst() != 0; }

// A press or release of one of the page's touch controls.
extern "C" EMSCRIPTEN_KEEPALIVE void browserPressControl(int control, int down) {
    platformPressControl(control, down != 0);
}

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
