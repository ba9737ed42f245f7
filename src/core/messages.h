// messages.h: the lines the player is told things with: the three info lines at the bottom of
// the screen and the radio line with its box and the speaker's face.
#pragma once
#include <SDL.h>
#include "core/glyphcolour.h"

enum FaceImage : int {
    FACE_REZIV = 90,
    FACE_RUZ = 91,
    FACE_VOVUZ = 92,
    FACE_VUDEV = 93,
    FACE_REZIZO = 94,
    FACE_VURARA = 95,
    FACE_CREW = 96,
};

// textLines slots: 0..2 the info lines (0 the lowest), 3 the radio line.
constexpr int INFO_LINE_COUNT = 3;
constexpr int RADIO_SLOT = 3;
constexpr int RADIO_BOX_Y = 50;

// The box of a radio line and of a cutscene caption: the speaker's face at its left and the text
// beside it, wrapped at the box's width; blue behind a face, black without one.
constexpr int FACED_BOX_WIDTH = 550;
constexpr int FACED_BOX_HEIGHT = 60;
constexpr int FACED_BOX_TEXT_Y = 5;
int facedBoxTextX(bool withFace);
SDL_Surface* makeFacedTextBox(SDL_Surface* face, const char* text); // face may be null

void showInfoLine(const char* text, GlyphColour glyphColour); // shown for 240 frames; the oldest gives way
// A count's line ("4 more to go..."): it takes the place of the same count's line while that one
// shows, so counts do not stack up; `count` names which count it is (0 and up).
void showCountLine(int count, const char* text, GlyphColour glyphColour);
void resetMessagesState(); // as a freshly loaded program has it
void copyInfoLine(int from, int to);
void showRadioMessage(int face, const char* text, bool force); // without force a showing line stays
int findFaceIndex(const char* name);                           // "FACE_RUZ" -> FACE_RUZ, -1 unknown
