// The folders of src/ are layers: a file includes only headers of its own folder or of a layer
// below it (docs/architecture.md). This fails on any include that points up, naming it.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <map>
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
