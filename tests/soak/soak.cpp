// soak.cpp: the soak run. The real game, headless on the virtual clock, is driven with random
// input through every section in turn (title and its menus, intro, briefing, flight, summary,
// base screen and each panel, shop, save panel, map, comms, cutscenes, credits, game over) for
// a number of frames, in chunks of one process each. It fails when a chunk ends in anything but
// its quit request, when a frame takes more than 50 ms of CPU, or when memory grows from the
// start of a chunk to its end.
//
//   qv_soak [FRAMES]      (default 1000000; run it from the build folder, where the package is)
//
// Prints "soak frames: N", "soak worst frame: X ms (stage)", "soak peak rss start: N kB" and
// "soak peak rss end: N kB". Build with -DQV_SANITIZE=ON to run it under the sanitizers.
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>
#include "campaign/basescreen.h"
#include "campaign/progress.h"
#include "campaign/savegame.h"
#include "core/engine.h"
#include "game/flightloop.h"
#include "game/startup.h"
#include "game/title.h"
#include "scenario.h"
#include "state/craft.h"
#include "state/gamestate.h"
#include "state/mission.h"
#include "story/briefing.h"
#include "story/cutscene.h"
#include "story/missions.h"
#include "story/pages.h"

namespace fs = std::filesystem;

namespace {

// [SECTION] The stages of the carousel

enum Stage : int { TITLE, INTRO, MISSION, BASE, CUTSCENE, SUMMARY, CREDITS, GAME_OVER, STAGE_COUNT };
const char* const STAGE_NAMES[STAGE_COUNT] = {"title",    "intro",   "mission", "base screen",
                                              "cutscene", "summary", "credits", "game over"};
// The order the carousel goes round in: the flight and the base screen most, each page now and then.
constexpr Stage ROUND[] = {TITLE,   MISSION, BASE,    CUTSCENE, MISSION, BASE, SUMMARY,   INTRO,
                           MISSION, BASE,    CREDITS, TITLE,    MISSION, BASE, GAME_OVER, CUTSCENE};

constexpr int CHUNK_FRAMES = 250000;
constexpr int WARM_UP_FRAMES = 5000;    // every stage has run once or more by then
constexpr int STAGE_FRAMES = 5400;      // after these a stage is steered out (90 s of play)
constexpr long FRAME_BUDGET_US = 50000; // CPU per frame of play
// A frame that reads the package is a section loading its pictures, sounds and data; the
// sanitizers make that several times dearer than the play it prepares.
constexpr long LOAD_FRAME_BUDGET_US = 150000;
constexpr long RSS_GROWTH_KB = 16384; // what a chunk's peak may grow by from its warm-up,
constexpr long RSS_GROWTH_SHARE = 4;  // or a quarter of it, when that is more

Stage stage = TITLE;
int stageFrames = 0;
int nextMission = 0;
int nextCutscene = 0;

// Saves of four points of the campaign, put back before each title and base screen, since the
// save panel's random clicks delete and overwrite them.
const char* const SAVE_BACKUP = "saves-kept";

void keepSaves() {
    const int chapterEnds[] = {0, 5, 11, 18};
    for (int slot = 1; slot <= SAVE_SLOT_COUNT; slot++) {
        newGame();
        for (int won = 0; won < std::min<int>(slot, std::size(chapterEnds)); won++) {
            game.missionNumber = uint8_t(chapterEnds[won]);
            advanceCampaign();
        }
        game.cash = 2000 * slot;
        saveGame(slot);
    }
    fs::create_directories(SAVE_BACKUP);
    for (int slot = 1; slot <= SAVE_SLOT_COUNT; slot++) {
        const std::string name = "save0" + std::to_string(slot) + ".dat";
        fs::copy_file(name, fs::path(SAVE_BACKUP) / name, fs::copy_options::overwrite_existing);
    }
}

void restoreSaves() {
    for (const auto& kept : fs::directory_iterator(SAVE_BACKUP)) {
        std::error_code ignored;
        fs::remove_all(kept.path().filename(), ignored);
        fs::copy_file(kept.path(), kept.path().filename(), fs::copy_options::overwrite_existing, ignored);
    }
}

int systemOf(int mission) {
    if (mission == MISSION_INTERCEPTION) return 1 + std::rand() % 3;
    return mission <= 5 ? 0 : mission <= 11 ? 1 : mission <= 18 ? 2 : 3;
}

// A campaign at the point where `mission` is flown, stationed at a planet (no opening cutscene).
void campaignFor(int mission) {
    newGame();
    game.system = int8_t(systemOf(mission));
    assignSystemMissions(game.system);
    game.shieldLevel = uint8_t(game.system + 1);
    game.missionNumber = uint8_t(mission);
    game.currentPlanet = game.targetPlanet = 0;
    game.travelProgress = mission == MISSION_INTERCEPTION ? 100 : 0;
    player.maxShield = player.shield = 25 * game.shieldLevel;
    player.ammo[0] = 50;
}

void enter(Stage next) {
    if (std::getenv("QV_SOAK_TRACE"))
        std::printf("soak-stage %s at frame %u\n", STAGE_NAMES[next], platformPresentedFrames());
    stage = next;
    stageFrames = 0;
    // Keys left held by the last stage would move the title's menu off its plan.
    if (next == TITLE) {
        std::memset(engine.keyHeld, 0, sizeof engine.keyHeld);
        std::memset(engine.buttonHeld, 0, sizeof engine.buttonHeld);
        platformForgetEvents();
    }
}

// A section returned by another is run too, a few deep, as the game's own loop would.
void follow(Section section, int depth) {
    for (; depth > 0; depth--) {
        if (section == SECTION_BASE) {
            enter(BASE);
            section = runBaseScreen();
        } else if (section == SECTION_MISSION) {
            enter(MISSION);
            if (game.currentPlanet == -1) playCutscene(0);
            section = runMission();
        } else {
            restoreSaves();
            enter(TITLE);
            section = runTitleScreen();
        }
    }
}

void runStage(Stage next) {
    enter(next);
    switch (next) {
    case TITLE:
        restoreSaves();
        follow(runTitleScreen(), 2);
        break;
    case INTRO: playIntro(); break;
    case MISSION:
        campaignFor(nextMission);
        nextMission = (nextMission + 11) % MISSION_COUNT; // every mission, in a scattered order
        follow(runMission(), 1);
        break;
    case BASE:
        restoreSaves();
        newGame();
        if (!loadGame(1 + std::rand() % SAVE_SLOT_COUNT)) break;
        follow(runBaseScreen(), 1);
        break;
    case CUTSCENE:
        playCutscene(nextCutscene);
        nextCutscene = (nextCutscene + 1) % 7;
        break;
    case SUMMARY: {
        const int mission = std::rand() % (LAST_STORY_MISSION + 1);
        campaignFor(mission);
        beginMission(mission);
        showMissionSummary();
        break;
    }
    case CREDITS: showCredits(); break;
    case GAME_OVER: showGameOver(); break;
    default: break;
    }
}

[[noreturn]] void carousel(int firstRound) {
    startEngineForTests();
    std::srand(unsigned(firstRound) * 7919u + 1);
    campaignOptions.soundOn = campaignOptions.musicOn = 1;
    keepSaves();
    for (int n = firstRound;; n++) runStage(ROUND[n % std::size(ROUND)]);
}

// [SECTION] Random input

int randomKey() {
    static const int KEYS[] = {KEY_UP,     KEY_DOWN, KEY_LEFT, KEY_RIGHT,  KEY_LCTRL, KEY_RCTRL, KEY_SPACE, KEY_LSHIFT,
                               KEY_ESCAPE, KEY_P,    KEY_T,    KEY_RETURN, 'a',       'q',       'z',       '1'};
    return KEYS[std::rand() % std::size(KEYS)];
}

void press(ScenarioInput::Kind kind, int code) { scenarioInject({.frame = 0, .kind = kind, .code = code}); }

void pointAndClick(int x, int y, bool click) {
    scenarioInject({.frame = 0, .kind = ScenarioInput::PointerMove, .x = x, .y = y});
    if (click)
        scenarioInject({.frame = 0, .kind = ScenarioInput::MouseDown, .code = MOUSE_BUTTON_LEFT, .x = x, .y = y});
}

// One event of any kind: keys, the pointer (often on the base screen's icons), the pad.
void randomEvent() {
    const int roll = std::rand() % 100;
    if (roll < 45) {
        press(std::rand() % 3 ? ScenarioInput::KeyDown : ScenarioInput::KeyUp, randomKey());
    } else if (roll < 75) {
        const bool onIcons = std::rand() % 2 == 0;
        const int x = onIcons ? 80 + 90 * (std::rand() % 8) : std::rand() % SCREEN_WIDTH;
        const int y = onIcons ? 500 : std::rand() % SCREEN_HEIGHT;
        pointAndClick(x, y, std::rand() % 3 == 0);
    } else {
        const int button = std::rand() % 16;
        press(std::rand() % 2 ? ScenarioInput::ButtonDown : ScenarioInput::ButtonUp, button);
    }
}

// The title's menu ends the program on QUIT, so it is steered. It opens on CONTINUE (a save
// is always there) with START and LOAD GAME above and OPTIONS, then QUIT, below: the plan goes
// up to START or LOAD GAME, stays, or goes one down to OPTIONS; in the load menu to a slot; in
// the options to a switch and back.
struct TitlePlan {
    std::vector<int> keys;
    size_t next = 0;
};
TitlePlan titlePlan;

void planTitle() {
    std::vector<int>& keys = titlePlan.keys = {KEY_LCTRL}; // ends the opening, or takes CONTINUE
    titlePlan.next = 0;
    enum { START, LOAD, CONTINUE, OPTIONS } target = decltype(target)(std::rand() % 4);
    if (target == START) keys.insert(keys.end(), {KEY_UP, KEY_UP});
    if (target == LOAD) keys.push_back(KEY_UP);
    if (target == OPTIONS) keys.push_back(KEY_DOWN);
    keys.push_back(KEY_LCTRL);
    if (target == LOAD) { // the slots, then BACK
        for (int i = std::rand() % SAVE_SLOT_COUNT; i > 0; i--) keys.push_back(KEY_DOWN);
        keys.push_back(KEY_LCTRL);
    } else if (target == OPTIONS) { // a switch, the next one, then up past the first to BACK
        keys.insert(keys.end(), {KEY_LCTRL, KEY_DOWN, KEY_LCTRL, KEY_UP, KEY_UP, KEY_LCTRL});
        keys.push_back(KEY_LCTRL); // back on START: a new game
    }
}

void steerTitle() {
    if (stageFrames == 1) planTitle();
    // One key every 10 frames, after the menu has come up.
    if (stageFrames < 60 || stageFrames % 10 != 0 || titlePlan.next >= titlePlan.keys.size()) return;
    press(ScenarioInput::KeyDown, titlePlan.keys[titlePlan.next++]);
}

// Once a stage has run long enough it is steered out: the flight is paused and abandoned, the
// base screen left to the title, a page confirmed or skipped.
void steerOut() {
    switch (stageFrames % 4) {
    case 0: press(ScenarioInput::KeyDown, stage == MISSION ? KEY_P : KEY_LCTRL); break;
    case 1: press(ScenarioInput::KeyDown, KEY_ESCAPE); break;
    case 2: pointAndClick(710 + 16, 500 + 16, true); break;
    default: press(ScenarioInput::KeyUp, KEY_ESCAPE); break;
    }
}

// [SECTION] Measuring

struct Measure {
    long worstFrameUs = 0, worstLoadUs = 0;
    Stage worstStage = TITLE, worstLoadStage = TITLE;
    int slowFrames = 0, loadFrames = 0;
    long rssStart = 0, peakStart = 0;
    int stageFrameCount[STAGE_COUNT] = {};
    timespec last{};
};
Measure measure;

long processCpuUs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1000000L + now.tv_nsec / 1000;
}

// Bytes the process has read so far (rchar of /proc/self/io): the package, save files, conf.
long bytesRead() {
    long read = 0;
    if (FILE* io = std::fopen("/proc/self/io", "r")) {
        if (std::fscanf(io, "rchar: %ld", &read) != 1) read = 0;
        std::fclose(io);
    }
    return read;
}

// VmRSS and VmHWM (the peak) of /proc/self/status, in kB.
void memory(long& rss, long& peak) {
    rss = peak = 0;
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        std::sscanf(line, "VmRSS: %ld", &rss);
        std::sscanf(line, "VmHWM: %ld", &peak);
    }
    std::fclose(status);
}

void report(int frame) {
    long rss, peak;
    memory(rss, peak);
    std::printf("soak-chunk frames=%d worst_us=%ld worst_stage=%d slow=%d load_us=%ld load_stage=%d loads=%d "
                "rss_start=%ld peak_start=%ld rss=%ld peak=%ld",
                frame, measure.worstFrameUs, int(measure.worstStage), measure.slowFrames, measure.worstLoadUs,
                int(measure.worstLoadStage), measure.loadFrames, measure.rssStart, measure.peakStart, rss, peak);
    for (int count : measure.stageFrameCount) std::printf(" %d", count);
    std::printf("\n");
    std::fflush(stdout);
}

void onFrame(int frame, int chunkFrames) {
    static long lastCpu = processCpuUs();
    static long lastRead = bytesRead();
    const long cpu = processCpuUs(), read = bytesRead();
    const long spent = cpu - lastCpu;
    // Reading /proc/self/io is itself a read of a few hundred bytes; the package's are more.
    const bool loading = read - lastRead > 1024;
    lastCpu = cpu;
    lastRead = read;
    // The first frames load the whole start-up.
    if (frame > 1) {
        long& worst = loading ? measure.worstLoadUs : measure.worstFrameUs;
        if (spent > worst) {
            worst = spent;
            (loading ? measure.worstLoadStage : measure.worstStage) = stage;
        }
        if (loading) measure.loadFrames++;
        if (spent > (loading ? LOAD_FRAME_BUDGET_US : FRAME_BUDGET_US)) {
            measure.slowFrames++;
            std::printf("soak-slow %ld us in %s, frame %d of it%s\n", spent, STAGE_NAMES[stage], stageFrames,
                        loading ? ", loading" : "");
        }
    }
    measure.stageFrameCount[stage]++;
    stageFrames++;
    if (frame == WARM_UP_FRAMES) memory(measure.rssStart, measure.peakStart);
    if (frame % 10000 == 0 || frame == chunkFrames) report(frame);

    if (stage == TITLE) {
        if (stageFrames > STAGE_FRAMES) stageFrames = 0; // the plan once more
        steerTitle();
    } else if (stageFrames > STAGE_FRAMES) {
        steerOut();
    } else if (std::rand() % 2 == 0) {
        randomEvent();
    }
}

// [SECTION] The chunks

struct ChunkResult {
    bool finished = false;
    int frames = 0, worstStage = 0, slow = 0, loadStage = 0, loads = 0;
    long worstUs = 0, loadUs = 0, rssStart = 0, peakStart = 0, rss = 0, peak = 0;
    int stageFrames[STAGE_COUNT] = {};
};

ChunkResult runChunk(int round, int frames, const std::string& folder) {
    Scenario s;
    s.workDir = folder;
    s.maxFrames = frames;
    s.entry = [round] { carousel(round); };
    s.onFrame = [frames](int frame) { onFrame(frame, frames); };
    const ScenarioResult r = runScenario(s);
    ChunkResult result;
    const size_t at = r.output.rfind("soak-chunk ");
    if (at != std::string::npos) {
        int* counts = result.stageFrames;
        std::sscanf(r.output.c_str() + at,
                    "soak-chunk frames=%d worst_us=%ld worst_stage=%d slow=%d load_us=%ld load_stage=%d loads=%d "
                    "rss_start=%ld peak_start=%ld rss=%ld peak=%ld %d %d %d %d %d %d %d %d",
                    &result.frames, &result.worstUs, &result.worstStage, &result.slow, &result.loadUs,
                    &result.loadStage, &result.loads, &result.rssStart, &result.peakStart, &result.rss, &result.peak,
                    &counts[0], &counts[1], &counts[2], &counts[3], &counts[4], &counts[5], &counts[6], &counts[7]);
    }
    if (std::getenv("QV_SOAK_TRACE"))
        for (size_t line = r.output.find("soak-chunk "); line != std::string::npos;
             line = r.output.find("soak-chunk ", line + 1))
            std::printf("%s\n", r.output.substr(line, r.output.find('\n', line) - line).c_str());
    for (size_t slow = r.output.find("soak-slow "); slow != std::string::npos;
         slow = r.output.find("soak-slow ", slow + 1))
        std::printf("%s\n", r.output.substr(slow, r.output.find('\n', slow) - slow).c_str());
    result.finished = r.exitStatus == 0 && result.frames == frames;
    if (!result.finished) {
        std::fprintf(stderr, "soak: the chunk from round %d ended with status %d after %d frames:\n%s\n%s\n", round,
                     r.exitStatus, result.frames,
                     r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0).c_str(),
                     r.errors.substr(r.errors.size() > 4000 ? r.errors.size() - 4000 : 0).c_str());
    }
    return result;
}

} // namespace

// Under AddressSanitizer freed memory waits in a quarantine of 256 MB before it is reused, which
// would read as growth for the first hundred thousand frames; a small one shows a leak sooner.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

int main(int argc, char** argv) {
    const long total = argc > 1 ? std::atol(argv[1]) : 1000000;
    if (total < WARM_UP_FRAMES * 2) {
        std::fprintf(stderr, "usage: %s [FRAMES], at least %d\n", argv[0], WARM_UP_FRAMES * 2);
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string folder = makeTempDir("qv-soak");
    bool failed = false;
    long done = 0, worstUs = 0, loadUs = 0, firstPeak = 0, lastPeak = 0, loads = 0;
    int worstStage = 0, loadStage = 0, slow = 0, chunks = 0;
    long stageFrames[STAGE_COUNT] = {};
    for (int round = 0; done < total; round += 3, chunks++) {
        const int frames = int(std::min<long>(CHUNK_FRAMES, total - done));
        const ChunkResult chunk = runChunk(round, std::max(frames, WARM_UP_FRAMES * 2), folder);
        done += chunk.frames;
        if (chunk.worstUs > worstUs) {
            worstUs = chunk.worstUs;
            worstStage = chunk.worstStage;
        }
        if (chunk.loadUs > loadUs) {
            loadUs = chunk.loadUs;
            loadStage = chunk.loadStage;
        }
        slow += chunk.slow;
        loads += chunk.loads;
        if (chunks == 0) firstPeak = chunk.peakStart;
        lastPeak = chunk.peak;
        for (int s = 0; s < STAGE_COUNT; s++) stageFrames[s] += chunk.stageFrames[s];
        if (chunk.peak > chunk.peakStart + std::max(RSS_GROWTH_KB, chunk.peakStart / RSS_GROWTH_SHARE)) {
            std::fprintf(stderr, "soak: memory grew in chunk %d: peak %ld kB after warming up, %ld kB at the end\n",
                         chunks, chunk.peakStart, chunk.peak);
            failed = true;
        }
        if (!chunk.finished) {
            failed = true;
            break;
        }
    }
    removeTree(folder);
    std::printf("soak frames: %ld\n", done);
    std::printf("soak chunks: %d\n", chunks);
    std::printf("soak worst frame: %.1f ms (%s)\n", worstUs / 1000.0, STAGE_NAMES[worstStage]);
    std::printf("soak loading frames: %ld\n", loads);
    std::printf("soak worst loading frame: %.1f ms (%s)\n", loadUs / 1000.0, STAGE_NAMES[loadStage]);
    std::printf("soak frames over budget: %d\n", slow);
    std::printf("soak peak rss start: %ld kB\n", firstPeak);
    std::printf("soak peak rss end: %ld kB\n", lastPeak);
    for (int s = 0; s < STAGE_COUNT; s++) std::printf("soak frames in %s: %ld\n", STAGE_NAMES[s], stageFrames[s]);
    for (long frames : stageFrames) failed = failed || frames == 0;
    if (slow > 0) failed = true;
    std::printf("soak: %s\n", failed ? "FAILED" : "passed");
    return failed ? 1 : 0;
}
