// screentour: plays every screen of the game headless on the virtual clock and saves a picture
// of each: the intro, the logos and the title menu, a cutscene, the briefing, a busy battle, the
// pause, the summary, the base screen with each of its panels, the credits and the game over.
// Usage: screentour FOLDER [DOCS_FOLDER]. With DOCS_FOLDER it also writes the README's three
// pictures there at half size. Review pictures, not part of the package.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "autopilot.h"
#include "campaign/basescreen.h"
#include "campaign/optionspages.h"
#include "campaign/progress.h"
#include "campaign/shop.h"
#include "core/audio.h"
#include "core/bindings.h"
#include "core/images.h"
#include "game/title.h"
#include "game/startup.h"
#include "platform/platform.h"
#include "scenario.h"
#include "state/gamestate.h"
#include "story/briefing.h"
#include "story/cutscene.h"
#include "story/missions.h"
#include "story/pages.h"

namespace fs = std::filesystem;

namespace {

struct Shot {
    int frame;
    std::string name;
};

ScenarioInput shotAt(int frame, const std::string& path) {
    return {.frame = frame, .kind = ScenarioInput::Screenshot, .path = path};
}

ScenarioInput keyAt(int frame, int key) { return {.frame = frame, .kind = ScenarioInput::KeyDown, .code = key}; }

// Runs one part of the game in a child, saving the listed frames; extra input as given.
int runPart(const std::string& folder, std::function<void()> entry, const std::vector<Shot>& shots,
            std::vector<ScenarioInput> inputs = {}) {
    Scenario s;
    s.args = {"-noaudio"};
    s.entry = std::move(entry);
    int last = 0;
    for (const Shot& shot : shots) {
        inputs.push_back(shotAt(shot.frame, folder + "/" + shot.name + ".png"));
        last = std::max(last, shot.frame);
    }
    s.inputs = std::move(inputs);
    s.maxFrames = last + 2;
    return static_cast<int>(runScenario(s).screenshots.size());
}

// The whole game from its start: the intro, skipped; the maker's logo; Enter skips the rest.
int tourTheOpening(const std::string& folder) {
    return runPart(folder, nullptr, {{150, "01_intro"}, {400, "02_logos"}, {430, "03_title_menu"}},
                   {keyAt(160, KEY_LCTRL),
                    {.frame = 161, .kind = ScenarioInput::KeyUp, .code = KEY_LCTRL},
                    keyAt(420, KEY_RETURN),
                    {.frame = 421, .kind = ScenarioInput::KeyUp, .code = KEY_RETURN}});
}

int tourACutscene(const std::string& folder) {
    return runPart(folder,
                   [] {
                       startEngineForTests();
                       playCutscene(1);
                       std::exit(0);
                   },
                   {{300, "04_cutscene"}});
}

// Mission 11 in Eyananth: the briefing, the battle round the command ship with its debris
// trails, a pause, and the summary of the win.
int tourAMission(const std::string& folder) {
    AutopilotRun run;
    run.mission = 11;
    run.loadout = campaignLoadout(run.mission);
    run.confirmAfterFrame = 120;
    run.stayForSummary = true;
    run.summaryPicture = folder + "/08_summary.png";
    run.extraInputs = {shotAt(100, folder + "/05_briefing.png"),
                       shotAt(822, folder + "/06a_battle_large_wreck.png"),
                       shotAt(880, folder + "/06_battle.png"),
                       keyAt(1000, KEY_P),
                       shotAt(1002, folder + "/07_paused.png"),
                       keyAt(1004, KEY_ESCAPE),
                       shotAt(1006, folder + "/07a_abandon_question.png"),
                       keyAt(1008, 'n'),
                       keyAt(1010, KEY_P)};
    return static_cast<int>(flyMission(run).screenshots.size());
}

// The same fight without the cheats' unlimited shield, at a hit: the shield bar flashes and the
// picture shakes.
int tourAHit(const std::string& folder) {
    AutopilotRun run;
    run.mission = 11;
    run.cheats = false;
    run.loadout = campaignLoadout(run.mission);
    run.confirmAfterFrame = 120;
    run.extraInputs = {shotAt(521, folder + "/06b_battle_hit.png")};
    run.maxFrames = 523;
    return static_cast<int>(flyMission(run).screenshots.size());
}

// The pointer puts the centre of its hot box on the icon of bar slot k.
ScenarioInput clickIcon(int frame, int slot) {
    return {.frame = frame, .kind = ScenarioInput::MouseDown, .code = 1, .x = 96 + 90 * slot - 16, .y = 516 - 16};
}

int tourTheBase(const std::string& folder) {
    const char* const panels[] = {
        "", "", "10_base_status", "11_base_save", "12_base_shop", "13_base_comms", "14_base_options"};
    std::vector<Shot> shots = {{20, "09_base_map"}};
    std::vector<ScenarioInput> clicks;
    for (int slot = 2; slot <= 6; ++slot) {
        int frame = 20 + 12 * (slot - 1);
        clicks.push_back(clickIcon(frame, slot));
        shots.push_back({frame + 8, panels[slot]});
    }
    return runPart(
        folder,
        [] {
            startEngineForTests();
            game.system = 1;
            assignSystemMissions(1);
            game.currentPlanet = 0;
            game.targetPlanet = 3;
            game.shieldLevel = 4;
            runBaseScreen();
            std::exit(0);
        },
        shots, clicks);
}

// The pointer's hot box centred on a screen point, moved there or clicking there.
ScenarioInput pointAt(int frame, int x, int y) {
    return {.frame = frame, .kind = ScenarioInput::PointerMove, .x = x - 16, .y = y - 16};
}
ScenarioInput clickAt(int frame, int x, int y) {
    return {.frame = frame, .kind = ScenarioInput::MouseDown, .code = 1, .x = x - 16, .y = y - 16};
}

// The shop as a newcomer meets it: an item named and priced under the pointer, then one chosen
// with the pointer on its BUY button.
int tourTheShop(const std::string& folder) {
    constexpr int PLASMA_CELLS_X = 350 + 26, PLASMA_CELLS_Y = 198 + 14;
    constexpr int CANNON_X = 100 + 26, CANNON_Y = 258 + 14;
    return runPart(folder,
                   [] {
                       startEngineForTests();
                       game.system = 1;
                       assignSystemMissions(1);
                       game.currentPlanet = game.targetPlanet = 0;
                       game.cash = 3000;
                       runBaseScreen();
                       std::exit(0);
                   },
                   {{30, "12a_base_shop_hover"}, {50, "12b_base_shop_chosen"}},
                   {clickIcon(10, 4), pointAt(25, PLASMA_CELLS_X, PLASMA_CELLS_Y), clickAt(35, CANNON_X, CANNON_Y),
                    pointAt(40, SHOP_BUY_BUTTON.x + 60, SHOP_BUY_BUTTON.y + 12)});
}

// The first mission's briefing, which teaches the controls in its empty information box.
int tourTheFirstBriefing(const std::string& folder) {
    return runPart(folder,
                   [] {
                       startEngineForTests();
                       game.missionNumber = 0;
                       beginMission(0);
                       showBriefing();
                       std::exit(0);
                   },
                   {{60, "05a_first_briefing"}});
}

// The statistics once they have scrolled up to the panel's header.
int tourTheStatusScroll(const std::string& folder) {
    return runPart(folder,
                   [] {
                       startEngineForTests();
                       game.system = 1;
                       assignSystemMissions(1);
                       game.currentPlanet = game.targetPlanet = 0;
                       runBaseScreen();
                       std::exit(0);
                   },
                   {{1240, "10a_base_status_scrolled"}}, {clickIcon(20, 2)});
}

// The attract loop's page between its demos.
int tourHowToPlay(const std::string& folder) {
    return runPart(folder,
                   [] {
                       startEngineForTests();
                       showHowToPlay();
                       std::exit(0);
                   },
                   {{30, "03a_how_to_play"}});
}

int tourTheStoryPages(const std::string& folder) {
    int taken = runPart(folder,
                        [] {
                            startEngineForTests();
                            showCredits();
                            std::exit(0);
                        },
                        {{400, "15_credits"}});
    return taken + runPart(folder,
                           [] {
                               startEngineForTests();
                               showGameOver();
                               std::exit(0);
                           },
                           {{40, "16_game_over"}});
}

ScenarioInput keyUpAt(int frame, int key) { return {.frame = frame, .kind = ScenarioInput::KeyUp, .code = key}; }

// The title's OPTIONS menu, and each page of it over the title's backdrop: the Controls page with
// fire just moved onto Space, swapped with the secondary weapon.
int tourTheOptions(const std::string& folder) {
    std::vector<ScenarioInput> toOptions;
    toOptions.push_back(keyAt(20, KEY_DOWN)); // without a save, OPTIONS is next to START NEW GAME
    toOptions.push_back(keyAt(28, KEY_RETURN));
    toOptions.push_back(keyUpAt(29, KEY_RETURN));
    int taken = runPart(
        folder,
        [] {
            startEngineForTests();
            runTitleScreen(TITLE_MENU_AT_ONCE);
            std::exit(0);
        },
        {{40, "17_title_options"}}, toOptions);
    const char* const names[OPTIONS_PAGE_COUNT] = {"18_controls", "19_audio", "20_game", "21_display"};
    for (int page = 0; page < OPTIONS_PAGE_COUNT; page++) {
        std::vector<ScenarioInput> inputs;
        if (page == PAGE_CONTROLS) {
            int frame = 4;
            for (int line = 0; line < ACTION_FIRE; line++, frame += 2) inputs.push_back(keyAt(frame, KEY_DOWN));
            inputs.push_back(keyAt(frame, KEY_RETURN));
            inputs.push_back(keyUpAt(frame + 1, KEY_RETURN));
            inputs.push_back(keyAt(frame + 3, KEY_SPACE));
            inputs.push_back(keyUpAt(frame + 4, KEY_SPACE));
        }
        if (page == PAGE_AUDIO)
            for (int frame : {4, 6, 8}) inputs.push_back(keyAt(frame, KEY_DOWN));
        taken += runPart(
            folder,
            [page] {
                startEngineForTests();
                replaceBackdrop("gfx/spirit.jpg");
                if (page == PAGE_AUDIO) audioLevels.effects = 6;
                runOptionsPage(OptionsPage(page), 1);
                std::exit(0);
            },
            {{40, names[page]}}, inputs);
    }
    return taken;
}

// The README's pictures: half size, so they sit side by side.
bool writeHalfSize(const std::string& from, const std::string& to) {
    SDL_Surface* full = IMG_Load(from.c_str());
    if (!full) return false;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(full, SDL_PIXELFORMAT_XRGB8888, 0);
    SDL_Surface* half = SDL_CreateRGBSurfaceWithFormat(0, rgb->w / 2, rgb->h / 2, 32, SDL_PIXELFORMAT_XRGB8888);
    for (int y = 0; y < half->h; ++y)
        for (int x = 0; x < half->w; ++x) {
            unsigned sum[3] = {0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                Uint32 p = static_cast<Uint32*>(rgb->pixels)[(2 * y + k / 2) * rgb->pitch / 4 + 2 * x + k % 2];
                for (int c = 0; c < 3; ++c) sum[c] += (p >> (8 * c)) & 0xFF;
            }
            static_cast<Uint32*>(half->pixels)[y * half->pitch / 4 + x] =
                (sum[2] / 4) << 16 | (sum[1] / 4) << 8 | sum[0] / 4;
        }
    bool written = IMG_SavePNG(half, to.c_str()) == 0;
    SDL_FreeSurface(half);
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(full);
    return written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: screentour FOLDER [DOCS_FOLDER]\n");
        return 2;
    }
    std::string folder = argv[1];
    fs::create_directories(folder);
    constexpr int kExpected = 29;
    int taken = tourTheOpening(folder) + tourACutscene(folder) + tourAMission(folder) + tourAHit(folder) +
                tourHowToPlay(folder) + tourTheBase(folder) + tourTheShop(folder) + tourTheFirstBriefing(folder) +
                tourTheStatusScroll(folder) + tourTheStoryPages(folder) + tourTheOptions(folder);
    taken += fs::exists(folder + "/08_summary.png");
    std::printf("screentour: %d of %d screens into %s\n", taken, kExpected, folder.c_str());
    if (argc == 3) {
        std::string docs = argv[2];
        fs::create_directories(docs);
        const char* const chosen[][2] = {{"03_title_menu", "title"}, {"06_battle", "battle"}, {"09_base_map", "base"}};
        for (const auto& pick : chosen)
            if (!writeHalfSize(folder + "/" + pick[0] + ".png", docs + "/" + pick[1] + ".png")) {
                std::fprintf(stderr, "screentour: no %s to shrink\n", pick[0]);
                return 1;
            }
    }
    return taken == kExpected ? 0 : 1;
}
