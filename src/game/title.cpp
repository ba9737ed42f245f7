// title.cpp: the title screen: a fresh campaign, the timed logos over a drifting star field with
// ships crossing it, and the main menu with its load, options and cheat sub-menus.
#include "game/title.h"
#include "state/cheats.h"
#include <cstdio>
#include <cstdlib>
#include "state/gamestate.h"
#include "state/ids.h"
#include "campaign/optionspages.h"
#include "campaign/progress.h"
#include "campaign/savegame.h"
#include "core/audio.h"
#include "core/controlnames.h"
#include "core/bindings.h"
#include "core/draw.h"
#include "core/engine.h"
#include "core/input.h"
#include "core/package.h"
#include "state/sections.h"
#include "state/craft.h"
#include "flight/explosions.h"
#include "story/pages.h"
#include "core/random.h"
#include "flight/objectlists.h"
#include "flight/sprites.h"
#include "core/images.h"
#include "core/text.h"
#include "core/version.h"
#include "game/attract.h"

namespace {

// Text objects: slots of textLines.line.
enum TitleText : int {
    TEXT_PRESENTS = 0,
    TEXT_SDL_GAME = 1,
    TEXT_START = 2,
    TEXT_LOAD = 3,
    TEXT_CONTINUE = 4,
    TEXT_OPTIONS = 5,
    TEXT_CHEATS = 6,
    TEXT_QUIT = 7,
    TEXT_SOUND = 8,
    TEXT_MUSIC = 9,
    TEXT_FULLSCREEN = 10,
    TEXT_AUTOSAVE = 11,
    TEXT_BACK = 12,
    TEXT_FIRST_SLOT = 13, // 13..17, made by scanSaveSlots
    TEXT_SHIELD = 18,
    TEXT_AMMO = 19,
    TEXT_CASH = 20,
    TEXT_TIME = 21,
    TEXT_LOAD_PROBLEM = 22, // why the chosen save did not load
    TEXT_FIRST_PAGE = 23,   // 23..26: the pages of OPTIONS, CONTROLS to DISPLAY
};

enum TitleMenu : int8_t {
    MENU_MAIN = 0,
    MENU_LOAD = 1,
    MENU_OPTIONS = 2,
    MENU_CHEATS = 3,
};

// Main menu items; 2 and 3 exist only with a save, 5 is QUIT until the cheat menu is unlocked.
enum MainItem : int8_t {
    ITEM_START = 1,
    ITEM_LOAD = 2,
    ITEM_CONTINUE = 3,
    ITEM_OPTIONS = 4,
    ITEM_CHEATS_OR_QUIT = 5,
    ITEM_QUIT_UNLOCKED = 6,
};

enum OptionItem : int8_t {
    ITEM_SOUND = 1,
    ITEM_MUSIC = 2,
    ITEM_FULLSCREEN = 3,
    ITEM_AUTOSAVE = 4,
    ITEM_FIRST_PAGE = 5, // 5..8: CONTROLS, AUDIO, GAME, DISPLAY
    OPTIONS_BACK = ITEM_FIRST_PAGE + OPTIONS_PAGE_COUNT,
    SUB_MENU_BACK = 5, // of the cheat menu
};

constexpr int TITLE_SHIPS = 15;
constexpr int TITLE_SHIP_CLASSES = 3; // classes 0..2, now and then 7 or 9 instead
constexpr int TITLE_SHIP_RARE_CLASS = CLASS_ELITE;
constexpr int TITLE_SHIP_RARER_CLASS = 9;
constexpr int TITLE_SHIP_RARITY = 5;           // 1 in 5 for each replacement
constexpr int TITLE_SHIP_START_HEIGHT = 560;   // y below this at the start
constexpr int TITLE_SHIP_REENTRY_HEIGHT = 580; // and when a ship comes round again
constexpr int TITLE_SHIP_SPEEDS = 3;           // 1..3 pixels a frame
constexpr float TITLE_SHIP_WRAP_X = 830.0f;
constexpr float TITLE_SHIP_REENTRY_X = -10.0f;

// The logo sequence, in ms since the loop began.
constexpr uint32_t MAKER_LOGO_FROM = 2001, MAKER_LOGO_UNTIL = 7999;
constexpr uint32_t PRESENTS_FROM = 9001, PRESENTS_UNTIL = 14999;
constexpr uint32_t SDL_GAME_FROM = 16001, SDL_GAME_UNTIL = 20999;
constexpr uint32_t PRODUCT_LOGO_AFTER = 25500;
constexpr uint32_t MENU_AFTER = 27499;
constexpr uint32_t SKIP_UNTIL = 27500;
// With the menu up and nothing pressed for this long, a recorded mission plays.
constexpr uint32_t ATTRACT_AFTER_IDLE = 30000;

constexpr int BAR_X = 290, BAR_W = 215, BAR_H = 22;
constexpr int BAR_TOP = 326, BAR_SPACING = 20;
constexpr int BACK_LOWER_BY = 20; // a sub-menu's BACK sits one line below the rest
constexpr int LOGO_TEXT_Y = 300;
constexpr int MENU_TOP = 350;
constexpr int SUB_MENU_SWITCHES = 4; // the lines above BACK in the options and cheat menus
constexpr int QUIT_Y = 430;
constexpr int SUB_MENU_BACK_Y = 450;
constexpr int LOAD_BACK_GAP = 40;
constexpr int PULSE_MAX = 255, PULSE_STEP = 2;
constexpr int MENU_SHADE_MARGIN = 8;
constexpr uint8_t MENU_SHADE = 170;

constexpr int LOAD_PROBLEM_Y = 510;
constexpr int LOAD_PROBLEM_FRAMES = 240; // as long as an info line stays

constexpr int VERSION_X = 695, VERSION_Y = 580;
constexpr int VERSION_STRIP_Y = 580, VERSION_STRIP_H = 20;

const char TITLE_MUSIC[] = "music/Platinum.mod";
const char TITLE_BACKDROP[] = "gfx/spirit.jpg";
const char MAKER_LOGO[] = "gfx/tvlogo.gif";
const char PRODUCT_LOGO[] = "gfx/qvlogo.gif";

struct TitleState {
    int8_t newestSave;
    int8_t menu;
    int8_t selected;
    int8_t itemCount;
    int8_t loadSlot;
    int pulse;
    int8_t pulseStep;
    int barY;
    bool introFinished;
    uint32_t startTime;
    uint32_t frameStart;
    uint32_t idleSince; // the menu first shown or the last press, whichever came later
    bool demoDue;
    int loadProblemFrames; // how much longer the line saying why a save did not load stays
    SDL_Surface* makerLogo;
    SDL_Surface* productLogo;
    SDL_Surface* skipPrompt; // under the logos until the menu is up
    KeptImage productLogoKept;
    int8_t shipClass[TITLE_SHIPS];
};

bool audioInUse() { return engine.audioChannels != 0; }
bool hasSave(const TitleState& title) { return title.newestSave != 0; }

void setText(int slot, const char* text, int y) { renderTextImage(slot, text, -1, y, GLYPH_WHITE); }

void setSwitchText(int slot, const char* name, bool on, int y) {
    char text[64];
    std::snprintf(text, sizeof text, "%s - %s", name, on ? "ON" : "OFF");
    setText(slot, text, y);
}

void rebuildOptionTexts() {
    setSwitchText(TEXT_SOUND, "SOUND", campaignOptions.soundOn, MENU_TOP);
    setSwitchText(TEXT_MUSIC, "MUSIC", campaignOptions.musicOn, MENU_TOP + BAR_SPACING);
    setSwitchText(TEXT_FULLSCREEN, "FULLSCREEN", campaignOptions.fullScreen, MENU_TOP + 2 * BAR_SPACING);
    char text[64];
    if (campaignOptions.autosaveSlot < 0)
        std::snprintf(text, sizeof text, "AUTO SAVE SLOT - NONE");
    else
        std::snprintf(text, sizeof text, "AUTO SAVE SLOT - #%d", campaignOptions.autosaveSlot + 1);
    setText(TEXT_AUTOSAVE, text, MENU_TOP + 3 * BAR_SPACING);
}

void rebuildCheatTexts() {
    setSwitchText(TEXT_SHIELD, "UNLIMITED SHIELD", cheats.infiniteShield, MENU_TOP);
    setSwitchText(TEXT_AMMO, "UNLIMITED AMMO", cheats.infiniteAmmo, MENU_TOP + BAR_SPACING);
    setSwitchText(TEXT_CASH, "UNLIMITED CASH", cheats.infiniteCash, MENU_TOP + 2 * BAR_SPACING);
    setSwitchText(TEXT_TIME, "UNLIMITED TIME", cheats.infiniteTime, MENU_TOP + 3 * BAR_SPACING);
}

void setTextObjects() {
    setText(TEXT_PRESENTS, "PRESENTS", LOGO_TEXT_Y);
    setText(TEXT_SDL_GAME, "AN SDL GAME", LOGO_TEXT_Y);
    setText(TEXT_START, "START NEW GAME", MENU_TOP);
    setText(TEXT_LOAD, "LOAD GAME", MENU_TOP + BAR_SPACING);
    setText(TEXT_CONTINUE, "CONTINUE CURRENT GAME", MENU_TOP + 2 * BAR_SPACING);
    setText(TEXT_OPTIONS, "OPTIONS", MENU_TOP + 3 * BAR_SPACING);
    setText(TEXT_CHEATS, "CHEAT OPTIONS", MENU_TOP + 4 * BAR_SPACING);
    setText(TEXT_QUIT, "QUIT", QUIT_Y);
    rebuildOptionTexts();
    setText(TEXT_BACK, "BACK TO MAIN MENU", SUB_MENU_BACK_Y);
    rebuildCheatTexts();
    for (int page = 0; page < OPTIONS_PAGE_COUNT; page++)
        setText(TEXT_FIRST_PAGE + page, OPTIONS_PAGE_NAMES[page], MENU_TOP + (SUB_MENU_SWITCHES + page) * BAR_SPACING);
}

void releaseLogos(TitleState& title) {
    if (title.makerLogo) SDL_FreeSurface(title.makerLogo);
    if (title.productLogo) SDL_FreeSurface(title.productLogo);
    if (title.skipPrompt) SDL_FreeSurface(title.skipPrompt);
    title.makerLogo = title.productLogo = title.skipPrompt = nullptr;
}

void drawCentred(SDL_Surface* image) {
    blitImage(image, (SCREEN_WIDTH - image->w) / 2, (SCREEN_HEIGHT - image->h) / 2, canvas.display);
}

void drawTextObject(int slot) {
    const InfoLine& line = textLines.line[slot];
    if (line.image) blitImage(line.image, int(line.x), int(line.y), canvas.display);
}

void clearConfirmKeys() { releaseMenuChoose(); }

void pointShipsAtTheirSprites(const TitleState& title) {
    for (int slot = 0; slot < TITLE_SHIPS; slot++)
        aliens[slot].sprite[0] = craftClasses[title.shipClass[slot]].sprite[0];
}

void launchTitleShips(TitleState& title) {
    for (int slot = 0; slot < TITLE_SHIPS; slot++) {
        int8_t shipClass = int8_t(randomMod(TITLE_SHIP_CLASSES));
        if (randomMod(TITLE_SHIP_RARITY) == 0) shipClass = TITLE_SHIP_RARE_CLASS;
        if (randomMod(TITLE_SHIP_RARITY) == 0) shipClass = TITLE_SHIP_RARER_CLASS;
        title.shipClass[slot] = shipClass;
        Craft& ship = aliens[slot];
        ship = craftOfClass(craftClasses[shipClass]);
        ship.x = float(randomMod(SCREEN_WIDTH));
        ship.y = float(randomMod(TITLE_SHIP_START_HEIGHT));
        ship.dx = float(1 + randomMod(TITLE_SHIP_SPEEDS));
        ship.facing = 0; // right
    }
}

void moveTitleShips() {
    for (int slot = 0; slot < TITLE_SHIPS; slot++) {
        Craft& ship = aliens[slot];
        emitEngineFlame(ship);
        ship.x += ship.dx;
        if (ship.sprite[0]) blitImage(ship.sprite[0], int(ship.x), int(ship.y), canvas.display);
        if (ship.x > TITLE_SHIP_WRAP_X) {
            ship.x = TITLE_SHIP_REENTRY_X;
            ship.y = float(randomMod(TITLE_SHIP_REENTRY_HEIGHT));
            ship.dx = float(1 + randomMod(TITLE_SHIP_SPEEDS));
        }
    }
}

// The version goes onto the backdrop, so it stays without being drawn again.
void finishIntro(TitleState& title) {
    char version[32];
    std::snprintf(version, sizeof version, "Version %s", GAME_VERSION);
    drawOutlinedText(version, VERSION_X, VERSION_Y, GLYPH_WHITE, NO_WRAP, canvas.backdrop);
    addDirtyRect(0, VERSION_STRIP_Y, SCREEN_WIDTH, VERSION_STRIP_H);
    title.introFinished = true;
    title.idleSince = platformTicks();
}

void watchForIdleness(TitleState& title, bool pressed) {
    if (pressed) title.idleSince = title.frameStart;
    if (!title.introFinished || !attractDemosAvailable()) return;
    if (title.frameStart - title.idleSince < ATTRACT_AFTER_IDLE) return;
    title.demoDue = true;
    loopState = LOOP_FINISHED;
}

// The backdrop, the images and the text objects as the screen needs them; at entry and again
// after the credits, which release all of them.
void loadScreenImages(TitleState& title) {
    prepareTitleImages();
    replaceBackdrop(TITLE_BACKDROP);
    title.newestSave = int8_t(scanSaveSlots());
    setTextObjects();
}

void returnFromCredits(TitleState& title) {
    discardDirtyRects();
    resetLists();
    loadScreenImages(title);
    pointShipsAtTheirSprites(title);
    if (title.introFinished) finishIntro(title);
    SDL_BlitSurface(canvas.backdrop, nullptr, canvas.display, nullptr);
}

void drawTimeline(TitleState& title) {
    const uint32_t elapsed = title.frameStart - title.startTime;
    if (!title.introFinished) {
        if (elapsed >= MAKER_LOGO_FROM && elapsed <= MAKER_LOGO_UNTIL) drawCentred(title.makerLogo);
        if (elapsed >= PRESENTS_FROM && elapsed <= PRESENTS_UNTIL) drawTextObject(TEXT_PRESENTS);
        if (elapsed >= SDL_GAME_FROM && elapsed <= SDL_GAME_UNTIL) drawTextObject(TEXT_SDL_GAME);
        if (elapsed <= SKIP_UNTIL) drawPrompt(title.skipPrompt);
    }
    if (elapsed > PRODUCT_LOGO_AFTER || title.introFinished) {
        // Drawn every frame from now on, over stars and ships that pass under it.
        SDL_Surface* logo = title.productLogo;
        blitKeptImage(title.productLogoKept, logo, (SCREEN_WIDTH - logo->w) / 2, (SCREEN_HEIGHT - logo->h) / 2);
    }
}

// The line a main menu item sits on, counted from 1: without a save the lines of LOAD GAME and
// CONTINUE CURRENT GAME are not left empty, the items below them move up.
int mainMenuLine(const TitleState& title, int item) {
    return hasSave(title) || item < ITEM_OPTIONS ? item : item - (ITEM_OPTIONS - ITEM_LOAD);
}

int mainMenuY(const TitleState& title, int item) { return MENU_TOP + BAR_SPACING * (mainMenuLine(title, item) - 1); }

// Draws the current menu's items and returns how many it has.
int drawMenuItems(const TitleState& title) {
    switch (title.menu) {
    case MENU_MAIN: {
        const bool unlocked = engine.cheatMenuUnlocked != 0;
        textLines.line[TEXT_OPTIONS].y = float(mainMenuY(title, ITEM_OPTIONS));
        textLines.line[TEXT_CHEATS].y = float(mainMenuY(title, ITEM_CHEATS_OR_QUIT));
        textLines.line[TEXT_QUIT].y = float(mainMenuY(title, unlocked ? ITEM_QUIT_UNLOCKED : ITEM_CHEATS_OR_QUIT));
        drawTextObject(TEXT_START);
        if (hasSave(title)) {
            drawTextObject(TEXT_LOAD);
            drawTextObject(TEXT_CONTINUE);
        }
        drawTextObject(TEXT_OPTIONS);
        if (unlocked) drawTextObject(TEXT_CHEATS);
        drawTextObject(TEXT_QUIT);
        return unlocked ? ITEM_QUIT_UNLOCKED : ITEM_CHEATS_OR_QUIT;
    }
    case MENU_LOAD: {
        int count = 0;
        float lastY = MENU_TOP;
        for (int slot = 0; slot < SAVE_SLOT_COUNT; slot++) {
            const InfoLine& line = textLines.line[TEXT_FIRST_SLOT + slot];
            if (!line.image) continue;
            drawTextObject(TEXT_FIRST_SLOT + slot);
            lastY = line.y;
            count++;
        }
        textLines.line[TEXT_BACK].y = lastY + LOAD_BACK_GAP;
        drawTextObject(TEXT_BACK);
        return count + 1;
    }
    case MENU_OPTIONS:
        for (int item = 0; item < SUB_MENU_SWITCHES; item++) drawTextObject(TEXT_SOUND + item);
        for (int page = 0; page < OPTIONS_PAGE_COUNT; page++) drawTextObject(TEXT_FIRST_PAGE + page);
        textLines.line[TEXT_BACK].y = float(MENU_TOP + BAR_SPACING * OPTIONS_BACK);
        drawTextObject(TEXT_BACK);
        return OPTIONS_BACK;
    default:
        for (int item = 0; item < SUB_MENU_SWITCHES; item++) drawTextObject(TEXT_SHIELD + item);
        textLines.line[TEXT_BACK].y = SUB_MENU_BACK_Y;
        drawTextObject(TEXT_BACK);
        return SUB_MENU_BACK;
    }
}

bool takeKey(int key, int button) {
    if (!engine.keyHeld[key] && !engine.buttonHeld[button]) return false;
    engine.keyHeld[key] = 0;
    engine.buttonHeld[button] = 0;
    return true;
}

// Without a save LOAD GAME and CONTINUE are not there: the bar jumps over them.
void moveSelection(TitleState& title) {
    const bool skipLoadItems = title.menu == MENU_MAIN && !hasSave(title);
    const int8_t before = title.selected;
    if (takeKey(KEY_UP, PAD_UP)) {
        title.selected = int8_t(title.selected > 1 ? title.selected - 1 : title.itemCount);
        if (skipLoadItems && (title.selected == ITEM_LOAD || title.selected == ITEM_CONTINUE))
            title.selected = ITEM_START;
    }
    if (takeKey(KEY_DOWN, PAD_DOWN)) {
        title.selected = int8_t(title.selected < title.itemCount ? title.selected + 1 : 1);
        if (skipLoadItems && (title.selected == ITEM_LOAD || title.selected == ITEM_CONTINUE))
            title.selected = ITEM_OPTIONS;
    }
    if (title.selected != before) playEffect(SFX_MENU_MOVE);
}

int barTopOf(const TitleState& title, int item) {
    if (title.menu == MENU_MAIN) return BAR_TOP + BAR_SPACING * mainMenuLine(title, item);
    const bool onBack = item == title.itemCount;
    return BAR_TOP + BAR_SPACING * item + (onBack ? BACK_LOWER_BY : 0);
}

int barYFor(const TitleState& title) { return barTopOf(title, title.selected); }

// The ships fly under the menu: a dark backing under its items dims what passes there, so the
// text stays clear of the ships and their flames.
void shadeMenu(const TitleState& title) {
    if (title.itemCount < 1) return;
    const int top = MENU_TOP - MENU_SHADE_MARGIN;
    const int bottom = barTopOf(title, title.itemCount) + BAR_H + MENU_SHADE_MARGIN;
    shadeOverBackdrop(BAR_X - MENU_SHADE_MARGIN, top, BAR_W + 2 * MENU_SHADE_MARGIN, bottom - top, MENU_SHADE);
}

void runMenu(TitleState& title) {
    shadeMenu(title);
    // The bar is the one thing drawn here that is not recorded by its own blit; its grey edges
    // lie one pixel outside it. Everything else of the menu is restored by its own rectangle.
    addDirtyRect(BAR_X, title.barY, BAR_W + 1, BAR_H + 1);
    drawBevelBox(canvas.display, BAR_X, title.barY, BAR_W, BAR_H, title.pulse, 0, 0);
    title.itemCount = int8_t(drawMenuItems(title));
    title.pulse += title.pulseStep;
    if (title.pulse < 1) {
        title.pulse = 0;
        title.pulseStep = PULSE_STEP;
    } else if (title.pulse > PULSE_MAX - 1) {
        title.pulse = PULSE_MAX;
        title.pulseStep = -PULSE_STEP;
    }
    moveSelection(title);
    title.barY = barYFor(title);
    if (title.loadProblemFrames > 0) {
        title.loadProblemFrames--;
        drawTextObject(TEXT_LOAD_PROBLEM);
    }
    if (!title.introFinished) finishIntro(title);
}

void openMenu(TitleState& title, int8_t menu) {
    title.menu = menu;
    title.selected = 1;
}

void toggle(int8_t& flag) { flag = flag ? 0 : 1; }

void changeOption(int item) {
    switch (item) {
    case ITEM_SOUND:
        if (!audioInUse()) break;
        toggle(campaignOptions.soundOn);
        chosenSettings.soundOn = campaignOptions.soundOn;
        settingsChanged();
        break;
    case ITEM_MUSIC:
        if (!audioInUse()) break;
        toggle(campaignOptions.musicOn);
        chosenSettings.musicOn = campaignOptions.musicOn;
        settingsChanged();
        if (!campaignOptions.musicOn)
            pauseMusic();
        else if (musicPaused())
            resumeMusic();
        else
            playMusic(1);
        break;
    case ITEM_FULLSCREEN:
        toggle(campaignOptions.fullScreen);
        chosenSettings.fullScreen = campaignOptions.fullScreen;
        platformSetFullScreen(campaignOptions.fullScreen != 0);
        settingsChanged();
        break;
    case ITEM_AUTOSAVE:
        campaignOptions.autosaveSlot =
            int8_t(campaignOptions.autosaveSlot + 1 > SAVE_SLOT_COUNT - 1 ? -1 : campaignOptions.autosaveSlot + 1);
        break;
    }
    rebuildOptionTexts();
}

// The page draws over the whole screen: the title is drawn afresh from its backdrop after it.
void openOptionsPage(TitleState& title, OptionsPage page) {
    runOptionsPage(page, 1);
    rebuildOptionTexts();
    SDL_BlitSurface(canvas.backdrop, nullptr, canvas.display, nullptr);
    discardDirtyRects();
    title.idleSince = platformTicks();
}

void changeCheat(int item) {
    int8_t* const switches[] = {&cheats.infiniteShield, &cheats.infiniteAmmo, &cheats.infiniteCash,
                                &cheats.infiniteTime};
    if (item >= 1 && item <= SUB_MENU_SWITCHES) toggle(*switches[item - 1]);
    rebuildCheatTexts();
}

void leave() { loopState = LOOP_FINISHED; }

// A save that cannot be loaded keeps the player on the title, told why in the slot list's own
// words ("02 - Corrupt Game Data"), with the menu still there to choose something else.
void chooseSave(TitleState& title, int slot) {
    if (slot >= 1 && slot <= SAVE_SLOT_COUNT && saveLoads(slot)) {
        title.loadSlot = int8_t(slot);
        title.selected = ITEM_CONTINUE;
        leave();
        return;
    }
    title.newestSave = int8_t(scanSaveSlots());
    // Every save gone since the menu was drawn: CONTINUE is no longer there to stay on.
    if (!hasSave(title) && title.menu == MENU_MAIN) title.selected = ITEM_START;
    if (slot < 1 || slot > SAVE_SLOT_COUNT) return;
    renderTextImage(TEXT_LOAD_PROBLEM, saveSlotText[slot - 1], -1, LOAD_PROBLEM_Y, GLYPH_RED);
    title.loadProblemFrames = LOAD_PROBLEM_FRAMES;
}

// The click sounds after the choice is made, so turning the sound on is heard and turning it off is not.
void actOnSelection(TitleState& title) {
    const int item = title.selected;
    switch (title.menu) {
    case MENU_MAIN:
        if (item == ITEM_LOAD) {
            openMenu(title, MENU_LOAD);
        } else if (item == ITEM_OPTIONS) {
            openMenu(title, MENU_OPTIONS);
        } else if (item == ITEM_CHEATS_OR_QUIT && engine.cheatMenuUnlocked) {
            openMenu(title, MENU_CHEATS);
        } else if (item == ITEM_CONTINUE) {
            chooseSave(title, title.newestSave);
        } else {
            leave(); // START NEW GAME or QUIT
        }
        break;
    case MENU_LOAD:
        if (item == title.itemCount)
            openMenu(title, MENU_MAIN);
        else
            chooseSave(title, item);
        break;
    case MENU_OPTIONS:
        if (item == OPTIONS_BACK)
            openMenu(title, MENU_MAIN);
        else if (item >= ITEM_FIRST_PAGE)
            openOptionsPage(title, OptionsPage(item - ITEM_FIRST_PAGE));
        else
            changeOption(item);
        break;
    case MENU_CHEATS:
        if (item == SUB_MENU_BACK)
            openMenu(title, MENU_MAIN);
        else
            changeCheat(item);
        break;
    }
    playEffect(SFX_MENU_CHOOSE);
}

bool confirmHeld() { return menuChooseHeld(); }

// The item whose bar row holds the point, 0 for none. Items that are not drawn (LOAD and
// CONTINUE without a save) cannot be pointed at, so the mouse keeps the keys' selection rules.
int itemAt(const TitleState& title, int x, int y) {
    if (x < BAR_X || x >= BAR_X + BAR_W) return 0;
    const bool skipLoadItems = title.menu == MENU_MAIN && !hasSave(title);
    for (int item = 1; item <= title.itemCount; item++) {
        if (skipLoadItems && (item == ITEM_LOAD || item == ITEM_CONTINUE)) continue;
        const int top = barTopOf(title, item);
        if (y >= top && y < top + BAR_SPACING) return item;
    }
    return 0;
}

// The pointer highlights the item under it; a click chooses it, and a finger's tap chooses what it
// touched only when lifted on it too. The back action (Escape, the pad's B) or a right click
// leaves a sub-menu for the main menu, as its BACK item does.
void takeMouseAndBack(TitleState& title) {
    const MouseReport mouse = takeMouseReport();
    const bool backPressed = menuBackHeld() || mouse.rightClicked; // a right click as on the pages of OPTIONS
    releaseMenuBack();
    if (!title.introFinished) {
        // A click cuts the logos short, as the choose keys do.
        if (mouse.clicked && title.frameStart - title.startTime <= SKIP_UNTIL) finishIntro(title);
        return;
    }
    if (backPressed && title.menu != MENU_MAIN) {
        openMenu(title, MENU_MAIN);
        playEffect(SFX_MENU_CHOOSE);
    } else if (const int item = itemAt(title, mouse.x, mouse.y); item && (mouse.moved || mouse.clicked)) {
        const bool chosen = mouse.clicked && itemAt(title, mouse.pressX, mouse.pressY) == item;
        if (item != title.selected && !chosen) playEffect(SFX_MENU_MOVE);
        title.selected = int8_t(item);
        if (chosen) actOnSelection(title);
    }
    title.barY = barYFor(title);
}

void enterTitle(TitleState& title, TitleEntry entry) {
    newGame();
    engine.inputMode = INPUT_TYPED;
    discardDirtyRects();
    freeGraphics();
    resetLists();

    game.system = 0;
    game.missionNumber = 0;
    // Back from a demo the menu is there at once, as it was left.
    if (entry == TITLE_FROM_THE_START) {
        SDL_FillRect(canvas.display, nullptr, canvas.colourBlack);
        showFrame();
        SDL_FillRect(canvas.display, nullptr, canvas.colourBlack);
        platformDelay(1000);
    }

    prepareMusicTrack(TITLE_MUSIC);
    loadScreenImages(title);
    title.loadSlot = title.newestSave;
    title.makerLogo = decodePackedImage(MAKER_LOGO);
    title.productLogo = decodePackedImage(PRODUCT_LOGO);
    title.skipPrompt = makePromptImage(pressPrompt(SHOWN_SKIP_LOGOS, "TO SKIP").c_str());

    engine.scrollVelocityX = -0.5f;
    engine.scrollVelocityY = 0;
    title.startTime = platformTicks();
    launchTitleShips(title);

    title.selected = hasSave(title) ? ITEM_CONTINUE : ITEM_START;
    title.menu = MENU_MAIN;
    title.pulse = PULSE_MAX;
    title.pulseStep = -PULSE_STEP;
    title.barY = barYFor(title);

    if (entry == TITLE_MENU_AT_ONCE) finishIntro(title);
    SDL_BlitSurface(canvas.backdrop, nullptr, canvas.display, nullptr);
    loopState = 0;
    drainInput();
    releaseActionKey(ACTION_CHOOSE);
    if (campaignOptions.musicOn && audioInUse()) playMusic(1);
}

} // namespace

Section runTitleScreen(TitleEntry entry) {
    TitleState title{};
    engine.screen = SCREEN_TITLE;
    enterTitle(title, entry);

    // The frame starts before it is shown: the present and its 1 ms are part of the 16.
    title.frameStart = platformTicks();
    while (!loopState) {
        showFrame();
        restoreDirtyRects();
        drawStars();
        updateExplosions();
        moveTitleShips();
        drawTimeline(title);
        if (title.introFinished || title.frameStart - title.startTime > MENU_AFTER) runMenu(title);

        watchForIdleness(title, pollInput());
        if (engine.creditsRequested) {
            showCredits();
            engine.creditsRequested = 0;
            returnFromCredits(title);
            engine.screen = SCREEN_TITLE;
        }
        takeMouseAndBack(title);
        if (confirmHeld()) {
            if (!title.introFinished && title.frameStart - title.startTime <= SKIP_UNTIL)
                finishIntro(title);
            else
                actOnSelection(title);
            clearConfirmKeys();
        }
        paceFrame(title.frameStart);
    }

    haltMusic();
    releaseLogos(title);
    clearConfirmKeys();
    resetLists();
    if (title.demoDue) return SECTION_DEMO;
    if (title.selected == ITEM_START) return SECTION_MISSION;
    if (title.selected == ITEM_CONTINUE) {
        newGame();
        return loadGame(title.loadSlot) ? SECTION_BASE : SECTION_TITLE;
    }
    std::exit(0);
}
