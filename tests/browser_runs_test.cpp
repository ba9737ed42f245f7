// The browser test's runs played natively through the scenario harness: each goes as scripted.
// With QV_BROWSER_REFERENCE=folder their frames are kept there, named run-frame.png, for the
// browser test to compare the page's frames with.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include "browser_runs.h"
#include "platform/platform.h"
#include "scenario.h"

namespace fs = std::filesystem;

namespace {

// Translates the steps of a run into scenario inputs, then plays the table's runs in order and
// checks the exit status, the expected line of output and the screenshot files. A map from run
// name to folder carries saved files from one run to the next. A run must therefore stand in the
// table after the one it follows.
std::vector<ScenarioInput> inputsFor(const BrowserRun& run, const std::string& frames) {
    std::vector<ScenarioInput> inputs;
    for (int i = 0; i < run.stepCount; i++) {
        const BrowserStep& step = run.steps[i];
        switch (step.kind) {
        case BrowserStep::Press:
            inputs.push_back({.frame = step.frame, .kind = ScenarioInput::KeyDown, .code = step.key});
            inputs.push_back({.frame = step.frame, .kind = ScenarioInput::KeyUp, .code = step.key});
            break;
        case BrowserStep::Click:
            // The move is queued ahead of the button for the same frame, and both carry the same
            // position.
            inputs.push_back({.frame = step.frame, .kind = ScenarioInput::PointerMove, .x = step.x, .y = step.y});
            inputs.push_back({.frame = step.frame,
                              .kind = ScenarioInput::MouseDown,
                              .code = MOUSE_BUTTON_LEFT,
                              .x = step.x,
                              .y = step.y});
            break;
        case BrowserStep::Screenshot:
            inputs.push_back({.frame = step.frame,
                              .kind = ScenarioInput::Screenshot,
                              .path = frames + "/" + run.name + "-" + step.name + ".png"});
            break;
        }
    }
    return inputs;
}

TEST(BrowserRuns, EachGoesAsScriptedInTheHarness) {
    const char* reference = std::getenv("QV_BROWSER_REFERENCE");
    // An empty variable counts as unset: the frames then go to a temporary folder, which is
    // removed at the end.
    std::string frames = reference && *reference ? reference : makeTempDir("browser-frames");
    fs::create_directories(frames);
    std::map<std::string, std::string> folders; // the folder each run left
    for (int i = 0; i < BROWSER_RUN_COUNT; i++) {
        const BrowserRun& run = BROWSER_RUNS[i];
        SCOPED_TRACE(run.name);
        Scenario s;
        s.entry = run.entry;
        s.inputs = inputsFor(run, frames);
        s.maxFrames = run.frames;
        // "load" gets the folder "save" left, and with it the file in slot 2. at() throws if the
        // followed run has not been played yet.
        s.workDir = run.follows ? folders.at(run.follows) : makeTempDir("browser-run");
        folders[run.name] = s.workDir;
        ScenarioResult r = runScenario(s);
        EXPECT_EQ(r.exitStatus, 0) << r.output;
        if (run.prints) {
            EXPECT_NE(r.output.find(run.prints), std::string::npos) << r.output;
        }
        for (int k = 0; k < run.stepCount; k++) {
            const BrowserStep& step = run.steps[k];
            if (step.kind != BrowserStep::Screenshot) continue;
            // The path must be built as in inputsFor, for example new-game-title.png.
            EXPECT_TRUE(fs::exists(frames + "/" + run.name + "-" + step.name + ".png")) << step.name;
        }
    }
    // Folders are kept until the loop is over, since a later run may start in one.
    for (const auto& [name, folder] : folders) removeTree(folder);
    if (!reference || !*reference) removeTree(frames);
}

} // namespace
