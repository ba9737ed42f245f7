// The data files' reader and their formats: docs/data-files.md is what the schemas say, every
// schema of the game is on it, and the reader tells each bad field where it is.
#include <gtest/gtest.h>
#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include "campaign/comms.h"
#include "campaign/shop.h"
#include "campaign/starmap.h"
#include "core/datafile.h"
#include "core/images.h"
#include "flight/fleet.h"
#include "flight/weapons.h"
#include "story/cutscene.h"
#include "story/missions.h"
#include "story/pages.h"
#include "story/script.h"

namespace fs = std::filesystem;

namespace {

// Pairs a schema with its name in the source, so that the table can be compared with the
// declarations found under src/.
struct NamedSchema {
    const char* name;
    const DataSchema* schema;
};

// In the order the page lists them: the start-up's files, the missions', the campaign's.
const NamedSchema SCHEMAS[] = {
    {"RESOURCE_FILE", &RESOURCE_FILE},
    {"WEAPON_FILE", &WEAPON_FILE},
    {"CLASS_FILE", &CLASS_FILE},
    {"MISSION_FILE", &MISSION_FILE},
    {"FLEET_FILE", &FLEET_FILE},
    {"SCRIPT_FILE", &SCRIPT_FILE},
    {"CUTSCENE_FILE", &CUTSCENE_FILE},
    {"INTRO_FILE", &INTRO_FILE},
    {"CREDITS_FILE", &CREDITS_FILE},
    {"PLANET_FILE", &PLANET_FILE},
    {"CONVERSATION_FILE", &CONVERSATION_FILE},
    {"SHOP_FILE", &SHOP_FILE},
};

// There is no default case, which lets the compiler warn when a new kind is not handled here. The
// "?" is reached only by a value outside the four.
const char* kindName(FieldKind kind) {
    switch (kind) {
    case FIELD_INTEGER: return "integer";
    case FIELD_NUMBER: return "number";
    case FIELD_WORD: return "word";
    case FIELD_TEXT: return "text";
    }
    return "?";
}

// For words and texts the upper limit is a length, and the lower one is not shown. For numbers 0
// and 10 give "0 to 10", 0 and INT_MAX give "0 and up", and INT_MIN and 10 give "any to 10".
std::string rangeOf(const DataField& field) {
    if (field.kind == FIELD_WORD || field.kind == FIELD_TEXT)
        return "up to " + std::to_string(field.most) + " characters";
    auto bound = [](int value) {
        if (value == INT_MIN) return std::string("any");
        if (value == INT_MAX) return std::string("any");
        return std::to_string(value);
    };
    // Has to come before the next test, which would turn a field without limits into "any and up".
    if (field.least == INT_MIN && field.most == INT_MAX) return "any";
    if (field.most == INT_MAX) return bound(field.least) + " and up";
    return bound(field.least) + " to " + bound(field.most);
}

// The page the schemas make.
std::string formatsPage() {
    std::ostringstream page;
    page << "# The data files\n\n"
            "The package's text data files, each read by its schema: the fields of one record, in the order\n"
            "they are read, with what each may hold and means. This page is made from the schemas\n"
            "(`DataSchema` beside each loader); `DataFiles.TheFormatsPageIsTheSchemas` fails when the two\n"
            "differ and writes the page as the schemas have it into the build's `docs/data-files.md`.\n\n"
            "Fields are separated by white space, as the C library's `scanf` reads them; a text is the rest of\n"
            "its line. A field that is missing or outside its range is told on the console with its file, line,\n"
            "field and value; the loader then keeps the value within range, skips the record or, for the files\n"
            "the game cannot do without, ends on the error page.\n";
    for (const NamedSchema& named : SCHEMAS) {
        const DataSchema& s = *named.schema;
        std::string layout = s.layout;
        // The cast is needed because toupper is undefined for negative values, which a plain char
        // can hold.
        layout[0] = char(std::toupper(static_cast<unsigned char>(layout[0])));
        page << "\n## `" << s.file << "`\n\n"
             << "One record is " << s.record << ". " << layout << ".\n\n";
        page << "| Field | Kind | Range | Meaning |\n|---|---|---|---|\n";
        // Follows the schema's own order, which the page promises is the order of reading.
        for (int i = 0; i < s.fieldCount; i++) {
            const DataField& f = s.fields[i];
            page << "| " << f.name << " | " << kindName(f.kind) << " | " << rangeOf(f) << " | " << f.meaning << " |\n";
        }
    }
    return page.str();
}

std::string fileText(const fs::path& path) {
    // Binary mode leaves line ends as they are, so the comparison covers the exact bytes.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(DataFiles, TheFormatsPageIsTheSchemas) {
    const std::string expected = formatsPage();
    const fs::path made = fs::path(QV_BINARY_DIR) / "docs" / "data-files.md";
    fs::create_directories(made.parent_path());
    // Written before the comparison, so a failing run leaves the new page ready to copy. The
    // stream is a temporary and closes at the end of the statement, which puts the text on disk.
    std::ofstream(made, std::ios::binary) << expected;
    // Compares inside EXPECT_TRUE, so a failure prints the short advice below and not both pages
    // in full.
    EXPECT_TRUE(fileText(fs::path(QV_SOURCE_DIR) / "docs" / "data-files.md") == expected)
        << "docs/data-files.md is not what the schemas say: copy " << made << " over it";
}

TEST(DataFiles, EverySchemaOfTheGameIsOnThePage) {
    // Matches only definitions that begin a line, such as "const DataSchema SHOP_FILE =". One that
    // is indented or starts with another word, like an extern declaration, is not counted, so a
    // new schema must be written in this form to be noticed.
    static const std::regex declared(R"(^const DataSchema ([A-Z_]+) =)");
    std::set<std::string> inSource, listed;
    for (const NamedSchema& named : SCHEMAS) listed.insert(named.name);
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(QV_SOURCE_DIR) / "src")) {
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line))
            if (std::regex_search(line, m, declared)) inSource.insert(m[1]);
    }
    EXPECT_EQ(inSource, listed) << "a schema of src/ that the page lacks, or one the page names that is gone";
}

// Every field a schema names is one its loader can read: kinds and ranges that make sense.
TEST(DataFiles, EveryFieldHasAKindARangeAndAMeaning) {
    for (const NamedSchema& named : SCHEMAS) {
        const DataSchema& s = *named.schema;
        EXPECT_GT(s.fieldCount, 0) << s.file;
        for (int i = 0; i < s.fieldCount; i++) {
            const DataField& f = s.fields[i];
            EXPECT_LE(f.least, f.most) << s.file << " " << f.name;
            EXPECT_TRUE(f.meaning && f.meaning[0]) << s.file << " " << f.name;
            // The lookup by name has to come back to this very field. When two fields share a name
            // it returns the same one for both, so the address differs for the other.
            EXPECT_EQ(&schemaField(s, f.name), &f) << s.file << ": two fields named " << f.name;
        }
    }
}

// --- the reader --------------------------------------------------------------------------------

namespace {

// Small limits, so that short inputs can break them: numbers from 0 to 10, words of up to four
// characters and texts of up to eight.
constexpr DataField NUMBER = {"count", FIELD_INTEGER, 0, 10, "a test's"};
constexpr DataField WORD = {"name", FIELD_WORD, 0, 4, "a test's"};
constexpr DataField LINE = {"line", FIELD_TEXT, 0, 8, "a test's"};

// Reads a string as if it were a data file, through a stream in memory, and closes the reader when
// it goes out of scope. It must not be copied, or the same reader would be closed twice.
struct Opened {
    DataReader reader;
    explicit Opened(const std::string& text) {
        // One byte more than the text, for the null that the stream adds when it is flushed.
        FILE* in = fmemopen(nullptr, text.size() + 1, "w+");
        std::fputs(text.c_str(), in);
        std::rewind(in);
        reader = openDataReader(in, "data/test.dat");
        // Has to follow the opening, which replaces the whole reader. Problems are then looked up
        // in lastProblem.
        reader.quiet = true;
    }
    ~Opened() { closeDataReader(reader); }
};

} // namespace

TEST(DataReader, TellsTheFileLineFieldAndValue) {
    struct Case {
        const char* name;
        const char* text;
        FieldRead read;
        const char* told; // empty: nothing
    } cases[] = {
        {"AGoodNumber", "  7\n", READ_OK, ""},
        {"OutOfRangeOnTheThirdLine", "\n\n  42 x\n", READ_OUT_OF_RANGE, "data/test.dat:3: count 42 is outside 0..10"},
        {"NotANumber", "\nabc\n", READ_MISSING, "data/test.dat:2: count is missing: 'a' stands where it should be"},
        {"TheFileEnds", "  \n", READ_MISSING, "data/test.dat:2: count is missing: the file ends"},
        {"ASignAlone", "- 3", READ_MISSING, "data/test.dat:1: count is missing: '-' stands where it should be"},
        {"BeyondAnInt", "99999999999", READ_OUT_OF_RANGE, "data/test.dat:1: count 99999999999 is outside 0..10"},
    };
    for (const Case& c : cases) {
        Opened file(c.text);
        int value = -1;
        EXPECT_EQ(readInteger(file.reader, NUMBER, value), c.read) << c.name;
        EXPECT_STREQ(file.reader.lastProblem, c.told) << c.name;
    }
}

// A failed number read consumes nothing, so the word read that follows still gets FACE_RUZ from
// its first letter.
TEST(DataReader, WhatIsNotANumberIsLeftForTheNextField) {
    Opened file("FACE_RUZ 3\nHello there\n");
    int value = 0;
    EXPECT_EQ(readInteger(file.reader, NUMBER, value), READ_MISSING);
    char word[8];
    // Two limits apply. Eight characters exceed the field's four, which makes the result out of
    // range, while the buffer of eight decides what is kept: seven characters and the terminator.
    // The rest of the word is still consumed, or the next read would not find the 3.
    EXPECT_EQ(readWord(file.reader, WORD, word, sizeof word), READ_OUT_OF_RANGE) << "eight characters, four kept";
    EXPECT_STREQ(word, "FACE_RU");
    EXPECT_EQ(readInteger(file.reader, NUMBER, value), READ_OK);
    EXPECT_EQ(value, 3);
    // Passes the newline behind the 3; otherwise the text read would get the empty rest of that
    // line.
    skipLine(file.reader);
    char text[6];
    int length = 0;
    EXPECT_EQ(readText(file.reader, LINE, text, sizeof text, &length), READ_OUT_OF_RANGE);
    EXPECT_STREQ(text, "Hello") << "cut to the buffer";
    // The length is that of the whole text, 5 + 1 + 5, and not of the five characters that fitted,
    // so a caller can tell that something was cut.
    EXPECT_EQ(length, 11);
    EXPECT_EQ(file.reader.line, 3) << "the line's end is read with the text";
    EXPECT_TRUE(atEnd(file.reader));
}
