// Data files with numbers the game cannot use (found by fuzzing, where they overflowed or turned
// NaN into an int): each loader keeps them where the game can use them, where they enter.
#include <gtest/gtest.h>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include "campaign/shop.h"
#include "flight/fleet.h"
#include "gfx_fixture.h"
#include "state/craft.h"
#include "state/gamestate.h"
#include "state/mission.h"
#include "story/cutscene.h"
#include "story/missions.h"
#include "story/script.h"

namespace {

// Feeds out-of-range numbers to the real loaders and checks the limits they apply. For each case
// the test writes a package with the bad data file, runs the case's load step and then its check
// on the globals that the loader filled. Where a loader needs a long file, the real one is read
// from the source tree and a single line is swapped, so the remaining records stay valid. A
// content file that cannot be opened reads as an empty string.
std::string contentFile(const char* name) {
    std::ifstream in(std::string(QV_SOURCE_DIR) + "/content/data/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The real shop file with the first item's numbers line replaced.
std::string shopWithFirstNumbers(const std::string& numbers) {
    // Two newlines are skipped to reach the third line, so the text must have at least three. The
    // replacement stops before that line's own newline, which keeps the following items in place.
    std::string shop = contentFile("shop.dat");
    const size_t start = shop.find('\n', shop.find('\n') + 1) + 1; // after the description and label
    return shop.replace(start, shop.find('\n', start) - start, numbers);
}

// The real class file with the first class's fields replaced.
std::string classesWithFirst(const std::string& fields) {
    // The first class is the first line; its newline is kept so that the second class still starts
    // on its own line.
    std::string classes = contentFile("aliens.dat");
    return classes.replace(0, classes.find('\n'), fields);
}

// The base fixture supplies the display and puts the old package path back after the test.
class HostileData : public gfx::DrawTest {};

TEST_F(HostileData, EachLoaderKeepsWhatItReadsWhereTheGameCanUseIt) {
    struct Case {
        const char* name;
        std::vector<gfx::Entry> entries;
        std::function<void()> load;
        std::function<void()> check;
    } cases[] = {
        {"cutscene: NaN and huge scroll, an actor far past any screen",
         {{"gfx/scene.png", gfx::pngOf(8, 8, 1, 2, 3)},
          {"data/cutscene1.dat", "gfx/scene.png nan 1e39\n0 2 -3e9 nan 1\n"}},
         [] { readCutsceneFile(1); },
         [] {
             // NaN becomes 0, and 1e39, which is beyond the range of a float, is held at 50.
             EXPECT_EQ(engine.scrollVelocityX, 0.0f);
             EXPECT_EQ(engine.scrollVelocityY, 50.0f);
             EXPECT_EQ(aliens[0].active, 0) << "the actor's line is skipped";
         }},
        {"script: a time that overflows when re-timed",
         {{"data/script3.txt", "-2147483648 FACE_CREW -1 0 Hello\n40 FACE_CREW -1 0 Later\n0\n"}},
         [] {
             // The mission number selects data/script3.txt, so it must be set before the script is
             // loaded.
             game.missionNumber = 3;
             loadMissionScript();
             missionClock.seconds = 599;
             retimeScriptEvents();
         },
         [] {
             // With the first record dropped, the second takes index 0.
             EXPECT_EQ(scriptEvents[0].time, 40) << "the first record is skipped";
             EXPECT_STREQ(scriptEvents[0].text, "Later");
         }},
        {"mission: counts and a period at the ends of int",
         {{"data/mission00.dat", "Kill\n2 -1 -2147483648 -2 0\nMore\n2 -1 2147483647 -2 0\n"
                                 "Unused\n0 -1 -1 -2 1\nUnused\n0 -1 -1 -2 1\nUnused\n0 -1 -1 -2 1\n"
                                 "Unused\n0 -1 -1 -2 1\n-2147483648\n"}},
         [] {
             MissionState definition{};
             FILE* in = openPackageEntry("data/mission00.dat", true);
             readMissionDefinition(in, definition);
             std::fclose(in);
             // countMissionEvent works on the global mission, so the definition is copied there
             // before an event is counted.
             mission = definition;
             countMissionEvent(OBJECTIVE_DESTROY, -1, 1);
         },
         [] {
             // The lowest int is raised to -1 on loading and the event takes it to -2; taking 1
             // from the lowest int itself would overflow.
             EXPECT_EQ(mission.primary[0].count, -2) << "-1 at the least, then one counted";
             EXPECT_EQ(mission.primary[1].count, 999999);
             EXPECT_EQ(mission.reinforcementPeriod, -1);
         }},
        {"shop: an icon past the screen and a price below nothing",
         {{"data/shop.dat", shopWithFirstNumbers("-100 1 2147483647 -5")}},
         [] { setUpShop(); },
         [] {
             // The largest int is brought down to the screen's right edge and a negative position
             // up to 0. For the price only the lower bound is checked.
             EXPECT_EQ(shopCatalogue[0].x, SCREEN_WIDTH);
             EXPECT_EQ(shopCatalogue[0].y, 0);
             EXPECT_GE(shopCatalogue[0].price, 0);
         }},
        {"classes: a shield that never falls, negative cash, a fire chance past certainty",
         {{"data/aliens.dat", classesWithFirst("0 1 3 2147483647 2147483647 2 3 2 2 5000 0 -25 20 1 20 1")}},
         [] { loadClassTemplates(); },
         [] {
             // Both shield numbers come down from 2147483647 to 100000, the fire chance from 5000
             // to 1000, and the cash of -25 goes up to 0.
             EXPECT_EQ(craftClasses[0].shield, 100000);
             EXPECT_EQ(craftClasses[0].maxShield, 100000);
             EXPECT_EQ(craftClasses[0].fireChance[0], 1000);
             EXPECT_EQ(craftClasses[0].cashValue, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<gfx::Entry> entries = c.entries;
        // This package replaces the one made by the fixture, so the font is packed again to stay
        // within reach.
        entries.push_back({"gfx/smallFont.bmp", gfx::fontBmp()});
        gfx::usePackage(gfx::packageBytes(entries));
        // Keeps the loader's messages out of the test output. The capture ends before the check
        // runs, so that failures are still printed.
        testing::internal::CaptureStderr();
        c.load();
        testing::internal::GetCapturedStderr();
        c.check();
    }
}

} // namespace
