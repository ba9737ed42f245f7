// campaign_player.cpp: the player of a whole campaign. Each presented frame it looks at the screen
// the game is on (engine.screen) and at what that screen shows, and answers with input: scripted
// key presses on the title, the autopilot's pilot in flight, the confirm key on the pages that wait
// for it, and pointer moves and clicks on the base screen, where it shops, reads its messages,
// saves, quits to the title, continues and travels from mission to mission.
#include "campaign_player.h"
#include "state/cheats.h"
#include "state/savefile.h"
#include "campaign/savegame.h"
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include "autopilot.h"
#include <memory>
#include <string>
#include "campaign/comms.h"
#include "campaign/savegame.h"
#include "campaign/shop.h"
#include "campaign/starmap.h"
#include "core/engine.h"
#include "platform/platform.h"
#include "state/craft.h"
#include "state/gamestate.h"
#include "state/mission.h"

namespace {

// [SECTION] What the player sees of each screen

// The base screen's icon bar, the comms rows and the save panel, where the game draws them.
constexpr int ICON_X = 80, ICON_STEP = 90, ICON_Y = 500, ICON_SIZE = 32;
enum BaseIcon {
    ICON_LAUNCH = 0,
    ICON_MAP = 1,
    ICON_STATUS = 2,
    ICON_SAVE = 3,
    ICON_SHOP = 4,
    ICON_COMMS = 5,
    ICON_OPTIONS = 6,
    ICON_EXIT = 7
};
constexpr int COMMS_ROW_X = 385, COMMS_ROW_Y = 205, COMMS_ROW_STEP = 60;
constexpr int COMMS_RETURN_X = 250, COMMS_RETURN_Y = 450;
constexpr int SAVE_ROW_X = 375, SAVE_ROW_Y = 127, SAVE_ROW_STEP = 30;
constexpr int SAVE_BUTTON_X = 265, SAVE_BUTTON_Y = 377;
constexpr int AUTOSAVE_ROW_X = 467, AUTOSAVE_ROW_Y = 333; // the options panel's autosave row
// The pointer's hot box lies 13 to 19 pixels right of and below the pointer.
constexpr int HOT_BOX_MIDDLE = 16;

constexpr int SAVE_SLOT = 2;
constexpr const char CHEAT_WORD[] = "quillfrogmazelyn";
constexpr int TASK_PLANET = 9; // its task is won in interceptions
constexpr int FIRST_SYSTEM_INTERCEPTIONS = 1;
constexpr int JOURNEY_LIMIT = 400;
// The shop's items the player buys, by their catalogue index.
constexpr int ITEM_PLASMA_CELLS = 3, ITEM_ROCKETS = 4, ITEM_PLASMA_CANNONS = 5, ITEM_PLASMA_POWER = 6, ITEM_COOLER = 7,
              ITEM_HOMING_MISSILE = 13, ITEM_DOUBLE_HOMING = 15;
constexpr int HOMING_MISSILE = 11, DOUBLE_HOMING_MISSILES = 12; // the secondary weapons they fit
constexpr int SYSTEM_OF_HOMING = 2, SYSTEM_OF_DOUBLE_HOMING = 3;

const CampaignRun* playing;

__attribute__((format(printf, 1, 2))) void say(const char* format, ...) {
    std::printf("campaign: ");
    va_list values;
    va_start(values, format);
    std::vprintf(format, values);
    va_end(values);
    std::printf("\n");
    std::fflush(stdout);
}

// The flights of each mission and the play time so far, for the run's account.
void sayAttempts();

[[noreturn]] void giveUp(const char* why) {
    say("gave up: %s (screen %d, mission %d)", why, engine.screen, game.missionNumber);
    sayAttempts();
    std::exit(3);
}

void picture(const char* name) {
    if (playing->picturesFolder.empty()) return;
    scenarioInject({.frame = 0, .kind = ScenarioInput::Screenshot, .path = playing->picturesFolder + "/" + name});
}

void keyDown(int key) { scenarioPress(ScenarioInput::KeyDown, key); }
void keyUp(int key) { scenarioPress(ScenarioInput::KeyUp, key); }

void clickAt(int x, int y) {
    const int px = x - HOT_BOX_MIDDLE, py = y - HOT_BOX_MIDDLE;
    scenarioInject({.frame = 0, .kind = ScenarioInput::PointerMove, .x = px, .y = py});
    scenarioInject({.frame = 0, .kind = ScenarioInput::MouseDown, .code = MOUSE_BUTTON_LEFT, .x = px, .y = py});
}

// [SECTION] The player's state

struct Player {
    int screen = SCREEN_NONE;
    int framesOnScreen = 0;
    int titleVisits = 0;
    int cameFrom = SCREEN_NONE;             // the screen before this one
    std::vector<ScenarioInput> titleScript; // frames counted from the title's first frame
    int flightMission = -1;
    int missionsWon = 0, interceptions = 0, journeys = 0, journeysSinceWin = 0;
    bool shopped = false, readComms = false, saved = false, continued = false, sawCredits = false;
    bool retrying = false;
    int retries = 0;
    int lossesOfThisMission = 0;
    bool sawStatus = false, choseAutosave = false, sold = false, loadedFromTheMenu = false;
    int savesMade = 0, lastSlot = 0;
    int attempts[MISSION_COUNT] = {};
    int interceptionsLost = 0;
    bool pictured[SCREEN_HOW_TO_PLAY + 1] = {};
    std::string savedCampaign; // the campaign's own bytes as the save held them
    CampaignOptions savedOptions{};
    int8_t savedPlanetStates[PLANET_COUNT] = {};
    // The base screen's plan for this visit: steps run in turn, each until it says it is done.
    std::deque<std::function<bool()>> steps;
    int wait = 0;
};

Player me;

std::string campaignBytes() {
    uint8_t bytes[SAVE_RECORD_SIZE];
    storeCampaign(game, bytes);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

void sayAttempts() {
    std::string line;
    for (int n = 0; n < MISSION_COUNT; n++) {
        if (me.attempts[n] == 0 || n == MISSION_INTERCEPTION) continue;
        line += (line.empty() ? "" : " ") + std::to_string(n) + ":" + std::to_string(me.attempts[n]);
    }
    say("flights per mission %s; interceptions %d (%d lost); %u s of play", line.c_str(),
        me.attempts[MISSION_INTERCEPTION], me.interceptionsLost, platformTicks() / 1000);
}

// [SECTION] Title

void scriptPress(int& at, int key) {
    me.titleScript.push_back({.frame = at, .kind = ScenarioInput::KeyDown, .code = key});
    me.titleScript.push_back({.frame = at + 1, .kind = ScenarioInput::KeyUp, .code = key});
    at += 4;
}

// What to do on this visit of the title: the first starts a campaign (with the cheats turned on
// unless the run is to lose), the one after leaving the base continues the saved one, any other
// chooses QUIT. A press of fire first cuts the logos short; after a game over the menu is up at
// once.
void planTitle() {
    me.titleScript.clear();
    me.titleVisits++;
    int at = 6;
    if (me.cameFrom != SCREEN_GAME_OVER) {
        scriptPress(at, KEY_LCTRL);
        at += 4;
    }
    if (me.titleVisits == 1) {
        if (playing->goal != CampaignRun::GAME_OVER && playing->cheats) {
            for (const char* c = CHEAT_WORD; *c; c++) scriptPress(at, *c);
            // START, OPTIONS, CHEAT OPTIONS: into the cheat menu, shield and ammunition on, back.
            for (int key : {KEY_DOWN, KEY_DOWN, KEY_LCTRL, KEY_LCTRL, KEY_DOWN, KEY_LCTRL, KEY_DOWN, KEY_DOWN, KEY_DOWN,
                            KEY_LCTRL})
                scriptPress(at, key);
        }
        me.titleScript.push_back({.frame = at - 1, .kind = ScenarioInput::Screenshot});
        scriptPress(at, KEY_LCTRL); // START NEW GAME
        return;
    }
    const bool goingBack = (me.saved && !me.continued) || me.retrying;
    if (goingBack && !playing->cheats && !me.loadedFromTheMenu) {
        // LOAD GAME, up from CONTINUE; the load menu opens on slot 1.
        for (int key : {KEY_UP, KEY_LCTRL}) scriptPress(at, key);
        for (int slot = 1; slot < me.lastSlot; slot++) scriptPress(at, KEY_DOWN);
        scriptPress(at, KEY_LCTRL);
        say("loading slot %d from the title's LOAD GAME", me.lastSlot);
        me.loadedFromTheMenu = true;
        me.retrying = false;
        return;
    }
    if (goingBack) {
        scriptPress(at, KEY_LCTRL); // CONTINUE CURRENT GAME, on which the bar starts
        me.retrying = false;
        return;
    }
    // The bar starts on CONTINUE with a save and goes on to OPTIONS; without one it starts on
    // START and jumps to OPTIONS. Either way QUIT is two lines further, three with the cheat menu.
    const int downs = engine.cheatMenuUnlocked ? 3 : 2;
    for (int i = 0; i < downs; i++) scriptPress(at, KEY_DOWN);
    say("quitting from the title");
    scriptPress(at, KEY_LCTRL);
}

void onTitle() {
    if (me.framesOnScreen == 0) planTitle();
    for (const ScenarioInput& input : me.titleScript) {
        if (input.frame != me.framesOnScreen) continue;
        if (input.kind == ScenarioInput::Screenshot)
            picture("title.png");
        else
            scenarioInject(input);
    }
}

// [SECTION] Base screen

std::function<bool()> click(int x, int y) {
    return [x, y] {
        clickAt(x, y);
        me.wait = 3;
        return true;
    };
}

std::function<bool()> clickIcon(int slot) {
    return click(ICON_X + ICON_STEP * slot + ICON_SIZE / 2, ICON_Y + ICON_SIZE / 2);
}

std::function<bool()> clickPlanet(int planet) {
    return [planet] {
        SDL_Rect where;
        if (!mapPlanetRect(planet, where)) return false;
        clickAt(where.x + where.w / 2, where.y + where.h / 2);
        me.wait = 3;
        return true;
    };
}

std::function<bool()> until(std::function<bool()> condition) { return condition; }

std::function<bool()> run(std::function<void()> action) {
    return [action] {
        action();
        return true;
    };
}

// The open mission to fly next: the lowest of the planets that offer one here, but for planet 9's,
// which is won on the lanes.
int nextMissionPlanet() {
    int best = -1;
    for (int k = 0; k < PLANET_COUNT; k++) {
        const Planet& planet = planets[k];
        if (k == TASK_PLANET || planet.missionState != 0 || planet.missionId < 0) continue;
        if (best < 0 || planet.missionId < planets[best].missionId) best = k;
    }
    return best;
}

// [SECTION] The shop, without the cheats
//
// A player who lives on the campaign's money: the homing missile once Mordor sells it (saving up
// for it), in Sol the double one with the single one sold towards it, the cheapest stage of the
// plasma cannon whenever it is affordable, then (from Eyananth on) the cells filled and the
// launcher loaded.

bool homingFitted() { return player.weapon[1] == HOMING_MISSILE || player.weapon[1] == DOUBLE_HOMING_MISSILES; }

int32_t priceOf(int item) { return shopCatalogue[item].price; }

bool offered(int item) { return item < shopItemsOffered(); }

bool affordable(int item) { return offered(item) && priceOf(item) > 0 && priceOf(item) <= game.cash; }

struct ShopChoice {
    int item = -1;
    bool sell = false;
};

// The next thing to buy or sell this visit; `full` lists what refused to take more.
ShopChoice nextShopChoice(const bool full[SHOP_ITEM_COUNT]) {
    updateShopPrices();
    if (game.system >= SYSTEM_OF_DOUBLE_HOMING && offered(ITEM_DOUBLE_HOMING) &&
        player.weapon[1] != DOUBLE_HOMING_MISSILES) {
        if (player.weapon[1] == HOMING_MISSILE &&
            game.cash + priceOf(ITEM_HOMING_MISSILE) / 2 >= priceOf(ITEM_DOUBLE_HOMING))
            return {.item = ITEM_HOMING_MISSILE, .sell = true};
        if (affordable(ITEM_DOUBLE_HOMING) && !homingFitted()) return {.item = ITEM_DOUBLE_HOMING};
    }
    if (game.system >= SYSTEM_OF_HOMING && offered(ITEM_HOMING_MISSILE) && !homingFitted() &&
        game.system < SYSTEM_OF_DOUBLE_HOMING) {
        if (affordable(ITEM_HOMING_MISSILE)) return {.item = ITEM_HOMING_MISSILE};
    } else {
        int cheapest = -1;
        for (int item : {ITEM_PLASMA_CANNONS, ITEM_PLASMA_POWER, ITEM_COOLER})
            if (affordable(item) && (cheapest < 0 || priceOf(item) < priceOf(cheapest))) cheapest = item;
        if (cheapest >= 0) return {.item = cheapest};
    }
    // Cells keep the power-ups picked up in flight; Spirit's money goes into the cannon first.
    if (game.system >= 1 && !full[ITEM_PLASMA_CELLS] && affordable(ITEM_PLASMA_CELLS))
        return {.item = ITEM_PLASMA_CELLS};
    if (!full[ITEM_ROCKETS] && affordable(ITEM_ROCKETS)) return {.item = ITEM_ROCKETS};
    return {};
}

// One step that runs the whole session: pick an item, press BUY or SELL, check the cash moved by
// the price (a refusal leaves it and marks the item full), and so on until nothing is left.
std::function<bool()> shopSession() {
    struct Session {
        int phase = 0;
        ShopChoice choice;
        int32_t cashBefore = 0, price = 0;
        bool full[SHOP_ITEM_COUNT] = {};
        int bought = 0;
    };
    auto session = std::make_shared<Session>();
    return [session] {
        Session& s = *session;
        if (s.phase == 0) {
            s.choice = nextShopChoice(s.full);
            if (s.choice.item < 0) return true;
            const ShopItem& item = shopCatalogue[s.choice.item];
            clickAt(item.x + 16, item.y + 12);
            s.phase = 1;
        } else if (s.phase == 1) {
            if (shopSelection != s.choice.item) giveUp("the shop did not select the item clicked");
            s.cashBefore = game.cash;
            s.price = priceOf(s.choice.item);
            const ShopButton& button = s.choice.sell ? SHOP_SELL_BUTTON : SHOP_BUY_BUTTON;
            clickAt(button.x + button.w / 2, button.y + button.h / 2);
            s.phase = 2;
        } else {
            const ShopItem& item = shopCatalogue[s.choice.item];
            const int32_t expected = s.choice.sell ? s.cashBefore + s.price / 2 : s.cashBefore - s.price;
            if (game.cash == s.cashBefore && !s.choice.sell) {
                s.full[s.choice.item] = true;
            } else if (game.cash != expected) {
                giveUp(s.choice.sell ? "a sale did not pay half the price" : "a purchase did not cost its price");
            } else if (s.choice.sell) {
                say("sold %s for $%d (cash %d -> %d)", item.label, s.price / 2, s.cashBefore, game.cash);
                me.sold = true;
            } else if (s.choice.item != ITEM_PLASMA_CELLS && s.choice.item != ITEM_ROCKETS) {
                say("bought %s for $%d (cash %d -> %d)", item.label, s.price, s.cashBefore, game.cash);
                me.shopped = true;
            } else if (s.bought++ == 0) {
                say("bought %s for $%d (cash %d -> %d), and more of it", item.label, s.price, s.cashBefore, game.cash);
                me.shopped = true;
            }
            s.phase = 0;
        }
        me.wait = 3;
        return false;
    };
}

// With the cheats, one purchase a visit: a stage of the plasma cannon when the cash runs to it,
// else ten cells.
void planShopping() {
    if (!playing->cheats) {
        me.steps.push_back(clickIcon(ICON_SHOP));
        me.steps.push_back(shopSession());
        return;
    }
    int item = -1;
    updateShopPrices();
    for (int candidate : {5, 6, 7, 3}) {
        const ShopItem& offer = shopCatalogue[candidate];
        if (offer.price > 0 && offer.price <= game.cash && (candidate != 3 || player.ammo[0] < game.maxPlasmaCells)) {
            item = candidate;
            break;
        }
    }
    if (item < 0) return;
    static int32_t cashBefore, price;
    me.steps.push_back(clickIcon(ICON_SHOP));
    me.steps.push_back(click(shopCatalogue[item].x + 16, shopCatalogue[item].y + 12));
    me.steps.push_back(run([item] {
        if (shopSelection != item) giveUp("the shop did not select the item clicked");
        cashBefore = game.cash;
        price = shopCatalogue[item].price;
    }));
    me.steps.push_back(click(SHOP_BUY_BUTTON.x + SHOP_BUY_BUTTON.w / 2, SHOP_BUY_BUTTON.y + SHOP_BUY_BUTTON.h / 2));
    me.steps.push_back(run([item] {
        if (!me.shopped) picture("shop.png");
        if (game.cash != cashBefore - price) giveUp("a purchase did not cost its price");
        say("bought %s for $%d (cash %d -> %d)", shopCatalogue[item].label, price, cashBefore, game.cash);
        me.shopped = true;
    }));
}

void planComms() {
    int row = -1, brief = 0;
    for (const Planet& planet : planets)
        if (planet.messageRow >= 0 && planet.missionState == 0) {
            row = planet.messageRow;
            brief = planet.briefNumber;
            break;
        }
    if (row < 0) return;
    me.steps.push_back(clickIcon(ICON_COMMS));
    me.steps.push_back(click(COMMS_ROW_X, COMMS_ROW_Y + COMMS_ROW_STEP * row));
    me.steps.push_back(until([] { return commsPage == PAGE_CONVERSATION; }));
    me.steps.push_back(run([brief] {
        picture("comms.png");
        say("read the conversation of brief%d", brief);
    }));
    me.steps.push_back(click(COMMS_RETURN_X, COMMS_RETURN_Y));
    me.steps.push_back(until([] { return commsPage == PAGE_LIST; }));
    me.steps.push_back(run([] { me.readComms = true; }));
}

// The slot of the next save: with the cheats always the same one; without, each in turn.
int nextSaveSlot() {
    if (playing->cheats) return SAVE_SLOT;
    return me.savesMade++ % SAVE_SLOT_COUNT + 1;
}

// Saves to a slot through the save panel and checks the file holds the campaign.
void planSave(bool quitAfter, int slot = nextSaveSlot()) {
    me.steps.push_back(clickIcon(ICON_SAVE));
    me.steps.push_back(click(SAVE_ROW_X, SAVE_ROW_Y + SAVE_ROW_STEP * (slot - 1)));
    me.steps.push_back(click(SAVE_BUTTON_X, SAVE_BUTTON_Y));
    me.steps.push_back(run([quitAfter, slot] {
        me.lastSlot = slot;
        char name[16];
        std::snprintf(name, sizeof name, "save%.2d.dat", slot);
        std::ifstream file(name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        uint8_t expected[SAVE_RECORD_SIZE];
        storeSaveRecord(currentSaveRecord(), expected);
        if (bytes != std::string(reinterpret_cast<const char*>(expected), sizeof expected))
            giveUp("the save file does not hold the campaign");
        // Without the cheats every save is told, so that the account shows each slot used.
        if (!quitAfter && !playing->cheats)
            say("saved to slot %d in %s at %s", slot, systemNames[game.system], game.currentPlanetName);
        if (!quitAfter) return;
        me.savedCampaign = campaignBytes();
        me.savedOptions = campaignOptions;
        for (int k = 0; k < PLANET_COUNT; k++) me.savedPlanetStates[k] = planets[k].missionState;
        picture("save.png");
        say("saved to slot %d in %s at %s", slot, systemNames[game.system], game.currentPlanetName);
        me.saved = true;
    }));
    if (quitAfter) me.steps.push_back(clickIcon(ICON_EXIT));
}

// After a continue, on the base screen's first frame: the campaign is the one saved.
void checkContinued() {
    bool same = campaignBytes() == me.savedCampaign && campaignOptions.autosaveSlot == me.savedOptions.autosaveSlot;
    for (int k = 0; k < PLANET_COUNT; k++) same = same && planets[k].missionState == me.savedPlanetStates[k];
    if (!same) giveUp("the campaign continued from the slot differs from the one saved");
    say("continued from slot %d: the loaded campaign equals the saved one", me.lastSlot);
    me.continued = true;
}

// Once a run: a look at the status screen, and the options panel's autosave set to slot 1.
void planStatusAndOptions() {
    if (!me.sawStatus) {
        me.steps.push_back(clickIcon(ICON_STATUS));
        me.steps.push_back(run([] { me.wait = 60; }));
        me.steps.push_back(run([] {
            picture("status.png");
            say("looked at the status screen");
            me.sawStatus = true;
        }));
    }
    if (!me.choseAutosave) {
        me.steps.push_back(clickIcon(ICON_OPTIONS));
        me.steps.push_back(click(AUTOSAVE_ROW_X, AUTOSAVE_ROW_Y));
        me.steps.push_back(run([] {
            if (campaignOptions.autosaveSlot != 0) giveUp("the options panel did not set the autosave slot");
            picture("options.png");
            say("chose autosave slot 1 in the options");
            me.choseAutosave = true;
        }));
    }
}

void planTravel(int planet) {
    me.steps.push_back(clickIcon(ICON_MAP));
    me.steps.push_back(clickPlanet(planet));
    me.steps.push_back(until([planet] { return game.targetPlanet == planet; }));
    me.steps.push_back(clickIcon(ICON_LAUNCH));
    me.steps.push_back(run([] {
        me.journeys++;
        if (++me.journeysSinceWin > JOURNEY_LIMIT) giveUp("no mission won in too many journeys");
    }));
    me.steps.push_back(until([planet] { return game.currentPlanet == planet; }));
}

void planNextMission() {
    // The run that stops after the first system only travels once it has continued, for an
    // interception.
    const int planet = playing->goal == CampaignRun::FIRST_SYSTEM && me.continued ? -1 : nextMissionPlanet();
    // Without the cheats a journey can be lost too: the player saves before each.
    if (planet < 0) {
        // Only planet 9's task is left: it is won on the lanes, so travel to meet interceptions.
        if (!playing->cheats) planSave(false);
        planTravel(game.currentPlanet == 0 ? 1 : 0);
        return;
    }
    if (game.system == 0) {
        // In Spirit a chosen planet is where the player is at once.
        if (game.currentPlanet != planet) {
            me.steps.push_back(clickIcon(ICON_MAP));
            me.steps.push_back(clickPlanet(planet));
            me.steps.push_back(until([planet] { return game.currentPlanet == planet; }));
        }
    } else if (game.currentPlanet != planet) {
        if (!playing->cheats) planSave(false);
        planTravel(planet);
        return;
    }
    // A careful player saves before each mission, and goes back to that save when it is lost.
    planSave(false);
    me.steps.push_back(clickIcon(ICON_LAUNCH));
    me.steps.push_back(until([] { return false; })); // the screen closes for the mission
}

bool firstSystemDone() {
    return playing->goal == CampaignRun::FIRST_SYSTEM && me.continued && game.system >= 1 &&
           me.interceptions >= FIRST_SYSTEM_INTERCEPTIONS;
}

void planBaseVisit() {
    me.steps.clear();
    if (me.saved && !me.continued) checkContinued();
    // An interception broke the journey off: it goes on by itself.
    if (game.travelProgress > 0) {
        const int destination = game.targetPlanet;
        me.steps.push_back(until([destination] { return game.currentPlanet == destination; }));
    }
    if (firstSystemDone()) {
        say("the first system is done");
        sayAttempts();
        me.steps.push_back(clickIcon(ICON_EXIT));
        return;
    }
    if (!playing->cheats) planStatusAndOptions();
    planShopping();
    if (!me.readComms) planComms();
    if (!me.saved && game.system >= 1) {
        planSave(true);
        return;
    }
    me.steps.push_back(run([] {
        picture("base.png");
        planNextMission();
    }));
}

void onBase() {
    if (me.framesOnScreen == 0) return;
    // The screen drops what was pressed while it opened.
    if (me.framesOnScreen == 4) planBaseVisit();
    if (me.framesOnScreen < 4) return;
    if (me.wait > 0) {
        me.wait--;
        return;
    }
    if (me.steps.empty()) planNextMission();
    if (me.steps.front()()) me.steps.pop_front();
}

// [SECTION] Flight and the pages that wait for a key

void confirmAlternately() {
    if (me.framesOnScreen < 3) return;
    if (me.framesOnScreen % 2 == 0)
        keyDown(KEY_LCTRL);
    else
        keyUp(KEY_LCTRL);
}

void onFlightStart() {
    me.flightMission = game.missionNumber;
    me.attempts[game.missionNumber]++;
    if (!playing->cheats && game.missionNumber != MISSION_INTERCEPTION)
        say("mission %d, attempt %d: shield %d, plasma %d/%d/%d, cells %d, secondary %d with %d, cash %d",
            game.missionNumber, me.attempts[game.missionNumber], player.maxShield, weapons[0].shots, weapons[0].damage,
            weapons[0].reload, player.ammo[0], player.weapon[1], player.ammo[1], game.cash);
    if (game.missionNumber == MISSION_INTERCEPTION) {
        me.interceptions++;
        say("interception %d in %s (slaves freed %d, the experimental fighter's shield %d)", me.interceptions,
            systemNames[game.system], game.slavesRescued, game.experimentalFighterShield);
    }
}

void onFlight() {
    if (me.framesOnScreen == 0) onFlightStart();
    if (playing->goal == CampaignRun::GAME_OVER) {
        // Pause, then abandon the mission and say yes when asked: that counts as losing it.
        if (me.framesOnScreen == 60) keyDown(KEY_P);
        if (me.framesOnScreen == 66) keyDown(KEY_ESCAPE);
        if (me.framesOnScreen == 72) keyDown('y');
        return;
    }
    pilotFlightFrame();
}

void onFlightEnd(int next) {
    const bool won = next != SCREEN_GAME_OVER;
    if (me.flightMission == MISSION_INTERCEPTION) {
        say("interception %s", won ? "won" : "lost");
        if (!won) me.interceptionsLost++;
    } else {
        say("mission %d %s", me.flightMission, won ? "won" : "lost");
        if (won) {
            me.missionsWon++;
            me.journeysSinceWin = 0;
            me.lossesOfThisMission = 0;
        }
    }
    if (won || playing->goal == CampaignRun::GAME_OVER) return;
    if (++me.lossesOfThisMission > playing->mostLosses) giveUp("a mission was lost again and again");
    say("continuing from the save made before it");
    me.retrying = true;
}

void onCredits() {
    if (me.framesOnScreen == 0) {
        me.sawCredits = true;
        say("the end credits");
    }
    // The opening page stays 13 seconds; then the roll, until Escape.
    if (me.framesOnScreen == 13000 / 16 + 400) {
        picture("credits.png");
        keyDown(KEY_ESCAPE);
    }
}

void onScreenChange(int from, int to) {
    if (from == SCREEN_INTRO) keyUp(KEY_LCTRL); // the press that skipped it
    me.cameFrom = from;
    if (from == SCREEN_FLIGHT) onFlightEnd(to);
    if (from == SCREEN_TITLE && to != SCREEN_TITLE && playing->goal != CampaignRun::GAME_OVER && me.titleVisits == 1) {
        if (playing->cheats != (cheats.infiniteShield && cheats.infiniteAmmo))
            giveUp("the cheats are not as the run asked");
        say(playing->cheats ? "new game with unlimited shield and ammunition from the cheat menu"
                            : "new game without cheats");
    }
    if (to == SCREEN_TITLE && me.sawCredits) sayAttempts();
    if (to == SCREEN_TITLE && me.sawCredits) say("back to the title after the credits");
    if (to == SCREEN_TITLE && from == SCREEN_GAME_OVER) say("back to the title after the game-over page");
    if (to == SCREEN_GAME_OVER) say("the game-over page");
    if (to == SCREEN_FATAL) giveUp("the error page");
}

void onFrame(int) {
    const int screen = engine.screen;
    if (screen != me.screen) {
        onScreenChange(me.screen, screen);
        me.screen = screen;
        me.framesOnScreen = 0;
    }
    // The first time on a screen, a picture once it shows what it is for: a page before it is
    // confirmed, a cutscene with its first caption, a flight under way.
    struct Shot {
        const char* name;
        int frame; // -1: the screen takes its own pictures
    };
    static const Shot SHOTS[] = {{"none", -1},      {"intro", 10},   {"title", -1},   {"credits", -1},
                                 {"cutscene", 300}, {"briefing", 2}, {"flight", 300}, {"summary", 2},
                                 {"game-over", 10}, {"base", -1},    {"fatal", 0},    {"how-to-play", 10}};
    if (!me.pictured[screen] && me.framesOnScreen == SHOTS[screen].frame &&
        game.missionNumber != MISSION_INTERCEPTION) {
        me.pictured[screen] = true;
        picture((std::string(SHOTS[screen].name) + ".png").c_str());
    }
    switch (screen) {
    case SCREEN_INTRO:
        if (me.framesOnScreen == 20) keyDown(KEY_LCTRL);
        break;
    case SCREEN_TITLE: onTitle(); break;
    case SCREEN_CUTSCENE:
        if (playing->goal == CampaignRun::GAME_OVER && me.framesOnScreen == 40) keyDown(KEY_ESCAPE);
        break;
    case SCREEN_BRIEFING:
    case SCREEN_SUMMARY:
    case SCREEN_GAME_OVER: confirmAlternately(); break;
    case SCREEN_FLIGHT: onFlight(); break;
    case SCREEN_BASE: onBase(); break;
    case SCREEN_CREDITS: onCredits(); break;
    default: break;
    }
    me.framesOnScreen++;
}

} // namespace

bool CampaignResult::logged(const std::string& prefix) const { return count(prefix) > 0; }

int CampaignResult::count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& line : log) n += line.rfind(prefix, 0) == 0;
    return n;
}

CampaignResult playCampaign(const CampaignRun& run) {
    Scenario s;
    s.args = {"-noaudio"};
    s.seed = run.seed;
    s.maxFrames = run.maxFrames;
    s.inputLog = run.inputLog;
    // The page is given the inputs alone, and plays without recording itself.
    s.recordItself = run.inputLog.empty();
    s.likeDevices = !run.inputLog.empty();
    s.onFrame = [&run](int frame) {
        playing = &run;
        onFrame(frame);
    };
    ScenarioResult r = runScenario(s);
    CampaignResult result;
    result.exitStatus = r.exitStatus;
    result.output = r.output + r.errors; // both, for diagnosis
    result.screenshots = r.screenshots;
    for (size_t at = r.output.find("campaign: "); at != std::string::npos; at = r.output.find("campaign: ", at + 1)) {
        const size_t end = r.output.find('\n', at);
        result.log.push_back(r.output.substr(at + 10, end - at - 10));
    }
    return result;
}
