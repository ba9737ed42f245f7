// track.cpp: reads a track description, one keyword per line, options as key=value words.
#include "track.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Ties the word used on a "scale" line to its intervals, written as ascending semitones above the
// key's root and starting with 0. With the key at A (pitch class 9), the minor scale's step 3
// gives (9 + 3) % 12 = 0, a C.
struct NamedScale {
    const char* name;
    std::vector<int> steps;
};
const NamedScale kScales[] = {
    {"major", {0, 2, 4, 5, 7, 9, 11}},    {"minor", {0, 2, 3, 5, 7, 8, 10}},      {"dorian", {0, 2, 3, 5, 7, 9, 10}},
    {"phrygian", {0, 1, 3, 5, 7, 8, 10}}, {"mixolydian", {0, 2, 4, 5, 7, 9, 10}}, {"lydian", {0, 2, 4, 6, 7, 9, 11}},
    {"harmonic", {0, 2, 3, 5, 7, 8, 11}},
};

// Maps the text after "wave=" to the enum value kept in the instrument's patch.
struct NamedWave {
    const char* name;
    ToneWave wave;
};
const NamedWave kWaves[] = {
    {"saw", TONE_SAW},   {"square", TONE_SQUARE}, {"pulse", TONE_PULSE},     {"triangle", TONE_TRIANGLE},
    {"sine", TONE_SINE}, {"organ", TONE_ORGAN},   {"strings", TONE_STRINGS}, {"bell", TONE_BELL},
};

// The composer looks instruments up by these same strings, as writeEcho does with "lead", so a
// role renamed here has to be renamed there as well.
const char* const kRoles[] = {"bass", "lead", "harmony", "pad"};

// Turns a letter with an optional '#' or 'b' into a pitch class, 0 for C up to 11 for B. Only
// capital letters are accepted, and anything after the accidental makes the key invalid.
bool parseKey(const std::string& text, int& pitchClass) {
    static const int kNatural[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (text.empty() || text[0] < 'A' || text[0] > 'G') return false;
    pitchClass = kNatural[text[0] - 'A'];
    if (text.size() == 2 && text[1] == '#')
        pitchClass += 1;
    else if (text.size() == 2 && text[1] == 'b')
        pitchClass += 11;
    else if (text.size() != 1)
        return false;
    // A flat adds 11 instead of subtracting 1, so the sum never goes negative before this wrap:
    // "Bb" is 11 + 11 = 22, which becomes 10, and "Cb" is 0 + 11 = 11.
    pitchClass %= 12;
    return true;
}

// Splits at the first '=', so a later one stays in the value. A word with no '=', no key or no
// value is refused, which makes parseOptions reject the whole line.
bool splitOption(const std::string& word, std::string& key, std::string& value) {
    size_t equals = word.find('=');
    if (equals == std::string::npos || equals == 0) return false;
    key = word.substr(0, equals);
    value = word.substr(equals + 1);
    return !value.empty();
}

bool toNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so the text counts as a number only if it
    // stopped at the terminator: "12x" is refused. By then value has already been overwritten,
    // which is why the option parsers read into a local and copy it afterwards.
    return *end == '\0';
}

bool parseInstrumentOption(InstrumentSpec& patch, const std::string& key, const std::string& value) {
    // The wave is the one option whose value is a word, so it has to be handled before the numeric
    // conversion below, which would refuse it.
    if (key == "wave") {
        for (const NamedWave& entry : kWaves)
            if (value == entry.name) {
                patch.wave = entry.wave;
                return true;
            }
        return false;
    }
    double number = 0.0;
    if (!toNumber(value, number)) return false;
    if (key == "pw")
        patch.pulseWidth = number;
    else if (key == "pwm")
        patch.pulseSweep = number;
    else if (key == "detune")
        patch.detune = static_cast<int>(number);
    else if (key == "bright")
        patch.bright = number;
    else if (key == "bite")
        patch.bite = number;
    else if (key == "air")
        patch.air = number;
    else if (key == "drive")
        patch.drive = number;
    else if (key == "octave")
        patch.octave = static_cast<int>(number);
    else if (key == "attack")
        patch.attackMs = number;
    else if (key == "decay")
        patch.decayMs = number;
    else if (key == "sustain")
        patch.sustain = number;
    else if (key == "vol")
        patch.volume = static_cast<int>(number);
    else
        return false;
    // Options stored as int drop their fraction on the way in, so "vol=40.7" is kept as 40.
    return true;
}

// Pairs an option word with the DrumSpec field it sets, through a pointer to member. Another
// option of type double needs only a new row in the table.
struct DrumOption {
    const char* key;
    double DrumSpec::*field;
};
const DrumOption kDrumOptions[] = {
    {"kick", &DrumSpec::kickHz},        {"sweep", &DrumSpec::kickSweep},  {"punch", &DrumSpec::kickPunchMs},
    {"boom", &DrumSpec::kickBoom},      {"click", &DrumSpec::kickClick},  {"kickdrive", &DrumSpec::kickDrive},
    {"snare", &DrumSpec::snareHz},      {"shell", &DrumSpec::snareTone},  {"snap", &DrumSpec::snareSnap},
    {"wires", &DrumSpec::snareWiresHz}, {"clap", &DrumSpec::clap},        {"hat", &DrumSpec::hatBright},
    {"hats", &DrumSpec::hatLevel},      {"metal", &DrumSpec::hatMetal},   {"hiss", &DrumSpec::hatHiss},
    {"hatcut", &DrumSpec::hatCutHz},    {"closed", &DrumSpec::hatClosed}, {"open", &DrumSpec::hatOpen},
    {"tom", &DrumSpec::tomHz},          {"decay", &DrumSpec::decay},
};

bool parseDrumOption(DrumSpec& patch, const std::string& key, const std::string& value) {
    double number = 0.0;
    if (!toNumber(value, number)) return false;
    // The volume is an int, so it cannot sit in the table of pointers to double fields.
    if (key == "vol") {
        patch.volume = static_cast<int>(number);
        return true;
    }
    for (const DrumOption& option : kDrumOptions)
        if (key == option.key) {
            patch.*option.field = number;
            return true;
        }
    return false;
}

// "level=-9" holds a level; "level=-9:0" rises (or falls) across the section.
bool parseLevel(const std::string& text, SectionSpec& section) {
    size_t colon = text.find(':');
    // Without a colon both ends get the same text, so "-9" holds -9 throughout, while "-9:0" gives
    // -9 and 0. Levels above 0 are refused at either end.
    std::string from = text.substr(0, colon), to = colon == std::string::npos ? from : text.substr(colon + 1);
    return toNumber(from, section.levelFrom) && toNumber(to, section.levelTo) && section.levelFrom <= 0.0 &&
           section.levelTo <= 0.0;
}

bool parseSectionOption(SectionSpec& section, const std::string& key, const std::string& value) {
    // A word that is not a number becomes 0 in atoi; parseLine then refuses the section, because
    // its bar count must be above 0.
    if (key == "bars")
        section.bars = std::atoi(value.c_str());
    else if (key == "chords") {
        // Chord symbols are separated by commas because the line has already been split at white
        // space. They are stored as text here; parseChord is what gives them meaning.
        std::stringstream list(value);
        std::string chord;
        while (std::getline(list, chord, ',')) section.chords.push_back(chord);
    } else if (key == "drums")
        section.drums = value;
    else if (key == "bass")
        section.bass = value;
    else if (key == "harmony")
        section.harmony = value;
    else if (key == "lead")
        section.lead = value;
    else if (key == "pad")
        section.pad = value;
    else if (key == "feel")
        section.feel = value;
    else if (key == "lift")
        section.lift = std::atoi(value.c_str());
    else if (key == "level")
        return parseLevel(value, section);
    else
        return false;
    return true;
}

// Each remaining word of the line is key=value and goes to the given option parser.
template <typename Record, typename Parser> bool parseOptions(std::stringstream& words, Record& record, Parser parser) {
    std::string word, key, value;
    // Stops at the first bad word. Options before it have already been written to the record, so a
    // caller must not use the record after a false return.
    while (words >> word)
        if (!splitOption(word, key, value) || !parser(record, key, value)) return false;
    return true;
}

// Handles one line by its keyword and returns false if it cannot be used. The error text is filled
// in only where there is something more specific to say than the general message readTrack falls
// back on.
bool parseLine(const std::string& keyword, std::stringstream& words, TrackDescription& track, std::string& error) {
    std::string text;
    if (keyword == "title") return static_cast<bool>(words >> track.title);
    if (keyword == "file") return static_cast<bool>(words >> track.file);
    if (keyword == "tempo") return static_cast<bool>(words >> track.tempo);
    if (keyword == "seed") return static_cast<bool>(words >> track.seed);
    if (keyword == "key") return words >> text && parseKey(text, track.keyRoot);
    if (keyword == "scale") {
        words >> text;
        for (const NamedScale& entry : kScales)
            if (text == entry.name) track.scale = entry.steps;
        return !track.scale.empty();
    }
    if (keyword == "voices") {
        while (words >> text) track.voices.push_back(text);
        return !track.voices.empty();
    }
    if (keyword == "loop") {
        if (!(words >> text)) return false;
        // The file counts arrangement positions from 1 and the track from 0, so "loop 3" stores 2.
        // "none" stores -1; "loop 0" and non-numbers also come out as -1, and the check below
        // refuses them because the word was not "none".
        track.loopPosition = text == "none" ? -1 : std::atoi(text.c_str()) - 1;
        return text == "none" || track.loopPosition >= 0;
    }
    if (keyword == "instrument") {
        if (!(words >> text)) return false;
        bool known = false;
        for (const char* role : kRoles) known = known || text == role;
        if (!known) {
            error = "no such instrument role";
            return false;
        }
        // The role is checked first because the lookup here creates an entry for a name it does
        // not hold. A second line for the same role changes the existing patch and keeps its
        // earlier options.
        return parseOptions(words, track.instruments[text], parseInstrumentOption);
    }
    if (keyword == "drums") return parseOptions(words, track.drums, parseDrumOption);
    if (keyword == "section") {
        SectionSpec section;
        if (!(words >> section.name) || !parseOptions(words, section, parseSectionOption)) return false;
        // Four bars of 16 rows make 64 rows, exactly one pattern, so a multiple of 4 lets a
        // section fill whole patterns.
        if (section.bars <= 0 || section.bars % 4 || section.chords.empty()) {
            error = "a section needs chords and a bar count that is a multiple of 4";
            return false;
        }
        track.sections.push_back(section);
        return true;
    }
    if (keyword == "arrange") {
        while (words >> text) {
            int found = -1;
            // Names become indexes into the sections read so far, so a section has to be defined
            // above the line that arranges it. The search runs to the end, so the last of two
            // sections with the same name is used.
            for (size_t i = 0; i < track.sections.size(); ++i)
                if (track.sections[i].name == text) found = static_cast<int>(i);
            if (found < 0) {
                error = "arranges a section not defined above: " + text;
                return false;
            }
            track.arrangement.push_back(found);
        }
        return !track.arrangement.empty();
    }
    error = "unknown keyword";
    return false;
}

// A comment starts at a '#' that begins a word, so a key such as F# stays readable.
std::string withoutComment(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    return line;
}

} // namespace

// Fills the track in place, line by line, then checks what only the finished description can show.
// After a false return the track may be partly filled, and the reason has been printed to stderr.
bool readTrack(const std::string& path, TrackDescription& track) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "gen_music: cannot read %s\n", path.c_str());
        return false;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        line = withoutComment(line);
        std::stringstream words(line);
        std::string keyword, error;
        // Blank lines and lines that held only a comment are skipped here, after being counted, so
        // reported line numbers match the file.
        if (!(words >> keyword)) continue;
        if (!parseLine(keyword, words, track, error)) {
            std::fprintf(stderr, "%s:%d: %s: \"%s\"\n", path.c_str(), lineNumber,
                         error.empty() ? "cannot read" : error.c_str(), line.c_str());
            return false;
        }
    }
    const char* missing = track.title.empty()         ? "title"
                          : track.file.empty()        ? "file"
                          : track.scale.empty()       ? "scale"
                          : track.voices.empty()      ? "voices"
                          : track.arrangement.empty() ? "arrange"
                                                      : nullptr;
    // Checked at the end because "loop" may come before "arrange". With 4 entries, "loop 4"
    // (stored as 3) passes and "loop 5" does not. The cast keeps the comparison signed; compared
    // with an unsigned size, the -1 of "loop none" would turn into a huge position and be refused.
    if (!missing && track.loopPosition >= static_cast<int>(track.arrangement.size()))
        missing = "a loop position inside the arrangement";
    if (missing) {
        std::fprintf(stderr, "%s: needs %s\n", path.c_str(), missing);
        return false;
    }
    return true;
}
