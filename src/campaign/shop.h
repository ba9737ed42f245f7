// shop.h: the upgrade shop of the base screen.
#pragma once
#include "core/datafile.h"
#include <cstdint>

constexpr int SHOP_ITEM_COUNT = 17;

// One item of the catalogue; what it does is fixed by its index.
struct ShopItem {
    int32_t x, y;         // screen position of the icon, less (10, 2)
    int32_t price;        // compared with cash as unsigned
    char description[50]; // first line of the information panel
    char label[255];      // second line, shown with the price
    uint8_t image;        // sharedImage index of the icon
};

// The selection, or a message code in its place.
enum ShopMessage : int8_t {
    SHOP_NOTHING_SELECTED = -1,
    SHOP_TOO_EXPENSIVE = -2,
    SHOP_CAPACITY_REACHED = -3,
    SHOP_AMMO_LIMIT = -4,
    SHOP_CANNOT_SELL = -5,
    SHOP_NOTHING_TO_SELL = -6,
    SHOP_NO_ROCKETS_FOR_BEAM = -7,
    SHOP_ALREADY_FITTED = -8,
    SHOP_WEAPON_AMMO_LIMIT = -9,
};

// The buttons inside the information panel, in screen coordinates; B or the pad's X buys the
// selected item as BUY does, S or the pad's Y sells it as SELL does.
struct ShopButton {
    int x, y, w, h;
};
constexpr ShopButton SHOP_BUY_BUTTON = {.x = 352, .y = 364, .w = 172, .h = 24};
constexpr ShopButton SHOP_SELL_BUTTON = {.x = 528, .y = 364, .w = 172, .h = 24};

extern ShopItem shopCatalogue[SHOP_ITEM_COUNT];
extern int8_t shopSelection; // -1 none, 0..16 an item, -2..-9 a ShopMessage

void setUpShop();    // reads the item file, clears the selection, redraws
void redrawShop();   // prices, then the six panels
void runShopFrame(); // one frame of the shop mode
void buyItem(int item);
void sellItem(int item);
void updateShopPrices(); // the prices that follow the upgrades bought so far
int shopItemsOffered();  // how many items the current star system sells
void resetShopState();   // as a freshly loaded program has it

extern const DataSchema SHOP_FILE; // data/shop.dat
