// Every text the game shows, laid out by the game's own text layout where the game draws it, must
// stay in its box: objective texts left of the results column, radio lines and cutscene captions
// inside their 550 x 60 box, comms subjects left of INCOMPLETE and conversations above their
// button, the intro, the credits and the shop's lines on their screens. A misfit names the file,
// the text and the box.
#include <gtest/gtest.h>
#include "story/missionrules.h"
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "campaign/comms.h"
#include "campaign/starmap.h"
#include "core/engine.h"
#include "core/messages.h"
#include "core/text.h"
#include "flight/chatter.h"
#include "state/gamestate.h"
#include "state/mission.h"
#include "story/briefing.h"
#include "story/cutscene.h"
#include "story/missions.h"
#include "story/script.h"

namespace {

namespace fs = std::filesystem;

// Measures texts from the content files, the C++ sources and the rule tables at the positions
// given here, and compares each drawn area with its box. The check functions read the data, mostly
// through the game's own readers, and hand every extent to expectInside, which adds a line to
// misfits instead of failing. The single test at the end clears that list, runs all the checks and
// fails once with the whole report. Some readers fill globals such as scriptEvents and planets, so
// each file's results are checked before the next file is read.
const fs::path CONTENT = fs::path(QV_SOURCE_DIR) / "content" / "data";

// The area a text must stay in, right and bottom exclusive.
struct Box {
    const char* name;
    int left, top, right, bottom;
};

// Collected rather than asserted one by one, so that a single run lists every text that needs
// shortening.
std::vector<std::string> misfits;

void expectInside(const std::string& file, const std::string& text, const TextExtent& at, const Box& box) {
    // An extent without width has drawn nothing, so it fits anywhere. Checks that need a text to
    // exist must test that themselves.
    if (at.right <= at.left) return;
    // Both right edges are exclusive, so equality still fits: with a box ending at 549, a text
    // ending at 549 passes and one ending at 550 does not.
    if (at.left >= box.left && at.top >= box.top && at.right <= box.right && at.bottom <= box.bottom) return;
    std::ostringstream why;
    why << file << ": \"" << text << "\" does not fit " << box.name << " (x " << box.left << ".." << box.right << ", y "
        << box.top << ".." << box.bottom << "): drawn over x " << at.left << ".." << at.right << ", y " << at.top
        << ".." << at.bottom;
    misfits.push_back(why.str());
}

// Null when the file cannot be opened. The caller closes the handle.
FILE* openContent(const fs::path& path) { return std::fopen(path.c_str(), "rb"); }

std::vector<fs::path> contentFiles(const std::string& prefix, const std::string& suffix) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(CONTENT)) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 can match only at the start of the name. The size test comes
        // before the subtraction, which would wrap round for a name shorter than the suffix.
        if (name.rfind(prefix, 0) == 0 && name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            files.push_back(entry.path());
    }
    // directory_iterator gives no particular order; sorting keeps the report the same from run to
    // run.
    std::sort(files.begin(), files.end());
    return files;
}

// The radio box and the caption box: inside the bevelled edge.
const Box FACED_BOX = {"the 550 x 60 radio and caption box", 1, 1, FACED_BOX_WIDTH - 1, FACED_BOX_HEIGHT - 1};

void expectFacedBoxFits(const std::string& file, int face, const char* text) {
    // Only whether there is a face reaches the layout, not which one. The text wraps, so one that
    // is too long mostly shows up as too tall.
    const TextExtent at = measureOutlinedText(text, facedBoxTextX(face >= 0), FACED_BOX_TEXT_Y, WRAP, FACED_BOX_WIDTH);
    expectInside(file, text, at, FACED_BOX);
}

void checkObjectives() {
    // The right limit is measured, not written down, so it follows the font and the results column
    // when either changes.
    const TextExtent result = measureOutlinedText("COMPLETED", OBJECTIVE_RESULT_COLUMN_X, 0, NO_WRAP, SCREEN_WIDTH);
    const Box column = {"the objectives column, left of COMPLETED and FAILED", 141, 0, result.left, 600};
    for (int n = 0; n < MISSION_COUNT; n++) {
        char name[32];
        std::snprintf(name, sizeof name, "mission%.2d.dat", n);
        FILE* in = openContent(CONTENT / name);
        // A failed ASSERT returns from this function only; the other checks still run.
        ASSERT_NE(in, nullptr) << name;
        // Zeroed afresh for each mission, so nothing from the previous file can pass for this
        // one's objectives.
        MissionState definition{};
        readMissionDefinition(in, definition);
        std::fclose(in);
        for (int i = 0; i < OBJECTIVES_PER_GROUP; i++) {
            const char* texts[2] = {definition.primary[i].text, definition.secondary[i].text};
            const int kinds[2] = {definition.primary[i].kind, definition.secondary[i].kind};
            for (int group = 0; group < 2; group++)
                if (kinds[group] != OBJECTIVE_NONE)
                    expectInside(name, texts[group],
                                 measureOutlinedText(texts[group], OBJECTIVE_TEXT_COLUMN_X, 0, NO_WRAP, SCREEN_WIDTH),
                                 column);
        }
    }
}

void checkScripts() {
    for (const fs::path& path : contentFiles("script", ".txt")) {
        FILE* in = openContent(path);
        ASSERT_NE(in, nullptr) << path;
        // The event table is global. Without clearing it, events of a longer script could remain
        // and be reported under this file's name.
        std::memset(scriptEvents, 0, sizeof scriptEvents);
        // The reader's complaints go to stderr. They are captured here so that any output at all
        // fails the check below, and the capture has to be ended before the next file starts
        // another.
        testing::internal::CaptureStderr();
        readScriptFile(in, path.filename().c_str());
        const std::string complaints = testing::internal::GetCapturedStderr();
        std::fclose(in);
        EXPECT_EQ(complaints, "") << path;
        // An event with time 0 counts as an unused slot, and SCRIPT_NO_RADIO marks one that says
        // nothing on the radio.
        for (const ScriptEvent& event : scriptEvents)
            if (event.time != 0 && std::strcmp(event.text, SCRIPT_NO_RADIO) != 0)
                expectFacedBoxFits(path.filename().string(), event.face, event.text);
    }
}

// The text argument of every call that puts a line on the radio, read from the game's source.
struct RadioCall {
    // For a literal, text holds the joined string; otherwise it holds the argument's source as
    // written, leading space included.
    std::string file, text;
    bool literal;
};

// The C++ string literals at the start of an argument, joined; false when it is not one.
bool readLiteral(const std::string& argument, std::string& text) {
    size_t at = argument.find_first_not_of(" \t\n");
    if (at == std::string::npos || argument[at] != '"') return false;
    text.clear();
    // Each round reads one quoted piece and then skips white space to the next, so "Hold " "fast"
    // on two lines becomes Hold fast.
    while (at < argument.size() && argument[at] == '"') {
        for (at++; at < argument.size() && argument[at] != '"'; at++) {
            // The backslash is dropped and the character after it kept, so an escaped quote
            // becomes part of the text instead of ending it.
            if (argument[at] == '\\' && at + 1 < argument.size()) at++;
            text += argument[at];
        }
        at = argument.find_first_not_of(" \t\n", at + 1);
        if (at == std::string::npos) break;
    }
    return true;
}

// The top-level arguments of the call whose "(" is at open.
std::vector<std::string> callArguments(const std::string& source, size_t open) {
    // Starts with one empty argument, so an empty pair of brackets still yields one entry.
    std::vector<std::string> arguments(1);
    int depth = 0;
    for (size_t at = open + 1; at < source.size(); at++) {
        const char c = source[at];
        // A string is copied whole, so commas and brackets inside a radio text neither split the
        // argument nor change the depth.
        if (c == '"') {
            size_t end = at + 1;
            while (end < source.size() && source[end] != '"') end += source[end] == '\\' ? 2 : 1;
            arguments.back() += source.substr(at, end - at + 1);
            at = end;
            continue;
        }
        if (c == '(') depth++;
        // At depth 0 this bracket closes the call itself; otherwise it only closes an inner one.
        // For f(a, g(b, c)) the result is "a" and " g(b, c)", with the space kept.
        if (c == ')' && depth-- == 0) break;
        if (c == ',' && depth == 0)
            arguments.emplace_back();
        else
            arguments.back() += c;
    }
    return arguments;
}

std::vector<RadioCall> radioCallsInSource() {
    std::vector<RadioCall> calls;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(QV_SOURCE_DIR) / "src")) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const char* name : {"showRadioMessage(", "postRadioLine("}) {
            for (size_t at = source.find(name); at != std::string::npos; at = source.find(name, at + 1)) {
                // Skips longer identifiers that merely end in the name, and a name written
                // straight after an asterisk.
                const bool partOfName = at > 0 && (std::isalnum(static_cast<unsigned char>(source[at - 1])) ||
                                                   source[at - 1] == '_' || source[at - 1] == '*');
                // "void " right before the name means a declaration or definition, whose
                // parameters are not a text.
                const bool definition = at >= 5 && source.compare(at - 5, 5, "void ") == 0;
                if (partOfName || definition) continue;
                // The searched name includes its bracket, so its last character is the "(" that
                // callArguments expects.
                const std::vector<std::string> arguments = callArguments(source, at + std::strlen(name) - 1);
                if (arguments.size() < 2) continue;
                RadioCall call{entry.path().filename().string(), "", false};
                call.literal = readLiteral(arguments[1], call.text);
                if (!call.literal) call.text = arguments[1];
                calls.push_back(call);
            }
        }
    }
    return calls;
}

void checkRadioLinesInCode() {
    int literals = 0;
    for (const RadioCall& call : radioCallsInSource()) {
        if (call.literal) {
            // The call's own face argument is not evaluated; one fixed face serves for all
            // literals.
            expectFacedBoxFits(call.file, FACE_REZIV, call.text.c_str());
            literals++;
            continue;
        }
        // Lines that come from elsewhere: the scripts (checked above), the chatter, the taunts and
        // the missions' own rows (below).
        const bool covered = call.file == "chatter.cpp" || (call.file == "script.cpp" && call.text == " event.text") ||
                             (call.file == "objectives.cpp" && call.text == " radio.text");
        // The comparison is exact, including the space after the comma. A radio call fed from a
        // new source fails here until its texts get a check of their own and it is added to the
        // list.
        EXPECT_TRUE(covered) << call.file << " puts a radio line this check cannot read: " << call.text;
    }
    for (int number = 0; number < MISSION_COUNT; number++) {
        const MissionRules& rules = rulesOf(number);
        for (const MissionRadio& radio :
             {rules.lastPrimaryRadio, rules.protectedLostRadio, rules.allDisabledRadio, rules.lostItemRadio}) {
            // A mission without this line has a null text.
            if (!radio.text) continue;
            expectFacedBoxFits("missionrules.cpp", radio.face, radio.text);
            literals++;
        }
    }
    // Guards against a scan that finds next to nothing, for instance after the radio functions are
    // renamed, and would pass without checking. The missions' own rows count too.
    EXPECT_GT(literals, 10) << "the source scan found the game's radio lines";
    forEachChatterLine([](int face, const char* text) { expectFacedBoxFits("chatter.cpp", face, text); });
    for (const char* taunt : INTERCEPTION_TAUNTS) expectFacedBoxFits("script.cpp", FACE_VUDEV, taunt);
}

void checkCutscenes() {
    for (const fs::path& path : contentFiles("cutscene", ".dat")) {
        FILE* in = openContent(path);
        ASSERT_NE(in, nullptr) << path;
        // The backdrop, the scroll velocity and the fifteen actor lines come first.
        ASSERT_EQ(std::fscanf(in, "%*s %*f %*f"), 0);
        // Every conversion is suppressed, so fscanf returns 0, but EOF if the file ends early.
        // These lines must be consumed for the caption reader to start in the right place.
        for (int line = 0; line < 15; line++) ASSERT_EQ(std::fscanf(in, "%*d %*d %*f %*f %*f"), 0);
        CutsceneCaption captions[CUTSCENE_CAPTION_COUNT] = {};
        const int count = readCutsceneCaptions(in, captions);
        std::fclose(in);
        EXPECT_GT(count, 0) << path;
        for (int k = 0; k < count; k++)
            expectFacedBoxFits(path.filename().string(), captions[k].face, captions[k].text);
    }
}

void checkCommsLists() {
    // The right edge of 0 is a placeholder, replaced for each planet below.
    const Box subjectRow = {"a message's subject, left of INCOMPLETE", 0, 0, 0, 600};
    const Box messageRow = {"a message's row", 0, 0, COMMS_PANEL_WIDTH - 1, 600};
    for (const fs::path& path : contentFiles("planets_", ".dat")) {
        FILE* in = openContent(path);
        ASSERT_NE(in, nullptr) << path;
        readPlanetFile(in, path.filename().c_str());
        std::fclose(in);
        for (const Planet& planet : planets) {
            // A negative row means the planet has no line in the message list.
            if (planet.messageRow < 0) continue;
            // Rows are 60 pixels apart: row 2 starts at 120, which puts its subject at 230 and its
            // message at 250.
            const int top = 60 * planet.messageRow;
            const TextExtent mark =
                measureOutlinedText(COMMS_INCOMPLETE, COMMS_INCOMPLETE_X, top + 110, NO_WRAP, COMMS_PANEL_WIDTH);
            Box left = subjectRow;
            // The subject may run up to where INCOMPLETE begins on the same row.
            left.right = mark.left;
            expectInside(path.filename().string(), planet.subject,
                         measureText(planet.subject, COMMS_TEXT_X, top + 110, NO_WRAP, COMMS_PANEL_WIDTH), left);
            expectInside(path.filename().string(), planet.message,
                         measureText(planet.message, COMMS_TEXT_X, top + 130, NO_WRAP, COMMS_PANEL_WIDTH), messageRow);
        }
    }
}

struct ConversationCheck {
    std::string file;
};

void checkConversations() {
    const Box panel = {"the comms panel, above RETURN TO MESSAGES", 1, 1, COMMS_PANEL_WIDTH - 1,
                       COMMS_RETURN_BUTTON_TOP};
    for (const fs::path& path : contentFiles("brief", ".txt")) {
        FILE* in = openContent(path);
        ASSERT_NE(in, nullptr) << path;
        ConversationCheck check{path.filename().string()};
        ParagraphVisit visit;
        // The visit keeps only this address, so check has to outlive the layout call.
        visit.context = &check;
        // The lambda captures nothing: the file name arrives through context, and the box is a
        // static of its own rather than the panel outside.
        visit.paragraph = [](const char* text, const TextExtent& extent, void* context) {
            static const Box panelBox = {"the comms panel, above RETURN TO MESSAGES", 1, 1, COMMS_PANEL_WIDTH - 1,
                                         COMMS_RETURN_BUTTON_TOP};
            expectInside(static_cast<ConversationCheck*>(context)->file, text, extent, panelBox);
        };
        const ConversationLayout layout = layOutConversation(in, nullptr, visit);
        std::fclose(in);
        expectInside(check.file, "+++ Communication with ... +++", layout.title, panel);
        // expectInside accepts an empty area, so a conversation that laid out no text has to be
        // caught here.
        EXPECT_GT(layout.text.right, layout.text.left) << path << " has no paragraph";
    }
}

// A text line of a page file: "%[^\n]%*c".
std::string nextLine(std::istream& in) {
    // At the end of the file the line stays empty.
    std::string line;
    std::getline(in, line);
    return line;
}

void checkIntroAndCredits() {
    const Box screen = {"the 800 x 600 screen", 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    std::ifstream intro(CONTENT / "intro.txt");
    // Each entry is a number followed by its text; -1 or a failed read ends the list.
    for (int gap; intro >> gap && gap != -1;) {
        intro >> std::ws;
        const std::string text = nextLine(intro);
        expectInside("intro.txt", text, measureOutlinedText(text.c_str(), -1, 300, NO_WRAP, SCREEN_WIDTH), screen);
    }
    std::ifstream credits(CONTENT / "credits.txt");
    for (int k = 0; k < 6; k++) {
        const std::string text = nextLine(credits);
        expectInside("credits.txt", text, measureOutlinedText(text.c_str(), -1, 240 + 20 * k, NO_WRAP, SCREEN_WIDTH),
                     screen);
    }
    int count = 0;
    credits >> count;
    for (int j = 0, gap; j < count && credits >> gap; j++) {
        // Drops just the one character after the number, where the intro skips all white space, so
        // leading spaces here count towards the width.
        credits.get();
        const std::string text = nextLine(credits);
        expectInside("credits.txt", text, measureOutlinedText(text.c_str(), -1, 300, NO_WRAP, SCREEN_WIDTH), screen);
    }
}

void checkShop() {
    const Box information = {"the shop's information panel", 1, 1, 600, 56};
    std::ifstream shop(CONTENT / "shop.dat");
    // Three lines per item: description, label and one that is read only to reach the next item.
    for (int item = 0; item < 17; item++) {
        const std::string description = nextLine(shop);
        // The label is measured with a five-digit price after it, leaving room for any shorter
        // one.
        const std::string label = nextLine(shop) + " ($99999)";
        nextLine(shop);
        expectInside("shop.dat", description, measureOutlinedText(description.c_str(), 5, 22, NO_WRAP, 601),
                     information);
        expectInside("shop.dat", label, measureOutlinedText(label.c_str(), 20, 38, NO_WRAP, 601), information);
    }
}

TEST(TextFit, EveryTextTheGameShowsFitsItsBox) {
    // The list is global, so a repeated run in the same process would otherwise report old misfits
    // again.
    misfits.clear();
    checkObjectives();
    checkScripts();
    checkRadioLinesInCode();
    checkCutscenes();
    checkCommsLists();
    checkConversations();
    checkIntroAndCredits();
    checkShop();
    std::string report;
    for (const std::string& misfit : misfits) report += misfit + "\n";
    EXPECT_TRUE(misfits.empty()) << misfits.size() << " texts do not fit:\n" << report;
}

} // namespace
