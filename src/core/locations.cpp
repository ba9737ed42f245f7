// locations.cpp: the search for the data package and the folders of the player's files.
#include "core/locations.h"
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include "core/package.h"
#include "platform/plainfile.h"
#include "platform/platform.h"

#ifndef QV_INSTALLED_DATADIR
// Tries the working directory first, then a list of install folders built from the executable's
// path, the environment and the build-time default, and takes the first folder whose package
// opens. The outcome is kept in one static record, which the small accessors read and the
// missing-package report lists. locatePackage starts by emptying that record, so keepPlayerFilesIn
// counts only when called after it. Folder names in the record end in '/', or are empty for the
// working directory, so a file name can be appended directly.
#define QV_INSTALLED_DATADIR "/usr/local/share/quorvantide"
#endif
#ifndef QV_DATADIR_FROM_BINARY
#define QV_DATADIR_FROM_BINARY "../share/quorvantide"
#endif

namespace {

const char PACKAGE_NAME[] = "quorvantide.pak";
const char PAD_MAPPINGS[] = "gamecontrollerdb.txt";
const char CONFIG_FILE[] = "conf";
const char SCREENSHOTS[] = "screenshots/";
constexpr mode_t PLAYER_FOLDER_MODE = 0700;
const char GAME_FOLDER[] = "quorvantide";

// The result of the last search. Empty folder strings are meaningful: a name appended to one is a
// path relative to the working directory.
struct Locations {
    std::vector<std::string> searched;
    std::string packageFolder;
    std::string packagePath;
    bool portable = false;
    bool privateFiles = false;            // a replay's own folder holds every file
    std::string dataFolder, configFolder; // the player's
};
Locations locations;

// The XDG base directory rules: a variable that is unset, empty or not absolute is ignored.
std::string absoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : "";
}

// Normalising makes different spellings compare equal: "/opt/game/../share" becomes "/opt/share/".
// It works on the text alone and follows no links. An empty name would come out as the root "/",
// so it has to be ruled out before the call.
std::string withSlash(const std::string& folder) {
    std::string normal = std::filesystem::path(folder).lexically_normal().string();
    if (normal.empty() || normal.back() != '/') normal += '/';
    return normal;
}

std::string dataHome() {
    std::string home = absoluteFromEnvironment("XDG_DATA_HOME");
    if (!home.empty()) return home;
    const std::string user = absoluteFromEnvironment("HOME");
    return user.empty() ? "" : user + "/.local/share";
}

std::string configHome() {
    std::string home = absoluteFromEnvironment("XDG_CONFIG_HOME");
    if (!home.empty()) return home;
    const std::string user = absoluteFromEnvironment("HOME");
    return user.empty() ? "" : user + "/.config";
}

std::vector<std::string> dataDirs() {
    const char* value = std::getenv("XDG_DATA_DIRS");
    const std::string list = value && value[0] ? value : "/usr/local/share/:/usr/share/";
    std::vector<std::string> dirs;
    // Running up to and including list.size() handles the last piece, after which start is one
    // past the size. "/a::/b" gives "/a", an empty piece that is dropped, and "/b".
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const std::string dir = list.substr(start, end - start);
        if (!dir.empty() && dir[0] == '/') dirs.push_back(dir);
        start = end + 1;
    }
    return dirs;
}

// Every folder but the working directory, in search order, each once.
std::vector<std::string> installFolders() {
    std::vector<std::string> folders;
    // A repeated folder keeps its earlier place, so its priority does not change. With the default
    // paths and a base of "/usr/local/bin/", the folder beside the binary, the first default data
    // folder and the built-in one are all "/usr/local/share/quorvantide/", added once.
    auto add = [&](const std::string& folder) {
        if (folder.empty()) return;
        const std::string normal = withSlash(folder);
        for (const std::string& known : folders)
            if (known == normal) return;
        folders.push_back(normal);
    };
    const std::string base = platformBasePath();
    if (!base.empty()) {
        add(base);
        // Joined without a separator, so the base path has to end in '/'.
        add(base + QV_DATADIR_FROM_BINARY);
    }
    const std::string home = dataHome();
    if (!home.empty()) add(home + "/" + GAME_FOLDER);
    for (const std::string& dir : dataDirs()) add(dir + "/" + GAME_FOLDER);
    add(QV_INSTALLED_DATADIR);
    return folders;
}

// Opens the file instead of only looking for its name, so a package that is present but cannot be
// opened is passed over and the search goes on.
bool readable(const std::string& path) {
    FILE* file = openPlainFile(path.c_str());
    if (!file) return false;
    std::fclose(file);
    return true;
}

// lstat does not follow a link, so even a link that leads nowhere counts as existing.
bool exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// Without a home to put them in, the player's files stay in the working directory.
void setPlayerFolders() {
    // For a portable install both folders stay empty, as the fresh record left them.
    if (locations.portable) return;
    const std::string data = dataHome(), config = configHome();
    if (!data.empty()) locations.dataFolder = withSlash(data + "/" + GAME_FOLDER);
    if (!config.empty()) locations.configFolder = withSlash(config + "/" + GAME_FOLDER);
}

std::string workingDirectory() {
    char folder[4096];
    // getcwd fails when the path does not fit the buffer or the folder is gone; "./" then still
    // names the place.
    return getcwd(folder, sizeof folder) ? withSlash(folder) : "./";
}

} // namespace

bool locatePackage() {
    locations = Locations{};
    // The working directory has to be the first entry: the loop below skips it by that position,
    // and reportMissingPackage labels entry 0 with it.
    locations.searched.push_back(workingDirectory());
    // The working directory by the package's plain name, as the game always opened it. It is a
    // portable install only when the game may write there: started inside an installed data
    // folder, the player's files go to their own folders, as from anywhere else.
    if (readable(PACKAGE_NAME)) {
        locations.portable = access(".", W_OK) == 0;
        locations.packagePath = PACKAGE_NAME;
        // The reader gets a bare pointer into the record's string, which must stay unchanged while
        // the path is in use.
        packagePath = locations.packagePath.c_str();
        setPlayerFolders();
        return true;
    }
    for (const std::string& folder : installFolders()) {
        if (folder == locations.searched.front()) continue;
        // Noted before the test, so that a failed search can list every folder it tried.
        locations.searched.push_back(folder);
        if (!readable(folder + PACKAGE_NAME)) continue;
        locations.packageFolder = folder;
        locations.packagePath = folder + PACKAGE_NAME;
        packagePath = locations.packagePath.c_str();
        setPlayerFolders();
        return true;
    }
    return false;
}

bool portableInstall() { return locations.portable; }
const std::string& packageFolder() { return locations.packageFolder; }

// Worked out from the environment at each call, not from the record, so neither a portable install
// nor keepPlayerFilesIn changes it.
std::string userConfigFolder() {
    const std::string home = configHome();
    return home.empty() ? "" : withSlash(home + "/" + GAME_FOLDER);
}

void keepPlayerFilesIn(const std::string& folder) {
    // One folder for both also makes earlierConfigFile return "", as there is no second place to
    // carry conf over from.
    locations.dataFolder = locations.configFolder = withSlash(folder);
    locations.portable = false;
    locations.privateFiles = true;
}

const std::string& playerDataFolder() { return locations.dataFolder; }
const std::string& playerConfigFolder() { return locations.configFolder; }
std::string screenshotFolder() { return locations.portable ? "" : locations.dataFolder + SCREENSHOTS; }

bool preparePlayerFolder(const std::string& folder) {
    if (folder.empty()) return true;
    std::string made;
    // Makes one level per slash, starting past the root: "/home/ann/x/" tries "/home", "/home/ann"
    // and "/home/ann/x". A last part without a slash after it is not created, only checked below.
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        made = folder.substr(0, slash);
        if (mkdir(made.c_str(), PLAYER_FOLDER_MODE) != 0 && errno != EEXIST) return false;
    }
    struct stat info;
    // EEXIST above is also what a plain file in the way gives, so the end result is checked; stat
    // follows links, and a link to a folder passes.
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string earlierConfigFile() {
    if (locations.portable || locations.dataFolder.empty() || locations.dataFolder == locations.configFolder) return "";
    const std::string earlier = locations.dataFolder + CONFIG_FILE;
    // A conf already in the config folder wins, whatever the earlier one holds.
    return !exists(locations.configFolder + CONFIG_FILE) && exists(earlier) ? earlier : "";
}

std::vector<std::string> padMappingFiles() {
    if (locations.privateFiles) return {};
    // The package's folder is empty when the package came from the working directory, which makes
    // this a relative name.
    std::vector<std::string> files = {locations.packageFolder + PAD_MAPPINGS};
    const std::string config = userConfigFolder();
    if (!locations.portable && !config.empty()) files.push_back(config + PAD_MAPPINGS);
    return files;
}

void reportMissingPackage() {
    std::string text = std::string(PACKAGE_NAME) + " was not found in any of these folders:\n";
    for (size_t i = 0; i < locations.searched.size(); i++)
        text += "  " + locations.searched[i] + (i == 0 ? " (the working directory)\n" : "\n");
    text += "Build it with scripts/run.sh in the game's source folder, or install the game with\n"
            "cmake --install (see README.md).";
    std::fprintf(stderr, "Couldn't access the Project: Quorvantide data file!\n%s\n", text.c_str());
    platformShowErrorBox("Project: Quorvantide", ("Couldn't access the data file.\n\n" + text).c_str());
    std::exit(1);
}

void resetLocations() { locations = Locations{}; }
