// compose.cpp: turns a track description into a song: lays out the chords and sections,
// makes the samples, lets each part write its channel, then cuts the rows into patterns.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "instruments.h"
#include "plan.h"

namespace {

const char* const kToneRoles[] = {"bass", "harmony", "lead", "pad"};

// Panning of each voice, 0 left .. 255 right: the bass and drums either side of the middle (one
// player mixes a channel at the exact centre hotter than the rest), lead and chords wider.
int panningOf(const std::string& voice, int padIndex) {
    if (voice == "bass") return 152;
    if (voice == "drums") return 104;
    if (voice == "hats") return 176;
    if (voice == "lead") return 192;
    if (voice == "echo") return 64;
    if (voice == "harmony") return 56;
    if (voice == "pad") return padIndex % 3 == 0 ? 64 : padIndex % 3 == 1 ? 192 : 136;
    return 128;
}

// A misspelt style would silently drop a part: refuse the track instead.
bool checkStyles(const TrackDescription& track) {
    for (const SectionSpec& section : track.sections) {
        const char* part = !isDrumStyle(section.drums)                      ? "drums"
                           : !isBassStyle(section.bass)                     ? "bass"
                           : !isHarmonyStyle(section.harmony)               ? "harmony"
                           : section.pad != "none" && section.pad != "hold" ? "pad"
                                                                            : nullptr;
        if (part) {
            std::fprintf(stderr, "gen_music: %s: section %s: no such %s style\n", track.title.c_str(),
                         section.name.c_str(), part);
            return false;
        }
    }
    return true;
}

bool layOutChords(const TrackDescription& track, SongPlan& plan) {
    plan.entryStartRow.push_back(0);
    for (size_t entry = 0; entry < track.arrangement.size(); ++entry) {
        const SectionSpec& section = track.sections[static_cast<size_t>(track.arrangement[entry])];
        int slotsWanted = section.bars * (kRowsPerBar / kRowsPerChordSlot);
        for (int filled = 0, index = 0; filled < slotsWanted; ++index) {
            Chord chord;
            int slots = 0;
            const std::string& symbol = section.chords[static_cast<size_t>(index) % section.chords.size()];
            if (!parseChord(symbol, track, chord, slots)) {
                std::fprintf(stderr, "gen_music: %s: section %s: cannot read chord \"%s\"\n", track.title.c_str(),
                             section.name.c_str(), symbol.c_str());
                return false;
            }
            for (int s = 0; s < slots && filled < slotsWanted; ++s, ++filled) plan.chordSlots.push_back(chord);
        }
        plan.entryStartRow.push_back(plan.entryStartRow.back() + section.bars * kRowsPerBar);
    }
    plan.totalRows = plan.entryStartRow.back();
    return true;
}

void makeSamples(const TrackDescription& track, SongPlan& plan, Song& song) {
    bool hasDrums = false;
    for (const std::string& voice : track.voices) hasDrums = hasDrums || voice == "drums";
    if (hasDrums) {
        plan.sampleOf["drums"] = static_cast<int>(song.samples.size()) + 1;
        for (int sound = 0; sound < DRUM_COUNT; ++sound)
            song.samples.push_back(synthesizeDrum(static_cast<DrumSound>(sound), track.drums));
    }
    for (const char* role : kToneRoles) {
        bool used = false;
        for (const std::string& voice : track.voices)
            used = used || voice == role || (voice == "echo" && std::string(role) == "lead");
        if (!used) continue;
        int cycle = std::string(role) == "bass" ? kBassCycle : kLeadCycle;
        plan.cycleOf[role] = cycle;
        plan.sampleOf[role] = static_cast<int>(song.samples.size()) + 1;
        song.samples.push_back(synthesizeTone(role, track.instruments.at(role), cycle));
    }
}

void writeParts(SongPlan& plan, const TrackDescription& track) {
    int hatChannel = -1, leadChannel = -1, echoChannel = -1;
    std::vector<int> padChannels;
    for (size_t c = 0; c < track.voices.size(); ++c) {
        if (track.voices[c] == "hats") hatChannel = static_cast<int>(c);
        if (track.voices[c] == "lead") leadChannel = static_cast<int>(c);
        if (track.voices[c] == "echo") echoChannel = static_cast<int>(c);
        if (track.voices[c] == "pad") padChannels.push_back(static_cast<int>(c));
    }
    for (int entry = 0; entry < static_cast<int>(track.arrangement.size()); ++entry) {
        for (size_t c = 0; c < track.voices.size(); ++c) {
            const std::string& voice = track.voices[c];
            int channel = static_cast<int>(c);
            if (voice == "drums")
                writeDrums(plan, entry, channel, hatChannel);
            else if (voice == "bass")
                writeBass(plan, entry, channel);
            else if (voice == "harmony")
                writeHarmony(plan, entry, channel);
            else if (voice == "lead")
                writeLead(plan, entry, channel);
        }
        if (!padChannels.empty()) writePads(plan, entry, padChannels);
    }
    if (leadChannel >= 0 && echoChannel >= 0) writeEcho(plan, leadChannel, echoChannel);
}

// Sections play at their own level, so a song can build and drop: every note and every
// volume of the section is scaled, by a level that moves from row to row in a build.
void applySectionLevels(SongPlan& plan, const Song& song) {
    for (size_t c = 0; c < plan.rows.size(); ++c) {
        int sample = 0;
        for (int entry = 0; entry < static_cast<int>(plan.entryStartRow.size()) - 1; ++entry) {
            const SectionSpec& section = plan.sectionOf(entry);
            int start = plan.entryStartRow[static_cast<size_t>(entry)];
            int end = plan.entryStartRow[static_cast<size_t>(entry) + 1];
            for (int row = start; row < end; ++row) {
                Cell& cell = plan.rows[c][static_cast<size_t>(row)];
                if (cell.sample) sample = cell.sample;
                double along = static_cast<double>(row - start) / (end - start);
                double db = section.levelFrom + (section.levelTo - section.levelFrom) * along;
                if (db == 0.0) continue;
                int volume = cell.volume;
                if (cell.note != kNoNote && volume == kNoVolume && sample)
                    volume = song.samples[static_cast<size_t>(sample - 1)].volume;
                if (volume != kNoVolume)
                    cell.volume = static_cast<int>(std::lround(volume * std::pow(10.0, db / 20.0)));
            }
        }
    }
}

// A track that plays once ends by fading rather than cutting off mid-note: across its last
// bar every tonal voice plays on with its volume falling row by row to silence.
void fadeOutLastBar(SongPlan& plan, const TrackDescription& track, const Song& song, bool forProTracker) {
    int lastBar = plan.totalRows - kRowsPerBar;
    for (size_t c = 0; c < track.voices.size(); ++c) {
        const std::string& voice = track.voices[c];
        if (voice == "drums" || voice == "hats") continue;
        int sample = plan.sampleOf.at(voice == "echo" ? "lead" : voice);
        int level = song.samples[static_cast<size_t>(sample - 1)].volume;
        int sounding = kNoNote;
        for (int row = 0; row < lastBar; ++row)
            if (plan.rows[c][static_cast<size_t>(row)].note != kNoNote)
                sounding = plan.rows[c][static_cast<size_t>(row)].note;
        for (int step = 0; step < kRowsPerBar; ++step) {
            Cell& cell = plan.rows[c][static_cast<size_t>(lastBar + step)];
            if (cell.note != kNoNote) sounding = cell.note;
            if (cell.volume != kNoVolume) level = cell.volume;
            cell.volume = level * (kRowsPerBar - step) / (kRowsPerBar + 1);
            if (!forProTracker || cell.effect == EFFECT_NONE) continue;
            // The format has one effect slot and the volume needs it: an arpeggiated chord
            // is rolled out as notes instead, so the whole chord still fades.
            if (cell.effect == EFFECT_ARPEGGIO && sounding != kNoNote) {
                int offsets[3] = {0, cell.param >> 4, cell.param & 0x0F};
                cell.note = std::min(plan.maxNote, sounding + offsets[step % 3]);
                cell.sample = sample;
            }
            cell.effect = EFFECT_NONE;
        }
    }
}

// A free effect slot in this row (the ProTracker format carries volumes there too).
int freeChannelAt(const SongPlan& plan, int row, bool forProTracker) {
    for (size_t c = 0; c < plan.rows.size(); ++c) {
        const Cell& cell = plan.rows[c][static_cast<size_t>(row)];
        if (cell.effect == EFFECT_NONE && (!forProTracker || cell.volume == kNoVolume)) return static_cast<int>(c);
    }
    return 0;
}

void setEffect(SongPlan& plan, int channel, int row, CellEffect effect, int param) {
    Cell& cell = plan.rows[static_cast<size_t>(channel)][static_cast<size_t>(row)];
    cell.effect = effect;
    cell.param = param;
}

// Frees the effect slot of a cell in the opening bar for a tempo or panning command. A cell with
// neither effect nor volume is free; a note whose volume rides in the slot is moved onto a copy
// of its sample whose own volume is that volume, so it sounds as before.
bool freeOpeningSlot(SongPlan& plan, Song& song, int channel, int row) {
    Cell& cell = plan.rows[static_cast<size_t>(channel)][static_cast<size_t>(row)];
    if (cell.effect != EFFECT_NONE && cell.effect != EFFECT_ARPEGGIO) return false;
    if (cell.volume == kNoVolume) return cell.effect == EFFECT_NONE;
    if (cell.note == kNoNote || cell.sample == 0) return false;
    Sample copy = song.samples[static_cast<size_t>(cell.sample - 1)];
    copy.volume = std::clamp(cell.volume, 0, 64);
    song.samples.push_back(copy);
    cell.sample = static_cast<int>(song.samples.size());
    cell.volume = kNoVolume;
    cell.effect = EFFECT_NONE;
    return true;
}

// ProTracker keeps its tempo and panning in the patterns: set them in the opening rows, where
// there is room first, else on the channel's first note.
void addOpeningEffects(SongPlan& plan, Song& song) {
    std::vector<int> panRow(plan.rows.size(), -1);
    for (size_t c = 0; c < plan.rows.size(); ++c) {
        for (int row = 0; row < kRowsPerBar && panRow[c] < 0; ++row) {
            const Cell& cell = plan.rows[c][static_cast<size_t>(row)];
            if (cell.effect == EFFECT_NONE && cell.volume == kNoVolume) panRow[c] = row;
        }
        for (int row = 0; row < kRowsPerBar && panRow[c] < 0; ++row)
            if (plan.rows[c][static_cast<size_t>(row)].note != kNoNote &&
                freeOpeningSlot(plan, song, static_cast<int>(c), row))
                panRow[c] = row;
        if (panRow[c] >= 0) setEffect(plan, static_cast<int>(c), panRow[c], EFFECT_PANNING, song.panning[c]);
    }
    for (int row = 0; row < kRowsPerBar; ++row)
        for (size_t c = 0; c < plan.rows.size(); ++c)
            if (panRow[c] != row && freeOpeningSlot(plan, song, static_cast<int>(c), row)) {
                setEffect(plan, static_cast<int>(c), row, EFFECT_TEMPO, song.tempo);
                return;
            }
}

void cutIntoPatterns(const SongPlan& plan, Song& song) {
    for (int first = 0; first < plan.totalRows; first += kRowsPerPattern) {
        Pattern pattern{.channels = song.channels, .cells = {}};
        for (int row = 0; row < kRowsPerPattern; ++row)
            for (int c = 0; c < song.channels; ++c)
                pattern.cells.push_back(plan.rows[static_cast<size_t>(c)][static_cast<size_t>(first + row)]);
        int index = -1;
        for (size_t p = 0; p < song.patterns.size(); ++p)
            if (song.patterns[p] == pattern) index = static_cast<int>(p);
        if (index < 0) {
            index = static_cast<int>(song.patterns.size());
            song.patterns.push_back(pattern);
        }
        song.orders.push_back(index);
    }
}

} // namespace

bool composeSong(const TrackDescription& description, bool forProTracker, Song& song) {
    TrackDescription track = description;
    for (const std::string& voice : track.voices) track.instruments[voice == "echo" ? "lead" : voice];
    SongPlan plan;
    plan.track = &track;
    plan.maxNote = forProTracker ? kModNoteCount - 1 : 59;
    if (!checkStyles(track) || !layOutChords(track, plan)) return false;

    song.title = track.title;
    song.channels = static_cast<int>(track.voices.size());
    song.tempo = track.tempo;
    int padIndex = 0;
    for (const std::string& voice : track.voices)
        song.panning.push_back(panningOf(voice, voice == "pad" ? padIndex++ : 0));
    makeSamples(track, plan, song);
    plan.rows.assign(track.voices.size(), std::vector<Cell>(static_cast<size_t>(plan.totalRows)));
    writeParts(plan, track);
    applySectionLevels(plan, song);
    if (track.loopPosition < 0) fadeOutLastBar(plan, track, song, forProTracker);

    if (forProTracker) addOpeningEffects(plan, song);
    if (track.loopPosition >= 0) {
        int lastRow = plan.totalRows - 1;
        int target = plan.entryStartRow[static_cast<size_t>(track.loopPosition)] / kRowsPerPattern;
        setEffect(plan, freeChannelAt(plan, lastRow, forProTracker), lastRow, EFFECT_JUMP, target);
        song.restartOrder = target;
    }
    cutIntoPatterns(plan, song);
    return true;
}
