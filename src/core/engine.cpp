// engine.cpp: the runtime record and its defaults, the star table, the colour table and freeing
// the image tables.
#include "core/engine.h"
#include <cstring>
#include <initializer_list>
#include "core/random.h"
#include "core/audio.h"
#include "core/bindings.h"
#include "core/draw.h"
#include "core/input.h"
#include "core/locations.h"
#include "core/messages.h"
#include "core/package.h"
#include "core/replay.h"
#include "core/text.h"
#include "core/touchcontrols.h"

namespace {

// The dirty-rectangle sentinel exists before the entry function runs.
DirtyRect dirtySentinel;

struct EngineInit {
    EngineInit() {
        engine.dirtyListHead = &dirtySentinel;
        engine.dirtyListTail = &dirtySentinel;
    }
};

struct ColourEntry {
    uint32_t EngineState::*field;
    Uint8 red, green, blue;
};

const ColourEntry COLOUR_TABLE[] = {
    {&EngineState::colourRed, 255, 0, 0},       {&EngineState::colourDimRed, 102, 0, 0},
    {&EngineState::colourYellow, 255, 255, 0},  {&EngineState::colourDimYellow, 102, 102, 0},
    {&EngineState::colourGreen, 0, 255, 0},     {&EngineState::colourDimGreen, 0, 102, 0},
    {&EngineState::colourBlue, 0, 0, 255},      {&EngineState::colourMidBlue, 0, 0, 153},
    {&EngineState::colourNavy, 0, 0, 68},       {&EngineState::colourBlack, 0, 0, 0},
    {&EngineState::colourWhite, 255, 255, 255}, {&EngineState::colourLightGrey, 204, 204, 204},
    {&EngineState::colourGrey, 153, 153, 153},
};

void freeSurface(SDL_Surface*& surface) {
    if (surface) SDL_FreeSurface(surface);
    surface = nullptr;
}

} // namespace

EngineState engine;
char typedText[26] = "                         ";
Star stars[STAR_COUNT];

// After `engine` in this file, so the record is constructed first.
static EngineInit engineInit;

void setEngineDefaults() {
    engine.musicLevel = 100.0f;
    engine.audioChannels = 2;
    engine.homeDirectory[0] = '\0';
}

void prepareStars(unsigned seed) {
    seedRandom(seed);
    for (Star& star : stars) {
        star.x = static_cast<float>(randomMod(800));
        star.y = static_cast<float>(randomMod(600));
        star.speed = static_cast<int8_t>(randomMod(3) + 1);
    }
}

void mapColourTable() {
    if (!engine.display) return;
    for (const ColourEntry& entry : COLOUR_TABLE)
        engine.*entry.field = SDL_MapRGB(engine.display->format, entry.red, entry.green, entry.blue);
}

void freeGraphics() {
    for (SDL_Surface*& image : engine.sharedImage) freeSurface(image);
    for (SDL_Surface*& image : engine.craftImage) freeSurface(image);
    for (InfoLine& line : engine.textLines) freeSurface(line.image);
    for (SDL_Surface*& panel : engine.shopPanel) freeSurface(panel);
    freeSurface(engine.radioBox);
}

void resetEngineToLoadState() {
    resetAudioState();
    resetBindings();
    resetDrawState();
    resetInputState();
    resetLocations();
    resetMessagesState();
    resetPackageState();
    seedRandom(1);
    resetReplayState();
    resetTextState();
    resetTouchControls();
    platformForgetEvents();
    platformSetPresentHook(nullptr);
    platformSetHeadless(false);
    platformSetTouchFirst(false);
    platformUseVirtualClock(false);
    freeGraphics();
    freeSurface(engine.backdrop);
    // The platform owns the window's display surface; a test may have made its own.
    if (engine.display != platformDisplay()) freeSurface(engine.display);
    std::memset(&engine, 0, sizeof engine);
    dirtySentinel = DirtyRect{};
    engine.dirtyListHead = engine.dirtyListTail = &dirtySentinel;
    std::memset(typedText, ' ', sizeof typedText - 1);
    typedText[sizeof typedText - 1] = '\0';
    std::memset(stars, 0, sizeof stars);
}

void clearHudLines() {
    for (int slot : {3, 0, 1, 2}) engine.textLines[slot].life = 0;
}
