// Every screen by one kind of input alone: from the title through a new game's first mission, the
// base screen (the shop, a save, a page of OPTIONS) and back to the title, where it quits. Once with
// a pad and nothing else, once with the mouse and nothing else but the keys in flight, once with a
// finger on a touch screen and nothing else: taps, and the on-screen controls in flight. The player
// looks at the game's records to see what is on the screen, as the campaign player does.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include "autopilot.h"
#include "campaign/shop.h"
#include "core/audio.h"
#include "core/engine.h"
#include "platform/platform.h"
#include "scenario.h"
#include "state/savefile.h"
#include "state/gamestate.h"

namespace {

enum class Device { PAD, MOUSE, TOUCH };

// Where the game draws what the player works: the base screen's icon bar, the shop's BUY, the
// save panel, the options panel's AUDIO button and, on the Audio page, the music volume's bar.
constexpr int ICON_X = 80, ICON_STEP = 90, ICON_Y = 500, ICON_SIZE = 32;
constexpr int ICON_SAVE = 3, ICON_SHOP = 4, ICON_OPTIONS = 6, ICON_EXIT = 7;
constexpr int BUY_X = SHOP_BUY_BUTTON.x + SHOP_BUY_BUTTON.w / 2, BUY_Y = SHOP_BUY_BUTTON.y + SHOP_BUY_BUTTON.h / 2;
constexpr int SAVE_ROW_X = 375, SAVE_ROW_Y = 127, SAVE_BUTTON_X = 265, SAVE_BUTTON_Y = 377;
constexpr int AUDIO_BUTTON_X = 230 + 165 + 67, AUDIO_BUTTON_Y = 130 + 236 + 11;
constexpr int MUSIC_LEVEL_ROW_Y = 237, LEVEL_SEGMENT_X = 430 + 7, LEVEL_SEGMENT_STEP = 17;
constexpr int OPTIONS_BACK_X = 400, OPTIONS_BACK_Y = 290; // the Audio page's BACK row
constexpr int HOT_BOX_MIDDLE = 16; // the pointer's hot box lies 13 to 19 pixels right of and below it
// The title's menu lines, for the mouse: START NEW GAME on line 1, QUIT on line 5 once there is a save.
constexpr int MENU_X = 400, MENU_LINE_Y = 356, MENU_LINE_STEP = 20;

struct Drive {
    Device device;
    int screen = SCREEN_NONE;
    int framesOnScreen = 0;
    int titleVisits = 0;
    int wait = 0;
    int releaseButton = -1; // a pad button pressed last frame, let go this one
    std::deque<std::function<bool()>> steps;
    int32_t cashBefore = 0;
};

Drive drive;

void say(const std::string& line) {
    std::printf("drive: %s\n", line.c_str());
    std::fflush(stdout);
}

void tapButton(int button) {
    scenarioPress(ScenarioInput::ButtonDown, button);
    drive.releaseButton = button;
}

void clickAt(int x, int y, int button = MOUSE_BUTTON_LEFT) {
    scenarioInject({.frame = 0, .kind = ScenarioInput::PointerMove, .x = x, .y = y});
    scenarioInject({.frame = 0, .kind = ScenarioInput::MouseDown, .code = button, .x = x, .y = y});
}

// A finger touches and is lifted where it touched: one frame down, the next up.
void tapAt(int x, int y) {
    scenarioInject({.frame = 0, .kind = ScenarioInput::TouchDown, .x = x, .y = y});
    scenarioInject({.frame = 0, .kind = ScenarioInput::TouchUp, .x = x, .y = y});
}

// What a page that waits for a choice takes: A, a click, or a tap.
void choose() {
    if (drive.device == Device::PAD)
        tapButton(PAD_FIRE);
    else if (drive.device == Device::TOUCH)
        tapAt(400, 300);
    else
        clickAt(400, 300);
}

// [SECTION] The base screen's steps: each runs every frame until it says it is done.

// The pad's stick moves the pointer 5 pixels a frame: held towards the target on one axis, then
// the other, and let go once the hot box's middle is within 2 pixels of it.
bool stickTowards(int x, int y) {
    const int dx = x - (engine.pointerX + HOT_BOX_MIDDLE), dy = y - (engine.pointerY + HOT_BOX_MIDDLE);
    int wanted = -1;
    if (dx > 2)
        wanted = PAD_RIGHT;
    else if (dx < -2)
        wanted = PAD_LEFT;
    else if (dy > 2)
        wanted = PAD_DOWN;
    else if (dy < -2)
        wanted = PAD_UP;
    for (int held : {PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT})
        if (engine.buttonHeld[held] && held != wanted) {
            scenarioPress(ScenarioInput::ButtonUp, held);
            return false;
        }
    if (wanted >= 0 && !engine.buttonHeld[wanted]) scenarioPress(ScenarioInput::ButtonDown, wanted);
    return wanted < 0;
}

std::function<bool()> pointAndChoose(int x, int y) {
    return [x, y] {
        if (drive.device == Device::MOUSE) {
            clickAt(x - HOT_BOX_MIDDLE, y - HOT_BOX_MIDDLE);
        } else if (drive.device == Device::TOUCH) {
            tapAt(x, y); // a finger points with the hot box's middle
        } else {
            if (!stickTowards(x, y)) return false;
            tapButton(PAD_FIRE);
        }
        drive.wait = 4;
        return true;
    };
}

std::function<bool()> icon(int slot) { return pointAndChoose(ICON_X + ICON_STEP * slot + ICON_SIZE / 2, ICON_Y + 16); }

std::function<bool()> check(std::function<void()> action) {
    return [action] {
        action();
        return true;
    };
}

// The cheapest item the mission's pay affords.
int affordableItem() {
    updateShopPrices();
    int best = -1;
    for (int item = 0; item < shopItemsOffered(); item++) {
        const int32_t price = shopCatalogue[item].price;
        if (price > 0 && price <= game.cash && (best < 0 || price < shopCatalogue[best].price)) best = item;
    }
    return best;
}

void planBase() {
    drive.steps.clear();
    drive.steps.push_back(icon(ICON_SHOP));
    drive.steps.push_back([] {
        const int item = affordableItem();
        if (item < 0) {
            say("nothing affordable");
            return true;
        }
        drive.cashBefore = game.cash;
        drive.steps.push_front(pointAndChoose(BUY_X, BUY_Y));
        drive.steps.push_front(pointAndChoose(shopCatalogue[item].x + 16, shopCatalogue[item].y + 12));
        return true;
    });
    drive.steps.push_back(check([] {
        if (game.cash < drive.cashBefore) say("bought for " + std::to_string(drive.cashBefore - game.cash));
    }));
    drive.steps.push_back(icon(ICON_SAVE));
    drive.steps.push_back(pointAndChoose(SAVE_ROW_X, SAVE_ROW_Y));
    drive.steps.push_back(pointAndChoose(SAVE_BUTTON_X, SAVE_BUTTON_Y));
    drive.steps.push_back(check([] {
        std::ifstream file("save01.dat", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (bytes.size() == size_t(SAVE_RECORD_SIZE)) say("saved to slot 1");
    }));
    drive.steps.push_back(icon(ICON_OPTIONS));
    drive.steps.push_back(pointAndChoose(AUDIO_BUTTON_X, AUDIO_BUTTON_Y));
    drive.steps.push_back([] { return engine.screen == SCREEN_OPTIONS; });
    if (drive.device == Device::PAD) {
        // Down to MUSIC VOLUME, one step quieter, back.
        for (int button : {PAD_DOWN, PAD_DOWN, PAD_DOWN, PAD_LEFT, PAD_SECONDARY})
            drive.steps.push_back([button] {
                tapButton(button);
                drive.wait = 3;
                return true;
            });
    } else if (drive.device == Device::TOUCH) {
        // The seventh step, then the page's BACK: a finger has no right button.
        drive.steps.push_back([] {
            tapAt(LEVEL_SEGMENT_X + 6 * LEVEL_SEGMENT_STEP, MUSIC_LEVEL_ROW_Y);
            drive.wait = 4;
            return true;
        });
        drive.steps.push_back([] {
            tapAt(OPTIONS_BACK_X, OPTIONS_BACK_Y);
            drive.wait = 4;
            return true;
        });
    } else {
        drive.steps.push_back([] {
            clickAt(LEVEL_SEGMENT_X + 7 * LEVEL_SEGMENT_STEP, MUSIC_LEVEL_ROW_Y); // the eighth step
            drive.wait = 4;
            return true;
        });
        drive.steps.push_back([] {
            clickAt(400, 300, MOUSE_BUTTON_RIGHT);
            drive.wait = 4;
            return true;
        });
    }
    drive.steps.push_back([] { return engine.screen == SCREEN_BASE; });
    drive.steps.push_back(check([] {
        std::ifstream file("settings.txt");
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::string line = "music_volume = " + std::to_string(audioLevels.music) + "\n";
        if (text.find(line) != std::string::npos) say("music volume " + std::to_string(audioLevels.music) + " kept");
    }));
    drive.steps.push_back(icon(ICON_EXIT));
}

void runSteps() {
    if (drive.wait > 0) {
        drive.wait--;
        return;
    }
    while (!drive.steps.empty()) {
        std::function<bool()> step = drive.steps.front();
        drive.steps.pop_front();
        if (!step()) {
            drive.steps.push_front(step); // not done yet: again next frame
            return;
        }
        if (drive.wait > 0) return;
    }
}

// [SECTION] The title and the pages

void onTitle() {
    if (drive.framesOnScreen == 0) drive.titleVisits++;
    if (drive.framesOnScreen == 10) choose(); // the logos cut short
    if (drive.framesOnScreen != 30) return;
    if (drive.titleVisits == 1) {
        say("new game");
        if (drive.device == Device::PAD)
            tapButton(PAD_FIRE); // the bar starts on START NEW GAME
        else if (drive.device == Device::TOUCH)
            tapAt(MENU_X, MENU_LINE_Y);
        else
            clickAt(MENU_X, MENU_LINE_Y);
        return;
    }
    say("quitting");
    if (drive.device == Device::MOUSE) return clickAt(MENU_X, MENU_LINE_Y + 4 * MENU_LINE_STEP);
    if (drive.device == Device::TOUCH) return tapAt(MENU_X, MENU_LINE_Y + 4 * MENU_LINE_STEP);
    // From CONTINUE, on which the bar starts with a save: OPTIONS, QUIT.
    drive.steps = {};
    for (int button : {PAD_DOWN, PAD_DOWN, PAD_FIRE})
        drive.steps.push_back([button] {
            tapButton(button);
            drive.wait = 3;
            return true;
        });
}

void onFrame(int) {
    if (drive.releaseButton >= 0) {
        scenarioPress(ScenarioInput::ButtonUp, drive.releaseButton);
        drive.releaseButton = -1;
        return;
    }
    if (engine.screen != drive.screen) {
        drive.screen = engine.screen;
        drive.framesOnScreen = 0;
        // The base screen drops what was pressed while it opened.
        if (drive.screen == SCREEN_BASE && drive.steps.empty()) {
            planBase();
            drive.wait = 10;
        }
    } else {
        drive.framesOnScreen++;
    }
    switch (drive.screen) {
    case SCREEN_TITLE:
        onTitle();
        runSteps();
        break;
    case SCREEN_CUTSCENE:
        if (drive.framesOnScreen == 20) {
            if (drive.device == Device::PAD)
                tapButton(PAD_BACK);
            else
                choose();
        }
        break;
    case SCREEN_FLIGHT: pilotFlightFrame(); break;
    case SCREEN_BASE:
    case SCREEN_OPTIONS: runSteps(); break;
    case SCREEN_GAME_OVER: say("lost the mission"); std::exit(4);
    default:
        if (drive.framesOnScreen % 20 == 10) choose(); // the intro, the briefing, the summary
        break;
    }
    if (drive.screen == SCREEN_SUMMARY && drive.framesOnScreen == 0) say("mission won");
}

ScenarioResult playAlone(Device device) {
    Scenario s;
    s.seed = 2;
    s.args = {"-noaudio"};
    s.maxFrames = 60 * 60 * 5;
    s.onFrame = [device, started = false](int frame) mutable {
        if (!started) {
            drive = Drive{.device = device};
            pilotWith(device == Device::PAD     ? PilotDevice::PAD
                      : device == Device::TOUCH ? PilotDevice::TOUCH
                                                : PilotDevice::KEYS);
            started = true;
        }
        onFrame(frame);
    };
    return runScenario(s);
}

void expectTheWholeRound(const ScenarioResult& r, const std::string& level) {
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    for (const std::string& line :
         {std::string("new game"), std::string("mission won"), std::string("bought for"),
          std::string("saved to slot 1"), "music volume " + level + " kept", std::string("quitting")})
        EXPECT_NE(r.output.find("drive: " + line), std::string::npos) << line << "\n" << r.output;
}

} // namespace

TEST(InputAlone, APadAloneFliesTheFirstMissionWorksTheBaseAndQuits) {
    ASSERT_ENGINE_STARTS();
    expectTheWholeRound(playAlone(Device::PAD), "9");
}

TEST(InputAlone, TheMouseAloneDoesAllButTheFlight) {
    ASSERT_ENGINE_STARTS();
    expectTheWholeRound(playAlone(Device::MOUSE), "8");
}

TEST(InputAlone, AFingerAloneTapsThroughEveryScreenAndFliesByTheOnScreenControls) {
    ASSERT_ENGINE_STARTS();
    expectTheWholeRound(playAlone(Device::TOUCH), "7");
}
