// replay.h: the game's input as recordings see it. The session, the player's run, is live,
// recorded as it plays, played back from a recording, or both at once when a recording is made
// again; the attract mode's demo plays a recording inside it. pollInput takes its events here
// and showFrame says here when a frame begins, so that both are counted the same way always.
#pragma once
#include <cstdint>
#include <string>
#include "core/recording.h"

// Why a played-back session ends at a frame: the game reports it and exits.
enum PlaybackEnd : int8_t {
    PLAYBACK_FINISHED = 0,  // where the recorded run ended
    PLAYBACK_CUT_SHORT = 1, // past the last input of a recording without its end mark
    PLAYBACK_STOPPED = 2,   // the viewer closed the window or pressed Escape
};

struct PlaybackReport {
    uint32_t checksMatched = 0;
    uint32_t checksFailed = 0;
    uint32_t firstFailedFrame = 0; // 0 while every check has matched
    uint32_t lateEvents = 0;       // delivered at a later poll than recorded
};

// Set by the game: a checksum of its state, with times counted from sinceTick, and what happens
// when a played-back session comes to its end at a frame.
extern uint32_t (*stateChecksum)(uint32_t sinceTick);
extern void (*onPlaybackEnd)(PlaybackEnd why);

bool openSessionRecording(const char* path, std::string& why); // false, and why, when the file cannot be made
bool beginSessionRecording(const RecordingHeader& header);     // false when the header could not be written
bool sessionRecording();
// A write of the recording failed: it was told on the console, and the game is to end with status 1.
bool sessionRecordingFailed();
void endSessionRecording(RecordingOutcome& outcome); // notes where the run ended; writes the end mark

void beginSessionPlayback(const Recording& recording); // kept by reference until the process ends
PlaybackReport sessionPlaybackReport();
bool sessionPlaying();        // the session is played back from a recording
uint32_t sessionFrame();      // frames since the session's recording or playback began
uint32_t sessionStartTicks(); // the clock then

void beginDemoPlayback(const Recording& recording); // kept by reference until endDemoPlayback
void endDemoPlayback();
bool demoPlaying();
// A press or the end of the recording ends the demo: from then on the game gets the input that
// takes it out of its screens at once, on a clock that does not wait, drawing nothing.
bool demoStopping();
PlaybackReport demoPlaybackReport();

bool takeInputEvent(InputEvent& event); // what pollInput gets, in place of the platform's poll
void dropPendingInput();
void frameBegins();      // showFrame, before presenting
void resetReplayState(); // as a freshly loaded program has it
