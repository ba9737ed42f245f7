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

// The constructor runs during static initialisation and makes head and tail name the same
// sentinel, the state resetEngineToLoadState() returns the list to.
struct EngineInit {
    EngineInit() {
        canvas.dirtyListHead = &dirtySentinel;
        canvas.dirtyListTail = &dirtySentinel;
    }
};

// The pointer to member lets mapColourTable() fill the Canvas fields in one loop; a new colour
// needs only a row here and its field.
struct ColourEntry {
    uint32_t Canvas::*field;
    Uint8 red, green, blue;
};

const ColourEntry COLOUR_TABLE[] = {
    {&Canvas::colourRed, 255, 0, 0},       {&Canvas::colourDimRed, 102, 0, 0},
    {&Canvas::colourYellow, 255, 255, 0},  {&Canvas::colourDimYellow, 102, 102, 0},
    {&Canvas::colourGreen, 0, 255, 0},     {&Canvas::colourDimGreen, 0, 102, 0},
    {&Canvas::colourBlue, 0, 0, 255},      {&Canvas::colourMidBlue, 0, 0, 153},
    {&Canvas::colourNavy, 0, 0, 68},       {&Canvas::colourBlack, 0, 0, 0},
    {&Canvas::colourWhite, 255, 255, 255}, {&Canvas::colourLightGrey, 204, 204, 204},
    {&Canvas::colourGrey, 153, 153, 153},
};

// Takes the pointer by reference so the caller's own slot becomes null: an empty slot, or a second
// call on the same one, does nothing.
void freeSurface(SDL_Surface*& surface) {
    if (surface) SDL_FreeSurface(surface);
    surface = nullptr;
}

} // namespace

EngineState engine;
Canvas canvas;
ImageTables imageTables;
TextLines textLines;
char typedText[26] = "                         ";
Star stars[STAR_COUNT];

// After `canvas` in this file, so the record is constructed first.
static EngineInit engineInit;

// Sets these three fields only. After resetEngineToLoadState() the level and the channel count are
// 0 until this runs again.
void setEngineDefaults() {
    engine.musicLevel = 100.0f;
    engine.audioChannels = 2;
    engine.homeDirectory[0] = '\0';
}

// The order and number of draws matter: three per star from one seed, so changing them changes
// both the sky and what the generator yields next.
void prepareStars(unsigned seed) {
    seedRandom(seed);
    for (Star& star : stars) {
        star.x = static_cast<float>(randomMod(800));
        star.y = static_cast<float>(randomMod(600));
        star.speed = static_cast<int8_t>(randomMod(3) + 1);
    }
}

// The values hold for one pixel format, so they must be mapped again when the display's format
// changes. On an RGB565 display, for example, 255, 0, 0 becomes 0xF800. Without a display the
// fields keep what they had.
void mapColourTable() {
    if (!canvas.display) return;
    for (const ColourEntry& entry : COLOUR_TABLE)
        canvas.*entry.field = SDL_MapRGB(canvas.display->format, entry.red, entry.green, entry.blue);
}

// Leaves the display and the backdrop alone; the full reset frees those itself.
void freeGraphics() {
    for (SDL_Surface*& image : imageTables.sharedImage) freeSurface(image);
    for (SDL_Surface*& image : imageTables.craftImage) freeSurface(image);
    for (InfoLine& line : textLines.line) freeSurface(line.image);
    for (SDL_Surface*& panel : imageTables.shopPanel) freeSurface(panel);
    freeSurface(textLines.radioBox);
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
    freeSurface(canvas.backdrop);
    // The platform owns the window's display surface; a test may have made its own.
    if (canvas.display != platformDisplay()) freeSurface(canvas.display);
    // Zeroing comes after the frees, since it wipes the only pointers this function has to those
    // surfaces.
    std::memset(&engine, 0, sizeof engine);
    std::memset(&canvas, 0, sizeof canvas);
    std::memset(&imageTables, 0, sizeof imageTables);
    std::memset(&textLines, 0, sizeof textLines);
    dirtySentinel = DirtyRect{};
    // Must follow the zeroing of canvas, which has just nulled both ends.
    canvas.dirtyListHead = canvas.dirtyListTail = &dirtySentinel;
    std::memset(typedText, ' ', sizeof typedText - 1);
    typedText[sizeof typedText - 1] = '\0';
    std::memset(stars, 0, sizeof stars);
}

void clearHudLines() {
    // Only the life is cleared; the image stays in its slot.
    for (int slot : {3, 0, 1, 2}) textLines.line[slot].life = 0;
}
