// shop.cpp: the upgrade shop of the base screen: the item catalogue from the data package,
// the buying and selling rules of each item, and the six panels that show the ship's fit.
//
// [SECTION] Items and their rules
// [SECTION] The item file
// [SECTION] Panels
#include "campaign/shop.h"
#include "state/cheats.h"
#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include "campaign/basescreen.h"
#include "state/gamestate.h"
#include "core/audio.h"
#include "core/controlnames.h"
#include "core/draw.h"
#include "core/engine.h"
#include "core/datafile.h"
#include "core/fatal.h"
#include "core/package.h"
#include "state/craft.h"
#include "state/ids.h"
#include "state/rules.h"
#include "core/text.h"
#include "core/random.h"

// Keeps the shop's catalogue and one selection value, applies purchases and sales to the ship, and
// draws the result into six panel surfaces that are copied to the display on every shop frame.
// setUpShop has to run first: it reads the catalogue and makes the panels that runShopFrame
// copies. A click or a shortcut then goes through trade to buyItem or sellItem, which ask a rule
// function to change the ship or refuse, settle the cash and leave the outcome in shopSelection. A
// redraw afterwards recomputes the prices and shows that outcome. Panels are redrawn when
// something changes, not on each frame.
ShopItem shopCatalogue[SHOP_ITEM_COUNT];
// One value serves as both choice and message: 0 to 16 is an item, a negative number a code.
// Storing a refusal therefore drops the chosen item, and the player has to choose again before
// another trade.
int8_t shopSelection = SHOP_NOTHING_SELECTED;

namespace {

// [SECTION] Items and their rules

enum ShopItemIndex : int {
    // These numbers are positions in shopCatalogue, and so the order of the items in the data
    // file. Renumbering one would join its rule to another item's text, price and icon.
    ITEM_PLASMA_OUTPUT = 0,
    ITEM_PLASMA_CONDENSER = 1,
    ITEM_LIQUID_NITROGEN = 2,
    ITEM_PLASMA_CELLS = 3,
    ITEM_ROCKETS = 4,
    ITEM_PLASMA_CANNONS = 5,
    ITEM_PLASMA_POWER = 6,
    ITEM_COOLER = 7,
    ITEM_PLASMA_CAPACITY = 8,
    ITEM_ROCKET_CAPACITY = 9,
    // From here on an item has no case of its own in the rules; its distance from this index picks
    // its row in SECONDARY_OFFERS, so item 13 uses row 3.
    ITEM_FIRST_SECONDARY = 10,
};

// Upper bound that readShopNumber applies to a price from the file.
constexpr int PRICE_MOST = 1000000;

// Negative because 0 is a real limit: it is what the laser and the charger have.
constexpr int NO_ROCKET_LIMIT = -1;

// What the shop needs to know about a secondary weapon; its price, text and icon stay in the
// catalogue.
struct SecondaryOffer {
    int8_t weapon;
    int rocketLimit;  // the most rockets it carries; NO_ROCKET_LIMIT when only maxRockets counts
    // Read when the weapon is sold: false empties the rocket store along with the slot.
    bool usesRockets; // the laser and the charger carry none
};
// Items 10..16 in order.
constexpr SecondaryOffer SECONDARY_OFFERS[] = {
    {.weapon = WEAPON_DOUBLE_ROCKETS, .rocketLimit = NO_ROCKET_LIMIT, .usesRockets = true},
    {.weapon = WEAPON_MICRO_ROCKETS, .rocketLimit = NO_ROCKET_LIMIT, .usesRockets = true},
    {.weapon = WEAPON_LASER, .rocketLimit = 0, .usesRockets = false},
    {.weapon = WEAPON_HOMING_MISSILE, .rocketLimit = 20, .usesRockets = true},
    {.weapon = WEAPON_CHARGER, .rocketLimit = 0, .usesRockets = false},
    {.weapon = WEAPON_DOUBLE_HOMING, .rocketLimit = 10, .usesRockets = true},
    {.weapon = WEAPON_MICRO_HOMING, .rocketLimit = 10, .usesRockets = true},
};
// Ten items before the first secondary plus seven offers make 17. A weapon added to one side alone
// stops the build here, which keeps the lookup in offerOf within the table.
static_assert(ITEM_FIRST_SECONDARY + std::size(SECONDARY_OFFERS) == SHOP_ITEM_COUNT);

// Items offered by star system: the later the system, the more.
constexpr int ITEMS_OFFERED[SYSTEM_COUNT] = {11, 13, 15, 17};

// Steps and limits of the upgrades sold here alone (reload times count down: smaller is faster);
// those the power-ups and the saves share are the campaign's rules (state/rules.h).
constexpr int CANNON_MOST = 3;
// A sale stops here, so the primary weapon keeps at least one cannon and power stage 1.
constexpr int CANNON_LEAST = 1;
constexpr int COOLER_FASTEST = 11;
constexpr int COOLER_SLOWEST = 15;
// From 15 this step gives 13 and then 11, landing exactly on COOLER_FASTEST. updateShopPrices
// tests for that value with ==, so a step that jumped over it would leave the top stage with a
// price.
constexpr int RELOAD_STEP = 2;
constexpr int PLASMA_CELL_STEP = 10;
constexpr int PLASMA_CAPACITY_STEP = 10;
constexpr int ROCKET_CAPACITY_STEP = 5;
// The refusal codes are all negative, so zero cannot be confused with one.
constexpr int ACCEPTED = 0;

// Null for items 0 to 9 and for anything outside the catalogue, so it also answers whether an item
// is a secondary weapon.
const SecondaryOffer* offerOf(int item) {
    return item >= ITEM_FIRST_SECONDARY && item < SHOP_ITEM_COUNT ? &SECONDARY_OFFERS[item - ITEM_FIRST_SECONDARY]
                                                                  : nullptr;
}

// The offer that matches the weapon now in the second slot.
const SecondaryOffer* fittedOffer() {
    for (const SecondaryOffer& offer : SECONDARY_OFFERS)
        if (offer.weapon == player.weapon[1]) return &offer;
    // An empty slot or the plain WEAPON_ROCKETS ends here, as neither is sold as an offer.
    // buyRocket then applies no limit but game.maxRockets.
    return nullptr;
}

// These two weapons use no rockets, which blocks buying rockets and rocket capacity and hides the
// capacity line of the secondary panel.
bool beamFitted() { return player.weapon[1] == WEAPON_LASER || player.weapon[1] == WEAPON_CHARGER; }

// Returns a reference so the rules can assign through it. The count is a uint8_t, so sums are made
// in int and brought into range before they are cast back.
uint8_t& plasmaCells() { return player.ammo[0]; }
uint8_t& rockets() { return player.ammo[1]; }
// The shared weapon record itself, not a copy: a change made through it is at once what the panels
// and prices read.
Weapon& boughtPlasma() { return weapons[0]; }

// Adds one rocket if the weapon, the ship's capacity and the weapon's own limit all allow it.
int buyRocket() {
    if (beamFitted()) return SHOP_NO_ROCKETS_FOR_BEAM;
    // Tested before the weapon's limit, so it decides the message when both are reached. With a
    // homing missile (limit 20) and a capacity of 15, the fifteenth rocket is the last and the
    // general ammunition message appears; with a capacity of 30, the weapon's message comes at 20.
    if (rockets() >= game.maxRockets) return SHOP_AMMO_LIMIT;
    const SecondaryOffer* fitted = fittedOffer();
    if (fitted && fitted->rocketLimit != NO_ROCKET_LIMIT && rockets() >= fitted->rocketLimit)
        return SHOP_WEAPON_AMMO_LIMIT;
    rockets()++;
    return ACCEPTED;
}

// Replaces whatever is in the second slot; the weapon that was there brings no refund.
int fitSecondary(const SecondaryOffer& offer) {
    if (player.weapon[1] == offer.weapon) return SHOP_ALREADY_FITTED;
    player.weapon[1] = offer.weapon;
    // Rockets beyond the new weapon's limit are lost: 35 become 20 with the homing missile, and 0
    // with the laser or the charger, whose limit is 0. The ship's rocket capacity stays as it was.
    if (offer.rocketLimit != NO_ROCKET_LIMIT) rockets() = uint8_t(std::min<int>(rockets(), offer.rocketLimit));
    return ACCEPTED;
}

// Applies the buying rule of an item; ACCEPTED or the refusal's message code.
int applyPurchase(int item) {
    Weapon& plasma = boughtPlasma();
    switch (item) {
    case ITEM_PLASMA_OUTPUT:
        if (game.powerupOutputLimit >= POWERUP_LIMIT_MOST) return SHOP_CAPACITY_REACHED;
        game.powerupOutputLimit++;
        return ACCEPTED;
    case ITEM_PLASMA_CONDENSER:
        if (game.powerupDamageLimit >= POWERUP_LIMIT_MOST) return SHOP_CAPACITY_REACHED;
        game.powerupDamageLimit++;
        return ACCEPTED;
    case ITEM_LIQUID_NITROGEN:
        // Reload limits run downwards, so the top stage is the smallest number and the test is the
        // reverse of the two above.
        if (game.powerupReloadLimit <= POWERUP_RELOAD_FASTEST) return SHOP_CAPACITY_REACHED;
        game.powerupReloadLimit -= RELOAD_STEP;
        return ACCEPTED;
    case ITEM_PLASMA_CELLS:
        if (plasmaCells() >= game.maxPlasmaCells) return SHOP_AMMO_LIMIT;
        // The last step may be a short one: 95 cells with room for 100 become 100, not 105.
        plasmaCells() = uint8_t(std::min(plasmaCells() + PLASMA_CELL_STEP, int(game.maxPlasmaCells)));
        return ACCEPTED;
    case ITEM_ROCKETS: return buyRocket();
    case ITEM_PLASMA_CANNONS:
        if (plasma.shots >= CANNON_MOST) return SHOP_CAPACITY_REACHED;
        plasma.shots++;
        // The power-up limit may not fall behind the bought weapon: going from 2 to 3 cannons
        // lifts a limit of 2 to 3 at no extra charge. Selling the cannon later leaves the limit
        // where it is.
        game.powerupOutputLimit = std::max(game.powerupOutputLimit, plasma.shots);
        return ACCEPTED;
    case ITEM_PLASMA_POWER:
        if (plasma.damage >= CANNON_MOST) return SHOP_CAPACITY_REACHED;
        plasma.damage++;
        game.powerupDamageLimit = std::max(game.powerupDamageLimit, plasma.damage);
        return ACCEPTED;
    case ITEM_COOLER:
        if (plasma.reload <= COOLER_FASTEST) return SHOP_CAPACITY_REACHED;
        plasma.reload = int8_t(plasma.reload - RELOAD_STEP);
        // The same rule as for cannons and power, with min because a smaller reload is the better
        // one.
        game.powerupReloadLimit = uint8_t(std::min<int>(game.powerupReloadLimit, plasma.reload));
        return ACCEPTED;
    case ITEM_PLASMA_CAPACITY:
        if (game.maxPlasmaCells >= PLASMA_CAPACITY_MOST) return SHOP_CAPACITY_REACHED;
        game.maxPlasmaCells = uint8_t(std::min(game.maxPlasmaCells + PLASMA_CAPACITY_STEP, PLASMA_CAPACITY_MOST));
        return ACCEPTED;
    case ITEM_ROCKET_CAPACITY:
        if (beamFitted()) return SHOP_NO_ROCKETS_FOR_BEAM;
        if (game.maxRockets >= ROCKET_CAPACITY_MOST) return SHOP_CAPACITY_REACHED;
        game.maxRockets += ROCKET_CAPACITY_STEP;
        return ACCEPTED;
    // The pointer is followed without a test. That holds because the cases above cover items 0 to
    // 9 and the callers let through nothing beyond 16.
    default: return fitSecondary(*offerOf(item));
    }
}

// Applies the selling rule of an item; ACCEPTED or the refusal's code (SHOP_NOTHING_SELECTED
// refuses without a message).
int applySale(int item) {
    Weapon& plasma = boughtPlasma();
    switch (item) {
    case ITEM_PLASMA_OUTPUT:
        if (game.powerupOutputLimit <= POWERUP_LIMIT_LEAST) return SHOP_CANNOT_SELL;
        game.powerupOutputLimit--;
        return ACCEPTED;
    case ITEM_PLASMA_CONDENSER:
        if (game.powerupDamageLimit <= POWERUP_LIMIT_LEAST) return SHOP_CANNOT_SELL;
        game.powerupDamageLimit--;
        return ACCEPTED;
    case ITEM_LIQUID_NITROGEN:
        if (game.powerupReloadLimit >= POWERUP_RELOAD_SLOWEST) return SHOP_CANNOT_SELL;
        game.powerupReloadLimit += RELOAD_STEP;
        return ACCEPTED;
    case ITEM_PLASMA_CELLS:
        if (plasmaCells() == 0) return SHOP_NOTHING_TO_SELL;
        // The subtraction is done in int, so 7 cells give -3 and then 0 instead of wrapping round
        // in the unsigned byte.
        plasmaCells() = uint8_t(std::max(plasmaCells() - PLASMA_CELL_STEP, 0));
        plasmaCells() = std::min(plasmaCells(), game.maxPlasmaCells);
        return ACCEPTED;
    case ITEM_ROCKETS:
        if (rockets() == 0) return SHOP_NOTHING_TO_SELL;
        rockets()--;
        return ACCEPTED;
    case ITEM_PLASMA_CANNONS:
        if (plasma.shots <= CANNON_LEAST) return SHOP_CANNOT_SELL;
        // The power-up limit that the purchase may have raised is not lowered again; it is an item
        // of its own and is sold separately.
        plasma.shots--;
        return ACCEPTED;
    case ITEM_PLASMA_POWER:
        if (plasma.damage <= CANNON_LEAST) return SHOP_CANNOT_SELL;
        plasma.damage--;
        return ACCEPTED;
    case ITEM_COOLER:
        if (plasma.reload >= COOLER_SLOWEST) return SHOP_CANNOT_SELL;
        // Selling slows the gun: 11 goes back to 13, and 13 to 15.
        plasma.reload = int8_t(plasma.reload + RELOAD_STEP);
        return ACCEPTED;
    case ITEM_PLASMA_CAPACITY:
        if (game.maxPlasmaCells <= PLASMA_CAPACITY_LEAST) return SHOP_NOTHING_SELECTED;
        game.maxPlasmaCells -= PLASMA_CAPACITY_STEP;
        // Cells that no longer fit are lost without payment: 100 cells with the capacity cut to 90
        // become 90.
        plasmaCells() = std::min(plasmaCells(), game.maxPlasmaCells);
        return ACCEPTED;
    case ITEM_ROCKET_CAPACITY:
        if (game.maxRockets == 0) return SHOP_NOTHING_SELECTED;
        // Ends at 0 when less than a full step is left, so a capacity of 3 becomes 0.
        game.maxRockets = uint8_t(std::max(game.maxRockets - ROCKET_CAPACITY_STEP, 0));
        rockets() = std::min(rockets(), game.maxRockets);
        return ACCEPTED;
    default: {
        const SecondaryOffer& offer = *offerOf(item);
        // A weapon can be sold only while it is the one fitted.
        if (player.weapon[1] != offer.weapon) return SHOP_NOTHING_SELECTED;
        player.weapon[1] = WEAPON_NONE;
        // Rockets outlast the sale of a launcher and can serve the next weapon, subject to its
        // limit.
        if (!offer.usesRockets) rockets() = 0;
        return ACCEPTED;
    }
    }
}

// False for the message codes as well, which lets callers test shopSelection directly.
bool isItem(int item) { return item >= 0 && item < SHOP_ITEM_COUNT; }

// [SECTION] The item file

// A line of the file, to its end or its first carriage return; a missing one is empty.
void readShopLine(DataReader& file, const DataField& field, char* out, size_t size) {
    // A missing line is tolerated because text is for show; a missing number ends the program in
    // readShopNumber.
    if (readText(file, field, out, size) == READ_MISSING) out[0] = '\0';
    // Without a carriage return strcspn gives the string's length, and the write just puts the
    // terminator back in its place.
    out[std::strcspn(out, "\r")] = '\0';
}

// A number outside its field's range is pulled to the nearest bound, so a price of -5 becomes 0.
int readShopNumber(DataReader& file, const DataField& field) {
    int value = 0;
    if (readInteger(file, field, value) == READ_MISSING) endFatally(FATAL_BAD_DATA, file.lastProblem);
    return clampInt(value, field.least, field.most);
}

} // namespace

// loadCatalogue picks these by position, so their order must stay in step with the indices used
// there. Text lengths leave one byte for the terminator.
const DataField SHOP_FIELDS[] = {
    {"description", FIELD_TEXT, 0, int(sizeof(ShopItem::description)) - 1,
     "the information panel's first line; cut to fit"},
    {"label", FIELD_TEXT, 0, int(sizeof(ShopItem::label)) - 1, "its second line, shown with the price; cut to fit"},
    {"price", FIELD_INTEGER, 0, PRICE_MOST, "what it costs; kept within the range"},
    {"image", FIELD_INTEGER, 0, 255, "the shared image of its icon"},
    {"x", FIELD_INTEGER, 0, SCREEN_WIDTH, "where its icon is drawn; kept within the screen"},
    {"y", FIELD_INTEGER, 0, SCREEN_HEIGHT, "likewise"},
};
const DataSchema SHOP_FILE = {"data/shop.dat", "an item: its description and its label, each a line, then its numbers",
                              "the 17 items of the shop in order; what follows the numbers on their line is not read",
                              SHOP_FIELDS, int(std::size(SHOP_FIELDS))};

namespace {

// Fills the catalogue in file order. The reads must follow the layout of the file: two lines of
// text, then the four numbers.
void loadCatalogue() {
    DataReader file = openDataReader(openPackageEntry(SHOP_FILE.file, true), SHOP_FILE.file);
    for (ShopItem& item : shopCatalogue) {
        readShopLine(file, SHOP_FIELDS[0], item.description, sizeof item.description);
        readShopLine(file, SHOP_FIELDS[1], item.label, sizeof item.label);
        item.price = readShopNumber(file, SHOP_FIELDS[2]);
        int image = 0;
        // Not clamped like the price and the place; drawItemsPanel compares the index with the
        // image table before it uses it.
        if (readInteger(file, SHOP_FIELDS[3], image) == READ_MISSING) endFatally(FATAL_BAD_DATA, file.lastProblem);
        item.image = uint8_t(image);
        item.x = readShopNumber(file, SHOP_FIELDS[4]);
        item.y = readShopNumber(file, SHOP_FIELDS[5]);
        // Moves past the rest of the number line. Without it the next item's description would be
        // read from what remains of this one.
        skipLine(file);
    }
    closeDataReader(file);
}

// [SECTION] Panels

enum ShopPanel : int {
    // Indexes both PANEL_PLACES and imageTables.shopPanel, so the three must keep the same order.
    PANEL_PRIMARY = 0,
    PANEL_POWERUP = 1,
    PANEL_SECONDARY = 2,
    PANEL_ITEMS = 3,
    PANEL_STORES = 4,
    PANEL_INFORMATION = 5,
};

// Screen position and size of a panel. The drawing functions work in the panel's own coordinates,
// so anything stored in screen coordinates has x and y subtracted first.
struct PanelPlace {
    int x, y, w, h;
};
constexpr PanelPlace PANEL_PLACES[SHOP_PANEL_COUNT] = {
    {.x = 20, .y = 395, .w = 246, .h = 91},   // primary
    {.x = 275, .y = 395, .w = 246, .h = 91},  // power-up
    {.x = 530, .y = 395, .w = 246, .h = 91},  // secondary
    {.x = 100, .y = 180, .w = 601, .h = 121}, // items
    {.x = 100, .y = 50, .w = 601, .h = 101},  // stores
    {.x = 100, .y = 304, .w = 601, .h = 88},  // information, with the BUY and SELL buttons
};

// Colour parts from 0 to 255, as box passes them on.
struct Rgb {
    int r, g, b;
};
constexpr Rgb FRAME_PLAIN = {0, 0, 85}, BAR_PLAIN = {0, 0, 153};
constexpr Rgb FRAME_MARKED = {85, 0, 0}, BAR_MARKED = {153, 0, 0};
constexpr Rgb ITEMS_BOX = {0, 0, 34};
constexpr Rgb STORES_PLAIN = {0, 0, 51}, STORES_MARKED = {51, 0, 0};
constexpr Rgb INFO_TITLE = {0, 153, 0}, INFO_BODY = {0, 51, 0};
constexpr uint8_t STORES_ALPHA = 128;

// Each icon is drawn 10 pixels right of and 2 below the item's place, and it is where the pointer
// finds the item: the place itself lay 10 pixels left of the icon, so the icon's right edge did
// not take a click and the empty space left of it did.
constexpr int ICON_OFFSET_X = 10, ICON_OFFSET_Y = 2;
// The size used for hit tests and frames; the picture itself is drawn at its own size.
constexpr int ITEM_ICON_W = 32, ITEM_ICON_H = 25;

constexpr int BUY_ICON = 27, SELL_ICON = 28, SHIP_IMAGE = 29;
constexpr float SHIP_X = 380, SHIP_Y = 95;

// Inside the information panel: two lines of text, then the buttons.
constexpr int INFO_FIRST_LINE_Y = 24, INFO_SECOND_LINE_Y = 42;
constexpr Rgb BUY_COLOUR = {0, 110, 0}, SELL_COLOUR = {120, 40, 0}, BUTTON_IDLE = {45, 45, 45};
constexpr int BUTTON_ICON_X = 5, BUTTON_ICON_Y = 4, BUTTON_TEXT_X = 32, BUTTON_TEXT_Y = 5;
constexpr int NOTHING_HOVERED = -1;

// A frame round the icon the pointer is on, and another round the chosen one.
constexpr int ICON_FRAME_GAP = 2;

// The item under the pointer, whose name and price the information panel shows.
int8_t shopHover = NOTHING_HOVERED;

// Which panel shows what an item changes; its frame turns red while the item is selected.
int panelOfItem(int item) {
    // An upgrade belongs to the panel that prints its value, which is why plasma capacity counts
    // as a power-up item here.
    switch (item) {
    case ITEM_PLASMA_OUTPUT:
    case ITEM_PLASMA_CONDENSER:
    case ITEM_LIQUID_NITROGEN:
    case ITEM_PLASMA_CAPACITY: return PANEL_POWERUP;
    case ITEM_PLASMA_CANNONS:
    case ITEM_PLASMA_POWER:
    case ITEM_COOLER: return PANEL_PRIMARY;
    case ITEM_PLASMA_CELLS:
    case ITEM_ROCKETS: return PANEL_STORES;
    // Leaves rocket capacity and the seven secondary weapons; -1 matches no panel.
    default: return isItem(item) ? PANEL_SECONDARY : -1;
    }
}

// While shopSelection holds a message code no panel is marked, so a refusal also turns the frame
// back to blue.
bool isMarked(int panel) { return isItem(shopSelection) && panelOfItem(shopSelection) == panel; }

void box(SDL_Surface* panel, int x, int y, int w, int h, Rgb colour) {
    drawBevelBox(panel, x, y, w, h, colour.r, colour.g, colour.b);
}

void text(SDL_Surface* panel, int x, int y, const char* line, GlyphColour glyphColour = GLYPH_WHITE) {
    drawOutlinedText(line, x, y, glyphColour, NO_WRAP, panel);
}

// The shared look of the three small panels: a frame and a title bar.
void drawSmallFrame(SDL_Surface* panel, int which, const char* title) {
    // The title bar is drawn after the frame because it covers the frame's top 20 rows.
    bool marked = isMarked(which);
    box(panel, 0, 0, 245, 90, marked ? FRAME_MARKED : FRAME_PLAIN);
    box(panel, 0, 0, 245, 20, marked ? BAR_MARKED : BAR_PLAIN);
    text(panel, 10, 3, title);
}

// Stage 1 at the slowest reload of 15 frames, one stage for every 2 frames faster.
int coolerStage(int reload) { return (15 - reload) / 2 + 1; }

void drawPrimaryPanel(SDL_Surface* panel) {
    const Weapon& plasma = boughtPlasma();
    char line[64];
    drawSmallFrame(panel, PANEL_PRIMARY, "Primary Weapon");
    std::snprintf(line, sizeof line, "Plasma Cannons : %d", plasma.shots);
    text(panel, 10, 22, line);
    std::snprintf(line, sizeof line, "Plasma Power   : Stage %d", plasma.damage);
    text(panel, 10, 37, line);
    std::snprintf(line, sizeof line, "Cooler         : Stage %d", coolerStage(plasma.reload));
    text(panel, 10, 52, line);
}

void drawPowerupPanel(SDL_Surface* panel) {
    char line[64];
    drawSmallFrame(panel, PANEL_POWERUP, "Powerup Weapon");
    std::snprintf(line, sizeof line, "Plasma Output    : Stage %d", game.powerupOutputLimit);
    text(panel, 10, 22, line);
    std::snprintf(line, sizeof line, "Plasma Condenser : Stage %d", game.powerupDamageLimit);
    text(panel, 10, 37, line);
    // The power-up limit counts in the same reload numbers as the cooler, so the same conversion
    // serves both.
    std::snprintf(line, sizeof line, "Liquid Nitrogen  : Stage %d", coolerStage(game.powerupReloadLimit));
    text(panel, 10, 52, line);
    std::snprintf(line, sizeof line, "Plasma Capacity  : %d", game.maxPlasmaCells);
    text(panel, 10, 67, line);
}

const char* secondaryTypeLine(int weapon) {
    switch (weapon) {
    case WEAPON_NONE: return "Type : None";
    case WEAPON_ROCKETS: return "Type : Rockets";
    case 6: return "Type : Dbl Rockets";
    case 7: return "Type : Micro Rockets";
    case WEAPON_LASER: return "Type : Laser";
    case WEAPON_CHARGER: return "Type : Charger";
    case 11: return "Type : Homing Missile";
    case 12: return "Type : Dbl Homing Missiles";
    case 13: return "Type : Mcr Homing Missiles";
    // A weapon without a line leaves the type blank.
    default: return "";
    }
}

void drawSecondaryPanel(SDL_Surface* panel) {
    drawSmallFrame(panel, PANEL_SECONDARY, "Secondary Weapon");
    text(panel, 10, 22, secondaryTypeLine(player.weapon[1]));
    // Capacity means nothing without a rocket weapon, so the line is left out for an empty slot
    // and for the two beams.
    if (player.weapon[1] == WEAPON_NONE || beamFitted()) return;
    char line[32];
    std::snprintf(line, sizeof line, "Capacity : %d", game.maxRockets);
    text(panel, 10, 37, line);
}

void drawItemsPanel(SDL_Surface* panel) {
    box(panel, 0, 0, 600, 120, ITEMS_BOX);
    text(panel, 10, 2, "Temporary Weapons");
    text(panel, 260, 2, "Ammo and Storage");
    text(panel, 10, 62, "Primary Weapons");
    text(panel, 260, 62, "Secondary Weapons");
    const PanelPlace& place = PANEL_PLACES[PANEL_ITEMS];
    // Items are offered from the front of the catalogue. itemUnderPointer stops at the same count,
    // so an icon not drawn cannot be chosen either.
    for (int i = 0; i < shopItemsOffered(); i++) {
        const ShopItem& item = shopCatalogue[i];
        // An icon number from the file that names no image draws nothing.
        if (item.image >= SHARED_IMAGE_COUNT) continue;
        // Catalogue places are screen positions, so the panel's corner is subtracted: an item at
        // (110, 200) has its icon at (120, 202) on the screen and at (20, 22) in the panel.
        blitImage(imageTables.sharedImage[item.image], item.x + ICON_OFFSET_X - place.x,
                  item.y + ICON_OFFSET_Y - place.y, panel);
    }
}

void drawStoresPanel(SDL_Surface* panel) {
    box(panel, 0, 0, 600, 100, isMarked(PANEL_STORES) ? STORES_MARKED : STORES_PLAIN);
    char line[48];
    std::snprintf(line, sizeof line, "Shield Units : %d", fullShield(game.shieldLevel));
    text(panel, 10, 4, line);
    std::snprintf(line, sizeof line, "Cash : $%d", game.cash);
    text(panel, 10, 80, line);
    // The precision pads with zeros to three digits, so 7 cells read 007 and the text keeps its
    // width.
    std::snprintf(line, sizeof line, "Plasma Cells : %.3d", plasmaCells());
    text(panel, 430, 4, line);
    std::snprintf(line, sizeof line, "Rockets : %.3d", rockets());
    text(panel, 475, 80, line);
}

const char* messageText(int code) {
    // The capacity message and the prompt for an empty selection take two lines each and are
    // written by describeSelection instead.
    switch (code) {
    case SHOP_TOO_EXPENSIVE: return "You don't have enough money";
    case SHOP_AMMO_LIMIT: return "Ammunition limit reached";
    case SHOP_CANNOT_SELL: return "You cannot sell that item";
    case SHOP_NOTHING_TO_SELL: return "Nothing to sell";
    case SHOP_NO_ROCKETS_FOR_BEAM: return "Rockets cannot be bought for Laser or Charger Cannon";
    case SHOP_ALREADY_FITTED: return "You already have that weapon";
    case SHOP_WEAPON_AMMO_LIMIT: return "This weapon's ammo limit has been reached";
    default: return "";
    }
}

void describeItem(SDL_Surface* panel, int index) {
    const ShopItem& item = shopCatalogue[index];
    // Room for the longest label plus the brackets, the dollar sign and the digits of any 32-bit
    // price.
    char line[sizeof item.label + 24];
    // updateShopPrices sets zero for an upgrade at its top stage, which shows here as N/A.
    if (item.price == 0)
        std::snprintf(line, sizeof line, "%s (N/A)", item.label);
    else
        std::snprintf(line, sizeof line, "%s ($%d)", item.label, item.price);
    text(panel, 5, INFO_FIRST_LINE_Y, item.description);
    text(panel, 20, INFO_SECOND_LINE_Y, line, GLYPH_CYAN);
}

// Writes what the selection stands for: an item, a refusal or, with nothing chosen, a hint on how
// to shop.
void describeSelection(SDL_Surface* panel) {
    if (isItem(shopSelection)) {
        describeItem(panel, shopSelection);
    } else if (shopSelection == SHOP_CAPACITY_REACHED) {
        text(panel, 5, INFO_FIRST_LINE_Y, "Cannot upgrade ship");
        text(panel, 20, INFO_SECOND_LINE_Y, "Hardware capacity has been reached", GLYPH_CYAN);
    } else if (shopSelection == SHOP_NOTHING_SELECTED) {
        text(panel, 5, INFO_FIRST_LINE_Y, "Point at an item to see what it is and what it costs;");
        text(panel, 20, INFO_SECOND_LINE_Y, "choose it, then BUY or SELL", GLYPH_CYAN);
    } else {
        // A single line sits at 32, between the two usual lines at 24 and 42. The beam message is
        // the longest and starts further left.
        text(panel, shopSelection == SHOP_NO_ROCKETS_FOR_BEAM ? 5 : 20, INFO_FIRST_LINE_Y + 8,
             messageText(shopSelection));
    }
}

// A button of the panel: its icon, its name and what else presses it; grey while nothing is chosen.
void drawButton(SDL_Surface* panel, const ShopButton& where, Rgb colour, int icon, const char* name,
                ShownControl control) {
    const PanelPlace& place = PANEL_PLACES[PANEL_INFORMATION];
    // From screen to panel coordinates: BUY at (352, 364) lies at (252, 60) inside the panel.
    const int x = where.x - place.x, y = where.y - place.y;
    box(panel, x, y, where.w - 1, where.h - 1, isItem(shopSelection) ? colour : BUTTON_IDLE);
    blitImage(imageTables.sharedImage[icon], x + BUTTON_ICON_X, y + BUTTON_ICON_Y, panel);
    text(panel, x + BUTTON_TEXT_X, y + BUTTON_TEXT_Y, name);
    const ControlNames names = controlNames(control);
    const std::string keys = "(" + names.key + ", pad " + names.button + ")";
    // Leaves one blank glyph after the name, so the keys start four glyph widths in for BUY and
    // five for SELL.
    const int keysX = x + BUTTON_TEXT_X + GLYPH_ADVANCE * (int(std::strlen(name)) + 1);
    text(panel, keysX, y + BUTTON_TEXT_Y, keys.c_str(), GLYPH_CYAN);
}

void drawInformationPanel(SDL_Surface* panel) {
    const PanelPlace& place = PANEL_PLACES[PANEL_INFORMATION];
    box(panel, 0, 0, place.w - 1, 20, INFO_TITLE);
    // Starts under the title bar and ends at 20 + 67 = 87, one less than the panel's height, just
    // as its width is one less.
    box(panel, 0, 20, place.w - 1, place.h - 21, INFO_BODY);
    text(panel, 5, 4, "Information");
    // What the pointer is on comes first: an item tells its name and price before it is chosen.
    if (isItem(shopHover))
        describeItem(panel, shopHover);
    else
        describeSelection(panel);
    drawButton(panel, SHOP_BUY_BUTTON, BUY_COLOUR, BUY_ICON, "BUY", SHOWN_BUY);
    drawButton(panel, SHOP_SELL_BUTTON, SELL_COLOUR, SELL_ICON, "SELL", SHOWN_SELL);
}

SDL_Surface* panelSurface(int which) {
    // A reference to the table's own pointer, so a surface made here is kept and later calls get
    // the same one back.
    SDL_Surface*& panel = imageTables.shopPanel[which];
    if (!panel) panel = createDisplaySurface(PANEL_PLACES[which].w, PANEL_PLACES[which].h);
    return panel;
}

// Where two icons overlap, the one with the lower index wins.
int itemUnderPointer() {
    for (int i = 0; i < shopItemsOffered(); i++) {
        const int x = shopCatalogue[i].x + ICON_OFFSET_X, y = shopCatalogue[i].y + ICON_OFFSET_Y;
        if (pointerHits(x, y, x + ITEM_ICON_W, y + ITEM_ICON_H)) return i;
    }
    return NOTHING_HOVERED;
}

// The information panel follows the pointer from item to item.
void followThePointer() {
    const int hovered = itemUnderPointer();
    // The panel is redrawn only when the pointer enters or leaves an icon, not on each frame it
    // rests there.
    if (hovered == shopHover) return;
    shopHover = int8_t(hovered);
    drawInformationPanel(panelSurface(PANEL_INFORMATION));
}

void frame(int x, int y, int w, int h, uint32_t colour) {
    // One-pixel edges inside the rectangle: the last row is y + h - 1 and the last column x + w -
    // 1.
    const SDL_Rect edges[] = {{x, y, w, 1}, {x, y + h - 1, w, 1}, {x, y, 1, h}, {x + w - 1, y, 1, h}};
    for (const SDL_Rect& edge : edges) SDL_FillRect(canvas.display, &edge, colour);
    addDirtyRect(x, y, w, h);
}

// The frame stands 2 pixels off the icon on all sides, so it measures 36 by 29 round an icon of 32
// by 25.
void frameIcon(int index, uint32_t colour) {
    const ShopItem& item = shopCatalogue[index];
    frame(item.x + ICON_OFFSET_X - ICON_FRAME_GAP, item.y + ICON_OFFSET_Y - ICON_FRAME_GAP,
          ITEM_ICON_W + 2 * ICON_FRAME_GAP, ITEM_ICON_H + 2 * ICON_FRAME_GAP, colour);
}

bool buttonHit(const ShopButton& button) {
    // BUY runs from x 352 to 523 and SELL begins at 528, so the two areas do not overlap.
    return pointerHits(button.x, button.y, button.x + button.w - 1, button.y + button.h - 1);
}

// A button that would act now shows it is under the pointer.
void frameHoveredButtons() {
    // Without a chosen item both buttons are grey and trade does nothing, so no frame is shown.
    if (!isItem(shopSelection)) return;
    for (const ShopButton& button : {SHOP_BUY_BUTTON, SHOP_SELL_BUTTON})
        if (buttonHit(button)) frame(button.x, button.y, button.w, button.h, canvas.colourYellow);
}

bool takeShortcut(int key, int padButton) {
    // Either input is enough, and both are cleared below, so pressing key and pad together makes
    // one trade.
    if (!engine.keyHeld[key] && !engine.buttonHeld[padButton]) return false;
    // Left set, the flag would repeat the trade on the next frame.
    engine.keyHeld[key] = 0;
    engine.buttonHeld[padButton] = 0;
    return true;
}

// The shared path of the buttons and shortcuts. An ordinary item stays selected after success, so
// the same upgrade can be traded again at once.
void trade(void (*deal)(int item)) {
    if (!isItem(shopSelection)) return;
    deal(shopSelection);
    // Has to follow the deal: it brings the new cash, stages and prices, or the refusal, into the
    // panels.
    redrawShop();
}

} // namespace

int shopItemsOffered() {
    // A system number out of range takes the nearest one. The result is a count from the front: 11
    // in the first system means items 0 to 10, so double rockets are the only secondary weapon
    // there.
    int system = std::clamp<int>(game.system, 0, SYSTEM_COUNT - 1);
    return ITEMS_OFFERED[system];
}

// Prices the eight upgrades from their present stage, replacing what the file gave them. Cells,
// rockets and the secondary weapons keep the file's prices.
void updateShopPrices() {
    const Weapon& plasma = boughtPlasma();
    auto priced = [](int item, int price, bool unavailable) { shopCatalogue[item].price = unavailable ? 0 : price; };
    priced(ITEM_PLASMA_OUTPUT, 500 * game.powerupOutputLimit, game.powerupOutputLimit == POWERUP_LIMIT_MOST);
    priced(ITEM_PLASMA_CONDENSER, 500 * game.powerupDamageLimit, game.powerupDamageLimit == POWERUP_LIMIT_MOST);
    // A smaller reload costs more: a limit of 13 gives 500 * 3 = 1500.
    priced(ITEM_LIQUID_NITROGEN, 500 * (16 - game.powerupReloadLimit),
           game.powerupReloadLimit == POWERUP_RELOAD_FASTEST);
    // One cannon gives 2000, two give 4000, and three give 0, as there is no fourth to buy.
    priced(ITEM_PLASMA_CANNONS, 2000 * plasma.shots, plasma.shots == CANNON_MOST);
    priced(ITEM_PLASMA_POWER, 2000 * plasma.damage, plasma.damage == CANNON_MOST);
    priced(ITEM_COOLER, 2000 * (16 - plasma.reload), plasma.reload == COOLER_FASTEST);
    // The two capacities keep a price even at their limit, where applyPurchase refuses them.
    priced(ITEM_PLASMA_CAPACITY, 5 * game.maxPlasmaCells, false);
    priced(ITEM_ROCKET_CAPACITY, 25 * game.maxRockets, false);
}

void redrawShop() {
    // Comes first because the information panel prints the prices.
    updateShopPrices();
    drawPrimaryPanel(panelSurface(PANEL_PRIMARY));
    drawPowerupPanel(panelSurface(PANEL_POWERUP));
    drawSecondaryPanel(panelSurface(PANEL_SECONDARY));
    drawItemsPanel(panelSurface(PANEL_ITEMS));
    SDL_Surface* stores = panelSurface(PANEL_STORES);
    SDL_SetSurfaceBlendMode(stores, SDL_BLENDMODE_BLEND);
    // 128 of 255 makes the stores panel about half transparent.
    SDL_SetSurfaceAlphaMod(stores, STORES_ALPHA);
    drawStoresPanel(stores);
    drawInformationPanel(panelSurface(PANEL_INFORMATION));
}

// The catalogue must be read before the redraw, which prices and draws it.
void setUpShop() {
    loadCatalogue();
    shopSelection = SHOP_NOTHING_SELECTED;
    // runShopFrame draws the ship at the player's position, so the player is moved to the ship's
    // place in the shop.
    player.x = SHIP_X;
    player.y = SHIP_Y;
    redrawShop();
}

void buyItem(int item) {
    if (!isItem(item)) return;
    // The price of the present stage, taken before the purchase raises it.
    const int32_t price = shopCatalogue[item].price;
    // Cash below zero is a debt (a story mission can leave one): it buys nothing.
    if (game.cash < price && !cheats.infiniteCash) {
        shopSelection = SHOP_TOO_EXPENSIVE;
        redrawShop();
        playEffect(SFX_REFUSED);
        return;
    }
    // Paid for only once accepted. An upgrade at its top has price 0, passes the cash test and is
    // refused here.
    int refusal = applyPurchase(item);
    if (refusal != ACCEPTED) {
        shopSelection = int8_t(refusal);
        playEffect(SFX_REFUSED);
        return;
    }
    if (!cheats.infiniteCash) game.cash -= price;
    // A weapon just fitted could only be refused a second time, so the choice is dropped; an
    // upgrade stays chosen for another step.
    if (offerOf(item)) shopSelection = SHOP_NOTHING_SELECTED;
    playEffect(SFX_BUY);
}

// Applies the sale first and pays afterwards, since the refund depends on the stage that is left.
void sellItem(int item) {
    if (!isItem(item)) return;
    int refusal = applySale(item);
    if (refusal != ACCEPTED) {
        shopSelection = int8_t(refusal);
        playEffect(SFX_REFUSED);
        return;
    }
    // The stage sold is refunded at half of what it cost, which is what buying it back costs now:
    // the price of the stage above would pay more than was paid, and an upgrade sold at the top
    // would pay nothing.
    updateShopPrices();
    // Tested after the sale: going down to the starting capacity still pays, and any step below it
    // pays nothing.
    const bool neverBought = item == ITEM_ROCKET_CAPACITY && game.maxRockets < ROCKET_CAPACITY_START;
    // Selling the third cannon leaves two, priced 4000, and pays 2000. Halves are rounded down,
    // and a secondary weapon pays half its file price.
    if (!neverBought) game.cash += shopCatalogue[item].price / 2;
    if (offerOf(item)) shopSelection = SHOP_NOTHING_SELECTED;
    playEffect(SFX_BUY); // cash changes hands either way
}

// Draws first and takes input last, so the outcome of a trade is seen on the next frame.
void runShopFrame() {
    // Before the panels are copied, so the information shown matches the pointer in this same
    // frame.
    followThePointer();
    for (int which = 0; which < SHOP_PANEL_COUNT; which++)
        blitImage(imageTables.shopPanel[which], PANEL_PLACES[which].x, PANEL_PLACES[which].y, canvas.display);
    // Frames go straight onto the display, over the panels, so moving them needs no panel redraw.
    // The yellow one comes second and covers the white when the pointer is on the chosen item.
    if (isItem(shopHover)) frameIcon(shopHover, canvas.colourWhite);
    if (isItem(shopSelection)) frameIcon(shopSelection, canvas.colourYellow);
    frameHoveredButtons();
    blitImage(imageTables.sharedImage[SHIP_IMAGE], int(player.x), int(player.y), canvas.display);

    if (takeShortcut(KEY_B, PAD_SWITCH)) trade(buyItem);
    if (takeShortcut(KEY_S, PAD_LEAVE)) trade(sellItem);
    if (!selectHeld()) return;
    if (const int item = itemUnderPointer(); item != NOTHING_HOVERED) {
        // Uses up the press, so holding it does not choose the item again on the next frame.
        clearSelectInput();
        shopSelection = int8_t(item);
        redrawShop();
        playEffect(SFX_MENU_CHOOSE);
    }
    if (buttonHit(SHOP_BUY_BUTTON)) {
        clearSelectInput();
        trade(buyItem);
    }
    if (buttonHit(SHOP_SELL_BUTTON)) {
        clearSelectInput();
        trade(sellItem);
    }
}

// Leaves the panel surfaces alone. The catalogue is blank afterwards, so setUpShop has to run
// before the shop is shown again.
void resetShopState() {
    std::memset(shopCatalogue, 0, sizeof shopCatalogue);
    shopSelection = SHOP_NOTHING_SELECTED;
    shopHover = NOTHING_HOVERED;
}
