// settings.h: the player's settings file, "settings.txt" in the config folder: the volumes, the
// game and display options and every action's key and pad button, one "name = value" a line.
// The file is the game's and the player's both: it is written again whenever a setting changes,
// keeping every line it does not own (comments, names it does not know) as it stands. Full screen,
// sound and music stay in "conf" (config.h), read and written as they always were.
#pragma once
#include <string>
#include <vector>

constexpr int SETTINGS_FORMAT = 1; // the file's "version"
constexpr char SETTINGS_FILE[] = "settings.txt";

// One line the file could not take, and why, as the console tells it.
struct SettingsProblem {
    int line;
    std::string sentence;
};

// Reads the text of a settings file into the settings: each line it knows and can take sets its
// setting; a value it cannot take leaves the setting as it was, with a problem that says so.
// The lines are kept, for writing the file again around them.
std::vector<SettingsProblem> parseSettings(const std::string& text);
// The file as it is to be written now: the lines read, each known setting's value as it is now,
// and the settings the file did not have yet, with their comments, after them.
std::string settingsText();
// For a test or a replay: what the file is to be made of, as a new file would be.
void forgetSettingsLines();
// The settings that change what happens in play and are not at their defaults, as a recording
// carries them; and those taken for a recording's run, over the defaults, leaving the file alone.
std::string playSettingsText();
void applyPlaySettings(const std::string& text);

void readSettings();  // at start-up, before the window opens; each problem on standard error
void writeSettings(); // at once when a setting changes; only once the file was read
void resetSettingsState(); // as a freshly loaded program has it
