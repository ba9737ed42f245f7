// replay.cpp: recording the session's input, playing a session or a demo back from a recording,
// the checks every 60th frame, and the demo's caption.
#include "core/replay.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include "core/bindings.h"
#include "core/draw.h"
#include "core/engine.h"
#include "core/text.h"
#include "platform/plainfile.h"

// Hands the game its input one event per poll, from the platform or from a recording, and counts
// frames and polls so that a recording can place each event. Session and demo share one mechanism:
// a clock of frame and poll, and a playback that reads one event ahead. A frame's beginning
// advances the frame and sets the poll back to 0; each session poll then takes an event and moves
// the poll on. While a demo is active it runs on its own clock inside the session, whose events
// are still taken first. Recording needs its file opened, then its header written, before any
// event or check.
uint32_t (*stateChecksum)(uint32_t sinceTick) = nullptr;
void (*onPlaybackEnd)(PlaybackEnd why) = nullptr;

namespace {

// A played-back session with nothing left to give ends after this many more frames, so that a
// run that crashed gets the chance to crash again.
constexpr uint32_t FRAMES_AFTER_LAST_INPUT = 300;
const char DEMO_CAPTION[] = "DEMO";
constexpr int CAPTION_Y = 3, CAPTION_ADVANCE = 9, CAPTION_HEIGHT = 16;

struct TapeClock {
    uint32_t frame;
    uint32_t poll; // polls already made in this frame
    uint32_t startTicks;
};

struct Playback {
    const Recording* recording;
    RecordingCursor cursor;
    bool hasNext; // `next` is the recorded event still to come
    RecordedEvent next;
    // Index into the recording's checks; it only moves forward, so a check is compared at most
    // once.
    size_t nextCheck;
    // The later of the last event's and the last check's frame; it decides the end only when the
    // recording has no end mark.
    uint32_t lastKnownFrame;
    PlaybackReport report;
};

// `recording` and `playing` can both be set, when a played-back session is recorded again; both
// then use the one clock.
struct Session {
    TapeClock clock;
    bool recording;
    FILE* file;
    std::string path;
    bool writeFailed;
    RecordingEncoder encoder;
    bool playing;
    Playback playback;
    bool warnedOfDivergence;
};

struct Demo {
    bool active, stopping;
    TapeClock clock;
    Playback playback;
    ClockMode clockBeforeStop;
    bool headlessBeforeStop;
};

Session session;
Demo demo;

// Closes the file without writing an end mark, so a recording still under way here reads back as
// incomplete.
void resetTapes() {
    if (session.file) std::fclose(session.file);
    session = Session{};
    demo = Demo{};
}

void startClock(TapeClock& clock) { clock = {.frame = 0, .poll = 0, .startTicks = platformTicks()}; }

void startPlayback(Playback& p, const Recording& recording) {
    p = Playback{.recording = &recording,
                 .cursor = {},
                 .hasNext = false,
                 .next = {},
                 .nextCheck = 0,
                 .lastKnownFrame = recording.lastEventFrame,
                 .report = {}};
    p.hasNext = nextRecordedEvent(recording, p.cursor, p.next);
    if (!recording.checks.empty() && recording.checks.back().frame > p.lastKnownFrame)
        p.lastKnownFrame = recording.checks.back().frame;
}

// A write that fails is told at once; the run goes on unrecorded and the game ends with status 1.
void writePending() {
    if (!session.file || session.encoder.bytes.empty()) return;
    const std::vector<uint8_t>& bytes = session.encoder.bytes;
    const bool written =
        std::fwrite(bytes.data(), 1, bytes.size(), session.file) == bytes.size() && std::fflush(session.file) == 0;
    // Only the bytes go; the encoder's checksum, frame and poll stay, since the next piece
    // continues from them.
    session.encoder.bytes.clear();
    if (written) return;
    std::fprintf(stderr, "Cannot record into %s: %s.\n", session.path.c_str(), std::strerror(errno));
    std::fclose(session.file);
    session.file = nullptr;
    session.writeFailed = true;
}

// The recorded event due at this poll, or one the game has gone past without polling for it.
bool takeRecorded(Playback& p, const TapeClock& clock, InputEvent& out) {
    if (!p.hasNext) return false;
    const RecordedEvent& next = p.next;
    // An event of frame 10, poll 2 is held back at frame 10, poll 1, and given at poll 2. If the
    // game made only two polls in frame 10, it is given at frame 11, poll 0, and counted as late.
    if (next.frame > clock.frame || (next.frame == clock.frame && next.poll > clock.poll)) return false;
    if (next.frame != clock.frame || next.poll != clock.poll) p.report.lateEvents++;
    out = next.event;
    p.hasNext = nextRecordedEvent(*p.recording, p.cursor, p.next);
    return true;
}

// False when the state differs from the recorded one at this frame's check.
bool verifyCheck(Playback& p, const TapeClock& clock) {
    const std::vector<RecordedCheck>& checks = p.recording->checks;
    while (p.nextCheck < checks.size() && checks[p.nextCheck].frame < clock.frame) p.nextCheck++;
    // Checks of frames already gone by are skipped uncounted, and without a checksum function
    // nothing is compared; both count as no difference.
    if (p.nextCheck >= checks.size() || checks[p.nextCheck].frame != clock.frame || !stateChecksum) return true;
    const bool same = checks[p.nextCheck++].checksum == stateChecksum(clock.startTicks);
    if (same) {
        p.report.checksMatched++;
    } else {
        p.report.checksFailed++;
        // 0 can stand for "none" because the frame is counted up before the check, so the first
        // frame that can fail is 1.
        if (!p.report.firstFailedFrame) p.report.firstFailedFrame = clock.frame;
    }
    return same;
}

// With an end mark, the end is the poll after the last one made: a run that stopped in frame 600
// after polls 0 and 1 has poll 2 noted, and playback ends when that poll is asked for. Without
// one, a last known frame of 540 lets the game run through frame 840 and ends it at 841.
bool pastTheEnd(const Playback& p, const TapeClock& clock) {
    const Recording& r = *p.recording;
    if (r.complete)
        return clock.frame > r.outcome.frame || (clock.frame == r.outcome.frame && clock.poll >= r.outcome.poll);
    return !p.hasNext && clock.frame > p.lastKnownFrame + FRAMES_AFTER_LAST_INPUT;
}

// Playback is not switched off here: if no handler is set, or the handler returns, the callers
// carry on.
void endPlayback(PlaybackEnd why) {
    if (onPlaybackEnd) onPlaybackEnd(why);
}

// A viewer of a played-back session can still close the window or press Escape.
void watchTheViewer() {
    InputEvent live;
    while (platformPollEvent(live))
        if (live.type == EVENT_QUIT || (live.type == EVENT_KEY_DOWN && live.key == KEY_ESCAPE))
            endPlayback(PLAYBACK_STOPPED);
}

bool takeSessionEvent(InputEvent& out) {
    bool got;
    if (session.playing) {
        if (pastTheEnd(session.playback, session.clock))
            endPlayback(session.playback.recording->complete ? PLAYBACK_FINISHED : PLAYBACK_CUT_SHORT);
        watchTheViewer();
        got = takeRecorded(session.playback, session.clock, out);
    } else {
        got = platformPollEvent(out);
    }
    if (got && session.recording) {
        // Written with the poll number before it is counted up, the same number takeRecorded
        // compares with on playback.
        encodeRecordedEvent(session.encoder, {.frame = session.clock.frame, .poll = session.clock.poll, .event = out});
        writePending();
    }
    // Empty polls count too, because an event's place among them is what playback goes by.
    session.clock.poll++;
    return got;
}

bool isPress(const InputEvent& event) {
    return event.type == EVENT_KEY_DOWN || event.type == EVENT_BUTTON_DOWN || event.type == EVENT_MOUSE_DOWN ||
           event.type == EVENT_TOUCH_DOWN || event.type == EVENT_CONTROL_DOWN;
}

void stopDemo() {
    // A second stop would save the virtual clock and headless mode as the ones to go back to.
    if (demo.stopping) return;
    demo.stopping = true;
    demo.clockBeforeStop = platformClockMode();
    demo.headlessBeforeStop = platformHeadless();
    platformSetClock(CLOCK_VIRTUAL, platformTicks());
    platformSetHeadless(true);
}

// What a stopping demo hands the game: confirm on the pages, no pause, nothing else.
void leaveTheScreens() {
    engine.paused = 0;
    if (engine.inputMode != INPUT_PLAIN) pressAction(ACTION_CHOOSE);
}

bool takeDemoEvent(InputEvent& out) {
    if (!demo.stopping && pastTheEnd(demo.playback, demo.clock)) stopDemo();
    if (demo.stopping) {
        leaveTheScreens();
        return false;
    }
    bool got = takeRecorded(demo.playback, demo.clock, out);
    demo.clock.poll++;
    // A quit in the demo's recording ends only the demo; it is not passed on to the game.
    if (got && out.type == EVENT_QUIT) {
        stopDemo();
        leaveTheScreens();
        return false;
    }
    return got;
}

void drawCaption() {
    // The size includes the closing zero, hence the minus one: 4 letters at 9 pixels make 36.
    const int width = CAPTION_ADVANCE * int(sizeof DEMO_CAPTION - 1);
    const int x = (SCREEN_WIDTH - width) / 2;
    if (!canvas.display || !imageTables.glyphSheet[GLYPH_YELLOW]) return;
    drawOutlinedText(DEMO_CAPTION, x, CAPTION_Y, GLYPH_YELLOW, NO_WRAP, canvas.display);
    addDirtyRect(x - 2, CAPTION_Y - 2, width + 4, CAPTION_HEIGHT + 4);
}

void sessionFrameBegins() {
    session.clock.frame++;
    session.clock.poll = 0;
    // Taken before any poll of the frame, at frames 60, 120 and so on; playback compares at this
    // same point.
    if (session.recording && session.clock.frame % RECORDING_CHECK_FRAMES == 0 && stateChecksum) {
        uint32_t checksum = stateChecksum(session.clock.startTicks);
        encodeRecordedCheck(session.encoder, {.frame = session.clock.frame, .checksum = checksum});
        writePending();
    }
    if (!session.playing) return;
    // Told once only; playback goes on and later checks are still counted in the report.
    if (!verifyCheck(session.playback, session.clock) && !session.warnedOfDivergence) {
        session.warnedOfDivergence = true;
        std::fprintf(stderr, "Replay: the game has left the recording at frame %u\n", session.clock.frame);
    }
    // Tested here as well as at each poll, so that the end is also noticed in frames without
    // polls.
    if (pastTheEnd(session.playback, session.clock))
        endPlayback(session.playback.recording->complete ? PLAYBACK_FINISHED : PLAYBACK_CUT_SHORT);
}

void demoFrameBegins() {
    demo.clock.frame++;
    demo.clock.poll = 0;
    if (demo.stopping) return;
    verifyCheck(demo.playback, demo.clock);
    if (pastTheEnd(demo.playback, demo.clock)) {
        stopDemo();
        return;
    }
    drawCaption();
}

} // namespace

bool openSessionRecording(const char* path, std::string& why) {
    if (session.file) std::fclose(session.file);
    PlainFileOpen opened;
    session.file = createPlainFile(path, opened);
    session.path = path;
    session.writeFailed = false;
    // Filled in on success too, so it means something only when false is returned.
    why = opened == PLAIN_FILE_NOT_PLAIN ? "it is not a regular file" : std::strerror(errno);
    return session.file != nullptr;
}

bool beginSessionRecording(const RecordingHeader& header) {
    session.recording = true;
    session.encoder = RecordingEncoder{};
    encodeRecordingHeader(session.encoder, header);
    writePending();
    // A playback already begun has started the clock, and both must count from the same frame; so
    // when a recording is made again, playback begins first.
    if (!session.playing) startClock(session.clock);
    return !session.writeFailed;
}

bool sessionRecording() { return session.recording; }
bool sessionRecordingFailed() { return session.writeFailed; }

void endSessionRecording(RecordingOutcome& outcome) {
    // Noted before the test below, so a session that was not recorded also learns where it ended.
    outcome.frame = session.clock.frame;
    outcome.poll = session.clock.poll;
    if (!session.recording) return;
    encodeRecordingEnd(session.encoder, outcome);
    writePending();
    // The write just before may have failed and closed the file already.
    if (session.file) std::fclose(session.file);
    session.file = nullptr;
    session.recording = false;
}

void beginSessionPlayback(const Recording& recording) {
    session.playing = true;
    startPlayback(session.playback, recording);
    startClock(session.clock);
}

PlaybackReport sessionPlaybackReport() { return session.playback.report; }
bool sessionPlaying() { return session.playing; }
uint32_t sessionFrame() { return session.clock.frame; }
uint32_t sessionStartTicks() { return session.clock.startTicks; }

void beginDemoPlayback(const Recording& recording) {
    demo = Demo{};
    demo.active = true;
    startPlayback(demo.playback, recording);
    startClock(demo.clock);
}

void endDemoPlayback() {
    // Only a stopped demo has changed the clock and headless mode, so only then is there anything
    // to restore. The report is left as it is, readable until the next demo begins.
    if (demo.stopping) {
        platformSetClock(demo.clockBeforeStop, platformTicks());
        platformSetHeadless(demo.headlessBeforeStop);
    }
    demo.active = demo.stopping = false;
}

bool demoPlaying() { return demo.active; }
bool demoStopping() { return demo.active && demo.stopping; }
PlaybackReport demoPlaybackReport() { return demo.playback.report; }

bool takeInputEvent(InputEvent& event) {
    // Comes first even during a demo, so the session's polls are counted and its input recorded,
    // including the press that ends the demo.
    bool got = takeSessionEvent(event);
    if (!demo.active) return got;
    // Closing the window ends the game, demo or not; any press ends the demo.
    if (got && event.type == EVENT_QUIT) return true;
    if (got && isPress(event)) stopDemo();
    // Overwrites any live event that was no press, such as a key release, so it does not reach the
    // game during a demo.
    return takeDemoEvent(event);
}

void dropPendingInput() { platformDropPendingEvents(); }

void frameBegins() {
    sessionFrameBegins();
    if (demo.active) demoFrameBegins();
}

void resetReplayState() { resetTapes(); }
