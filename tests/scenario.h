// scenario.h: runs the real game headless in a child process on the virtual clock, feeds it
// scripted input at given frames, saves frames as PNGs and reports what it printed and how it
// ended. Also the small package-building helpers that the tests share.
#pragma once
#include <functional>
#include <string>
#include <vector>

struct ScenarioInput {
    int frame; // fed after this many frames have been presented (0: before the first)
    enum Kind {
        KeyDown,
        KeyUp,
        ButtonDown,
        ButtonUp,
        PointerMove,
        MouseDown,
        Quit,
        Screenshot,
        TouchDown, // a finger at x, y
        TouchMove,
        TouchUp,
        ControlDown, // a touch screen's control: code is its action
        ControlUp,
    } kind;
    int code = 0;     // game key code, pad button number, mouse button or action
    int x = 0, y = 0; // pointer position in 800x600 screen coordinates
    std::string path; // Screenshot: where to write the PNG (default: frameNNNNN.png in the work dir)
};

struct Scenario {
    std::vector<std::string> args; // command line after the program name
    std::string package;           // package to run with (default: the built one)
    std::string workDir;           // working directory (default: a fresh temp folder)
    bool keepWorkDir = false;      // keep the default temp folder until the test process ends
                                   // (QV_KEEP_SCENARIO=1 keeps every one for good)
    std::vector<ScenarioInput> inputs;
    std::function<void()> entry;            // runs in the child; default: gameMain(args)
    std::function<void(int frame)> onFrame; // in the child, after every presented frame
    int maxFrames = 100000;                 // the child then sends itself a quit request
    unsigned seed = 0;                      // the game's random start; 0: the time of day, as a player's
    bool recordItself = true;               // false for a run that takes the disk away from itself (a full disk)
    // When set, the child writes every input it is fed here, one a line as "frame kind code x y"
    // (kind as ScenarioInput::Kind's number; frame: after this many presented frames), and each
    // picture as "frame screenshot path": the browser test feeds a run's inputs to the page so.
    std::string inputLog;
    // Input only as a keyboard and a mouse can give it, as a browser's do: a key already down is
    // not pressed again, one that is up is not let go, the pointer is not moved to where it is.
    bool likeDevices = false;
};

struct ScenarioResult {
    int exitStatus;                       // exit code, or 128 + signal number when killed
    std::string output;                   // everything printed on standard output
    std::string errors;                   // everything printed on standard error
    std::vector<std::string> screenshots; // PNG paths, in the order taken
    std::string workDir;                  // empty when the temp folder was removed
};

ScenarioResult runScenario(const Scenario& scenario);

// From then on every run of the whole game (no entry) records itself; the recordings of a test
// that fails are kept in QV_FAILED_RECORDINGS (default: failed-recordings in the build folder).
void keepRecordingsOfFailedRuns();

// For onFrame callbacks: queue an event for the next polls; a Screenshot is saved at once, of the
// frame just presented, and listed with the others.
void scenarioPress(int kind, int code);
void scenarioInject(const ScenarioInput& input);

// Helpers for tests that make their own packages and folders.
std::string makeTempDir(const char* prefix); // removed when the process that made it ends
void keepTempDir(const std::string& path);   // unless kept: a folder the test hands on
void removeTree(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
bool buildPackage(const std::string& tree, const std::string& output); // runs the package builder

// A saved PNG frame as XRGB8888, so its pixels can be read directly; null when unreadable.
struct SDL_Surface;
struct FrameColour {
    int r, g, b;
};
SDL_Surface* loadSavedFrame(const std::string& path);
FrameColour savedFramePixel(SDL_Surface* frame, int x, int y);

// A folder tree with everything start-up reads: the built package's tree. Tests copy it,
// change it and pack it.
std::string startupTree();
// startupTree() packed once per test run.
std::string startupPackage();
// Whether startEngineForTests() gets through with startupPackage(); when an entry that some
// loader needs is missing from the package it stops at the error page, and *why* names the PNG
// of that page. Checked once per test run.
bool engineStarts(std::string* why = nullptr);
// In a test: stops it, showing why, unless the engine starts.
#define ASSERT_ENGINE_STARTS()                                                                                         \
    do {                                                                                                               \
        std::string why;                                                                                               \
        ASSERT_TRUE(engineStarts(&why)) << why;                                                                        \
    } while (0)

// Every key and pad button that confirms on the title and the story pages, pressed at `frame`:
// Ctrl, space and the fire button, and Enter, the keypad's Enter and Start, which newcomers try.
std::vector<ScenarioInput> confirmPressesAt(int frame);
