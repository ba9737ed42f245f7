// The pages of OPTIONS in the real game: fire rebound on the Controls page flies by its new key and
// not the old one, a clash swapped and the defaults given back, the settings file written at once;
// a recording of a run on rebound keys plays back exactly on the defaults; the typed codes keep
// their letters; --fullscreen and --window for one run; the Audio page heard as it changes.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include "campaign/optionspages.h"
#include "core/audio.h"
#include "core/bindings.h"
#include "core/controlnames.h"
#include "core/engine.h"
#include "core/images.h"
#include "core/mixer.h"
#include "game/startup.h"
#include "scenario.h"
#include "state/gamestate.h"

namespace {

// A key pressed once its screen is up, four frames after the last one.
struct Press {
    int screen;
    int key;
};

struct Script {
    std::deque<Press> presses;
    int gap = 0;
    int releaseKey = 0;
    int flightFrames = 0;
    void (*inFlight)(int frame) = nullptr;
    int screen = SCREEN_NONE;
};

Script script;

void step() {
    // A screen drops what was pressed while it opened.
    if (engine.screen != script.screen) {
        script.screen = engine.screen;
        script.gap = 8;
    }
    if (script.releaseKey) {
        scenarioPress(ScenarioInput::KeyUp, script.releaseKey);
        script.releaseKey = 0;
        return;
    }
    if (engine.screen == SCREEN_FLIGHT && script.inFlight && script.presses.empty()) {
        script.inFlight(script.flightFrames++);
        return;
    }
    if (script.gap > 0 || script.presses.empty()) {
        script.gap--;
        return;
    }
    if (script.presses.front().screen != engine.screen) return;
    scenarioPress(ScenarioInput::KeyDown, script.presses.front().key);
    script.releaseKey = script.presses.front().key;
    script.presses.pop_front();
    script.gap = 4;
}

std::deque<Press> toTheControlsPage() {
    return {
        {SCREEN_INTRO, KEY_RETURN}, {SCREEN_TITLE, KEY_RETURN}, // the logos cut short
        {SCREEN_TITLE, KEY_DOWN},                               // OPTIONS, without a save next to START NEW GAME
        {SCREEN_TITLE, KEY_RETURN}, {SCREEN_TITLE, KEY_DOWN},   {SCREEN_TITLE, KEY_DOWN},
        {SCREEN_TITLE, KEY_DOWN},   {SCREEN_TITLE, KEY_DOWN}, // CONTROLS
        {SCREEN_TITLE, KEY_RETURN},
    };
}

void pressDown(std::deque<Press>& presses, int times) {
    for (int i = 0; i < times; i++) presses.push_back({SCREEN_OPTIONS, KEY_DOWN});
}

// Out of the page and the options menu, START NEW GAME, the cutscene skipped, the briefing read.
void intoTheFirstFlight(std::deque<Press>& presses) {
    for (Press press : std::initializer_list<Press>{{SCREEN_OPTIONS, KEY_ESCAPE},
                                                    {SCREEN_TITLE, KEY_ESCAPE},
                                                    {SCREEN_TITLE, KEY_RETURN},
                                                    {SCREEN_CUTSCENE, KEY_ESCAPE},
                                                    {SCREEN_BRIEFING, KEY_LCTRL}})
        presses.push_back(press);
}

std::string settingsFileOf(const ScenarioResult& r) { return readFile(r.workDir + "/settings.txt"); }

Scenario scenarioOf(std::deque<Press> presses, void (*inFlight)(int), int maxFrames) {
    Scenario s;
    s.args = {"-noaudio"};
    s.seed = 3;
    s.keepWorkDir = true;
    s.maxFrames = maxFrames;
    s.onFrame = [presses, inFlight, started = false](int) mutable {
        if (!started) {
            script = Script{.presses = presses, .inFlight = inFlight};
            started = true;
        }
        step();
    };
    return s;
}

} // namespace

TEST(OptionsPages, FireReboundOnTheControlsPageFiresByItsNewKeyAndNotTheOld) {
    ASSERT_ENGINE_STARTS();
    std::deque<Press> presses = toTheControlsPage();
    pressDown(presses, ACTION_FIRE);
    presses.push_back({SCREEN_OPTIONS, KEY_RETURN});
    presses.push_back({SCREEN_OPTIONS, 'f'});
    intoTheFirstFlight(presses);
    // Held Ctrl for a second, then F: the shots fired after each.
    auto inFlight = [](int frame) {
        if (frame == 30) scenarioPress(ScenarioInput::KeyDown, KEY_LCTRL);
        if (frame == 90) {
            std::printf("shots after Ctrl %d\n", game.shotsFired);
            scenarioPress(ScenarioInput::KeyUp, KEY_LCTRL);
        }
        if (frame == 92) scenarioPress(ScenarioInput::KeyDown, 'f');
        if (frame == 152) {
            std::printf("shots after F %d\n", game.shotsFired);
            std::printf("prompt %s\n", controlPrompt(SHOWN_FIRE).c_str());
            std::exit(0);
        }
    };
    ScenarioResult r = runScenario(scenarioOf(presses, inFlight, 20000));
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.output.find("shots after Ctrl 0\n"), std::string::npos) << r.output;
    const size_t after = r.output.find("shots after F ");
    ASSERT_NE(after, std::string::npos) << r.output;
    EXPECT_GT(std::atoi(r.output.c_str() + after + 14), 0) << r.output;
    EXPECT_NE(r.output.find("prompt F (PAD: A)"), std::string::npos);
    EXPECT_NE(settingsFileOf(r).find("\nfire_key = F\n"), std::string::npos) << settingsFileOf(r);
}

TEST(OptionsPages, AClashIsSwappedEscapeKeepsALineAndResetGivesTheDefaultsBack) {
    ASSERT_ENGINE_STARTS();
    std::deque<Press> presses = toTheControlsPage();
    pressDown(presses, ACTION_FIRE);
    presses.push_back({SCREEN_OPTIONS, KEY_RETURN});
    presses.push_back({SCREEN_OPTIONS, KEY_SPACE}); // secondary's: it takes Ctrl
    pressDown(presses, ACTION_CHOOSE - ACTION_FIRE);
    presses.push_back({SCREEN_OPTIONS, KEY_RETURN});
    presses.push_back({SCREEN_OPTIONS, 'q'}); // the menus leave the letters to the typed codes
    presses.push_back({SCREEN_OPTIONS, KEY_RETURN});
    presses.push_back({SCREEN_OPTIONS, KEY_ESCAPE}); // waits no more, changes nothing
    // Each child line: what the bindings were after the presses so far.
    Scenario s = scenarioOf(presses, nullptr, 600);
    s.onFrame = [presses, started = false, said = std::string()](int) mutable {
        if (!started) {
            script = Script{.presses = presses};
            started = true;
        }
        step();
        const std::string now =
            actionKeyName(ACTION_FIRE) + "/" + actionKeyName(ACTION_SECONDARY) + "/" + actionKeyName(ACTION_CHOOSE);
        if (now != said) std::printf("bound %s\n", now.c_str());
        said = now;
        if (script.presses.empty() && script.gap < -10) {
            std::printf("settings %s\n", readFile("settings.txt").find("fire_key = Space") != std::string::npos
                                             ? "swapped"
                                             : "not written");
            std::exit(0);
        }
    };
    ScenarioResult r = runScenario(s);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.output.find("bound Ctrl/Space/Ctrl\nbound Space/Ctrl/Ctrl\nsettings swapped\n"), std::string::npos)
        << r.output;

    // RESET TO DEFAULTS, the row after the last action.
    std::deque<Press> reset = toTheControlsPage();
    pressDown(reset, ACTION_COUNT);
    reset.push_back({SCREEN_OPTIONS, KEY_RETURN});
    Scenario again = scenarioOf(reset, nullptr, 300);
    again.workDir = r.workDir;
    ScenarioResult after = runScenario(again);
    EXPECT_NE(settingsFileOf(after).find("\nfire_key = Ctrl\nfire_pad = A\nsecondary_key = Space\n"), std::string::npos)
        << settingsFileOf(after);
}

TEST(OptionsPages, ARunOnReboundKeysPlaysBackExactlyOnTheDefaults) {
    ASSERT_ENGINE_STARTS();
    const std::string folder = makeTempDir("qv-rebound");
    writeFile(folder + "/settings.txt", "fire_key = F\nautofire = on\ntarget_arrow = off\n");
    std::deque<Press> presses = {{SCREEN_INTRO, KEY_RETURN},
                                 {SCREEN_TITLE, KEY_RETURN},
                                 {SCREEN_TITLE, KEY_RETURN},
                                 {SCREEN_CUTSCENE, KEY_ESCAPE},
                                 {SCREEN_BRIEFING, KEY_LCTRL}};
    // One press of F: autofire keeps the cannon going; the pilot's arrows steer a little.
    auto inFlight = [](int frame) {
        if (frame == 10) scenarioPress(ScenarioInput::KeyDown, 'f');
        if (frame == 12) scenarioPress(ScenarioInput::KeyUp, 'f');
        if (frame == 40) scenarioPress(ScenarioInput::KeyDown, KEY_UP);
        if (frame == 80) scenarioPress(ScenarioInput::KeyUp, KEY_UP);
        if (frame == 300) {
            std::printf("shots %d\n", game.shotsFired);
            scenarioPress(ScenarioInput::Quit, 0);
        }
    };
    const std::string recording = folder + "/rebound.qvr";
    Scenario s = scenarioOf(presses, inFlight, 20000);
    s.workDir = folder;
    s.args = {"-noaudio", "--record", recording};
    ScenarioResult r = runScenario(s);
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    const size_t shots = r.output.find("shots ");
    ASSERT_NE(shots, std::string::npos) << r.output;
    EXPECT_GE(std::atoi(r.output.c_str() + shots + 6), 15) << "autofire fires a volley every 15 frames all along";

    Scenario replay;
    replay.args = {"--replay", recording, "--fast"};
    replay.workDir = makeTempDir("qv-rebound-replay"); // no settings of its own: the defaults
    ScenarioResult back = runScenario(replay);
    EXPECT_EQ(back.exitStatus, 0) << back.output << back.errors;
    EXPECT_NE(back.output.find(", as recorded;"), std::string::npos) << back.output;
}

TEST(OptionsPages, TypedCodesStayOnTheLettersWhateverTheFlightBindings) {
    ASSERT_ENGINE_STARTS();
    const std::string folder = makeTempDir("qv-letters");
    // The cheat word's letters given to flight: typed on the title they are still letters.
    writeFile(folder + "/settings.txt", "fire_key = q\nup_key = u\nleft_key = i\nspread_key = l\n");
    std::deque<Press> presses = {{SCREEN_INTRO, KEY_RETURN}, {SCREEN_TITLE, KEY_RETURN}};
    for (const char* c = "quillfrogmazelyn"; *c; c++) presses.push_back({SCREEN_TITLE, *c});
    Scenario s = scenarioOf(presses, nullptr, 600);
    s.workDir = folder;
    s.onFrame = [presses, started = false](int) mutable {
        if (!started) {
            script = Script{.presses = presses};
            started = true;
        }
        step();
        if (script.presses.empty() && script.gap < -5) {
            std::printf("unlocked %d, fire on %s\n", engine.cheatMenuUnlocked, actionKeyName(ACTION_FIRE).c_str());
            std::exit(0);
        }
    };
    ScenarioResult r = runScenario(s);
    EXPECT_NE(r.output.find("unlocked 1, fire on Q\n"), std::string::npos) << r.output;
}

TEST(OptionsPages, FullscreenAndWindowChooseForOneRunAndConfKeepsThePlayersChoice) {
    ASSERT_ENGINE_STARTS();
    struct Case {
        const char* option;
        const char* conf;
        int thisRun;
    } cases[] = {{"--fullscreen", "0 1 1\n", 1}, {"--window", "1 1 1\n", 0}};
    for (const Case& c : cases) {
        Scenario s;
        s.workDir = makeTempDir("qv-display-switch");
        writeFile(s.workDir + "/conf", c.conf);
        s.args = {c.option};
        s.maxFrames = 3;
        s.onFrame = [](int frame) {
            if (frame == 2) std::printf("full screen %d\n", campaignOptions.fullScreen);
        };
        ScenarioResult r = runScenario(s);
        EXPECT_NE(r.output.find("full screen " + std::to_string(c.thisRun) + "\n"), std::string::npos) << c.option;
        EXPECT_EQ(readFile(s.workDir + "/conf"), c.conf) << c.option << ": the setting stays as it was";
    }
}

// What a frame started on any channel, named; each is silenced once noted, so a sound started
// again later is heard again.
static void noteSounds(int) {
    for (int channel = 0; channel < MIXER_CHANNELS; channel++) {
        const SoundEffect heard = effectPlayingOn(channel);
        if (heard == SFX_MENU_MOVE) std::printf("sound move\n");
        if (heard == SFX_MENU_CHOOSE) std::printf("sound choose\n");
        if (heard == SFX_ITEM) std::printf("sound sample at %d\n", audioLevels.effects);
    }
    mixerStopChannels();
}

TEST(OptionsPages, TheAudioPageIsHeardAtOnceAndAnEffectsStepPlaysASampleAtItsLevel) {
    ASSERT_ENGINE_STARTS();
    Scenario s;
    s.package = startupPackage();
    s.entry = [] {
        startEngineForTests();
        campaignOptions.soundOn = 1;
        campaignOptions.musicOn = 0;
        replaceBackdrop("gfx/spirit.jpg");
        runOptionsPage(PAGE_AUDIO, 1);
        std::exit(0);
    };
    int frame = 3;
    for (int key : {KEY_DOWN, KEY_LEFT, KEY_LEFT, KEY_DOWN, KEY_DOWN, KEY_LEFT, KEY_ESCAPE}) {
        s.inputs.push_back({.frame = frame, .kind = ScenarioInput::KeyDown, .code = key});
        s.inputs.push_back({.frame = frame + 1, .kind = ScenarioInput::KeyUp, .code = key});
        frame += 10;
    }
    s.onFrame = noteSounds;
    s.maxFrames = frame + 20;
    ScenarioResult r = runScenario(s);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.output.find("sound move\nsound sample at 9\nsound sample at 8\nsound move\nsound move\nsound choose\n"),
              std::string::npos)
        << r.output;
}
