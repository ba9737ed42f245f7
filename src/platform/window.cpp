// window.cpp: SDL start and stop, the window, the 800x600 display surface and how it is shown
// (scaled, letterboxed, crisp) through the window's own surface, full screen, the icon and PNG screenshots.
#include <sys/mman.h>
#include <sys/stat.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "platform/browser.h"
#include "platform/platform.h"
#include "platform/playerfile.h"

namespace {

struct Video {
    SDL_Window* window;
    SDL_Surface* display; // pixels: `backing`, or the window's own while `shared`
    Uint8* backing;
    bool shared;
    bool headless;
    uint32_t presentedFrames;
    void (*presentHook)(SDL_Surface*);
    int scale = SCALE_DEFAULT;
};

Video video;

// The display is XRGB8888, the format of the window surfaces of X11 and the dummy driver, so
// presenting at 1x is a plain copy.
constexpr Uint32 DISPLAY_FORMAT = SDL_PIXELFORMAT_RGB888;
// A window may take at most this share of the usable desktop, leaving room for its frame.
constexpr double DESKTOP_SHARE = 0.9;

constexpr int DISPLAY_PITCH = 800 * 4;
constexpr size_t DISPLAY_BYTES = size_t{DISPLAY_PITCH} * 600;

// The display's own buffer is a mapping of its own, so that its pages can go back to the system
// while the window's pixels are drawn into instead (they read as zeros when next touched).
Uint8* allocateBacking() {
#ifdef __EMSCRIPTEN__
    return static_cast<Uint8*>(std::calloc(DISPLAY_BYTES, 1));
#else
    void* pages = mmap(nullptr, DISPLAY_BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : static_cast<Uint8*>(pages);
#endif
}

void freeBacking() {
    if (!video.backing) return;
#ifdef __EMSCRIPTEN__
    std::free(video.backing);
#else
    munmap(video.backing, DISPLAY_BYTES);
#endif
    video.backing = nullptr;
}

void releaseBackingPages() {
#ifndef __EMSCRIPTEN__
    madvise(video.backing, DISPLAY_BYTES, MADV_DONTNEED);
#endif
}

// At exactly 800x600 the display draws straight into the window's surface, so presenting copies
// nothing. The sharing ends before SDL can drop that surface (a resize, full screen), with the
// picture moved back into the display's own buffer.
void stopSharingPixels() {
    if (!video.shared) return;
    std::memcpy(video.backing, video.display->pixels, DISPLAY_BYTES);
    video.display->pixels = video.backing;
    video.shared = false;
}

bool startSharingPixels(SDL_Surface* window) {
    if (window->w != 800 || window->h != 600 || window->pitch != DISPLAY_PITCH ||
        window->format->format != DISPLAY_FORMAT || SDL_MUSTLOCK(window))
        return false;
    std::memcpy(window->pixels, video.display->pixels, DISPLAY_BYTES);
    video.display->pixels = window->pixels;
    video.shared = true;
    releaseBackingPages(); // 1.9 MB the game does not touch while the sharing lasts
    return true;
}

// Runs inside SDL's event pump, as soon as the window changes and before its old surface goes.
int watchWindowChanges(void*, SDL_Event* event) {
    if (event->type == SDL_WINDOWEVENT &&
        (event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event->window.event == SDL_WINDOWEVENT_RESIZED))
        stopSharingPixels();
    return 1;
}

// The names a desktop knows the window by, whatever the binary is called: X11's class is the
// desktop entry's StartupWMClass, Wayland's app id the entry's own name. SDL reads them when its
// video starts; a player's own setting of either variable wins.
void nameTheWindowForTheDesktop() {
#if !defined(__EMSCRIPTEN__) && defined(QV_APP_ID)
    const bool chosen = std::getenv("SDL_VIDEO_X11_WMCLASS") || std::getenv("SDL_VIDEO_WAYLAND_WMCLASS");
    if (chosen) return;
    setenv("SDL_VIDEO_X11_WMCLASS", "quorvantide", 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", QV_APP_ID, 0);
#endif
}

} // namespace

bool platformInit() {
#ifdef __EMSCRIPTEN__
    browserStart();
#endif
    nameTheWindowForTheDesktop();
    // A finger is the game's own kind of input (events.cpp), never a mouse too.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) return false;
    return true;
}

void platformQuit() {
    SDL_DelEventWatch(watchWindowChanges, nullptr);
    stopSharingPixels();
    if (video.window) SDL_DestroyWindow(video.window);
    if (video.display) SDL_FreeSurface(video.display);
    freeBacking();
    video.window = nullptr;
    video.display = nullptr;
    SDL_Quit();
}

const char* platformError() { return SDL_GetError(); }

namespace {

// True when SDL_VIDEODRIVER (one name or a comma-separated list) names the driver.
bool videoDriverAskedFor(const char* driver) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!asked || !driver) return false;
    const size_t length = std::strlen(driver);
    for (const char* at = asked; *at;) {
        const char* end = std::strchr(at, ',');
        const size_t itemLength = end ? size_t(end - at) : std::strlen(at);
        if (itemLength == length && SDL_strncasecmp(at, driver, length) == 0) return true;
        if (!end) break;
        at = end + 1;
    }
    return false;
}

bool showsNothing(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

} // namespace

bool platformHasDisplay(char* reason, size_t size) {
    const char* current = SDL_GetCurrentVideoDriver();
    if (!showsNothing(current) || videoDriverAskedFor(current)) return true;
    // SDL keeps no word of why the real drivers failed: ask each of them once more. The game
    // stops right after, so losing the fallback driver costs nothing.
    std::string why;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); i++) {
        const char* driver = SDL_GetVideoDriver(i);
        if (showsNothing(driver)) continue;
        SDL_ClearError();
        if (SDL_VideoInit(driver) == 0) {
            SDL_VideoQuit();
            continue;
        }
        why += (why.empty() ? "" : ", ") + std::string(SDL_GetError());
    }
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        why += (why.empty() ? "" : "; ") + std::string("neither DISPLAY nor WAYLAND_DISPLAY is set");
    std::snprintf(reason, size, "%s", why.c_str());
    return false;
}

const char* platformBasePath() {
    static std::string base;
    static bool asked;
    if (!asked) {
        asked = true;
        if (char* path = SDL_GetBasePath()) {
            base = path;
            SDL_free(path);
        }
    }
    return base.c_str();
}

void platformShowErrorBox(const char* title, const char* message) {
#ifdef __EMSCRIPTEN__
    browserShowError(title, message);
#else
    if (videoDriverAskedFor("offscreen") || videoDriverAskedFor("dummy")) return;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, message, video.window);
#endif
}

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

ScreenRect pictureRect(int outputWidth, int outputHeight, int scale) {
    if (scale == SCALE_FIT) return letterboxRect(outputWidth, outputHeight);
    const int multiple = std::min(outputWidth / 800, outputHeight / 600);
    if (multiple < 1) return letterboxRect(outputWidth, outputHeight);
    return {(outputWidth - 800 * multiple) / 2, (outputHeight - 600 * multiple) / 2, 800 * multiple, 600 * multiple};
}

void windowToScreen(int windowX, int windowY, int windowWidth, int windowHeight, int& x, int& y, int scale) {
    ScreenRect area = pictureRect(windowWidth, windowHeight, scale);
    if (area.w <= 0 || area.h <= 0) {
        x = y = 0;
        return;
    }
    // The same 16.16 stepping as SDL's nearest-pixel stretch, so the pointer lands on the
    // screen pixel that is drawn under it.
    int64_t stepX = (int64_t{800} << 16) / area.w, stepY = (int64_t{600} << 16) / area.h;
    x = static_cast<int>((stepX / 2 + (windowX - area.x) * stepX) >> 16);
    y = static_cast<int>((stepY / 2 + (windowY - area.y) * stepY) >> 16);
    x = x < 0 ? 0 : x > 799 ? 799 : x;
    y = y < 0 ? 0 : y > 599 ? 599 : y;
}

int platformLargestScale() {
    SDL_Rect usable;
    return SDL_GetDisplayUsableBounds(0, &usable) == 0 ? windowScaleFor(usable.w, usable.h) : 1;
}

#ifndef __EMSCRIPTEN__
namespace {

// The window's multiple of 800x600 for the scale setting; a page's canvas stays 800x600.
int windowMultiple() {
    const int largest = platformLargestScale();
    return video.scale >= 1 ? std::min(video.scale, largest) : largest;
}

} // namespace
#endif

int platformScale() { return video.scale; }

void platformSetScale(int scale) {
    video.scale = scale == SCALE_WHOLE || (scale >= SCALE_FIT && scale <= SCALE_MOST) ? scale : SCALE_DEFAULT;
#ifdef __EMSCRIPTEN__
    browserSetScale(video.scale);
#else
    if (!video.window || video.scale < 1 || (SDL_GetWindowFlags(video.window) & SDL_WINDOW_FULLSCREEN_DESKTOP)) return;
    stopSharingPixels();
    const int multiple = windowMultiple();
    SDL_SetWindowSize(video.window, 800 * multiple, 600 * multiple);
#endif
}

bool platformOpenWindow(bool fullScreen) {
    int scale = 1;
#ifdef __EMSCRIPTEN__
    // In a page the canvas stays 800x600; the page scales it and owns full screen.
    Uint32 flags = 0;
    if (fullScreen) browserSetFullScreen(true);
    browserSetScale(video.scale);
#else
    scale = windowMultiple();
    Uint32 flags = SDL_WINDOW_RESIZABLE | (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
#endif
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); // see below
    video.window = SDL_CreateWindow("Project: Quorvantide", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800 * scale,
                                    600 * scale, flags);
    if (!video.window) return false;
    video.backing = allocateBacking();
    video.display = video.backing
                        ? SDL_CreateRGBSurfaceWithFormatFrom(video.backing, 800, 600, 32, DISPLAY_PITCH, DISPLAY_FORMAT)
                        : nullptr;
    if (!video.display) return false;
    SDL_AddEventWatch(watchWindowChanges, nullptr);
    // The window's own surface, without the GL renderer SDL would otherwise put behind it:
    // setting up GL costs more start-up time and memory than the whole game, and without a GPU
    // its per-frame cost is many times that of one blit.
    if (!SDL_GetWindowSurface(video.window)) return false;
    SDL_ShowCursor(SDL_DISABLE); // the menus draw their own pointer
    return true;
}

SDL_Surface* platformDisplay() { return video.display; }

namespace {

// Black bars beside or above and below the picture.
void fillBars(SDL_Surface* window, const SDL_Rect& picture) {
    Uint32 black = SDL_MapRGB(window->format, 0, 0, 0);
    SDL_Rect bars[2];
    if (picture.x > 0) {
        bars[0] = {0, 0, picture.x, window->h};
        bars[1] = {picture.x + picture.w, 0, window->w - picture.x - picture.w, window->h};
    } else {
        bars[0] = {0, 0, window->w, picture.y};
        bars[1] = {0, picture.y + picture.h, window->w, window->h - picture.y - picture.h};
    }
    SDL_FillRects(window, bars, 2, black);
}

// Whole multiples, the usual window sizes, get a copy loop of their own: each source row is
// widened once and the widened row copied down, several times quicker than SDL's stretch.
bool blitWholeMultiple(SDL_Surface* display, SDL_Surface* window, const SDL_Rect& picture) {
    int scale = picture.w / 800;
    if (picture.w != 800 * scale || picture.h != 600 * scale || window->format->BytesPerPixel != 4 ||
        window->format->format != display->format->format)
        return false;
    if (SDL_MUSTLOCK(window) && SDL_LockSurface(window) != 0) return false;
    for (int y = 0; y < 600; y++) {
        const auto* source =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(display->pixels) + y * display->pitch);
        auto* first =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(window->pixels) + (picture.y + y * scale) * window->pitch) +
            picture.x;
        if (scale == 2) {
            for (int x = 0; x < 800; x++, first += 2) {
                Uint64 pair = source[x] | static_cast<Uint64>(source[x]) << 32;
                std::memcpy(first, &pair, sizeof pair);
            }
        } else {
            for (int x = 0; x < 800; x++)
                for (int k = 0; k < scale; k++) *first++ = source[x];
        }
        const Uint8* widened =
            static_cast<Uint8*>(window->pixels) + (picture.y + y * scale) * window->pitch + picture.x * 4;
        for (int k = 1; k < scale; k++)
            std::memcpy(static_cast<Uint8*>(window->pixels) + (picture.y + y * scale + k) * window->pitch +
                            picture.x * 4,
                        widened, static_cast<size_t>(picture.w) * 4);
    }
    if (SDL_MUSTLOCK(window)) SDL_UnlockSurface(window);
    return true;
}

} // namespace

void platformPresent(SDL_Surface* display) {
    video.presentedFrames++;
    // Asked for every frame: a resize or a full-screen switch replaces the window's surface.
    SDL_Surface* window = !video.headless && video.window && display ? SDL_GetWindowSurface(video.window) : nullptr;
    if (window && video.shared && window->pixels != display->pixels) {
        // Replaced behind the watch's back: the old pixels are gone, so there is nothing to keep.
        video.display->pixels = video.backing;
        video.shared = false;
    }
    if (window && (video.shared || (display == video.display && startSharingPixels(window)))) {
        SDL_UpdateWindowSurface(video.window);
    } else if (window) {
        ScreenRect area = pictureRect(window->w, window->h, video.scale);
        SDL_Rect picture = {area.x, area.y, area.w, area.h};
        if (area.w != window->w || area.h != window->h) fillBars(window, picture);
        if (area.w == 800 && area.h == 600)
            SDL_BlitSurface(display, nullptr, window, &picture);
        else if (!blitWholeMultiple(display, window, picture))
            SDL_BlitScaled(display, nullptr, window, &picture); // nearest pixel: stays crisp
        SDL_UpdateWindowSurface(video.window);
    }
    if (video.presentHook) video.presentHook(display);
}

void platformSetFullScreen(bool on) {
    if (!video.window) return;
#ifdef __EMSCRIPTEN__
    browserSetFullScreen(on);
#else
    stopSharingPixels();
    SDL_SetWindowFullscreen(video.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
#endif
}

void platformSetIcon(SDL_Surface* icon) {
    if (video.window && icon) SDL_SetWindowIcon(video.window, icon);
}

// A player's file like a save: a link or anything else at a number makes that number taken.
const char* platformSaveScreenshot(SDL_Surface* surface, const char* folder) {
    static std::string name;
    for (int number = 0; number < 1000; number++) {
        char file[32];
        std::snprintf(file, sizeof file, "screenshot%03d.png", number);
        name = std::string(folder) + file;
        struct stat info;
        if (lstat(name.c_str(), &info) == 0) continue;
        PlayerFileWrite write;
        if (!surface || !beginPlayerFile(write, name.c_str())) return "";
        return finishPlayerFile(write, platformWritePng(surface, write.stream)) ? name.c_str() : "";
    }
    return "";
}

void platformSetPresentHook(void (*hook)(SDL_Surface*)) { video.presentHook = hook; }
void platformSetHeadless(bool on) { video.headless = on; }

bool platformHeadless() { return video.headless; }
uint32_t platformPresentedFrames() { return video.presentedFrames; }

// Mouse positions arrive in window coordinates; events.cpp maps them through this window.
void platformWindowSize(int& w, int& h) {
    w = 800;
    h = 600;
    if (video.window) SDL_GetWindowSize(video.window, &w, &h);
}
