// locations.h: where the data package is found, and where the player's files go.
#pragma once
#include <string>
#include <vector>

// Looks for quorvantide.pak, in order: the working directory, the executable's folder, the
// data folder of the install beside it, $XDG_DATA_HOME/quorvantide, each of
// $XDG_DATA_DIRS/quorvantide and the data folder fixed at build time. Points the package
// reader at the first one found; false when none has it.
bool locatePackage();
// Found in a working directory the game may write to: that folder is a self-contained install
// and keeps every file.
bool portableInstall();
const std::string& packageFolder(); // "" for the working directory, else ends in '/'
// ${XDG_CONFIG_HOME:-~/.config}/quorvantide/ ("" when there is no home to put it in).
std::string userConfigFolder();

// The player's folders, each "" (the working directory) for a portable install or ending in '/':
// the saves in ${XDG_DATA_HOME:-~/.local/share}/quorvantide/, the screenshots in its
// screenshots/, conf in ${XDG_CONFIG_HOME:-~/.config}/quorvantide/. Set by locatePackage.
const std::string& playerDataFolder();
// A replay's own folder for every one of them, so that it reads and writes none of the player's.
void keepPlayerFilesIn(const std::string& folder);
const std::string& playerConfigFolder();
std::string screenshotFolder();
// Makes the folder, and any missing folder above it, with mode 0700 before the first file goes
// into it; true when it is there.
bool preparePlayerFolder(const std::string& folder);
// conf where the game used to keep it, in the data folder it was run from, while the config
// folder has none yet; "" when there is nothing to carry over. Read once, it is removed as soon
// as conf is safely in the config folder.
std::string earlierConfigFile();
// The pad mapping files in SDL's format to read, in order: gamecontrollerdb.txt beside the
// package, then in the player's config folder (not for a portable install, which keeps to its own);
// none for a replay, which reads nothing of the player's and takes no input from a pad.
std::vector<std::string> padMappingFiles();
// The console lines and the message box for a package found nowhere; exit status 1, and
// nothing is written anywhere.
[[noreturn]] void reportMissingPackage();
void resetLocations(); // as a freshly loaded program has it
