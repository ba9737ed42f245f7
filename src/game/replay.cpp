// replay.cpp: the game's side of recordings. A recorded run takes its randomness from the seed
// in the header and its time from the paced clock, which only the game's own waits move, so the
// same input makes the same run; a replay gives it the same settings, saves and start as well,
// in a private folder, so that nothing of the viewer's reaches it and nothing of theirs changes.
#include "game/replay.h"
#include "state/savefile.h"
#include "state/sections.h"
#include "state/cheats.h"
#include "flight/hud.h"
#include "flight/flightstate.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <filesystem>
#include "campaign/progress.h"
#include "campaign/savegame.h"
#include "core/audio.h"
#include "core/engine.h"
#include "core/locations.h"
#include "core/version.h"
#include "core/random.h"
#include "flight/aliens.h"
#include "game/attract.h"
#include "game/flightloop.h"
#include "game/settings.h"
#include "game/startup.h"
#include "platform/plainfile.h"
#include "platform/privatefolder.h"
#include "state/craft.h"
#include "state/gamestate.h"
#include "state/mission.h"
#include "flight/objectlists.h"
#include "story/pages.h"

static_assert(RECORDED_CAMPAIGN_SIZE == SAVE_RECORD_SIZE, "a recording keeps the campaign record whole");

namespace {

struct SessionPlan {
    bool recording, replaying, remaking;
    std::string replayPath;
    RecordingHeader header; // of the recording being made
    Recording played;       // the recording being played back
    std::vector<RecordedMission> flights;
    bool endWatched, statusWatched, reported;
    int exitStatus;
    std::string privateHome;
};

SessionPlan plan;

// [SECTION] The state's checksum

struct StateHash {
    uint32_t crc = 0;
    uint32_t since = 0; // times are hashed as their distance from the start, so that a demo hashes
                        // alike whenever it plays
    void bytes(const void* data, size_t size) { crc = crc32Bytes(crc, data, size); }
    template <typename T> void value(const T& v) { bytes(&v, sizeof v); }
    void tick(uint32_t t) { value(t ? t - since : 0u); }
    template <typename Record> void record(const Record& r) { walkFields(r, *this); }
    void craft(const Craft& c) {
        uint8_t stored[CRAFT_RECORD_SIZE];
        storeCraft(c, stored);
        bytes(stored, sizeof stored);
    }
    void pod(const CargoPod& p) {
        uint8_t stored[CRAFT_RECORD_SIZE];
        storeCargoPod(p, stored);
        bytes(stored, sizeof stored);
    }
    template <typename Node> void list(const Node* head) {
        for (const Node* node = head ? head->next : nullptr; node; node = node->next) {
            if constexpr (std::is_same_v<Node, Collectable>) {
                record(*node);
            } else {
                uint8_t stored[CRAFT_RECORD_SIZE];
                storeNode(*node, stored);
                bytes(stored, sizeof stored);
            }
        }
    }
};

// The campaign whole, in the save's form; its options are the viewer's, not the run's: they change
// what is seen and heard, not what happens, and are a record of their own.
void hashCampaign(StateHash& h) {
    uint8_t stored[SAVE_RECORD_SIZE];
    storeCampaign(game, stored);
    h.bytes(stored, sizeof stored);
}

// [SECTION] Saves, settings and the private folder of a replay

void savePathIn(const std::string& folder, int slot, char* path, size_t size) {
    // The folder must end in a slash, since the name is joined straight on; slot 3 becomes
    // "save03.dat".
    std::snprintf(path, size, "%ssave%.2d.dat", folder.c_str(), slot);
}

void noteSaves(RecordingHeader& h) {
    struct timespec newest {};
    for (int slot = 1; slot <= RECORDED_SAVE_SLOTS; slot++) {
        char path[sizeof engine.homeDirectory + 16];
        savePathIn(engine.homeDirectory, slot, path, sizeof path);
        PlainFileOpen opened;
        FILE* in = openPlainFile(path, opened);
        if (opened != PLAIN_FILE_OPENED && opened != PLAIN_FILE_NOT_PLAIN) continue;
        // What is not a plain file is kept as an empty one: the title shows both as a damaged save.
        RecordedSave save{.slot = uint8_t(slot), .bytes = std::vector<uint8_t>(RECORDED_SAVE_MOST)};
        save.bytes.resize(in ? std::fread(save.bytes.data(), 1, save.bytes.size(), in) : 0);
        if (in) std::fclose(in);
        struct stat info {};
        // Ties go to the lower slot, as the title screen's scan decides.
        if (stat(path, &info) == 0 && (info.st_mtim.tv_sec != newest.tv_sec ? info.st_mtim.tv_sec > newest.tv_sec
                                                                            : info.st_mtim.tv_nsec > newest.tv_nsec)) {
            newest = info.st_mtim;
            h.newestSave = uint8_t(slot);
        }
        h.saves.push_back(std::move(save));
    }
}

void noteStartSettings(RecordingHeader& h) {
    h.gameVersion = GAME_VERSION;
    h.buildId = gameBuildId;
    h.audioChannels = engine.audioChannels;
    h.fullScreen = campaignOptions.fullScreen;
    h.soundOn = campaignOptions.soundOn;
    h.musicOn = campaignOptions.musicOn;
    h.demoSetId = attractDemoSetId();
    h.playSettings = playSettingsText();
    h.saves.clear();
    h.newestSave = 0;
    noteSaves(h);
}

bool writeWhole(const std::string& path, const void* data, size_t size) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    bool written = std::fwrite(data, 1, size, out) == size;
    // Buffered data may fail to reach the disk only at closing, so that result counts too. fclose
    // stands first so that the file is closed even after a short write.
    return std::fclose(out) == 0 && written;
}

const char REPLAY_FOLDER_PREFIX[] = "quorvantide-replay-";

void removePrivateHome() {
    if (!plan.privateHome.empty()) removePrivateFolder(plan.privateHome);
    plan.privateHome.clear();
}

// The settings and saves the recorded run found, in a folder of the replay's own, the newest
// save still the newest; "" with `error` set when no such folder can be made.
std::string makePrivateHome(const RecordingHeader& h, std::string& error) {
    std::string folder = makePrivateFolder(REPLAY_FOLDER_PREFIX, error);
    if (folder.empty()) return "";
    plan.privateHome = folder;
    std::atexit(removePrivateHome);
    folder += "/";
    char conf[48];
    std::snprintf(conf, sizeof conf, "%d %d %d\n", h.fullScreen, h.soundOn, h.musicOn);
    writeWhole(folder + "conf", conf, std::strlen(conf));
    // The recorded run's bindings and play options, whatever the viewer's are.
    if (!h.playSettings.empty()) writeWhole(folder + SETTINGS_FILE, h.playSettings.data(), h.playSettings.size());
    constexpr time_t LONG_AGO = 1000000000;
    for (const RecordedSave& save : h.saves) {
        char path[sizeof engine.homeDirectory + 16];
        savePathIn(folder, save.slot, path, sizeof path);
        writeWhole(path, save.bytes.data(), save.bytes.size());
        const time_t age = save.slot == h.newestSave ? RECORDED_SAVE_SLOTS + 1 : save.slot;
        struct timespec times[2] = {{LONG_AGO + age, 0}, {LONG_AGO + age, 0}};
        utimensat(AT_FDCWD, path, times, 0);
    }
    return folder;
}

// [SECTION] The outcome

RecordingOutcome currentOutcome() {
    RecordingOutcome o;
    o.frame = sessionFrame();
    // Measured from the session's start, so the same run gives the same checksum whatever the
    // clock showed when it began.
    o.checksum = gameStateChecksum(sessionStartTicks());
    o.playedMs = platformTicks() - sessionStartTicks();
    o.cash = game.cash;
    o.kills = game.kills;
    o.missions = plan.flights;
    return o;
}

// Prints, for example, "Missions: 1 won, 2 lost".
void printMissions(const std::vector<RecordedMission>& missions) {
    std::printf("Missions:");
    if (missions.empty()) std::printf(" none");
    for (size_t i = 0; i < missions.size(); i++)
        std::printf("%s %d %s", i ? "," : "", missions[i].number, missions[i].won ? "won" : "lost");
    std::printf("\n");
}

// Prints what the played-back run came to and sets the exit status: 1 when it left the recording.
void reportReplay(PlaybackEnd why) {
    // The first caller decides the reason: an early end reports here before exiting, and the exit
    // handler's later call then does nothing.
    if (plan.reported) return;
    plan.reported = true;
    const RecordingOutcome now = currentOutcome();
    const Recording& r = plan.played;
    const PlaybackReport checks = sessionPlaybackReport();
    const uint32_t total = uint32_t(r.checks.size());
    // Play time is given as minutes and seconds: 125000 ms prints as 2:05.
    std::printf("Replay of %s: %u frames, %u:%02u of play\n", plan.replayPath.c_str(), now.frame, now.playedMs / 60000,
                now.playedMs / 1000 % 60);
    printMissions(now.missions);
    std::printf("Cash %d, kills %d\n", now.cash, now.kills);
    // A failed check along the way always counts. The final checksum is compared only when the
    // recording has an end mark and the replay was not stopped early, since otherwise the two
    // states belong to different moments.
    const bool left =
        checks.checksFailed > 0 || (r.complete && why != PLAYBACK_STOPPED && now.checksum != r.outcome.checksum);
    if (why == PLAYBACK_STOPPED)
        std::printf("Stopped at frame %u of %u; %u of the %u checks so far match\n", now.frame, r.outcome.frame,
                    checks.checksMatched, checks.checksMatched + checks.checksFailed);
    else if (!r.complete)
        std::printf("Checksum %08x; the recording has no end mark (the run that made it stopped without one)\n",
                    now.checksum);
    else if (!left)
        std::printf("Checksum %08x, as recorded; %u of %u checks match\n", now.checksum, checks.checksMatched, total);
    else
        std::printf("Checksum %08x, recorded %08x: the game left the recording at frame %u; %u of %u checks match\n",
                    now.checksum, r.outcome.checksum, checks.firstFailedFrame ? checks.firstFailedFrame : now.frame,
                    checks.checksMatched, total);
    std::fflush(stdout);
    // A remake may come from another build and so may rightly differ from its source; that is not
    // a failure.
    plan.exitStatus = left && !plan.remaking ? 1 : 0;
}

// At exit, before the shutdown frees what the checksum reads.
void finishSession() {
    // Has no effect if the replay has reported already.
    if (plan.replaying) reportReplay(PLAYBACK_FINISHED);
    if (sessionRecording()) {
        RecordingOutcome outcome = currentOutcome();
        endSessionRecording(outcome);
    }
}

// The last thing at exit: a replay that left its recording, or a recording that could not be
// written, ends with status 1.
void exitWithSessionStatus() {
    const int status = sessionRecordingFailed() ? 1 : plan.exitStatus;
    if (status == 0) return;
    std::fflush(stdout);
    std::_Exit(status);
}

// Before the exit handler of start-up is registered, so that this runs after it.
void watchSessionStatus() {
    if (plan.statusWatched) return;
    plan.statusWatched = true;
    std::atexit(exitWithSessionStatus);
}

void openRecordingOrExit(const char* path) {
    std::string why;
    if (openSessionRecording(path, why)) return;
    std::fprintf(stderr, "Cannot record into %s: %s.\n", path, why.c_str());
    std::exit(1);
}

// The header is written first: a file that cannot take it stops the game at once.
void beginSessionTape(const RecordingHeader& header) {
    if (!beginSessionRecording(header)) std::exit(1);
}

[[noreturn]] void refuse(const char* path, const std::string& why) {
    std::fprintf(stderr, "Cannot play %s: %s.\n", path, why.c_str());
    std::exit(2);
}

// [SECTION] Starting

// The session tape of a campaign-record start begins here, as the section does.
[[noreturn]] void startFromCampaignRecord() {
    const RecordingHeader& h = plan.replaying ? plan.played.header : plan.header;
    applyCampaignStart(h);
    if (plan.replaying) {
        platformSetClock(platformClockMode(), h.startTicks);
        beginSessionPlayback(plan.played);
    }
    if (plan.recording) {
        if (!plan.replaying) plan.header.startTicks = platformTicks();
        beginSessionTape(plan.header);
    }
    watchSessionEnd();
    runSections(h.start == START_IN_MISSION ? runMission() : SECTION_BASE);
}

[[noreturn]] void playBack(bool fast) {
    const RecordingHeader& h = plan.played.header;
    plan.replaying = true;
    watchSessionStatus();
    std::string error;
    const std::string home = makePrivateHome(h, error);
    // Without it the replay would write the recorded settings and saves into the working folder,
    // or with TMPDIR unusable into "/".
    if (home.empty())
        refuse(plan.replayPath.c_str(),
               "no private folder can be made for it in " + privateFolderBase() + " (" + error + ")");
    keepPlayerFilesIn(home);
    if (fast) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        platformSetHeadless(true);
    }
    platformSetClock(fast ? CLOCK_VIRTUAL : CLOCK_PACED, h.startTicks);
    CommandLine line = applyRecordedSwitches(h.switches);
    engine.audioChannels = h.audioChannels;
    keepMixerWithoutDevice();
    if (plan.remaking) {
        plan.header = h;
        plan.header.gameVersion = GAME_VERSION;
        plan.header.buildId = gameBuildId;
        plan.header.demoSetId = attractDemoSetId();
    }
    startEngine(line.cheat, h.seed);
    if (h.start == START_AT_TITLE) playIntro();
    readSoundEffects();
    if (h.start == START_AT_TITLE) {
        newGame();
        runSections(SECTION_TITLE);
    }
    newGame();
    startFromCampaignRecord();
}

void readPlayable(const char* path, bool anyBuild) {
    std::string error;
    if (!readRecordingFile(path, plan.played, error)) refuse(path, error);
    const RecordingHeader& h = plan.played.header;
    if (!anyBuild && h.buildId != gameBuildId)
        refuse(path, "it was recorded by Quorvantide " + h.gameVersion + " build " + h.buildId + ", and this is " +
                         GAME_VERSION + " build " + gameBuildId +
                         ", which may play differently; a recording plays back only in the build that made it");
    // The demos a run had are part of what it was; without any, it plays without any.
    if (h.demoSetId == 0) forgetAttractDemos();
    if (!anyBuild && h.demoSetId != attractDemoSetId())
        refuse(path, "it needs the attract mode's recordings of the build that made it, in \"demos\" beside the "
                     "package");
    SaveRecord record;
    if (h.start != START_AT_TITLE) {
        restoreSaveRecord(record, h.campaign.data());
        if (!isPlausibleCampaign(record)) refuse(path, "its campaign record is damaged");
    }
    plan.replayPath = path;
}

} // namespace

// Every record of play, whole: the campaign, the mission and its clocks, flight's state, the HUD's,
// the cheats, the section's flag, the input, the craft tables and the object lists.
uint32_t gameStateChecksum(uint32_t sinceTick) {
    StateHash h;
    h.since = sinceTick;
    hashCampaign(h);
    h.record(mission);
    h.record(missionClock);
    h.record(flight);
    h.record(hud);
    h.record(cheats);
    h.value(loopState);
    walkPlayFields(engine, h);
    h.craft(player);
    for (const Craft& craft : aliens) h.craft(craft);
    for (const CargoPod& pod : cargo) h.pod(pod);
    h.list(lists.projectileHead);
    h.list(lists.explosionHead);
    h.list(lists.debrisHead);
    h.list(lists.collectableHead);
    h.value(platformTicks() - sinceTick);
    return h.crc;
}

void noteFlightResult(int missionNumber, bool won) {
    plan.flights.push_back({.number = uint8_t(missionNumber), .won = uint8_t(won ? 1 : 0)});
}

void prepareSessionRecording(const char* path, const std::vector<std::string>& switches, unsigned seed) {
    openRecordingOrExit(path);
    watchSessionStatus();
    plan.recording = true;
    plan.header = RecordingHeader{};
    plan.header.seed = seed;
    plan.header.switches = switches;
    plan.header.start = START_AT_TITLE;
    // Only the game's own waits move the clock; real time follows it.
    if (platformClockMode() == CLOCK_REAL) platformSetClock(CLOCK_PACED, platformTicks());
}

void beginTitleSessionTape() {
    const bool titleStart = plan.replaying ? plan.played.header.start == START_AT_TITLE : plan.recording;
    if (!titleStart) return;
    if (plan.replaying) beginSessionPlayback(plan.played);
    if (plan.recording) {
        if (!plan.replaying) {
            noteStartSettings(plan.header);
            plan.header.startTicks = platformTicks();
        }
        beginSessionTape(plan.header);
    }
}

void watchSessionEnd() {
    if (plan.endWatched || !(plan.recording || plan.replaying)) return;
    plan.endWatched = true;
    // Exit handlers run newest first, so one registered this late runs before those set up
    // earlier, while the state it reads still exists.
    std::atexit(finishSession);
}

void removeStaleReplayFolders() { removeStalePrivateFolders(REPLAY_FOLDER_PREFIX); }

// Reports with the true reason before exiting; the exit handler would otherwise call every end a
// finished one.
void endPlayedBackSession(PlaybackEnd why) {
    reportReplay(why);
    std::exit(plan.exitStatus);
}

void runReplay(const char* path, bool fast) {
    readPlayable(path, false);
    playBack(fast);
}

void remakeRecording(const char* from, const char* to) {
    prepareEngine();
    loadAttractDemos();
    readPlayable(from, true);
    openRecordingOrExit(to);
    plan.recording = plan.remaking = true;
    playBack(true);
}

void recordFromCampaign(const char* path, unsigned startSeed) {
    openRecordingOrExit(path);
    watchSessionStatus();
    plan.recording = true;
    plan.header = RecordingHeader{};
    noteStartSettings(plan.header);
    plan.header.seed = startUpSeed();
    plan.header.startSeed = startSeed;
    plan.header.start = START_IN_MISSION;
    plan.header.campaign.resize(SAVE_RECORD_SIZE);
    storeSaveRecord(currentSaveRecord(), plan.header.campaign.data());
    plan.header.cheats = uint8_t((cheats.infiniteShield ? CHEAT_SHIELD : 0) | (cheats.infiniteAmmo ? CHEAT_AMMO : 0) |
                                 (cheats.infiniteCash ? CHEAT_CASH : 0) | (cheats.infiniteTime ? CHEAT_TIME : 0) |
                                 (engine.cheatMenuUnlocked ? CHEAT_MENU : 0));
    startFromCampaignRecord();
}

void applyCampaignStart(const RecordingHeader& h) {
    SaveRecord record;
    restoreSaveRecord(record, h.campaign.data());
    applyCampaignRecord(record);
    cheats.infiniteShield = (h.cheats & CHEAT_SHIELD) ? 1 : 0;
    cheats.infiniteAmmo = (h.cheats & CHEAT_AMMO) ? 1 : 0;
    cheats.infiniteCash = (h.cheats & CHEAT_CASH) ? 1 : 0;
    cheats.infiniteTime = (h.cheats & CHEAT_TIME) ? 1 : 0;
    engine.cheatMenuUnlocked = (h.cheats & CHEAT_MENU) ? 1 : 0;

    for (Craft& craft : aliens) craft = Craft{};
    for (CargoPod& pod : cargo) pod = CargoPod{};
    resetLists();
    // A flight sets these only once its briefing is over; until then they would hold the last
    // flight's, where the recorded run had a fresh program's.
    mission = MissionState{};
    missionClock = MissionClock{};
    flight = FlightState{};
    hud = HudState{};
    std::memset(engine.keyHeld, 0, sizeof engine.keyHeld);
    std::memset(engine.buttonHeld, 0, sizeof engine.buttonHeld);
    engine.paused = 0;
    engine.pointerX = engine.pointerY = 0;
    engine.scrollVelocityX = engine.scrollVelocityY = 0;
    loopState = 0;
    seedRandom(h.startSeed);
}

void resetSessionState() { plan = SessionPlan{}; }
