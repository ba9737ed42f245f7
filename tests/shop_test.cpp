// The shop: prices that follow the upgrades, what each purchase and sale does and when it is
// refused, the panel that a selection marks, the item file, and the shop driven by the pointer
// in the real game.
#include <gtest/gtest.h>
#include "state/savefile.h"
#include <cstring>
#include <functional>
#include <string>
#include "campaign/basescreen.h"
#include "state/cheats.h"
#include "state/gamestate.h"
#include "campaign/shop.h"
#include "core/draw.h"
#include "core/engine.h"
#include "game/startup.h"
#include "state/craft.h"
#include "gfx_fixture.h"
#include "scenario.h"

namespace {

// Checks the shop at three levels. The first tests call buyItem() and sellItem() directly on a
// campaign reset by newGameFit() and read the outcome from the cash, the craft, the plasma cannon
// and shopSelection, which holds either the chosen item or a code for the refusal. Then a
// generated item file is loaded through setUpShop(). The last tests run the real game in a child
// process, feed it clicks, keys and pad buttons at set frames, and judge it by a printed line or
// by saved pictures.
struct Point {
    int x, y;
};

// Weapon numbers as player.weapon[1] holds them, where -1 means that nothing is fitted. The shop's
// item numbers are a separate series: buying item 13 fits weapon 11.
constexpr int8_t ROCKETS = 5, LASER = 9, CHARGER = 10, HOMING = 11, DOUBLE_HOMING = 12, MICRO_HOMING = 13;

// The campaign as a new game leaves it, with the plasma cannon as the weapon file starts it.
void newGameFit() {
    // Clears whatever the lines below do not name, so the cash starts at 0 and each test gives
    // itself what it needs.
    std::memset(&game, 0, sizeof game);
    game.powerupReloadLimit = 13;
    game.powerupDamageLimit = 2;
    game.powerupOutputLimit = 2;
    game.maxPlasmaCells = 100;
    game.maxRockets = 10;
    game.shieldLevel = 1;
    player = Craft{};
    player.weapon[1] = ROCKETS;
    player.ammo[1] = 5;
    weapons[0] = Weapon{};
    weapons[0].shots = 1;
    weapons[0].damage = 1;
    weapons[0].reload = 15;
    // Item i costs 100 * (i + 1), so item 13 costs 1400. updateShopPrices() then replaces the
    // prices of the staged upgrades, while items with a fixed price keep this one.
    for (int i = 0; i < SHOP_ITEM_COUNT; i++) shopCatalogue[i] = ShopItem{.price = 100 * (i + 1)};
    cheats.infiniteCash = 0;
    shopSelection = SHOP_NOTHING_SELECTED;
}

// Room for more rockets than the weapon itself may carry.
void fitWithRockets(int8_t weapon, int rockets) {
    // Racks for 30 keep the campaign's own capacity out of the way, so that homing at 20 and micro
    // homing at 10 are stopped by the weapon's limit.
    game.maxRockets = 30;
    player.ammo[1] = uint8_t(rockets);
    player.weapon[1] = weapon;
}

class Shop : public gfx::DrawTest {
protected:
    void SetUp() override {
        gfx::DrawTest::SetUp();
        newGameFit();
    }
    void TearDown() override {
        // Drawing the shop leaves its panels in this table. They are freed here, and the null
        // keeps a later teardown from freeing the same surface twice.
        for (SDL_Surface*& panel : imageTables.shopPanel) {
            if (panel) SDL_FreeSurface(panel);
            panel = nullptr;
        }
        cheats.infiniteCash = 0;
        gfx::DrawTest::TearDown();
    }
    // Buys with the prices as the shop would show them.
    static void buy(int item) {
        // A staged price depends on what is already fitted, so it is worked out again for each
        // purchase: two cannons in a row cost 2000 and then 4000.
        updateShopPrices();
        buyItem(item);
    }
    // The refreshed price is that of the next stage up, but the sale pays half of the stage given
    // back: the third cannon returns 2000 of its 4000.
    static void sell(int item) {
        updateShopPrices();
        sellItem(item);
    }
};

TEST_F(Shop, NewGamePricesFollowTheUpgradeLevels) {
    updateShopPrices();
    const struct {
        int item, price;
    } prices[] = {{0, 1000}, {1, 1000}, {2, 1500}, {5, 2000}, {6, 2000}, {7, 2000}, {8, 500}, {9, 250}};
    for (const auto& expected : prices) EXPECT_EQ(shopCatalogue[expected.item].price, expected.price) << expected.item;
    EXPECT_EQ(shopCatalogue[3].price, 400) << "items 3 and 4 keep the file's price";

    // Each upgrade is put at its end: nitrogen at 7, the cooler at 11 and the output at 5. The two
    // reload figures fall as the upgrade rises, from 13 and from 15, and a price of 0 stands for
    // nothing more to buy.
    game.powerupReloadLimit = 7;
    weapons[0].reload = 11;
    game.powerupOutputLimit = 5;
    updateShopPrices();
    EXPECT_EQ(shopCatalogue[0].price, 0);
    EXPECT_EQ(shopCatalogue[2].price, 0);
    EXPECT_EQ(shopCatalogue[7].price, 0);
}

TEST_F(Shop, PlasmaCannonsRiseToThreeAndThenRefuse) {
    game.cash = 10000;
    shopSelection = 5;
    buy(5);
    buy(5);
    EXPECT_EQ(weapons[0].shots, 3);
    // The limit starts at 2, so the second barrel leaves it alone and the third lifts it to 3.
    EXPECT_EQ(game.powerupOutputLimit, 3) << "the power-up limit follows the cannon";
    EXPECT_EQ(game.cash, 10000 - 2000 - 4000);
    EXPECT_EQ(shopSelection, 5) << "a bought upgrade stays selected";
    updateShopPrices();
    EXPECT_EQ(shopCatalogue[5].price, 0) << "shown as N/A";

    buy(5);
    EXPECT_EQ(shopSelection, SHOP_CAPACITY_REACHED);
    EXPECT_EQ(game.cash, 4000) << "a refusal costs nothing";

    sell(5);
    EXPECT_EQ(weapons[0].shots, 2);
    EXPECT_EQ(game.cash, 4000 + 2000) << "the third cannon cost 4000: half of it back";
    sell(5);
    EXPECT_EQ(game.cash, 4000 + 2000 + 1000) << "the second cost 2000";
}

// Whatever a player buys and sells again, the round trip costs half of the stage: no upgrade
// pays out more than it took.
TEST_F(Shop, NoBuyAndSellRoundTripEarnsMoney) {
    for (int item : {0, 1, 2, 5, 6, 7, 8, 9, 3, 4, 10}) {
        const bool staged = item != 3 && item != 4 && item != 10; // the others have one fixed price
        // A staged item goes round twice, so the rule is tried on its dearer second stage too; the
        // extra purchase at the end of a round leads there.
        for (int round = 0; round < (staged ? 2 : 1); round++) {
            game.cash = 100000;
            shopSelection = int8_t(item);
            updateShopPrices();
            // Must be read before the purchase, because the sale refreshes the catalogue to
            // another stage's price while its pay is half of this one.
            const int32_t paid = shopCatalogue[item].price;
            buy(item);
            ASSERT_EQ(game.cash, 100000 - paid) << "item " << item << " was not bought";
            sell(item);
            EXPECT_EQ(game.cash, 100000 - paid + paid / 2) << "item " << item << ", round " << round;
            buy(item); // the next round starts a stage higher
        }
    }
}

TEST_F(Shop, RocketCapacityTheCampaignStartedWithSellsForNothing) {
    game.cash = 0;
    game.maxRockets = 15;
    // Three sales take the racks from 15 to 10, 5 and 0. Only the first pays, 125 of the 250 that
    // the stage cost; the other two give up the ten that came with the campaign.
    sell(9);
    EXPECT_EQ(game.cash, 25 * 10 / 2) << "the stage bought from 10 to 15 pays half its price back";
    sell(9);
    sell(9);
    EXPECT_EQ(game.maxRockets, 0);
    EXPECT_EQ(game.cash, 25 * 10 / 2) << "the starting ten were never paid for";
}

TEST_F(Shop, RefusalsShowTheirMessageAndChangeNothing) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int item;
        bool buying;
        int code;
    };
    // A row names only what differs from the starting fit, and an empty arrange means that the fit
    // itself is the case. SHOP_AMMO_LIMIT is for full storage and SHOP_WEAPON_AMMO_LIMIT for the
    // fitted weapon's smaller load. Three rows expect SHOP_NOTHING_SELECTED: there the selection
    // is dropped without a message.
    const Case cases[] = {
        {"poor", [] { game.cash = 10; }, 0, true, SHOP_TOO_EXPENSIVE},
        {"output at 5", [] { game.powerupOutputLimit = 5; }, 0, true, SHOP_CAPACITY_REACHED},
        {"output at 2", [] {}, 0, false, SHOP_CANNOT_SELL},
        {"condenser at 2", [] {}, 1, false, SHOP_CANNOT_SELL},
        {"nitrogen at 7", [] { game.powerupReloadLimit = 7; }, 2, true, SHOP_CAPACITY_REACHED},
        {"nitrogen at 13", [] {}, 2, false, SHOP_CANNOT_SELL},
        {"cells full", [] { player.ammo[0] = 100; }, 3, true, SHOP_AMMO_LIMIT},
        {"no cells", [] {}, 3, false, SHOP_NOTHING_TO_SELL},
        {"rockets with laser", [] { player.weapon[1] = LASER; }, 4, true, SHOP_NO_ROCKETS_FOR_BEAM},
        {"rockets with charger", [] { player.weapon[1] = CHARGER; }, 4, true, SHOP_NO_ROCKETS_FOR_BEAM},
        {"rockets at capacity", [] { player.ammo[1] = 10; }, 4, true, SHOP_AMMO_LIMIT},
        {"homing at 20", [] { fitWithRockets(HOMING, 20); }, 4, true, SHOP_WEAPON_AMMO_LIMIT},
        {"micro homing at 10", [] { fitWithRockets(MICRO_HOMING, 10); }, 4, true, SHOP_WEAPON_AMMO_LIMIT},
        {"no rockets", [] { player.ammo[1] = 0; }, 4, false, SHOP_NOTHING_TO_SELL},
        {"one cannon", [] {}, 5, false, SHOP_CANNOT_SELL},
        {"power at 3", [] { weapons[0].damage = 3; }, 6, true, SHOP_CAPACITY_REACHED},
        {"cooler at 11", [] { weapons[0].reload = 11; }, 7, true, SHOP_CAPACITY_REACHED},
        {"cooler at 15", [] {}, 7, false, SHOP_CANNOT_SELL},
        {"plasma capacity at 250", [] { game.maxPlasmaCells = 250; }, 8, true, SHOP_CAPACITY_REACHED},
        {"plasma capacity at 100 clears without a message", [] {}, 8, false, SHOP_NOTHING_SELECTED},
        {"rocket racks with laser", [] { player.weapon[1] = LASER; }, 9, true, SHOP_NO_ROCKETS_FOR_BEAM},
        {"rocket racks at 50", [] { game.maxRockets = 50; }, 9, true, SHOP_CAPACITY_REACHED},
        {"rocket racks at 0", [] { game.maxRockets = 0; }, 9, false, SHOP_NOTHING_SELECTED},
        {"homing fitted", [] { player.weapon[1] = HOMING; }, 13, true, SHOP_ALREADY_FITTED},
        {"laser not fitted", [] {}, 12, false, SHOP_NOTHING_SELECTED},
    };
    for (const Case& c : cases) {
        newGameFit();
        // Plenty of cash, so that price is not the reason for a refusal. It is set before
        // arrange(), which lets the first row bring it down to 10.
        game.cash = 1000000;
        c.arrange();
        shopSelection = int8_t(c.item);
        // Copied after arrange(), so a difference found later is the work of the purchase or sale
        // alone.
        GameState before = game;
        Craft playerBefore = player;
        Weapon plasmaBefore = weapons[0];
        c.buying ? buy(c.item) : sell(c.item);
        EXPECT_EQ(shopSelection, c.code) << c.name;
        // The campaign is compared as the bytes of its save record, which keeps any padding inside
        // GameState out of the comparison.
        uint8_t now[SAVE_RECORD_SIZE], then[SAVE_RECORD_SIZE];
        storeCampaign(game, now);
        storeCampaign(before, then);
        EXPECT_EQ(std::memcmp(now, then, sizeof now), 0) << c.name;
        EXPECT_EQ(std::memcmp(&player, &playerBefore, sizeof player), 0) << c.name;
        storeWeapon(weapons[0], now);
        storeWeapon(plasmaBefore, then);
        EXPECT_EQ(std::memcmp(now, then, CRAFT_RECORD_SIZE), 0) << c.name;
    }
}

TEST_F(Shop, SecondaryWeaponsReplaceEachOtherAndTrimTheRockets) {
    game.cash = 100000;
    game.maxRockets = 30;
    player.ammo[1] = 30;
    shopSelection = 13;
    // The racks hold 30 throughout, but each weapon sets its own load: homing cuts the 30 rockets
    // to 20, double homing to 10, and the laser leaves none.
    buy(13);
    EXPECT_EQ(player.weapon[1], HOMING);
    EXPECT_EQ(player.ammo[1], 20);
    EXPECT_EQ(game.cash, 100000 - 1400);
    EXPECT_EQ(shopSelection, SHOP_NOTHING_SELECTED) << "a fitted weapon is no longer selected";

    buy(15);
    EXPECT_EQ(player.weapon[1], DOUBLE_HOMING);
    EXPECT_EQ(player.ammo[1], 10);
    buy(12);
    EXPECT_EQ(player.weapon[1], LASER);
    EXPECT_EQ(player.ammo[1], 0);

    player.ammo[1] = 7; // the laser keeps its heat there in flight
    // The 7 is heat and not rockets, so the sale has to clear it, or the player would be left with
    // seven rockets from nowhere.
    sell(12);
    EXPECT_EQ(player.weapon[1], -1);
    EXPECT_EQ(player.ammo[1], 0);
    EXPECT_EQ(shopSelection, SHOP_NOTHING_SELECTED);
    // A weapon that is replaced pays nothing back. Only the laser, which was sold, returns half of
    // its 1300.
    EXPECT_EQ(game.cash, 100000 - 1400 - 1600 - 1300 + 650);

    player.ammo[1] = 8;
    buy(10);
    sell(10);
    EXPECT_EQ(player.weapon[1], -1);
    EXPECT_EQ(player.ammo[1], 8) << "selling a rocket launcher keeps the rockets";
}

TEST_F(Shop, AmmunitionAndStorageStayWithinCapacity) {
    game.cash = 100000;
    // Both ends are tried: from 95 a pack is cut off at the capacity of 100, and from 5 a sale
    // stops at 0 and does not go below.
    player.ammo[0] = 95;
    buy(3);
    EXPECT_EQ(player.ammo[0], 100);
    player.ammo[0] = 5;
    sell(3);
    EXPECT_EQ(player.ammo[0], 0);

    game.maxPlasmaCells = 150;
    // The store is full, so losing ten places must also drop ten cells, or more would be carried
    // than fits.
    player.ammo[0] = 150;
    int cash = game.cash;
    sell(8);
    EXPECT_EQ(game.maxPlasmaCells, 140);
    EXPECT_EQ(player.ammo[0], 140);
    EXPECT_EQ(game.cash, cash + 350) << "the step from 140 to 150 cost 700";

    game.maxRockets = 15;
    player.ammo[1] = 15;
    cash = game.cash;
    sell(9);
    EXPECT_EQ(game.maxRockets, 10);
    EXPECT_EQ(player.ammo[1], 10);
    EXPECT_EQ(game.cash, cash + 125) << "the step from 10 to 15 cost 250";

    // A step adds ten, and from 245 that would give 255, so the purchase is cut to the limit of
    // 250.
    game.maxPlasmaCells = 245;
    buy(8);
    EXPECT_EQ(game.maxPlasmaCells, 250);
}

TEST_F(Shop, InfiniteCashBuysEverythingForNothing) {
    game.cash = 5;
    cheats.infiniteCash = 1;
    // The order matters: rockets and racks, items 4 and 9, come before the beam weapons, which
    // would refuse them. Each secondary weapon then replaces the one before, so the last item
    // stays fitted.
    for (int item = 0; item < SHOP_ITEM_COUNT; item++) {
        shopSelection = int8_t(item);
        buy(item);
        EXPECT_NE(shopSelection, SHOP_TOO_EXPENSIVE) << item;
        // Refusal codes lie below SHOP_NOTHING_SELECTED and item numbers above it, so one
        // comparison tells them apart.
        EXPECT_GE(shopSelection, SHOP_NOTHING_SELECTED) << "item " << item << " refused";
    }
    EXPECT_EQ(game.cash, 5);
    EXPECT_EQ(player.weapon[1], MICRO_HOMING);
    EXPECT_EQ(game.maxRockets, 15);
}

TEST_F(Shop, APlayerInDebtBuysNothingUntilTheCashIsBackAbovePrice) {
    updateShopPrices();
    // The item costs 1000. 999 is one short, and the two debts must count as less than nothing;
    // compared as unsigned numbers they would look like a fortune.
    for (int32_t cash : {-1, -2000, 999}) {
        game.cash = cash;
        shopSelection = 0;
        buy(0);
        EXPECT_EQ(shopSelection, SHOP_TOO_EXPENSIVE) << cash;
        EXPECT_EQ(game.powerupOutputLimit, 2) << cash;
        EXPECT_EQ(game.cash, cash) << "the debt stays as it is";
    }
    // Exactly the price is enough and leaves 0.
    game.cash = 1000;
    shopSelection = 0;
    buy(0);
    EXPECT_EQ(game.powerupOutputLimit, 3);
    EXPECT_EQ(game.cash, 0);
}

TEST_F(Shop, TheSelectedItemMarksThePanelOfWhatItChanges) {
    const struct {
        int x, y; // a pixel of each panel's frame below its title bar
    } frames[] = {{20 + 230, 395 + 86}, {275 + 230, 395 + 86}, {530 + 230, 395 + 86}};
    const struct {
        // Items 0 and 8 stand for the power-up panel, 5 and 7 for the primary, 9 and 16 for the
        // secondary weapon. Ammunition, items 3 and 4, marks the stores panel and none of the
        // three.
        int item;
        int markedFrame; // 0 primary, 1 power-up, 2 secondary, -1 none of the three
        bool storesMarked;
    } cases[] = {{-1, -1, false}, {0, 1, false},  {8, 1, false}, {5, 0, false}, {7, 0, false},
                 {9, 2, false},   {16, 2, false}, {3, -1, true}, {4, -1, true}};
    for (const auto& c : cases) {
        shopSelection = int8_t(c.item);
        // The panels have to be redrawn for the new selection, and the display is cleared so that
        // no pixel of the previous case can be read as this one's.
        redrawShop();
        clearDisplay();
        runShopFrame();
        for (int f = 0; f < 3; f++) {
            SDL_Color colour = gfx::colourAt(canvas.display, frames[f].x, frames[f].y);
            // A marked frame is red and an unmarked one blue. Both are tested for, so a pixel of
            // some third colour fails instead of passing as unmarked.
            bool red = colour.r == 85 && colour.b == 0, blue = colour.b == 85 && colour.r == 0;
            EXPECT_TRUE(f == c.markedFrame ? red : blue) << "item " << c.item << " panel " << f;
        }
        // The stores panel is drawn at half strength over black.
        SDL_Color stores = gfx::colourAt(imageTables.shopPanel[4], 300, 50);
        // Read from the panel's own surface and not from the display, so the 51 is the colour
        // before it is weakened. It is looked for in red when the panel is marked and in blue
        // otherwise.
        EXPECT_EQ(c.storesMarked ? stores.r : stores.b, 51) << "item " << c.item;
        // The call writes the surface's strength into stores.a, used here as a spare variable: 128
        // of 255 is the half strength.
        EXPECT_EQ(SDL_GetSurfaceAlphaMod(imageTables.shopPanel[4], &stores.a), 0);
        EXPECT_EQ(stores.a, 128);
    }
}

// Supplies an item file in which each item has a description line, a label line and a line with
// price, image, x and y. Item i gets the price 10 * i and x 100 + i, so a record read out of step
// shows at once. Item 0 has overlong texts, item 1 an image number of 250, and the line ends are
// mixed.
class ShopFile : public Shop {
protected:
    std::vector<gfx::Entry> fixtureEntries() const override {
        std::string file;
        for (int i = 0; i < SHOP_ITEM_COUNT; i++) {
            file += i == 0 ? std::string(60, 'd') + "\n" + std::string(300, 'l') + "\r\n" : "Item\nLabel\n";
            file += std::to_string(10 * i) + " " + (i == 1 ? "250" : std::to_string(9 + i)) + " " +
                    std::to_string(100 + i) + " 200\r\n";
        }
        return {{"gfx/smallFont.bmp", gfx::fontBmp()}, {"data/shop.dat", file}};
    }
};

TEST_F(ShopFile, SetUpReadsEveryItemAndPlacesTheShip) {
    // Set beforehand so that the check further down shows the set-up clearing it.
    shopSelection = 3;
    setUpShop();
    EXPECT_EQ(std::strlen(shopCatalogue[0].description), 49u) << "long lines are cut to the field";
    EXPECT_EQ(std::strlen(shopCatalogue[0].label), 254u);
    // The last item comes out right only if the rest of item 0's two long lines was skipped;
    // otherwise every later record would be shifted.
    EXPECT_STREQ(shopCatalogue[16].description, "Item");
    EXPECT_EQ(shopCatalogue[16].price, 160);
    EXPECT_EQ(shopCatalogue[16].x, 116);
    EXPECT_EQ(shopCatalogue[16].y, 200);
    EXPECT_EQ(shopCatalogue[1].image, 250) << "an icon past the image table is kept but never drawn";
    EXPECT_EQ(shopSelection, SHOP_NOTHING_SELECTED);
    EXPECT_EQ(player.x, 380);
    EXPECT_EQ(player.y, 95);
    for (SDL_Surface* panel : imageTables.shopPanel) EXPECT_NE(panel, nullptr);
}

// [SECTION] In the real game: the base screen's shop on the pointer, with the package's item file.

// Clicks at a screen point with the pointer's hot box over it.
void click(std::vector<ScenarioInput>& inputs, int frame, int x, int y) {
    // The pointer is placed 16 left of and above the point, which puts its hot box there. The
    // button follows two frames later, when the game has already seen the pointer arrive.
    inputs.push_back({.frame = frame, .kind = ScenarioInput::PointerMove, .x = x - 16, .y = y - 16});
    inputs.push_back(
        {.frame = frame + 2, .kind = ScenarioInput::MouseDown, .code = MOUSE_BUTTON_LEFT, .x = x - 16, .y = y - 16});
}

constexpr Point SHOP_ICON = {440 + 16, 500 + 16}, EXIT_ICON = {710 + 16, 500 + 16};
// The centre is worked out from the button's rectangle, so the clicks follow if the button is
// moved.
constexpr Point BUY_BUTTON = {SHOP_BUY_BUTTON.x + SHOP_BUY_BUTTON.w / 2, SHOP_BUY_BUTTON.y + SHOP_BUY_BUTTON.h / 2};

TEST(ShopOnScreen, BuyingThroughTheBaseScreen) {
    Scenario s;
    // This runs in the child process, so nothing it changes is visible to the test. The printed
    // line carries the results back, and the exit status shows that the base screen was left in
    // the normal way.
    s.entry = [] {
        startEngineForTests();
        campaignOptions.musicOn = 0;
        game.cash = 5000;
        int section = runBaseScreen();
        std::printf("section %d cash %d shots %d output %d weapon %d selection %d\n", section, game.cash,
                    weapons[0].shots, game.powerupOutputLimit, player.weapon[1], shopSelection);
        std::exit(0);
    };
    click(s.inputs, 5, SHOP_ICON.x, SHOP_ICON.y);
    click(s.inputs, 15, 100 + 16, 258 + 12); // plasma cannon
    s.inputs.push_back({.frame = 30, .kind = ScenarioInput::Screenshot, .path = "selected.png"});
    click(s.inputs, 35, BUY_BUTTON.x, BUY_BUTTON.y);
    click(s.inputs, 45, BUY_BUTTON.x, BUY_BUTTON.y); // 4000 is more than is left
    s.inputs.push_back({.frame = 60, .kind = ScenarioInput::Screenshot, .path = "poor.png"});
    click(s.inputs, 65, 560 + 16, 258 + 12); // double homing missiles are not sold in Spirit
    click(s.inputs, 75, EXIT_ICON.x, EXIT_ICON.y);
    s.maxFrames = 200;
    ScenarioResult r = runScenario(s);
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    // 5000 less 2000 leaves 3000 with two shots, and the output limit is still 2. The selection of
    // -2 is the refusal from the second purchase, which the later click on the missiles has not
    // replaced.
    EXPECT_NE(r.output.find("section 0 cash 3000 shots 2 output 2 weapon 5 selection -2"), std::string::npos)
        << r.output;
}

// What the base screen's shop comes to after the inputs: the cash, the cannon's shots per firing
// and the selection.
ScenarioResult runTheShop(std::vector<ScenarioInput> inputs) {
    Scenario s;
    s.entry = [] {
        startEngineForTests();
        campaignOptions.musicOn = 0;
        game.cash = 5000;
        runBaseScreen();
        std::printf("cash %d shots %d selection %d\n", game.cash, weapons[0].shots, shopSelection);
        std::exit(0);
    };
    s.inputs = std::move(inputs);
    // The way out is clicked at frame 150, so a caller's inputs have to be done by then. The limit
    // of 300 frames ends a run that does not leave.
    click(s.inputs, 150, EXIT_ICON.x, EXIT_ICON.y);
    s.maxFrames = 300;
    return runScenario(s);
}

constexpr Point PLASMA_CANNON = {100 + 26, 258 + 14}, PLASMA_CELLS = {350 + 26, 198 + 14};

// B or the pad's X buys the chosen item as BUY does, S or the pad's Y sells it as SELL does; with
// nothing chosen they do nothing.
TEST(ShopOnScreen, KeysAndPadButtonsBuyAndSell) {
    struct Case {
        const char* what;
        ScenarioInput::Kind kind;
        int buy, sell;
    } cases[] = {
        {"keys", ScenarioInput::KeyDown, KEY_B, KEY_S},
        {"pad", ScenarioInput::ButtonDown, PAD_SWITCH, PAD_LEAVE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ScenarioInput> inputs;
        click(inputs, 5, SHOP_ICON.x, SHOP_ICON.y);
        inputs.push_back({.frame = 12, .kind = c.kind, .code = c.buy}); // nothing chosen yet
        click(inputs, 20, PLASMA_CANNON.x, PLASMA_CANNON.y);
        inputs.push_back({.frame = 30, .kind = c.kind, .code = c.buy}); // 2000: one more barrel
        inputs.push_back({.frame = 40, .kind = c.kind, .code = c.buy}); // 4000: too dear now
        // The refusal at frame 40 put its code in place of the selection, so the cannon must be
        // chosen again before there is anything to sell.
        click(inputs, 50, PLASMA_CANNON.x, PLASMA_CANNON.y);
        inputs.push_back({.frame = 60, .kind = c.kind, .code = c.sell}); // half of 2000 back
        ScenarioResult r = runTheShop(inputs);
        ASSERT_EQ(r.exitStatus, 0) << r.output;
        // 5000 - 2000 + 1000 = 4000 with one barrel left, and a sold upgrade stays selected. A
        // purchase at frame 12, with nothing chosen, would have upset the sum.
        EXPECT_NE(r.output.find("cash 4000 shots 1 selection 5"), std::string::npos) << r.output;
    }
}

// The information panel, its buttons left out: what it says while the pointer is on an item
// that nothing has chosen, and once that item is chosen and the pointer has left it.
std::string informationText(const std::string& shot) {
    SDL_Surface* frame = loadSavedFrame(shot);
    std::string pixels;
    // Each pixel becomes one character, # when any colour is above 200 and a dot otherwise, so two
    // results are equal when the bright lettering is the same, whatever the darker background
    // does. The loop does not start without a frame, and the result is then empty.
    for (int y = 304 + 22; frame && y < SHOP_BUY_BUTTON.y; y++)
        for (int x = 100; x < 700; x++) {
            const FrameColour c = savedFramePixel(frame, x, y);
            pixels += char(c.r > 200 || c.g > 200 || c.b > 200 ? '#' : '.');
        }
    if (frame) SDL_FreeSurface(frame);
    return pixels;
}

TEST(ShopOnScreen, TheItemUnderThePointerIsNamedAndPricedBeforeItIsChosen) {
    // The pictures are read after the run has ended, when its default working folder may be gone,
    // so they go to a folder that the test removes itself.
    const std::string folder = makeTempDir("qv-shop-hover");
    std::vector<ScenarioInput> inputs;
    click(inputs, 5, SHOP_ICON.x, SHOP_ICON.y);
    // The pointer still rests on the shop icon here, over no item, and nothing is chosen.
    inputs.push_back({.frame = 14, .kind = ScenarioInput::Screenshot, .path = folder + "/idle.png"});
    inputs.push_back(
        {.frame = 16, .kind = ScenarioInput::PointerMove, .x = PLASMA_CELLS.x - 16, .y = PLASMA_CELLS.y - 16});
    inputs.push_back({.frame = 20, .kind = ScenarioInput::Screenshot, .path = folder + "/hovered.png"});
    click(inputs, 24, PLASMA_CELLS.x, PLASMA_CELLS.y);
    // Takes the pointer off the item, so the last picture shows what the choice alone puts in the
    // panel.
    inputs.push_back({.frame = 30, .kind = ScenarioInput::PointerMove, .x = 400 - 16, .y = 100 - 16});
    inputs.push_back({.frame = 36, .kind = ScenarioInput::Screenshot, .path = folder + "/chosen.png"});
    ScenarioResult r = runTheShop(inputs);
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    ASSERT_EQ(r.screenshots.size(), 3u) << r.output;
    const std::string idle = informationText(folder + "/idle.png");
    const std::string hovered = informationText(folder + "/hovered.png");
    EXPECT_NE(hovered, idle) << "the pointer on an item changes what the panel says";
    EXPECT_EQ(hovered, informationText(folder + "/chosen.png")) << "it says what choosing the item says";
    removeTree(folder);
}

} // namespace
