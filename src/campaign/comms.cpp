// comms.cpp: the base screen's comms panel: the messages of the planets whose missions are open,
// and the conversation behind each one, read from its file in the data package.
#include "campaign/comms.h"

#include <algorithm>
#include <cstdio>
#include <climits>
#include <cstring>
#include <iterator>

#include "campaign/basescreen.h"
#include "state/gamestate.h"
#include "core/audio.h"
#include "core/draw.h"
#include "core/imagetables.h"
#include "core/glyphcolour.h"
#include "core/messages.h"
#include "core/datafile.h"
#include "core/package.h"
#include "state/mission.h"
#include "core/images.h"
#include "core/text.h"

// Draws the comms panel and answers clicks on it, with commsPage deciding which of two pages a
// click is read against. The list page shows a row for each planet with an open mission and a
// message row. A click on a row finds its planet, reads that planet's brief file and lays the text
// out on the same panel. The return button draws the list again. Layout also runs without a panel,
// so a conversation can be measured without being drawn.
int8_t commsPage;

// The readers pick these by position: 0 for the name, 1 for the count, 2 for each later line, so
// the order must stay.
const DataField CONVERSATION_FIELDS[] = {
    {"name", FIELD_TEXT, 0, 1023, "who the player speaks with, shown in the title"},
    {"count", FIELD_INTEGER, INT_MIN, INT_MAX, "how many lines follow; the rest of its line is not read"},
    {"line", FIELD_TEXT, 0, 1023, "a face (FACE_RUZ...) shown beside the paragraphs after it, or a paragraph"},
};
// The file name is also the printf pattern that openConversation fills with a planet's brief
// number.
const DataSchema CONVERSATION_FILE = {"data/brief%d.txt", "a conversation of the comms panel",
                                      "its name, its count, then that many lines, each on a line of its own",
                                      CONVERSATION_FIELDS, int(std::size(CONVERSATION_FIELDS))};

namespace {

constexpr int8_t NO_MESSAGE = -1;
// Clicks are tested for rows 0 to 3 only.
constexpr int LIST_ROWS = 4;
constexpr int ROW_HEIGHT = 60;
constexpr int LINE_BUFFER = 1024;

// Where the panel sits on the screen, for the click rectangles.
constexpr int PANEL_SCREEN_X = 170;
constexpr int PANEL_SCREEN_Y = 70;

constexpr int TEXT_INDENT = COMMS_TEXT_X;
constexpr int TITLE_Y = 20;
constexpr int FIRST_LINE_Y = 50;
constexpr int PARAGRAPH_GAP = 25;
constexpr int FACE_HEIGHT = 60;

constexpr const char* PLAYER_NAME = "Reziv Zazorozud";
constexpr const char* CREW_FACE_FILE = "gfx/face_crew.png";

// Both the list and openConversation ask this, so a row that is not drawn cannot be opened either.
bool messageShows(const Planet& planet) {
    return planet.messageRow != NO_MESSAGE && planet.missionState == PLANET_OPEN;
}

// The base screen loads the faces of the story's people only; the crewman's is fetched the first
// time a message needs it and goes with the rest of the table when the screen next opens.
SDL_Surface* faceImage(int face) {
    // The range test comes before the table is indexed; a face outside it gives null.
    if (face < FACE_REZIV || face > FACE_CREW) return nullptr;
    if (face == FACE_CREW && !imageTables.sharedImage[FACE_CREW])
        imageTables.sharedImage[FACE_CREW] = decodePackedImage(CREW_FACE_FILE);
    return imageTables.sharedImage[face];
}

const char* currentPlanetName() {
    if (game.currentPlanet >= 0 && game.currentPlanet < PLANET_COUNT) return planets[game.currentPlanet].name;
    return game.currentPlanetName;
}

// One line of the conversation file, to its end or its first carriage return; false at its end.
bool readLine(DataReader& file, const DataField& field, char (&line)[LINE_BUFFER]) {
    if (readText(file, field, line, sizeof line) == READ_MISSING) return false;
    // strcspn gives the length when there is no carriage return, so such a line is left as it was.
    line[std::strcspn(line, "\r")] = '\0';
    return true;
}

void drawReturnButton(SDL_Surface* panel) {
    drawBevelBox(panel, 5, panel->h - 28, 180, 20, 37, 0, 0);
    drawOutlinedText("RETURN TO MESSAGES", 15, panel->h - 25, GLYPH_WHITE, NO_WRAP, panel);
}

// The lines after the count: faces beside the paragraphs that follow them, drawn when there is a
// panel. The extent covers the paragraphs.
TextExtent layOutConversationLines(DataReader& file, int count, SDL_Surface* panel, const ParagraphVisit& visit) {
    const int width = panel ? panel->w : COMMS_PANEL_WIDTH;
    int y = FIRST_LINE_Y;
    // Equal left and right mark an extent that holds no paragraph yet.
    TextExtent all = {TEXT_INDENT, y, TEXT_INDENT, y, y};
    char line[LINE_BUFFER];
    // A face line uses up one of the count too. A count beyond the end of the file stops at the
    // last line, and zero or less reads nothing.
    for (int i = 0; i < count && readLine(file, CONVERSATION_FIELDS[2], line); i++) {
        const int face = findFaceIndex(line);
        if (face != -1) {
            if (panel) blitImage(faceImage(face), 10, y, panel);
            // y stays put, so the next paragraph starts level with the face.
            continue;
        }
        const TextExtent paragraph = measureOutlinedText(line, TEXT_INDENT, y, WRAP, width);
        if (panel) drawOutlinedText(line, TEXT_INDENT, y, GLYPH_WHITE, WRAP, panel);
        if (visit.paragraph) visit.paragraph(line, paragraph, visit.context);
        if (paragraph.right > paragraph.left) {
            // The first paragraph with any width replaces the placeholder; later ones only widen
            // or deepen it.
            if (all.right == all.left) all = paragraph;
            all.right = std::max(all.right, paragraph.right);
            all.bottom = std::max(all.bottom, paragraph.bottom);
        }
        // Each paragraph takes at least a face's height. From y = 50, a last line at 50 gives
        // max(75, 110) = 110, while one at 110 gives max(135, 110) = 135.
        y = std::max(paragraph.lastLineY + PARAGRAPH_GAP, y + FACE_HEIGHT);
    }
    return all;
}

} // namespace

void drawCommsHeader(SDL_Surface* panel) {
    // The header's box spans y 10 to 65, where a conversation has its title and first line.
    if (commsPage == PAGE_CONVERSATION) return;
    drawBevelBox(panel, 0, 10, panel->w - 1, 55, 0, 34, 0);
    blitImage(imageTables.sharedImage[FACE_REZIV], 20, 15, panel);
    drawText(PLAYER_NAME, 80, 15, GLYPH_WHITE, NO_WRAP, panel);
    char location[80];
    std::snprintf(location, sizeof location, "Current Location: %s", currentPlanetName());
    drawText(location, 80, 35, GLYPH_WHITE, NO_WRAP, panel);
}

void drawCommsList(SDL_Surface* panel) {
    // Must be set before drawCommsHeader below, which draws nothing while the page is still a
    // conversation.
    commsPage = PAGE_LIST;
    drawBevelBox(panel, 0, 0, panel->w - 1, panel->h - 1, 0, 0, 37);
    drawText("+++ RECEIVED MESSAGES +++", 115, 80, GLYPH_GREEN, NO_WRAP, panel);
    for (const Planet& planet : planets) {
        if (!messageShows(planet)) continue;
        // Row 2 gives top = 120, so its box starts at y = 225.
        const int top = ROW_HEIGHT * planet.messageRow;
        drawBevelBox(panel, 0, top + 105, panel->w - 1, 55, 0, 0, 119);
        blitImage(faceImage(planet.face), 20, top + 110, panel);
        drawText(planet.subject, COMMS_TEXT_X, top + 110, GLYPH_WHITE, NO_WRAP, panel);
        drawText(planet.message, COMMS_TEXT_X, top + 130, GLYPH_CYAN, NO_WRAP, panel);
        drawOutlinedText(COMMS_INCOMPLETE, COMMS_INCOMPLETE_X, top + 110, GLYPH_RED, NO_WRAP, panel);
    }
    drawCommsHeader(panel);
}

// Reads from the file but does not close it; that stays with the caller. Missing parts are
// tolerated: no name leaves a gap in the title, no count leaves the title alone.
ConversationLayout layOutConversation(FILE* in, SDL_Surface* panel, const ParagraphVisit& visit) {
    DataReader file = openDataReader(in, "conversation file");
    char name[LINE_BUFFER];
    if (!readLine(file, CONVERSATION_FIELDS[0], name)) name[0] = '\0';
    // The fixed words take 27 characters, so the longest name and the terminator fit in the extra
    // 40.
    char title[LINE_BUFFER + 40];
    std::snprintf(title, sizeof title, "+++ Communication with %s +++", name);
    const int width = panel ? panel->w : COMMS_PANEL_WIDTH;
    const int titleX = (width - GLYPH_ADVANCE * int(std::strlen(title))) / 2;
    ConversationLayout layout;
    layout.title = measureOutlinedText(title, titleX, TITLE_Y, NO_WRAP, width);
    if (panel) drawOutlinedText(title, titleX, TITLE_Y, GLYPH_GREEN, NO_WRAP, panel);

    int count = 0;
    if (readInteger(file, CONVERSATION_FIELDS[1], count) == READ_MISSING) count = 0;
    // Without this the rest of the count's line would be read as the first line of the
    // conversation.
    skipLine(file);
    layout.text = layOutConversationLines(file, count, panel, visit);
    return layout;
}

void openConversation(SDL_Surface* panel, int row) {
    // Every planet in the row counts, so of two sharing a row the later one's conversation shows.
    int brief = 0;
    bool found = false;
    for (const Planet& planet : planets) {
        if (!messageShows(planet) || planet.messageRow != row) continue;
        brief = planet.briefNumber;
        found = true;
    }
    // Leaves before anything is drawn, so the list and commsPage stay as they are when the row is
    // empty.
    if (!found) return;

    drawBevelBox(panel, 0, 0, panel->w - 1, panel->h - 1, 0, 0, 37);
    char fileName[32];
    std::snprintf(fileName, sizeof fileName, CONVERSATION_FILE.file, brief);
    FILE* in = openPackageEntry(fileName, true);
    // An empty visit has no callback, so the paragraphs are only drawn.
    layOutConversation(in, panel, {});
    std::fclose(in);

    drawReturnButton(panel);
    commsPage = PAGE_CONVERSATION;
}

void handleCommsClick(SDL_Surface* panel) {
    if (!selectHeld()) return;
    if (commsPage == PAGE_LIST) {
        for (int r = 0; r < LIST_ROWS; r++) {
            // Screen coordinates: row 0 spans y 180 to 230 and row 1 240 to 290. The 10 pixel gap
            // is wider than the pointer's hot box, so it cannot hit two rows.
            const int top = PANEL_SCREEN_Y + 110 + ROW_HEIGHT * r;
            if (pointerHits(PANEL_SCREEN_X, top, 600, top + 50)) {
                openConversation(panel, r);
                // The panel is polled every frame, so the press is used up here to act only once.
                clearSelectInput();
                playEffect(SFX_MENU_CHOOSE);
                return;
            }
        }
        return;
    }
    if (pointerHits(PANEL_SCREEN_X, 440, 330, 460)) {
        drawCommsList(panel);
        clearSelectInput();
        playEffect(SFX_MENU_CHOOSE);
    }
}

void resetCommsState() { commsPage = 0; }
