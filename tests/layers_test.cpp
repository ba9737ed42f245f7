// The folders of src/ are layers: a file includes only headers of its own folder or of a layer
// below it (docs/architecture.md). This fails on any include that points up, naming it, and on a
// named number declared a second time: each id and rule has one owner that the rest include.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// Lowest first; a new folder must be given its place here and in docs/architecture.md.
const std::map<std::string, int> LAYER_RANK = {
    {"platform", 1}, {"core", 2}, {"state", 3}, {"flight", 4}, {"story", 5}, {"campaign", 6}, {"game", 7},
};

struct Include {
    std::string file;
    int line;
    std::string header;
};

// The quoted includes of a file: `#include "folder/name.h"`.
std::vector<Include> projectIncludes(const fs::path& file) {
    std::vector<Include> found;
    std::ifstream in(file);
    std::string text;
    for (int line = 1; std::getline(in, text); line++) {
        const size_t hash = text.find_first_not_of(" \t");
        if (hash == std::string::npos || text.compare(hash, 8, "#include") != 0) continue;
        const size_t open = text.find('"', hash);
        const size_t close = open == std::string::npos ? open : text.find('"', open + 1);
        if (close != std::string::npos) found.push_back({file.string(), line, text.substr(open + 1, close - open - 1)});
    }
    return found;
}

// [SECTION] Calls between the layers' libraries

struct Symbol {
    std::string object; // the layer's object file that defines or uses it
    std::string name;
};

// The symbols an archive's objects define (types T, D, B, R, W, V...) or use (U), by nm.
std::vector<Symbol> archiveSymbols(const std::string& archive, bool defined) {
    const std::string command =
        "nm -A -C " + std::string(defined ? "--defined-only " : "--undefined-only ") + archive + " 2>/dev/null";
    std::vector<Symbol> symbols;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return symbols;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        // archive:object:address type name (the address is blank for a use)
        const size_t objectStart = text.find(':') + 1;
        const size_t objectEnd = text.find(':', objectStart);
        if (objectEnd == std::string::npos || text.size() < objectEnd + 20) continue;
        const char type = text[objectEnd + 18];
        if (defined && (type == 'U' || std::islower(static_cast<unsigned char>(type)))) continue;
        symbols.push_back({text.substr(objectStart, objectEnd - objectStart), text.substr(objectEnd + 20)});
    }
    pclose(pipe);
    return symbols;
}

// Each use of a symbol that only a layer above defines: one line each.
std::vector<std::string> upwardCalls(const std::vector<std::string>& layersLowestFirst,
                                     const std::map<std::string, std::string>& archives) {
    std::map<std::string, int> definedAt; // symbol -> the lowest layer that defines it
    for (int rank = int(layersLowestFirst.size()) - 1; rank >= 0; rank--)
        for (const Symbol& symbol : archiveSymbols(archives.at(layersLowestFirst[rank]), true))
            definedAt[symbol.name] = rank;
    std::vector<std::string> faults;
    for (int rank = 0; rank < int(layersLowestFirst.size()); rank++) {
        for (const Symbol& use : archiveSymbols(archives.at(layersLowestFirst[rank]), false)) {
            const auto owner = definedAt.find(use.name);
            if (owner != definedAt.end() && owner->second > rank)
                faults.push_back(layersLowestFirst[rank] + "/" + use.object + " calls " + use.name + ", which " +
                                 layersLowestFirst[owner->second] + " defines");
        }
    }
    return faults;
}

// A named integer of src/: a constexpr or an enum member with a written value.
struct NamedNumber {
    std::string file; // relative to src/
    int line;
    std::string name;
    long value;
};

std::vector<NamedNumber> namedNumbers(const fs::path& source) {
    static const std::regex constant(
        R"(^\s*(?:static\s+)?(?:inline\s+)?constexpr\s+(?:int|int8_t|uint8_t|int16_t|int32_t|uint32_t|unsigned)\s+([A-Z][A-Z0-9_]+)\s*=\s*(-?(?:0x[0-9a-fA-F]+|[0-9]+))\s*[;,])");
    static const std::regex member(R"(^\s*([A-Z][A-Z0-9_]+)\s*=\s*(-?(?:0x[0-9a-fA-F]+|[0-9]+))\s*,)");
    std::vector<NamedNumber> found;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        const fs::path& path = entry.path();
        if (path.extension() != ".cpp" && path.extension() != ".h") continue;
        std::ifstream in(path);
        std::string text;
        for (int line = 1; std::getline(in, text); line++) {
            std::smatch m;
            if (std::regex_search(text, m, constant) || std::regex_search(text, m, member))
                found.push_back({fs::relative(path, source).string(), line, m[1], std::stol(m[2], nullptr, 0)});
        }
    }
    return found;
}

// The ids the vocabulary names, by the word a copy of one would carry in its name.
struct IdFamily {
    const char* word;  // CLASS matches CLASS_RIVAL, RIVAL_CLASS and TEMPLATE_...'s class ids alike
    bool leading;      // only a name that begins with the word: SECTION_MISSION is no mission
    const char* owner; // the one file that declares them
    const char* prefix;
};
const IdFamily ID_FAMILIES[] = {
    {.word = "CLASS", .leading = false, .owner = "state/ids.h", .prefix = "CLASS_"},
    {.word = "TEMPLATE", .leading = false, .owner = "state/ids.h", .prefix = "CLASS_"},
    {.word = "WEAPON", .leading = false, .owner = "state/ids.h", .prefix = "WEAPON_"},
    {.word = "MISSION", .leading = true, .owner = "state/mission.h", .prefix = "MISSION_"},
    {.word = "EVENT", .leading = false, .owner = "state/mission.h", .prefix = "OBJECTIVE_"},
};

bool namesWord(const std::string& name, const IdFamily& family) {
    const std::string word = family.word;
    if (family.leading) return name.rfind(word + "_", 0) == 0;
    const std::string padded = "_" + name + "_";
    return padded.find("_" + word + "_") != std::string::npos || padded.find("_" + word + "S_") != std::string::npos;
}

// Below the owner's layer a file cannot include it, so its numbers are others (the platform's
// EVENT_KEY_DOWN is an input event, not a mission event).
bool seesOwner(const std::string& file, const IdFamily& family) {
    const auto layer = [](const std::string& path) {
        const auto rank = LAYER_RANK.find(path.substr(0, path.find('/')));
        return rank == LAYER_RANK.end() ? 0 : rank->second;
    };
    return layer(file) >= layer(family.owner);
}

// A size or a bound is no id, whatever its value: CLASS_COUNT, WEAPON_FIELD_COUNT.
bool isMeasure(const std::string& name) {
    for (const char* suffix : {"_COUNT", "_SIZE", "_MOST", "_LEAST"})
        if (name.size() > std::strlen(suffix) &&
            name.compare(name.size() - std::strlen(suffix), std::string::npos, suffix) == 0)
            return true;
    return false;
}

// What is wrong with this set of named numbers: one line a second declaration, empty when none.
std::vector<std::string> redeclarations(const std::vector<NamedNumber>& numbers) {
    std::vector<std::string> faults;
    std::map<std::string, std::vector<const NamedNumber*>> byName;
    for (const NamedNumber& n : numbers) byName[n.name].push_back(&n);
    for (const auto& [name, uses] : byName) {
        std::set<std::string> files;
        for (const NamedNumber* n : uses) files.insert(n->file);
        if (files.size() < 2) continue;
        // File-private layout names may coincide (TITLE_Y of two pages); the same name with the
        // same value in two files, or beside a header's, is one number copied.
        bool inHeader = false, sameValue = false;
        for (const NamedNumber* n : uses) inHeader = inHeader || fs::path(n->file).extension() == ".h";
        for (const NamedNumber* n : uses) sameValue = sameValue || (n != uses[0] && n->value == uses[0]->value);
        if (!inHeader && !sameValue) continue;
        for (const NamedNumber* n : uses)
            if (n != uses[0])
                faults.push_back(n->file + ":" + std::to_string(n->line) + " declares " + name + " again (" +
                                 uses[0]->file + ":" + std::to_string(uses[0]->line) + ")");
    }
    for (const IdFamily& family : ID_FAMILIES) {
        std::map<long, std::string> ids;
        for (const NamedNumber& n : numbers)
            if (n.file == family.owner && n.name.rfind(family.prefix, 0) == 0) ids[n.value] = n.name;
        for (const NamedNumber& n : numbers) {
            if (n.file == family.owner || !namesWord(n.name, family) || !seesOwner(n.file, family) || isMeasure(n.name))
                continue;
            const auto id = ids.find(n.value);
            if (id != ids.end() && id->second != n.name)
                faults.push_back(n.file + ":" + std::to_string(n.line) + " declares " + n.name + " = " +
                                 std::to_string(n.value) + ", which is " + id->second + " of " + family.owner);
        }
    }
    return faults;
}

} // namespace

TEST(Layers, EveryFolderOfTheSourceHasAPlace) {
    for (const auto& entry : fs::directory_iterator(fs::path(QV_SOURCE_DIR) / "src")) {
        if (!entry.is_directory()) continue;
        EXPECT_TRUE(LAYER_RANK.count(entry.path().filename().string()))
            << entry.path() << " is not a known layer: give it a rank here and in docs/architecture.md";
    }
}

TEST(Layers, EveryIncludePointsToItsOwnLayerOrOneBelow) {
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(QV_SOURCE_DIR) / "src")) {
        const fs::path& path = entry.path();
        if (path.extension() != ".cpp" && path.extension() != ".h") continue;
        const std::string from = path.parent_path().filename().string();
        if (!LAYER_RANK.count(from)) continue;
        for (const Include& include : projectIncludes(path)) {
            const size_t slash = include.header.find('/');
            const std::string to = slash == std::string::npos ? from : include.header.substr(0, slash);
            ASSERT_TRUE(LAYER_RANK.count(to))
                << include.file << ":" << include.line << " includes \"" << include.header << "\" from no known layer";
            EXPECT_LE(LAYER_RANK.at(to), LAYER_RANK.at(from))
                << include.file << ":" << include.line << " (" << from << ") includes \"" << include.header
                << "\", a layer above it";
            checked++;
        }
    }
    EXPECT_GT(checked, 100) << "the source tree was not found at " << QV_SOURCE_DIR;
}

TEST(Layers, NoLayerCallsOneAbove) {
    std::map<std::string, std::string> archives;
    std::vector<std::string> order;
    for (const auto& [layer, rank] : LAYER_RANK) order.push_back(layer);
    std::sort(order.begin(), order.end(),
              [](const std::string& a, const std::string& b) { return LAYER_RANK.at(a) < LAYER_RANK.at(b); });
    for (const std::string& layer : order) {
        archives[layer] = std::string(QV_BINARY_DIR) + "/libqv_" + layer + ".a";
        ASSERT_TRUE(fs::exists(archives[layer])) << archives[layer] << ": each layer is a library of its own";
    }
    ASSERT_FALSE(archiveSymbols(archives["core"], true).empty()) << "nm read nothing from " << archives["core"];
    for (const std::string& fault : upwardCalls(order, archives)) ADD_FAILURE() << fault;
}

TEST(Layers, EveryIdAndRuleIsDeclaredOnce) {
    const std::vector<NamedNumber> numbers = namedNumbers(fs::path(QV_SOURCE_DIR) / "src");
    ASSERT_GT(numbers.size(), 100u) << "the source tree was not found at " << QV_SOURCE_DIR;
    for (const std::string& fault : redeclarations(numbers)) ADD_FAILURE() << fault << ": include the owner instead";
}

// The check itself, on planted copies of the kinds it must refuse and the names it must let be.
TEST(Layers, ARedeclaredIdIsRefused) {
    const std::vector<NamedNumber> owners = {
        {.file = "state/ids.h", .line = 1, .name = "CLASS_VUR", .value = 14},
        {.file = "state/ids.h", .line = 2, .name = "WEAPON_LASER", .value = 9},
        {.file = "state/mission.h", .line = 3, .name = "OBJECTIVE_DISABLE", .value = 6},
        {.file = "core/text.h", .line = 4, .name = "GLYPH_ADVANCE", .value = 9},
    };
    struct Plant {
        const char* name;
        NamedNumber planted;
        bool refused;
    };
    const Plant plants[] = {
        {"TheSameIdByName", {"flight/player.cpp", 9, "WEAPON_LASER", 9}, true},
        {"TheSameIdUnderAnotherName", {"story/objectives.cpp", 9, "ALLY_CLASS", 14}, true},
        {"AClassIdAsATemplate", {"flight/fleet.cpp", 9, "TEMPLATE_ALLY_SHIP", 14}, true},
        {"AnEventKindCopied", {"flight/weapons.cpp", 9, "EVENT_DISABLED", 6}, true},
        {"AHeadersNumberCopied", {"campaign/comms.cpp", 9, "GLYPH_ADVANCE", 9}, true},
        {"ASizeThatMatchesAnId", {"flight/weapons.cpp", 9, "WEAPON_FIELD_COUNT", 9}, false},
        {"AnotherNumberOfTheFamily", {"flight/fleet.cpp", 9, "CLASS_FIELD_OFFSET", 16}, false},
        {"ANumberBelowTheOwner", {"platform/platform.h", 9, "EVENT_BUTTON_UP", 6}, false},
    };
    for (const Plant& plant : plants) {
        std::vector<NamedNumber> numbers = owners;
        numbers.push_back(plant.planted);
        EXPECT_EQ(!redeclarations(numbers).empty(), plant.refused) << plant.name;
    }
}
