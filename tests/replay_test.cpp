// replay_test.cpp: recordings. The file keeps every kind of input and refuses what is damaged;
// a mission flown by the pilot plays back with the same checksum at every 60th frame; a run
// from the title that loads a save plays back in a folder without that save; a replay says why
// it cannot play a file, and where a game that has changed leaves its recording.
#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>
#include "autopilot.h"
#include "campaign/savegame.h"
#include "core/bindings.h"
#include "core/recording.h"
#include "game/replay.h"
#include "game/startup.h"
#include "scenario.h"
#include "state/gamestate.h"

namespace {

InputEvent key(InputEventType type, int code) { return platformMakeKeyEvent(type, code); }

// The event starts zeroed, so a field that its type does not use stays 0 and its key name empty.
// sameEvent() compares those fields too, which shows that nothing stray comes back in them.
// Control events carry their action in `button`.
InputEvent other(InputEventType type, int button, int x = 0, int y = 0) {
    InputEvent e = {};
    e.type = type;
    e.button = button;
    e.x = x;
    e.y = y;
    return e;
}

// The specimen that the file tests damage, cut and compare. Its events stand in rising frame
// order, with polls rising within a frame, and they lie on both sides of the two checks: four
// input frames up to 63, then a jump to 200000. Tests count on that layout: the first event is a
// key press in frame 0, and input follows the last check.
RecordingParts sampleRecording() {
    RecordingParts r;
    RecordingHeader& h = r.header;
    h.gameVersion = "1.1";
    // The build must be this one, because a replay refuses a recording from another; the refusal
    // test changes just this field to get that answer.
    h.buildId = gameBuildId;
    h.seed = 0xdeadbeef;
    h.startSeed = 7;
    h.startTicks = 1234;
    h.start = START_IN_MISSION;
    h.switches = {"-mono", "-cheat"};
    h.audioChannels = 1;
    // A negative value here, like the cash of -500 and the mouse x of -20 below, shows that signs
    // survive the encoding.
    h.fullScreen = -3;
    h.soundOn = 1;
    h.musicOn = 0;
    h.cheats = CHEAT_SHIELD | CHEAT_TIME;
    // An empty save file is one a full disk can leave behind.
    h.saves = {{.slot = 2, .bytes = std::vector<uint8_t>(RECORDED_CAMPAIGN_SIZE, 0x5a)},
               {.slot = 3, .bytes = {}},
               {.slot = 5, .bytes = {1, 2, 3}}};
    // This is a slot number, not an index into `saves`: slot 5 is the third entry.
    h.newestSave = 5;
    h.campaign.assign(RECORDED_CAMPAIGN_SIZE, 0);
    h.campaign[10] = 42;
    h.demoSetId = 99;
    h.playSettings = "fire_key = F\nautofire = on\n";
    // The key name is overwritten after the event is made, so the text itself has to survive the
    // trip and not just the key code.
    InputEvent renamed = key(EVENT_KEY_DOWN, 'q');
    std::snprintf(renamed.keyName, sizeof renamed.keyName, "left windows");
    r.events = {
        {.frame = 0, .poll = 0, .event = key(EVENT_KEY_DOWN, KEY_LCTRL)},
        {.frame = 0, .poll = 3, .event = key(EVENT_KEY_UP, KEY_LCTRL)}, // after two empty polls
        {.frame = 59, .poll = 0, .event = other(EVENT_BUTTON_DOWN, PAD_FIRE)},
        {.frame = 61, .poll = 0, .event = other(EVENT_BUTTON_UP, PAD_START)},
        {.frame = 61, .poll = 1, .event = other(EVENT_MOUSE_MOTION, 0, 790, 5)},
        {.frame = 61, .poll = 2, .event = other(EVENT_TOUCH_DOWN, 0, 400, 300)},
        {.frame = 62, .poll = 0, .event = other(EVENT_TOUCH_MOTION, 0, 380, 320)},
        {.frame = 62, .poll = 1, .event = other(EVENT_TOUCH_UP, 0, 380, 321)},
        {.frame = 63, .poll = 0, .event = other(EVENT_CONTROL_DOWN, ACTION_FIRE)},
        {.frame = 63, .poll = 1, .event = other(EVENT_CONTROL_UP, ACTION_COUNT - 1)},
        {.frame = 200000, .poll = 0, .event = other(EVENT_MOUSE_DOWN, MOUSE_BUTTON_RIGHT, -20, 600)},
        {.frame = 200000, .poll = 1, .event = renamed},
        {.frame = 200000, .poll = 2, .event = other(EVENT_PAUSE_REQUEST, 0)},
        {.frame = 200001, .poll = 0, .event = other(EVENT_QUIT, 0)},
    };
    // Checks may stand only on multiples of 60, or the reader refuses the file. The second has all
    // its bits set, to catch a checksum that is narrowed or sign-extended on the way.
    r.checks = {{.frame = 60, .checksum = 0x01020304}, {.frame = 120, .checksum = 0xffffffff}};
    r.complete = true;
    r.outcome = {.frame = 200001,
                 .poll = 1,
                 .checksum = 0xabcdef01,
                 .playedMs = 3400017,
                 .cash = -500,
                 .kills = 77,
                 .missions = {{.number = 0, .won = 1}, {.number = 27, .won = 0}}};
    return r;
}

// Fields are compared one by one, since a memcmp would also see padding and whatever lies behind
// the end of a key name. Both names must be null-terminated.
bool sameEvent(const InputEvent& a, const InputEvent& b) {
    return a.type == b.type && a.key == b.key && a.button == b.button && a.x == b.x && a.y == b.y &&
           std::strcmp(a.keyName, b.keyName) == 0;
}

// Built from a range and not from a C string, so zero bytes inside a recording are kept.
std::string bytesOf(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Where the input begins: the size of a recording with no input and no end mark.
size_t headerSize(const RecordingParts& r) {
    // Works on a copy and leaves its header alone, so the size found is also the offset of the
    // first input byte in the full encoding. The tests below add small offsets to it to reach a
    // chosen byte.
    RecordingParts empty = r;
    empty.events.clear();
    empty.checks.clear();
    empty.complete = false;
    return encodeRecording(empty).size();
}

// Runs the game on a recording as fast as it can. The exit status tells the outcomes apart: 0 when
// the replay agrees with the recording, 1 when the game leaves it, 2 when the file cannot be
// played.
Scenario replayOf(const std::string& path) {
    Scenario s;
    s.args = {"--replay", path, "--fast"};
    return s;
}

// Gives the text from the first appearance of `start` to the end of that line, as "Cash 2600,
// kills 0" for "Cash". If the last line has no newline the length becomes huge and substr() stops
// at the end of the text. A missing `start` gives an empty string, which then fails the comparison
// with the output shown.
std::string field(const std::string& output, const char* start) {
    size_t at = output.find(start);
    return at == std::string::npos ? "" : output.substr(at, output.find('\n', at) - at);
}

} // namespace

TEST(RecordingFile, EveryKindOfInputComesBackAsItWent) {
    const RecordingParts original = sampleRecording();
    const std::vector<uint8_t> bytes = encodeRecording(original);
    Recording decoded;
    std::string error;
    ASSERT_TRUE(decodeRecording(bytes.data(), bytes.size(), decoded, error)) << error;
    // Only input is counted: the sample gives 14, without its two checks.
    EXPECT_EQ(decoded.eventCount, original.events.size());
    // The decoded form keeps the input packed as bytes; recordingParts() unpacks it into the
    // events and checks that can be compared with the original.
    const RecordingParts back = recordingParts(decoded);
    EXPECT_TRUE(back.complete);
    const RecordingHeader &a = original.header, &b = back.header;
    EXPECT_EQ(b.buildId, a.buildId);
    EXPECT_EQ(b.seed, a.seed);
    EXPECT_EQ(b.startSeed, a.startSeed);
    EXPECT_EQ(b.startTicks, a.startTicks);
    EXPECT_EQ(b.start, a.start);
    EXPECT_EQ(b.switches, a.switches);
    EXPECT_EQ(b.audioChannels, a.audioChannels);
    EXPECT_EQ(b.fullScreen, a.fullScreen);
    EXPECT_EQ(b.cheats, a.cheats);
    // The sizes are asserted before anything is indexed, here and below, so a short list ends the
    // test instead of being read past its end.
    ASSERT_EQ(b.saves.size(), 3u);
    // The empty save must keep its place in the list: were it dropped, slot 5 would move up to
    // index 1.
    EXPECT_TRUE(b.saves[1].bytes.empty());
    EXPECT_EQ(b.saves[2].slot, 5);
    EXPECT_EQ(b.saves[2].bytes, a.saves[2].bytes);
    EXPECT_EQ(b.newestSave, 5);
    EXPECT_EQ(b.campaign, a.campaign);
    EXPECT_EQ(b.demoSetId, a.demoSetId);
    EXPECT_EQ(b.playSettings, a.playSettings);
    ASSERT_EQ(back.events.size(), original.events.size());
    for (size_t i = 0; i < back.events.size(); i++) {
        EXPECT_EQ(back.events[i].frame, original.events[i].frame) << i;
        EXPECT_EQ(back.events[i].poll, original.events[i].poll) << i;
        EXPECT_TRUE(sameEvent(back.events[i].event, original.events[i].event)) << i;
    }
    ASSERT_EQ(back.checks.size(), 2u);
    EXPECT_EQ(back.checks[1].checksum, 0xffffffffu);
    EXPECT_EQ(back.outcome.poll, 1u);
    EXPECT_EQ(back.outcome.cash, -500);
    EXPECT_EQ(back.outcome.playedMs, 3400017u);
    ASSERT_EQ(back.outcome.missions.size(), 2u);
    EXPECT_EQ(back.outcome.missions[1].number, 27);
}

// A run that stops half-way leaves a file cut off anywhere: inside the header it is refused,
// after it the file plays up to the cut.
TEST(RecordingFile, ACutOffFileKeepsWhatCameBeforeTheCut) {
    const RecordingParts original = sampleRecording();
    const std::vector<uint8_t> bytes = encodeRecording(original);
    const size_t header = headerSize(original);
    size_t lastEvents = 0;
    // Tries every length short of the whole, so even the longest lacks the last byte of the end
    // mark and may never count as complete. A cut exactly at `header` already reads, with no
    // events.
    for (size_t size = 0; size < bytes.size(); size++) {
        Recording back;
        std::string error;
        bool read = decodeRecording(bytes.data(), size, back, error);
        if (size < header) {
            EXPECT_FALSE(read) << size;
            continue;
        }
        ASSERT_TRUE(read) << size << ": " << error;
        EXPECT_FALSE(back.complete) << size;
        // A longer piece may never yield fewer events than a shorter one. The last cut touches
        // only the end mark, so by then all 14 events must be there.
        EXPECT_GE(back.eventCount, lastEvents) << size;
        lastEvents = back.eventCount;
    }
    EXPECT_EQ(lastEvents, original.events.size());
}

TEST(RecordingFile, DamageIsRefusedWithItsReason) {
    const std::vector<uint8_t> good = encodeRecording(sampleRecording());
    const size_t header = headerSize(sampleRecording());
    // Each case changes one byte of a good file and names the part of the error it must cause. The
    // first event is a key press, so its code lies one byte into the input, behind the token head.
    // The last byte is changed by XOR, so it surely differs from what it was.
    struct Case {
        const char* name;
        size_t at;     // byte to change
        uint8_t value; // what it becomes
        const char* reason;
    } cases[] = {
        {"magic", 0, 'X', "not a Quorvantide recording"},
        {"format", 4, 4, "format 4; this game reads formats 1 to 3"},
        {"a byte of the header", 12, 'z', "header is damaged"},
        {"the end mark's checksum", good.size() - 1, uint8_t(good.back() ^ 1), "input is damaged"},
        {"a key code of 0", header + 1, 0, "input is damaged"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        bytes[c.at] = c.value;
        Recording back;
        std::string error;
        EXPECT_FALSE(decodeRecording(bytes.data(), bytes.size(), back, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    // One extra byte behind a file that is otherwise whole must be refused too: the end mark has
    // to be the last thing in it.
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    Recording back;
    std::string error;
    EXPECT_FALSE(decodeRecording(longer.data(), longer.size(), back, error));
    EXPECT_NE(error.find("after its end mark"), std::string::npos) << error;
}

// A finger's and a touch control's marks hold only what the game makes: a phase of the three, an
// action that exists.
TEST(RecordingFile, ATouchMarkNoGameCouldMakeIsRefused) {
    // Offsets count from the end of the header: 0 is the token head, 1 the kind, 2 and 3 the first
    // fields. Each bad value is the first one out of range: phase 3 after 0 to 2, pressed state 2
    // after 0 and 1, and ACTION_COUNT after the last action.
    struct Case {
        const char* name;
        InputEvent event;
        size_t at; // after the header: the token head, the mark's kind, then its first fields
        uint8_t value;
    } cases[] = {
        {"a phase after lifting", other(EVENT_TOUCH_UP, 0, 5, 5), 2, 3},
        {"a control past the actions", other(EVENT_CONTROL_DOWN, ACTION_FIRE), 3, uint8_t(ACTION_COUNT)},
        {"a control neither pressed nor released", other(EVENT_CONTROL_UP, ACTION_FIRE), 2, 2},
    };
    for (const Case& c : cases) {
        RecordingParts parts = sampleRecording();
        parts.events = {{.frame = 0, .poll = 0, .event = c.event}};
        // Without checks and without an end mark, no checksum covers the event. The refusal must
        // then come from the range check on the field itself.
        parts.checks.clear();
        parts.complete = false;
        std::vector<uint8_t> bytes = encodeRecording(parts);
        Recording back;
        std::string error;
        // The untouched bytes are read first, so that the refusal after the change can only be due
        // to that one byte.
        ASSERT_TRUE(decodeRecording(bytes.data(), bytes.size(), back, error)) << c.name << ": " << error;
        bytes[headerSize(parts) + c.at] = c.value;
        EXPECT_FALSE(decodeRecording(bytes.data(), bytes.size(), back, error)) << c.name;
        EXPECT_NE(error.find("input is damaged"), std::string::npos) << c.name << ": " << error;
    }
}

// Each checksum mark carries a CRC of the bytes since the mark before it, so a damaged byte is
// found in its piece: in a whole file the error names that piece, not the end mark; in a file cut
// short, every byte up to its last mark is covered too.
TEST(RecordingFile, EveryDamagedByteIsFoundInItsPiece) {
    const RecordingParts original = sampleRecording();
    const std::vector<uint8_t> whole = encodeRecording(original);
    RecordingParts toTheLastMark = original;
    // Drops the events after frame 120, the last check, so that the encoding ends with that
    // check's mark and its size tells where the mark ends in the whole file.
    std::erase_if(toTheLastMark.events, [&](const RecordedEvent& e) { return e.frame > original.checks.back().frame; });
    toTheLastMark.complete = false;
    const size_t lastMarkEnd = encodeRecording(toTheLastMark).size();
    // Three bytes past the last mark are left in the cut file. No later mark vouches for them, so
    // the loop below damages only the bytes before them.
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(lastMarkEnd) + 3);
    const size_t header = headerSize(original);
    for (const std::vector<uint8_t>* file : {&whole, &cut}) {
        const bool isCut = file == &cut;
        // The whole file is covered to its very end, as the end mark closes the last piece.
        const size_t covered = isCut ? lastMarkEnd : whole.size();
        for (size_t at = 0; at < covered; at++) {
            std::vector<uint8_t> bytes = *file;
            // Flipping all eight bits always changes the byte, so no round tests an undamaged
            // file.
            bytes[at] ^= 0xff;
            Recording back;
            std::string error;
            if (decodeRecording(bytes.data(), bytes.size(), back, error)) {
                ADD_FAILURE() << (isCut ? "the cut file" : "the whole file") << " passed with byte " << at
                              << " damaged";
                continue;
            }
            // The range in the message is half-open: `from` belongs to the damaged piece and `to`
            // is the first byte after it. sscanf() matches from the start of the text, so the
            // error must begin with these words. For a byte of the header it is enough that the
            // file is refused.
            size_t from = 0, to = 0;
            if (at >= header &&
                std::sscanf(error.c_str(), "its input is damaged between bytes %zu and %zu", &from, &to) == 2)
                EXPECT_TRUE(from <= at && at < to) << "byte " << at << ": " << error;
            else if (at >= header)
                ADD_FAILURE() << "byte " << at << ": " << error;
        }
    }
}

// A file may ask only for what a real run could hold: a day of play at most, a check on every
// 60th frame; and it is held in no more memory than it takes on the disk (it was 60 bytes an event,
// so a 64 MB file of one-byte quits took 4 GB).
TEST(RecordingFile, WhatNoRunCouldHoldIsRefusedAndTheRestIsHeldInItsOwnSize) {
    // The limit itself is still allowed and the frame after it is not. A case without a reason
    // must be read, the others must fail with theirs.
    struct Case {
        const char* name;
        uint32_t eventFrame, checkFrame;
        const char* reason; // null: read
    } cases[] = {
        {"the last frame of a day", RECORDING_MAX_FRAMES, 60, nullptr},
        {"a frame past a day", RECORDING_MAX_FRAMES + 1, 60, "more than a day of play"},
        {"a check off the 60th frames", 100, 61, "input is damaged"},
    };
    for (const Case& c : cases) {
        RecordingParts parts = sampleRecording();
        parts.events = {{.frame = c.eventFrame, .poll = 0, .event = key(EVENT_KEY_DOWN, KEY_LCTRL)}};
        parts.checks = {{.frame = c.checkFrame, .checksum = 1}};
        parts.complete = false;
        const std::vector<uint8_t> bytes = encodeRecording(parts);
        Recording back;
        std::string error;
        // Reading must succeed exactly when no reason is given, so one line serves both kinds of
        // case.
        EXPECT_EQ(decodeRecording(bytes.data(), bytes.size(), back, error), c.reason == nullptr) << c.name;
        if (c.reason) {
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        }
    }

    RecordingParts quits = sampleRecording();
    quits.events.clear();
    quits.checks.clear();
    quits.complete = false;
    std::vector<uint8_t> bytes = encodeRecording(quits);
    const size_t header = bytes.size();
    // The input is written by hand: 1,048,576 bytes, each a complete event, the smallest an event
    // can be and so the worst case for memory.
    bytes.resize(header + (1u << 20), 0x05); // a quit each, in frame 0
    Recording back;
    std::string error;
    ASSERT_TRUE(decodeRecording(bytes.data(), bytes.size(), back, error)) << error;
    EXPECT_EQ(back.eventCount, 1u << 20);
    // Capacity is measured and not size, so spare room left by a growing vector counts as well. At
    // 60 bytes an event the same input would take 62,914,560 bytes, against a limit of about one
    // million.
    EXPECT_LE(back.input.capacity() + back.checks.capacity() * sizeof(RecordedCheck), bytes.size());
}

TEST(RecordingFile, RandomDamageNeverBreaksTheReader) {
    const std::vector<uint8_t> good = encodeRecording(sampleRecording());
    // The seed is fixed and the standard prescribes this generator's output, so every run makes
    // the same 4000 files and a failure can be repeated.
    std::mt19937 random(14);
    for (int trial = 0; trial < 4000; trial++) {
        std::vector<uint8_t> bytes = good;
        // One to four bytes are overwritten. A byte may be hit twice or get its old value again,
        // and so some files can stay good.
        const int changes = 1 + int(random() % 4);
        for (int i = 0; i < changes; i++) bytes[random() % bytes.size()] = uint8_t(random());
        // Every third file is also cut, to anything from 0 bytes to one short of the whole, so
        // damage and truncation meet.
        if (trial % 3 == 0) bytes.resize(random() % bytes.size());
        Recording back;
        std::string error;
        // Either answer is allowed. What is accepted must hold only events within range, with a
        // key name that ends inside its array; what is refused must come with a reason.
        if (decodeRecording(bytes.data(), bytes.size(), back, error)) {
            for (const RecordedEvent& e : recordingParts(back).events) {
                EXPECT_LT(e.event.key, KEY_CODE_COUNT);
                EXPECT_LT(e.event.button, 32);
                EXPECT_EQ(e.event.keyName[sizeof e.event.keyName - 1], '\0');
            }
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

// Flown by keys, or by a touch screen's on-screen controls, which are input like the others.
TEST(Replay, APilotsMissionPlaysBackWithTheSameChecksumEverySixtiethFrame) {
    for (const PilotDevice device : {PilotDevice::KEYS, PilotDevice::TOUCH}) {
        SCOPED_TRACE(device == PilotDevice::TOUCH ? "by touch" : "by keys");
        const std::string folder = makeTempDir("qv-pilot-recording");
        const std::string path = folder + "/mission0.qvr";
        AutopilotRun run;
        run.mission = 0;
        run.seed = 3;
        run.recordTo = path;
        // The choice of device outlasts the flight. It is set back to keys right after it and
        // before the first ASSERT, which would leave the test and let later tests fly by touch.
        pilotWith(device);
        AutopilotResult flown = flyMission(run);
        pilotWith(PilotDevice::KEYS);
        ASSERT_TRUE(flown.won) << flown.output;

        Recording recorded;
        std::string error;
        ASSERT_TRUE(readRecordingFile(path.c_str(), recorded, error)) << error;
        ASSERT_TRUE(recorded.complete);
        EXPECT_EQ(recorded.header.start, START_IN_MISSION);
        EXPECT_EQ(recorded.header.cheats, CHEAT_SHIELD | CHEAT_AMMO);
        // Integer division, as only full steps of 60 frames leave a check: a run that ends at
        // frame 3650 has 60 of them.
        EXPECT_EQ(recorded.checks.size(), recorded.outcome.frame / RECORDING_CHECK_FRAMES);
        ASSERT_EQ(recorded.outcome.missions.size(), 1u);
        EXPECT_EQ(recorded.outcome.missions[0].won, 1);
        EXPECT_EQ(recorded.outcome.kills, flown.kills);

        ScenarioResult replayed = runScenario(replayOf(path));
        EXPECT_EQ(replayed.exitStatus, 0) << replayed.output;
        char expected[96];
        // The same count stands on both sides of "of", so a single check that does not match fails
        // the comparison.
        std::snprintf(expected, sizeof expected, "Checksum %08x, as recorded; %zu of %zu checks match",
                      recorded.outcome.checksum, recorded.checks.size(), recorded.checks.size());
        EXPECT_EQ(field(replayed.output, "Checksum"), expected) << replayed.output;
        // The 0 is the number of the mission, not a count: mission 0 was won.
        EXPECT_EQ(field(replayed.output, "Missions"), "Missions: 0 won");
        removeTree(folder);
    }
}

// The title finds two saves and continues the newer; the replay runs where there is none.
TEST(Replay, ARunThatLoadsASaveFromTheTitlePlaysBackWithoutIt) {
    Scenario saves;
    // The folder must outlive this first run, since the next one starts in it to find the saves.
    saves.keepWorkDir = true;
    // Slot 4 is saved first and slot 2 after it, so the newest save is not the one with the
    // highest number. Their cash differs, 1500 and 2600, which tells later which of them was
    // loaded.
    saves.entry = [] {
        startEngineForTests();
        game.cash = 1500;
        saveGame(4);
        game.cash = 2600;
        game.missionNumber = 3;
        saveGame(2);
        std::exit(0);
    };
    ScenarioResult made = runScenario(saves);
    ASSERT_EQ(made.exitStatus, 0) << made.output;
    const std::string recording = made.workDir + "/title.qvr";

    Scenario play;
    play.workDir = made.workDir;
    play.args = {"-noaudio", "--record", recording};
    // Three presses of the same key lead through the screens, each released a frame later so that
    // the next counts as a new press. The frames are tied to the length of the intro and logos; if
    // those change, these must follow.
    play.inputs = {
        {.frame = 3, .kind = ScenarioInput::KeyDown, .code = KEY_LCTRL}, // past the intro
        {.frame = 4, .kind = ScenarioInput::KeyUp, .code = KEY_LCTRL},
        {.frame = 20, .kind = ScenarioInput::KeyDown, .code = KEY_LCTRL}, // and the logos
        {.frame = 21, .kind = ScenarioInput::KeyUp, .code = KEY_LCTRL},
        {.frame = 40, .kind = ScenarioInput::KeyDown, .code = KEY_LCTRL}, // continue the newest
        {.frame = 41, .kind = ScenarioInput::KeyUp, .code = KEY_LCTRL},
        {.frame = 100, .kind = ScenarioInput::KeyDown, .code = KEY_RIGHT},
        {.frame = 140, .kind = ScenarioInput::KeyUp, .code = KEY_RIGHT},
        {.frame = 150, .kind = ScenarioInput::PointerMove, .x = 300, .y = 200},
    };
    play.maxFrames = 400;
    ScenarioResult played = runScenario(play);
    ASSERT_EQ(played.exitStatus, 0) << played.output;

    Recording recorded;
    std::string error;
    ASSERT_TRUE(readRecordingFile(recording.c_str(), recorded, error)) << error;
    EXPECT_TRUE(recorded.complete);
    // Both saves are put into the recording, not just the one that gets loaded, since the title
    // has to find the same choice when it is replayed.
    ASSERT_EQ(recorded.header.saves.size(), 2u);
    EXPECT_EQ(recorded.header.newestSave, 2);
    // 2600 is the cash of slot 2, so the title continued the newer save.
    EXPECT_EQ(recorded.outcome.cash, 2600);
    // `--record` and its path are not kept among the switches; otherwise a replay would be told to
    // record as well.
    EXPECT_EQ(recorded.header.switches, std::vector<std::string>{"-noaudio"});

    Scenario replay = replayOf(recording);
    // A new folder without saves: the 2600 that the replay ends with can only come out of the
    // recording.
    replay.workDir = makeTempDir("qv-replay-here");
    ScenarioResult replayed = runScenario(replay);
    EXPECT_EQ(replayed.exitStatus, 0) << replayed.output;
    EXPECT_NE(replayed.output.find(", as recorded;"), std::string::npos) << replayed.output;
    EXPECT_EQ(field(replayed.output, "Cash"), "Cash 2600, kills 0");
    // Its settings and saves were its own: nothing of them is left where it ran.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(replay.workDir))
        left.push_back(entry.path().filename().string());
    // The data file is all that may be found there afterwards; a settings or save file would show
    // up as a second name.
    EXPECT_EQ(left, std::vector<std::string>{"quorvantide.pak"});
    removeTree(replay.workDir);
    removeTree(made.workDir);
}

TEST(Replay, WhatCannotBePlayedIsRefusedWithItsReason) {
    const std::string folder = makeTempDir("qv-refused");
    // From here on this name hides the helper other() for the rest of the test.
    RecordingParts other = sampleRecording();
    other.header.buildId = "0123456789ab";
    RecordingParts damaged = sampleRecording();
    damaged.header.start = START_AT_TITLE;
    std::vector<uint8_t> damagedBytes = encodeRecording(damaged);
    // The first event is a key press, so this clears its key code, and no key has code 0. The
    // header stays whole and the message must speak of the input.
    damagedBytes[headerSize(damaged) + 1] = 0;
    struct Case {
        const char* file;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"notes.txt", "just some notes\n", "it is not a Quorvantide recording."},
        {"older.qvr", bytesOf(encodeRecording(other)), "build 0123456789ab, and this is 1.1 build"},
        {"damaged.qvr", bytesOf(damagedBytes), "its input is damaged"},
        {"missing.qvr", "", "it cannot be opened."},
    };
    for (const Case& c : cases) {
        const std::string path = folder + "/" + c.file;
        // Empty contents mean that the file is not written at all, which makes the case of the
        // missing one.
        if (!c.bytes.empty()) writeFile(path, c.bytes);
        ScenarioResult r = runScenario(replayOf(path));
        EXPECT_EQ(r.exitStatus, 2) << c.file << ": " << r.errors;
        EXPECT_NE(r.errors.find("Cannot play " + path + ": "), std::string::npos) << r.errors;
        EXPECT_NE(r.errors.find(c.reason), std::string::npos) << c.file << ": " << r.errors;
    }
    removeTree(folder);
}

// A recording whose checks do not fit the game, as after a change to the rules.
TEST(Replay, AGameThatLeavesItsRecordingSaysWhereAndFails) {
    const std::string folder = makeTempDir("qv-diverged");
    const std::string path = folder + "/title.qvr";
    Scenario record;
    record.args = {"-noaudio", "--record", path};
    record.inputs = {{.frame = 30, .kind = ScenarioInput::KeyDown, .code = KEY_DOWN}};
    record.maxFrames = 300;
    ASSERT_EQ(runScenario(record).exitStatus, 0);

    Recording recorded;
    std::string error;
    ASSERT_TRUE(readRecordingFile(path.c_str(), recorded, error)) << error;
    // The third check is changed below, so there must be at least three. A run of 300 frames has
    // five: at 60, 120, 180, 240 and 300.
    ASSERT_GE(recorded.checks.size(), 3u);
    RecordingParts changed = recordingParts(recorded);
    // One flipped bit in the check of frame 180 stands in for a game that has changed. Encoding
    // the file again gives it fresh CRCs, so it reads as undamaged and only the comparison with
    // the running game fails.
    changed.checks[2].checksum ^= 1;
    writeFile(path, bytesOf(encodeRecording(changed)));

    ScenarioResult r = runScenario(replayOf(path));
    EXPECT_EQ(r.exitStatus, 1) << r.output;
    // Compared as a whole, so the error output holds this one line and nothing else. The game
    // itself plays as before, so the two checks after frame 180 match again and 4 of 5 are
    // counted.
    EXPECT_EQ(r.errors, "Replay: the game has left the recording at frame 180\n");
    EXPECT_NE(r.output.find("the game left the recording at frame 180; 4 of 5 checks match"), std::string::npos)
        << r.output;
    removeTree(folder);
}

// tests/recordings holds runs kept as bug reports; the build makes each again in this build.
TEST(Recordings, EveryRecordingOfTheTestsPlaysBackToItsOutcome) {
    namespace fs = std::filesystem;
    std::vector<fs::path> kept, remade;
    for (const auto& entry : fs::directory_iterator(QV_SOURCE_DIR "/tests/recordings"))
        if (entry.path().extension() == ".qvr") kept.push_back(entry.path());
    // With an empty list the loop would check nothing and the test would still pass.
    ASSERT_FALSE(kept.empty());
    for (const fs::path& recording : kept) {
        // The copy made by the build is played, not the file in the source folder: a recording
        // from another build is refused. The two are paired by file name.
        const fs::path made = fs::path(QV_BINARY_DIR) / "recordings" / recording.filename();
        ASSERT_TRUE(fs::exists(made)) << made << " was not made by the build";
        ScenarioResult r = runScenario(replayOf(made.string()));
        EXPECT_EQ(r.exitStatus, 0) << recording.filename() << ": " << r.output;
        EXPECT_NE(r.output.find(", as recorded;"), std::string::npos) << recording.filename() << ": " << r.output;
    }
}

namespace {

// A short run from the title, recorded into `path`.
void recordTitleRun(const std::string& path) {
    // A failed ASSERT_EQ leaves only this helper, not the test that called it, and it can stand
    // here only because the helper returns void.
    Scenario record;
    record.args = {"-noaudio", "--record", path};
    record.maxFrames = 200;
    ASSERT_EQ(runScenario(record).exitStatus, 0);
}

// The game started with `args` and $TMPDIR set to `temporary`.
Scenario withTemporaryFolder(const std::string& temporary, std::vector<std::string> args) {
    Scenario s;
    // The captures are copies because the entry runs after this function has returned. Setting the
    // variable in there also keeps it out of the test process.
    s.entry = [temporary, args] {
        setenv("TMPDIR", temporary.c_str(), 1);
        std::vector<std::string> line = {"quorvantide"};
        line.insert(line.end(), args.begin(), args.end());
        // The pointers lead into the strings of `line`, which must therefore be complete before
        // the first is taken: another insertion could move them. The closing null is what main()'s
        // argv has, and it is not part of the count.
        std::vector<char*> argv;
        for (std::string& arg : line) argv.push_back(arg.data());
        argv.push_back(nullptr);
        gameMain(int(line.size()), argv.data());
    };
    return s;
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order; sorting lets the result be compared with a written
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// Its settings and saves used to go into "/" when TMPDIR could not take its folder.
TEST(Replay, WithoutAPrivateFolderItStopsAndWritesNothing) {
    namespace fs = std::filesystem;
    const std::string folder = makeTempDir("qv-no-private-folder");
    const std::string path = folder + "/title.qvr";
    recordTitleRun(path);
    writeFile(folder + "/a-file", "not a folder");
    // A machine may have a /conf of its own. In that case its presence afterwards proves nothing,
    // and the check below is left out.
    const bool rootHadConf = fs::exists("/conf");
    // Both paths fail for every user. A folder without write permission would not do, as root
    // could still write there.
    struct Case {
        std::string temporary;
        const char* why;
    } cases[] = {
        {folder + "/missing", "No such file or directory"},
        {folder + "/a-file", "Not a directory"},
    };
    for (const Case& c : cases) {
        Scenario s = withTemporaryFolder(c.temporary, {"--replay", path, "--fast"});
        s.workDir = makeTempDir("qv-replay-here");
        ScenarioResult r = runScenario(s);
        EXPECT_EQ(r.exitStatus, 2) << r.output;
        EXPECT_NE(r.errors.find("Cannot play " + path + ": no private folder can be made for it in " + c.temporary +
                                " (" + c.why + ")."),
                  std::string::npos)
            << r.errors;
        // The replay must not fall back to the folder it was started in either.
        EXPECT_EQ(namesIn(s.workDir), std::vector<std::string>{"quorvantide.pak"});
        if (!rootHadConf) {
            EXPECT_FALSE(fs::exists("/conf")) << "nothing in the root folder";
        }
        removeTree(s.workDir);
    }
    removeTree(folder);
}

// A replay keeps to its own folder, reads nothing of the player's (pad mappings included), and
// one that was killed leaves its folder for the next start to remove.
TEST(Replay, AKilledReplaysFolderIsRemovedByTheNextStart) {
    namespace fs = std::filesystem;
    const std::string folder = makeTempDir("qv-killed-replay");
    // A temporary folder of the test's own, so that exactly the folders made here are found in it
    // and those of other replays on the machine are left alone.
    const std::string temporary = folder + "/tmp";
    fs::create_directory(temporary);
    const std::string path = folder + "/title.qvr";
    recordTitleRun(path);
    // The name carries the process number of the test itself, which lives through all that
    // follows. To the next start this looks like the folder of a replay still running.
    const std::string running = temporary + "/quorvantide-replay-" + std::to_string(getpid()) + "-aaaaaa";
    fs::create_directory(running);

    Scenario killed = withTemporaryFolder(temporary, {"--replay", path});
    killed.workDir = makeTempDir("qv-replay-here");
    // A mapping file where the player would keep one; the replay must not report reading it.
    writeFile(killed.workDir + "/gamecontrollerdb.txt", "03000000ab1200003412000001000000,Workshop Pad,a:b0,\n");
    killed.onFrame = [](int frame) {
        // SIGKILL cannot be caught, so the replay gets no chance to remove its folder. The
        // scenario reports the death as 128 plus the signal, 137.
        if (frame == 20) std::raise(SIGKILL);
    };
    ScenarioResult r = runScenario(killed);
    ASSERT_EQ(r.exitStatus, 128 + SIGKILL) << r.output;
    EXPECT_EQ(r.output.find("Pad mappings"), std::string::npos) << r.output;
    std::vector<std::string> left = namesIn(temporary);
    ASSERT_EQ(left.size(), 2u);
    // Which of the two names sorts first depends on the process numbers, so the killed replay's
    // folder is found as the one that is not `running`.
    const std::string killedFolder = temporary + "/" + (left[0] == fs::path(running).filename() ? left[1] : left[0]);
    // The settings folder inside shows that the replay had really set itself up there before it
    // was killed.
    EXPECT_TRUE(fs::exists(killedFolder + "/conf")) << killedFolder;

    // An ordinary start, not a replay, is enough to clear up. Three frames will do, since the
    // folder has to be gone once this run is over.
    Scenario next = withTemporaryFolder(temporary, {"-noaudio"});
    next.maxFrames = 3;
    EXPECT_EQ(runScenario(next).exitStatus, 0);
    EXPECT_FALSE(fs::exists(killedFolder));
    EXPECT_TRUE(fs::exists(running)) << "the folder of a replay that still runs is kept";
    removeTree(killed.workDir);
    removeTree(folder);
}

// At normal speed, in the window, Escape or closing it stops the replay where it is.
TEST(Replay, EscapeStopsAReplayInTheWindow) {
    const std::string folder = makeTempDir("qv-stopped");
    const std::string path = folder + "/title.qvr";
    Scenario record;
    record.args = {"-noaudio", "--record", path};
    record.maxFrames = 200;
    ASSERT_EQ(runScenario(record).exitStatus, 0);

    Scenario watch;
    // Without `--fast`, unlike replayOf(), so the replay runs at normal speed in the window, where
    // it can be stopped.
    watch.args = {"--replay", path};
    watch.inputs = {{.frame = 30, .kind = ScenarioInput::KeyDown, .code = KEY_ESCAPE}};
    ScenarioResult r = runScenario(watch);
    // Being stopped by the player is no failure, so the status is 0 and not the 1 of a replay that
    // went astray.
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    // Frame 30 comes before the first check at 60, hence 0 of 0; the 200 is the length of the
    // recorded run.
    EXPECT_NE(r.output.find("Stopped at frame 30 of 200; 0 of the 0 checks so far match"), std::string::npos)
        << r.output;
    removeTree(folder);
}
