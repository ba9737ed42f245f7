// startup.cpp: the entry of the game: defaults, command line, the platform, "conf", the loads
// every section needs, the loop of sections, the frame pacing, and the exit handler.
#include "game/startup.h"
#include "state/sections.h"
#include <sys/stat.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string>
#include "campaign/basescreen.h"
#include "state/gamestate.h"
#include "campaign/progress.h"
#include "core/audio.h"
#include "core/draw.h"
#include "core/engine.h"
#include "core/input.h"
#include "game/config.h"
#include "game/settings.h"
#include "game/flightloop.h"
#include "core/package.h"
#include "flight/chatter.h"
#include "flight/collectables.h"
#include "flight/fleet.h"
#include "story/cutscene.h"
#include "story/pages.h"
#include "game/title.h"
#include "game/fatalpage.h"
#include "story/ending.h"
#include "story/reset.h"
#include "campaign/reset.h"
#include "flight/reset.h"
#include "story/missions.h"
#include "flight/objectlists.h"
#include "flight/weapons.h"
#include "core/images.h"
#include "core/text.h"
#include "core/reset.h"
#include "core/locations.h"
#include "core/replay.h"
#include "core/version.h"
#include "game/attract.h"
#include "game/replay.h"

namespace {

constexpr unsigned TEST_SEED = 1;

unsigned fixedSeed; // 0: the time of day
unsigned engineSeed;
// A replay needs the mixer the recorded run had, device or not, for the game to take the same turns.
bool mixerWithoutDevice;
// A start that failed cleans up in silence: no shutdown trace thanks a player who never played.
bool engineStarted;
// --fullscreen or --window: this run only, over what conf says.
int8_t fullScreenThisRun = -1;

void traceShutdown(const char* line) {
    if (engineStarted) std::puts(line);
}

// One row an option: the column of texts lines up after the longest option, whatever is added.
struct HelpRow {
    const char* option;
    const char* text;
};
const HelpRow HELP_ROWS[] = {
    {"-noaudio", "Disables sound and music"},
    {"-mono", "Mono sound output (best for headphones)"},
    {"-cheat", "Cheat mode"},
    {"--fullscreen", "Plays this run full screen; the Display setting stays as it is"},
    {"--window", "Plays this run in a window; the Display setting stays as it is"},
    {"--record FILE", "Records the run into FILE, to be played back with --replay"},
    {"--replay FILE", "Plays a recorded run back exactly, in the window"},
    {"--fast", "With --replay: plays it headless at full speed and prints the outcome"},
    {"-h, --help", "Shows this help"},
    {"--version", "Shows the version"},
};

void showHelp(const char* program) {
    int width = 0;
    for (const HelpRow& row : HELP_ROWS) width = std::max(width, int(std::strlen(row.option)));
    const char* slash = std::strrchr(program, '/');
    std::printf("Usage: %s [OPTION]...\n\n", slash ? slash + 1 : program);
    std::printf("Project: Quorvantide %s\n\n", GAME_VERSION);
    std::puts("Additional Commands");
    for (const HelpRow& row : HELP_ROWS) std::printf("  %-*s  %s\n", width, row.option, row.text);
    std::puts("\nThe keys and pad buttons, the volumes, the game and display options are set in OPTIONS,\n"
              "on the title or at the base, and kept in settings.txt in the config folder.");
}

void showVersion() {
    if (GAME_COMMIT[0])
        std::printf("Project: Quorvantide %s (commit %s)\n", GAME_VERSION, GAME_COMMIT);
    else
        std::printf("Project: Quorvantide %s\n", GAME_VERSION);
}

bool isArgument(const char* argument, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (std::strcmp(argument, name) == 0) return true;
    return false;
}

// The options that take a file name after them.
bool takesFile(const char* argument) { return isArgument(argument, {"--record", "--replay"}); }

[[noreturn]] void refuseCommandLine(const char* text) {
    std::fprintf(stderr, "%s (try --help)\n", text);
    std::exit(2);
}

// Help and the version answer whatever else is given; an argument the game does not know stops
// it before anything starts, so a mistyped -noaudio never plays sound at the player.
void answerHelpOrRefuse(int argc, char** argv) {
    for (int i = 1; i < argc; i++)
        if (isArgument(argv[i], {"--help", "-h"})) {
            showHelp(argc > 0 && argv[0][0] ? argv[0] : "quorvantide");
            std::exit(0);
        }
    for (int i = 1; i < argc; i++)
        if (isArgument(argv[i], {"--version"})) {
            showVersion();
            std::exit(0);
        }
    for (int i = 1; i < argc; i++) {
        if (takesFile(argv[i])) {
            if (i + 1 == argc) {
                std::fprintf(stderr, "%s needs a file name (try --help)\n", argv[i]);
                std::exit(2);
            }
            i++;
        } else if (!isArgument(argv[i], {"-cheat", "-noaudio", "-mono", "--fast", "--fullscreen", "--window"})) {
            std::fprintf(stderr, "Unknown option: %s (try --help)\n", argv[i]);
            std::exit(2);
        }
    }
}

// The game's own switches act as they come; a recording keeps them to act the same way again.
void applySwitch(const char* argument, CommandLine& line) {
    if (std::strcmp(argument, "-cheat") == 0) {
        line.cheat = true;
    } else if (std::strcmp(argument, "-noaudio") == 0) {
        std::puts("No Audio");
        engine.audioChannels = 0;
    } else if (std::strcmp(argument, "-mono") == 0) {
        std::puts("Mono sound output");
        engine.audioChannels = 1;
    } else {
        return;
    }
    line.switches.push_back(argument);
}

bool fileExists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Extra pad mappings in SDL's community format, for pads SDL does not know by itself.
void loadPadMappings() {
    for (const std::string& file : padMappingFiles()) {
        if (!fileExists(file)) continue;
        const int added = platformAddPadMappings(file.c_str());
        if (added < 0)
            std::fprintf(stderr, "Couldn't read the pad mappings in %s: %s\n", file.c_str(), platformError());
        else
            std::printf("Pad mappings: %d from %s\n", added, file.c_str());
    }
}

void setWindowIcon() {
    SDL_Surface* icon = decodePackedImage("gfx/alienDevice.png");
    platformSetIcon(icon);
    if (icon) SDL_FreeSurface(icon);
}

void showCheatRefusal() {
    SDL_FillRect(canvas.display, nullptr, canvas.colourBlack);
    drawOutlinedText("That doesn't work anymore", 287, 285, GLYPH_WHITE, NO_WRAP, canvas.display);
    drawOutlinedText("Try harder...", 341, 315, GLYPH_WHITE, NO_WRAP, canvas.display);
    showFrame();
    platformDelay(2000);
    SDL_FillRect(canvas.display, nullptr, canvas.colourBlack);
    showFrame();
    platformDelay(500);
}

} // namespace

CommandLine readCommandLine(int argc, char** argv) {
    answerHelpOrRefuse(argc, argv);
    CommandLine line;
    for (int i = 1; i < argc; i++) {
        if (takesFile(argv[i])) {
            const char*& path = std::strcmp(argv[i], "--record") == 0 ? line.recordPath : line.replayPath;
            path = argv[++i];
        } else if (std::strcmp(argv[i], "--fast") == 0)
            line.fast = true;
        else if (isArgument(argv[i], {"--fullscreen", "--window"}))
            line.fullScreen = std::strcmp(argv[i], "--fullscreen") == 0 ? 1 : 0;
        else
            applySwitch(argv[i], line);
    }
    if (line.recordPath && line.replayPath) refuseCommandLine("--record and --replay cannot go together");
    if (line.fast && !line.replayPath) refuseCommandLine("--fast goes with --replay FILE");
    return line;
}

CommandLine applyRecordedSwitches(const std::vector<std::string>& switches) {
    CommandLine line;
    for (const std::string& argument : switches) applySwitch(argument.c_str(), line);
    return line;
}

void keepMixerWithoutDevice() { mixerWithoutDevice = true; }

unsigned startUpSeed() { return engineSeed; }

// Start-up from registering the exit handler to the chatter tables; the caller has set the
// defaults and read the command line. The sound effects are the caller's to read after the
// intro, which plays none: the first frame waits for nothing it does not show.
void startEngine(bool cheat, unsigned seed) {
    engineStarted = false;
    std::atexit(shutDown);
    openPlatform();
    beginTitleSessionTape();
    buildGlyphSheets();
    if (cheat) showCheatRefusal();
    freeGraphics();
    findSoundEffects();
    readWeaponTable();
    engineSeed = seed;
    prepareStars(seed);
    setStartVolumes();
    loadClassTemplates();
    mapColourTable();
    fillChatterTables();
    watchSessionEnd();
    engineStarted = true;
}

[[noreturn]] void runSections(Section section) {
    for (;;) {
        if (section == SECTION_BASE) {
            section = runBaseScreen();
        } else if (section == SECTION_MISSION) {
            if (game.currentPlanet == -1) playCutscene(0);
            section = runMission();
        } else if (section == SECTION_DEMO) {
            runAttractTurn();
            section = runTitleScreen(TITLE_MENU_AT_ONCE);
        } else if (section == SECTION_TITLE_MENU) {
            section = runTitleScreen(TITLE_MENU_AT_ONCE);
        } else {
            section = runTitleScreen();
        }
    }
}

namespace {

void deleteSentinels() {
    freeObjectLists();
    // The dirty-rectangle sentinel is static storage in engine.cpp; it only loses its list.
    canvas.dirtyListHead = canvas.dirtyListTail = nullptr;
}

void toggleFullScreenSetting() {
    campaignOptions.fullScreen = campaignOptions.fullScreen ? 0 : 1;
    chosenSettings.fullScreen = campaignOptions.fullScreen;
    platformSetFullScreen(campaignOptions.fullScreen != 0);
    settingsChanged();
}

} // namespace

// The game layer's own state: the attract mode's demos, what conf held, the session's plan and
// the start-up's seeds.
static void resetGameFlow() {
    resetAttractState();
    resetConfigState();
    resetSettingsState();
    resetSessionState();
    resetStartupState();
}

void connectLayers() {
    addReset(resetCampaign);
    addReset(resetFlight);
    addReset(resetGameFlow);
    addReset(resetStory);
    setMissionEventHandlers({.event = countMissionEvent, .playerLeaving = beginLeaving});
    onFullScreenKey = toggleFullScreenSetting;
    soundSwitch = &campaignOptions.soundOn;
    onSettingsChanged = [] {
        writeConfig();
        writeSettings();
    };
    stateChecksum = gameStateChecksum;
    onFatalError = showFatalError;
    onPlaybackEnd = endPlayedBackSession;
}

void prepareEngine() {
    connectLayers();
    setEngineDefaults();
    allocateObjectLists();
}

int gameMain(int argc, char** argv) {
    // A launcher's journal reads the console through a pipe: each line as it comes, not at exit.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    prepareEngine();
    CommandLine line = readCommandLine(argc, argv);
    fullScreenThisRun = line.fullScreen;
    // Before the exit handler exists, so a game that cannot find its data writes nothing.
    if (!locatePackage()) reportMissingPackage();
    removeStaleReplayFolders();
    // A recording names the demos it was made with; otherwise the title is the first to want them.
    const bool demosFirst = line.replayPath || line.recordPath;
    if (demosFirst) loadAttractDemos();
    if (line.replayPath) runReplay(line.replayPath, line.fast);
    const unsigned seed = fixedSeed ? fixedSeed : unsigned(std::time(nullptr));
    if (line.recordPath) prepareSessionRecording(line.recordPath, line.switches, seed);
    startEngine(line.cheat, seed);
    playIntro();
    readSoundEffects();
    if (!demosFirst) loadAttractDemos();
    newGame();
    runSections(SECTION_TITLE);
}

void setStartupSeed(unsigned seed) { fixedSeed = seed; }

void startEngineForTests() {
    prepareEngine();
    // A fixed seed: what a test sees must not depend on the time of day.
    startEngine(false, TEST_SEED);
    readSoundEffects();
    newGame();
}

void openPlatform() {
    // The saves go to the player's data folder, or stay in the working directory of a portable
    // install, whose folder keeps everything. A path cut short would put them somewhere else.
    const std::string& saves = playerDataFolder();
    if (saves.size() >= sizeof engine.homeDirectory) {
        std::fprintf(stderr,
                     "Cannot keep saved games in %s: its path is longer than the %zu characters the system takes\n",
                     saves.c_str(), sizeof engine.homeDirectory - 1);
        std::exit(1);
    }
    std::snprintf(engine.homeDirectory, sizeof engine.homeDirectory, "%s", saves.c_str());
    if (!platformInit()) {
        std::fprintf(stderr, "Couldn't initialize SDL: %s\n", platformError());
        std::exit(1);
    }
    // SDL falls back to a driver that shows nothing when there is no display; a game that runs
    // on unseen, with no word of why, looks hung.
    char reason[512];
    if (!platformHasDisplay(reason, sizeof reason)) {
        std::fprintf(stderr, "Cannot open a window: no display found (%s)\n", reason);
        std::exit(1);
    }
    loadPadMappings();
    readConfig();
    readSettings();
    if (fullScreenThisRun >= 0) campaignOptions.fullScreen = fullScreenThisRun;
    // SDL2 sets the caption with the window and needs the window before an icon.
    if (!platformOpenWindow(campaignOptions.fullScreen != 0)) {
        std::fprintf(stderr, "Couldn't set 800x600x16 video mode: %s\n", platformError());
        std::exit(1);
    }
    canvas.display = platformDisplay();
    setWindowIcon();
    if (engine.audioChannels != 0 && !openAudio(engine.audioChannels, false) &&
        !(mixerWithoutDevice && openAudio(engine.audioChannels, true))) {
        std::fprintf(stderr, "Warning: Couldn't set %d Hz 16-bit audio - Reason: %s\n", AUDIO_RATE, platformError());
        std::fputs("Sound and Music will be disabled\n", stderr);
        engine.audioChannels = 0;
    }
}

void shutDown() {
    traceShutdown("Cleaning Up...");
    traceShutdown("Freeing Graphics");
    freeGraphics();
    traceShutdown("Freeing Background");
    if (canvas.backdrop) SDL_FreeSurface(canvas.backdrop);
    canvas.backdrop = nullptr;
    traceShutdown("Freeing Sounds");
    releaseAudioData();
    traceShutdown("Resetting Lists");
    resetLists();
    deleteSentinels();
    traceShutdown("Freeing Font");
    for (SDL_Surface*& sheet : imageTables.glyphSheet) {
        if (sheet) SDL_FreeSurface(sheet);
        sheet = nullptr;
    }
    traceShutdown("Removing Mod");
    if (engine.audioChannels != 0) {
        traceShutdown("Closing Audio");
        closeAudio();
    }
    writeConfig();
    canvas.display = nullptr; // owned by the platform, freed with it
    platformQuit();
    traceShutdown("Done Cleaning Up...\nThank You for playing Quorvantide");
}

void resetStartupState() {
    fixedSeed = 0;
    engineSeed = 0;
    mixerWithoutDevice = false;
    engineStarted = false;
    fullScreenThisRun = -1;
}
