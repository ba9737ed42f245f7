// scenario.cpp: the scenario harness. The game runs in a forked child so that its exit() (the
// only way it ends) and its global state stay out of the test process.
#include "scenario.h"
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#if __has_include(<gtest/gtest.h>) && !defined(QV_SCENARIO_WITHOUT_GTEST)
#include <gtest/gtest.h>
#define QV_SCENARIO_HAS_GTEST 1
#endif
#include "state/gamestate.h"
#include "core/engine.h"
#include "core/package.h"
#include "game/startup.h"
#include "state/craft.h"
#include "platform/platform.h"
#include "state/mission.h"
#include "flight/flightstate.h"
#include "flight/hud.h"
#include "state/cheats.h"
#include "state/reset.h"
#include "state/sections.h"

namespace fs = std::filesystem;

#ifndef QV_PAK_FILE
#define QV_PAK_FILE "quorvantide.pak"
#endif
#ifndef QV_BINARY_DIR
#define QV_BINARY_DIR "."
#endif
#ifndef QV_PAKBUILD_BINARY
// Built by joining adjacent string literals, so a QV_BINARY_DIR given by the build must be a
// quoted literal.
#define QV_PAKBUILD_BINARY QV_BINARY_DIR "/tools/pakbuild/pakbuild"
#endif

namespace {

// Virtual time makes a minute of play take well under a second: a child that presents no frame
// for this long has hung (the alarm is set again at every frame).
constexpr unsigned CHILD_STALL_LIMIT_S = 60;

// The scenario the child is running; only ever set inside the child.
const Scenario* running;
// Every frame past the limit meets the same test in onPresent(), so this flag keeps the quit
// request to one.
bool quitSent;
std::string screenshotList; // paths, one a line, sent to the parent after the output

InputEvent toEvent(const ScenarioInput& input) {
    InputEvent event = {};
    switch (input.kind) {
    case ScenarioInput::KeyDown: return platformMakeKeyEvent(EVENT_KEY_DOWN, input.code);
    case ScenarioInput::KeyUp: return platformMakeKeyEvent(EVENT_KEY_UP, input.code);
    case ScenarioInput::ButtonDown: event.type = EVENT_BUTTON_DOWN; break;
    case ScenarioInput::ButtonUp: event.type = EVENT_BUTTON_UP; break;
    case ScenarioInput::PointerMove: event.type = EVENT_MOUSE_MOTION; break;
    case ScenarioInput::MouseDown: event.type = EVENT_MOUSE_DOWN; break;
    case ScenarioInput::Quit: event.type = EVENT_QUIT; break;
    case ScenarioInput::Screenshot: break;
    case ScenarioInput::TouchDown: event.type = EVENT_TOUCH_DOWN; break;
    case ScenarioInput::TouchMove: event.type = EVENT_TOUCH_MOTION; break;
    case ScenarioInput::TouchUp: event.type = EVENT_TOUCH_UP; break;
    case ScenarioInput::ControlDown: event.type = EVENT_CONTROL_DOWN; break;
    case ScenarioInput::ControlUp: event.type = EVENT_CONTROL_UP; break;
    }
    event.button = input.code;
    event.x = input.x;
    event.y = input.y;
    return event;
}

FILE* inputLog; // the scenario's inputLog, open in the child

void logInput(int frame, const ScenarioInput& input) {
    if (!inputLog) return;
    if (input.kind == ScenarioInput::Screenshot)
        std::fprintf(inputLog, "%d screenshot %s\n", frame, input.path.c_str());
    else
        std::fprintf(inputLog, "%d %d %d %d %d\n", frame, int(input.kind), input.code, input.x, input.y);
}

// What the devices hold, for Scenario::likeDevices: each key down, whether the game has held it
// since (engine.keyHeld) and the screen it was pressed on.
struct HeldKey {
    bool down, seen;
    int screen, frame;
};
// A press the game has not taken by then is taken for lost.
constexpr int PRESS_TAKEN_FRAMES = 20;
HeldKey keys[KEY_CODE_COUNT];
bool pointerPlaced;
int pointerX, pointerY;

void watchHeldKeys() {
    for (int k = 0; k < KEY_CODE_COUNT; k++)
        if (keys[k].down && engine.keyHeld[k]) keys[k].seen = true;
}

// False when the devices give nothing for the input. A press of a key that is down is the
// keyboard's repeat, which the browser's SDL drops, unless the game has let go of the key itself
// (a new screen forgets held keys) or not taken the press: then the player lets it go, to press
// it again after.
bool devicesGive(ScenarioInput& input) {
    const bool key = input.code >= 0 && input.code < KEY_CODE_COUNT;
    switch (input.kind) {
    case ScenarioInput::KeyDown: {
        if (!key) return false;
        HeldKey& held = keys[input.code];
        if (held.down) {
            const int frame = static_cast<int>(platformPresentedFrames());
            const bool forgotten = !engine.keyHeld[input.code] && (held.seen || held.screen != engine.screen ||
                                                                   frame - held.frame > PRESS_TAKEN_FRAMES);
            if (!forgotten) return false;
            input.kind = ScenarioInput::KeyUp;
            held.down = false;
            return true;
        }
        held = {.down = true,
                .seen = false,
                .screen = engine.screen,
                .frame = static_cast<int>(platformPresentedFrames())};
        return true;
    }
    case ScenarioInput::KeyUp:
        if (!key || !keys[input.code].down) return false;
        keys[input.code].down = false;
        return true;
    case ScenarioInput::PointerMove:
        if (pointerPlaced && pointerX == input.x && pointerY == input.y) return false;
        pointerPlaced = true;
        pointerX = input.x;
        pointerY = input.y;
        return true;
    default: return true;
    }
}

void feed(int frame, ScenarioInput input) {
    if (running->likeDevices && !devicesGive(input)) return;
    logInput(frame, input);
    platformInjectEvent(toEvent(input));
}

void takeScreenshot(SDL_Surface* display, const ScenarioInput& input, int frame) {
    // Five digits are a minimum: frame 7 gives frame00007.png, and even the largest int fits in
    // the 32 bytes.
    char name[32];
    std::snprintf(name, sizeof name, "frame%05d.png", frame);
    std::string path = input.path.empty() ? name : input.path;
    // A picture that could not be written is not listed, so the parent gets paths of saved files
    // only.
    if (!platformSavePng(display, path.c_str())) return;
    std::error_code error;
    // A relative path counts from the child's working folder, which is not the parent's, so the
    // absolute form is sent when it can be had.
    fs::path absolute = fs::absolute(path, error);
    screenshotList += (error ? path : absolute.string()) + "\n";
}

void onPresent(SDL_Surface* display) {
    // Only a run that stops presenting frames is stuck; a long one that goes on is not.
    alarm(CHILD_STALL_LIMIT_S);
    int frame = static_cast<int>(platformPresentedFrames());
    for (const ScenarioInput& input : running->inputs)
        if (input.frame == frame && input.kind == ScenarioInput::Screenshot && display) {
            logInput(frame, input);
            takeScreenshot(display, input, frame);
        }
    if (running->likeDevices) watchHeldKeys();
    if (running->onFrame) running->onFrame(frame);
    for (const ScenarioInput& input : running->inputs)
        if (input.frame == frame && input.kind != ScenarioInput::Screenshot) feed(frame, input);
    if (frame >= running->maxFrames && !quitSent) {
        quitSent = true;
        feed(frame, {.frame = frame, .kind = ScenarioInput::Quit});
    }
}

// Marks the end of the game's output; the screenshot list follows it on the same pipe.
const char SCREENSHOT_MARK[] = "\n\x1e"
                               "scenario-screenshots\n";
// Stays -1 in the test process; runChild() sets it, and sendScreenshotList() writes nothing
// without it.
int outputPipe = -1;

// Exit handler of the child. The mark goes out even when no picture was taken, in which case the
// list after it is empty.
void sendScreenshotList() {
    // The list bypasses stdio, so text still buffered in stdout must reach the pipe first;
    // otherwise it would land after the mark and be read as picture paths.
    std::fflush(stdout);
    if (outputPipe < 0) return;
    std::string tail = SCREENSHOT_MARK + screenshotList;
    ssize_t ignored = write(outputPipe, tail.data(), tail.size());
    (void)ignored;
}

// A forked child inherits whatever earlier tests in this process left in the game's records;
// the game expects them as a fresh program has them.
void resetGameRecords() {
    resetGameState();
    resetEngineToLoadState();
    packagePath = "quorvantide.pak";
}

[[noreturn]] void runChild(const Scenario& scenario, const std::string& workDir, const std::string& package,
                           int pipeWrite, int errorWrite) {
    outputPipe = pipeWrite;
    dup2(pipeWrite, STDOUT_FILENO);
    dup2(errorWrite, STDERR_FILENO);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    if (chdir(workDir.c_str()) != 0) _exit(126);
    if (!package.empty() && !fs::exists("quorvantide.pak")) {
        std::error_code error;
        fs::create_symlink(fs::absolute(package), "quorvantide.pak", error);
    }
    // A run that stops presenting frames would otherwise hang the suite.
    alarm(CHILD_STALL_LIMIT_S);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    resetGameRecords();
    running = &scenario;
    // Registered before the game's own handler, so it runs after the shutdown trace is printed.
    std::atexit(sendScreenshotList);
    platformUseVirtualClock(true);
    platformSetHeadless(true);
    platformSetPresentHook(onPresent);
    if (!scenario.inputLog.empty() && !(inputLog = std::fopen(scenario.inputLog.c_str(), "w"))) _exit(125);
    for (const ScenarioInput& input : scenario.inputs)
        if (input.frame == 0 && input.kind != ScenarioInput::Screenshot) feed(0, input);
    if (scenario.entry) {
        scenario.entry();
    } else {
        setStartupSeed(scenario.seed);
        std::vector<std::string> args = scenario.args;
        std::vector<char*> argv;
        std::string program = "quorvantide";
        argv.push_back(program.data());
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        gameMain(static_cast<int>(args.size() + 1), argv.data());
    }
    std::exit(0);
}

// Both of the child's streams to their ends, read as they come so that neither pipe fills.
void readBoth(int outputFd, int errorFd, std::string& output, std::string& errors) {
    pollfd streams[2] = {{.fd = outputFd, .events = POLLIN}, {.fd = errorFd, .events = POLLIN}};
    std::string* texts[2] = {&output, &errors};
    char buffer[4096];
    for (int open = 2; open > 0;) {
        if (poll(streams, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; i++) {
            if (streams[i].fd < 0 || !(streams[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t got = read(streams[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                streams[i].fd = -1;
                open--;
            }
        }
    }
}

// Gives names such as "Suite.Case" for recordings and kept frames; outside a running test there is
// no current test and the fallback is used.
std::string currentTestName() {
#ifdef QV_SCENARIO_HAS_GTEST
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
        return std::string(test->test_suite_name()) + "." + test->name();
#endif
    return "scenario";
}

// [SECTION] Recordings of the runs, kept when their test fails

bool recordingRuns;
// Empty until the first recorded run. If no folder of its own could be made it equals
// recordingBase, which must then not be deleted.
std::string heldRecordingFolder;
std::vector<std::string> heldRecordings; // of the test now running

bool recordsItself(const Scenario& scenario) {
    if (!recordingRuns || scenario.entry || !scenario.recordItself) return false;
    for (const std::string& arg : scenario.args)
        if (arg == "--record" || arg == "--replay" || arg == "--help") return false;
    return true;
}

pid_t heldRecordingOwner;
char recordingBase[4096]; // $TMPDIR as the test program started

// Forked children inherit the handler; only the test process removes the folder.
void removeHeldRecordings() {
    // The second comparison protects the user's whole temporary folder when recordings had to go
    // straight into it.
    if (getpid() == heldRecordingOwner && heldRecordingFolder != recordingBase) removeTree(heldRecordingFolder);
}

// Where the next run records itself; made when recording starts, before any test can change
// $TMPDIR, so that no test finds the folder among its own.
std::string nextRecordingPath() {
    if (heldRecordingFolder.empty()) {
        heldRecordingFolder = std::string(recordingBase) + "/qv-held-recordings-XXXXXX";
        // mkdtemp() replaces the X's in the string itself, so on success the variable already
        // holds the real name.
        if (!mkdtemp(heldRecordingFolder.data())) heldRecordingFolder = recordingBase;
        heldRecordingOwner = getpid();
        std::atexit(removeHeldRecordings);
    }
    // The number follows the recordings held so far: with one held, the next is
    // "Suite.Case-2.qvr". A run that left no file does not use up its number.
    return heldRecordingFolder + "/" + currentTestName() + "-" + std::to_string(heldRecordings.size() + 1) + ".qvr";
}

void holdRecording(const std::string& path) {
    std::error_code error;
    // A run can end before it writes a recording, so only files that exist are held for the end of
    // the test.
    if (fs::exists(path, error)) heldRecordings.push_back(path);
}

#ifdef QV_SCENARIO_HAS_GTEST
// QV_FAILED_RECORDINGS names the folder, by default "failed-recordings" in the build folder;
// QV_KEEP_RECORDINGS=1 keeps those of the tests that pass as well, to make bug reports of them.
struct FailedRunRecordings : ::testing::EmptyTestEventListener {
    // By now the test's result is settled, so each held recording is copied out or dropped. An
    // empty QV_FAILED_RECORDINGS counts as unset.
    void OnTestEnd(const ::testing::TestInfo& test) override {
        const char* chosen = std::getenv("QV_FAILED_RECORDINGS");
        const char* keepAll = std::getenv("QV_KEEP_RECORDINGS");
        fs::path folder = chosen && *chosen ? fs::path(chosen) : fs::path(QV_BINARY_DIR) / "failed-recordings";
        std::error_code error;
        for (const std::string& held : heldRecordings) {
            if (test.result()->Failed() || (keepAll && *keepAll == '1')) {
                fs::create_directories(folder, error);
                // Absolute, so the replay command printed below works from whatever folder the
                // developer is in.
                fs::path kept = fs::absolute(folder / fs::path(held).filename(), error);
                fs::copy_file(held, kept, fs::copy_options::overwrite_existing, error);
                // A successful copy clears the error code, so this reflects the copy alone and not
                // the calls before it.
                if (!error)
                    std::fprintf(stderr, "recording of the %s run: %s (quorvantide --replay %s)\n",
                                 test.result()->Failed() ? "failed" : "kept", kept.c_str(), kept.c_str());
            }
            fs::remove(held, error);
        }
        // Also starts the numbering again at 1 for the next test.
        heldRecordings.clear();
    }
};
#endif

// QV_SCENARIO_FRAMES=folder keeps a copy of every frame a scenario saves, named after the test.
void keepFrames(const std::vector<std::string>& screenshots) {
    const char* folder = std::getenv("QV_SCENARIO_FRAMES");
    if (!folder || !*folder || screenshots.empty()) return;
    // Gives names such as "Suite.Case-frame00007.png". A later run in the same test replaces a
    // frame of the same name.
    const std::string prefix = currentTestName();
    std::error_code error;
    fs::create_directories(folder, error);
    for (const std::string& shot : screenshots) {
        fs::path target = fs::path(folder) / (prefix + "-" + fs::path(shot).filename().string());
        fs::copy_file(shot, target, fs::copy_options::overwrite_existing, error);
        if (!error) std::fprintf(stderr, "frame saved: %s\n", target.c_str());
    }
}

} // namespace

ScenarioResult runScenario(const Scenario& scenario) {
    ScenarioResult result = {.exitStatus = -1, .output = "", .screenshots = {}, .workDir = scenario.workDir};
    bool madeWorkDir = result.workDir.empty();
    if (madeWorkDir) result.workDir = makeTempDir("qv-scenario");
    std::string package = scenario.package.empty() ? QV_PAK_FILE : scenario.package;
    Scenario recorded;
    const bool recording = recordsItself(scenario);
    // Outside the working folder, which the test may look into or make read-only.
    const std::string recordingPath = recording ? nextRecordingPath() : "";
    if (recording) {
        recorded = scenario;
        recorded.args.insert(recorded.args.end(), {"--record", recordingPath});
    }
    const Scenario& run = recording ? recorded : scenario;

    int fds[2], errorFds[2];
    if (pipe(fds) != 0) return result;
    if (pipe(errorFds) != 0) {
        close(fds[0]);
        close(fds[1]);
        return result;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        close(errorFds[0]);
        runChild(run, result.workDir, package, fds[1], errorFds[1]);
    }
    close(fds[1]);
    close(errorFds[1]);
    std::string text;
    readBoth(fds[0], errorFds[0], text, result.errors);
    close(fds[0]);
    close(errorFds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // The child's standard error is in the result, but a test's log shows only what the test
    // process printed: a sanitizer's report, or the reason a child ended badly (now and then under
    // load), would otherwise never reach it.
    const bool sanitizerSpoke = result.errors.find("Sanitizer") != std::string::npos ||
                                result.errors.find("runtime error") != std::string::npos;
    if (sanitizerSpoke || (result.exitStatus != 0 && !result.errors.empty()))
        std::fprintf(stderr, "[child exited %d; its standard error follows]\n%s", result.exitStatus,
                     result.errors.c_str());

    size_t mark = text.rfind(SCREENSHOT_MARK);
    if (mark != std::string::npos) {
        std::istringstream list(text.substr(mark + std::strlen(SCREENSHOT_MARK)));
        for (std::string line; std::getline(list, line);)
            if (!line.empty()) result.screenshots.push_back(line);
        text.erase(mark);
    }
    result.output = text;
    keepFrames(result.screenshots);
    if (recording) holdRecording(recordingPath);

    const char* keep = std::getenv("QV_KEEP_SCENARIO");
    if (madeWorkDir && !scenario.keepWorkDir && !(keep && *keep == '1')) {
        removeTree(result.workDir);
        result.workDir.clear();
    } else if (madeWorkDir && !scenario.keepWorkDir) {
        // Kept for the developer who asked: it outlives the test run.
        keepTempDir(result.workDir);
        std::fprintf(stderr, "scenario kept in %s\n", result.workDir.c_str());
    }
    return result;
}

void keepRecordingsOfFailedRuns() {
#ifdef QV_SCENARIO_HAS_GTEST
    // A second call must not add a second listener, which would handle every recording twice.
    if (recordingRuns) return;
    const char* base = std::getenv("TMPDIR");
    // Copied, because a later change of the environment may invalidate the pointer that getenv()
    // returned.
    std::snprintf(recordingBase, sizeof recordingBase, "%s", base && *base ? base : "/tmp");
    recordingRuns = true;
    ::testing::UnitTest::GetInstance()->listeners().Append(new FailedRunRecordings);
#endif
}

// kind must be one of the ScenarioInput::Kind values. The frame number is a filler: the event is
// queued at once.
void scenarioPress(int kind, int code) {
    scenarioInject({.frame = 0, .kind = static_cast<ScenarioInput::Kind>(kind), .code = code});
}

void scenarioInject(const ScenarioInput& input) {
    // A picture is of the frame just presented: it is taken now, not queued as input.
    if (input.kind == ScenarioInput::Screenshot) {
        if (SDL_Surface* display = platformDisplay()) {
            logInput(static_cast<int>(platformPresentedFrames()), input);
            takeScreenshot(display, input, static_cast<int>(platformPresentedFrames()));
        }
        return;
    }
    feed(static_cast<int>(platformPresentedFrames()), input);
}

namespace {

// Every folder a test process makes goes when that process ends, unless it was kept on purpose:
// ctest runs each test in a process of its own, and thousands of runs filled the disk otherwise.
struct TempFolders {
    // Zero means that no folder has been made yet, as no running process has that number. After a
    // fork it still names the parent.
    pid_t owner = 0;
    std::vector<std::string> paths;
};
TempFolders tempFolders;

void removeTempFolders() {
    if (getpid() != tempFolders.owner) return; // a forked game child leaves its parent's folders alone
    for (const std::string& path : tempFolders.paths) removeTree(path);
}

} // namespace

// Returns an empty string when the folder cannot be made, and callers pass that on; removeTree()
// ignores it.
std::string makeTempDir(const char* prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data())) return "";
    // In a forked child the inherited list belongs to the parent, so the first folder made there
    // starts a new one. The handler may then be registered twice in that child, which does no
    // harm: removing a folder that has gone does nothing.
    if (tempFolders.owner != getpid()) {
        tempFolders = TempFolders{.owner = getpid(), .paths = {}};
        std::atexit(removeTempFolders);
    }
    tempFolders.paths.push_back(pattern);
    return pattern;
}

// Matches the exact text, so pass the path just as makeTempDir() returned it.
void keepTempDir(const std::string& path) { std::erase(tempFolders.paths, path); }

void removeTree(const std::string& path) {
    std::error_code error;
    // Failures are ignored on purpose of the error code overload, so clean-up in exit handlers
    // does not throw.
    if (!path.empty()) fs::remove_all(path, error);
}

// Makes the missing parent folders and replaces an existing file. Failures are not reported.
void writeFile(const std::string& path, const std::string& bytes) {
    fs::path file(path);
    std::error_code error;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string, so a test that must tell the two apart
// checks for the file first.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool buildPackage(const std::string& tree, const std::string& output) {
    // The quotes keep paths with spaces in one piece. The builder's normal output is dropped,
    // while its errors still show.
    std::string command = std::string("'") + QV_PAKBUILD_BINARY + "' '" + tree + "' '" + output + "' >/dev/null";
    return std::system(command.c_str()) == 0;
}

// [SECTION] Stand-ins for entries the built package does not carry yet

namespace {

// A 3x5 capital-letter font, each glyph five rows of three bits, drawn at twice the size
// into the 8x14 cells of the game's font sheet; lower case is drawn as upper case.
struct StandInGlyph {
    char c;
    // Top row first; '1' is ink and any other character is background.
    const char* rows[5];
};

const StandInGlyph STAND_IN_GLYPHS[] = {
    {'A', {"010", "101", "111", "101", "101"}}, {'B', {"110", "101", "110", "101", "110"}},
    {'C', {"011", "100", "100", "100", "011"}}, {'D', {"110", "101", "101", "101", "110"}},
    {'E', {"111", "100", "110", "100", "111"}}, {'F', {"111", "100", "110", "100", "100"}},
    {'G', {"011", "100", "101", "101", "011"}}, {'H', {"101", "101", "111", "101", "101"}},
    {'I', {"111", "010", "010", "010", "111"}}, {'J', {"001", "001", "001", "101", "010"}},
    {'K', {"101", "101", "110", "101", "101"}}, {'L', {"100", "100", "100", "100", "111"}},
    {'M', {"101", "111", "111", "101", "101"}}, {'N', {"110", "101", "101", "101", "101"}},
    {'O', {"010", "101", "101", "101", "010"}}, {'P', {"110", "101", "110", "100", "100"}},
    {'Q', {"010", "101", "101", "110", "011"}}, {'R', {"110", "101", "110", "101", "101"}},
    {'S', {"011", "100", "010", "001", "110"}}, {'T', {"111", "010", "010", "010", "010"}},
    {'U', {"101", "101", "101", "101", "111"}}, {'V', {"101", "101", "101", "101", "010"}},
    {'W', {"101", "101", "111", "111", "101"}}, {'X', {"101", "101", "010", "101", "101"}},
    {'Y', {"101", "101", "010", "010", "010"}}, {'Z', {"111", "001", "010", "100", "111"}},
    {'0', {"111", "101", "101", "101", "111"}}, {'1', {"010", "110", "010", "010", "111"}},
    {'2', {"110", "001", "010", "100", "111"}}, {'3', {"110", "001", "010", "001", "110"}},
    {'4', {"101", "101", "111", "001", "001"}}, {'5', {"111", "100", "110", "001", "110"}},
    {'6', {"011", "100", "111", "101", "111"}}, {'7', {"111", "001", "010", "010", "010"}},
    {'8', {"111", "101", "111", "101", "111"}}, {'9', {"111", "101", "111", "001", "110"}},
    {'.', {"000", "000", "000", "000", "010"}}, {',', {"000", "000", "000", "010", "100"}},
    {':', {"000", "010", "000", "010", "000"}}, {'!', {"010", "010", "010", "000", "010"}},
    {'?', {"110", "001", "010", "000", "010"}}, {'\'', {"010", "010", "000", "000", "000"}},
    {'-', {"000", "000", "111", "000", "000"}}, {'/', {"001", "001", "010", "100", "100"}},
    {'(', {"001", "010", "010", "010", "001"}}, {')', {"100", "010", "010", "010", "100"}},
    {'%', {"101", "001", "010", "100", "101"}}, {'#', {"101", "111", "101", "111", "101"}},
};

// A linear search, so the table's order does not matter; null means that the character has no
// drawing and its cell stays blank.
const StandInGlyph* findGlyph(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const StandInGlyph& glyph : STAND_IN_GLYPHS)
        if (glyph.c == c) return &glyph;
    return nullptr;
}

// An 8-bit paletted sheet: index 0 black, 1 white; cell of character c starts at (c - 33) * 8.
bool writeStandInFont(const std::string& path) {
    // The visible ASCII characters from '!' to '~': 94 cells of 8 pixels, a sheet 752 pixels wide.
    constexpr int FIRST = 33, LAST = 126;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, (LAST - FIRST + 1) * 8, 14, 8, SDL_PIXELFORMAT_INDEX8);
    if (!sheet) return false;
    SDL_Color colours[2] = {{0, 0, 0, 255}, {255, 255, 255, 255}};
    SDL_SetPaletteColors(sheet->format->palette, colours, 0, 2);
    SDL_FillRect(sheet, nullptr, 0);
    auto* pixels = static_cast<Uint8*>(sheet->pixels);
    for (int c = FIRST; c <= LAST; c++) {
        const StandInGlyph* glyph = findGlyph(static_cast<char>(c));
        if (!glyph) continue;
        for (int row = 0; row < 5; row++)
            for (int column = 0; column < 3; column++) {
                if (glyph->rows[row][column] != '1') continue;
                // Each bit becomes a 2x2 block, set in from the cell's corner by 1 across and 2
                // down. For 'A' (65) the cell starts at x = 256, and the bit in row 0, column 1
                // fills x 259 to 260 and y 2 to 3. Rows are stepped by the pitch, since SDL may
                // pad them.
                for (int dy = 0; dy < 2; dy++)
                    for (int dx = 0; dx < 2; dx++)
                        pixels[(2 + row * 2 + dy) * sheet->pitch + (c - FIRST) * 8 + 1 + column * 2 + dx] = 1;
            }
    }
    bool saved = SDL_SaveBMP(sheet, path.c_str()) == 0;
    SDL_FreeSurface(sheet);
    return saved;
}

bool writeStandInImage(const std::string& path, int w, int h, Uint8 red, Uint8 green, Uint8 blue) {
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    if (!image) return false;
    SDL_FillRect(image, nullptr, SDL_MapRGB(image->format, red, green, blue));
    // The name's ending picks the format, and anything but .jpg is written as PNG. The length test
    // keeps the subtraction from wrapping on short names.
    bool jpeg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
    bool saved = (jpeg ? IMG_SaveJPG(image, path.c_str(), 90) : IMG_SavePNG(image, path.c_str())) == 0;
    SDL_FreeSurface(image);
    return saved;
}

// A short silent mono WAV: 16-bit, 22050 Hz.
std::string silentWav() {
    const uint32_t samples = 256, dataBytes = samples * 2;
    std::string wav;
    // WAV numbers are stored lowest byte first whatever the machine: 22050 is 0x5622 and becomes
    // 22 56 00 00.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++) wav.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        for (int i = 0; i < 2; i++) wav.push_back(static_cast<char>(v >> (8 * i)));
    };
    wav += "RIFF";
    // Counts everything after this field: 4 bytes of "WAVE", 24 of the format chunk, 8 of the data
    // header and the samples, here 36 + 512 = 548.
    put32(36 + dataBytes);
    wav += "WAVEfmt ";
    // Length of the format fields that follow: PCM, one channel, sample rate, bytes per second,
    // bytes per sample frame and bits per sample.
    put32(16);
    put16(1);
    put16(1);
    put32(22050);
    put32(22050 * 2);
    put16(2);
    put16(16);
    wav += "data";
    put32(dataBytes);
    wav.append(dataBytes, '\0');
    return wav;
}

const char* const STAND_IN_SOUNDS[] = {
    "sound/explode.wav",  "sound/explode2.wav", "sound/maledeath.wav", "sound/missile.wav",
    "sound/plasma.wav",   "sound/clock.wav",    "sound/flyby.wav",     "sound/beamLaser.wav",
    "sound/item.wav",     "sound/shield.wav",   "sound/cloak.wav",     "sound/explode3.wav",
    "sound/explode4.wav", "sound/laser.wav",    "sound/plasma2.wav",   "sound/plasma3.wav",
};

// Holds a data table as well as pictures. A name added here also needs its own step in
// completeTree(), unlike a sound, which the loop there picks up.
const char* const STAND_IN_IMAGES[] = {"gfx/smallFont.bmp", "gfx/alienDevice.png", "gfx/spirit.jpg",
                                       "data/weapons.dat"};

// Checks only that the files are there, not what is in them.
bool treeIsComplete(const fs::path& tree) {
    for (const char* name : STAND_IN_IMAGES)
        if (!fs::exists(tree / name)) return false;
    for (const char* name : STAND_IN_SOUNDS)
        if (!fs::exists(tree / name)) return false;
    return true;
}

// Fills gaps only, so whatever the built tree already has stays in use.
void completeTree(const fs::path& tree) {
    auto missing = [&](const char* name) { return !fs::exists(tree / name); };
    std::error_code error;
    // SDL does not make folders when it saves, so this one must exist first; the data and sound
    // folders come from writeFile().
    fs::create_directories(tree / "gfx", error);
    if (missing("gfx/smallFont.bmp")) writeStandInFont((tree / "gfx/smallFont.bmp").string());
    if (missing("gfx/alienDevice.png")) writeStandInImage((tree / "gfx/alienDevice.png").string(), 32, 32, 0, 160, 0);
    if (missing("gfx/spirit.jpg")) writeStandInImage((tree / "gfx/spirit.jpg").string(), 800, 600, 0, 0, 40);
    if (missing("data/weapons.dat")) {
        std::string table;
        for (int i = 0; i < 20; i++) table += "0 0 0 0 0 0 0 0\n";
        writeFile((tree / "data/weapons.dat").string(), table);
    }
    for (const char* sound : STAND_IN_SOUNDS)
        if (missing(sound)) writeFile((tree / sound).string(), silentWav());
}

} // namespace

namespace {

std::string sharedTree, sharedPackageFolder;
pid_t sharedOwner;

// Forked children inherit this handler; only the test process itself removes the folders.
void removeSharedFixtures() {
    if (getpid() != sharedOwner) return;
    removeTree(sharedTree);
    removeTree(sharedPackageFolder);
}

// The three functions below all call this, and the owner check keeps it to one registration.
void registerSharedCleanup() {
    if (sharedOwner) return;
    sharedOwner = getpid();
    std::atexit(removeSharedFixtures);
}

} // namespace

std::string startupTree() {
    std::string& tree = sharedTree;
    // The tree is built once and shared, and made anew only if a test removed it.
    if (!tree.empty() && fs::exists(tree)) return tree;
    registerSharedCleanup();
    tree = makeTempDir("qv-startup-tree");
    std::error_code error;
    fs::path built = fs::path(QV_BINARY_DIR) / "paktree";
    if (fs::exists(built)) fs::copy(built, tree, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    completeTree(tree);
    return tree;
}

std::string startupPackage() {
    // A failed build leaves this empty, so the next call tries again. runScenario() takes an empty
    // package to mean the built one.
    static std::string package;
    if (!package.empty() && fs::exists(package)) return package;
    // Once the built package has everything, tests use it as it stands.
    if (treeIsComplete(fs::path(QV_BINARY_DIR) / "paktree") && fs::exists(QV_PAK_FILE)) return package = QV_PAK_FILE;
    registerSharedCleanup();
    sharedPackageFolder = makeTempDir("qv-startup-pak");
    package = sharedPackageFolder + "/quorvantide.pak";
    if (!buildPackage(startupTree(), package)) package.clear();
    return package;
}

// Runs one short scenario and remembers the verdict for later calls, so a change to the package
// after the first call goes unnoticed.
bool engineStarts(std::string* why) {
    static int state = -1; // -1 not checked, 0 stops, 1 starts
    static std::string page;
    if (state < 0) {
        Scenario s;
        s.package = startupPackage();
        // The printed line proves that start-up got through; exit status 0 alone could also come
        // from a run that ended earlier.
        s.entry = [] {
            startEngineForTests();
            std::printf("engine started\n");
            std::exit(0);
        };
        registerSharedCleanup();
        // When the built package was complete, startupPackage() made no folder. The picture needs
        // one that outlives the run, since the working folder is removed with it.
        if (sharedPackageFolder.empty()) sharedPackageFolder = makeTempDir("qv-startup-pak");
        page = sharedPackageFolder + "/startup-stopped.png";
        // If start-up stops at a page, frame 1 is its picture and the Start press at frame 2
        // answers it; the limit of 10 frames asks the run to quit if the press did not end it.
        s.inputs = {
            {.frame = 1, .kind = ScenarioInput::Screenshot, .path = page},
            {.frame = 2, .kind = ScenarioInput::ButtonDown, .code = PAD_START},
        };
        s.maxFrames = 10;
        ScenarioResult r = runScenario(s);
        state = r.exitStatus == 0 && r.output.find("engine started\n") != std::string::npos ? 1 : 0;
        if (state == 0 && r.screenshots.empty()) page = "(no page was shown)";
    }
    if (why) *why = state ? "" : "start-up stops at a missing package entry (QV_SCENARIO_FRAMES=folder keeps its page)";
    return state == 1;
}

// The caller owns the surface and frees it with SDL_FreeSurface(). Null also comes back when the
// conversion fails.
SDL_Surface* loadSavedFrame(const std::string& path) {
    SDL_Surface* image = IMG_Load(path.c_str());
    if (!image) return nullptr;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(image);
    return rgb;
}

FrameColour savedFramePixel(SDL_Surface* frame, int x, int y) {
    // The pitch is in bytes and a pixel takes four: in a frame with pitch 3200, x = 10, y = 2 is
    // element 1610. The frame must come from loadSavedFrame(), and x and y must lie inside it, as
    // neither is checked.
    Uint32 value = static_cast<Uint32*>(frame->pixels)[y * frame->pitch / 4 + x];
    return {int((value >> 16) & 255), int((value >> 8) & 255), int(value & 255)};
}

// All six presses carry the same frame number, so onPresent() queues them together, keys before
// buttons. No releases are added; a test that needs them appends its own.
std::vector<ScenarioInput> confirmPressesAt(int frame) {
    std::vector<ScenarioInput> presses;
    for (int key : {KEY_LCTRL, KEY_SPACE, KEY_RETURN, KEY_KP_ENTER})
        presses.push_back({.frame = frame, .kind = ScenarioInput::KeyDown, .code = key});
    for (int button : {PAD_FIRE, PAD_START})
        presses.push_back({.frame = frame, .kind = ScenarioInput::ButtonDown, .code = button});
    return presses;
}
