// startup.cpp: the entry of the game: defaults, command line, the platform, "conf", the loads
// every section needs, the loop of sections, the frame pacing, and the exit handler.
#include "game/startup.h"
#include "state/sections.h"
#include <sys/stat.h>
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
#include "game/flightloop.h"
#include "core/package.h"
#include "flight/chatter.h"
#include "flight/collectables.h"
#include "flight/fleet.h"
#include "story/cutscene.h"
#include "story/pages.h"
#include "game/title.h"
#include "story/missions.h"
#include "state/objectlists.h"
#include "flight/weapons.h"
#include "core/images.h"
#include "core/text.h"
#include "core/reset.h"
#include "core/locations.h"
#include "core/version.h"

namespace {

constexpr unsigned TEST_SEED = 1;

unsigned fixedSeed; // 0: the time of day
[[maybe_unused]] const bool fixedSeedResets = addReset(RESET_GAME, [] { fixedSeed = 0; });

void showHelp() {
    std::printf("\nProject: Quorvantide %s\n\n", GAME_VERSION);
    std::puts("Additional Commands");
    std::puts("\t-noaudio     Disables sound and music");
    std::puts("\t-mono        Mono sound output (best for headphones)");
    std::puts("\t-cheat       Cheat mode");
    std::puts("\t-h, --help   Shows this help");
    std::puts("\t--version    Shows the version\n");
    std::puts("");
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

// Help and the version answer whatever else is given; an argument the game does not know stops
// it before anything starts, so a mistyped -noaudio never plays sound at the player.
void answerHelpOrRefuse(int argc, char** argv) {
    for (int i = 1; i < argc; i++)
        if (isArgument(argv[i], {"--help", "-h"})) {
            showHelp();
            std::exit(0);
        }
    for (int i = 1; i < argc; i++)
        if (isArgument(argv[i], {"--version"})) {
            showVersion();
            std::exit(0);
        }
    for (int i = 1; i < argc; i++)
        if (!isArgument(argv[i], {"-cheat", "-noaudio", "-mono"})) {
            std::printf("Unknown option: %s (try --help)\n", argv[i]);
            std::exit(2);
        }
}

// Returns true when "-cheat" was given.
bool readCommandLine(int argc, char** argv) {
    answerHelpOrRefuse(argc, argv);
    bool cheat = false;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "-cheat") == 0) {
            cheat = true;
        } else if (std::strcmp(argv[i], "-noaudio") == 0) {
            std::puts("No Audio");
            engine.audioChannels = 0;
        } else if (std::strcmp(argv[i], "-mono") == 0) {
            std::puts("Mono sound output");
            engine.audioChannels = 1;
        }
    }
    return cheat;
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
            std::printf("Couldn't read the pad mappings in %s: %s\n", file.c_str(), platformError());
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
    SDL_FillRect(engine.display, nullptr, engine.colourBlack);
    drawOutlinedText("That doesn't work anymore", 287, 285, GLYPH_WHITE, NO_WRAP, engine.display);
    drawOutlinedText("Try harder...", 341, 315, GLYPH_WHITE, NO_WRAP, engine.display);
    showFrame();
    platformDelay(2000);
    SDL_FillRect(engine.display, nullptr, engine.colourBlack);
    showFrame();
    platformDelay(500);
}

// Start-up from registering the exit handler to the chatter tables; the caller has set the
// defaults and read the command line.
void startEngine(bool cheat, unsigned seed) {
    std::atexit(shutDown);
    openPlatform();
    buildGlyphSheets();
    if (cheat) showCheatRefusal();
    freeGraphics();
    readSoundEffects();
    readWeaponTable();
    prepareStars(seed);
    setStartVolumes();
    loadClassTemplates();
    mapColourTable();
    fillChatterTables();
}

[[noreturn]] void runSections() {
    int section = runTitleScreen();
    for (;;) {
        if (section == SECTION_BASE) {
            section = runBaseScreen();
        } else if (section == SECTION_MISSION) {
            if (game.currentPlanet == -1) playCutscene(0);
            section = runMission();
        } else {
            section = runTitleScreen();
        }
    }
}

void deleteSentinels() {
    freeObjectLists();
    // The dirty-rectangle sentinel is static storage in engine.cpp; it only loses its list.
    engine.dirtyListHead = engine.dirtyListTail = nullptr;
}

void toggleFullScreenSetting() {
    game.fullScreen = game.fullScreen ? 0 : 1;
    platformSetFullScreen(game.fullScreen != 0);
}

} // namespace

void connectLayers() {
    setMissionEventHandler(countMissionEvent);
    onFullScreenKey = toggleFullScreenSetting;
    soundSwitch = &game.soundOn;
}

int gameMain(int argc, char** argv) {
    connectLayers();
    setEngineDefaults();
    allocateObjectLists();
    bool cheat = readCommandLine(argc, argv);
    // Before the exit handler exists, so a game that cannot find its data writes nothing.
    if (!locatePackage()) reportMissingPackage();
    startEngine(cheat, fixedSeed ? fixedSeed : unsigned(std::time(nullptr)));
    playIntro();
    newGame();
    runSections();
}

void setStartupSeed(unsigned seed) { fixedSeed = seed; }

void startEngineForTests() {
    connectLayers();
    setEngineDefaults();
    allocateObjectLists();
    // A fixed seed: what a test sees must not depend on the time of day.
    startEngine(false, TEST_SEED);
    newGame();
}

void openPlatform() {
    // The saves go to the player's data folder, or stay in the working directory of a portable
    // install, whose folder keeps everything.
    std::snprintf(engine.homeDirectory, sizeof engine.homeDirectory, "%s", playerDataFolder().c_str());
    if (!platformInit()) {
        std::printf("Couldn't initialize SDL: %s\n", platformError());
        std::exit(1);
    }
    // SDL falls back to a driver that shows nothing when there is no display; a game that runs
    // on unseen, with no word of why, looks hung.
    char reason[512];
    if (!platformHasDisplay(reason, sizeof reason)) {
        std::printf("Cannot open a window: no display found (%s)\n", reason);
        std::exit(1);
    }
    loadPadMappings();
    readConfig();
    // SDL2 sets the caption with the window and needs the window before an icon.
    if (!platformOpenWindow(game.fullScreen != 0)) {
        std::printf("Couldn't set 800x600x16 video mode: %s\n", platformError());
        std::exit(1);
    }
    engine.display = platformDisplay();
    setWindowIcon();
    if (engine.audioChannels != 0 && !platformOpenAudio(engine.audioChannels)) {
        std::printf("Warning: Couldn't set 22050 Hz 16-bit audio - Reason: %s\n", platformError());
        std::puts("Sound and Music will be disabled");
        engine.audioChannels = 0;
    }
}

void shutDown() {
    std::puts("Cleaning Up...");
    std::puts("Freeing Graphics");
    freeGraphics();
    std::puts("Freeing Background");
    if (engine.backdrop) SDL_FreeSurface(engine.backdrop);
    engine.backdrop = nullptr;
    std::puts("Freeing Sounds");
    releaseAudioData();
    std::puts("Resetting Lists");
    resetLists();
    deleteSentinels();
    std::puts("Freeing Font");
    for (SDL_Surface*& sheet : engine.glyphSheet) {
        if (sheet) SDL_FreeSurface(sheet);
        sheet = nullptr;
    }
    std::puts("Removing Mod");
    platformRemoveMusicFolder();
    if (engine.audioChannels != 0) {
        std::puts("Closing Audio");
        platformCloseAudio();
    }
    writeConfig();
    engine.display = nullptr; // owned by the platform, freed with it
    platformQuit();
    std::puts("Done Cleaning Up...\nThank You for playing Quorvantide");
}
