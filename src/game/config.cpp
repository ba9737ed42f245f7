// config.cpp: reading and writing "conf". The values are switches: anything but 0 or 1 is
// clamped to the nearer of them, with one console line, so the record never holds a value
// the options panel could not have set.
#include "game/config.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include "core/locations.h"
#include "platform/plainfile.h"
#include "platform/playerfile.h"
#include "state/gamestate.h"

namespace {

const char CONFIG_FILE[] = "conf";
constexpr size_t CONFIG_READ_MOST = 256; // three numbers; anything longer is not read

bool configRead;
std::string earlierConfig; // conf as an older game left it in the data folder, read this time

std::string configPath() { return playerConfigFolder() + CONFIG_FILE; }

// One decimal integer as "%d" takes it, saturated instead of overflowing; false when none.
bool readNumber(const char*& at, const char* end, long long& value) {
    constexpr long long SATURATED = 1000000000000LL;
    auto digitAt = [&](const char* p) { return p < end && std::isdigit(static_cast<unsigned char>(*p)); };
    while (at < end && std::isspace(static_cast<unsigned char>(*at))) at++;
    const char* number = at;
    const bool negative = at < end && *at == '-';
    if (at < end && (*at == '-' || *at == '+')) at++;
    if (!digitAt(at)) {
        at = number;
        return false;
    }
    for (value = 0; digitAt(at); at++) value = std::min(value * 10 + (*at - '0'), SATURATED);
    if (negative) value = -value;
    return true;
}

} // namespace

bool parseConfig(const char* text, size_t length, int values[CONFIG_VALUE_COUNT]) {
    const char* at = text;
    const char* end = text + length;
    bool clamped = false;
    for (int i = 0; i < CONFIG_VALUE_COUNT; i++) {
        long long value;
        if (!readNumber(at, end, value)) break;
        clamped = clamped || value < 0 || value > 1;
        values[i] = value < 0 ? 0 : value > 1 ? 1 : int(value);
    }
    return clamped;
}

void readConfig() {
    int values[CONFIG_VALUE_COUNT] = {0, 1, 1};
    earlierConfig = earlierConfigFile();
    if (FILE* file = openPlainFile((earlierConfig.empty() ? configPath() : earlierConfig).c_str())) {
        char text[CONFIG_READ_MOST];
        const size_t length = std::fread(text, 1, sizeof text, file);
        std::fclose(file);
        if (parseConfig(text, length, values))
            std::fprintf(stderr, "conf: settings must be 0 or 1, using %d %d %d\n", values[0], values[1], values[2]);
    }
    chosenSettings = {.fullScreen = int8_t(values[0]), .soundOn = int8_t(values[1]), .musicOn = int8_t(values[2])};
    campaignOptions.fullScreen = chosenSettings.fullScreen;
    campaignOptions.soundOn = chosenSettings.soundOn;
    campaignOptions.musicOn = chosenSettings.musicOn;
    configRead = true;
}

void writeConfig() {
    if (!configRead) return;
    char text[64];
    const ChosenSettings& kept = chosenSettings;
    const int length = std::snprintf(text, sizeof text, "%d %d %d\n", kept.fullScreen, kept.soundOn, kept.musicOn);
    if (!preparePlayerFolder(playerConfigFolder()) || !writePlayerFile(configPath().c_str(), text, size_t(length))) {
        std::fputs("Error saving config\n", stderr);
        return;
    }
    // Moved: the settings now live in the config folder alone.
    if (!earlierConfig.empty()) std::remove(earlierConfig.c_str());
    earlierConfig.clear();
}

void resetConfigState() {
    configRead = false;
    earlierConfig.clear();
}
