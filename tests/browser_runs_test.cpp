// The browser test's runs played natively through the scenario harness: each goes as scripted.
// With QV_BROWSER_REFERENCE=folder their frames are kept there, named run-frame.png, for the
// browser test to compare the page's frames with.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include "browser_runs.h"
#include "campaign_player.h"
#include "core/engine.h"
#include "platform/platform.h"
#include "scenario.h"

namespace fs = std::filesystem;

namespace {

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
            inputs.push_back({.frame = step.frame, .kind = ScenarioInput::PointerMove, .x = step.x, .y = step.y});
            inputs.push_back({.frame = step.frame,
                              .kind = ScenarioInput::MouseDown,
                              .code = MOUSE_BUTTON_LEFT,
                              .x = step.x,
                              .y = step.y});
            break;
        case BrowserStep::TouchDown:
        case BrowserStep::TouchMove:
        case BrowserStep::TouchUp: {
            const ScenarioInput::Kind kinds[] = {ScenarioInput::TouchDown, ScenarioInput::TouchMove,
                                                 ScenarioInput::TouchUp};
            inputs.push_back(
                {.frame = step.frame, .kind = kinds[step.kind - BrowserStep::TouchDown], .x = step.x, .y = step.y});
            break;
        }
        case BrowserStep::ControlDown:
        case BrowserStep::ControlUp:
            inputs.push_back(
                {.frame = step.frame,
                 .kind = step.kind == BrowserStep::ControlDown ? ScenarioInput::ControlDown : ScenarioInput::ControlUp,
                 .code = step.key});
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
            EXPECT_TRUE(fs::exists(frames + "/" + run.name + "-" + step.name + ".png")) << step.name;
        }
    }
    // The save run's save, for the browser test to start the page's base screen from.
    if (reference && *reference)
        fs::copy_file(folders.at("save") + "/save02.dat", frames + "/save02.dat", fs::copy_options::overwrite_existing);
    for (const auto& [name, folder] : folders) removeTree(folder);
    if (!reference || !*reference) removeTree(frames);
}

// The whole game from its first frame, recorded: the intro skipped, a new game through its
// cutscene and briefing, and some flight, turning, firing both weapons and switching the spread.
std::vector<ScenarioInput> recordedRunInputs() {
    std::vector<ScenarioInput> inputs;
    auto press = [&](int frame, int key, int held = 1) {
        inputs.push_back({.frame = frame, .kind = ScenarioInput::KeyDown, .code = key});
        inputs.push_back({.frame = frame + held, .kind = ScenarioInput::KeyUp, .code = key});
    };
    press(30, KEY_SPACE); // the intro
    press(90, KEY_SPACE); // the logos
    press(150, KEY_SPACE);
    press(400, KEY_LCTRL);  // START NEW GAME
    press(500, KEY_ESCAPE); // the opening cutscene
    press(600, KEY_LCTRL);  // the briefing
    press(700, KEY_UP, 120);
    press(720, KEY_LCTRL, 90);
    press(830, KEY_LEFT, 40);
    press(880, KEY_SPACE);
    press(900, KEY_LSHIFT);
    press(930, KEY_LCTRL, 60);
    return inputs;
}

constexpr int RECORDED_RUN_FRAMES = 1050;

} // namespace

// Recorded by the native build for the browser test to replay in the page, where it must come to
// the same checksum; here it replays to its recorded end.
TEST(BrowserRuns, ARunOfTheWholeGameRecordedHereReplaysAsRecorded) {
    const char* reference = std::getenv("QV_BROWSER_REFERENCE");
    std::string folder = reference && *reference ? reference : makeTempDir("browser-recording");
    fs::create_directories(folder);
    const std::string recording = folder + "/" + BROWSER_RECORDING;
    Scenario s;
    s.args = {"--record", recording};
    s.inputs = recordedRunInputs();
    s.maxFrames = RECORDED_RUN_FRAMES;
    s.seed = 7;
    s.onFrame = [](int frame) {
        if (frame == RECORDED_RUN_FRAMES - 1) std::printf("the run ends on screen %d\n", int(engine.screen));
    };
    ScenarioResult r = runScenario(s);
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    EXPECT_NE(r.output.find("the run ends on screen " + std::to_string(SCREEN_FLIGHT)), std::string::npos) << r.output;

    Scenario replay;
    replay.args = {"--replay", recording, "--fast"};
    ScenarioResult played = runScenario(replay);
    EXPECT_EQ(played.exitStatus, 0) << played.output;
    EXPECT_NE(played.output.find(", as recorded; "), std::string::npos) << played.output;
    if (!reference || !*reference) removeTree(folder);
}

// The whole campaign by its player, kept for the browser test to give the page the same inputs
// (tests/browser/campaign.test.mjs); the page's own run must start as the harness's does.
TEST(BrowserRuns, TheWholeCampaignByItsPlayerIsKeptForThePage) {
    const char* reference = std::getenv("QV_BROWSER_REFERENCE");
    const char* wanted = std::getenv("QV_BROWSER_CAMPAIGN");
    if (!reference || !*reference || !wanted || std::string(wanted) != "1")
        GTEST_SKIP() << "set QV_BROWSER_CAMPAIGN=1 and QV_BROWSER_REFERENCE to keep the whole campaign for the page";
    ASSERT_ENGINE_STARTS();
    const std::string pictures = std::string(reference) + "/" + BROWSER_CAMPAIGN_PICTURES;
    fs::create_directories(pictures);
    CampaignRun run{.goal = CampaignRun::WHOLE_CAMPAIGN, .seed = BROWSER_CAMPAIGN_SEED, .picturesFolder = pictures};
    run.inputLog = std::string(reference) + "/" + BROWSER_CAMPAIGN_INPUTS;
    CampaignResult r = playCampaign(run);
    std::string log;
    for (const std::string& line : r.log) log += line + "\n";
    ASSERT_EQ(r.exitStatus, 0) << log;
    EXPECT_TRUE(r.logged("the end credits")) << log;
    EXPECT_TRUE(r.logged("quitting from the title")) << log;
    EXPECT_TRUE(fs::exists(pictures + "/credits.png"));
}
