// title.cpp: a stand-in title screen until the real one with its logos and menus arrives: the
// backdrop, the product name, a drifting star field, and fire to start a new game.
#include "story/title.h"
#include <cstdlib>
#include "campaign/gamestate.h"
#include "core/draw.h"
#include "core/engine.h"
#include "core/input.h"
#include "core/package.h"
#include "core/startup.h"

namespace {

const char TITLE_BACKDROP[] = "gfx/spirit.jpg";

// Until the art is in the package a plain black backdrop serves.
void loadTitleBackdrop() {
    if (findInPackage(TITLE_BACKDROP, false) >= 0) {
        replaceBackdrop(TITLE_BACKDROP);
        return;
    }
    if (engine.backdrop) SDL_FreeSurface(engine.backdrop);
    engine.backdrop = SDL_CreateRGBSurfaceWithFormat(0, SCREEN_WIDTH, SCREEN_HEIGHT, 32, engine.display->format->format);
    SDL_FillRect(engine.backdrop, nullptr, engine.colourBlack);
}

bool firePressed() {
    return engine.keyHeld[KEY_LCTRL] || engine.keyHeld[KEY_RCTRL] || engine.keyHeld[KEY_SPACE] ||
           engine.buttonHeld[PAD_FIRE] || engine.buttonHeld[PAD_START];
}

} // namespace

int runTitleScreen() {
    newGame();
    engine.inputMode = INPUT_TYPED;
    discardDirtyRects();
    freeGraphics();
    resetLists();
    loadTitleBackdrop();
    // The words go onto the backdrop, so restoring dirty rectangles keeps them.
    drawOutlinedText("Project: Quorvantide", -1, 250, GLYPH_WHITE, false, engine.backdrop);
    drawOutlinedText("Press Fire to Start", -1, 400, GLYPH_YELLOW, false, engine.backdrop);
    discardDirtyRects();
    SDL_BlitSurface(engine.backdrop, nullptr, engine.display, nullptr);
    engine.scrollVelocityX = -0.5f;
    engine.scrollVelocityY = 0;
    engine.loopState = 0;
    drainInput();

    uint32_t frameStart = platformTicks();
    for (;;) {
        showFrame();
        restoreDirtyRects();
        drawStars();
        pollInput();
        if (engine.keyHeld[KEY_ESCAPE]) std::exit(0);
        if (firePressed()) break;
        paceFrame(frameStart);
    }
    engine.scrollVelocityX = 0;
    resetLists();
    drainInput();
    return SECTION_MISSION;
}
