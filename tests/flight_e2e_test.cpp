// End-to-end flight: the real mission section run headless on the virtual clock in a child
// process, on a small package of its own, driven by scripted input. The child prints what it
// sees; the test reads those lines.
#include <gtest/gtest.h>
#include <SDL_image.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include "scenario.h"
#include "state/sections.h"
#include "state/cheats.h"
#include "state/gamestate.h"
#include "core/engine.h"
#include "game/flightloop.h"
#include "game/startup.h"
#include "flight/collectables.h"
#include "state/craft.h"
#include "flight/fleet.h"
#include "flight/weapons.h"
#include "state/mission.h"
#include "flight/objectlists.h"

namespace fs = std::filesystem;

namespace {

// The entry in flightScenario sets this before it calls `prepare`, so a test can still choose
// another mission, as the end-timer test does with mission 5.
constexpr int FLIGHT_MISSION = 3;

// Writes a PNG of one flat colour. The target folder has to exist first, because saving a PNG does
// not create it; flightPackage makes gfx before the first call.
void writeImage(const fs::path& path, int w, int h, Uint8 red, Uint8 green, Uint8 blue) {
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(image, nullptr, SDL_MapRGB(image->format, red, green, blue));
    IMG_SavePNG(image, path.c_str());
    SDL_FreeSurface(image);
}

// One mission in which nothing happens by itself: no fleet, no reinforcements, no primary
// objective, and one secondary objective that stays open, so the flight lasts until the test
// ends it.
std::string quietMission() {
    // The order of the records matters. The first three fill the primary objectives and the next
    // three the secondary ones, so the open record becomes mission.secondary[0], which the
    // end-timer test later marks as achieved to complete the mission.
    std::string text;
    for (int i = 0; i < 3; i++) text += "Nothing\n0 -1 -1 -2 1\n";
    text += "Destroy the raiders\n2 100 50 -2 0\n";
    for (int i = 0; i < 2; i++) text += "Nothing\n0 -1 -1 -2 1\n";
    return text + "-1\n";
}

// The start-up tree with a small flight stage: a ship, one enemy image, explosions, pickups,
// projectiles and faces, 28 quiet missions and an empty fleet.
const std::string& flightPackage() {
    // Built on the first call and reused for the rest of the process. A failed build leaves the
    // string empty, so the next call tries again.
    static std::string package;
    if (!package.empty()) return package;
    fs::path tree = makeTempDir("qv-flight-tree");
    // The copy has to come first: the files written below then land on top of the start-up tree's
    // own.
    fs::copy(startupTree(), tree, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(tree / "gfx");
    fs::create_directories(tree / "data");
    // The height of 16 is part of what EachWeaponFiresInItsPattern expects, since the rows its
    // shots leave from are measured from the ship's top.
    writeImage(tree / "gfx/razirud1.png", 30, 16, 90, 160, 255);
    writeImage(tree / "gfx/razirud2.png", 30, 16, 90, 160, 255);
    writeImage(tree / "gfx/enemy.png", 30, 16, 255, 80, 40);
    writeImage(tree / "gfx/spark.png", 8, 8, 255, 255, 120);
    writeImage(tree / "gfx/item.png", 12, 12, 40, 255, 40);
    writeImage(tree / "gfx/bolt.png", 10, 4, 120, 255, 255);
    writeImage(tree / "gfx/face.png", 40, 40, 200, 200, 200);
    // Together these entries name each index from 2 to 59 once. Index 20 is the only one with the
    // pickup image, so the loop skips it. The tests that build an enemy by hand take craft images
    // 2 and 3.
    std::string spirit = "2 gfx/enemy.png\n3 gfx/enemy.png\n20 gfx/item.png\n";
    for (int i = 4; i <= 59; i++)
        if (i != 20) spirit += std::to_string(i) + " gfx/enemy.png\n";
    writeFile((tree / "data/resources_spirit.dat").string(), spirit + "-1 end\n");
    std::string shared;
    // Images by index range: 4 to 23 explosions, 24 to 50 pickups, 51 to 86 projectiles, 90 to 96
    // faces. Indices 87 to 89 get no entry.
    for (int i = 4; i <= 23; i++) shared += std::to_string(i) + " gfx/spark.png\n";
    for (int i = 24; i <= 50; i++) shared += std::to_string(i) + " gfx/item.png\n";
    for (int i = 51; i <= 86; i++) shared += std::to_string(i) + " gfx/bolt.png\n";
    for (int i = 90; i <= 96; i++) shared += std::to_string(i) + " gfx/face.png\n";
    writeFile((tree / "data/resources_all.dat").string(), shared + "-1 end\n");
    for (int n = 0; n < MISSION_COUNT; n++) {
        char name[40];
        // The two names are padded differently: mission 3 is data/mission03.dat, but its fleet is
        // data/aliens3.dat.
        std::snprintf(name, sizeof name, "data/mission%.2d.dat", n);
        writeFile((tree / name).string(), quietMission());
        std::snprintf(name, sizeof name, "data/aliens%d.dat", n);
        writeFile((tree / name).string(), "-1\n");
    }
    std::string classes;
    // Each class gets the same 16 numbers, so the class index makes no difference in this package.
    // Tests that need a particular enemy set its fields by hand.
    for (int i = 0; i < CLASS_COUNT; i++) classes += "1 1 2 5 5 2 3 2 2 0 0 10 0 1 0 1\n";
    writeFile((tree / "data/aliens.dat").string(), classes);
    std::string folder = makeTempDir("qv-flight-pak");
    // The path is stored only if the build succeeded, so an empty result means failure; the
    // fixture's SetUp checks for that.
    if (buildPackage(tree.string(), folder + "/quorvantide.pak")) package = folder + "/quorvantide.pak";
    return package;
}

// The head is a placeholder that is not counted: a list whose head has no next node has length 0.
// The head itself must not be null.
template <typename Node> int listLengthOf(const Node* head) {
    int count = 0;
    for (const Node* node = head->next; node; node = node->next) count++;
    return count;
}

// The start-up tree with its real sprites, plus the quiet missions and empty fleets.
const std::string& battlePackage() {
    // Cached in the same way as flightPackage: one successful build serves the whole process, and
    // an empty string means there is no package yet.
    static std::string package;
    if (!package.empty()) return package;
    fs::path tree = makeTempDir("qv-battle-tree");
    fs::copy(startupTree(), tree, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(tree / "data");
    for (int n = 0; n < MISSION_COUNT; n++) {
        char name[40];
        std::snprintf(name, sizeof name, "data/mission%.2d.dat", n);
        // A mission file that came with the start-up tree is kept and only the absent ones are
        // filled in. The fleet files below are written in either case, so no enemies arrive except
        // those the test places.
        if (!fs::exists(tree / name)) writeFile((tree / name).string(), quietMission());
        std::snprintf(name, sizeof name, "data/aliens%d.dat", n);
        writeFile((tree / name).string(), "-1\n");
    }
    std::string folder = makeTempDir("qv-battle-pak");
    // Without the ship's sprite the tree has no real sprites to draw with, so no package is built
    // and the battle test fails on the empty path.
    if (fs::exists(tree / "gfx/razirud1.png") && buildPackage(tree.string(), folder + "/quorvantide.pak"))
        package = folder + "/quorvantide.pak";
    return package;
}

// The child's side of a flight scenario: `script` runs once per presented frame of the flight
// with the flight frame number; outside the flight the child keeps confirming screens.
Scenario flightScenario(std::function<void(int)> script, std::function<void()> prepare = {},
                        const std::string& package = flightPackage()) {
    Scenario scenario;
    scenario.package = package;
    scenario.maxFrames = 30000;
    // `prepare` is captured by copy because the scenario outlives this call. It runs after the
    // defaults are set and just before the mission, so whatever it sets wins.
    scenario.entry = [prepare] {
        // The child inherits whatever earlier tests left in the ship; the launch must set it.
        player = Craft{};
        // The reset above also clears the ship's sprite, which onFrame uses to tell that the
        // launch has happened. A sprite left over from an earlier test could start the script too
        // soon.
        startEngineForTests();
        campaignOptions.musicOn = 0;
        game.missionNumber = FLIGHT_MISSION;
        player.shield = 50;
        if (prepare) prepare();
        int next = runMission();
        // Tests read this line as values["returned"]. It appears only if the mission section comes
        // back, and std::exit then flushes the output for the parent to read.
        std::printf("returned %d\n", next);
        std::exit(0);
    };
    // One counter holds three states: both markers are negative, so a value of 0 or more means the
    // flight is on and is the number the script gets next.
    constexpr int NOT_YET = -1, FLIGHT_OVER = -2;
    // Shared, because std::function copies its callable: with a plain int, each copy of onFrame
    // would count frames of its own.
    auto flightFrame = std::make_shared<int>(NOT_YET);
    scenario.onFrame = [script, flightFrame](int frame) {
        // The flight counts as begun once the ship has a sprite and input is in plain mode. The
        // script's frame 0 is this same frame.
        if (*flightFrame == NOT_YET && player.sprite[0] && engine.inputMode == INPUT_PLAIN) *flightFrame = 0;
        // Checked before the script is called, so the script does not run on the frame that finds
        // the loop finished. FLIGHT_OVER differs from NOT_YET, so a later screen cannot start the
        // script a second time.
        if (*flightFrame >= 0 && loopState == LOOP_FINISHED) *flightFrame = FLIGHT_OVER;
        if (*flightFrame >= 0) {
            script((*flightFrame)++);
            return;
        }
        // Briefing, summary and game-over pages wait for a confirm.
        if (frame % 4 == 0)
            scenarioPress(ScenarioInput::KeyDown, KEY_LCTRL);
        else if (frame % 4 == 2)
            scenarioPress(ScenarioInput::KeyUp, KEY_LCTRL);
    };
    return scenario;
}

// What a lost mission leads to: the title, its menu up at once.
const char* const LOST = "4";
// Ties the text in LOST to the enumeration: if the section is renumbered, the build stops here
// instead of the tests failing one by one.
static_assert(SECTION_TITLE_MENU == 4);

// The quickest way out of a flight: pause, abandon, and yes when asked.
void abandonAt(int flightFrame, int now) {
    // To be called on each flight frame with the current number, since each call sends at most one
    // key. With flightFrame 810, P goes down at 810, Escape at 812 and Y at 814, so each key has a
    // frame to take effect before the next.
    if (now == flightFrame) scenarioPress(ScenarioInput::KeyDown, KEY_P);
    if (now == flightFrame + 2) scenarioPress(ScenarioInput::KeyDown, KEY_ESCAPE);
    if (now == flightFrame + 4) scenarioPress(ScenarioInput::KeyDown, 'y');
}

// "key value" lines printed by the child.
std::map<std::string, std::string> reported(const ScenarioResult& result) {
    // Splits each line at its first space and joins the values of a repeated key with bars, in
    // printed order: "state 0", "state 3", "state 2" become "0|3|2". Lines with no space are
    // dropped. A key that was never printed reads as an empty string.
    std::map<std::string, std::string> values;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        size_t space = line.find(' ');
        // The right side of += is evaluated before the left creates the entry, so the count is
        // still 0 for a key's first line and no bar is put in front of it.
        if (space != std::string::npos)
            values[line.substr(0, space)] += (values.count(line.substr(0, space)) ? "|" : "") + line.substr(space + 1);
    }
    return values;
}

class FlightEndToEnd : public ::testing::Test {
protected:
    // A fatal assertion in SetUp keeps the test body from running, so no flight starts on an empty
    // package path.
    void SetUp() override { ASSERT_FALSE(flightPackage().empty()) << "the fixture package could not be built"; }
};

TEST_F(FlightEndToEnd, ALaunchedShipMovesInItsBoxAndTheWorldScrollsPast) {
    Scenario scenario = flightScenario([](int f) {
        // Static so that it lasts from one frame's call to the next. The script runs only in the
        // child, so the parent's copy is never touched.
        static Collectable* marker;
        if (f == 0) {
            std::printf("launch %d %d\n", int(player.x), int(player.y));
            dropCollectable(650, 150, PICKUP_ORE, 1, 10000);
            // The new pickup is found at the tail of the list. With its own velocity set to zero,
            // whatever it moves afterwards is the scroll of the world.
            marker = lists.collectableTail;
            marker->dx = marker->dy = 0;
        }
        if (f == 1) scenarioPress(ScenarioInput::KeyDown, KEY_RIGHT);
        if (f == 2) scenarioPress(ScenarioInput::KeyDown, KEY_DOWN);
        if (f == 400) {
            std::printf("box %d %d\n", int(player.x), int(player.y));
            std::printf("scroll %.2f %.2f\n", engine.scrollVelocityX, engine.scrollVelocityY);
            std::printf("marker %d %d\n", int(marker->x), int(marker->y));
            // Right is let go before left goes down two frames later, so the two never pull
            // against each other.
            scenarioPress(ScenarioInput::KeyUp, KEY_RIGHT);
        }
        if (f == 401) scenarioPress(ScenarioInput::KeyUp, KEY_DOWN);
        if (f == 402) scenarioPress(ScenarioInput::KeyDown, KEY_LEFT);
        // Nothing has pressed up since down was released, so only x may differ from the reading at
        // frame 400.
        if (f == 800) std::printf("back %d %d facing %d\n", int(player.x), int(player.y), player.facing);
        abandonAt(810, f);
    });
    ScenarioResult result = runScenario(scenario);
    auto values = reported(result);
    EXPECT_EQ(values["launch"], "200 200") << result.output;
    EXPECT_EQ(values["box"], "700 500") << "held right and down: stopped at the box corner";
    EXPECT_EQ(values["scroll"], "-3.00 -3.00");
    int markerX = 0, markerY = 0;
    // Both numbers must be read before the bounds below mean anything; otherwise markerX and
    // markerY would still be 0.
    ASSERT_EQ(std::sscanf(values["marker"].c_str(), "%d %d", &markerX, &markerY), 2) << result.output;
    // The marker started at 650, 150, so it has to travel more than 850 pixels left and 150 up.
    // The bounds are loose, so they do not depend on how quickly the scroll builds up to 3.
    EXPECT_LT(markerX, -200) << "the world moved left past the ship";
    EXPECT_LT(markerY, 0);
    // Held left, the ship stops at the box's left edge, x 100, and facing 1 is the value for
    // looking left.
    EXPECT_EQ(values["back"], "100 500 facing 1");
    EXPECT_EQ(values["returned"], LOST) << "abandoning counts as a loss";
}

// Abandoning asks once: yes by Y, by Ctrl or the pad's A on YES, or by a click on it, ends the
// mission as lost; no by N, Escape, the pad's B, or choosing while the bar is on NO, where it
// starts, keeps the pause. The pause page says what abandoning does, in red.
TEST_F(FlightEndToEnd, TheAbandonQuestionTakesItsAnswerByKeysPadOrMouse) {
    using In = ScenarioInput;
    constexpr int YES_X = 325, YES_Y = 393; // the middle of the question's YES
    struct Case {
        const char* name;
        std::vector<In> answer; // from flight frame 14 on, one every other frame
        bool abandoned;
    } cases[] = {
        {"Y", {{.kind = In::KeyDown, .code = 'y'}}, true},
        {"N", {{.kind = In::KeyDown, .code = 'n'}}, false},
        {"Escape", {{.kind = In::KeyDown, .code = KEY_ESCAPE}}, false},
        {"Ctrl on NO", {{.kind = In::KeyDown, .code = KEY_LCTRL}}, false},
        {"left, Ctrl", {{.kind = In::KeyDown, .code = KEY_LEFT}, {.kind = In::KeyDown, .code = KEY_LCTRL}}, true},
        {"pad left, A", {{.kind = In::ButtonDown, .code = PAD_LEFT}, {.kind = In::ButtonDown, .code = PAD_FIRE}}, true},
        {"pad B", {{.kind = In::ButtonDown, .code = PAD_SECONDARY}}, false},
        {"a click on YES", {{.kind = In::MouseDown, .code = MOUSE_BUTTON_LEFT, .x = YES_X, .y = YES_Y}}, true},
    };
    // The cases share one folder and one picture name. The question looks the same in each, since
    // it is taken before the first answer, so one picture is enough for the colour checks at the
    // end.
    const std::string folder = makeTempDir("qv-abandon");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<In> answer = c.answer;
        const std::string shots = folder;
        Scenario scenario = flightScenario([answer, shots](int f) {
            if (f == 10) scenarioPress(In::KeyDown, KEY_P);
            if (f == 12) scenarioPress(In::ButtonDown, PAD_BACK); // the pad's abandon
            // Falls between the press that raises the question at 12 and the first answer at 14,
            // so the question is still open with the bar where it started.
            if (f == 13) scenarioInject({.kind = In::Screenshot, .path = shots + "/asked.png"});
            for (size_t i = 0; i < answer.size(); i++)
                if (f == 14 + 2 * int(i)) scenarioInject(answer[i]);
            // After a yes the flight is over and the script no longer runs, so this line is
            // missing and "after" reads as empty. After a no it must say paused; flying would mean
            // the answer had also ended the pause.
            if (f == 40) std::printf("after %s\n", engine.paused ? "paused" : "flying");
            // Gets the refused cases out by asking again and saying yes. No P is needed because
            // the flight is still paused. This is why each case, refused or not, returns LOST.
            if (f == 44) scenarioPress(In::KeyDown, KEY_ESCAPE);
            if (f == 46) scenarioPress(In::KeyDown, 'y');
        });
        ScenarioResult result = runScenario(scenario);
        auto values = reported(result);
        EXPECT_EQ(values["after"], c.abandoned ? "" : "paused") << result.output;
        EXPECT_EQ(values["returned"], LOST);
    }
    SDL_Surface* asked = loadSavedFrame(folder + "/asked.png");
    ASSERT_NE(asked, nullptr);
    int red = 0, question = 0;
    // Looks for the warning by colour rather than by reading it: the band is 600 by 16 pixels, and
    // more than 200 of its 9600 must be strongly red.
    for (int y = 310; y < 326; y++)
        for (int x = 100; x < 700; x++) {
            const FrameColour p = savedFramePixel(asked, x, y);
            red += p.r > 200 && p.g < 60 && p.b < 60;
        }
    // The same for the question, which is drawn in near white: more than 200 of the 5600 pixels in
    // this band.
    for (int y = 352; y < 366; y++)
        for (int x = 200; x < 600; x++) {
            const FrameColour p = savedFramePixel(asked, x, y);
            question += p.r > 200 && p.g > 200 && p.b > 200;
        }
    SDL_FreeSurface(asked);
    EXPECT_GT(red, 200) << "the pause page says abandoning ends the game";
    EXPECT_GT(question, 200) << "the question";
    removeTree(folder);
}

// Nine trials share one flight, 120 frames apart: the first starts at frame 1, the second at 121,
// the last at 961. Each clears the lists, presses one fire key and records the first shots that
// appear.
TEST_F(FlightEndToEnd, EachWeaponFiresInItsPattern) {
    // Weapon index, whether the charge is held before the release, the control.
    static const int trials[][2] = {{0, 0}, {5, 0}, {6, 0}, {7, 0}, {9, 0}, {10, 1}, {11, 0}, {12, 0}, {13, 0}};
    Scenario scenario = flightScenario([](int f) {
        // `trial` is the row of `trials` being fired and is -1 until frame 1; `start` is the frame
        // that trial began on.
        static int trial = -1, start = 0;
        static bool seen;
        if (trial < int(std::size(trials)) && (f == 1 || (trial >= 0 && f == start + 120))) {
            trial++;
            start = f;
            seen = false;
            if (trial == int(std::size(trials))) {
                scenarioPress(ScenarioInput::KeyDown, KEY_P);
                return;
            }
            // Removes what the previous trial left in the air, so the first projectile found in
            // the list belongs to this weapon.
            resetLists();
            int weapon = trials[trial][0];
            player.ammo[0] = 0;
            // Weapon 0 is fired with Ctrl and the others from slot 1 with Space. In the trial of
            // weapon 0, slot 1 only holds weapon 5 as a filler and its key is not pressed.
            player.weapon[1] = int8_t(weapon == 0 ? 5 : weapon);
            // Weapon 10 starts with no ammunition and must still fire, because it is charged by
            // holding the key.
            player.ammo[1] = weapon == 9 ? 1 : weapon == 10 ? 0 : 5;
            // Both reload times are cleared so that a wait left from the previous trial cannot
            // delay or swallow this press.
            player.reload[0] = player.reload[1] = 0;
            scenarioPress(ScenarioInput::KeyDown, weapon == 0 ? KEY_LCTRL : KEY_SPACE);
        }
        if (trial < 0 || trial >= int(std::size(trials))) return;
        bool charger = trials[trial][1];
        int weapon = trials[trial][0];
        // An ordinary weapon gets a one-frame tap, so it cannot repeat. The charged one is held
        // for 80 frames, which still leaves 39 for its shot to be seen before the trial ends.
        if (f == start + (charger ? 80 : 1)) scenarioPress(ScenarioInput::KeyUp, weapon == 0 ? KEY_LCTRL : KEY_SPACE);
        // Recorded only on the first frame with a projectile, while the positions still show where
        // the shots left the ship. `seen` keeps later frames from printing the weapon again.
        if (!seen && lists.projectileHead->next) {
            seen = true;
            int count = 0;
            std::string rows;
            for (Projectile* shot = lists.projectileHead->next; shot; shot = shot->next) {
                count++;
                // Each shot becomes a space and kind/row/speed, with an h if it is homing. Weapon
                // 13 therefore prints "weapon13 3 2/6/-1h 2/9/0h 2/12/1h", the count coming first.
                rows += " " + std::to_string(shot->kind) + "/" + std::to_string(int(shot->y - player.y)) + "/" +
                        std::to_string(int(shot->dy)) + ((shot->flags & HOMING) ? "h" : "");
            }
            std::printf("weapon%d %d%s\n", weapon, count, rows.c_str());
        }
        // The last frame of the trial, just before the next one clears the lists.
        if (f == start + 119) std::printf("after%d %d\n", weapon, listLengthOf(lists.projectileHead));
    });
    ScenarioResult result = runScenario(scenario);
    auto values = reported(result);
    // Kind / row below the ship's top / vertical speed, one per projectile; the ship is 16
    // high, so the rows lie 3 pixels apart.
    EXPECT_EQ(values["weapon0"], "1 1/9/0") << result.output;
    EXPECT_EQ(values["weapon5"], "1 2/9/0");
    EXPECT_EQ(values["weapon6"], "2 2/6/0 2/12/0");
    EXPECT_EQ(values["weapon7"], "3 2/6/-1 2/9/0 2/12/1");
    EXPECT_EQ(values["weapon9"], "1 4/9/0");
    EXPECT_EQ(values["weapon10"], "1 6/9/0");
    EXPECT_EQ(values["weapon11"], "1 2/9/0h");
    EXPECT_EQ(values["weapon12"], "2 2/6/0h 2/12/0h");
    EXPECT_EQ(values["weapon13"], "3 2/6/-1h 2/9/0h 2/12/1h");
    EXPECT_EQ(values["after5"], "1") << "one press, one rocket";
}

TEST_F(FlightEndToEnd, AnEnemyShotEnoughDiesPaysAndDropsPickupsThatThePlayerCollects) {
    Scenario scenario = flightScenario([](int f) {
        // killedAt is -1 while the raider lives and then holds the frame of its death; 100000
        // marks that the pickups have been collected.
        static int cashBefore, killedAt = -1;
        Craft& raider = aliens[3];
        if (f == 0) {
            raider = Craft{};
            raider.active = 1;
            raider.classId = 2;
            raider.flags = ENEMY | HOLDS_FIRE | ANCHORED;
            // A shield of 3 against shots that take 1 each makes the kill cost exactly three hits,
            // which the test checks against game.hitsScored.
            raider.shield = raider.maxShield = raider.systems = 3;
            raider.wreckLimit = -9;
            raider.cashValue = 150;
            // Three times the shield below zero, the same proportion the battle test uses for its
            // enemies.
            raider.dropChance = 100;
            raider.dropKind = PICKUP_CASH;
            raider.dropValue = 60;
            raider.timer = 250;
            raider.owner = raider.target = &raider;
            raider.spriteIndex[0] = 2;
            raider.spriteIndex[1] = 3;
            raider.sprite[0] = imageTables.craftImage[2];
            raider.sprite[1] = imageTables.craftImage[3];
            raider.weapon[0] = raider.weapon[1] = 2;
            // Straight ahead on the ship's own row, so the player hits it by holding fire without
            // moving.
            raider.x = player.x + 200;
            raider.y = player.y;
            cashBefore = game.cash;
            player.ammo[0] = 0;
            scenarioPress(ScenarioInput::KeyDown, KEY_LCTRL);
        }
        if (killedAt < 0 && raider.shield <= 0) {
            killedAt = f;
            scenarioPress(ScenarioInput::KeyUp, KEY_LCTRL);
            std::printf("killed %d hits %d\n", game.cash - cashBefore, game.hitsScored);
        }
        // The pickups are counted one frame after the death. The cash is noted again here, so the
        // bounty already paid is not mistaken for money from pickups.
        if (killedAt >= 0 && f == killedAt + 1) {
            int pieces = 0, value = 0;
            for (Collectable* item = lists.collectableHead->next; item; item = item->next, pieces++)
                value += item->value;
            std::printf("dropped %d %d\n", pieces, value);
            cashBefore = game.cash;
        }
        // Steer at the nearest pickup.
        if (killedAt >= 0 && f > killedAt + 1) {
            // The target is the first pickup in the list. Once it is collected the next one takes
            // its place, until the list is empty.
            Collectable* nearest = lists.collectableHead->next;
            // The key states are written directly and rebuilt on each frame, so the ship can
            // change direction at once without matching key-up events.
            engine.keyHeld[KEY_LEFT] = engine.keyHeld[KEY_RIGHT] = engine.keyHeld[KEY_UP] = engine.keyHeld[KEY_DOWN] =
                0;
            if (nearest) {
                // One key per axis is always held: on an equal coordinate the ship goes right or
                // down, then turns back on a later frame.
                engine.keyHeld[nearest->x < player.x ? KEY_LEFT : KEY_RIGHT] = 1;
                engine.keyHeld[nearest->y < player.y ? KEY_UP : KEY_DOWN] = 1;
            }
            // A message stays up for many frames, but its life is 239 on only one of them, so each
            // is printed once.
            for (int slot = 0; slot < 3; slot++)
                if (textLines.line[slot].life == 239) std::printf("info %s\n", textLines.line[slot].text);
            if (!nearest && f < 5000) {
                std::printf("collected %d\n", game.cash - cashBefore);
                abandonAt(f + 1, f + 1);
                killedAt = 100000;
            }
        }
        if (killedAt == 100000 && engine.paused) scenarioPress(ScenarioInput::KeyDown, KEY_ESCAPE);
        if (f == 3000) abandonAt(f, f);
    });
    ScenarioResult result = runScenario(scenario);
    auto values = reported(result);
    EXPECT_EQ(values["killed"], "150 hits 3") << "three hits of 1 on a shield of 3, and its bounty\n" << result.output;
    int pieces = 0, value = 0;
    ASSERT_EQ(std::sscanf(values["dropped"].c_str(), "%d %d", &pieces, &value), 2) << result.output;
    EXPECT_GE(pieces, 1);
    EXPECT_TRUE(value == 60 || value == 120) << "the drop value, doubled 1 time in 10";
    // The cash gained must equal the sum of what was dropped, so no pickup was missed or paid
    // twice.
    EXPECT_EQ(values["collected"], std::to_string(value));
    // A whole line "Got $N ", N in digits.
    auto gotCash = [](const std::string& line) {
        const std::string prefix = "Got $";
        // The shortest line that passes has 7 characters: the prefix of 5, one digit and the
        // closing space. "Got $60 " has 8, and only its 6 and 0 are tested as digits.
        if (line.size() < prefix.size() + 2 || line.compare(0, prefix.size(), prefix) != 0 || line.back() != ' ')
            return false;
        return std::all_of(line.begin() + long(prefix.size()), line.end() - 1,
                           [](char c) { return c >= '0' && c <= '9'; });
    };
    int messages = 0;
    // Takes the messages that reported() joined with bars apart again. values["line"] is only a
    // scratch string here, not something the child printed.
    for (std::istringstream lines(values["info"]); std::getline(lines, values["line"], '|');)
        messages += gotCash(values["line"]);
    EXPECT_EQ(messages, pieces) << values["info"];
}

TEST_F(FlightEndToEnd, ThePlayersDeathEndsTheFlightSevenSecondsLater) {
    Scenario scenario = flightScenario([](int f) {
        // Zero until the death is seen. Each run has its own child, so it starts from zero there.
        static uint32_t diedAt;
        Craft& gunner = aliens[3];
        if (f == 0) {
            gunner = Craft{};
            gunner.active = 1;
            gunner.flags = ENEMY | HOLDS_FIRE | ANCHORED;
            gunner.shield = gunner.maxShield = 50;
            gunner.owner = gunner.target = &gunner;
            gunner.sprite[0] = gunner.sprite[1] = imageTables.craftImage[2];
            gunner.facing = 1;
            gunner.weapon[0] = 2;
            gunner.x = player.x + 150;
            gunner.y = player.y;
            // With a shield of 1, the single shot fired below is enough. It is fired by hand
            // because the gunner has been told to hold its fire.
            player.shield = 1;
            fireWeaponSlot(gunner, 0);
        }
        if (!diedAt && player.shield <= 0) {
            diedAt = platformTicks();
            std::printf("died %d\n", f);
            // The time still left until the mission's end, read on the frame the death is first
            // seen.
            std::printf("end %d\n", int(missionClock.endTime - diedAt));
        }
        // Printed on each flight frame from the death on, so the number of values is also the
        // length of the ending in frames.
        if (diedAt) std::printf("music %d\n", int(engine.musicLevel));
    });
    ScenarioResult result = runScenario(scenario);
    auto values = reported(result);
    // Must pass first: the conversions below throw on an empty string.
    ASSERT_FALSE(values["died"].empty()) << result.output;
    // The end was armed in the frame of the death, at most one frame before it was seen.
    EXPECT_NEAR(std::stoi(values["end"]), 7000 - 16, 17);
    // n values are joined by n - 1 bars, hence the 1 added. Seven seconds of 16 ms frames come to
    // 437.5, so 435 to 440 frames are accepted.
    size_t frames = std::count(values["music"].begin(), values["music"].end(), '|') + 1;
    EXPECT_NEAR(double(frames), 7000 / 16.0, 3) << "the flight went on for seven seconds of frames";
    // Takes the last value. After 437 frames the level should be 100 - 87.4 = 12.6; the child
    // prints it cut to a whole number, which the tolerance of 1.5 allows for.
    EXPECT_NEAR(std::stoi(values["music"].substr(values["music"].rfind('|') + 1)), 100 - 0.2 * frames, 1.5)
        << "the music faded by 0.2 a frame";
    EXPECT_EQ(values["returned"], LOST);
}

TEST_F(FlightEndToEnd, EscapeWithNoPrimaryObjectiveOpenPlaysTheExitDash) {
    Scenario scenario = flightScenario([](int f) {
        // Starts at a value no state has, so the first state is printed as well as each change.
        static int last = -1;
        if (f == 5) scenarioPress(ScenarioInput::KeyDown, KEY_ESCAPE);
        if (loopState != last) {
            std::printf("state %d %d\n", loopState, int(player.x));
            last = loopState;
        }
        if (loopState == LOOP_EXIT_DASH) std::printf("dash %d\n", int(player.x));
    });
    ScenarioResult result = runScenario(scenario);
    auto values = reported(result);
    // The first state is 0 with the ship at its launch x of 200, and the bar shows that another
    // state followed.
    EXPECT_EQ(values["state"].substr(0, 6), "0 200|") << result.output;
    // The bar before and the space after make the 2 match a state number, not a digit of some x.
    EXPECT_NE(values["state"].find("|2 "), std::string::npos);
    std::vector<int> xs;
    for (std::istringstream lines(values["dash"]); std::getline(lines, values["line"], '|');)
        xs.push_back(std::stoi(values["line"]));
    // From x 200 to 1600 at 12 pixels a frame is about 117 frames, so a proper dash gives more
    // than 100 readings. This also guarantees that xs.back() below exists.
    ASSERT_GT(xs.size(), 100u);
    for (size_t i = 1; i < xs.size(); i++)
        ASSERT_EQ(xs[i] - xs[i - 1], 12) << "the dash streaks off at 12 pixels a frame";
    // The last reading may lie short of 1600, but one more step must pass it: the flight ends when
    // the dash gets there, not before.
    EXPECT_GT(xs.back() + 12, 1600);
    EXPECT_EQ(values["returned"], "1") << "leaving early with the primaries done is a success";
}

// A run that printed "paused" twice while paused and "resumed" after P: nothing moved and no time
// passed in between, and the ship flew on afterwards.
void expectPausedThenResumed(const ScenarioResult& result) {
    auto values = reported(result);
    // The two reports arrive joined, for example "1 240 0|1 240 0": paused, x, seconds. If none
    // was printed this is empty and the next check fails.
    std::string first = values["paused"].substr(0, values["paused"].find('|'));
    EXPECT_EQ(first.substr(0, 2), "1 ") << result.output;
    EXPECT_EQ(values["paused"], first + "|" + first) << "nothing moves and no time passes while paused";
    int x = 0, pausedX = 0;
    // The 0 in the format must match the paused flag. If the game is still paused, the scan stops
    // there, x stays 0 and the last check fails.
    std::sscanf(values["resumed"].c_str(), "0 %d", &x);
    std::sscanf(first.c_str(), "1 %d", &pausedX);
    EXPECT_GT(x, pausedX + 40);
}

TEST_F(FlightEndToEnd, PauseHoldsTheGameUntilPIsPressedAgain) {
    Scenario scenario = flightScenario([](int f) {
        // Right stays down through the pause, so a pause that leaked movement would show in x, and
        // the ship flies on after it without a new press.
        if (f == 1) scenarioPress(ScenarioInput::KeyDown, KEY_RIGHT);
        if (f == 20) scenarioPress(ScenarioInput::KeyDown, KEY_P);
        // The reports are 178 frames apart, about 2.8 seconds at 16 ms a frame, long enough for a
        // clock that kept running to change its seconds.
        if (f == 22 || f == 200) std::printf("paused %d %d %d\n", engine.paused, int(player.x), missionClock.seconds);
        if (f == 201) scenarioPress(ScenarioInput::KeyDown, KEY_P);
        if (f == 230) std::printf("resumed %d %d\n", engine.paused, int(player.x));
        abandonAt(240, f);
    });
    expectPausedThenResumed(runScenario(scenario));
}

// Alt-Tab in flight: the window's focus goes and the fight waits, as with P; the focus coming
// back leaves it paused until the player presses P.
TEST_F(FlightEndToEnd, LosingTheFocusPausesTheFlightUntilThePlayerResumes) {
    Scenario scenario = flightScenario([](int f) {
        auto windowEvent = [](Uint8 what) {
            SDL_Event event = {};
            // Goes through SDL's own event queue, as a real change of focus would.
            event.type = SDL_WINDOWEVENT;
            event.window.event = what;
            SDL_PushEvent(&event);
        };
        if (f == 1) scenarioPress(ScenarioInput::KeyDown, KEY_RIGHT);
        if (f == 20) windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        // Falls between the reports at 25 and 200, so the second one shows that getting the focus
        // back did not end the pause.
        if (f == 100) windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        if (f == 25 || f == 200) std::printf("paused %d %d %d\n", engine.paused, int(player.x), missionClock.seconds);
        if (f == 201) scenarioPress(ScenarioInput::KeyDown, KEY_P);
        if (f == 230) std::printf("resumed %d %d\n", engine.paused, int(player.x));
        abandonAt(240, f);
    });
    expectPausedThenResumed(runScenario(scenario));
}

// A new player who presses P must see that the game has paused: the frame the pause begins
// on says so and tells how to go on; the first frame after it has the flight back.
TEST_F(FlightEndToEnd, PausedShowsOnTheFrameThePauseBeginsAndGoesWithIt) {
    const std::string folder = makeTempDir("qv-pause");
    const std::string before = folder + "/before.png", paused = folder + "/paused.png", after = folder + "/after.png";
    Scenario scenario = flightScenario([&](int f) {
        static bool seenPause = false;
        // Taken one frame before P is pressed, as the reference for what the flight shows without
        // the pause text.
        if (f == 19) platformSavePng(canvas.display, before.c_str());
        if (f == 20) scenarioPress(ScenarioInput::KeyDown, KEY_P);
        // Only the first paused frame is kept, and P is pressed again at once, so the text has to
        // be there from the start and not after a frame or two.
        if (engine.paused && !seenPause) {
            seenPause = true;
            platformSavePng(canvas.display, paused.c_str()); // what was just presented
            scenarioPress(ScenarioInput::KeyDown, KEY_P);
        }
        if (seenPause && !engine.paused && f > 20 && f < 30) platformSavePng(canvas.display, after.c_str());
        abandonAt(60, f);
    });
    runScenario(scenario);
    // Counts the pixels in an area that match a colour test. The tests capture nothing, so they
    // can be passed as plain function pointers. A picture that cannot be loaded counts 0.
    auto countIn = [](const std::string& path, SDL_Rect area, bool (*matches)(FrameColour)) {
        SDL_Surface* frame = loadSavedFrame(path);
        int count = 0;
        for (int y = area.y; frame && y < area.y + area.h; y++)
            for (int x = area.x; x < area.x + area.w; x++) count += matches(savedFramePixel(frame, x, y));
        if (frame) SDL_FreeSurface(frame);
        return count;
    };
    auto yellow = [](FrameColour c) { return c.r > 200 && c.g > 200 && c.b < 80; };
    auto cyan = [](FrameColour c) { return c.r < 80 && c.g > 200 && c.b > 200; };
    const SDL_Rect word = {370, 270, 60, 16}, prompt = {120, 292, 560, 16};
    // Zero is not demanded, because a few pixels of the scene itself may happen to be yellow.
    EXPECT_LT(countIn(before, word, yellow), 5) << "PAUSED before the pause";
    EXPECT_GT(countIn(paused, word, yellow), 60) << "no PAUSED on the frame the pause began";
    EXPECT_GT(countIn(paused, prompt, cyan), 200) << "no word on how to resume";
    EXPECT_LT(countIn(after, word, yellow), 5) << "PAUSED stays after resuming";
    removeTree(folder);
}

// How a flight ends once its objectives are settled: the end time, who may re-arm it, and the
// exit animation of a won mission.
TEST_F(FlightEndToEnd, TheEndTimerAndTheExitFollowTheOutcome) {
    struct Case {
        const char* name;
        int missionNumber;
        int settleFrame, deathFrame; // -1: never
        bool failPrimary;
        const char* states; // loop states seen, in order
        int endAfterMs;     // from settling to the last flight frame; -1: never ends
        const char* returned;
    } cases[] = {
        {"completion: four seconds, drift, dash", 3, 10, -1, false, "0 3 2", 4000, "1"},
        {"death after completion keeps the completion's end", 3, 10, 70, false, "0", 4000, LOST},
        {"failure ends four seconds later", 3, 10, -1, true, "0", 4000, LOST},
        {"a failure alone never ends mission 5", 5, 10, -1, true, "0", -1, LOST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario scenario = flightScenario(
            [c](int f) {
                // These statics start afresh for each case, because each scenario runs in a child
                // process of its own.
                static uint32_t settledAt;
                static int lastState = -1;
                if (f == c.settleFrame) {
                    settledAt = platformTicks();
                    if (c.failPrimary) {
                        // The quiet mission has nothing but idle records among its primaries, so
                        // the first is given a kind as well as the failed status.
                        mission.primary[0].status = STATUS_NEWLY_FAILED;
                        mission.primary[0].kind = OBJECTIVE_DESTROY;
                    } else {
                        // This is the only objective still open, so achieving it settles the whole
                        // mission.
                        mission.secondary[0].status = STATUS_NEWLY_ACHIEVED;
                    }
                }
                // Sixty frames after the completion, about one second. A death by itself ends the
                // flight after seven seconds, so an end at 4000 ms shows that the earlier timer
                // was kept.
                if (f == c.deathFrame) player.shield = 0;
                if (loopState != lastState) {
                    lastState = loopState;
                    std::printf("state %d\n", lastState);
                }
                // Printed on each frame from the settling on; the last value is how long the
                // flight went on after it.
                if (settledAt) std::printf("elapsed %d\n", int(platformTicks() - settledAt));
                if (c.endAfterMs < 0) abandonAt(1000, f);
            },
            [c] { game.missionNumber = uint8_t(c.missionNumber); });
        ScenarioResult result = runScenario(scenario);
        auto values = reported(result);
        std::string states = values["state"];
        std::replace(states.begin(), states.end(), '|', ' ');
        EXPECT_EQ(states, c.states) << result.output.substr(0, 2000);
        std::string elapsed = values["elapsed"];
        // With only one value there is no bar: rfind returns npos, npos + 1 wraps to 0, and the
        // whole string is used.
        int last = std::stoi(elapsed.substr(elapsed.rfind('|') + 1));
        if (c.endAfterMs < 0) {
            // From frame 10 to frame 1000 is 990 frames of 16 ms, about 15800 ms, so passing 14000
            // rules out both the four-second and the seven-second end.
            EXPECT_GT(last, 14000) << "still flying when abandoned";
        } else if (std::string(c.states).find('2') == std::string::npos) {
            // Without an exit animation the last flight frame lies at the end time itself, give or
            // take a frame of 16 ms.
            EXPECT_NEAR(last, c.endAfterMs, 20);
        } else {
            // The drift starts when the end time passes; the dash then takes the ship to x 1600.
            EXPECT_GT(last, c.endAfterMs);
        }
        EXPECT_EQ(values["returned"], c.returned);
    }
}

// A battle in each star system with the real sprites: wingmen and a mixed enemy wave fight
// around the firing player. QV_BATTLE_FRAMES=folder keeps the frames there as PNGs.
TEST(FlightBattleFrames, EachStarSystemDrawsABattle) {
    // This test stands outside the fixture, so it checks its own package before starting a flight.
    ASSERT_FALSE(battlePackage().empty()) << "the battle package could not be built";
    // When the variable is not set, the pictures go to the working directory as battle-0.png and
    // so on.
    const char* keep = std::getenv("QV_BATTLE_FRAMES");
    for (int system = 0; system < SYSTEM_COUNT; system++) {
        SCOPED_TRACE(systemNames[system]);
        std::string path =
            (keep ? std::string(keep) + "/" : std::string()) + "battle-" + std::to_string(system) + ".png";
        Scenario scenario = flightScenario(
            [path](int f) {
                static const int enemyTemplates[] = {0, 2, 1, 11, 9, 7, 22, 24, 15, 4};
                if (f == 0) {
                    for (int i = 0; i < int(std::size(enemyTemplates)); i++) {
                        Craft& craft = aliens[i];
                        // Replaces everything left in the slot; the fields that follow are set
                        // afterwards so that the class values do not overwrite them.
                        craft = craftOfClass(craftClasses[enemyTemplates[i]]);
                        craft.active = 1;
                        craft.owner = craft.target = &craft;
                        craft.wreckLimit = -3 * craft.maxShield;
                        craft.systems = craft.maxShield;
                        // Four columns 90 apart and rows 130 apart, with odd columns 40 lower.
                        // Craft 5 is in column 1 of row 1, at x 520 and y 290.
                        craft.x = float(430 + (i % 4) * 90);
                        craft.y = float(120 + (i / 4) * 130 + (i % 2) * 40);
                        craft.facing = 1;
                    }
                    placeWingman(SLOT_REZIZO);
                    placeWingman(SLOT_VURARA);
                    player.ammo[0] = 100;
                    player.y = 300;
                    // Keeps the player alive under fire until the picture is taken at frame 70.
                    cheats.infiniteShield = 1;
                    scenarioPress(ScenarioInput::KeyDown, KEY_LCTRL);
                }
                if (f == 70) {
                    long differing = 0;
                    SDL_Surface* shown = canvas.display;
                    SDL_Surface* behind = canvas.backdrop;
                    // Rows can be compared byte by byte only if both surfaces use the same pixel
                    // format. Otherwise the count stays 0 and the final check fails.
                    if (shown && behind && shown->format->format == behind->format->format) {
                        SDL_LockSurface(shown);
                        SDL_LockSurface(behind);
                        // Counts rows, not pixels: one differing pixel is enough for a row. Each
                        // surface steps by its own pitch, and only the visible width is compared,
                        // so padding at the end of a row plays no part.
                        for (int y = 0; y < shown->h; y++)
                            differing += std::memcmp(static_cast<Uint8*>(shown->pixels) + y * shown->pitch,
                                                     static_cast<Uint8*>(behind->pixels) + y * behind->pitch,
                                                     size_t(shown->w) * shown->format->BytesPerPixel) != 0;
                        SDL_UnlockSurface(behind);
                        SDL_UnlockSurface(shown);
                    }
                    platformSavePng(canvas.display, path.c_str());
                    std::printf("rows %ld\n", differing);
                }
                // Starts two frames after the picture, so the pause page cannot appear in it.
                abandonAt(72, f);
            },
            [system] { game.system = int8_t(system); }, battlePackage());
        ScenarioResult result = runScenario(scenario);
        auto values = reported(result);
        // Must hold before the conversion below, which throws on an empty string.
        ASSERT_FALSE(values["rows"].empty()) << result.output;
        EXPECT_GT(std::stol(values["rows"]), 100) << "craft, shots and the HUD cover many rows of the backdrop";
    }
}

} // namespace
