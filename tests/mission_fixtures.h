// Shared fixtures of the mission tests: a recorder for the info and radio lines, a blank
// mission to define objectives on, and a small data package built from a temporary tree.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "state/gamestate.h"
#include "state/cheats.h"
#include "state/mission.h"
#include "flight/flightstate.h"
#include "core/engine.h"
#include "core/messages.h"
#include "core/package.h"
#include "state/craft.h"
#include "story/missions.h"
#include "story/script.h"

struct PostedLine {
    std::string text;
    int colourOrFace;
};

inline std::vector<PostedLine> postedInfo;
inline std::vector<PostedLine> postedRadio;

inline void recordInfo(const char* text, GlyphColour glyphColour) { postedInfo.push_back({text, glyphColour}); }
inline void recordCount(int, const char* text, GlyphColour glyphColour) { recordInfo(text, glyphColour); }
inline void recordRadio(int face, const char* text, bool) { postedRadio.push_back({text, face}); }

enum Group { PRIMARY, SECONDARY };

// Where an objective stands in the mission: its group and its index there.
struct Slot {
    Group group;
    int index;
};

inline Objective& objectiveAt(Slot slot) {
    return (slot.group == PRIMARY ? mission.primary : mission.secondary)[slot.index];
}

// An objective as a mission file would give it; untimed and open unless told.
inline Objective objective(ObjectiveKind kind, int target, int count, int timeLimit = -2,
                           ObjectiveStatus status = STATUS_OPEN) {
    Objective o{};
    o.kind = kind;
    o.target = static_cast<int8_t>(target);
    o.count = count;
    o.timeLimit = static_cast<int8_t>(timeLimit);
    o.status = status;
    return o;
}

// An empty slot: nothing to do, and achieved, as a mission file leaves it.
inline void clearObjectives() {
    std::memset(&mission, 0, sizeof mission);
    for (int i = 0; i < OBJECTIVES_PER_GROUP; i++)
        mission.primary[i] = mission.secondary[i] = objective(OBJECTIVE_NONE, -1, 0, -2, STATUS_ACHIEVED);
    mission.reinforcementPeriod = -1;
}

// Puts an objective in its slot, named after the slot ("Objective P0").
inline void define(Slot slot, Objective o) {
    std::snprintf(o.text, OBJECTIVE_TEXT_SIZE, "Objective %c%d", slot.group == PRIMARY ? 'P' : 'S', slot.index);
    objectiveAt(slot) = o;
}

inline ObjectiveStatus& statusOf(Group group, int index) { return objectiveAt({group, index}).status; }
inline int32_t& countOf(Group group, int index) { return objectiveAt({group, index}).count; }

// Every mission test starts from a blank mission in an ordinary story mission, with the
// messages recorded instead of drawn.
class MissionTest : public ::testing::Test {
protected:
    static constexpr int ORDINARY_MISSION = 3;

    void SetUp() override {
        postInfoLine = recordInfo;
        postCountLine = recordCount;
        postRadioLine = recordRadio;
        postedInfo.clear();
        postedRadio.clear();
        clearObjectives();
        std::memset(aliens, 0, sizeof aliens);
        std::memset(scriptEvents, 0, sizeof scriptEvents);
        missionClock.seconds = 0;
        game.missionNumber = ORDINARY_MISSION;
        missionClock.endTime = 0;
        flight.enemiesCleared = 0;
        missionClock.reinforcementTimer = 100;
        cheats.infiniteTime = 0;
        player.shield = 10;
        player.x = 300;
        player.y = 200;
    }
    void TearDown() override {
        postInfoLine = showInfoLine;
        postCountLine = showCountLine;
        postRadioLine = showRadioMessage;
    }
    // Recounts the way a launch does, so remainingPrimary/Secondary match the definition.
    static void recount() {
        mission.remainingPrimary = mission.remainingSecondary = 0;
        for (int i = 0; i < OBJECTIVES_PER_GROUP; i++) {
            if (mission.primary[i].status == STATUS_OPEN) mission.remainingPrimary++;
            if (mission.secondary[i].status == STATUS_OPEN) mission.remainingSecondary++;
        }
    }
    static std::vector<std::string> infoTexts() {
        std::vector<std::string> texts;
        for (const PostedLine& line : postedInfo) texts.push_back(line.text);
        return texts;
    }
};

// A data package packed by the game's own builder from files written into a temporary tree.
class FixturePackage {
public:
    explicit FixturePackage(const std::string& name)
        : tree_(std::filesystem::temp_directory_path() / ("qv_" + name + "_" + std::to_string(getpid()))),
          package_(tree_.string() + ".pak") {
        std::filesystem::remove_all(tree_);
        std::filesystem::create_directories(tree_ / "data");
    }
    ~FixturePackage() {
        packagePath = previous_;
        std::filesystem::remove_all(tree_);
        std::filesystem::remove(package_);
    }
    void add(const std::string& name, const std::string& contents) {
        std::filesystem::create_directories((tree_ / name).parent_path());
        std::ofstream(tree_ / name, std::ios::binary) << contents;
    }
    // Packs the tree and makes it the game's package; false when the package reader cannot
    // find an entry in it yet.
    bool use(const char* probeEntry) {
        std::string command = std::string(QV_PAKBUILD_BINARY) + " " + tree_.string() + " " + package_ + " >/dev/null";
        if (std::system(command.c_str()) != 0) return false;
        packagePath = package_.c_str();
        return findInPackage(probeEntry, false) >= 0;
    }

private:
    std::filesystem::path tree_;
    std::string package_;
    const char* previous_ = packagePath;
};

// One mission file: six objective blocks (text line, then kind target count limit status) and
// the reinforcement period.
inline std::string missionFile(const std::vector<std::string>& blocks, int reinforcementPeriod) {
    std::string text;
    for (size_t i = 0; i < 6; i++) text += i < blocks.size() ? blocks[i] : "Nothing\n0 -1 -1 -2 1\n";
    return text + std::to_string(reinforcementPeriod) + "\n";
}

inline std::string weaponsFile() {
    std::string text;
    for (int i = 0; i < WEAPON_COUNT; i++) text += "1 2 3 4 5 6 7 0\n";
    return text;
}

// The files that a new game reads, with mission n holding one destroy objective of count n + 1.
inline void addCampaignFiles(FixturePackage& package) {
    package.add("data/weapons.dat", weaponsFile());
    for (int n = 0; n < MISSION_COUNT; n++) {
        char name[32];
        std::snprintf(name, sizeof name, "data/mission%.2d.dat", n);
        package.add(name, missionFile({"Destroy the raiders\n2 100 " + std::to_string(n + 1) + " -2 0\n"}, 300));
    }
}

// Forty class templates with no shield and no side: whatever a fleet makes of them vanishes.
inline std::string harmlessClassFile() {
    std::string classes;
    for (int i = 0; i < CLASS_COUNT; i++) classes += "0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    return classes;
}

// Files a flight needs that a package tree may not have yet: every mission file (an empty
// definition unless given), the class templates and the image lists of the first systems.
inline void addFlightStandIns(const std::string& tree) {
    auto addIfMissing = [&](const std::string& name, const std::string& contents) {
        std::filesystem::path path = std::filesystem::path(tree) / name;
        if (std::filesystem::exists(path)) return;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
    };
    for (int n = 0; n < MISSION_COUNT; n++) {
        char name[32];
        std::snprintf(name, sizeof name, "data/mission%.2d.dat", n);
        addIfMissing(name, missionFile({}, -1));
    }
    addIfMissing("data/aliens.dat", harmlessClassFile());
    for (const char* list : {"data/resources_spirit.dat", "data/resources_eyananth.dat", "data/resources_mordor.dat",
                             "data/resources_sol.dat", "data/resources_all.dat"})
        addIfMissing(list, "-1 end\n");
}
