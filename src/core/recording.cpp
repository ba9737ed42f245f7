// recording.cpp: encoding and decoding the recording file. Little-endian; numbers that are
// usually small are varints. Each token of the input stream starts with a varint whose low three
// bits say what it is and whose other bits count the frames since the token before it, so a
// frame without input costs nothing and a key press two or three bytes. The CRC that the header,
// each checksum mark and the end mark end with covers the bytes since the CRC before it (format
// 1 had none at the checksum marks, and its end mark's covered the whole file).
#include "core/recording.h"
#include "core/bindings.h"
#include "platform/plainfile.h"
#include <sys/stat.h>
#include <cstdio>
#include <cstring>

namespace {

const uint8_t MAGIC[4] = {'Q', 'V', 'R', 'C'};
constexpr size_t MAX_TEXT = 64;
constexpr size_t MAX_SWITCHES = 16;
constexpr size_t MAX_KEY_NAME = sizeof(InputEvent{}.keyName) - 1;
constexpr uint32_t MAX_SKIPPED_POLLS = 1u << 20;
constexpr int MAX_POINTER = 100000;
constexpr int MAX_MOUSE_BUTTON = 31;
constexpr size_t MAX_MISSIONS = 4096;

// These values are stored in the file, so renumbering them breaks existing recordings. Three bits
// hold eight values and all are taken; another kind of token fits behind OP_MARK as a new
// MarkKind.
enum TokenOp : uint8_t {
    OP_KEY_DOWN = 0,
    OP_KEY_UP = 1,
    OP_BUTTON_DOWN = 2,
    OP_BUTTON_UP = 3,
    OP_POINTER = 4, // motion, or a mouse button going down, with the position's change
    OP_QUIT = 5,
    OP_SKIP = 6, // polls that found nothing before the next event of the frame
    OP_MARK = 7,
};
constexpr int OP_BITS = 3;

enum MarkKind : uint8_t {
    MARK_CHECK = 1,
    MARK_KEY_NAME = 2, // the next key event's name, when it is not the key's usual one
    MARK_END = 3,
    MARK_PAUSE_REQUEST = 4, // an input event: the window lost the focus, or the pad in use went
    MARK_TOUCH = 5,         // an input event: a finger down, moved or up, with the position's change
    MARK_CONTROL = 6,       // an input event: a touch screen's control pressed or released
};
enum TouchPhase : uint8_t { PHASE_DOWN = 0, PHASE_MOTION = 1, PHASE_UP = 2 };
constexpr InputEventType TOUCH_TYPES[] = {EVENT_TOUCH_DOWN, EVENT_TOUCH_MOTION, EVENT_TOUCH_UP};

uint32_t crc32(uint32_t crc, const uint8_t* data, size_t size) { return crc32Bytes(crc, data, size); }

// [SECTION] Writing

void put(RecordingEncoder& e, const uint8_t* data, size_t size) {
    e.bytes.insert(e.bytes.end(), data, data + size);
    // The checksum advances with each append, so bytes added to e.bytes by another way would make
    // the file fail its check.
    e.crc = crc32(e.crc, data, size);
}

void putByte(RecordingEncoder& e, uint8_t value) { put(e, &value, 1); }

void putU32(RecordingEncoder& e, uint32_t value) {
    uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    put(e, b, 4);
}

// Seven bits go out per byte, lowest first, with the top bit set while more follow: 300 becomes
// 0xAC 0x02. The do loop gives zero its one byte, and 64 bits need at most ten.
void putVarint(RecordingEncoder& e, uint64_t value) {
    uint8_t b[10];
    size_t n = 0;
    do {
        b[n] = uint8_t(value & 0x7f);
        value >>= 7;
        if (value) b[n] |= 0x80;
        n++;
    } while (value);
    put(e, b, n);
}

// The CRC of the piece that ends here, which starts the next piece.
void putPieceCrc(RecordingEncoder& e) {
    const uint32_t crc = e.crc;
    const uint8_t b[4] = {uint8_t(crc), uint8_t(crc >> 8), uint8_t(crc >> 16), uint8_t(crc >> 24)};
    e.bytes.insert(e.bytes.end(), b, b + 4);
    e.crc = 0;
}

// Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
// become 0, 1, 2, 3. Cast straight to unsigned, -1 would take ten bytes.
void putSigned(RecordingEncoder& e, int64_t value) { putVarint(e, (uint64_t(value) << 1) ^ uint64_t(value >> 63)); }

void putText(RecordingEncoder& e, const std::string& text, size_t limit) {
    size_t size = text.size() < limit ? text.size() : limit;
    putVarint(e, size);
    put(e, reinterpret_cast<const uint8_t*>(text.data()), size);
}

// The token head: what follows, and how many frames have passed since the last token.
void putHead(RecordingEncoder& e, uint32_t frame, TokenOp op) {
    // A frame before e.frame gives 0 and the token would count for e.frame, so callers pass frames
    // in rising order. An OP_KEY_UP three frames on makes 3 << 3 | 1 = 25; a gap of up to 15
    // frames fits in one byte.
    uint32_t delta = frame > e.frame ? frame - e.frame : 0;
    if (delta) {
        e.frame = frame;
        e.nextPoll = 0;
    }
    putVarint(e, (uint64_t(delta) << OP_BITS) | op);
}

// readEvent rebuilds a key event with this same platform call, so a name that matches need not be
// stored.
bool hasUsualName(const InputEvent& event) {
    InputEvent usual = platformMakeKeyEvent(event.type, event.key);
    return std::strncmp(usual.keyName, event.keyName, sizeof usual.keyName) == 0;
}

// [SECTION] Reading

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at;
    bool cutShort; // ran out of bytes, as opposed to finding a wrong one

    bool take(uint8_t* out, size_t n) {
        if (size - at < n) {
            cutShort = true;
            return false;
        }
        // An empty field's buffer may be null, which memcpy must not be given.
        if (n > 0) std::memcpy(out, data + at, n);
        at += n;
        return true;
    }
    bool byte(uint8_t& out) { return take(&out, 1); }
    bool u16(uint16_t& out) {
        uint8_t b[2];
        if (!take(b, 2)) return false;
        out = uint16_t(b[0] | b[1] << 8);
        return true;
    }
    bool u32(uint32_t& out) {
        uint8_t b[4];
        if (!take(b, 4)) return false;
        out = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return true;
    }
    // Ten bytes at most; the tenth may carry only the top bit.
    bool varint(uint64_t& out) {
        out = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t b;
            if (!byte(b)) return false;
            if (shift == 63 && b > 1) return false;
            out |= uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool varintUpTo(uint64_t limit, uint64_t& out) { return varint(out) && out <= limit; }
    bool signedUpTo(int64_t limit, int64_t& out) {
        uint64_t raw;
        if (!varint(raw)) return false;
        out = int64_t(raw >> 1) ^ -int64_t(raw & 1);
        return out >= -limit && out <= limit;
    }
    // Printable text; `lines` lets it hold line breaks as well.
    bool text(size_t limit, std::string& out, bool lines = false) {
        uint64_t length;
        if (!varintUpTo(limit, length)) return false;
        if (size - at < length) {
            cutShort = true;
            return false;
        }
        out.assign(reinterpret_cast<const char*>(data + at), length);
        at += length;
        for (char c : out)
            if ((static_cast<unsigned char>(c) < 32 && !(lines && c == '\n')) || c == 127) return false;
        return true;
    }
};

// Slots count from 1, hence the extra place in seen, and none may appear twice. newestSave is 0 or
// names a slot just read: with saves in slots 1 and 3, a newest of 2 is refused.
bool readSaves(Reader& r, RecordingHeader& h) {
    uint8_t count;
    if (!r.byte(count) || count > RECORDED_SAVE_SLOTS) return false;
    bool seen[RECORDED_SAVE_SLOTS + 1] = {};
    for (int i = 0; i < count; i++) {
        RecordedSave save;
        uint64_t size;
        if (!r.byte(save.slot) || save.slot < 1 || save.slot > RECORDED_SAVE_SLOTS || seen[save.slot]) return false;
        if (!r.varintUpTo(RECORDED_SAVE_MOST, size)) return false;
        seen[save.slot] = true;
        save.bytes.resize(size);
        if (!r.take(save.bytes.data(), size)) return false;
        h.saves.push_back(std::move(save));
    }
    return r.byte(h.newestSave) && h.newestSave <= RECORDED_SAVE_SLOTS && (h.newestSave == 0 || seen[h.newestSave]);
}

bool readHeaderFields(Reader& r, uint16_t format, RecordingHeader& h) {
    uint8_t start, switches, channels, settings[3];
    if (!r.text(MAX_TEXT, h.gameVersion) || !r.text(MAX_TEXT, h.buildId)) return false;
    if (!r.u32(h.seed) || !r.u32(h.startSeed) || !r.u32(h.startTicks)) return false;
    if (!r.byte(start) || start > START_AT_BASE) return false;
    h.start = RecordingStart(start);
    if (!r.byte(switches) || switches > MAX_SWITCHES) return false;
    h.switches.resize(switches);
    for (std::string& s : h.switches)
        if (!r.text(MAX_TEXT, s)) return false;
    if (!r.byte(channels) || channels > 2 || !r.take(settings, 3)) return false;
    h.audioChannels = int8_t(channels);
    h.fullScreen = int8_t(settings[0]);
    h.soundOn = int8_t(settings[1]);
    h.musicOn = int8_t(settings[2]);
    if (!r.byte(h.cheats) || (h.cheats & ~CHEAT_ALL)) return false;
    if (!readSaves(r, h)) return false;
    if (h.start != START_AT_TITLE) {
        h.campaign.resize(RECORDED_CAMPAIGN_SIZE);
        if (!r.take(h.campaign.data(), RECORDED_CAMPAIGN_SIZE)) return false;
    }
    if (!r.u32(h.demoSetId)) return false;
    return format < 3 || r.text(RECORDED_PLAY_SETTINGS_MOST, h.playSettings, true);
}

bool readOutcome(Reader& r, RecordingOutcome& o) {
    uint64_t played, count, poll;
    int64_t cash, kills;
    if (!r.varintUpTo(MAX_SKIPPED_POLLS, poll) || !r.varintUpTo(UINT32_MAX, played)) return false;
    if (!r.signedUpTo(INT32_MAX, cash) || !r.signedUpTo(INT32_MAX, kills)) return false;
    if (!r.varintUpTo(MAX_MISSIONS, count)) return false;
    o.poll = uint32_t(poll);
    o.playedMs = uint32_t(played);
    o.cash = int32_t(cash);
    o.kills = int32_t(kills);
    o.missions.resize(count);
    for (RecordedMission& m : o.missions)
        if (!r.byte(m.number) || !r.byte(m.won) || m.won > 1) return false;
    return r.u32(o.checksum);
}

// What one token of the stream was.
enum TokenResult { TOKEN_OK, TOKEN_EVENT, TOKEN_CHECK, TOKEN_END, TOKEN_CUT, TOKEN_BAD, TOKEN_TOO_LONG };

// What a token gave: an input event, or a checksum mark or the end mark with the CRC it carries.
struct Token {
    RecordedEvent event;
    RecordedCheck check;
    RecordingOutcome outcome;
    uint32_t crc = 0;   // of the piece that the mark ends
    size_t covered = 0; // where the bytes the CRC covers end
};

// Running out of bytes means the recording stops here, and decodeRecording keeps what came before;
// another refusal means the content is wrong and the file is rejected.
TokenResult fail(const Reader& r) { return r.cutShort ? TOKEN_CUT : TOKEN_BAD; }

// A pointer's or finger's position, as its change from the one before.
TokenResult readPosition(Reader& r, RecordingCursor& s, InputEvent& event) {
    int64_t dx, dy;
    if (!r.signedUpTo(2 * MAX_POINTER, dx) || !r.signedUpTo(2 * MAX_POINTER, dy)) return fail(r);
    int64_t x = s.pointerX + dx, y = s.pointerY + dy;
    if (x < -MAX_POINTER || x > MAX_POINTER || y < -MAX_POINTER || y > MAX_POINTER) return TOKEN_BAD;
    s.pointerX = event.x = int(x);
    s.pointerY = event.y = int(y);
    return TOKEN_OK;
}

// The marks that are input events: the pause request, a finger, a touch screen's control.
TokenResult readEventMark(Reader& r, RecordingCursor& s, uint8_t kind, Token& t) {
    t.event = RecordedEvent{.frame = s.frame, .poll = s.nextPoll, .event = {}};
    InputEvent& event = t.event.event;
    if (kind == MARK_PAUSE_REQUEST) {
        event.type = EVENT_PAUSE_REQUEST;
    } else if (kind == MARK_TOUCH) {
        uint8_t phase;
        if (!r.byte(phase) || phase > PHASE_UP) return fail(r);
        if (const TokenResult bad = readPosition(r, s, event); bad != TOKEN_OK) return bad;
        event.type = TOUCH_TYPES[phase];
    } else {
        uint8_t down;
        uint64_t control;
        if (!r.byte(down) || down > 1 || !r.varintUpTo(ACTION_COUNT - 1, control)) return fail(r);
        event.type = down ? EVENT_CONTROL_DOWN : EVENT_CONTROL_UP;
        event.button = int(control);
    }
    s.nextPoll++;
    return TOKEN_EVENT;
}

TokenResult readEvent(Reader& r, RecordingCursor& s, TokenOp op, Token& t) {
    RecordedEvent& e = t.event;
    e = RecordedEvent{.frame = s.frame, .poll = s.nextPoll, .event = {}};
    uint64_t code;
    switch (op) {
    case OP_KEY_DOWN:
    case OP_KEY_UP:
        if (!r.varint(code) || code < 1 || code >= KEY_CODE_COUNT) return fail(r);
        e.event = platformMakeKeyEvent(op == OP_KEY_DOWN ? EVENT_KEY_DOWN : EVENT_KEY_UP, int(code));
        if (s.namedKey) std::snprintf(e.event.keyName, sizeof e.event.keyName, "%s", s.keyName);
        s.namedKey = false;
        break;
    case OP_BUTTON_DOWN:
    case OP_BUTTON_UP:
        if (!r.varint(code) || code >= PAD_BUTTON_COUNT) return fail(r);
        e.event.type = op == OP_BUTTON_DOWN ? EVENT_BUTTON_DOWN : EVENT_BUTTON_UP;
        e.event.button = int(code);
        break;
    case OP_POINTER: {
        uint8_t button;
        if (!r.byte(button) || button > MAX_MOUSE_BUTTON) return fail(r);
        if (const TokenResult bad = readPosition(r, s, e.event); bad != TOKEN_OK) return bad;
        e.event.type = button ? EVENT_MOUSE_DOWN : EVENT_MOUSE_MOTION;
        e.event.button = button;
        break;
    }
    default: e.event.type = EVENT_QUIT; break;
    }
    s.nextPoll++;
    return TOKEN_EVENT;
}

TokenResult readMark(Reader& r, RecordingCursor& s, uint16_t format, Token& t) {
    uint8_t kind;
    if (!r.byte(kind)) return fail(r);
    if (kind == MARK_CHECK) {
        t.check = RecordedCheck{.frame = s.frame, .checksum = 0};
        if (!r.u32(t.check.checksum)) return fail(r);
        // A run checks its state every 60th frame, and at no other.
        if (s.frame == 0 || s.frame % RECORDING_CHECK_FRAMES != 0) return TOKEN_BAD;
        t.covered = r.at;
        if (format >= 2 && !r.u32(t.crc)) return fail(r);
        return TOKEN_CHECK;
    }
    if (kind == MARK_KEY_NAME) {
        std::string name;
        if (!r.text(MAX_KEY_NAME, name)) return fail(r);
        std::snprintf(s.keyName, sizeof s.keyName, "%s", name.c_str());
        s.namedKey = true;
        return TOKEN_OK;
    }
    if (kind == MARK_PAUSE_REQUEST || kind == MARK_TOUCH || kind == MARK_CONTROL) return readEventMark(r, s, kind, t);
    if (kind != MARK_END) return TOKEN_BAD;
    t.outcome = RecordingOutcome{};
    t.outcome.frame = s.frame;
    if (!readOutcome(r, t.outcome)) return fail(r);
    t.covered = r.at;
    return r.u32(t.crc) ? TOKEN_END : fail(r);
}

TokenResult readToken(Reader& r, RecordingCursor& s, uint16_t format, Token& t) {
    uint64_t head;
    if (!r.varint(head)) return fail(r);
    const uint64_t delta = head >> OP_BITS;
    const TokenOp op = TokenOp(head & ((1u << OP_BITS) - 1));
    if (delta > RECORDING_MAX_FRAMES - s.frame) return TOKEN_TOO_LONG;
    if (delta) {
        s.frame += uint32_t(delta);
        s.nextPoll = 0;
    }
    if (op == OP_MARK) return readMark(r, s, format, t);
    if (op == OP_SKIP) {
        uint64_t polls;
        if (!r.varintUpTo(MAX_SKIPPED_POLLS, polls)) return fail(r);
        s.nextPoll += uint32_t(polls);
        return s.nextPoll > MAX_SKIPPED_POLLS ? TOKEN_BAD : TOKEN_OK;
    }
    return readEvent(r, s, op, t);
}

std::string at(const char* what, size_t offset) {
    char text[96];
    std::snprintf(text, sizeof text, "%s (at byte %zu)", what, offset);
    return text;
}

} // namespace

// A table-driven CRC-32, one lookup per byte, with the table filled on the first call. The
// inversions at both ends let calls be chained: start with 0, pass each result to the next call,
// and the outcome equals one call over the joined bytes. put works piece by piece this way, while
// the decoder checks a whole range at once.
uint32_t crc32Bytes(uint32_t crc, const void* data, size_t size) {
    static uint32_t table[256];
    static bool tableReady;
    if (!tableReady) {
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t c = i;
            for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        tableReady = true;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    crc = ~crc;
    for (size_t i = 0; i < size; i++) crc = table[(crc ^ bytes[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

void encodeRecordingHeader(RecordingEncoder& e, const RecordingHeader& h) {
    put(e, MAGIC, sizeof MAGIC);
    putByte(e, uint8_t(RECORDING_FORMAT));
    putByte(e, uint8_t(RECORDING_FORMAT >> 8));
    putText(e, h.gameVersion, MAX_TEXT);
    putText(e, h.buildId, MAX_TEXT);
    putU32(e, h.seed);
    putU32(e, h.startSeed);
    putU32(e, h.startTicks);
    putByte(e, h.start);
    size_t switches = h.switches.size() < MAX_SWITCHES ? h.switches.size() : MAX_SWITCHES;
    putByte(e, uint8_t(switches));
    for (size_t i = 0; i < switches; i++) putText(e, h.switches[i], MAX_TEXT);
    putByte(e, uint8_t(h.audioChannels));
    putByte(e, uint8_t(h.fullScreen));
    putByte(e, uint8_t(h.soundOn));
    putByte(e, uint8_t(h.musicOn));
    putByte(e, h.cheats & CHEAT_ALL);
    putByte(e, uint8_t(h.saves.size()));
    for (const RecordedSave& save : h.saves) {
        putByte(e, save.slot);
        putVarint(e, save.bytes.size());
        put(e, save.bytes.data(), save.bytes.size());
    }
    putByte(e, h.newestSave);
    if (h.start != START_AT_TITLE) {
        std::vector<uint8_t> campaign = h.campaign;
        campaign.resize(RECORDED_CAMPAIGN_SIZE);
        put(e, campaign.data(), campaign.size());
    }
    putU32(e, h.demoSetId);
    putText(e, h.playSettings, RECORDED_PLAY_SETTINGS_MOST);
    putPieceCrc(e);
}

namespace {

void putPosition(RecordingEncoder& e, const InputEvent& event) {
    putSigned(e, int64_t(event.x) - e.pointerX);
    putSigned(e, int64_t(event.y) - e.pointerY);
    e.pointerX = event.x;
    e.pointerY = event.y;
}

} // namespace

void encodeRecordedEvent(RecordingEncoder& e, const RecordedEvent& r) {
    const InputEvent& event = r.event;
    const bool key = event.type == EVENT_KEY_DOWN || event.type == EVENT_KEY_UP;
    if (key && !hasUsualName(event)) {
        putHead(e, r.frame, OP_MARK);
        putByte(e, MARK_KEY_NAME);
        putText(e, std::string(event.keyName, strnlen(event.keyName, sizeof event.keyName)), MAX_KEY_NAME);
    }
    const uint32_t firstFree = r.frame == e.frame ? e.nextPoll : 0;
    const uint32_t skipped = r.poll > firstFree ? r.poll - firstFree : 0;
    if (skipped) {
        putHead(e, r.frame, OP_SKIP);
        putVarint(e, skipped);
    }
    switch (event.type) {
    case EVENT_KEY_DOWN:
    case EVENT_KEY_UP:
        putHead(e, r.frame, event.type == EVENT_KEY_DOWN ? OP_KEY_DOWN : OP_KEY_UP);
        putVarint(e, uint32_t(event.key));
        break;
    case EVENT_BUTTON_DOWN:
    case EVENT_BUTTON_UP:
        putHead(e, r.frame, event.type == EVENT_BUTTON_DOWN ? OP_BUTTON_DOWN : OP_BUTTON_UP);
        putVarint(e, uint32_t(event.button));
        break;
    case EVENT_MOUSE_DOWN:
    case EVENT_MOUSE_MOTION:
        putHead(e, r.frame, OP_POINTER);
        putByte(e, event.type == EVENT_MOUSE_DOWN ? uint8_t(event.button) : 0);
        putPosition(e, event);
        break;
    case EVENT_TOUCH_DOWN:
    case EVENT_TOUCH_MOTION:
    case EVENT_TOUCH_UP:
        putHead(e, r.frame, OP_MARK);
        putByte(e, MARK_TOUCH);
        putByte(e, event.type == EVENT_TOUCH_DOWN ? PHASE_DOWN
                   : event.type == EVENT_TOUCH_UP ? PHASE_UP
                                                  : PHASE_MOTION);
        putPosition(e, event);
        break;
    case EVENT_CONTROL_DOWN:
    case EVENT_CONTROL_UP:
        if (event.button < 0 || event.button >= ACTION_COUNT) return;
        putHead(e, r.frame, OP_MARK);
        putByte(e, MARK_CONTROL);
        putByte(e, event.type == EVENT_CONTROL_DOWN);
        putVarint(e, uint32_t(event.button));
        break;
    case EVENT_QUIT: putHead(e, r.frame, OP_QUIT); break;
    case EVENT_PAUSE_REQUEST:
        putHead(e, r.frame, OP_MARK);
        putByte(e, MARK_PAUSE_REQUEST);
        break;
    default: return; // the game treats anything else as no event
    }
    e.nextPoll = r.poll + 1;
}

void encodeRecordedCheck(RecordingEncoder& e, const RecordedCheck& check) {
    putHead(e, check.frame, OP_MARK);
    putByte(e, MARK_CHECK);
    putU32(e, check.checksum);
    putPieceCrc(e);
}

void encodeRecordingEnd(RecordingEncoder& e, const RecordingOutcome& o) {
    putHead(e, o.frame, OP_MARK);
    putByte(e, MARK_END);
    putVarint(e, o.poll);
    putVarint(e, o.playedMs);
    putSigned(e, o.cash);
    putSigned(e, o.kills);
    size_t count = o.missions.size() < MAX_MISSIONS ? o.missions.size() : MAX_MISSIONS;
    putVarint(e, count);
    for (size_t i = 0; i < count; i++) {
        putByte(e, o.missions[i].number);
        putByte(e, o.missions[i].won ? 1 : 0);
    }
    putU32(e, o.checksum);
    putPieceCrc(e);
}

std::vector<uint8_t> encodeRecording(const RecordingParts& parts) {
    RecordingEncoder e;
    encodeRecordingHeader(e, parts.header);
    size_t check = 0;
    for (const RecordedEvent& event : parts.events) {
        // A frame's check is taken as the frame begins, before any of its input.
        while (check < parts.checks.size() && parts.checks[check].frame <= event.frame)
            encodeRecordedCheck(e, parts.checks[check++]);
        encodeRecordedEvent(e, event);
    }
    while (check < parts.checks.size()) encodeRecordedCheck(e, parts.checks[check++]);
    if (parts.complete) encodeRecordingEnd(e, parts.outcome);
    return e.bytes;
}

bool nextRecordedEvent(const Recording& recording, RecordingCursor& cursor, RecordedEvent& event) {
    Reader r{.data = recording.input.data(), .size = recording.input.size(), .at = cursor.at, .cutShort = false};
    Token token;
    while (r.at < r.size) {
        // The decoder has read all of it once: nothing here can be damaged or cut.
        const TokenResult result = readToken(r, cursor, recording.format, token);
        cursor.at = r.at;
        if (result == TOKEN_EVENT) {
            event = token.event;
            return true;
        }
        if (result != TOKEN_OK && result != TOKEN_CHECK) return false;
    }
    return false;
}

RecordingParts recordingParts(const Recording& recording) {
    RecordingParts parts{.header = recording.header,
                         .events = {},
                         .checks = recording.checks,
                         .complete = recording.complete,
                         .outcome = recording.outcome};
    RecordingCursor cursor;
    for (RecordedEvent event; nextRecordedEvent(recording, cursor, event);) parts.events.push_back(event);
    return parts;
}

namespace {

std::string damagedBetween(size_t from, size_t to) {
    char text[96];
    std::snprintf(text, sizeof text, "its input is damaged between bytes %zu and %zu", from, to);
    return text;
}

// The header, from the magic to its CRC; false with the reason.
bool readHeader(Reader& r, Recording& out, std::string& error) {
    uint8_t magic[4];
    if (!r.take(magic, 4) || std::memcmp(magic, MAGIC, 4) != 0) {
        error = "it is not a Quorvantide recording";
        return false;
    }
    if (!r.u16(out.format) || out.format < RECORDING_OLDEST_FORMAT || out.format > RECORDING_FORMAT) {
        char text[96];
        std::snprintf(text, sizeof text, "it is a recording of format %u; this game reads formats %u to %u",
                      unsigned(out.format), unsigned(RECORDING_OLDEST_FORMAT), unsigned(RECORDING_FORMAT));
        error = r.cutShort ? "it is cut short inside its header" : text;
        return false;
    }
    if (!readHeaderFields(r, out.format, out.header)) {
        error = r.cutShort ? "it is cut short inside its header" : at("its header is damaged", r.at);
        return false;
    }
    const size_t headerEnd = r.at;
    uint32_t headerCrc;
    if (!r.u32(headerCrc) || headerCrc != crc32(0, r.data, headerEnd)) {
        error = r.cutShort ? "it is cut short inside its header" : "its header is damaged (checksum)";
        return false;
    }
    return true;
}

// Every token once, each piece against its CRC; where the input ends (the end mark or the cut).
bool readInput(Reader& r, Recording& out, size_t& inputEnd, std::string& error) {
    const bool pieces = out.format >= 2;
    size_t pieceStart = r.at; // what the next mark's CRC covers begins here
    RecordingCursor cursor;
    Token t;
    for (;;) {
        inputEnd = r.at;
        if (r.at == r.size) return true; // no end mark: the run stopped before it could write one
        const TokenResult result = readToken(r, cursor, out.format, t);
        if (result == TOKEN_OK) continue;
        if (result == TOKEN_EVENT) {
            out.eventCount++;
            out.lastEventFrame = t.event.frame;
            continue;
        }
        if (result == TOKEN_CUT) return true;
        if (result == TOKEN_TOO_LONG) {
            error = at("it asks for more than a day of play, which no run holds", inputEnd);
            return false;
        }
        // A checksum mark or the end mark: the piece it ends must be whole. Format 1 carried a
        // CRC only at the end mark, over the whole file (its pieceStart stays at the input's start).
        const bool carriesCrc = pieces || result == TOKEN_END;
        const size_t from = pieces ? pieceStart : 0;
        const bool damaged = result == TOKEN_BAD ||
                             (carriesCrc && t.crc != crc32(0, r.data + from, t.covered - from)) ||
                             (result == TOKEN_CHECK && !out.checks.empty() && out.checks.back().frame >= t.check.frame);
        if (damaged) {
            error = damagedBetween(pieceStart, r.at);
            return false;
        }
        if (pieces) pieceStart = r.at;
        if (result == TOKEN_CHECK) {
            out.checks.push_back(t.check);
            continue;
        }
        if (r.at != r.size) {
            error = at("it goes on after its end mark", inputEnd);
            return false;
        }
        out.complete = true;
        out.outcome = std::move(t.outcome);
        return true;
    }
}

} // namespace

bool decodeRecording(std::vector<uint8_t>&& bytes, Recording& out, std::string& error) {
    out = Recording{};
    Reader r{.data = bytes.data(), .size = bytes.size(), .at = 0, .cutShort = false};
    if (!readHeader(r, out, error)) return false;
    const size_t inputStart = r.at;
    size_t inputEnd = inputStart;
    if (!readInput(r, out, inputEnd, error)) return false;
    // Only the input is kept, in the bytes it came in: no more memory than the file takes.
    bytes.resize(inputEnd);
    bytes.erase(bytes.begin(), bytes.begin() + long(inputStart));
    out.input = std::move(bytes);
    return true;
}

bool decodeRecording(const uint8_t* data, size_t size, Recording& out, std::string& error) {
    return decodeRecording(std::vector<uint8_t>(data, data + size), out, error);
}

bool readRecordingFile(const char* path, Recording& out, std::string& error) {
    PlainFileOpen opened;
    FILE* file = openPlainFile(path, opened);
    if (!file) {
        error = opened == PLAIN_FILE_NOT_PLAIN ? "it is not a regular file" : "it cannot be opened";
        return false;
    }
    struct stat info {};
    std::vector<uint8_t> bytes;
    if (fstat(fileno(file), &info) == 0 && info.st_size > 0)
        bytes.reserve(size_t(info.st_size) < RECORDING_MAX_BYTES ? size_t(info.st_size) : RECORDING_MAX_BYTES);
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (bytes.size() + got > RECORDING_MAX_BYTES) {
            std::fclose(file);
            error = "it is too large to be a recording";
            return false;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        error = "it cannot be read";
        return false;
    }
    return decodeRecording(std::move(bytes), out, error);
}
