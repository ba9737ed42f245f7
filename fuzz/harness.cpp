// harness.cpp: the engine without a window, packages made of real entries, and the guard that
// catches the game's exit.
#include "harness.h"
#include "state/sections.h"
#include "realpackage.h"
#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include "core/audio.h"
#include "core/draw.h"
#include "core/engine.h"
#include "core/package.h"
#include "core/text.h"
#include "flight/fleet.h"
#include "flight/player.h"
#include "flight/weapons.h"
#include "game/flightloop.h"
#include "game/startup.h"
#include "platform/platform.h"
#include "state/gamestate.h"
#include "flight/objectlists.h"
#include "state/reset.h"

// The engine is set up once by startFuzzing, which keeps the display, glyph sheets and audio
// channel count. Each input is then written into a package file in the scratch folder, a target
// runs game code on it inside runGuarded, and forgetInput frees what that run made and puts the
// kept values back. exitGuard points into the stack frame of runGuarded, so it is set only while a
// step runs.
std::jmp_buf* exitGuard = nullptr;

// Linked with -Wl,--wrap=exit: every exit of the game's code comes here first.
extern "C" [[noreturn]] void __real_exit(int status);
extern "C" [[noreturn]] void __wrap_exit(int status) {
    // The value 1 makes setjmp in runGuarded return non-zero, which it turns into false. With no
    // guard set, the real exit runs, and with it the atexit handler that removes the scratch
    // folder.
    if (exitGuard) std::longjmp(*exitGuard, 1);
    __real_exit(status);
}

namespace {

std::string scratchFolder;
std::string packageFile;
std::vector<std::string> writtenBase;
off_t baseLength = 0;
SDL_Surface* keptDisplay = nullptr;
SDL_Surface* keptGlyphs[GLYPH_SHEET_COUNT] = {};
int8_t keptAudioChannels = 0;

// Every frame a skip key goes in, so that a page or a section the input reaches ends at once.
void pressSkipKeys(SDL_Surface*) {
    static const int SKIP_KEYS[] = {KEY_ESCAPE, KEY_SPACE, KEY_LCTRL};
    static int next = 0;
    platformInjectEvent(platformMakeKeyEvent(EVENT_KEY_DOWN, SKIP_KEYS[next++ % 3]));
}

// pwrite may write less than asked, so the loop goes on from where it stopped: if 6 of 10 bytes go
// out, the next call writes 4 at `at` + 6.
void writeAll(int fd, const std::string& bytes, off_t at) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t wrote = pwrite(fd, bytes.data() + done, bytes.size() - done, at + off_t(done));
        if (wrote <= 0) std::abort();
        done += size_t(wrote);
    }
}

} // namespace

void startFuzzing(const FuzzSetup& setup) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The game's console lines would cost more than the parsing; libFuzzer reports on stderr.
    if (!std::getenv("QV_FUZZ_VERBOSE")) std::freopen("/dev/null", "w", stdout);
    readRealPackage();

    const char* base = std::getenv("TMPDIR");
    std::string folder = std::string(base && *base ? base : "/tmp") + "/qv-fuzz-XXXXXX";
    // mkdtemp replaces the XXXXXX inside the string itself, so the name is only final, and may
    // only be copied, after this call.
    if (!mkdtemp(folder.data())) std::abort();
    scratchFolder = folder;
    std::atexit([] { std::filesystem::remove_all(scratchFolder); });
    packageFile = scratchFolder + "/quorvantide.pak";

    connectLayers();
    setEngineDefaults();
    allocateObjectLists();
    // The player's files (saves, conf) go to the scratch folder too.
    std::snprintf(engine.homeDirectory, sizeof engine.homeDirectory, "%s/", folder.c_str());
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    platformUseVirtualClock(true);
    platformSetHeadless(true);
    platformSetPresentHook(pressSkipKeys);
    canvas.display = SDL_CreateRGBSurfaceWithFormat(0, SCREEN_WIDTH, SCREEN_HEIGHT, 32, SDL_PIXELFORMAT_XRGB8888);
    mapColourTable();
    engine.audioChannels = 0;
    if (setup.audio && openAudio(2, true)) engine.audioChannels = 2;
    campaignOptions.soundOn = campaignOptions.musicOn = 1;
    if (setup.font) {
        // The empty name adds no entry after the base, so the null bytes are never read.
        useFuzzedEntry({"gfx/smallFont.bmp"}, "", nullptr, 0);
        buildGlyphSheets();
    }
    keptDisplay = canvas.display;
    std::memcpy(keptGlyphs, imageTables.glyphSheet, sizeof keptGlyphs);
    keptAudioChannels = engine.audioChannels;
}

std::string scratchPath(const char* leaf) { return scratchFolder + "/" + leaf; }

void useFuzzedEntry(const std::vector<std::string>& base, const std::string& name, const uint8_t* bytes, size_t size) {
    const int fd = open(packageFile.c_str(), O_RDWR | O_CREAT, 0600);
    if (fd < 0) std::abort();
    // The base is rewritten only when the list of names changes or no base is in the file;
    // otherwise just the part after baseLength is replaced.
    if (base != writtenBase || baseLength == 0) {
        std::string image = "QVPK";
        for (const std::string& entry : base) {
            image += packedEntry(entry, realEntry(entry));
        }
        writeAll(fd, image, 0);
        writtenBase = base;
        baseLength = off_t(image.size());
    }
    const std::string fuzzed =
        name.empty() ? "" : packedEntry(name, std::string(reinterpret_cast<const char*>(bytes), size));
    writeAll(fd, fuzzed, baseLength);
    // Cuts off what a longer earlier input left. With a base of 5000 bytes, a packed entry of 100
    // gives 5100; a following one of 40 overwrites from 5000 and the file must end at 5040.
    if (ftruncate(fd, baseLength + off_t(fuzzed.size())) != 0) std::abort();
    close(fd);
    // packagePath borrows the string's buffer, so packageFile must not change after startFuzzing.
    packagePath = packageFile.c_str();
}

void usePackageBytes(const uint8_t* bytes, size_t size) {
    const int fd = open(packageFile.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) std::abort();
    writeAll(fd, std::string(reinterpret_cast<const char*>(bytes), size), 0);
    close(fd);
    writtenBase.clear();
    // The file no longer starts with a base. Clearing the names alone would not show that to a
    // call with an empty base list, which would compare equal; the zero length forces the rewrite.
    baseLength = 0;
    packagePath = packageFile.c_str();
}

void writeScratchFile(const std::string& path, const uint8_t* bytes, size_t size) {
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes, 1, size, out);
        std::fclose(out);
    }
}

// The weapon table is read from the current package, so its base needs the weapons entry, and
// callers load the class templates beforehand.
void flyFleet(int mission, int frames) {
    readWeaponTable();
    game.missionNumber = uint8_t(mission);
    game.shieldLevel = 1;
    setUpPlayer();
    setUpFleet();
    for (int frame = 0; frame < frames; frame++) updateFlight();
}

// Both references move past the byte used, so the caller's entry starts at the second byte. With 7
// choices a first byte of 9 gives 2; an empty input gives 0 and consumes nothing. `choices` must
// be above zero.
int takeChoice(const uint8_t*& bytes, size_t& size, int choices) {
    if (size == 0) return 0;
    const int choice = bytes[0] % choices;
    bytes++;
    size--;
    return choice;
}

std::string numberedEntry(const char* format, int number) {
    char name[64];
    std::snprintf(name, sizeof name, format, number);
    return name;
}

// Runs after finished and cut-short steps alike, so each surface is checked for null first. The
// freeing comes before resetGameState, and the kept pointers go back after it, ready for the next
// input.
void forgetInput() {
    platformForgetEvents();
    resetLists();
    discardDirtyRects();
    freeGraphics();
    if (canvas.backdrop) SDL_FreeSurface(canvas.backdrop);
    canvas.backdrop = nullptr;
    for (InfoLine& line : textLines.line) {
        if (line.image) SDL_FreeSurface(line.image);
        line = InfoLine{};
    }
    if (textLines.radioBox) SDL_FreeSurface(textLines.radioBox);
    textLines.radioBox = nullptr;
    // The reference to the pointer lets the null reach the table itself, so the next call does not
    // free the same panel again.
    for (SDL_Surface*& panel : imageTables.shopPanel) {
        if (panel) SDL_FreeSurface(panel);
        panel = nullptr;
    }
    resetGameState(); // the object lists go with it
    allocateObjectLists();
    canvas.display = keptDisplay;
    std::memcpy(imageTables.glyphSheet, keptGlyphs, sizeof keptGlyphs);
    engine.audioChannels = keptAudioChannels;
    loopState = 0;
    campaignOptions.soundOn = campaignOptions.musicOn = 1;
}
