// The screens' own sounds, played where they happen: a menu's move and choice on the title and
// the base screen's icon bar, buying and a refused purchase in the shop, saving in the save
// panel. Each frame of the run notes what started on the screens' channel, then silences it, so
// a sound started again on a later frame is heard again.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "campaign/basescreen.h"
#include "campaign/shop.h"
#include "core/audio.h"
#include "core/engine.h"
#include "core/mixer.h"
#include "game/startup.h"
#include "game/title.h"
#include "scenario.h"
#include "state/gamestate.h"

namespace {

const char* nameOf(SoundEffect effect) {
    switch (effect) {
    case SFX_BUY: return "buy";
    case SFX_REFUSED: return "refused";
    case SFX_SAVE: return "save";
    case SFX_MENU_MOVE: return "move";
    case SFX_MENU_CHOOSE: return "choose";
    default: return "flight";
    }
}

void noteScreenSound(int) {
    const SoundEffect heard = effectPlayingOn(effectChannel(SFX_MENU_MOVE));
    if (heard == SFX_NONE) return;
    std::printf("sound %s\n", nameOf(heard));
    mixerStopChannels();
}

std::vector<std::string> soundsHeard(const std::string& output) {
    std::vector<std::string> heard;
    for (size_t at = output.find("sound "); at != std::string::npos; at = output.find("sound ", at + 1))
        heard.push_back(output.substr(at + 6, output.find('\n', at) - at - 6));
    return heard;
}

struct Inputs {
    std::vector<ScenarioInput> list;
    int frame = 3;
    Inputs& press(int key) {
        list.push_back({.frame = frame, .kind = ScenarioInput::KeyDown, .code = key});
        list.push_back({.frame = frame + 1, .kind = ScenarioInput::KeyUp, .code = key});
        frame += 10;
        return *this;
    }
    // The base screen's pointer is its cursor's top left; the hot box lies 16 pixels inside.
    Inputs& point(int x, int y) {
        list.push_back({.frame = frame, .kind = ScenarioInput::PointerMove, .x = x - 16, .y = y - 16});
        frame += 10;
        return *this;
    }
    Inputs& click(int x, int y) {
        point(x, y);
        list.push_back({.frame = frame, .kind = ScenarioInput::MouseDown, .code = 1, .x = x - 16, .y = y - 16});
        frame += 10;
        return *this;
    }
};

ScenarioResult runWithSound(void (*screen)(), const Inputs& inputs) {
    Scenario s;
    s.package = startupPackage();
    s.entry = [screen] {
        startEngineForTests();
        campaignOptions.soundOn = 1;
        campaignOptions.musicOn = 0;
        screen();
        std::exit(0);
    };
    s.inputs = inputs.list;
    s.onFrame = noteScreenSound;
    s.maxFrames = inputs.frame + 20;
    return runScenario(s);
}

} // namespace

TEST(ScreenSounds, TheTitleMenuBlipsOnEveryMoveAndClicksOnEveryChoice) {
    ASSERT_ENGINE_STARTS();
    Inputs in;
    in.press(KEY_LCTRL);                // skips the logos: no choice yet
    in.press(KEY_DOWN).press(KEY_DOWN); // START, OPTIONS, QUIT
    in.press(KEY_UP).press(KEY_RETURN); // back to OPTIONS, into its menu
    in.press(KEY_ESCAPE);               // back out
    ScenarioResult r = runWithSound([] { runTitleScreen(); }, in);
    ASSERT_EQ(r.exitStatus, 0) << r.output << r.errors;
    EXPECT_EQ(soundsHeard(r.output), (std::vector<std::string>{"move", "move", "move", "choose", "choose"}))
        << r.output;
}

// The icon bar is the base screen's menu; the shop and the save panel have their own sounds.
TEST(ScreenSounds, TheBaseScreenSoundsItsIconsTheShopAndTheSavePanel) {
    ASSERT_ENGINE_STARTS();
    constexpr int SHOP_ICON_X = 440 + 16, SAVE_ICON_X = 350 + 16, ICON_Y = 500 + 16;
    Inputs in;
    in.click(SHOP_ICON_X, ICON_Y); // onto the icon, then chosen
    in.click(100 + 16, 258 + 12);  // the plasma cannon: chosen
    constexpr int BUY_X = SHOP_BUY_BUTTON.x + SHOP_BUY_BUTTON.w / 2, BUY_Y = SHOP_BUY_BUTTON.y + SHOP_BUY_BUTTON.h / 2;
    in.click(BUY_X, BUY_Y);        // bought for 2000 of the 3000
    in.click(BUY_X, BUY_Y);        // another is more than is left
    in.click(SAVE_ICON_X, ICON_Y); // onto the save icon, chosen
    in.click(300, 127);            // the first slot
    in.click(265, 377);            // SAVE
    ScenarioResult r = runWithSound(
        [] {
            game.cash = 3000;
            runBaseScreen();
        },
        in);
    ASSERT_EQ(r.exitStatus, 0) << r.output << r.errors;
    EXPECT_EQ(soundsHeard(r.output), (std::vector<std::string>{"move", "choose", "choose", "buy", "refused", "move",
                                                               "choose", "choose", "save"}))
        << r.output;
}
