// recording.h: the recording file. A header says how the run began (game and build, the random
// seed, the switches, the settings and saves it found, or the campaign record it began from);
// then comes the input the game took, poll by poll, with a checksum of the game's state every
// 60th frame; an end mark says where and how the run ended. The header, each checksum mark and
// the end mark carry a CRC of the bytes since the one before, so damage is found in the piece
// where it is, also in a file cut short. A recording is outside input: the decoder checks every
// field, refuses what it cannot trust and what no real run could hold (more than a day of play),
// and keeps the input as compact as the file has it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "platform/platform.h"

// Format 3 added the play settings to the header; 1 and 2 were recorded with the defaults.
constexpr uint16_t RECORDING_FORMAT = 3;                            // what the game writes
constexpr uint16_t RECORDING_OLDEST_FORMAT = 1;                     // read too, to make older recordings again
constexpr uint32_t RECORDING_MAX_FRAMES = 24 * 60 * 60 * 1000 / 16; // a day of play, at 16 ms a frame
constexpr uint32_t RECORDING_CHECK_FRAMES = 60;
constexpr int RECORDED_CAMPAIGN_SIZE = 476; // the campaign record, as a save file holds it
constexpr int RECORDED_SAVE_SLOTS = 5;
constexpr int RECORDED_SAVE_MOST = RECORDED_CAMPAIGN_SIZE + 1; // a byte more tells a file too long to load
constexpr size_t RECORDING_MAX_BYTES = 64u << 20;
constexpr size_t RECORDED_PLAY_SETTINGS_MOST = 4096;

enum RecordingStart : uint8_t {
    START_AT_TITLE = 0,   // the whole game from its first frame
    START_IN_MISSION = 1, // a campaign record straight into its mission
    START_AT_BASE = 2,    // a campaign record at the base screen
};

// Cheat switches of the header, one bit each.
enum RecordedCheat : uint8_t {
    CHEAT_SHIELD = 0x1,
    CHEAT_AMMO = 0x2,
    CHEAT_CASH = 0x4,
    CHEAT_TIME = 0x8,
    CHEAT_MENU = 0x10,
    CHEAT_ALL = 0x1f,
};

struct RecordedSave {
    uint8_t slot;               // 1..5
    std::vector<uint8_t> bytes; // the file's first 477 bytes, fewer when it is shorter
};

struct RecordingHeader {
    std::string gameVersion;
    std::string buildId;
    uint32_t seed = 0;       // what start-up seeded the generator with
    uint32_t startSeed = 0;  // a campaign-record start reseeds with this as its section begins
    uint32_t startTicks = 0; // the clock when the recording began
    RecordingStart start = START_AT_TITLE;
    std::vector<std::string> switches;               // the command line's game switches
    int8_t audioChannels = 0;                        // as the device opened: 0 silent, 1 mono, 2 stereo
    int8_t fullScreen = 0, soundOn = 0, musicOn = 0; // as "conf" gave them
    uint8_t cheats = 0;
    std::vector<RecordedSave> saves; // the save files there were, in slot order
    uint8_t newestSave = 0;          // the slot whose file was the newest, 0 none
    std::vector<uint8_t> campaign;   // the campaign record of a record start
    uint32_t demoSetId = 0;          // which attract recordings the game had (0 none)
    // The settings that change what happens (the bindings, autofire, the target arrow), as the
    // settings file's "name = value" lines; empty: the defaults, as every older recording had.
    std::string playSettings;
};

// Frames count presented frames since the recording began; polls count the input polls made in
// that frame before this one.
struct RecordedEvent {
    uint32_t frame;
    uint32_t poll;
    InputEvent event;
};

struct RecordedCheck {
    uint32_t frame;
    uint32_t checksum;
};

struct RecordedMission {
    uint8_t number;
    uint8_t won;
};

struct RecordingOutcome {
    uint32_t frame = 0, poll = 0; // where the run ended
    uint32_t checksum = 0;        // of the state it ended in
    uint32_t playedMs = 0;        // game time from the first frame to the end
    int32_t cash = 0, kills = 0;
    std::vector<RecordedMission> missions; // every flight, in order
};

// A decoded recording. Its input stays in the file's own compact form, checked whole by the
// decoder, and is read again event by event as it plays (nextRecordedEvent).
struct Recording {
    RecordingHeader header;
    uint16_t format = RECORDING_FORMAT;
    std::vector<uint8_t> input; // the tokens from the header's end to the end mark (or the cut)
    uint32_t eventCount = 0;
    uint32_t lastEventFrame = 0;
    std::vector<RecordedCheck> checks;
    bool complete = false; // the end mark is there; a run that crashed leaves none
    RecordingOutcome outcome;
};

// Where a reading of a recording's input stands.
struct RecordingCursor {
    size_t at = 0;
    uint32_t frame = 0, nextPoll = 0;
    int pointerX = 0, pointerY = 0;
    char keyName[sizeof(InputEvent{}.keyName)] = ""; // the next key's, when namedKey
    bool namedKey = false;
};
// The next input event after `cursor`, which moves past it; false after the last.
bool nextRecordedEvent(const Recording& recording, RecordingCursor& cursor, RecordedEvent& event);

// A recording as its parts: to make a whole file of (tools, tests), or every event of one decoded.
struct RecordingParts {
    RecordingHeader header;
    std::vector<RecordedEvent> events;
    std::vector<RecordedCheck> checks;
    bool complete = false;
    RecordingOutcome outcome;
};
RecordingParts recordingParts(const Recording& recording);

// Builds the file a piece at a time, so that a run that stops half-way leaves what it had.
struct RecordingEncoder {
    std::vector<uint8_t> bytes; // not yet taken by the writer
    uint32_t crc = 0;           // of what was encoded since the last CRC
    uint32_t frame = 0;         // of the last token
    uint32_t nextPoll = 0;      // in that frame, the poll after the last event
    int pointerX = 0, pointerY = 0;
};

void encodeRecordingHeader(RecordingEncoder& encoder, const RecordingHeader& header);
void encodeRecordedEvent(RecordingEncoder& encoder, const RecordedEvent& event);
void encodeRecordedCheck(RecordingEncoder& encoder, const RecordedCheck& check);
void encodeRecordingEnd(RecordingEncoder& encoder, const RecordingOutcome& outcome);
std::vector<uint8_t> encodeRecording(const RecordingParts& parts); // all of it, in order

// False with a sentence in *error when the bytes are not a recording this game can read. A file
// cut off after its header decodes with complete = false.
bool decodeRecording(const uint8_t* data, size_t size, Recording& out, std::string& error);
bool decodeRecording(std::vector<uint8_t>&& bytes, Recording& out, std::string& error); // keeps the bytes
bool readRecordingFile(const char* path, Recording& out, std::string& error);

uint32_t crc32Bytes(uint32_t crc, const void* data, size_t size); // CRC-32, continuing from crc
