// locations.h: where the data package is found, and where the player's files go.
#pragma once
#include <string>
#include <vector>

// Looks for quorvantide.pak, in order: the working directory, the executable's folder, the
// data folder of the install beside it, $XDG_DATA_HOME/quorvantide, each of
// $XDG_DATA_DIRS/quorvantide and the data folder fixed at build time. Points the package
// reader at the first one found; false when none has it.
bool locatePackage();
const std::vector<std::string>& packageSearchFolders(); // each ends in '/', in search order
// Found in the working directory: that folder is a self-contained install and keeps every file.
bool portableInstall();
const std::string& packageFolder(); // "" for the working directory, else ends in '/'
// ${XDG_CONFIG_HOME:-~/.config}/quorvantide/ ("" when there is no home to put it in).
std::string userConfigFolder();
// The pad mapping files in SDL's format to read, in order: gamecontrollerdb.txt beside the
// package, then in the player's config folder (not for a portable install, which keeps to its own).
std::vector<std::string> padMappingFiles();
// The console lines and the message box for a package found nowhere; exit status 1, and
// nothing is written anywhere.
[[noreturn]] void reportMissingPackage();
