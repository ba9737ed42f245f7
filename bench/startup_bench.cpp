// startup_bench: start-up to the first presented frame, CPU use while the title screen idles at
// the 16 ms pace, and peak memory at that point; the real clock and the full package throughout.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>
#include "game/startup.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

// Launches the whole game in forked children and takes its figures from a hook called as frames
// are presented. runGame opens a pipe, stamps runStart and forks. In the child the hook writes one
// line of numbers through report and ends the process; the parent reads to the end of the pipe,
// reaps the child and returns the text. main parses it with sscanf, so a run that broke off early
// shows by its missing numbers. Nine runs with firstFrameHook give the start-up times, then one
// with idleHook gives the idle figures.
constexpr int STARTUP_RUNS = 9;
constexpr int SKIP_INTRO_FRAME = 5;      // fire skips the intro: the title is the screen that idles
constexpr int IDLE_SETTLE_FRAMES = 60;   // let start-up's allocations and caches settle
constexpr int IDLE_MEASURE_FRAMES = 250; // four seconds at the 16 ms pace

int resultPipe = -1;
// Stamped by the parent just before fork and inherited by the child. The monotonic clock is common
// to both processes, so the child can subtract it.
double runStart;

double nowSeconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

double cpuSeconds() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

void report(const std::string& line) {
    ssize_t ignored = write(resultPipe, line.data(), line.size());
    (void)ignored;
}

void firstFrameHook(SDL_Surface*) {
    char line[64];
    std::snprintf(line, sizeof line, "%.3f\n", (nowSeconds() - runStart) * 1000);
    report(line);
    // Ends the child without exit handlers or stdio flushing; the pipe line went out through
    // write, so nothing is lost.
    _exit(0);
}

double idleWallStart, idleCpuStart;

void idleHook(SDL_Surface*) {
    uint32_t frame = platformPresentedFrames();
    // The key goes down at frame 5 and up at frame 6, which leaves 54 frames to settle before
    // measuring starts at frame 60.
    if (frame == SKIP_INTRO_FRAME) platformInjectEvent(platformMakeKeyEvent(EVENT_KEY_DOWN, KEY_LCTRL));
    if (frame == SKIP_INTRO_FRAME + 1) platformInjectEvent(platformMakeKeyEvent(EVENT_KEY_UP, KEY_LCTRL));
    if (frame == IDLE_SETTLE_FRAMES) {
        idleWallStart = nowSeconds();
        idleCpuStart = cpuSeconds();
    } else if (frame == IDLE_SETTLE_FRAMES + IDLE_MEASURE_FRAMES) {
        double wall = nowSeconds() - idleWallStart;
        double cpu = cpuSeconds() - idleCpuStart;
        rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        char line[160];
        // For example, 0.1 s of CPU over 4 s of wall time prints 2.5 %, and 4 s over 250 frames
        // prints 16 ms.
        std::snprintf(line, sizeof line, "%.3f %.3f %ld\n", cpu / wall * 100, wall * 1000 / IDLE_MEASURE_FRAMES,
                      usage.ru_maxrss);
        report(line);
        _exit(0);
    }
}

// Runs the whole game in a child, in a fresh folder beside the package; returns what the
// hook reported.
std::string runGame(void (*hook)(SDL_Surface*)) {
    int fds[2];
    if (pipe(fds) != 0) return "";
    std::string folder = (fs::temp_directory_path() / ("qv-bench-" + std::to_string(getpid()))).string();
    fs::create_directories(folder);
    std::fflush(stdout);
    runStart = nowSeconds();
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        resultPipe = fds[1];
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDOUT_FILENO);
        if (chdir(folder.c_str()) != 0) _exit(1);
        std::error_code error;
        fs::create_symlink(QV_PAK_FILE, "quorvantide.pak", error);
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        platformSetPresentHook(hook);
        char program[] = "quorvantide";
        char* argv[] = {program, nullptr};
        gameMain(1, argv);
    }
    // The parent must drop its own write end, or the read loop below would never see the end of
    // the pipe.
    close(fds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(got));
    close(fds[0]);
    // The child is gone before its working folder is removed.
    waitpid(child, nullptr, 0);
    fs::remove_all(folder);
    return text;
}

} // namespace

int main() {
    if (!fs::exists(QV_PAK_FILE)) {
        std::fprintf(stderr, "startup_bench: build the package first (%s)\n", QV_PAK_FILE);
        return 1;
    }
    std::vector<double> startups;
    for (int i = 0; i < STARTUP_RUNS; i++) {
        double ms = 0;
        // A run that reported no number is left out, so the median may rest on fewer than nine
        // values.
        if (std::sscanf(runGame(firstFrameHook).c_str(), "%lf", &ms) == 1) startups.push_back(ms);
    }
    if (startups.empty()) {
        std::fprintf(stderr, "startup_bench: the game never presented a frame\n");
        return 1;
    }
    std::sort(startups.begin(), startups.end());
    // With nine sorted values this is index 4, the middle one; with eight it is the upper of the
    // two middle ones.
    std::printf("startup_to_first_frame_median: %.1f ms\n", startups[startups.size() / 2]);
    std::printf("startup_to_first_frame_best: %.1f ms\n", startups.front());

    double cpuPercent = 0, frameMs = 0;
    long maxRssKb = 0;
    if (std::sscanf(runGame(idleHook).c_str(), "%lf %lf %ld", &cpuPercent, &frameMs, &maxRssKb) != 3) {
        std::fprintf(stderr, "startup_bench: the idle run did not finish\n");
        return 1;
    }
    std::printf("idle_cpu: %.2f %% of one core\n", cpuPercent);
    std::printf("idle_frame_time: %.2f ms\n", frameMs);
    std::printf("idle_peak_memory: %.1f MB\n", maxRssKb / 1024.0);
    return 0;
}
