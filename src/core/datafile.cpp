// datafile.cpp: reading the fields of a text data file by its schema, counting the lines, and
// telling each bad field where it is.
#include "core/datafile.h"
#include <cerrno>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The fields, white space and line ends are all read through here, so r.line stays the line of the
// next unread character. A null r.in reads as EOF, which the field readers then tell as a missing
// field.
int next(DataReader& r) {
    if (!r.in) return EOF;
    const int c = std::fgetc(r.in);
    if (c == '\n') r.line++;
    return c;
}

void putBack(DataReader& r, int c) {
    if (c == EOF || !r.in) return;
    if (c == '\n') r.line--;
    std::ungetc(c, r.in);
}

// A quiet reader still records the problem in failed and lastProblem; only the printing is left
// out. A later good field does not clear failed.
void tell(DataReader& r, const DataField& field, const char* what) {
    r.failed = true;
    char line[512];
    std::snprintf(line, sizeof line, "%s:%d: %s %s", r.file, r.line, field.name, what);
    std::snprintf(r.lastProblem, sizeof r.lastProblem, "%s", line);
    if (!r.quiet) std::fprintf(stderr, "DATA: %s\n", line);
}

// c is the character found in the field's place, or EOF.
void tellMissing(DataReader& r, const DataField& field, int c) {
    char what[64];
    if (c == EOF)
        std::snprintf(what, sizeof what, "is missing: the file ends");
    else
        std::snprintf(what, sizeof what, "is missing: '%c' stands where it should be", std::isprint(c) ? c : '?');
    tell(r, field, what);
}

bool isSpace(int c) { return c != EOF && std::isspace(static_cast<unsigned char>(c)); }

} // namespace

// The reference points into the schema's own table, so it lasts as long as that table does.
const DataField& schemaField(const DataSchema& schema, const char* name) {
    for (int i = 0; i < schema.fieldCount; i++)
        if (std::strcmp(schema.fields[i].name, name) == 0) return schema.fields[i];
    std::fprintf(stderr, "DATA: the schema of %s has no field %s\n", schema.file, name);
    std::abort();
}

// Counting starts at 1, so the file must stand at its beginning for the told lines to be right.
// The name is copied, cut to fit reader.file.
DataReader openDataReader(FILE* in, const char* file) {
    DataReader reader{.in = in, .file = "", .line = 1, .quiet = false, .failed = false, .lastProblem = ""};
    std::snprintf(reader.file, sizeof reader.file, "%s", file);
    return reader;
}

// Clearing in makes a second close do nothing and later reads see EOF.
void closeDataReader(DataReader& reader) {
    if (reader.in) std::fclose(reader.in);
    reader.in = nullptr;
}

void skipSpaces(DataReader& r) {
    int c = next(r);
    while (isSpace(c)) c = next(r);
    putBack(r, c);
}

// The white space passed over is gone for good, line ends included, which matters before readText,
// as that keeps leading spaces and blank lines.
bool atEnd(DataReader& r) {
    skipSpaces(r);
    const int c = next(r);
    putBack(r, c);
    return c == EOF;
}

// As %d: white space, a sign, digits. What stands there instead is left unread, so that a
// loader that goes on reads it again (and finds it missing again), as scanf's callers did. A
// number beyond an int is kept at the int's end, where scanf's was undefined.
FieldRead readInteger(DataReader& r, const DataField& field, int& value) {
    skipSpaces(r);
    int c = next(r);
    bool negative = false;
    if (c == '-' || c == '+') {
        negative = c == '-';
        const int sign = c;
        c = next(r);
        if (c == EOF || !std::isdigit(c)) {
            // scanf has used the sign up; so does this
            putBack(r, c);
            // For "-x" the problem names '-', while 'x' is what the next read meets.
            tellMissing(r, field, sign);
            return READ_MISSING;
        }
    }
    if (c == EOF || !std::isdigit(c)) {
        putBack(r, c);
        tellMissing(r, field, c);
        return READ_MISSING;
    }
    long long magnitude = 0;
    // Digits are used up however many there are, so the next field starts after the number.
    for (; c != EOF && std::isdigit(c); c = next(r))
        if (magnitude <= LLONG_MAX / 10) magnitude = magnitude * 10 + (c - '0');
    putBack(r, c);
    const long long signedValue = negative ? -magnitude : magnitude;
    // Stored before the range check, so the loader has a value to work with: 3000000000 is stored
    // as INT_MAX, but the message shows 3000000000.
    value = signedValue < INT_MIN ? INT_MIN : signedValue > INT_MAX ? INT_MAX : int(signedValue);
    if (signedValue < field.least || signedValue > field.most) {
        char what[96];
        std::snprintf(what, sizeof what, "%lld is outside %d..%d", signedValue, field.least, field.most);
        tell(r, field, what);
        return READ_OUT_OF_RANGE;
    }
    return READ_OK;
}

// As %f, for what the data files write: white space, then a word that strtof reads. A word that
// cannot begin a number is left unread, as scanf leaves it.
FieldRead readNumber(DataReader& r, const DataField& field, float& value) {
    char word[64];
    skipSpaces(r);
    int c = next(r);
    if (c == EOF || !std::strchr("0123456789+-.nNiI", c)) {
        putBack(r, c);
        tellMissing(r, field, c);
        return READ_MISSING;
    }
    size_t length = 0;
    for (; c != EOF && !isSpace(c); c = next(r))
        if (length < sizeof word - 1) word[length++] = char(c);
    putBack(r, c);
    word[length] = '\0';
    if (length == 0) {
        tellMissing(r, field, EOF);
        return READ_MISSING;
    }
    char* end = nullptr;
    value = std::strtof(word, &end);
    // A word such as "north" passes the first-character test but is no number. Unlike the refusal
    // above, the word is used up and value becomes 0.
    if (end == word) {
        value = 0;
        tellMissing(r, field, word[0]);
        return READ_MISSING;
    }
    // NaN compares false with both limits, so isfinite is what catches it.
    if (!std::isfinite(value) || value < float(field.least) || value > float(field.most)) {
        char what[128];
        std::snprintf(what, sizeof what, "%s is outside %d..%d", word, field.least, field.most);
        tell(r, field, what);
        return READ_OUT_OF_RANGE;
    }
    return READ_OK;
}

FieldRead readWord(DataReader& r, const DataField& field, char* out, size_t size) {
    skipSpaces(r);
    int c = next(r);
    size_t length = 0;
    for (; c != EOF && !isSpace(c); c = next(r)) {
        // Counting goes on past the buffer, so the message gives the full length. With size 8,
        // seven characters are kept and the zero goes in out[7]; size must be at least 1.
        if (length + 1 < size) out[length] = char(c);
        length++;
    }
    putBack(r, c);
    out[length + 1 < size ? length : size - 1] = '\0';
    if (length == 0) {
        tellMissing(r, field, EOF);
        return READ_MISSING;
    }
    // Measured against most, not size: a word cut by a smaller buffer but within most still
    // returns READ_OK, so out needs most + 1 bytes.
    if (length > size_t(field.most)) {
        char what[96];
        std::snprintf(what, sizeof what, "has %zu characters, more than its %d", length, field.most);
        tell(r, field, what);
        return READ_OUT_OF_RANGE;
    }
    return READ_OK;
}

// Starts right where the last read stopped, without skipping spaces. After a number, that is the
// rest of the number's line. An empty line is a good text of length 0; only EOF before any
// character is missing.
FieldRead readText(DataReader& r, const DataField& field, char* out, size_t size, int* length) {
    int count = 0;
    int c = next(r);
    for (; c != EOF && c != '\n'; c = next(r)) {
        if (size_t(count) + 1 < size) out[count] = char(c);
        count++;
    }
    out[size_t(count) + 1 < size ? size_t(count) : size - 1] = '\0';
    if (length) *length = count;
    if (c == EOF && count == 0) {
        tellMissing(r, field, EOF);
        return READ_MISSING;
    }
    if (count > field.most) {
        char what[96];
        std::snprintf(what, sizeof what, "has %d characters, more than its %d", count, field.most);
        tell(r, field, what);
        return READ_OUT_OF_RANGE;
    }
    return READ_OK;
}

// readInteger, readNumber and readWord leave the line end unread, so this finishes their line.
// After readText it would drop the following line.
void skipLine(DataReader& r) {
    for (int c = next(r); c != EOF && c != '\n'; c = next(r)) {}
}

// A loader can pass a line it noted earlier, such as a record's first; zero or less means the
// reader's present line.
void tellProblem(DataReader& r, const char* what, int at) {
    r.failed = true;
    char line[512];
    std::snprintf(line, sizeof line, "%s:%d: %s", r.file, at > 0 ? at : r.line, what);
    std::snprintf(r.lastProblem, sizeof r.lastProblem, "%s", line);
    if (!r.quiet) std::fprintf(stderr, "DATA: %s\n", line);
}
