// replay.h: recordings of whole runs: recording a session from the command line, playing one
// back (in the window or headless and fast), making one again in a changed game, starting a run
// from a campaign record, the checksum of the game's state and the outcome a run comes to.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "core/recording.h"
#include "core/replay.h"

extern const char gameBuildId[]; // from the sources the game was built from; made by the build

uint32_t gameStateChecksum(uint32_t sinceTick);
void noteFlightResult(int missionNumber, bool won); // each flight as it ends

// "--record FILE": the header is written once the platform is open (beginTitleSessionTape).
void prepareSessionRecording(const char* path, const std::vector<std::string>& switches, unsigned seed);
void beginTitleSessionTape(); // start-up, right after the platform opens
void watchSessionEnd();       // start-up's end: the outcome goes into the recording at exit
void endPlayedBackSession(PlaybackEnd why);

[[noreturn]] void runReplay(const char* path, bool fast);
// The private folders of replays that were killed, whose process is gone: at every start.
void removeStaleReplayFolders();
// Plays an older recording's input through this build and records the run afresh, headless.
[[noreturn]] void remakeRecording(const char* from, const char* to);

// Records a run that starts from the campaign record and cheats the game has now, straight into
// the mission (the pilot of the tests makes the attract mode's recordings this way).
[[noreturn]] void recordFromCampaign(const char* path, unsigned startSeed);
// What a campaign-record start sets: the record, the cheats, and everything else the section
// would otherwise take over from before it, as a fresh start has it; then the generator's seed.
void applyCampaignStart(const RecordingHeader& header);
void resetSessionState(); // as a freshly loaded program has it
