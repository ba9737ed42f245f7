// drive_shim.cpp: a player at the keyboard of an installed game, loaded into it with LD_PRELOAD
// (the installed binary has no scenario harness). It counts the frames the game presents, presses
// Ctrl to skip the intro and then the title's logos, saves the frame that shows the menu as a BMP
// at $QV_DRIVE_SHOT, and then asks the game to quit as the window manager would.
#include <SDL.h>
#include <dlfcn.h>
#include <cstdlib>

namespace {

constexpr int SKIP_INTRO_AT = 5;  // frames presented
constexpr int SKIP_LOGOS_AT = 20; // well into the title, after its black second
constexpr int SHOT_AT = 60;

int presented;
int upAt = -1; // the frame after a press, when its key is let go

template <typename Function> Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Into SDL's queue, where the game takes a player's keys from.
void pushKey(Uint32 type) {
    SDL_Event event = {};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = SDLK_LCTRL;
    event.key.keysym.scancode = SDL_SCANCODE_LCTRL;
    SDL_PushEvent(&event);
}

} // namespace

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
    static auto update = real<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
    const int result = update(window);
    presented++;
    if (presented == upAt) pushKey(SDL_KEYUP);
    if (presented == SKIP_INTRO_AT || presented == SKIP_LOGOS_AT) {
        pushKey(SDL_KEYDOWN);
        upAt = presented + 1;
    }
    if (presented == SHOT_AT) {
        if (const char* shot = std::getenv("QV_DRIVE_SHOT")) SDL_SaveBMP(SDL_GetWindowSurface(window), shot);
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    return result;
}
