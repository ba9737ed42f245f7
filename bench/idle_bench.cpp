// idle_bench: the game against the floor program (bench/floor) in one run, under whatever video
// driver the environment selects: the time to the first presented frame, the CPU used while the
// title screen and the base screen idle (with music and without), and the peak memory at the idle
// title and in flight. Each figure is the median of interleaved runs and is printed with its
// ratio to two floors: idle_floor (fill and present on the game's own pacing) and
// idle_plain_floor (SDL alone, fill, present and one sleep a frame).
//
// usage: idle_bench [--label NAME] [--rounds N] [--seconds S] [--only title,base,...]
// The ratio moves with the machine's load: 20 s windows and five rounds read it steadily.
// Every game run is a fresh process (this program started again with --child), so start-up
// pays for loading the program and its libraries just as the floor does.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>
#include "campaign/savegame.h"
#include "state/savefile.h"
#include "campaign/progress.h"
#include "state/craft.h"
#include "core/engine.h"
#include "core/package.h"
#include "game/startup.h"
#include "platform/platform.h"
#include "childprocess.h"
#include "processclock.h"
#include "state/gamestate.h"
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

namespace fs = std::filesystem;

namespace {

constexpr int SETTLE_FRAMES = 60;  // after the screen is up: start-up's caches and allocations settle
constexpr int DEFAULT_SECONDS = 4; // of measured frames at the 16 ms pace
constexpr int PRESS_EVERY = 20;    // frames between presses of fire while making for a screen
constexpr int GIVE_UP_FRAME = 3000;

// ---- The game's side, in the child ----

enum class Screen { FirstFrame, Title, Base, Flight };

struct Child {
    Screen screen;
    int resultFd;
    int pressedAt;  // frame of the last press of fire, 0 before the first
    bool titleMenu; // the logos were skipped: the menu is up
    bool continued; // the base screen: CONTINUE was chosen
    int arrivedAt;  // frame at which the screen to measure was up
    int measuredFrames;
    double cpuStart, wallStart;
    double lastThreadCpu;
    std::vector<double> frameCpu; // the main thread's CPU time of each measured frame, in microseconds
};
Child child;

void report(const char* text) {
    ssize_t ignored = write(child.resultFd, text, std::strlen(text));
    (void)ignored;
    _exit(0);
}

// Fire, and Escape, which skips a cutscene.
void pressFire(int frame) {
    platformInjectEvent(platformMakeKeyEvent(EVENT_KEY_DOWN, KEY_LCTRL));
    if (child.screen == Screen::Flight) platformInjectEvent(platformMakeKeyEvent(EVENT_KEY_DOWN, KEY_ESCAPE));
    child.pressedAt = frame;
}

void releaseFire() {
    platformInjectEvent(platformMakeKeyEvent(EVENT_KEY_UP, KEY_LCTRL));
    if (child.screen == Screen::Flight) platformInjectEvent(platformMakeKeyEvent(EVENT_KEY_UP, KEY_ESCAPE));
}

bool onTitle() { return engine.scrollVelocityX == -0.5f && engine.inputMode == INPUT_TYPED; }

// Whether the screen to measure is up; presses fire to get past the intro, the title's logos,
// the title's menu (CONTINUE with a save, START NEW GAME without), the cutscene and the briefing.
bool arrived(int frame) {
    if (child.pressedAt == frame - 1) releaseFire();
    const bool due = frame - child.pressedAt >= PRESS_EVERY;
    switch (child.screen) {
    case Screen::Title:
        if (child.titleMenu) return true;
        if (onTitle() && due) {
            pressFire(frame);
            child.titleMenu = true;
            return false;
        }
        break;
    case Screen::Base:
        if (engine.inputMode == INPUT_POINTER) return true;
        break;
    case Screen::Flight:
        if (engine.inputMode == INPUT_PLAIN) return true;
        break;
    case Screen::FirstFrame: break;
    }
    if (due && frame > 1) pressFire(frame);
    return false;
}

void childHook(SDL_Surface*) {
    const int frame = int(platformPresentedFrames());
    if (child.screen == Screen::FirstFrame) {
        char line[32];
        std::snprintf(line, sizeof line, "%lld\n", monotonicNs());
        report(line);
    }
    if (frame > GIVE_UP_FRAME) report("never\n");
    if (!child.arrivedAt) {
        if (!arrived(frame)) return;
        child.arrivedAt = frame;
        if (child.pressedAt == frame - 1) releaseFire();
    }
    const double threadCpu = threadCpuMicroseconds();
    if (frame > child.arrivedAt + SETTLE_FRAMES) child.frameCpu.push_back(threadCpu - child.lastThreadCpu);
    child.lastThreadCpu = threadCpu;
    if (frame == child.arrivedAt + SETTLE_FRAMES) {
        child.cpuStart = cpuSeconds();
        child.wallStart = monotonicNs() / 1e9;
        // Under callgrind --collect-atstart=no, the measured frames are what is counted.
        CALLGRIND_TOGGLE_COLLECT;
    } else if (frame == child.arrivedAt + SETTLE_FRAMES + child.measuredFrames) {
        CALLGRIND_TOGGLE_COLLECT;
        const double wall = monotonicNs() / 1e9 - child.wallStart;
        rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        std::sort(child.frameCpu.begin(), child.frameCpu.end());
        char line[128];
        std::snprintf(line, sizeof line, "0 %.4f %.4f %ld %.1f\n", (cpuSeconds() - child.cpuStart) / wall * 100,
                      wall * 1000 / child.measuredFrames, usage.ru_maxrss, child.frameCpu[child.frameCpu.size() / 2]);
        report(line);
    }
}

[[noreturn]] void runChild(const char* screen, const char* audio, int measuredFrames, int fd) {
    const std::map<std::string, Screen> screens = {
        {"first", Screen::FirstFrame}, {"title", Screen::Title}, {"base", Screen::Base}, {"flight", Screen::Flight}};
    child = Child{.screen = screens.at(screen), .resultFd = fd, .measuredFrames = measuredFrames};
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, STDOUT_FILENO);
    platformSetPresentHook(childHook);
    // One seed for every run: the title's ships and their trails, and so a frame's work, are the
    // same each time.
    setStartupSeed(1);
    char program[] = "quorvantide";
    char noAudio[] = "-noaudio";
    char* argv[] = {program, std::strcmp(audio, "quiet") == 0 ? noAudio : nullptr, nullptr};
    gameMain(argv[1] ? 2 : 1, argv);
    _exit(1);
}

// ---- The parent ----

struct Figures {
    long long firstFrameNs = 0;
    double cpuPercent = 0, frameMs = 0;
    long peakKb = 0;
    double frameCpuUs = 0;
    bool ok = false;
};

std::string selfPath;

// The one line a program reports; start-up time is counted from just before the fork.
Figures runProcess(const std::vector<std::string>& args, const std::string& folder, bool reportsOnStdout) {
    const ChildReport report = runChildProcess(args, folder, reportsOnStdout);
    Figures figures;
    long long stamp = 0;
    const int fields = std::sscanf(report.text.c_str(), "%lld %lf %lf %ld %lf", &stamp, &figures.cpuPercent,
                                   &figures.frameMs, &figures.peakKb, &figures.frameCpuUs);
    figures.ok = fields >= 1;
    if (stamp) figures.firstFrameNs = stamp - report.startNs;
    return figures;
}

int measuredFrames = DEFAULT_SECONDS * 1000 / 16;

Figures runGame(const char* screen, const char* audio, const std::string& folder) {
    return runProcess({selfPath, "--child", screen, audio, std::to_string(measuredFrames)}, folder, false);
}

Figures runFloor(const char* mode, int settle, int measured, const std::string& folder) {
    return runProcess({QV_FLOOR_BINARY, mode, std::to_string(settle), std::to_string(measured)}, folder, true);
}

Figures runPlainFloor(int settle, int measured, const std::string& folder) {
    return runProcess({QV_PLAIN_FLOOR_BINARY, std::to_string(settle), std::to_string(measured)}, folder, true);
}

std::string makeFolder(const char* name) {
    std::string folder = (fs::temp_directory_path() / ("qv-idle-" + std::to_string(getpid()) + "-" + name)).string();
    fs::create_directories(folder);
    std::error_code error;
    fs::create_symlink(QV_PAK_FILE, folder + "/quorvantide.pak", error);
    return folder;
}

// A new campaign stationed at the first planet, in save slot 1 (the raw record, as saveGame
// writes it; saveGame itself would need the engine's screen): the title offers CONTINUE.
void writeBaseSave(const std::string& folder) {
    packagePath = QV_PAK_FILE;
    newGame();
    game.currentPlanet = game.targetPlanet = 0;
    uint8_t bytes[SAVE_RECORD_SIZE];
    storeSaveRecord(currentSaveRecord(), bytes);
    FILE* out = std::fopen((folder + "/save01.dat").c_str(), "wb");
    if (out) {
        std::fwrite(bytes, 1, sizeof bytes, out);
        std::fclose(out);
    }
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Series {
    std::vector<double> cpu, frameMs, peakMb, firstMs, frameCpuUs;
    void add(const Figures& f) {
        if (!f.ok) return;
        frameCpuUs.push_back(f.frameCpuUs);
        cpu.push_back(f.cpuPercent);
        frameMs.push_back(f.frameMs);
        peakMb.push_back(f.peakKb / 1024.0);
        firstMs.push_back(f.firstFrameNs / 1e6);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "--child") == 0)
        runChild(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
    std::string label = "dummy";
    int rounds = 5;
    std::string only; // comma-separated run names; empty: all
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--label") == 0) label = argv[i + 1];
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--only") == 0) only = std::string(",") + argv[i + 1] + ",";
        if (std::strcmp(argv[i], "--seconds") == 0) measuredFrames = std::max(1, std::atoi(argv[i + 1])) * 1000 / 16;
    }
    auto wanted = [&only](const char* name) {
        return only.empty() || only.find(std::string(",") + name + ",") != std::string::npos;
    };
    if (!fs::exists(QV_PAK_FILE) || !fs::exists(QV_FLOOR_BINARY)) {
        std::fprintf(stderr, "idle_bench: build the package and idle_floor first\n");
        return 1;
    }
    selfPath = fs::canonical("/proc/self/exe").string();
    const std::string fresh = makeFolder("fresh"), saved = makeFolder("saved");
    writeBaseSave(saved);

    std::map<std::string, Series> results;
    for (int round = 0; round < rounds; round++) {
        results["floor"].add(runFloor("fill", SETTLE_FRAMES, measuredFrames, fresh));
        results["plain"].add(runPlainFloor(SETTLE_FRAMES, measuredFrames, fresh));
        if (wanted("first")) {
            results["floor_first"].add(runFloor("fill", 1, 1, fresh));
            results["plain_first"].add(runPlainFloor(1, 1, fresh));
            results["first"].add(runGame("first", "music", fresh));
        }
        if (wanted("sleep")) results["floor_sleep"].add(runFloor("sleep", SETTLE_FRAMES, measuredFrames, fresh));
        if (wanted("title")) results["title"].add(runGame("title", "quiet", fresh));
        if (wanted("title_music")) results["title_music"].add(runGame("title", "music", fresh));
        if (wanted("base")) results["base"].add(runGame("base", "quiet", saved));
        if (wanted("base_music")) results["base_music"].add(runGame("base", "music", saved));
        if (wanted("flight")) results["flight"].add(runGame("flight", "music", fresh));
    }
    fs::remove_all(fresh);
    fs::remove_all(saved);

    const std::string p = label + "_";
    const double floorCpu = median(results["floor"].cpu);
    const double floorPeak = median(results["floor"].peakMb);
    std::printf("%sfloor_idle_cpu: %.2f %% of one core\n", p.c_str(), floorCpu);
    std::printf("%sfloor_peak_memory: %.1f MB\n", p.c_str(), floorPeak);
    const double floorFrameCpu = median(results["floor"].frameCpuUs);
    std::printf("%sfloor_frame_cpu: %.1f us\n", p.c_str(), floorFrameCpu);
    const double plainCpu = median(results["plain"].cpu);
    std::printf("%splain_floor_idle_cpu: %.2f %% of one core\n", p.c_str(), plainCpu);
    std::printf("%splain_floor_peak_memory: %.1f MB\n", p.c_str(), median(results["plain"].peakMb));
    if (!results["floor_sleep"].cpu.empty())
        std::printf("%sfloor_sleep_cpu: %.2f %% of one core\n", p.c_str(), median(results["floor_sleep"].cpu));
    if (!results["first"].firstMs.empty()) {
        const double floorFirst = median(results["floor_first"].firstMs);
        const double first = median(results["first"].firstMs);
        std::printf("%sfloor_first_frame: %.1f ms\n", p.c_str(), floorFirst);
        std::printf("%sfirst_frame: %.1f ms\n", p.c_str(), first);
        std::printf("%sfirst_frame_ratio: %.2f x\n", p.c_str(), first / floorFirst);
        const double plainFirst = median(results["plain_first"].firstMs);
        std::printf("%splain_floor_first_frame: %.1f ms\n", p.c_str(), plainFirst);
        std::printf("%sfirst_frame_plain_ratio: %.2f x\n", p.c_str(), first / plainFirst);
    }
    const char* idle[][2] = {{"title", "idle_title"},
                             {"title_music", "idle_title_music"},
                             {"base", "idle_base"},
                             {"base_music", "idle_base_music"},
                             {"flight", "idle_flight"}};
    for (const auto& [key, name] : idle) {
        if (!wanted(key)) continue;
        const Series& s = results[key];
        if (s.cpu.empty()) {
            std::printf("%s%s: did not reach the screen\n", p.c_str(), name);
            continue;
        }
        const double cpu = median(s.cpu);
        std::printf("%s%s_cpu: %.2f %% of one core\n", p.c_str(), name, cpu);
        std::printf("%s%s_ratio: %.2f x\n", p.c_str(), name, cpu / floorCpu);
        std::printf("%s%s_plain_ratio: %.2f x\n", p.c_str(), name, cpu / plainCpu);
        std::printf("%s%s_frame_time: %.2f ms\n", p.c_str(), name, median(s.frameMs));
        // The main thread's CPU time per frame, median of the frames: steadier than the share of
        // a core on a busy machine.
        std::printf("%s%s_frame_cpu: %.1f us (%.2f x)\n", p.c_str(), name, median(s.frameCpuUs),
                    median(s.frameCpuUs) / floorFrameCpu);
        std::printf("%s%s_peak_memory: %.1f MB\n", p.c_str(), name, median(s.peakMb));
    }
    return 0;
}
