// messages.cpp: setting the info lines and the radio line: their pre-rendered images and the
// half-transparent radio box. The HUD draws them and counts their lives down.
#include "core/messages.h"

#include <cstdio>
#include <cstring>

#include "core/draw.h"
#include "core/canvas.h"
#include "core/imagetables.h"
#include "core/textlines.h"
#include "core/glyphcolour.h"
#include "core/text.h"

namespace {

// Each setter stores a line's text and colour in textLines, renders its image at once and restarts
// its life; a life of zero marks the slot as free. Every line owns its image, so setting or moving
// a line frees the old surface and renders another. lineCount runs parallel to the three info
// slots and has to move with them. The radio line uses the same structure in its own slot, with a
// separate box surface.
constexpr uint8_t MESSAGE_LIFE = 240;
constexpr uint8_t HALF_ALPHA = 128;
constexpr int FACE_X = 5, FACE_Y = 5;
constexpr int TEXT_X_BESIDE_FACE = 60, TEXT_X_WITHOUT_FACE = 10;

// The order must follow the FaceImage values, since findFaceIndex turns a position into an image
// number. The assertion below checks only how many names there are.
constexpr const char* FACE_NAMES[] = {
    "FACE_REZIV", "FACE_RUZ", "FACE_VOVUZ", "FACE_VUDEV", "FACE_REZIZO", "FACE_VURARA", "FACE_CREW",
};
static_assert(sizeof FACE_NAMES / sizeof FACE_NAMES[0] == FACE_CREW - FACE_REZIV + 1, "one name per face image");

// The image of one info line, centred on the screen.
void renderInfoLineImage(InfoLine& line) {
    if (line.image) SDL_FreeSurface(line.image);
    line.image = makeOutlinedTextImage(line.text, GlyphColour(line.glyphColour));
    line.x = float((SCREEN_WIDTH - line.image->w) / 2);
}

// The half-transparent box of a radio message.
SDL_Surface* makeRadioBox(SDL_Surface* face, const char* text) {
    SDL_Surface* box = makeFacedTextBox(face, text);
    SDL_SetSurfaceAlphaMod(box, HALF_ALPHA);
    // The surface's alpha has an effect only in a blending mode, so both settings are needed.
    SDL_SetSurfaceBlendMode(box, SDL_BLENDMODE_BLEND);
    // Asked for after the box is drawn: an RLE surface must be locked before its pixels are
    // touched directly.
    SDL_SetSurfaceRLE(box, 1);
    return box;
}

// Which count each info line shows, NO_COUNT for a line of its own; it moves with its line.
constexpr int8_t NO_COUNT = -1;
int8_t lineCount[INFO_LINE_COUNT] = {NO_COUNT, NO_COUNT, NO_COUNT};

void setInfoLine(int slot, const char* text, GlyphColour glyphColour) {
    InfoLine& line = textLines.line[slot];
    // The text goes through "%s" so that a percent sign in it stays plain text; one too long for
    // the line is cut off.
    std::snprintf(line.text, sizeof line.text, "%s", text);
    line.y = 0;
    line.glyphColour = int8_t(glyphColour);
    renderInfoLineImage(line);
    line.life = MESSAGE_LIFE;
}

// The slot a new line goes into: the first free one, or the newest once the oldest gave way.
int takeInfoSlot() {
    int slot = 0;
    while (slot < INFO_LINE_COUNT && textLines.line[slot].life != 0) slot++;
    if (slot == INFO_LINE_COUNT) {
        copyInfoLine(1, 0);
        copyInfoLine(2, 1);
        slot = INFO_LINE_COUNT - 1;
    }
    return slot;
}

} // namespace

void showInfoLine(const char* text, GlyphColour glyphColour) {
    const int slot = takeInfoSlot();
    // The slot may still carry the count of the line it showed before, and a later count line
    // would then replace this text.
    lineCount[slot] = NO_COUNT;
    setInfoLine(slot, text, glyphColour);
}

void showCountLine(int count, const char* text, GlyphColour glyphColour) {
    for (int slot = 0; slot < INFO_LINE_COUNT; slot++) {
        // An expired line keeps its count number, so its life has to be tested as well.
        if (textLines.line[slot].life == 0 || lineCount[slot] != count) continue;
        setInfoLine(slot, text, glyphColour);
        return;
    }
    const int slot = takeInfoSlot();
    // Stored in eight bits, so count numbers have to stay within 0..127.
    lineCount[slot] = int8_t(count);
    setInfoLine(slot, text, glyphColour);
}

void resetMessagesState() {
    for (int8_t& count : lineCount) count = NO_COUNT;
}

void copyInfoLine(int from, int to) {
    const InfoLine& source = textLines.line[from];
    InfoLine& line = textLines.line[to];
    // The radio slot has no entry in lineCount, hence the bounds test.
    if (from < INFO_LINE_COUNT && to < INFO_LINE_COUNT) lineCount[to] = lineCount[from];
    std::memcpy(line.text, source.text, sizeof line.text);
    line.glyphColour = source.glyphColour;
    line.life = source.life;
    // Rendered anew instead of sharing the source's surface, which would be freed twice. This also
    // sets x; y stays the target's own.
    renderInfoLineImage(line);
}

void showRadioMessage(int face, const char* text, bool force) {
    InfoLine& radio = textLines.line[RADIO_SLOT];
    if (!force && radio.life != 0) return;
    std::snprintf(radio.text, sizeof radio.text, "%s", text);
    radio.y = RADIO_BOX_Y;
    radio.glyphColour = GLYPH_WHITE;
    renderInfoLineImage(radio);
    radio.life = MESSAGE_LIFE;

    // An index outside the table, such as the -1 of findFaceIndex, gives a box without a face.
    SDL_Surface* faceImage = face >= 0 && face < SHARED_IMAGE_COUNT ? imageTables.sharedImage[face] : nullptr;
    if (textLines.radioBox) SDL_FreeSurface(textLines.radioBox);
    textLines.radioBox = makeRadioBox(faceImage, text);
}

int facedBoxTextX(bool withFace) { return withFace ? TEXT_X_BESIDE_FACE : TEXT_X_WITHOUT_FACE; }

// The caller owns the returned surface and has to free it.
SDL_Surface* makeFacedTextBox(SDL_Surface* face, const char* text) {
    SDL_Surface* box = createDisplaySurface(FACED_BOX_WIDTH, FACED_BOX_HEIGHT);
    drawBevelBox(box, 0, 0, FACED_BOX_WIDTH - 1, FACED_BOX_HEIGHT - 1, 0, 0, face ? 170 : 0);
    if (face) blitImage(face, FACE_X, FACE_Y, box);
    drawOutlinedText(text, facedBoxTextX(face != nullptr), FACED_BOX_TEXT_Y, GLYPH_WHITE, WRAP, box);
    return box;
}

int findFaceIndex(const char* name) {
    // "FACE_RUZ" matches at position 1, giving 90 + 1 = 91.
    for (int i = 0; i <= FACE_CREW - FACE_REZIV; i++)
        if (std::strcmp(name, FACE_NAMES[i]) == 0) return FACE_REZIV + i;
    return -1;
}
