// attract.cpp: the attract mode. A demo is a recording that starts from a campaign record in
// its mission; it plays on the paced clock whatever the session's clock, so that it goes as it
// was recorded (with its own bindings and play options), with the viewer's sound, music and screen
// switches, and it never saves.
#include "game/attract.h"
#include "state/cheats.h"
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "core/audio.h"
#include "core/engine.h"
#include "core/package.h"
#include "core/replay.h"
#include "game/flightloop.h"
#include "game/replay.h"
#include "game/settings.h"
#include "story/pages.h"
#include "core/bindings.h"
#include "flight/options.h"
#include "state/gamestate.h"

namespace {

// Loads the recordings kept beside the package and flies one of them per call, in turn, through
// the ordinary mission loop. Nothing plays until loadAttractDemos has filled the library.
// runAttractDemo sets the viewer's switches, cheats and clock aside first, because the demo's
// start overwrites game state, and puts them in order afterwards.
constexpr int MAX_DEMOS = 8;
const char DEMO_FOLDER[] = "demos";
const char DEMO_NAME[] = "demo%d.qvr";
constexpr int FULL_VOLUME = 100;

struct DemoLibrary {
    std::vector<Recording> demos;
    uint32_t id;
    size_t next;
    bool pageNext; // the how-to-play page comes before the next demo
};

DemoLibrary library;

// "demos" in the folder of the package, wherever a link to it points.
std::string demoFolder() {
    char resolved[PATH_MAX];
    // If the path cannot be resolved it is used as it stands. "/a/b/pack" gives "/a/b/demos/", and
    // a bare name gives "demos/".
    std::string package = realpath(packagePath, resolved) ? resolved : packagePath;
    size_t slash = package.rfind('/');
    return (slash == std::string::npos ? std::string() : package.substr(0, slash + 1)) + DEMO_FOLDER + "/";
}

bool isPlayableDemo(const Recording& demo) {
    return demo.header.buildId == gameBuildId && demo.header.start == START_IN_MISSION &&
           demo.header.campaign.size() == RECORDED_CAMPAIGN_SIZE;
}

struct SavedSettings {
    int8_t fullScreen, soundOn, musicOn;
    int8_t cheats[5];
    Bindings bindings;
    FlightOptions options;
};

SavedSettings viewerSettings() {
    return {.fullScreen = campaignOptions.fullScreen,
            .soundOn = campaignOptions.soundOn,
            .musicOn = campaignOptions.musicOn,
            .cheats = {cheats.infiniteShield, cheats.infiniteAmmo, cheats.infiniteCash, cheats.infiniteTime,
                       engine.cheatMenuUnlocked},
            .bindings = bindings,
            .options = flightOptions};
}

// The viewer's own, after a demo that played with the recorded bindings and options.
void restoreViewer(const SavedSettings& s) {
    cheats.infiniteShield = s.cheats[0];
    cheats.infiniteAmmo = s.cheats[1];
    cheats.infiniteCash = s.cheats[2];
    cheats.infiniteTime = s.cheats[3];
    engine.cheatMenuUnlocked = s.cheats[4];
    bindings = s.bindings;
    flightOptions = s.options;
}

} // namespace

void loadAttractDemos() {
    library = DemoLibrary{};
    const std::string folder = demoFolder();
    for (int n = 1; n <= MAX_DEMOS; n++) {
        char name[32];
        std::snprintf(name, sizeof name, DEMO_NAME, n);
        Recording demo;
        std::string error;
        // A missing or unsuitable number is skipped without ending the search, so demos 1 and 3
        // alone still load.
        if (!readRecordingFile((folder + name).c_str(), demo, error) || !isPlayableDemo(demo)) continue;
        library.id = crc32Bytes(library.id ^ uint32_t(n), &demo.outcome.checksum, sizeof demo.outcome.checksum);
        library.id = crc32Bytes(library.id, &demo.header.startSeed, sizeof demo.header.startSeed);
        library.demos.push_back(std::move(demo));
    }
}

void forgetAttractDemos() { library = DemoLibrary{}; }

bool attractDemosAvailable() { return !library.demos.empty(); }

// Setting the lowest bit keeps the id of a filled library from being 0, which stands for no demos.
uint32_t attractDemoSetId() { return library.demos.empty() ? 0 : library.id | 1; }

void runAttractDemo() {
    if (library.demos.empty()) return;
    const Recording& demo = library.demos[library.next++ % library.demos.size()];
    const SavedSettings viewer = viewerSettings();
    const ClockMode clock = platformClockMode();
    if (clock == CLOCK_REAL) platformSetClock(CLOCK_PACED, platformTicks());

    applyCampaignStart(demo.header);
    applyPlaySettings(demo.header.playSettings);
    campaignOptions.fullScreen = viewer.fullScreen;
    campaignOptions.soundOn = viewer.soundOn;
    campaignOptions.musicOn = viewer.musicOn;
    campaignOptions.autosaveSlot = -1;
    beginDemoPlayback(demo);
    flyMission();
    endDemoPlayback();

    haltMusic();
    engine.musicLevel = FULL_VOLUME;
    setMusicVolume(FULL_VOLUME);
    restoreViewer(viewer);
    engine.paused = 0;
    if (clock == CLOCK_REAL) platformSetClock(CLOCK_REAL, 0);
}

void resetAttractState() { library = DemoLibrary{}; }

void runAttractTurn() {
    if (library.pageNext)
        showHowToPlay();
    else
        runAttractDemo();
    library.pageNext = !library.pageNext;
}
