// What a distribution takes from the repository: the Debian package's build dependencies follow
// the package lists the game builds with, and the files a game run from the source folder
// writes stay out of the repository.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include "scenario.h"

namespace fs = std::filesystem;

namespace {

const std::string SOURCE = QV_SOURCE_DIR;

// The names of a package list, one a line, without comments.
std::set<std::string> packageList(const std::string& path) {
    std::set<std::string> names;
    std::istringstream lines(readFile(path));
    for (std::string line; std::getline(lines, line);) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string name;
        if (words >> name) names.insert(name);
    }
    return names;
}

// The package names of debian/control's Build-Depends field, versions and alternatives aside.
std::set<std::string> buildDepends(const std::string& control) {
    const size_t start = control.find("\nBuild-Depends:");
    if (start == std::string::npos) return {};
    std::string field;
    std::istringstream lines(control.substr(start + 1));
    std::string line;
    std::getline(lines, line);
    field = line.substr(line.find(':') + 1);
    while (std::getline(lines, line) && !line.empty() && line[0] == ' ') field += line;
    std::set<std::string> names;
    std::istringstream items(field);
    for (std::string item; std::getline(items, item, ',');) {
        std::istringstream words(item);
        std::string name;
        if (words >> name) names.insert(name);
    }
    return names;
}

} // namespace

TEST(Packaging, TheDebianBuildDependsOnEveryPackageTheGameBuildsWith) {
    const std::set<std::string> needed = packageList(SOURCE + "/scripts/debian-packages.txt");
    const std::set<std::string> declared = buildDepends(readFile(SOURCE + "/packaging/debian/control"));
    ASSERT_FALSE(needed.empty());
    ASSERT_TRUE(declared.count("debhelper-compat")) << "no Build-Depends read";
    for (const std::string& name : needed) {
        if (name == "g++") continue; // build-essential brings it to every Debian build
        EXPECT_TRUE(declared.count(name)) << name << " is in scripts/debian-packages.txt but not in Build-Depends";
    }
}

TEST(Repository, ThePlayersFilesStayOutOfIt) {
    if (!fs::exists(SOURCE + "/.git")) GTEST_SKIP() << "not a git checkout";
    const std::string git = "git -C '" + SOURCE + "' ";
    for (const char* file : {"conf", "save01.dat", "save05.dat", "screenshots/screenshot000.png"}) {
        EXPECT_EQ(std::system((git + "check-ignore -q " + file).c_str()), 0) << file << " is not ignored";
        EXPECT_NE(std::system((git + "ls-files --error-unmatch " + file + " >/dev/null 2>&1").c_str()), 0)
            << file << " is in the repository";
    }
}
