// datafile.h: the one reader of the package's text data files. Each file is read by its schema,
// the list of its fields declared once beside the record they fill: a field's name, its kind,
// the values it may take and what it means. A field that is missing, not a number or outside its
// range is told on the console by file, line, field and value; the loader decides what follows
// (a default, the value kept within range, the record skipped, the load refused).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

enum FieldKind : int8_t {
    FIELD_INTEGER, // a whole number, written as the C library's %d reads it
    FIELD_NUMBER,  // a number with a fraction, as %f reads it
    FIELD_WORD,    // up to the next white space
    FIELD_TEXT,    // the rest of the line; the line's end is read with it
};

struct DataField {
    const char* name;
    FieldKind kind;
    int least, most; // an integer's range; a word's or a text's most characters kept (least 0)
    const char* meaning;
};

// A file's records: which file, what one record is, how the records follow one another, the
// fields of one record in the order they are read.
struct DataSchema {
    const char* file;   // its name in the package, or the pattern of the names ("data/script%d.txt")
    const char* record; // what one record is
    const char* layout; // how many, and where a record ends
    const DataField* fields;
    int fieldCount;
};

// The field of a schema by its name; a name the schema lacks is a fault of the code (it aborts).
const DataField& schemaField(const DataSchema& schema, const char* name);

enum FieldRead : int8_t {
    READ_OK,           // read, and within the field's range
    READ_OUT_OF_RANGE, // read; told, and left to the loader to keep within range or refuse
    READ_MISSING,      // the file ended, or something else stands where the field should be; told
};

struct DataReader {
    // Fixed arrays, not strings: a loader that ends the game on a bad field may leave by a long
    // jump (the fuzzers' guard), which would leak anything the reader had allocated.
    FILE* in;
    char file[128];
    int line;                // of the next character to be read, from 1
    bool quiet;              // a loader that tells its own way: nothing is printed
    bool failed;             // some field was missing or outside its range
    char lastProblem[512];   // the last line told, "data/weapons.dat:3: damage ..."
};

DataReader openDataReader(FILE* in, const char* file); // in may be null: every read is then missing
void closeDataReader(DataReader& reader);

FieldRead readInteger(DataReader& reader, const DataField& field, int& value);
FieldRead readNumber(DataReader& reader, const DataField& field, float& value);
// A word or the rest of a line into out (size bytes with the terminating zero; longer is cut,
// which is told when it is more than the field's most). The full length read is in length.
FieldRead readWord(DataReader& reader, const DataField& field, char* out, size_t size);
FieldRead readText(DataReader& reader, const DataField& field, char* out, size_t size, int* length = nullptr);
void skipLine(DataReader& reader);   // up to and with the next line end
void skipSpaces(DataReader& reader); // spaces, tabs and line ends, as a %d's or a " " of scanf does
bool atEnd(DataReader& reader);      // nothing but white space is left
// Tells a problem of the loader's own at a line, the reader's by default: "data/fleet3.dat:4: <what>".
void tellProblem(DataReader& reader, const char* what, int line = 0);
