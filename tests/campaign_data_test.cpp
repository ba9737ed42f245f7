// The campaign's own mission and script files in the built package: every definition reads
// into objectives the game can play, and every script reads without a complaint.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "flight/fleet.h"
#include "mission_fixtures.h"
#include "story/script.h"
#include "state/collectable.h"
#include "state/craft.h"
#include "state/mission.h"

namespace {

// Points the game at the built package and reads its mission, fleet and script files with the
// game's own readers, so a data error shows up here instead of in play. Each test walks the
// missions by number, and most go through read, which gives a fresh definition each time. The
// package path is a global of the game, swapped before each test and put back after it. The class
// templates and script events are globals too, which the tests using them load or clear first.
class CampaignData : public ::testing::Test {
protected:
    const char* previousPackage = packagePath;

    void SetUp() override {
        packagePath = QV_PAK_FILE;
        ASSERT_GE(findInPackage("data/mission00.dat", false), 0) << "the campaign's mission files are missing";
    }
    void TearDown() override { packagePath = previousPackage; }

    static MissionState read(int n) {
        MissionState definition;
        // Whatever the file leaves unset stays zero, and a file that cannot be opened gives an
        // all-zero definition along with the failure.
        std::memset(&definition, 0, sizeof definition);
        char name[32];
        std::snprintf(name, sizeof name, "data/mission%.2d.dat", n);
        FILE* in = openPackageEntry(name, false);
        EXPECT_NE(in, nullptr) << name;
        if (in) {
            readMissionDefinition(in, definition);
            std::fclose(in);
        }
        return definition;
    }
};

// Relies on the counted kinds standing together in the enum, from OBJECTIVE_DESTROY to
// OBJECTIVE_FLEE.
bool isCounted(int kind) { return kind >= OBJECTIVE_DESTROY && kind <= OBJECTIVE_FLEE; }

void checkObjective(int n, const char* group, int i, const char* text, int kind, int target, int count, int timeLimit,
                    int status) {
    SCOPED_TRACE(::testing::Message() << "mission " << n << " " << group << " " << i);
    EXPECT_GE(kind, OBJECTIVE_NONE);
    EXPECT_LE(kind, OBJECTIVE_FLEE);
    // An empty slot's other fields carry no meaning, so they go unchecked.
    if (kind == OBJECTIVE_NONE) return;
    EXPECT_GT(std::strlen(text), 0u);
    EXPECT_TRUE(status == STATUS_OPEN || status == STATUS_STANDING || status == STATUS_CONCEALED) << status;
    EXPECT_NE(timeLimit, -1) << "a limit of -1 fails at the first time check";
    if (isCounted(kind)) {
        EXPECT_GT(count, 0);
    }
    // A clear-all names no target; any other kind needs TARGET_ANY or an index from 0 up.
    if (kind != OBJECTIVE_CLEAR_ALL) {
        EXPECT_TRUE(target == TARGET_ANY || target >= 0) << target;
    }
}

TEST_F(CampaignData, EveryDefinitionIsPlayable) {
    for (int n = 0; n < MISSION_COUNT; n++) {
        MissionState d = read(n);
        bool anyPrimary = false;
        for (int i = 0; i < OBJECTIVES_PER_GROUP; i++) {
            checkObjective(n, "primary", i, d.primary[i].text, d.primary[i].kind, d.primary[i].target,
                           d.primary[i].count, d.primary[i].timeLimit, d.primary[i].status);
            checkObjective(n, "secondary", i, d.secondary[i].text, d.secondary[i].kind, d.secondary[i].target,
                           d.secondary[i].count, d.secondary[i].timeLimit, d.secondary[i].status);
            EXPECT_NE(d.secondary[i].status, STATUS_CONCEALED) << "mission " << n << ": never revealed";
            // Only an open objective counts. A mission whose primaries are all standing or
            // concealed would have nothing left to achieve.
            if (d.primary[i].kind != OBJECTIVE_NONE && d.primary[i].status == STATUS_OPEN) anyPrimary = true;
        }
        EXPECT_TRUE(anyPrimary) << "mission " << n << " would be won at launch";
        EXPECT_TRUE(d.reinforcementPeriod == -1 || d.reinforcementPeriod > 0) << "mission " << n;
    }
}

TEST_F(CampaignData, StoryRulesFindTheObjectivesTheyNeed) {
    MissionState rival = read(MISSION_RIVAL_APPEARS);
    bool concealed = false;
    for (const Objective& o : rival.primary) concealed |= o.status == STATUS_CONCEALED;
    EXPECT_TRUE(concealed) << "the rival arrives with a concealed objective";

    EXPECT_GT(read(MISSION_SURVIVAL).primary[0].timeLimit, 0) << "survival is won when the countdown ends";
}

// A timed objective keeps a clear-all open until it is settled: something must keep coming, or the
// player waits out the clock on an empty field.
TEST_F(CampaignData, ATimedObjectiveNeverWaitsOnAnEmptyField) {
    for (int n = 0; n < MISSION_COUNT; n++) {
        const MissionState d = read(n);
        bool clearAll = false, timed = false;
        for (int i = 0; i < OBJECTIVES_PER_GROUP; i++) {
            clearAll |= d.primary[i].kind == OBJECTIVE_CLEAR_ALL || d.secondary[i].kind == OBJECTIVE_CLEAR_ALL;
            // The kind is tested as well because an empty slot may hold a limit of 0, which would
            // read as timed.
            timed |= (d.primary[i].kind != OBJECTIVE_NONE && d.primary[i].timeLimit >= 0) ||
                     (d.secondary[i].kind != OBJECTIVE_NONE && d.secondary[i].timeLimit >= 0);
        }
        if (clearAll && timed) {
            EXPECT_GT(d.reinforcementPeriod, 0) << "mission " << n;
        }
    }
}

// Most of the cash that a timed objective asks for is in the opening fleet's sure drops; the fight
// brings the rest.
TEST_F(CampaignData, TheCashATimedObjectiveAsksForIsMostlyInTheOpeningFleet) {
    // Fills craftClasses, which the drop sums below look up by the index in each fleet file.
    loadClassTemplates();
    int checked = 0;
    for (int n = 0; n < MISSION_COUNT; n++) {
        const MissionState d = read(n);
        for (int i = 0; i < OBJECTIVES_PER_GROUP; i++) {
            if (d.secondary[i].kind != OBJECTIVE_COLLECT || d.secondary[i].target != PICKUP_CASH ||
                d.secondary[i].timeLimit < 0)
                continue;
            char name[32];
            std::snprintf(name, sizeof name, "data/aliens%d.dat", n);
            FILE* in = openPackageEntry(name, false);
            ASSERT_NE(in, nullptr) << name;
            int sure = 0;
            // Reads pairs of slot and class index until a slot of -1 or the first pair that does
            // not parse.
            for (int slot = 0, index = 0; std::fscanf(in, "%d %d", &slot, &index) == 2 && slot != -1;) {
                const CraftClass& c = craftClasses[index];
                // A drop counts only when it is certain, so a chance of 99 adds nothing to the
                // sum.
                if (c.dropChance >= 100 && c.dropKind == PICKUP_CASH) sure += c.dropValue;
            }
            std::fclose(in);
            // Three quarters in whole numbers: for a count of 1000, 750 in sure drops passes (3000
            // >= 3000) and 749 fails (2996).
            EXPECT_GE(4 * sure, 3 * d.secondary[i].count) << "mission " << n << ": \"" << d.secondary[i].text << "\"";
            checked++;
        }
    }
    // Keeps the test from passing with nothing checked, should no objective match the filter any
    // more.
    EXPECT_EQ(checked, 2) << "missions 1 and 16";
}

TEST_F(CampaignData, EveryScriptReadsCleanly) {
    for (int n = 0; n < MISSION_COUNT; n++) {
        char name[32];
        std::snprintf(name, sizeof name, "data/script%d.txt", n);
        FILE* in = openPackageEntry(name, false);
        // A mission may go without a script, so a file that is not there is no failure.
        if (!in) continue;
        // Clears the previous mission's events, which would otherwise be checked again under this
        // script's name.
        std::memset(scriptEvents, 0, sizeof scriptEvents);
        testing::internal::CaptureStderr();
        readScriptFile(in, name);
        std::fclose(in);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << name;
        for (const ScriptEvent& event : scriptEvents) {
            // A time of 0 marks an unused slot.
            if (event.time == 0) continue;
            EXPECT_TRUE(event.face != -1 || std::strcmp(event.text, SCRIPT_NO_RADIO) == 0)
                << name << ": a radio line without a face: " << event.text;
            if (event.time < 0) {
                EXPECT_EQ(n, MISSION_RIVAL_APPEARS) << name << ": only re-timed there";
            }
        }
    }
}

} // namespace
