// settings.cpp: the settings file. One table names every setting, how its value reads and where
// it lives (the audio levels in core, the flight options, the display's scale in the platform);
// the bindings add a key and a pad line for each action. Reading takes what it can and says, line
// by line, what it could not; writing puts the values as they are into the lines that were read.
#include "game/settings.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include "core/audio.h"
#include "core/bindings.h"
#include "core/locations.h"
#include "flight/options.h"
#include "platform/plainfile.h"
#include "platform/platform.h"
#include "platform/playerfile.h"

namespace {

// Bounds the single read in readSettings: this many bytes are set aside before the file is read,
// and the text is then cut to what came in.
constexpr size_t SETTINGS_READ_MOST = 64 * 1024; // far more than the game writes

// The kind picks both how readValue reads a value and how valueText writes it, so a new kind needs
// a case in each. The last two kinds have no row in SETTINGS; bindingLine gives them to the
// controls' lines.
enum SettingKind : int8_t {
    SETTING_LEVEL,  // 0..10
    SETTING_SWITCH, // on or off
    SETTING_SCALE,  // fit, whole, or a multiple
    SETTING_KEY,
    SETTING_PAD,
};

// A row holds no value of its own: get and set go straight to wherever the value lives, so a
// change made elsewhere in the game shows up in the next write.
struct Setting {
    // Must be lower case, because splitLine lowers the name it reads before findSetting compares
    // the two.
    const char* name;
    const char* comment; // above its line in a new file; "" for none
    SettingKind kind;
    // applyPlaySettings puts these back to their defaults before it reads a text, and
    // playSettingsText writes out just these rows and the bindings.
    bool changesPlay; // carried by a recording
    int defaultValue;
    int (*get)();
    void (*set)(int);
};

// The order here is the order of the lines in a new file. Defaults come from freshly made
// AudioLevels and FlightOptions, so a default changed in those types carries over without an edit
// here.
const Setting SETTINGS[] = {
    {.name = "music_volume",
     .comment = "# Music and effects volume, 0 (silent) to 10 (full). Sound and music on or off are in conf.",
     .kind = SETTING_LEVEL,
     .changesPlay = false,
     .defaultValue = AudioLevels{}.music,
     .get = [] { return int(audioLevels.music); },
     .set =
         [](int level) {
             // The narrowing loses nothing for a level from the file, since readValue has held it
             // to 0..AUDIO_LEVEL_MOST. The level is stored first because applyAudioLevels takes no
             // argument and has to find it there.
             audioLevels.music = int8_t(level);
             applyAudioLevels();
         }},
    {.name = "effects_volume",
     .comment = "",
     .kind = SETTING_LEVEL,
     .changesPlay = false,
     .defaultValue = AudioLevels{}.effects,
     .get = [] { return int(audioLevels.effects); },
     .set =
         [](int level) {
             audioLevels.effects = int8_t(level);
             applyAudioLevels();
         }},
    {.name = "autofire",
     .comment = "\n# Autofire: on, and one press of fire starts the cannon, the next stops it.",
     .kind = SETTING_SWITCH,
     .changesPlay = true,
     .defaultValue = FlightOptions{}.autofire,
     .get = [] { return int(flightOptions.autofire); },
     .set = [](int on) { flightOptions.autofire = on != 0; }},
    {.name = "target_arrow",
     .comment = "# The arrow to the target, on or off as a mission starts (the target arrow action switches it).",
     .kind = SETTING_SWITCH,
     .changesPlay = true,
     .defaultValue = FlightOptions{}.targetArrow,
     .get = [] { return int(flightOptions.targetArrow); },
     .set = [](int on) { flightOptions.targetArrow = on != 0; }},
    {.name = "screen_shake",
     .comment = "",
     .kind = SETTING_SWITCH,
     .changesPlay = true,
     .defaultValue = FlightOptions{}.screenShake,
     .get = [] { return int(flightOptions.screenShake); },
     .set = [](int on) { flightOptions.screenShake = on != 0; }},
    {.name = "scale",
     .comment = "\n# The picture: fit (fills the window, keeping its shape), whole (whole multiples only),\n"
                "# or a whole multiple from 1 to 8 (also the window's size). Full screen is in conf.",
     .kind = SETTING_SCALE,
     .changesPlay = false,
     .defaultValue = SCALE_DEFAULT,
     .get = platformScale,
     .set = platformSetScale},
};

// Starts with a line break so that a blank line sets the controls apart; settingsText adds the
// break at its end.
const char CONTROLS_COMMENT[] =
    "\n# Controls: each action's key (by name: Ctrl, Space, P, Up, F5, Keypad 8, ...) and pad button\n"
    "# (A, B, X, Y, LB, RB, LT, RT, Start, Back, Left Stick, Right Stick, Up, Down, Left, Right), or none.\n"
    "# A key stands for both of its sides (either Ctrl); a direction takes its diagonals too.";

// The file's lines as read, to write again around the values.
struct SettingsFile {
    // Line n of the file is lines[n - 1]. Empty means there is nothing to write around, and
    // settingsText then makes a new file with its opening comment.
    std::vector<std::string> lines;
    bool read; // readSettings has run: only then may a write replace the file
    // What the file's version line said, or SETTINGS_FORMAT where it had no usable one.
    int version;
};
// Set by parseSettings, then used by settingsText and writeSettings. applyPlaySettings leaves it
// alone, so playing a recording's settings does not replace the player's own lines.
SettingsFile file;

// The carriage return counts as blank, so a file with Windows line ends reads the same. Text of
// nothing but blanks gives "", which splitLine takes as a line to skip.
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string lowered(std::string text) {
    // The cast matters: tolower is undefined for a negative char, which a byte above 127 can be.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A line break at the very end adds no empty line, so writing and reading again does not make the
// file grow: "a\n\nb\n" gives "a", "" and "b". A last line without a break is still taken.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// A line's name and value, the comment after the value dropped; false for a blank or comment line.
bool splitLine(const std::string& line, std::string& name, std::string& value, bool& hasEquals) {
    // With no '#' find gives npos and substr keeps the whole line. "Scale = 2 # big" becomes
    // "Scale = 2", then the name "scale" and the value "2".
    const std::string text = trimmed(line.substr(0, line.find('#')));
    hasEquals = false;
    if (text.empty()) return false;
    const size_t equals = text.find('=');
    hasEquals = equals != std::string::npos;
    // Without an equals sign the position is npos, so the whole text becomes the name and the
    // caller learns of it from hasEquals. The value keeps its case here; readValue lowers it.
    name = lowered(trimmed(text.substr(0, equals)));
    value = hasEquals ? trimmed(text.substr(equals + 1)) : "";
    return true;
}

// [SECTION] Values

std::string levelText(int level) { return std::to_string(level); }
std::string switchText(int on) { return on ? "on" : "off"; }

std::string scaleText(int scale) {
    if (scale == SCALE_FIT) return "fit";
    if (scale == SCALE_WHOLE) return "whole";
    return std::to_string(scale);
}

// The other half of readValue: what this writes for a value should read back as the same value.
std::string valueText(SettingKind kind, int value) {
    switch (kind) {
    case SETTING_LEVEL: return levelText(value);
    case SETTING_SWITCH: return switchText(value);
    case SETTING_SCALE: return scaleText(value);
    case SETTING_KEY: return value == NO_KEY ? "none" : keyName(value);
    case SETTING_PAD: return value == NO_BUTTON ? "none" : buttonName(value);
    }
    return "";
}

bool wholeNumber(const std::string& text, int least, int most, int& value) {
    // Three digits at most keep stoi from overflowing, and the digit test turns away signs, points
    // and empty text, on which it could throw or stop early. "007" passes as 7; "-1" and "1000" do
    // not.
    if (text.empty() || text.size() > 3 || !std::all_of(text.begin(), text.end(), ::isdigit)) return false;
    value = std::stoi(text);
    return value >= least && value <= most;
}

// The value's number, or what it should have been.
bool readValue(SettingKind kind, const std::string& text, int& value, std::string& wanted) {
    // Lowered once for all kinds, so "ON", "Fit" and key names may be written in any case.
    const std::string word = lowered(text);
    switch (kind) {
    case SETTING_LEVEL:
        // Each case sets wanted before it tests the text, so the caller has the words for its
        // message when the value is refused. The number in value counts only when the result is
        // true.
        wanted = "a whole number from 0 to " + std::to_string(AUDIO_LEVEL_MOST);
        return wholeNumber(word, 0, AUDIO_LEVEL_MOST, value);
    case SETTING_SWITCH:
        wanted = "on or off";
        if (word == "on" || word == "yes" || word == "true" || word == "1")
            value = 1;
        else if (word == "off" || word == "no" || word == "false" || word == "0")
            value = 0;
        else
            return false;
        return true;
    case SETTING_SCALE:
        wanted = "fit, whole, or a whole number from 1 to " + std::to_string(SCALE_MOST);
        if (word == "fit")
            value = SCALE_FIT;
        else if (word == "whole")
            value = SCALE_WHOLE;
        else
            return wholeNumber(word, 1, SCALE_MOST, value);
        return true;
    case SETTING_KEY: wanted = "the name of a key, or none"; return keyFromName(word, value);
    case SETTING_PAD: wanted = "the name of a pad button, or none"; return buttonFromName(word, value);
    }
    return false;
}

// [SECTION] The bindings' lines

std::string keyLineName(Action action) { return std::string(actionInfo(action).id) + "_key"; }
std::string padLineName(Action action) { return std::string(actionInfo(action).id) + "_pad"; }

// The action and field a name stands for.
bool bindingLine(const std::string& name, Action& action, SettingKind& kind) {
    for (int a = 0; a < ACTION_COUNT; a++) {
        if (name == keyLineName(Action(a)) || name == padLineName(Action(a))) {
            action = Action(a);
            kind = name == keyLineName(action) ? SETTING_KEY : SETTING_PAD;
            return true;
        }
    }
    return false;
}

int bindingValue(Action action, SettingKind kind) {
    return kind == SETTING_KEY ? bindings.of[action].key : bindings.of[action].button;
}

const Setting* findSetting(const std::string& name) {
    for (const Setting& setting : SETTINGS)
        if (name == setting.name) return &setting;
    return nullptr;
}

// Decides which lines settingsText writes afresh; a line with any other name goes back out
// untouched.
bool knownName(const std::string& name) {
    Action action;
    SettingKind kind;
    return name == "version" || findSetting(name) || bindingLine(name, action, kind);
}

// The value a known name has now, as the file writes it.
std::string currentValue(const std::string& name) {
    // The larger of the two, so a file from a newer format keeps its number when this game writes
    // it, while an older one is raised to the present format.
    if (name == "version") return std::to_string(std::max(file.version, SETTINGS_FORMAT));
    if (const Setting* setting = findSetting(name)) return valueText(setting->kind, setting->get());
    Action action;
    SettingKind kind;
    if (bindingLine(name, action, kind)) return valueText(kind, bindingValue(action, kind));
    return "";
}

// [SECTION] Reading

struct BindingLine {
    // Counted from 1; takeBindings sets it to 0 once the line is refused, which takes it out of
    // the search for clashes.
    int line;
    Action action;
    SettingKind kind;
    int value;
    std::string text;
};

std::string sentence(int line, const std::string& text) {
    return SETTINGS_FILE + std::string(", line ") + std::to_string(line) + ": " + text;
}

// The bindings a file gives are taken together, so that two lines may swap a pair; where they
// leave two actions of a context on one key or button, the later line is refused.
void takeBindings(std::vector<BindingLine>& lines, std::vector<SettingsProblem>& problems) {
    // The live table is not touched until the end of this function, so bindingValue goes on giving
    // the old key or button for the "it stays" messages.
    const Bindings before = bindings;
    Bindings candidate = bindings;
    for (BindingLine& b : lines) {
        // First each line by itself: an empty refusal means the action may have that key or
        // button. A refused one is not put into the candidate at all.
        const std::string refusal =
            b.kind == SETTING_KEY ? keyRefusal(b.action, b.value) : buttonRefusal(b.action, b.value);
        if (!refusal.empty()) {
            problems.push_back({b.line, sentence(b.line, b.text + " is refused: " + refusal + "; it stays " +
                                                             valueText(b.kind, bindingValue(b.action, b.kind)))});
            b.line = 0;
            continue;
        }
        if (b.kind == SETTING_KEY)
            candidate.of[b.action].key = int16_t(b.value);
        else
            candidate.of[b.action].button = int8_t(b.value);
    }
    for (Action first, second; findBindingClash(candidate, first, second);) {
        // The latest line that put one of the two where it is goes back to what it was.
        BindingLine* latest = nullptr;
        for (BindingLine& b : lines)
            if (b.line && (b.action == first || b.action == second) && (!latest || b.line > latest->line)) latest = &b;
        if (!latest) break; // cannot happen: the table was clean before the file
        const int old = bindingValue(latest->action, latest->kind);
        if (latest->kind == SETTING_KEY)
            candidate.of[latest->action].key = before.of[latest->action].key;
        else
            candidate.of[latest->action].button = before.of[latest->action].button;
        // The message names the action that keeps the key or button, not the one being put back.
        const Action other = latest->action == first ? second : first;
        problems.push_back(
            {latest->line, sentence(latest->line, latest->text + " is refused: " + actionInfo(other).label +
                                                      " has it too; it stays " + valueText(latest->kind, old))});
        latest->line = 0;
    }
    // The table changes in one step, after the clashes are settled.
    bindings = candidate;
}

} // namespace

namespace {

// Shared by parseSettings and applyPlaySettings. Ordinary settings take effect as their lines are
// reached, so a later line for the same name wins; bindings wait until the end. A bad line costs
// just itself: its problem is noted and the value stays.
std::vector<SettingsProblem> takeSettings(const std::vector<std::string>& lines, int& fileVersion) {
    std::vector<SettingsProblem> problems;
    std::vector<BindingLine> bindingLines;
    // Stands until a version line is met, so the line matters to what comes below it: unknown
    // names above it are still reported.
    fileVersion = SETTINGS_FORMAT;
    for (int number = 1; number <= int(lines.size()); number++) {
        const std::string& line = lines[size_t(number - 1)];
        std::string name, value;
        bool hasEquals;
        if (!splitLine(line, name, value, hasEquals)) continue;
        const std::string quoted = "\"" + trimmed(line) + "\"";
        if (!hasEquals) {
            problems.push_back({number, sentence(number, quoted + " is not a setting: each line is name = value")});
            continue;
        }
        if (name == "version") {
            int version = 0;
            if (!wholeNumber(value, 1, 999, version))
                problems.push_back({number, sentence(number, quoted + " is refused: the version is a whole number")});
            else
                fileVersion = version;
            continue;
        }
        Action action;
        SettingKind kind;
        const Setting* setting = findSetting(name);
        // The table is asked first. action has a value only when binding is true, and the code
        // below reads it only in that case.
        const bool binding = !setting && bindingLine(name, action, kind);
        if (!setting && !binding) {
            // A newer game's settings are its own business.
            if (fileVersion <= SETTINGS_FORMAT)
                problems.push_back({number, sentence(number, "\"" + name +
                                                                 "\" is not a setting this game knows; "
                                                                 "the line is kept as it is")});
            continue;
        }
        if (setting) kind = setting->kind;
        int read = 0;
        std::string wanted;
        if (!readValue(kind, value, read, wanted)) {
            // Taken before anything is set, so the message shows the value that stays in force.
            const std::string now =
                setting ? valueText(kind, setting->get()) : valueText(kind, bindingValue(action, kind));
            problems.push_back(
                {number, sentence(number, quoted + " is refused: " + name + " is " + wanted + "; it stays " + now)});
            continue;
        }
        if (setting)
            setting->set(read);
        else
            bindingLines.push_back({number, action, kind, read, quoted});
    }
    takeBindings(bindingLines, problems);
    // The bindings' problems were added last; sorting puts all of them in the order of the file.
    std::sort(problems.begin(), problems.end(),
              [](const SettingsProblem& a, const SettingsProblem& b) { return a.line < b.line; });
    return problems;
}

} // namespace

// Keeps the lines for the next settingsText as well as taking their values. Problems are returned,
// not printed.
std::vector<SettingsProblem> parseSettings(const std::string& text) {
    file.lines = linesOf(text);
    return takeSettings(file.lines, file.version);
}

void applyPlaySettings(const std::string& text) {
    // Defaults come first, so whatever the text leaves out does not depend on the player's own
    // settings. The bindings must be reset before the text is taken, since takeBindings measures
    // clashes against the table as it stands. Problems are dropped.
    resetBindings();
    for (const Setting& setting : SETTINGS)
        if (setting.changesPlay) setting.set(setting.defaultValue);
    int version;
    takeSettings(linesOf(text), version);
}

// Two passes: the lines that were read, in their order, with known values brought up to date; then
// whatever known names the file lacked, at the end.
std::string settingsText() {
    std::string text;
    std::vector<std::string> written;
    for (const std::string& line : file.lines) {
        std::string name, value;
        bool hasEquals;
        if (!splitLine(line, name, value, hasEquals) || !hasEquals || !knownName(name)) {
            text += line + "\n";
            continue;
        }
        const size_t hash = line.find('#');
        // The comment after the value is kept, two spaces on: "Scale=2 # big" with the scale now 3
        // becomes "scale = 3  # big". Writing that line again leaves it the same.
        text += name + " = " + currentValue(name) + (hash == std::string::npos ? "" : "  " + line.substr(hash)) + "\n";
        written.push_back(name);
    }
    // Adds a line unless the file already had one for that name, and its comment goes in under the
    // same test, so repeated writes do not pile up copies.
    auto add = [&](const std::string& name, const char* comment) {
        if (std::find(written.begin(), written.end(), name) != written.end()) return;
        if (comment && comment[0]) text += std::string(comment) + "\n";
        text += name + " = " + currentValue(name) + "\n";
    };
    // Assigning loses nothing: with no lines read, the loop above added no text.
    if (file.lines.empty())
        text = "# Quorvantide's settings, one \"name = value\" a line; # starts a comment.\n"
               "# The game writes this file again whenever a setting changes in its options, keeping\n"
               "# every line it does not know as it is.\n";
    // Ahead of the settings, so that in a new file the version is read before the lines it bears
    // on.
    add("version", nullptr);
    if (file.lines.empty()) text += "\n";
    for (const Setting& setting : SETTINGS) add(setting.name, setting.comment);
    bool controlsCommented = false;
    for (int a = 0; a < ACTION_COUNT; a++) {
        // The controls' comment goes above the first key line that has to be added, and once at
        // most; a file that has all its key lines does not get it.
        const bool keyMissing = std::find(written.begin(), written.end(), keyLineName(Action(a))) == written.end();
        if (keyMissing && !controlsCommented) {
            text += CONTROLS_COMMENT;
            text += '\n';
            controlsCommented = true;
        }
        add(keyLineName(Action(a)), nullptr);
        add(padLineName(Action(a)), nullptr);
    }
    return text;
}

// The next write then makes the file anew, with all its comments. The mark that the file was read
// stays, so writeSettings still goes ahead.
void forgetSettingsLines() { file.lines.clear(); }

// The text applyPlaySettings takes back. It has no version line, so it is read as the present
// format, and it comes from the values in force, not from the file's lines.
std::string playSettingsText() {
    std::string text;
    for (const Setting& setting : SETTINGS)
        if (setting.changesPlay)
            text += std::string(setting.name) + " = " + valueText(setting.kind, setting.get()) + "\n";
    for (int a = 0; a < ACTION_COUNT; a++) {
        text += keyLineName(Action(a)) + " = " + currentValue(keyLineName(Action(a))) + "\n";
        text += padLineName(Action(a)) + " = " + currentValue(padLineName(Action(a))) + "\n";
    }
    return text;
}

void readSettings() {
    // Clears the mark as well as the lines, so no write can happen between here and the end of the
    // reading.
    file = SettingsFile{};
    const std::string path = playerConfigFolder() + SETTINGS_FILE;
    if (FILE* in = openPlainFile(path.c_str())) {
        // The string is made at full size for fread to fill, then shrunk to the bytes that
        // arrived.
        std::string text(SETTINGS_READ_MOST, '\0');
        text.resize(std::fread(text.data(), 1, text.size(), in));
        std::fclose(in);
        for (const SettingsProblem& problem : parseSettings(text))
            std::fprintf(stderr, "%s\n", problem.sentence.c_str());
    }
    // Set even when no file could be opened, so the first change of a setting can create one.
    file.read = true;
}

void writeSettings() {
    if (!file.read) return;
    const std::string text = settingsText();
    const std::string path = playerConfigFolder() + SETTINGS_FILE;
    // The folder is prepared first, and if that fails the write is not tried. After either failure
    // the kept lines stay as they were, so a later call starts from the same ones.
    if (!preparePlayerFolder(playerConfigFolder()) || !writePlayerFile(path.c_str(), text.data(), text.size())) {
        std::fprintf(stderr, "Error saving the settings in %s\n", path.c_str());
        return;
    }
    // What was written is what the next write goes round.
    file.lines = linesOf(text);
}

// Forgets the file, not the values: the settings in force stay, and writeSettings does nothing
// until readSettings has run again.
void resetSettingsState() { file = SettingsFile{}; }
