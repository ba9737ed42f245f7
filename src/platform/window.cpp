// window.cpp: SDL start and stop, the window, the 800x600 display surface and how it is shown
// (scaled, letterboxed, crisp), full screen, the icon and PNG screenshots.
#include <SDL_image.h>
#include <sys/stat.h>
#include <cstdio>
#include "platform/platform.h"

namespace {

struct Video {
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    SDL_Surface* display;
    bool headless;
    uint32_t presentedFrames;
    void (*presentHook)(SDL_Surface*);
};

Video video;

// The display is XRGB8888: the texture takes it without conversion.
constexpr Uint32 DISPLAY_FORMAT = SDL_PIXELFORMAT_RGB888;
// A window may take at most this share of the usable desktop, leaving room for its frame.
constexpr double DESKTOP_SHARE = 0.9;

} // namespace

bool platformInit() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0)
        return false;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    return true;
}

void platformQuit() {
    if (video.texture) SDL_DestroyTexture(video.texture);
    if (video.renderer) SDL_DestroyRenderer(video.renderer);
    if (video.window) SDL_DestroyWindow(video.window);
    if (video.display) SDL_FreeSurface(video.display);
    video.texture = nullptr;
    video.renderer = nullptr;
    video.window = nullptr;
    video.display = nullptr;
    IMG_Quit();
    SDL_Quit();
}

const char* platformError() { return SDL_GetError(); }

int windowScaleFor(int usableWidth, int usableHeight) {
    int scale = 1;
    while ((scale + 1) * 800 <= usableWidth * DESKTOP_SHARE && (scale + 1) * 600 <= usableHeight * DESKTOP_SHARE)
        scale++;
    return scale;
}

ScreenRect letterboxRect(int outputWidth, int outputHeight) {
    // Compare 4:3 against the output without rounding: width * 3 vs height * 4.
    if (outputWidth * 3 >= outputHeight * 4) {
        int w = outputHeight * 4 / 3;
        return {(outputWidth - w) / 2, 0, w, outputHeight};
    }
    int h = outputWidth * 3 / 4;
    return {0, (outputHeight - h) / 2, outputWidth, h};
}

void windowToScreen(int windowX, int windowY, int windowWidth, int windowHeight, int& x, int& y) {
    ScreenRect area = letterboxRect(windowWidth, windowHeight);
    if (area.w <= 0 || area.h <= 0) {
        x = y = 0;
        return;
    }
    x = (windowX - area.x) * 800 / area.w;
    y = (windowY - area.y) * 600 / area.h;
    x = x < 0 ? 0 : x > 799 ? 799 : x;
    y = y < 0 ? 0 : y > 599 ? 599 : y;
}

bool platformOpenWindow(bool fullScreen) {
    int scale = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) scale = windowScaleFor(usable.w, usable.h);
    Uint32 flags = SDL_WINDOW_RESIZABLE | (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    video.window = SDL_CreateWindow("Project: Quorvantide", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    800 * scale, 600 * scale, flags);
    if (!video.window) return false;
    video.display = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 32, DISPLAY_FORMAT);
    if (!video.display) return false;
    // A GPU scales the picture for free. Without one, SDL's software renderer would copy every
    // frame twice; blitting straight into the window's own surface copies it once.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    video.renderer = SDL_CreateRenderer(video.window, -1, SDL_RENDERER_ACCELERATED);
    if (video.renderer) {
        video.texture = SDL_CreateTexture(video.renderer, DISPLAY_FORMAT, SDL_TEXTUREACCESS_STREAMING, 800, 600);
        if (!video.texture) return false;
    } else if (!SDL_GetWindowSurface(video.window)) {
        return false;
    }
    SDL_ShowCursor(SDL_DISABLE); // the menus draw their own pointer
    return true;
}

SDL_Surface* platformDisplay() { return video.display; }

namespace {

void presentWithRenderer(SDL_Surface* display) {
    SDL_UpdateTexture(video.texture, nullptr, display->pixels, display->pitch);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(video.renderer, &w, &h);
    ScreenRect area = letterboxRect(w, h);
    SDL_Rect target = {area.x, area.y, area.w, area.h};
    SDL_SetRenderDrawColor(video.renderer, 0, 0, 0, 255);
    SDL_RenderClear(video.renderer);
    SDL_RenderCopy(video.renderer, video.texture, nullptr, &target);
    SDL_RenderPresent(video.renderer);
}

void presentToWindowSurface(SDL_Surface* display) {
    // Asked for every frame: a resize replaces the window's surface.
    SDL_Surface* window = SDL_GetWindowSurface(video.window);
    if (!window) return;
    ScreenRect area = letterboxRect(window->w, window->h);
    SDL_Rect target = {area.x, area.y, area.w, area.h};
    if (area.w != window->w || area.h != window->h) SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0, 0, 0));
    if (area.w == 800 && area.h == 600)
        SDL_BlitSurface(display, nullptr, window, &target);
    else
        SDL_BlitScaled(display, nullptr, window, &target);
    SDL_UpdateWindowSurface(video.window);
}

} // namespace

void platformPresent(SDL_Surface* display) {
    video.presentedFrames++;
    if (!video.headless && video.window && display) {
        if (video.renderer)
            presentWithRenderer(display);
        else
            presentToWindowSurface(display);
    }
    if (video.presentHook) video.presentHook(display);
}

void platformSetFullScreen(bool on) {
    if (video.window) SDL_SetWindowFullscreen(video.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void platformSetIcon(SDL_Surface* icon) {
    if (video.window && icon) SDL_SetWindowIcon(video.window, icon);
}

bool platformSavePng(SDL_Surface* surface, const char* path) {
    return surface && IMG_SavePNG(surface, path) == 0;
}

bool platformSaveScreenshot(SDL_Surface* surface) {
    char name[32];
    for (int number = 0; number < 1000; number++) {
        std::snprintf(name, sizeof name, "screenshot%03d.png", number);
        struct stat info;
        if (stat(name, &info) != 0) return platformSavePng(surface, name);
    }
    return false;
}

void platformSetPresentHook(void (*hook)(SDL_Surface*)) { video.presentHook = hook; }
void platformSetHeadless(bool on) { video.headless = on; }
uint32_t platformPresentedFrames() { return video.presentedFrames; }

// Mouse positions arrive in window coordinates; events.cpp maps them through this window.
void platformWindowSize(int& w, int& h) {
    w = 800;
    h = 600;
    if (video.window) SDL_GetWindowSize(video.window, &w, &h);
}
