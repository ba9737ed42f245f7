// basescreen.cpp: the base screen between missions: its frame loop over the system's backdrop,
// the icon bar, the panel of each mode, journeys between planets with their interceptions, and
// the pointer that every panel of this screen hit-tests with.
//
// [SECTION] Pointer and select input
// [SECTION] Screen state and labels
// [SECTION] Opening and closing
// [SECTION] Modes
// [SECTION] Icon bar
// [SECTION] Frame loop
#include "campaign/basescreen.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include "campaign/comms.h"
#include "state/gamestate.h"
#include "campaign/progress.h"
#include "campaign/savegame.h"
#include "campaign/shop.h"
#include "campaign/starmap.h"
#include "campaign/status.h"
#include "core/audio.h"
#include "core/bindings.h"
#include "core/draw.h"
#include "core/engine.h"
#include "core/fatal.h"
#include "core/messages.h"
#include "core/input.h"
#include "core/package.h"
#include "state/sections.h"
#include "state/craft.h"
#include "state/mission.h"
#include "state/rules.h"
#include "core/random.h"
#include "core/images.h"
#include "core/text.h"

// [SECTION] Pointer and select input

namespace {

constexpr int HOT_BOX_NEAR = 13; // the hot box spans pointer + 13 .. pointer + 19
constexpr int HOT_BOX_FAR = 19;
constexpr int POINTER_MARGIN = 10;

} // namespace

bool pointerHits(int x1, int y1, int x2, int y2) {
    return engine.pointerX + HOT_BOX_FAR >= x1 && engine.pointerX + HOT_BOX_NEAR <= x2 &&
           engine.pointerY + HOT_BOX_FAR >= y1 && engine.pointerY + HOT_BOX_NEAR <= y2;
}

bool selectHeld() { return actionHeld(ACTION_CHOOSE); }

void clearSelectInput() { releaseAction(ACTION_CHOOSE); }

void updateCursor() {
    pollInput();
    engine.pointerX = std::clamp<int32_t>(engine.pointerX, POINTER_MARGIN, SCREEN_WIDTH - POINTER_MARGIN);
    engine.pointerY = std::clamp<int32_t>(engine.pointerY, POINTER_MARGIN, SCREEN_HEIGHT - POINTER_MARGIN);
    blitImage(imageTables.sharedImage[0], engine.pointerX, engine.pointerY, canvas.display);
}

// [SECTION] Screen state and labels

namespace {

constexpr int SOL_HUNT_PLANET = 2;     // interceptions in Sol only while its mission is open
constexpr int INTERCEPTION_BASE = 300; // the period is this divided by the system number
constexpr int FASTEST_JOURNEY = 5;
constexpr float MAP_START_ANGLE = 300.0f;
// Slow enough that a planet can be read and pointed at as it turns.
constexpr float MAP_TURN_STEP = 0.005f;

constexpr int ICON_COUNT = 8;
constexpr int NO_ICON = -1;
constexpr int ICON_X = 80;
constexpr int ICON_STEP = 90;
constexpr int ICON_Y = 500;
constexpr int ICON_SIZE = 32;
constexpr int ICON_LAUNCH_IMAGE = 1; // bar icons 1..8 follow the modes
constexpr int ICON_JOURNEY_IMAGE = 26;
constexpr int SYSTEM_LABEL_Y = BASE_SYSTEM_LABEL_Y;

enum Label : int {
    LABEL_ICON_FIRST = 0, // the eight icon labels, mode order
    LABEL_SYSTEM = 8,
    LABEL_STATIONED = 9,
    LABEL_DESTINATION = 10,
    LABEL_GO_TO_DESTINATION = 11,
    LABEL_COUNT = 12,
};

const char* const ICON_LABELS[ICON_COUNT] = {
    "Start Next Mission", "View System Map", "Current Status", "Save Game",
    "Upgrade RAZIRUD",    "Comms",           "Options",        "Exit to Title Screen",
};
// Under each icon all the time, so the bar says what it holds before anything is hovered; the
// open panel's name is yellow. The launch slot's second name is for a journey.
const char* const ICON_NAMES[ICON_COUNT] = {"Launch", "Map", "Status", "Save", "Shop", "Comms", "Options", "Exit"};
const char ICON_NAME_TRAVEL[] = "Travel";
constexpr int ICON_NAME_TRAVEL_SLOT = ICON_COUNT; // the names' table has the journey's after the eight
constexpr int ICON_NAME_Y = 536;
const char MAP_LEGEND[] = "A mission waits at each planet marked in yellow";
constexpr int MAP_LEGEND_Y = 33;

const char* const SYSTEM_BACKGROUNDS[SYSTEM_COUNT] = {
    "gfx/spirit.jpg",
    "gfx/eyananth.jpg",
    "gfx/mordor.jpg",
    "gfx/sol.jpg",
};

struct SharedImageFile {
    int index;
    const char* name;
};

// Icons 1..26 are added by number; the faces are the whole face table, so every sender of a
// message can show its face.
const SharedImageFile BASE_IMAGES[] = {
    {.index = 0, .name = "gfx/cursor.bmp"},
    {.index = 27, .name = "gfx/buyIcon.bmp"},
    {.index = 28, .name = "gfx/sellIcon.bmp"},
    {.index = 29, .name = "gfx/razirud1.png"},
    {.index = FACE_REZIV, .name = "gfx/face_reziv.png"},
    {.index = FACE_RUZ, .name = "gfx/face_ruz.png"},
    {.index = FACE_VOVUZ, .name = "gfx/face_vovuz.png"},
    {.index = FACE_VUDEV, .name = "gfx/face_vudev.png"},
    {.index = FACE_REZIZO, .name = "gfx/face_rezizo.png"},
    {.index = FACE_VURARA, .name = "gfx/face_vurara.png"},
    {.index = FACE_CREW, .name = "gfx/face_crew.png"},
};
constexpr int ICON_FILE_COUNT = 26;

struct PanelPlace {
    int x, y, w, h;
};
constexpr PanelPlace STATUS_PLACE = {.x = 100, .y = 80, .w = 600, .h = 330};
constexpr PanelPlace SAVE_PLACE = {.x = 200, .y = 100, .w = 350, .h = 300};
constexpr PanelPlace OPTIONS_PLACE = {.x = 230, .y = 130, .w = 320, .h = 300}; // with the pages' buttons
constexpr PanelPlace COMMS_PLACE = {.x = 170, .y = 70, .w = COMMS_PANEL_WIDTH, .h = COMMS_PANEL_HEIGHT};
constexpr uint8_t STATUS_ALPHA = 128;

struct BaseScreen {
    int mode;
    SDL_Surface* statusPanel;
    SDL_Surface* savePanel;
    SDL_Surface* optionsPanel;
    SDL_Surface* commsPanel;
    SDL_Surface* label[LABEL_COUNT];
    int labelX[LABEL_COUNT];
    SDL_Surface* iconName[ICON_COUNT + 1][2]; // white, and yellow for the open panel
    SDL_Surface* mapLegend;
    int speed;    // journey progress per frame
    int progress; // journey progress, arrives at JOURNEY_LENGTH
    int period;   // interception chance 1 in period per journey frame
    float mapAngleA, mapAngleB;
    bool mapTurning;
    int saveSelection;
    Section result;
    bool fullRedraw;
    DamageMask damage; // where the map's orbits are drawn again this frame
    int hoveredIcon;   // the icon bar's slot under the pointer, NO_ICON for none
};

BaseScreen base;

int currentSystem() { return game.system >= 0 && game.system < SYSTEM_COUNT ? game.system : int(SYSTEM_SPIRIT); }

// A planet index taken from the campaign record, or null when it names none (-1: no planet yet).
Planet* planetAt(int index) { return index >= 0 && index < PLANET_COUNT ? &planets[index] : nullptr; }

const char* planetName(int index) {
    const Planet* planet = planetAt(index);
    return planet ? planet->name : "None";
}

bool hasOpenMission(int index) {
    const Planet* planet = planetAt(index);
    return planet && offersMission(*planet);
}

bool atTarget() { return game.currentPlanet == game.targetPlanet; }

void setLabel(int label, const char* text) {
    if (base.label[label]) SDL_FreeSurface(base.label[label]);
    base.label[label] = makeOutlinedTextImage(text, GLYPH_WHITE);
    base.labelX[label] = label <= LABEL_SYSTEM ? (SCREEN_WIDTH - base.label[label]->w) / 2 : 0;
}

void setStationedLabel() {
    char text[80];
    std::snprintf(text, sizeof text, "Stationed At: %s", planetName(game.currentPlanet));
    setLabel(LABEL_STATIONED, text);
}

void setDestinationLabel() {
    char text[80];
    std::snprintf(text, sizeof text, "Destination: %s", planetName(game.targetPlanet));
    setLabel(LABEL_DESTINATION, text);
}

void makeIconNames() {
    for (int k = 0; k <= ICON_COUNT; k++) {
        const char* name = k == ICON_NAME_TRAVEL_SLOT ? ICON_NAME_TRAVEL : ICON_NAMES[k];
        base.iconName[k][0] = makeOutlinedTextImage(name, GLYPH_WHITE);
        base.iconName[k][1] = makeOutlinedTextImage(name, GLYPH_YELLOW);
    }
    base.mapLegend = makeOutlinedTextImage(MAP_LEGEND, GLYPH_YELLOW);
}

void makeLabels() {
    makeIconNames();
    for (int k = 0; k < ICON_COUNT; k++) setLabel(LABEL_ICON_FIRST + k, ICON_LABELS[k]);
    char text[80];
    std::snprintf(text, sizeof text, "System : %s", systemNames[currentSystem()]);
    setLabel(LABEL_SYSTEM, text);
    setStationedLabel();
    setDestinationLabel();
    setLabel(LABEL_GO_TO_DESTINATION, "Go to Destination Planet");
}

void drawLabel(int label, int x, int y) { blitImage(base.label[label], x, y, canvas.display); }

void drawCentredLabel(int label, int y) { drawLabel(label, base.labelX[label], y); }

} // namespace

int journeySpeed(int from, int to) {
    const int apart = std::max(1, std::abs(from - to));
    return std::max(1, FASTEST_JOURNEY / apart);
}

int interceptionPeriod() {
    const int system = currentSystem();
    if (system == SYSTEM_SPIRIT) return 0;
    if (system == SYSTEM_SOL && planets[SOL_HUNT_PLANET].missionState != 0) return 0;
    return INTERCEPTION_BASE / system;
}

// [SECTION] Opening and closing

namespace {

void loadBaseImages() {
    for (const SharedImageFile& file : BASE_IMAGES) imageTables.sharedImage[file.index] = decodePackedImage(file.name);
    loadMapPictures();
    for (int n = 1; n <= ICON_FILE_COUNT; n++) {
        char name[32];
        std::snprintf(name, sizeof name, "gfx/icon%d.bmp", n);
        imageTables.sharedImage[n] = decodePackedImage(name);
    }
}

void makePanels() {
    base.statusPanel = createDisplaySurface(STATUS_PLACE.w, STATUS_PLACE.h);
    SDL_FillRect(base.statusPanel, nullptr, SDL_MapRGB(base.statusPanel->format, 0, 0, 153));
    SDL_SetSurfaceBlendMode(base.statusPanel, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(base.statusPanel, STATUS_ALPHA);
    base.savePanel = createDisplaySurface(SAVE_PLACE.w, SAVE_PLACE.h);
    base.optionsPanel = createDisplaySurface(OPTIONS_PLACE.w, OPTIONS_PLACE.h);
    base.commsPanel = createDisplaySurface(COMMS_PLACE.w, COMMS_PLACE.h);
}

void freeSurface(SDL_Surface*& surface) {
    if (surface) SDL_FreeSurface(surface);
    surface = nullptr;
}

void freePanelsAndLabels() {
    freeSurface(base.statusPanel);
    freeSurface(base.savePanel);
    freeSurface(base.optionsPanel);
    freeSurface(base.commsPanel);
    for (SDL_Surface*& label : base.label) freeSurface(label);
    for (auto& names : base.iconName)
        for (SDL_Surface*& name : names) freeSurface(name);
    freeSurface(base.mapLegend);
}

void resetBaseScreen() {
    freePanelsAndLabels();
    base = BaseScreen{};
}

void clearDisplay() { SDL_FillRect(canvas.display, nullptr, canvas.colourBlack); }

// Everything before the first frame, in the order the screen's rules give.
void openBaseScreen() {
    freeGraphics();
    unlockNextMissions();
    engine.inputMode = INPUT_POINTER;
    clearDisplay();
    showFrame();
    clearDisplay();
    scanSaveSlots();
    platformDelay(1000);

    prepareMusicTrack("music/3DParadise.mod");
    replaceBackdrop(SYSTEM_BACKGROUNDS[currentSystem()]);
    engine.pointerX = engine.pointerY = 500;
    loadBaseImages();
    engine.scrollVelocityX = engine.scrollVelocityY = 0;
    loopState = 0;
    clearSelectInput();

    buildStatusLines();
    setUpShop();
    loadPlanets();
    makePanels();
    drawSavePanel(base.savePanel, -1);
    drawOptionsPanel(base.optionsPanel);
    drawCommsList(base.commsPanel);
    base.period = interceptionPeriod();
    if (engine.audioChannels && campaignOptions.musicOn) playMusic(-1);
    makeLabels();

    player.maxShield = fullShield(game.shieldLevel);
    if (game.travelProgress < 1) {
        player.shield = player.maxShield;
        base.mode = BASE_MAP;
    } else {
        base.mode = BASE_LAUNCH; // an interception broke a journey off: it goes on at once
    }
    // The autosave of the mission just won could not be written: say so where saving is done.
    if (takeAutosaveFailure() && base.mode == BASE_MAP) {
        base.mode = BASE_SAVE;
        drawSavePanel(base.savePanel, SAVE_PANEL_SAVE_FAILED);
    }
    base.mapAngleA = base.mapAngleB = MAP_START_ANGLE;
    base.mapTurning = true;
    drainInput();
    base.saveSelection = -1;
    base.result = SECTION_TITLE;
    base.fullRedraw = true;
    base.hoveredIcon = NO_ICON;
}

Section closeBaseScreen() {
    haltMusic();
    freePanelsAndLabels();
    // After an interception the shield carries into the fight as it was.
    if (game.travelProgress == 0) player.shield = fullShield(game.shieldLevel);
    player.maxShield = fullShield(game.shieldLevel);
    return base.result;
}

void leave(Section result) {
    base.result = result;
    loopState = 1;
}

// [SECTION] Modes

void launchOrSetOff() {
    if (atTarget()) {
        if (hasOpenMission(game.currentPlanet)) {
            game.missionNumber = uint8_t(planets[game.currentPlanet].missionId);
            leave(SECTION_MISSION);
        } else {
            base.mode = BASE_MAP;
            base.fullRedraw = true;
        }
        return;
    }
    base.speed = journeySpeed(game.currentPlanet, game.targetPlanet);
    setLabel(LABEL_STATIONED, planetName(game.currentPlanet));
    setLabel(LABEL_DESTINATION, planetName(game.targetPlanet));
    base.progress = game.travelProgress > 0 ? game.travelProgress : 1;
    base.mode = BASE_JOURNEY;
}

// Under the map: a planet that turns up through it passes over it.
void drawMapLegend() {
    if (base.mapLegend) blitImage(base.mapLegend, (SCREEN_WIDTH - base.mapLegend->w) / 2, MAP_LEGEND_Y, canvas.display);
}

void showMap() {
    // Space or the pad's choose button; the right mouse button counts as space.
    const int padButton = bindings.of[ACTION_CHOOSE].button;
    if (engine.keyHeld[KEY_SPACE] || (padButton != NO_BUTTON && engine.buttonHeld[padButton]))
        base.mapTurning = !base.mapTurning;
    if (base.mapTurning) {
        base.mapAngleA += MAP_TURN_STEP;
        base.mapAngleB += MAP_TURN_STEP;
    }
    drawMapLegend();
    drawMapLegend();
    if (drawSystemMap(base.mapAngleA, base.mapAngleB, &base.damage)) {
        if (currentSystem() == SYSTEM_SPIRIT) {
            setStationedLabel();
            drawCommsHeader(base.commsPanel);
        } else {
            setDestinationLabel();
        }
    }
    drawLabel(LABEL_STATIONED, 90, 450);
    if (currentSystem() != SYSTEM_SPIRIT && !atTarget()) drawLabel(LABEL_DESTINATION, 550, 450);
}

void arrive() {
    game.currentPlanet = game.targetPlanet;
    player.shield = player.maxShield;
    game.travelProgress = 0;
    setStationedLabel();
    std::snprintf(game.currentPlanetName, sizeof game.currentPlanetName, "%s", planetName(game.currentPlanet));
    drawCommsHeader(base.commsPanel);
    base.mode = BASE_MAP;
    base.fullRedraw = true;
}

void travel() {
    // The map stays live: a planet chosen now becomes where the journey ends.
    if (drawSystemMap(base.mapAngleA, base.mapAngleB, &base.damage))
        setLabel(LABEL_DESTINATION, planetName(game.targetPlanet));
    if (const Planet* from = planetAt(game.currentPlanet)) blitImage(from->image, 150, 450, canvas.display);
    drawLabel(LABEL_STATIONED, 135, 480);
    if (const Planet* to = planetAt(game.targetPlanet)) blitImage(to->image, 650, 450, canvas.display);
    drawLabel(LABEL_DESTINATION, 635, 480);

    base.progress += base.speed;
    SDL_Rect bar = {.x = 180, .y = 450, .w = base.progress, .h = 20};
    SDL_FillRect(canvas.display, &bar, canvas.colourRed);
    if (base.progress >= JOURNEY_LENGTH) {
        arrive();
    } else if (base.period > 0 && randomMod(base.period) == 0) {
        game.travelProgress = base.progress;
        game.missionNumber = MISSION_INTERCEPTION;
        leave(SECTION_MISSION);
    }
}

void blitPanel(SDL_Surface* panel, const PanelPlace& place) { blitImage(panel, place.x, place.y, canvas.display); }

void runMode() {
    switch (base.mode) {
    case BASE_LAUNCH: launchOrSetOff(); break;
    case BASE_MAP: showMap(); break;
    case BASE_STATUS: scrollStatusLines(base.statusPanel); break;
    case BASE_SAVE:
        blitPanel(base.savePanel, SAVE_PLACE);
        base.saveSelection = handleSavePanelClick(base.savePanel, base.saveSelection);
        break;
    case BASE_SHOP: runShopFrame(); break;
    case BASE_COMMS:
        blitPanel(base.commsPanel, COMMS_PLACE);
        handleCommsClick(base.commsPanel);
        break;
    case BASE_OPTIONS:
        blitPanel(base.optionsPanel, OPTIONS_PLACE);
        if (handleOptionsClick(base.optionsPanel)) base.fullRedraw = true;
        break;
    case BASE_EXIT: leave(SECTION_TITLE); break;
    case BASE_JOURNEY: travel(); break;
    default: base.mode = BASE_MAP; break;
    }
}

// [SECTION] Icon bar

// The launch slot: the mission here, the journey when a destination is set, else nothing.
SDL_Surface* launchIcon() {
    if (!atTarget()) return imageTables.sharedImage[ICON_JOURNEY_IMAGE];
    if (hasOpenMission(game.currentPlanet)) return imageTables.sharedImage[ICON_LAUNCH_IMAGE];
    return nullptr;
}

void drawHoverLabel(int slot) {
    if (slot == BASE_LAUNCH) {
        const int label = atTarget() ? LABEL_ICON_FIRST : LABEL_GO_TO_DESTINATION;
        drawLabel(label, base.labelX[LABEL_ICON_FIRST], HOVER_LABEL_Y);
    } else {
        drawCentredLabel(LABEL_ICON_FIRST + slot, HOVER_LABEL_Y);
    }
}

// The bar is the base screen's menu: the pointer coming onto an icon blips, choosing it clicks.
void drawIconName(int slot, int iconX) {
    const int name = slot == BASE_LAUNCH && !atTarget() ? ICON_NAME_TRAVEL_SLOT : slot;
    SDL_Surface* image = base.iconName[name][slot == base.mode ? 1 : 0];
    if (image) blitImage(image, iconX + (ICON_SIZE - image->w) / 2, ICON_NAME_Y, canvas.display);
}

void runIconBar() {
    int hovered = NO_ICON;
    for (int slot = 0; slot < ICON_COUNT; slot++) {
        SDL_Surface* icon = slot == BASE_LAUNCH ? launchIcon() : imageTables.sharedImage[ICON_LAUNCH_IMAGE + slot];
        if (slot == BASE_LAUNCH && !icon) continue;
        const int x = ICON_X + ICON_STEP * slot;
        blitImage(icon, x, ICON_Y, canvas.display);
        drawIconName(slot, x);
        if (!pointerHits(x, ICON_Y, x + ICON_SIZE, ICON_Y + ICON_SIZE)) continue;
        hovered = slot;
        drawHoverLabel(slot);
        if (selectHeld()) {
            base.mode = slot;
            clearSelectInput();
            base.fullRedraw = true;
            playEffect(SFX_MENU_CHOOSE);
        }
    }
    if (hovered != NO_ICON && hovered != base.hoveredIcon) playEffect(SFX_MENU_MOVE);
    base.hoveredIcon = hovered;
}

// [SECTION] Frame loop

// A planet's name is drawn under the map without a rectangle of its own, its outline a pixel or
// two beyond the hover label's: the orbits are drawn afresh over all of that strip.
constexpr SDL_Rect PLANET_NAME_STRIP = {.x = 0, .y = HOVER_LABEL_Y - 1, .w = SCREEN_WIDTH, .h = 18};

void restoreScreen() {
    if (!base.fullRedraw) {
        restoreDirtyRects();
        return;
    }
    // The whole copy covers every rectangle of the last frame.
    discardDirtyRects();
    if (SDL_BlitSurface(canvas.backdrop, nullptr, canvas.display, nullptr) < 0) {
        std::fprintf(stderr, "BlitSurface error: %s\n", SDL_GetError());
        endFatally(FATAL_GRAPHICS, "");
    }
    addDirtyRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
}

} // namespace

Section runBaseScreen() {
    engine.screen = SCREEN_BASE;
    openBaseScreen();
    uint32_t frameStart = platformTicks();
    for (;;) {
        showFrame();
        restoreScreen();
        drawStars();
        startDamage(base.damage, {.x = 0, .y = 0, .w = SCREEN_WIDTH, .h = SCREEN_HEIGHT});
        base.damage.mark(PLANET_NAME_STRIP);
        // Now and then the stars start drifting, and keep on until the screen closes.
        if (randomMod(1000) < 2) engine.scrollVelocityX = engine.scrollVelocityY = 1.0f;
        drawCentredLabel(LABEL_SYSTEM, SYSTEM_LABEL_Y);
        base.fullRedraw = false;
        runMode();
        addDirtyRect(300, HOVER_LABEL_Y, 200, 15);
        if (base.mode != BASE_JOURNEY) runIconBar();
        clearSelectInput();
        engine.keyHeld[KEY_SPACE] = 0;
        updateCursor();
        paceFrame(frameStart);
        if (loopState) return closeBaseScreen();
    }
}

void resetBaseScreenState() { resetBaseScreen(); }
