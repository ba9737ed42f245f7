// basescreen.cpp: a stand-in base screen until the real one with its icon bar and panels
// arrives: where the player is, the mission on offer, fire to launch it, Escape to the title.
#include "campaign/basescreen.h"
#include <cstdio>
#include "campaign/gamestate.h"
#include "core/draw.h"
#include "core/engine.h"
#include "core/input.h"
#include "core/startup.h"

namespace {

// The first planet with an open mission; -1 when none is open.
int openMissionPlanet() {
    for (int i = 0; i < PLANET_COUNT; i++)
        if (planets[i].missionState == 0 && planets[i].missionId != -1) return i;
    return -1;
}

void drawBaseText(int planet) {
    char line[160];
    const char* place = game.currentPlanetName[0] ? game.currentPlanetName : "no planet yet";
    int system = game.system >= 0 && game.system < SYSTEM_COUNT ? game.system : 0;
    std::snprintf(line, sizeof line, "Stationed at %s, %s system", place, systemNames[system]);
    drawOutlinedText(line, -1, 200, GLYPH_WHITE, false, engine.backdrop);
    if (planet >= 0) {
        std::snprintf(line, sizeof line, "Mission on offer at %s", planets[planet].name);
        drawOutlinedText(line, -1, 250, GLYPH_CYAN, false, engine.backdrop);
        drawOutlinedText("Press Fire to launch", -1, 400, GLYPH_YELLOW, false, engine.backdrop);
    } else {
        drawOutlinedText("No mission is on offer", -1, 250, GLYPH_CYAN, false, engine.backdrop);
    }
    drawOutlinedText("Escape returns to the title screen", -1, 450, GLYPH_WHITE, false, engine.backdrop);
}

} // namespace

int runBaseScreen() {
    unlockNextMissions();
    int planet = openMissionPlanet();
    engine.inputMode = INPUT_POINTER;
    if (engine.backdrop) SDL_FreeSurface(engine.backdrop);
    engine.backdrop = SDL_CreateRGBSurfaceWithFormat(0, SCREEN_WIDTH, SCREEN_HEIGHT, 32, engine.display->format->format);
    SDL_FillRect(engine.backdrop, nullptr, engine.colourNavy);
    drawBaseText(planet);
    discardDirtyRects();
    SDL_BlitSurface(engine.backdrop, nullptr, engine.display, nullptr);
    engine.loopState = 0;
    drainInput();

    uint32_t frameStart = platformTicks();
    for (;;) {
        showFrame();
        restoreDirtyRects();
        pollInput();
        if (engine.keyHeld[KEY_ESCAPE]) {
            drainInput();
            return SECTION_TITLE;
        }
        bool fire = engine.keyHeld[KEY_LCTRL] || engine.keyHeld[KEY_RCTRL] || engine.buttonHeld[PAD_FIRE];
        if (fire && planet >= 0) break;
        paceFrame(frameStart);
    }
    game.missionNumber = static_cast<uint8_t>(planets[planet].missionId);
    drainInput();
    return SECTION_MISSION;
}
